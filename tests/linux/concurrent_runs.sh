#!/bin/sh
# Starts many copies of the tool at once on one file, each with its clock
# pinned to a different time, and checks that afterwards every byte but the
# seven of the event time is as before, and those seven are one of the times
# that were written.
# Usage: concurrent_runs.sh TOOL SAMPLE_FILE [COPIES]
tool=$1 sample=$2 copies=${3:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
export TZ=UTC0 LC_ALL=C
# libfaketime itself, preloaded into each run: the faketime wrapper exits
# when another run left its shared-memory names behind.
fake=""
for library in /usr/lib/*/faketime/libfaketime.so.1; do
	[ -e "$library" ] && fake=$library
done
[ -n "$fake" ] || { echo "FAIL: libfaketime is missing"; exit 1; }
cp "$sample" "$work/shared.dat"
offset=$(head -n 113 "$sample" | wc -c)
offset=$((offset - 7))

i=0
while [ $i -lt $copies ]; do
	minute=$((i % 60)) hour=$((i / 60 % 24))
	at=$(printf '%02d:%02d:00' $hour $minute)
	printf '%02d:%02d\r\n' $hour $minute >>"$work/written"
	{
		LD_PRELOAD=$fake FAKETIME_FMT=%s FAKETIME=$(date -u -d "2024-03-05 $at" +%s) \
			"$tool" "$work/shared.dat" '' >"$work/out.$i" 2>&1
		echo $? >"$work/status.$i"
	} &
	i=$((i + 1))
done
wait

fail=0
i=0
while [ $i -lt $copies ]; do
	[ "$(cat "$work/status.$i" 2>/dev/null)" = 0 ] ||
		{ echo "FAIL: run $i ended with status $(cat "$work/status.$i" 2>/dev/null):"; cat "$work/out.$i"; fail=1; }
	i=$((i + 1))
done
failed_runs=$(grep -L -E '^PCBoard Current Event Time: [0-9]{2}:[0-9]{2}.$' "$work"/out.* | wc -l)
[ "$failed_runs" -eq 0 ] || { echo "FAIL: $failed_runs runs did not report"; fail=1; }
# The bytes around the event time are the sample's own.
head -c $offset "$sample" >"$work/want.head"
head -c $offset "$work/shared.dat" >"$work/got.head"
tail -c +$((offset + 8)) "$sample" >"$work/want.tail"
tail -c +$((offset + 8)) "$work/shared.dat" >"$work/got.tail"
cmp "$work/want.head" "$work/got.head" || fail=1
cmp "$work/want.tail" "$work/got.tail" || fail=1
[ "$(wc -c <"$work/shared.dat")" -eq "$(wc -c <"$sample")" ] || { echo "FAIL: size changed"; fail=1; }
tail -c +$((offset + 1)) "$work/shared.dat" | head -c 7 >"$work/field"
grep -qxF "$(cat "$work/field")" "$work/written" && [ "$(od -An -c "$work/field" | tr -d ' ')" = "$(head -c 5 "$work/field")\\r\\n" ] ||
	{ echo "FAIL: event field is not one of the times written:"; od -c "$work/field"; fail=1; }
[ $fail -eq 0 ] && echo "concurrent runs: $copies copies, file intact, event time $(head -c 5 "$work/field")"
exit $fail
