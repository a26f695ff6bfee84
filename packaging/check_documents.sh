#!/bin/sh
# Holds the documents to the rule that each fact is written once:
# - the README's example report is the manual's, byte for byte;
# - no other document holds the report's last line, nor a line of
#   EVENT.BAT, which the DOS package takes from packaging/dos/ itself;
# - the README lists the statuses the manual lists, and stays short, with
#   its Install part near the top.
# Usage: check_documents.sh SOURCE_DIR VERSION
src=$1 version=$2
failed=0
bad() { echo "FAIL: $*"; failed=1; }
readme=$src/README.md manual=$src/man/tolvadar.1.in
documents="$readme $manual $src/CONTRIBUTING.md $src/docs/*.md $src/bench/README.md
	$src/packaging/dos/TOLVADAR.TXT $src/packaging/windows/README.TXT $src/packaging/linux/INSTALL"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sed -n '/^\$ tolvadar /,/^Next Scheduled Event:/p' "$readme" >"$work/readme"
sed -n '/^\$ tolvadar /,/^Next Scheduled Event:/p' "$manual" | sed "s/@PROJECT_VERSION@/$version/" >"$work/manual"
[ -s "$work/manual" ] && cmp -s "$work/readme" "$work/manual" ||
	{ bad "the README's example report is not the manual's"; diff "$work/manual" "$work/readme"; }

holders=$(grep -l 'Next Scheduled Event:' $documents)
for file in $holders; do
	[ "$file" = "$readme" ] || [ "$file" = "$manual" ] || bad "$file holds the example report"
done
# EVENT.BAT's commands and messages, less the lines any batch file has.
tr -d '\r' <"$src/packaging/dos/EVENT.BAT" | grep -v -e '^REM' -e '^@ECHO OFF$' -e '^GOTO WORK$' -e '^:' |
	grep . >"$work/event"
for file in $documents; do
	tr -d '\r' <"$file" | sed 's/^ *//' | grep -Fx -f "$work/event" >"$work/copied" &&
		{ bad "$file holds EVENT.BAT's lines:"; cat "$work/copied"; }
done

sed -n 's/^- \([0-9]\): .*/\1/p' "$readme" | tr '\n' ' ' >"$work/readme_statuses"
sed -n '/^\.Sh EXIT STATUS/,/^\.Sh /s/^\.It \([0-9]\)$/\1/p' "$manual" | tr '\n' ' ' >"$work/manual_statuses"
cmp -s "$work/readme_statuses" "$work/manual_statuses" ||
	bad "the README lists the statuses $(cat "$work/readme_statuses")but the manual $(cat "$work/manual_statuses")"
lines=$(wc -l <"$readme")
[ "$lines" -le 250 ] || bad "the README has $lines lines, more than 250"
for part in 'Debian' 'static tarball' 'Windows' 'DOS'; do
	at=$(grep -n "^### .*$part" "$readme" | head -n 1 | cut -d: -f1)
	[ -n "$at" ] && [ "$at" -lt 80 ] || bad "the README's Install part for $part does not begin before line 80"
done

[ $failed -eq 0 ] && echo "documents: the README's report is the manual's, no other page copies it or EVENT.BAT, the statuses agree, the README is $lines lines"
exit $failed
