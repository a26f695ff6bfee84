#!/bin/sh
# Runs the real binary with its clock pinned and compares its standard output,
# its exit status and the whole configuration file with what they must be.
# Usage: end_to_end.sh TOOL SAMPLE_FILE
# RUN_UNDER, if set, is a command line that each run of the tool goes
# through, such as valgrind with its options or wine. TOOL_PLATFORM=windows
# says the tool is a Windows .exe: its console turns each LF it prints into
# CR LF, and the wine prefix belongs to this user, so no other user runs it.
tool=$1 sample=$2 run_under=${RUN_UNDER:-} platform=${TOOL_PLATFORM:-native}
work=$(mktemp -d) fail=0
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export TZ=UTC0 LC_ALL=C
banner='Tolvadar v1.0\n'
usage='\nUsage: Tolvadar <pcboard.dat> <time>\n\n   <pcboard.dat> Complete path and file name of your PCBoard.Dat\n\n   <time> Time in minutes until the next event\n\n'

# Lines 1 to 112 as "Lnnn" CR LF.
head112() {
	i=1
	while [ $i -le 112 ]; do printf 'L%03d\r\n' $i; i=$((i + 1)); done
}
# Writes printf format $1 as the tool's console shows it.
expect() {
	if [ "$platform" = windows ]; then
		printf "$1" | sed 's/$/\r/'
	else
		printf "$1"
	fi
}
# A configuration file with event line $2 (printf escapes allowed) in $1.
make_host_file() {
	{ head112; printf "$2"; printf 'After 114\r\nAfter 115\r\n'; } >"$1"
}

# check AT STATUS STDOUT WANT_FILE FILE ARGS...: runs the tool at local time
# AT on FILE (through ARGS) and compares status, output and FILE with
# WANT_FILE (a path, or "-" where no file is involved).
check() {
	at=$1 want_status=$2 want_out=$3 want_file=$4; shift 4
	faketime -f "2024-03-05 $at" $run_under "$tool" "$@" >"$work/out" 2>"$work/err"
	status=$?
	expect "$want_out" >"$work/want"
	ok=1
	[ "$status" -eq "$want_status" ] || { echo "status $status, want $want_status"; ok=0; }
	cmp -s "$work/want" "$work/out" || { echo "stdout differs:"; od -c "$work/out"; ok=0; }
	[ -s "$work/err" ] && { echo "unexpected stderr:"; cat "$work/err"; ok=0; }
	if [ "$want_file" != - ] && ! cmp "$want_file" "$1"; then
		echo "file differs from $want_file"; ok=0
	fi
	[ $ok -eq 1 ] || { echo "FAIL: at $at: $*"; fail=1; }
}

report() { # current event, current time, next event
	printf '%s\\n%s\\r\\nCurrent Time: %s\\nNext Scheduled Event: %s\\n' \
		"$banner" "PCBoard Current Event Time: $1" "$2" "$3"
}

# The sample file: the event moves, every other byte stays.
cp "$sample" "$work/sample.dat"
{ head -n 112 "$sample"; printf '15:50\r\n'; tail -n +114 "$sample"; } >"$work/sample.want"
check 14:20:00 0 "$(report 03:00 14:20 15:50)" "$work/sample.want" "$work/sample.dat" 90

# Run after run on one file, with the event line as the earlier run left it.
make_host_file "$work/f.dat" 'Event 03:00\r\n'
make_host_file "$work/f.want" 'Event 00:05\r\n'
check 23:50:00 0 "$(report 'Event 03:00' 23:50 00:05)" "$work/f.want" "$work/f.dat" 15
make_host_file "$work/f.want" 'Event 09:07\r\n'
check 09:07:59 0 "$(report 'Event 00:05' 09:07 09:07)" "$work/f.want" "$work/f.dat" 1440
make_host_file "$work/f.want" 'Event 09:07\r\n'
check 09:07:00 0 "$(report 'Event 09:07' 09:07 09:07)" "$work/f.want" "$work/f.dat" ''
make_host_file "$work/f.want" 'Event 10:37\r\n'
check 09:07:00 0 "$(report 'Event 09:07' 09:07 10:37)" "$work/f.want" "$work/f.dat" 0090

# The local time zone decides: 14:20 UTC is 19:50 at UTC+5:30.
make_host_file "$work/z.dat" '03:00\r\n'
make_host_file "$work/z.want" '20:00\r\n'
TZ=UTC0 faketime '2024-03-05 14:20:00' env TZ=XYZ-5:30 $run_under "$tool" "$work/z.dat" 10 >"$work/out"
expect "$(report 03:00 19:50 20:00)" >"$work/want"
cmp -s "$work/want" "$work/out" && cmp -s "$work/z.want" "$work/z.dat" ||
	{ echo "FAIL: time zone UTC+5:30"; od -c "$work/out"; fail=1; }

# Paths are taken as they are: a blank in a folder's name, and on Windows
# a drive letter and backslashes.
mkdir "$work/dir with space"
make_host_file "$work/dir with space/PCBOARD.DAT" 'Event 03:00\r\n'
make_host_file "$work/space.want" 'Event 15:50\r\n'
spaced="$work/dir with space"
[ "$platform" = windows ] && spaced="Z:$(printf '%s' "$spaced" | tr / '\\')"
separator=/
[ "$platform" = windows ] && separator='\'
check 14:20:00 0 "$(report 'Event 03:00' 14:20 15:50)" - "$spaced${separator}PCBOARD.DAT" 90
cmp -s "$work/space.want" "$work/dir with space/PCBOARD.DAT" ||
	{ echo "FAIL: file in a folder with a blank"; fail=1; }
