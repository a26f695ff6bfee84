#!/bin/sh
# Runs one case of cases.txt on TOLVADAR.COM under FreeDOS, a real DOS
# kernel, booted from a floppy under QEMU with the DOS clock pinned by the
# emulated RTC, and compares its exit status, its standard output and the
# whole file with what they must be. The file is on drive B:, a floppy of
# its own that a case may make write-protected or failing; the programs,
# the output and the status are on A:. FreeDOS, unlike DOSBox, has a real
# disk driver, critical errors and memory control blocks. A case that
# needs a sector to fail on reading has its file on C:, a hard disk.
# Usage: run_freedos.sh TOOL LAUNCH IMAGE_XZ SAMPLE VERSION COLUMN...
#   COLUMN  name=VALUE, one for each column of the case's row
tool=$1 launch=$2 image=$3 E2E_SAMPLE=$4 E2E_VERSION=$5
shift 5
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
. "$E2E_DIR/../dos/batch.sh"
. "$E2E_DIR/../dos/freedos.sh"
start_case "$@"
# The release's sources leave the boot floppy out.
need qemu-system-i386 mformat mcopy "$image"
load_facts

console=crlf
file="$work/PCBOARD.DAT" shown='B:\PCBOARD.DAT' on_b=::PCBOARD.DAT
case $c_how in
folder) shown='B:\PCB\PCBOARD.DAT' on_b=::PCB/PCBOARD.DAT ;;
# D: stands for A:\SUB, or B:\SUB, on a machine with one floppy drive.
subst | subst_of_b | subst_dos_4 | subst_setver_3_30) shown='D:\PCBOARD.DAT' on_b=::SUB/PCBOARD.DAT ;;
device) shown=NUL ;;
missing) file="$work/MISSING.DAT" shown='B:\MISSING.DAT' on_b=::MISSING.DAT ;;
read_error) shown='C:\PCBOARD.DAT' ;;
esac
freedos_floppy "$image" "$tool" "$launch" || exit 2

# The DOS edges' surroundings, a function each, called with the step of the
# run: setup (before the first run: the path shown and where the file and
# the output are), disks (in each run, once the floppies are made: what
# the disks hold), lines (the batch lines before the tool's) and collect
# (after the run: the file read back, and what else must be as it was).
# surrounding_of_how names the function of the case's how, or none.
surrounding_of_how() {
	case $c_how in
	hard_disk_current_c | one_floppy_a | one_floppy_relative) echo "$c_how" ;;
	*) echo none ;;
	esac
}
none() { [ "$1" != collect ]; }

# One floppy drive and a hard disk, the current drive C:, the file named
# relative to it.
hard_disk_current_c() {
	case $1 in
	setup) shown=PCBOARD.DAT one_floppy=yes boot_seconds=150 ;;
	disks)
		freedos_hard_disk "$work/C.IMG" || exit 2
		mcopy -i "$work/C.IMG@@1M" "$file" ::PCBOARD.DAT || exit 2
		rm -f "$file"
		set_drives="-drive if=ide,index=0,format=raw,file=$work/C.IMG" ;;
	lines) printf 'C:\r\n' ;;
	collect) mcopy -n -i "$work/C.IMG@@1M" ::PCBOARD.DAT "$file" || exit 1 ;;
	esac
}

# One floppy drive, the file on A:, the letter that holds it.
one_floppy_a() {
	case $1 in
	setup) shown='A:\PCBOARD.DAT' one_floppy=yes ;;
	collect) mcopy -n -i "$work/A.IMG" "$on_b" "$file" ;;
	esac
}

# One floppy drive, the file named relative to A:, its name beginning
# with a drive's letter.
one_floppy_relative() {
	case $1 in
	setup) shown=BOARD.DAT on_b=::BOARD.DAT one_floppy=yes ;;
	collect) mcopy -n -i "$work/A.IMG" "$on_b" "$file" ;;
	esac
}
surrounding=$(surrounding_of_how)

