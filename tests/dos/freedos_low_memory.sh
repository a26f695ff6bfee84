#!/bin/sh
# Runs TOLVADAR.COM under FreeDOS with less and less memory free, in one
# boot: LAUNCH.COM leaves N paragraphs free before it starts the tool on a
# fresh copy of the sample. At every N the run must be exact (STATUS_OK,
# the report, the event moved) or refused whole: by DOS, which cannot load
# the program (LAUNCH.COM ends with LAUNCH_NOT_STARTED plus DOS's error
# code), or by the program itself (STATUS_NO_MEMORY, its message, the file
# untouched). The outcomes
# must come in that order as N grows, both of the program's own must show,
# and DOS must go on to the end of the batch file, its memory intact.
# Usage: freedos_low_memory.sh TOOL LAUNCH IMAGE_XZ SAMPLE VERSION
tool=$1 launch=$2 image=$3 E2E_SAMPLE=$4 E2E_VERSION=$5
E2E_DIR=$(cd "$(dirname "$0")/../e2e" && pwd)
. "$E2E_DIR/lib.sh"
. "$(dirname "$0")/batch.sh"
. "$(dirname "$0")/freedos.sh"
make_work
load_facts

# Finest around the limit: every paragraph from 776 to 820. The program
# needs some 800 paragraphs, as tests/dos/print_sizes.sh prints, and DOS takes its own blocks for the
# start (the environment's copy, the control blocks) from what is left
# free first, some 9 paragraphs more; the span keeps that edge inside it
# as the image grows or shrinks by a few hundred bytes.
sizes="100 400 540 560 600 700 $(seq -s ' ' 776 820) 850 900 1100 4000"
freedos_floppy "$image" "$tool" "$launch" || exit 2
make_file sample:03:00 "$work/MASTER.DAT" || exit 2
make_file sample:15:50 "$work/moved.dat" || exit 2
mcopy -o -i "$work/A.IMG" "$work/MASTER.DAT" ::MASTER.DAT || exit 2
mformat -C -f 1440 -i "$work/B.IMG" :: || exit 2
# One boot runs the tool many times, so it may take as long as the test
# (CTest gives it 300 s), not the 60 s of a single run, on a loaded host.
boot_seconds=280
i=0
for n in $sizes; do
	printf 'COPY /B A:\\MASTER.DAT B:\\PCBOARD.DAT >NUL\r\n'
	printf 'A:\\LAUNCH.COM KEEP:%d A:\\TOLVADAR.COM B:\\PCBOARD.DAT 90 > A:\\OUT%d.TXT\r\n' "$n" $i
	status_ladder 'A:\RC.TXT'
	printf 'COPY /B B:\\PCBOARD.DAT A:\\FILE%d.DAT >NUL\r\n' $i
	i=$((i + 1))
done | freedos_boot "${E2E_DATE}T14:20:00" \
	-drive "if=floppy,index=1,format=raw,file=$work/B.IMG" || exit 1

mtype -i "$work/A.IMG" ::RC.TXT | tr -d '\r' >"$work/statuses"
[ "$(wc -l <"$work/statuses")" -eq "$(echo $sizes | wc -w)" ] ||
	{ echo "FAIL: the batch file did not run to its end"; cat "$work/statuses"; exit 1; }
c_output='@BANNER@@NO_MEMORY@'
expected_output 'B:\PCBOARD.DAT' | to_crlf >"$work/refused"
c_output='@BANNER@@REPORT(03:00\r\n;14:20;15:50)@'
expected_output 'B:\PCBOARD.DAT' | to_crlf >"$work/report"
ok=1 stage=0 i=0 seen_refused=0 seen_exact=0
for n in $sizes; do
	status=$(sed -n "$((i + 1))p" "$work/statuses")
	mcopy -n -i "$work/A.IMG" "::OUT$i.TXT" "$work/out" 2>/dev/null || : >"$work/out"
	mcopy -n -i "$work/A.IMG" "::FILE$i.DAT" "$work/file" || { echo "FAIL: no file after $n"; exit 1; }
	if [ "$status" -gt "$LAUNCH_NOT_STARTED" ] && [ "$status" -lt $((LAUNCH_NOT_STARTED + 100)) ]; then
		got="not loaded by DOS" this=1 want_file=MASTER.DAT want_out=""
	elif [ "$status" = "$STATUS_NO_MEMORY" ]; then
		got="refused: not enough memory" this=2 want_file=MASTER.DAT want_out=refused seen_refused=1
	elif [ "$status" = "$STATUS_OK" ]; then
		got="exact" this=3 want_file=moved.dat want_out=report seen_exact=1
	else
		got="status $status" this=9
	fi
	echo "$n paragraphs free: $got"
	if [ $this -eq 9 ] || [ $this -lt $stage ]; then
		echo "FAIL: status $status at $n paragraphs"; ok=0
	else
		stage=$this
		cmp -s "$work/$want_file" "$work/file" || { echo "FAIL: the file at $n paragraphs"; ok=0; }
		if [ -n "$want_out" ]; then
			cmp -s "$work/$want_out" "$work/out" || { echo "FAIL: the output at $n paragraphs:"; od -c "$work/out" | head; ok=0; }
		fi
	fi
	i=$((i + 1))
done
[ $seen_refused -eq 1 ] && [ $seen_exact -eq 1 ] || { echo "FAIL: the sizes do not reach both sides of the limit"; ok=0; }
[ $ok -eq 1 ] || exit 1
echo "low memory: exact or refused whole at every size"