# The expected output is a printf format, so its backslashes are doubled.
escaped=$(printf '%s' "$spaced${separator}MISSING.DAT" | sed 's/\\/\\\\/g')
check 14:20:00 2 "$banner\\nUnable to Open $escaped\\n" - \
	"$spaced${separator}MISSING.DAT" 90

# Wrong number of arguments.
make_host_file "$work/g.dat" '03:00\r\n'
cp "$work/g.dat" "$work/g.want"
check 14:20:00 1 "$banner$usage" -
check 14:20:00 1 "$banner$usage" "$work/g.want" "$work/g.dat"
check 14:20:00 1 "$banner$usage" "$work/g.want" "$work/g.dat" 90 90

# Files that cannot be opened, checked before the minutes.
check 14:20:00 2 "$banner\\nUnable to Open $work/missing.dat\\n" - "$work/missing.dat" abc
[ -e "$work/missing.dat" ] && { echo "FAIL: a missing file was created"; fail=1; }
mkdir "$work/dir.dat"
check 14:20:00 2 "$banner\\nUnable to Open $work/dir.dat\\n" - "$work/dir.dat" 90
chmod a-w "$work/g.dat"
if [ "$platform" = windows ]; then
	: # root's wine prefix serves root alone, and root ignores the write bits
elif [ "$(id -u)" -eq 0 ]; then
	# Permission bits do not stop root, so the read-only file is tried by an
	# unprivileged user, on a copy of the tool that user may run.
	chmod 755 "$work"
	cp "$tool" "$work/tool" && chmod 755 "$work/tool"
	setpriv --reuid=65534 --regid=65534 --clear-groups \
		faketime '2024-03-05 14:20:00' $run_under "$work/tool" "$work/g.dat" 90 >"$work/out"
	status=$?
	printf "$banner\\nUnable to Open $work/g.dat\\n" >"$work/want"
	[ $status -eq 2 ] && cmp -s "$work/want" "$work/out" ||
		{ echo "FAIL: read-only file as nobody (status $status)"; od -c "$work/out"; fail=1; }
else
	check 14:20:00 2 "$banner\\nUnable to Open $work/g.dat\\n" "$work/g.want" "$work/g.dat" 90
fi
cmp -s "$work/g.want" "$work/g.dat" || { echo "FAIL: read-only file changed"; fail=1; }
chmod u+w "$work/g.dat"

# Invalid minutes leave the file alone.
for minutes in 1441 00090 +5 -5 1.5 5m ' 5' abc; do
	check 14:20:00 3 "$banner\\nInvalid Minutes to Next Event Specified\\n" \
		"$work/g.want" "$work/g.dat" "$minutes"
done

# A clock pushed past what local time can hold: nothing is written. Wine
# itself does not survive such a clock, so the .exe is spared this one.
if [ "$platform" != windows ]; then
	faketime -f +70000000000000000 $run_under "$tool" "$work/g.dat" 90 >"$work/out" 2>"$work/err"
	status=$?
	printf "$banner\\nUnable to Read the Current Time\\n" >"$work/want"
	[ $status -eq 6 ] && cmp -s "$work/want" "$work/out" && [ ! -s "$work/err" ] &&
		cmp -s "$work/g.want" "$work/g.dat" ||
		{ echo "FAIL: clock out of range (status $status)"; od -c "$work/out"; cat "$work/err"; fail=1; }
fi

# Files without an event line are refused and left byte for byte as they were.
head112 >"$work/short.dat"
make_host_file "$work/long.dat" '03:00\r\n'
{ printf 'L001\r\n'; printf '%0100d\r\n' 0; head112; printf '03:00\r\n'; } >"$work/long.dat"
make_host_file "$work/word.dat" 'Y\r\n'
make_host_file "$work/lf.dat" '03:00\n'
for name in short long word lf; do cp "$work/$name.dat" "$work/$name.want"; done
check 14:20:00 4 "$banner\\n$work/short.dat Ends Before Line 113\\n" \
	"$work/short.want" "$work/short.dat" 90
check 14:20:00 4 "$banner\\nLine 2 of $work/long.dat Is Too Long\\n" \
	"$work/long.want" "$work/long.dat" 90
for name in word lf; do
	check 14:20:00 4 "$banner\\nLine 113 of $work/$name.dat Does Not End in an Event Time HH:MM\\n" \
		"$work/$name.want" "$work/$name.dat" 90
done

# A write the kernel refuses: the file size limit lies before the event
# line, so reading works and the seven bytes cannot be written.
if [ -z "$run_under" ]; then
	cp "$sample" "$work/limit.dat"
	cp "$sample" "$work/limit.want"
	(
		trap '' XFSZ
		ulimit -f 1
		check 14:20:00 5 "$(report 03:00 14:20 15:50)\\nUnable to Write $work/limit.dat\\n" \
			"$work/limit.want" "$work/limit.dat" 90
		exit $fail
	) || fail=1
fi

[ $fail -eq 0 ] && echo "end to end: every run as expected"
exit $fail
