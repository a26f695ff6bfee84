# skips.awk: the one rule by which skips.txt rules a case out, for the
# scripts that ask it. Given skips.txt first among its files (split at
# "|"), skip_reason(PLATFORM, HOW, PINNED) is the reason of the first line
# whose platforms name PLATFORM and whose hows name HOW, or "pinned" when
# PINNED (the case's clock is pinned); "" when no line does. Run with
# -v case_platform=P -v case_how=H -v case_pinned=yes|no, it prints that
# reason for the one case.
function skips_trim(s) {
	gsub(/^[ \t]+|[ \t]+$/, "", s)
	return s
}
function skips_names(list, name,   words, n, i) {
	n = split(list, words, " ")
	for (i = 1; i <= n; i++)
		if (words[i] == name)
			return 1
	return 0
}
function skip_reason(platform, how, pinned,   i) {
	for (i = 1; i <= skips; i++)
		if (skips_names(skip_platforms[i], platform) &&
		    (skips_names(skip_hows[i], how) || (pinned && skips_names(skip_hows[i], "pinned"))))
			return skip_reasons[i]
	return ""
}
FILENAME ~ /skips\.txt$/ {
	if (!/^#/ && NF >= 3) {
		skip_platforms[++skips] = $1
		skip_hows[skips] = $2
		skip_reasons[skips] = skips_trim($3)
	}
	next
}
END {
	if (case_platform != "")
		print skip_reason(case_platform, case_how, case_pinned == "yes")
}
