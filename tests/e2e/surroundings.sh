#!/bin/sh
# Prints, for each platform, which surroundings of surroundings.txt its
# runner goes through and which it cannot have, with the reason skips.txt
# gives; fails when a surrounding runs on no platform at all. A case is
# skipped on a platform by the first line of skips.txt that names both,
# as lib.sh's skip_if_listed reads it.
# Usage: surroundings.sh
dir=$(cd "$(dirname "$0")" && pwd)
awk -F'|' -v platforms="linux linux-static memcheck windows-x64 windows-x86 dos freedos" '
	function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
	/^#/ || NF < 3 { next }
	FILENAME ~ /skips.txt$/ { skip_platforms[++skips] = " " trim($1) " "; skip_hows[skips] = " " trim($2) " "; skip_reason[skips] = trim($3); next }
	FILENAME ~ /surroundings.txt$/ { order[++count] = trim($2); next }
	# cases.txt: the how and whether the clock is pinned, by case
	{ how = trim($2); cases_of[how] = cases_of[how] " " (trim($3) ~ /^[0-9]/ ? "pinned" : "free") }
	function reason(platform, how, pinned,   i) {
		for (i = 1; i <= skips; i++)
			if (index(skip_platforms[i], " " platform " ") &&
			    (index(skip_hows[i], " " how " ") || (pinned && index(skip_hows[i], " pinned "))))
				return skip_reason[i]
		return ""
	}
	END {
		n = split(platforms, platform, " ")
		for (p = 1; p <= n; p++) {
			ran = 0; cannot = ""
			for (s = 1; s <= count; s++) {
				how = order[s]; why = ""
				k = split(cases_of[how], clocks, " ")
				for (c = 1; c <= k; c++) {
					why = reason(platform[p], how, clocks[c] == "pinned")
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
	}' "$dir/skips.txt" "$dir/surroundings.txt" "$dir/cases.txt"
