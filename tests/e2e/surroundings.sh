#!/bin/sh
# Prints, for each platform, which surroundings of surroundings.txt its
# runner goes through and which it cannot have, with the reason skips.txt
# gives; fails when a surrounding runs on no platform at all.
# Usage: surroundings.sh
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
platforms="linux linux-static memcheck windows-x64 windows-x86 dos freedos"
hows=$(awk -F'|' '/^[a-z]/ { gsub(/[ \t]/, "", $2); print $2 }' "$E2E_DIR/surroundings.txt")
cases=$(awk -F'|' '/^[a-z]/ { n = $1; h = $2; gsub(/[ \t]/, "", n); gsub(/[ \t]/, "", h); print h, n }' "$E2E_DIR/cases.txt")
total=$(echo "$hows" | wc -l)
: >"${TMPDIR:-/tmp}/surroundings.$$"
trap 'rm -f "${TMPDIR:-/tmp}/surroundings.$$"' EXIT
trap 'exit 1' HUP INT TERM
for platform in $platforms; do
	ran=0 cannot=""
	for how in $hows; do
		reason=""
		for name in $(echo "$cases" | awk -v h="$how" '$1 == h { print $2 }'); do
			case_row "$name"
			reason=$(skip_if_listed "$platform" | sed 's/^SKIP: //')
			[ -z "$reason" ] && break
		done
		if [ -z "$reason" ]; then
			ran=$((ran + 1))
			echo "$how" >>"${TMPDIR:-/tmp}/surroundings.$$"
		else
			cannot="$cannot
  $how: $reason"
		fi
	done
	echo "$platform: $ran of $total surroundings run$([ -z "$cannot" ] || echo "; it cannot have:")$cannot"
done
fail=0
for how in $hows; do
	grep -qx "$how" "${TMPDIR:-/tmp}/surroundings.$$" ||
		{ echo "FAIL: the surrounding $how runs on no platform"; fail=1; }
done
exit $fail