output='A:\OUT.TXT'
case $c_how in
console | device_mode | short_memory_mode | no_serial | zero_console | tick_wrap_port | status_fails) output=AUX ;;
full_out) output='B:\OUT.TXT' ;;
append_log) output='B:\LOG.TXT' ;;
# DOS stops a write to the console at a Ctrl-S in cooked mode.
ctrl_s | short_memory_ctrl_s) output="" ;;
esac
# The log a report is appended to fills its last cluster but for the room
# given, on a disk with no cluster free: a 1.44 MB floppy's clusters are
# one sector.
cluster=512 room=12
redirection='>'
[ "$c_how" = append_log ] && redirection='>>'
# A machine with one floppy drive: B: is A:'s drive, and the file is on
# A:'s disk.
one_floppy=no
case $c_how in one_floppy | old_dos_one_floppy | subst | subst_of_b | subst_dos_4 | subst_setver_3_30) one_floppy=yes ;; esac
# The serial port is captured into a file, or the machine has none.
serial="file:$work/serial.out"
case $c_how in no_serial | tick_wrap_port) serial=none ;; esac
$surrounding setup
command_line=$(dos_arguments "$shown")
program=$(dos_command 'A:\')

# make_floppy_b: B:, with the file, and full but for the log's room where
# the case needs a full disk.
make_floppy_b() {
	mformat -C -f 1440 -i "$work/B.IMG" :: || exit 2
	[ "$c_how" = folder ] && mmd -i "$work/B.IMG" ::PCB
	case $c_how in subst | subst_of_b | subst_dos_4 | subst_setver_3_30) mmd -i "$work/B.IMG" ::SUB ;; esac
	[ "$c_how" = directory ] && mmd -i "$work/B.IMG" ::PCBOARD.DAT
	[ -e "$file" ] && { mcopy -o -i "$work/B.IMG" "$file" "$on_b" || exit 2; }
	[ "$c_how" = read_only ] && mattrib -i "$work/B.IMG" +r "$on_b"
	if [ "$c_how" = append_log ]; then
		head -c $((cluster - room)) "$E2E_SAMPLE" >"$work/LOG.TXT"
		mcopy -i "$work/B.IMG" "$work/LOG.TXT" ::LOG.TXT || exit 2
	fi
	if [ "$c_how" = full_out ] || [ "$c_how" = append_log ]; then
		free=$(mdir -i "$work/B.IMG" :: | sed -n 's/^ *\([0-9 ]*\) bytes free.*/\1/p' | tr -d ' ')
		head -c "$free" /dev/zero >"$work/FILL.BIN"
		mcopy -i "$work/B.IMG" "$work/FILL.BIN" ::FILL.BIN || exit 2
	fi
}

# drive_b: QEMU's -drive for B:, write-protected or failing every write
# where the case asks.
drive_b() {
	case $c_how in
	write_protected | protected_dos_3) echo "if=floppy,index=1,format=raw,file=$work/B.IMG,readonly=on" ;;
	failing_writes)
		printf '[inject-error]\nevent = "pwritev"\nerrno = "5"\n' >"$work/fail.conf"
		echo "if=floppy,index=1,format=raw,file=blkdebug:$work/fail.conf:$work/B.IMG" ;;
	*) echo "if=floppy,index=1,format=raw,file=$work/B.IMG" ;;
	esac
}

# make_failing_c: the file moves to C:, a hard disk, and the sector that
# holds the start of its line 113 fails every read. With a hard disk, the
# kernel's InitDisk has been seen to stand for over a minute on a loaded
# host (screendumps at 30 s), where it takes a second otherwise: the boot
# gets longer to run.
make_failing_c() {
	freedos_hard_disk "$work/C.IMG" || exit 2
	mcopy -i "$work/C.IMG@@1M" "$file" ::PCBOARD.DAT || exit 2
	at=$(LC_ALL=C grep -obUa 'L112' "$work/C.IMG" | sed -n '1s/:.*//p')
	printf '[inject-error]\nevent = "read_aio"\nerrno = "5"\nsector = "%d"\n' \
		$(((at + 6) / 512)) >"$work/fail.conf"
	boot_seconds=150
}

