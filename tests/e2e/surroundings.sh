#!/bin/sh
# Prints, for each platform, which surroundings of surroundings.txt its
# runner goes through and which it cannot have, with the reason skips.txt
# gives; fails when a surrounding runs on no platform at all. A case is
# skipped by skips.awk's rule, as every runner skips it.
# Usage: surroundings.sh
dir=$(cd "$(dirname "$0")" && pwd)
awk -F'|' -v platforms="linux linux-static memcheck windows-x64 windows-x86 dos dosbox-x freedos" -f "$dir/skips.awk" -f /dev/stdin \
	"$dir/skips.txt" "$dir/surroundings.txt" "$dir/cases.txt" <<'PROGRAM'
	function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
	/^#/ || NF < 3 { next }
	FILENAME ~ /surroundings.txt$/ { order[++count] = trim($2); next }
	# cases.txt: the how and whether the clock is pinned, by case
	{ how = trim($2); cases_of[how] = cases_of[how] " " (trim($3) ~ /^[0-9]/ ? "pinned" : "free") }
	END {
		n = split(platforms, platform, " ")
		for (p = 1; p <= n; p++) {
			ran = 0; cannot = ""
			for (s = 1; s <= count; s++) {
				how = order[s]; why = ""
				k = split(cases_of[how], clocks, " ")
				for (c = 1; c <= k; c++) {
					why = skip_reason(platform[p], how, clocks[c] == "pinned")
					if (why == "") break
				}
				if (k > 0 && why == "") { ran++; somewhere[how] = 1 }
				else cannot = cannot "\n  " how ": " why
			}
			printf "%s: %d of %d surroundings run%s%s\n", platform[p], ran, count, cannot == "" ? "" : "; it cannot have:", cannot
		}
		for (s = 1; s <= count; s++)
			if (!(order[s] in somewhere)) { print "FAIL: the surrounding " order[s] " runs on no platform"; failed = 1 }
		exit failed
	}
PROGRAM
