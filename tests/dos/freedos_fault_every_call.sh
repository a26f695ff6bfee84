#!/bin/sh
# Fails each INT 21h call of a run on FreeDOS in turn, and raises a
# critical error at each call that reaches a disk or a device, through
# LAUNCH.COM's hook, once allowing Fail and once not, and checks every
# outcome: the status is one the manual lists, a run that says 0 printed
# the exact report and moved the event, and any other status left the
# file as it was. A first boot counts the calls (LAUNCH.COM CALLS); a
# second runs every case, each on a fresh copy of the sample, with the
# report in a file of its own, so that the report's commit is among the
# calls.
# Usage: freedos_fault_every_call.sh TOOL LAUNCH IMAGE_XZ SAMPLE VERSION
tool=$1 launch=$2 image=$3 E2E_SAMPLE=$4 E2E_VERSION=$5
E2E_DIR=$(cd "$(dirname "$0")/../e2e" && pwd)
. "$E2E_DIR/lib.sh"
. "$(dirname "$0")/batch.sh"
. "$(dirname "$0")/freedos.sh"
make_work
load_facts

freedos_floppy "$image" "$tool" "$launch" || exit 2
make_file sample:03:00 "$work/MASTER.DAT" || exit 2
make_file sample:15:50 "$work/moved.dat" || exit 2
mcopy -o -i "$work/A.IMG" "$work/MASTER.DAT" ::MASTER.DAT || exit 2
mformat -C -f 1440 -i "$work/B.IMG" :: || exit 2
drive_b="if=floppy,index=1,format=raw,file=$work/B.IMG"

# one_run ACTION N: the batch lines of run N.
one_run() {
	printf 'COPY /B A:\\MASTER.DAT B:\\PCBOARD.DAT >NUL\r\n'
	printf 'A:\\LAUNCH.COM %s A:\\TOLVADAR.COM B:\\PCBOARD.DAT 90 > A:\\OUT%d.TXT\r\n' "$1" "$2"
	status_ladder 'A:\RC.TXT'
	printf 'COPY /B B:\\PCBOARD.DAT A:\\FILE%d.DAT >NUL\r\n' "$2"
}

# One boot runs the tool many times, so it may take as long as the test
# (CTest gives it 300 s), not the 60 s of a single run, on a loaded host.
boot_seconds=280
one_run CALLS 0 | freedos_boot "${E2E_DATE}T14:20:00" -drive "$drive_b" || exit 1
counts=$(mtype -i "$work/A.IMG" ::OUT0.TXT | tr -d '\r' | sed -n 's/^calls //p')
calls=${counts% *} disk_calls=${counts#* }
[ -n "$calls" ] && [ "$calls" -gt 0 ] && [ "$disk_calls" -gt 0 ] ||
	{ echo "FAIL: LAUNCH.COM counted no calls"; exit 1; }
mdel -i "$work/A.IMG" ::RC.TXT || exit 2

actions=""
n=1
while [ $n -le "$calls" ]; do actions="$actions FAIL:$n"; n=$((n + 1)); done
n=1
while [ $n -le "$disk_calls" ]; do actions="$actions CRIT:$n"; n=$((n + 1)); done
# The same critical errors where DOS allows no Fail (LAUNCH.COM NOFAIL):
# Ignore is then the one answer that DOS acts on, and a Fail an Abort.
n=1
while [ $n -le "$disk_calls" ]; do actions="$actions CRIT:$n+NOFAIL"; n=$((n + 1)); done
mformat -C -f 1440 -i "$work/B.IMG" :: || exit 2
i=1
for action in $actions; do
	one_run "$action" $i
	i=$((i + 1))
done | freedos_boot "${E2E_DATE}T14:20:00" -drive "$drive_b" || exit 1

mtype -i "$work/A.IMG" ::RC.TXT | tr -d '\r' >"$work/statuses"
[ "$(wc -l <"$work/statuses")" -eq "$(echo $actions | wc -w)" ] ||
	{ echo "FAIL: the batch file did not run to its end"; cat "$work/statuses"; exit 1; }
c_output='@BANNER@@REPORT(03:00\r\n;14:20;15:50)@'
expected_output 'B:\PCBOARD.DAT' | to_crlf >"$work/report"
failures=0 i=1 outcomes=""
for action in $actions; do
	status=$(sed -n "${i}p" "$work/statuses")
	outcomes="$outcomes $status"
	mcopy -n -i "$work/A.IMG" "::OUT$i.TXT" "$work/out" 2>/dev/null || : >"$work/out"
	mcopy -n -i "$work/A.IMG" "::FILE$i.DAT" "$work/file" || { echo "FAIL: no file after $action"; exit 1; }
	problem=""
	if [ "$status" = "$STATUS_OK" ]; then
		cmp -s "$work/moved.dat" "$work/file" || problem="status 0, the event not moved"
		cmp -s "$work/report" "$work/out" || problem="status 0 without the exact report"
	elif is_failure_status "$status"; then
		cmp -s "$work/MASTER.DAT" "$work/file" || problem="status $status, the file changed"
	else
		problem="status $status, which the manual does not list"
	fi
	if [ -n "$problem" ]; then
		failures=$((failures + 1))
		echo "FAIL: $action: $problem"
		od -c "$work/out" | tail -n 4
	fi
	i=$((i + 1))
done
echo "freedos fault_every_call: $calls calls failed and $disk_calls critical errors raised twice (Fail allowed, then not), in turn; $failures wrong"
echo "statuses:$(printf '%s\n' $outcomes | sort -n | uniq -c | awk '{ printf " %s×%s", $2, $1 }')"
[ $failures -eq 0 ]