# boot_commands: what the boot's batch file runs.
boot_commands() {
	[ $one_floppy = yes ] || printf 'B:\r\n'
	case $c_how in ctrl_c | short_memory_ctrl_c) printf 'BREAK ON\r\n' ;; esac
	$surrounding lines
	if [ -n "$output" ]; then
		printf '%s%s %s %s\r\n' "$program" "$command_line" "$redirection" "$output"
	else
		printf '%s%s\r\n' "$program" "$command_line"
	fi
	status_ladder 'A:\RC.TXT'
}

# collect_results: the status, the output and the file, out of the disks.
collect_results() {
	status=$(mtype -i "$work/A.IMG" ::RC.TXT 2>/dev/null | tr -d '\r\n')
	[ -n "$status" ] || { echo "FAIL: the batch file wrote no status"; exit 1; }
	case $c_how in
	console | device_mode | short_memory_mode) cp "$work/serial.out" "$work/out" ;;
	# The log keeps its own bytes, and what was appended is the output.
	append_log)
		mcopy -n -i "$work/B.IMG" ::LOG.TXT "$work/log" || exit 1
		head -c $((cluster - room)) "$work/log" | cmp -s - "$work/LOG.TXT" ||
			{ echo "FAIL: the log lost its own bytes"; exit 1; }
		tail -c +$((cluster - room + 1)) "$work/log" >"$work/out" ;;
	*) mcopy -n -i "$work/A.IMG" ::OUT.TXT "$work/out" 2>/dev/null || : >"$work/out" ;;
	esac
	rm -f "$file"
	if $surrounding collect; then
		:
	elif [ "$c_how" = read_error ]; then
		mcopy -n -i "$work/C.IMG@@1M" ::PCBOARD.DAT "$file"
	elif [ $one_floppy = yes ]; then
		mcopy -n -i "$work/A.IMG" "$on_b" "$file"
	else
		mcopy -n -i "$work/B.IMG" "$on_b" "$file" 2>/dev/null || rm -f "$file"
	fi
	: >"$work/err"
}

# run: one boot. The DOS clock runs on from the pinned time, so the case's
# minute is pinned at second 0, far from its turn. A machine with one
# floppy has the file on A:'s disk.
run() {
	make_floppy_b
	set_drives=""
	$surrounding disks
	set -- -drive "$(drive_b)"
	if [ $one_floppy = yes ]; then
		set --
		case $c_how in subst | subst_of_b | subst_dos_4 | subst_setver_3_30) mmd -i "$work/A.IMG" ::SUB ;; esac
		[ -e "$file" ] && { mcopy -o -i "$work/A.IMG" "$file" "$on_b" || exit 2; }
	fi
	# shellcheck disable=SC2086
	[ -n "$set_drives" ] && set -- "$@" $set_drives
	if [ "$c_how" = read_error ]; then
		make_failing_c
		set -- "$@" -drive "if=ide,index=0,format=raw,file=blkdebug:$work/fail.conf:$work/C.IMG"
	fi
	case $c_at in
	[0-9]*) clock="${E2E_DATE}T${c_at%:*}:00" ;;
	now) clock=utc ;;
	*) clock=${E2E_DATE}T12:00:00 ;;
	esac
	rm -f "$work/serial.out"
	boot_commands | freedos_boot "$clock" "$@" -serial "$serial" || exit 1
	collect_results
}

run_case_files
# The output column of an appended log is what the tool writes; the log
# keeps the bytes its room takes, CR LF already in them.
if [ "$c_how" = append_log ]; then
	expected_output "$shown" | to_crlf | head -c $room >"$work/room"
	c_output=$(printf_literal "$(cat "$work/room")") console=lf
fi
check_case freedos
