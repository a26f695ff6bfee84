#!/bin/sh
# The README, the manual and the DOS users' page state TOLVADAR.COM's size and the memory it
# needs; this holds them to what the build made, so that a change to the
# program cannot leave them behind.
# The documents give what g++ 12, Debian 12's compiler, makes; another
# compiler's sizes are printed and the check skipped.
# Usage: check_documented_sizes.sh ELF COM README MANUAL DOS_PAGE COMPILER_VERSION
elf=$1 com=$2 readme=$3 manual=$4 dos_page=$5 compiler=$6
with_commas() { printf '%s' "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }
needed=$(nm "$elf" | awk '$3 == "memory_needed" { print $1 }')
[ -n "$needed" ] || { echo "FAIL: no memory_needed in $elf"; exit 2; }
paragraphs=$(( (0x$needed + 15) / 16 ))
image=$(wc -c <"$com")
echo "TOLVADAR.COM: $image bytes; needs $paragraphs paragraphs ($((paragraphs * 16)) bytes)"
case $compiler in
12.*) ;;
*) echo "SKIP: the documents give the sizes g++ 12 makes, and g++ $compiler built this"; exit 0 ;;
esac
fail=0
want() { # FILE TEXT
	grep -qF -- "$2" "$1" || { echo "FAIL: $(basename "$1") does not say \"$2\""; fail=1; }
}
want "$readme" "$(with_commas "$image") bytes"
want "$readme" "$(with_commas $paragraphs) paragraphs ($(with_commas $((paragraphs * 16)))"
want "$manual" "$(with_commas $paragraphs) paragraphs ($(with_commas $((paragraphs * 16))) bytes)"
# The DOS users' page breaks its lines where it must.
tr '\n' ' ' <"$dos_page" | tr -s ' ' >"${TMPDIR:-/tmp}/dos_page.$$"
want "${TMPDIR:-/tmp}/dos_page.$$" "$(with_commas $paragraphs) paragraphs ($(with_commas $((paragraphs * 16))) bytes)"
rm -f "${TMPDIR:-/tmp}/dos_page.$$"
exit $fail
