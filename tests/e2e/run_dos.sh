#!/bin/sh
# Runs one case of cases.txt on TOLVADAR.COM in DOSBox or DOSBox-X,
# headless, and compares its exit status, its standard output and the
# whole file with what they must be. The work folder is drive C:; a batch
# file runs the tool with its output redirected and writes its status to
# RC.TXT, since the emulator's own exit code is always 0.
# Usage: run_dos.sh EMULATOR TOOL LAUNCH SAMPLE VERSION COLUMN...
#   EMULATOR  dosbox (the platform dos) or dosbox-x (the platform dosbox-x)
#   COLUMN    name=VALUE, one for each column of the case's row
emulator=$1 tool=$2 launch=$3 E2E_SAMPLE=$4 E2E_VERSION=$5
shift 5
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
. "$E2E_DIR/../dos/batch.sh"
case $emulator in
dosbox) platform=dos options="" ;;
# DOSBox-X's menu bar and its GUI's dialogs are kept out of a headless run.
dosbox-x) platform=dosbox-x options="-nogui -nomenu" ;;
*) echo "run_dos.sh: unknown emulator $emulator"; exit 2 ;;
esac
start_case "$@"
need "$emulator" readelf
load_facts
# Both set the DOS clock from the host's local time (TZ) when they start.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

console=crlf
# The batch file runs in C:\, so a bare name is a file there.
file="$work/PCBOARD.DAT" shown=PCBOARD.DAT
case $c_how in
folder) mkdir "$work/PCB"; file="$work/PCB/PCBOARD.DAT" shown='C:\PCB\PCBOARD.DAT' ;;
directory) mkdir "$file" ;;
device) shown=NUL ;;
esac
[ "$c_how" = missing ] && file="$work/MISSING.DAT" shown=MISSING.DAT
cp "$tool" "$work/TOLVADAR.COM"
cp "$launch" "$work/LAUNCH.COM"

command_line=$(dos_arguments "$shown")
{
	printf '@ECHO OFF\r\n'
	printf '%s%s > OUT.TXT\r\n' "$(dos_command 'C:\')" "$command_line"
	status_ladder 'C:\RC.TXT'
} >"$work/RUN.BAT"
cat >"$work/dosbox.conf" <<'CONF'
[sdl]
output=surface
[mixer]
nosound=true
[sblaster]
sbtype=none
[gus]
gus=false
[speaker]
pcspeaker=false
tandy=off
disney=false
[midi]
mpu401=none
mididevice=none
[joystick]
joysticktype=none
[serial]
serial1=disabled
serial2=disabled
serial3=disabled
serial4=disabled
[dos]
keyboardlayout=none
CONF

program=$(command -v "$emulator") || { echo "run_dos.sh: no $emulator here"; exit 2; }
case $c_at in
[0-9]*)
	libfaketime=$(fake_clock_library "$program") && own_clock_names "$libfaketime" || exit $?
	# The emulator starts through its own ELF interpreter, which preloads
	# libfaketime: a program run that way carries no file capabilities
	# (Debian's dosbox-x gets cap_net_raw where setcap is installed), and
	# the loader of a program that does ignores LD_PRELOAD for a plain
	# user, who would see the real clock.
	loader=$(readelf -l "$program" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
	[ -x "$loader" ] || { echo "run_dos.sh: $program names no ELF interpreter to preload libfaketime with"; exit 2; } ;;
esac
# run: one session of the emulator. The pinned clock is libfaketime's start-time
# form, in the environment of the emulator alone (env right before it), with the
# names of this case's own (own_clock_names). The frozen form hangs DOSBox.
# DOSBox sets its tick count from whole seconds and can read the minute
# before for its first ticks, so the case's minute is pinned at second 30,
# far from both of its turns; the report, which drops the seconds, still
# shows the pinned minute.
run() {
	rm -f "$work/OUT.TXT" "$work/RC.TXT"
	# shellcheck disable=SC2086
	set -- "$program" $options -conf "$work/dosbox.conf" \
		-c "mount c \"$work\"" -c "c:" -c "call RUN.BAT" -c "exit"
	# The loader's own record of the libraries it starts shows that the
	# emulator's clock is libfaketime's.
	case $c_at in
	[0-9]*)
		rm -f "$work"/loader.*
		set -- env LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loader" FAKETIME="@$E2E_DATE ${c_at%:*}:30" \
			"$loader" --preload "$libfaketime" "$@" ;;
	esac
	if [ "$c_how" = read_only ]; then
		# DOSBox shows a host file without write permission as read-only,
		# but one run by root opens it for writing all the same; so it runs
		# as an unprivileged user, who must be able to write its results.
		chmod a-w "$file"
		if [ "$(id -u)" -eq 0 ]; then
			chmod 777 "$work"
			set -- env HOME="$work" setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
		fi
	fi
	timeout -k 5 60 "$@" >"$work/dosbox.log" 2>&1
	[ "$c_how" = read_only ] && chmod u+w "$file"
	[ -e "$work/RC.TXT" ] || { echo "FAIL: the batch file wrote no status"; cat "$work/dosbox.log"; exit 1; }
	case $c_at in
	[0-9]*)
		cat "$work"/loader.* 2>/dev/null | grep -q "calling init: $libfaketime\$" ||
			{ echo "FAIL: $emulator ran on the real clock: libfaketime was not loaded into it"; exit 1; } ;;
	esac
	status=$(tr -d '\r\n' <"$work/RC.TXT")
	mv "$work/OUT.TXT" "$work/out"
	: >"$work/err"
}

run_case_files
check_case $platform
