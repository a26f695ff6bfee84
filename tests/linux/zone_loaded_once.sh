#!/bin/sh
# The zone is read once, before the file is opened: with TZ unset, glibc's
# zone is /etc/localtime, and a call that names it after the file's open
# would read it again, perhaps swapped for another file by then, perhaps
# on the last free descriptor. strace shows every call that names it.
# Usage: zone_loaded_once.sh TOOL SAMPLE
tool=$1 sample=$2
. "$(dirname "$0")/../e2e/lib.sh"
make_work
cp "$sample" "$work/P.DAT"
(cd "$work" && env -u TZ strace -f -qq -o trace "$tool" P.DAT 90 >out) ||
	{ echo "FAIL: the run under strace failed"; cat "$work/out"; exit 1; }
opened=$(grep -n 'open[a-z0-9]*(.*"P\.DAT", ' "$work/trace" | sed -n '1s/:.*//p')
[ -n "$opened" ] || { echo "FAIL: the trace shows no open of the file"; exit 1; }
# Where /etc/localtime is missing, glibc still tries it by name.
zone_calls=$(grep -n '"/etc/localtime"' "$work/trace")
[ -n "$zone_calls" ] || { echo "FAIL: the trace shows no call naming /etc/localtime"; exit 1; }
echo "$zone_calls" | awk -F: -v opened="$opened" '
	$1 > opened { print "FAIL: after the file'\''s open (line " opened "), line " $0; late = 1 }
	END { exit late }' || exit 1
echo "calls naming /etc/localtime, all before the file's open (line $opened):"
echo "$zone_calls"
