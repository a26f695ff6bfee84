#!/bin/sh
# Holds debian/copyright to the files of an unpacked source package: each
# file falls under a stanza (the last whose Files pattern matches it, as the
# format says), no stanza names a pattern that matches no file, and every
# licence and copyright holder that licensecheck finds in a file is the one
# its stanza gives; the file of the stanzas is not read so, as licensecheck
# takes the licence texts it holds for claims of its own. Then no
# file may be a program, a disk image or an archive: a binary travels with
# its source or not at all, and this package has none.
# Usage: check_copyright.sh TREE
tree=$1
stanzas_file=debian/"copyright"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
failed=0
# Patterns are matched, never expanded against the current directory.
set -f
bad() { echo "FAIL: $*"; failed=1; }
[ -f "$tree/$stanzas_file" ] || { echo "FAIL: $tree has no $stanzas_file"; exit 1; }
(cd "$tree" && find . -type f ! -path './.pc/*' | sed 's|^\./||' | LC_ALL=C sort) >"$work/files"

# The stanzas, one a line: PATTERNS<TAB>LICENCE<TAB>HOLDERS, each field's
# continuation lines joined with "|".
awk '
	function flush() { if (files != "") print files "\t" licence "\t" holders; files = licence = holders = "" }
	/^$/ { flush(); field = ""; next }
	/^Files:/ { field = "files"; files = substr($0, 7); next }
	/^Copyright:/ { field = "holders"; holders = substr($0, 11); next }
	/^License:/ { field = "licence"; licence = substr($0, 9); sub(/^ */, "", licence); next }
	/^[A-Za-z-]+:/ { field = ""; next }
	/^[ \t]/ {
		if (field == "files") files = files " " $0
		else if (field == "holders") holders = holders "|" $0
		next
	}
	END { flush() }' "$tree/$stanzas_file" | sed 's/\t */\t/g; s/| */|/g' >"$work/stanzas"
[ -s "$work/stanzas" ] || bad "$stanzas_file has no Files stanza"

# stanza_of FILE: the last stanza whose pattern matches FILE. In a shell
# pattern, as in the format's, * matches / as well.
stanza_of() {
	found=""
	while IFS='	' read -r patterns licence holders; do
		for pattern in $patterns; do
			# shellcheck disable=SC2254
			case $1 in $pattern) found="$licence	$holders" ;; esac
		done
	done <"$work/stanzas"
	printf '%s\n' "$found"
}
while IFS='	' read -r patterns licence holders; do
	for pattern in $patterns; do
		matched=no
		while read -r file; do
			# shellcheck disable=SC2254
			case $file in $pattern) matched=yes && break ;; esac
		done <"$work/files"
		[ $matched = yes ] || bad "$stanzas_file names $pattern, which matches no file"
	done
done <"$work/stanzas"

# Every file, whatever its name (licensecheck skips an empty one).
(cd "$tree" && xargs -d '\n' licensecheck --check '.*' --ignore '^$' --copyright --machine \
	--shortname-scheme=debian) <"$work/files" >"$work/found"
nonempty=0
while read -r file; do
	[ ! -s "$tree/$file" ] || nonempty=$((nonempty + 1))
done <"$work/files"
checked=0
while IFS='	' read -r file licence holders; do
	checked=$((checked + 1))
	[ "$file" != $stanzas_file ] || continue
	stanza=$(stanza_of "$file")
	[ -n "$stanza" ] || { bad "$file is under no stanza of $stanzas_file"; continue; }
	want_licence=${stanza%%	*} want_holders=${stanza#*	}
	[ "$licence" = UNKNOWN ] || [ "$licence" = "$want_licence" ] ||
		bad "$file says $licence, $stanzas_file $want_licence"
	[ "$holders" = "*No copyright*" ] && continue
	# Each holder found must be one that the stanza names.
	printf '%s\n' "$holders" | sed 's| / |\n|g' | while read -r holder; do
		ok=no
		printf '%s\n' "$want_holders" | tr '|' '\n' >"$work/want"
		while read -r want; do
			case $holder in *"$want"*) ok=yes ;; esac
		done <"$work/want"
		[ $ok = yes ] || echo "FAIL: $file names $holder, $stanzas_file $want_holders"
	done >>"$work/holders"
done <"$work/found"
[ ! -s "$work/holders" ] || { cat "$work/holders"; failed=1; }
[ "$checked" -eq $nonempty ] || bad "licensecheck read $checked of the $nonempty files that are not empty"

# Text, or data such as the fuzzers' seeds; a program, an image or an
# archive has a type of its own.
while read -r file; do
	case $(file -b --mime-type "$tree/$file") in
	text/* | inode/x-empty | application/json | application/octet-stream) ;;
	*) bad "$file is $(file -b "$tree/$file")" ;;
	esac
	case $(file -b "$tree/$file") in *"boot sector"* | *"filesystem"*) bad "$file is a disk image" ;; esac
done <"$work/files"

[ $failed -eq 0 ] && echo "package: $stanzas_file holds for the $(grep -c . "$work/files") files of the source package, as licensecheck reads them, and none of them is a program, an image or an archive"
exit $failed
