#!/bin/sh
# Runs TOLVADAR.COM on a machine with one floppy drive under FreeDOS
# reporting DOS 3.10, 3.20, 3.30 and 4.00, each made both ways a caller
# meets: by CONFIG.SYS's VERSION=, for every program (a boot each), and by
# INT 21h 30h answered for the tool alone, as MS-DOS's SETVER does
# (LAUNCH.COM SETVER). FreeDOS keeps the current directory structure of
# DOS 4 and later whatever it reports, and 3306h tells its true version.
# Two boots more fake a whole DOS 3.30 and 4.00 (LAUNCH.COM VER), which
# know no 3306h: DOS 4's table is then read by 30h's word, and the 3.30
# that sits over a table of DOS 4's form is a table the tool cannot read,
# which must be refused all the same. Under each, the file is on a letter
# whose disk another letter holds, laid out three ways:
#   b        B:\PCBOARD.DAT, the phantom B:, while A: holds the drive;
#   subst_b  D:\PCBOARD.DAT, D: a SUBST of B:\SUB, while A: holds it;
#   subst_a  D:\PCBOARD.DAT, D: a SUBST of A:\SUB, while B: holds it.
# Each must be refused with status 2 and its message, the file as it was,
# and no prompt for a disk (a prompt leaves the boot waiting until the
# timeout, and the runs after it without a status). The report goes to
# AUX, the serial port, which QEMU writes to a file: a file on A: would
# itself ask for A:'s disk while B: holds the drive.
# Usage: freedos_drive_swap.sh TOOL LAUNCH IMAGE_XZ SAMPLE VERSION
tool=$1 launch=$2 image=$3 E2E_SAMPLE=$4 E2E_VERSION=$5
E2E_DIR=$(cd "$(dirname "$0")/../e2e" && pwd)
. "$E2E_DIR/lib.sh"
. "$(dirname "$0")/batch.sh"
. "$(dirname "$0")/freedos.sh"
make_work
load_facts

versions="3.10 3.20 3.30 4.00"
layouts="b subst_b subst_a"
make_file sample:03:00 "$work/MASTER.DAT" || exit 2
c_output='@BANNER@@CANNOT_OPEN@'

# swap_run LAYOUT ACTION: the batch lines of one run, the file copied
# fresh first; ACTION is LAUNCH.COM's for the version, or empty.
swap_run() {
	local actions="" path='D:\PCBOARD.DAT'
	case $1 in
	b) path='B:\PCBOARD.DAT' ;;
	subst_b) actions=SUBST:2 ;;
	subst_a) actions=SUBST:1+MAP:2 ;;
	esac
	[ -n "$2" ] && actions=${actions:+$actions+}$2
	printf 'COPY /B A:\\MASTER.DAT A:\\PCBOARD.DAT >NUL\r\n'
	printf 'COPY /B A:\\MASTER.DAT A:\\SUB\\PCBOARD.DAT >NUL\r\n'
	if [ -n "$actions" ]; then
		printf 'A:\\LAUNCH.COM %s A:\\TOLVADAR.COM %s 90 > AUX\r\n' "$actions" "$path"
	else
		printf 'A:\\TOLVADAR.COM %s 90 > AUX\r\n' "$path"
	fi
	status_ladder 'A:\RC.TXT'
	printf 'COPY /B A:\\PCBOARD.DAT A:\\ROOT%d.DAT >NUL\r\n' "$3"
	printf 'COPY /B A:\\SUB\\PCBOARD.DAT A:\\SUB%d.DAT >NUL\r\n' "$3"
	expected_output "$path" | to_crlf >>"$work/want"
}

# swap_boot NAME VERSION_LINE ACTION: one boot with CONFIG.SYS ending in
# VERSION_LINE (or as it is), every layout run under ACTION's version, and
# each run checked; a run is named NAME:LAYOUT.
failures=0
# A boot of three runs takes seconds; a prompt waits until this ends it.
boot_seconds=40
swap_boot() {
	local layout i=1 status
	freedos_floppy "$image" "$tool" "$launch" || exit 2
	mcopy -o -i "$work/A.IMG" "$work/MASTER.DAT" ::MASTER.DAT || exit 2
	mmd -i "$work/A.IMG" ::SUB || exit 2
	if [ -n "$2" ]; then
		{ mtype -i "$work/A.IMG" ::CONFIG.SYS; printf '%s\r\n' "$2"; } >"$work/CONFIG.SYS"
		mcopy -o -i "$work/A.IMG" "$work/CONFIG.SYS" ::CONFIG.SYS || exit 2
	fi
	: >"$work/want"
	rm -f "$work/serial.out"
	for layout in $layouts; do
		swap_run $layout "$3" $i
		i=$((i + 1))
	done | freedos_boot "${E2E_DATE}T14:20:00" -serial "file:$work/serial.out"
	mtype -i "$work/A.IMG" ::RC.TXT 2>/dev/null | tr -d '\r' >"$work/statuses"
	i=1
	for layout in $layouts; do
		status=$(sed -n "${i}p" "$work/statuses")
		if [ "$status" != 2 ]; then
			echo "FAIL: $1:$layout: ${status:-no status: a prompt or a hang}"
			failures=$((failures + 1))
		else
			for copy in ROOT SUB; do
				mcopy -n -i "$work/A.IMG" "::$copy$i.DAT" "$work/file" &&
					cmp -s "$work/MASTER.DAT" "$work/file" ||
					{ echo "FAIL: $1:$layout: the file changed ($copy)"; failures=$((failures + 1)); }
			done
		fi
		i=$((i + 1))
	done
	[ "$(wc -l <"$work/statuses")" -eq 3 ] && ! cmp -s "$work/want" "$work/serial.out" &&
		{ echo "FAIL: $1: the reports"; od -c "$work/serial.out" | head -n 20; failures=$((failures + 1)); }
	echo "$1: statuses $(tr '\n' ' ' <"$work/statuses")"
}

for version in $versions; do
	swap_boot "VERSION=$version" "VERSION=$version" ""
	swap_boot "SETVER $version" "" "SETVER:$version"
done
swap_boot "VER 3.30" "" "VER:3.30"
swap_boot "VER 4.00" "" "VER:4.00"
[ $failures -eq 0 ] || exit 1
echo "drive swap: refused under DOS $versions, by VERSION= and SETVER, in every layout"
