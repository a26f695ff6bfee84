#!/bin/sh
# The README, the manual and the DOS users' page state TOLVADAR.COM's size and the memory it
# needs; this holds them to what the build made, so that a change to the
# program cannot leave them behind.
# The documents give what g++ 12, Debian 12's compiler, makes; another
# compiler's sizes are printed and the check skipped.
# Usage: check_documented_sizes.sh ELF COM README MANUAL DOS_PAGE COMPILER_VERSION
elf=$1 com=$2 readme=$3 manual=$4 dos_page=$5 compiler=$6
with_commas() { printf '%s' "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }
# symbol NAME: the value of the linker's symbol NAME in the ELF file.
symbol() {
	value=$(nm "$elf" | awk -v name="$1" '$3 == name { print $1 }')
	[ -n "$value" ] || { echo "FAIL: no $1 in $elf"; exit 2; }
	echo $((0x$value))
}
needed=$(symbol memory_needed)
paragraphs=$(( (needed + 15) / 16 ))
image=$(wc -c <"$com")
# The program's block: the PSP, the image loaded after it, the bytes that
# align the zero-filled data, that data, and the stack.
align=$(($(symbol __bss_start) - 256 - image))
data=$(($(symbol __bss_end) - $(symbol __bss_start)))
stack_kib=$(($(symbol stack_size) / 1024))
echo "TOLVADAR.COM: $image bytes; needs $paragraphs paragraphs ($((paragraphs * 16)) bytes): $image of image, $align aligning, $data of data, $stack_kib KiB of stack, $needed in all"
case $compiler in
12.*) ;;
*) echo "SKIP: no g++ 12 on this machine, whose sizes the documents give (g++ $compiler built this)"; exit 77 ;;
esac
fail=0
want() { # FILE TEXT
	grep -qF -- "$2" "$1" || { echo "FAIL: $(basename "$1") does not say \"$2\""; fail=1; }
}
want "$readme" "$(with_commas "$image") bytes"
want "$readme" "$(with_commas $paragraphs) paragraphs ($(with_commas $((paragraphs * 16)))"
# The README and the DOS users' page break their lines where they must, so
# their words are read as one line.
flat_dir=$(mktemp -d)
trap 'rm -rf "$flat_dir"' EXIT
flat=$flat_dir/$(basename "$readme")
tr '\n' ' ' <"$readme" | tr -s ' ' >"$flat"
if [ "$align" -eq 0 ]; then
	block="$(with_commas $data) bytes of zero-filled data"
else
	block="$align bytes that align the zero-filled data, $(with_commas $data) bytes of that data"
fi
want "$flat" "the 256-byte PSP, the $(with_commas "$image")-byte image, $block and a $stack_kib KiB stack, $(with_commas "$needed") bytes rounded up"
want "$manual" "$(with_commas $paragraphs) paragraphs ($(with_commas $((paragraphs * 16))) bytes)"
tr '\n' ' ' <"$dos_page" | tr -s ' ' >"$flat_dir/$(basename "$dos_page")"
want "$flat_dir/$(basename "$dos_page")" "$(with_commas $paragraphs) paragraphs ($(with_commas $((paragraphs * 16))) bytes)"
exit $fail
