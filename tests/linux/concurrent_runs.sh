#!/bin/sh
# Starts many copies of the tool at once on one file, each with its clock
# pinned to a different time, and checks that afterwards every byte but the
# seven of the event time is as before, and those seven are one of the times
# that were written.
# Usage: concurrent_runs.sh TOOL SAMPLE_FILE [COPIES]
tool=$1 sample=$2 copies=${3:-50}
. "$(dirname "$0")/../e2e/lib.sh"
make_work
load_facts
# libfaketime itself, preloaded into each run, with names of this test's
# own: the faketime wrapper exits when another run left its names behind.
fake=$(fake_clock_library "$tool") && own_clock_names "$fake" || exit $?
cp "$sample" "$work/shared.dat"
offset=$(field_offset "$sample")

i=0
while [ $i -lt $copies ]; do
	minute=$((i % 60)) hour=$((i / 60 % 24))
	at=$(printf '%02d:%02d:00' $hour $minute)
	printf '%02d:%02d\r\n' $hour $minute >>"$work/written"
	{
		LD_PRELOAD=$fake FAKETIME_FMT=%s FAKETIME=$(date -u -d "$E2E_DATE $at" +%s) \
			"$tool" "$work/shared.dat" '' >"$work/out.$i" 2>&1
		echo $? >"$work/status.$i"
	} &
	i=$((i + 1))
done
wait

fail=0
i=0
while [ $i -lt $copies ]; do
	[ "$(cat "$work/status.$i" 2>/dev/null)" = "$STATUS_OK" ] ||
		{ echo "FAIL: run $i ended with status $(cat "$work/status.$i" 2>/dev/null):"; cat "$work/out.$i"; fail=1; }
	i=$((i + 1))
done
failed_runs=$(grep -L -E '^PCBoard Current Event Time: [0-9]{2}:[0-9]{2}.$' "$work"/out.* | wc -l)
[ "$failed_runs" -eq 0 ] || { echo "FAIL: $failed_runs runs did not report"; fail=1; }
# The bytes around the event time are the sample's own.
head -c $offset "$sample" >"$work/want.head"
head -c $offset "$work/shared.dat" >"$work/got.head"
after=$((offset + EVENT_FIELD_LENGTH + 1))
tail -c +$after "$sample" >"$work/want.tail"
tail -c +$after "$work/shared.dat" >"$work/got.tail"
cmp "$work/want.head" "$work/got.head" || fail=1
cmp "$work/want.tail" "$work/got.tail" || fail=1
[ "$(wc -c <"$work/shared.dat")" -eq "$(wc -c <"$sample")" ] || { echo "FAIL: size changed"; fail=1; }
tail -c +$((offset + 1)) "$work/shared.dat" | head -c $EVENT_FIELD_LENGTH >"$work/field"
grep -qxF "$(cat "$work/field")" "$work/written" && [ "$(od -An -c "$work/field" | tr -d ' ')" = "$(head -c 5 "$work/field")\\r\\n" ] ||
	{ echo "FAIL: event field is not one of the times written:"; od -c "$work/field"; fail=1; }
[ $fail -eq 0 ] && echo "concurrent runs: $copies copies, file intact, event time $(head -c 5 "$work/field")"
exit $fail
