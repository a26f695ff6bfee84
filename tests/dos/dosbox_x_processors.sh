#!/bin/sh
# Runs TOLVADAR.COM in DOSBox-X on each processor it emulates, from the
# 8086 to the Pentium: on an 8086, 80186 or 286 the run must end with
# status 7, the refusal's text and the file untouched; from the 386 on the
# processor check must let it run on to its usage text (status 1). DOSBox
# emulates a 386 or later alone, so this is where the refusal itself runs.
# Usage: dosbox_x_processors.sh TOOL SAMPLE VERSION
tool=$1 sample=$2 version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
failed=0
cp "$tool" "$work/TOLVADAR.COM"
printf 'Tolvadar v%s\r\n\r\nTolvadar Needs an 80386 or Later\r\n' "$version" >"$work/refused"
printf 'Tolvadar v%s\r\n\r\nUsage: Tolvadar <pcboard.dat> <time>\r\n\r\n   <pcboard.dat> Complete path and file name of your PCBoard.Dat\r\n\r\n   <time> Time in minutes until the next event\r\n\r\n' "$version" >"$work/usage"
# run CPUTYPE ARGUMENTS: one session; the output in OUT.TXT, the status,
# from an IF ERRORLEVEL ladder, in RC.TXT.
run() {
	cputype=$1
	shift
	rm -f "$work/OUT.TXT" "$work/RC.TXT"
	cp "$sample" "$work/PCBOARD.DAT"
	{
		printf '@ECHO OFF\r\nC:\\TOLVADAR.COM %s >C:\\OUT.TXT\r\n' "$*"
		for n in 8 7 6 5 4 3 2 1; do
			printf 'IF ERRORLEVEL %s GOTO S%s\r\n' $n $n
		done
		printf 'ECHO 0 >C:\\RC.TXT\r\nGOTO END\r\n'
		for n in 8 7 6 5 4 3 2 1; do
			printf ':S%s\r\nECHO %s >C:\\RC.TXT\r\nGOTO END\r\n' $n $n
		done
		printf ':END\r\n'
	} >"$work/RUN.BAT"
	printf '[sdl]\noutput=surface\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[dos]\nkeyboardlayout=none\n[cpu]\ncputype=%s\ncore=normal\n' \
		"$cputype" >"$work/dosbox-x.conf"
	timeout -k 5 60 dosbox-x -conf "$work/dosbox-x.conf" -nogui -nomenu -c "mount c \"$work\"" -c "c:" \
		-c "call RUN.BAT" -c "exit" >"$work/dosbox-x.log" 2>&1
	status=$(tr -d '\r ' <"$work/RC.TXT" 2>/dev/null)
}
for cputype in 8086 80186 286; do
	run $cputype 'C:\PCBOARD.DAT' 90
	if [ "$status" = 7 ] && cmp -s "$work/refused" "$work/OUT.TXT" && cmp -s "$sample" "$work/PCBOARD.DAT"; then
		echo "dosbox-x cputype $cputype: status 7, the refusal's text, the file untouched"
	else
		echo "FAIL: cputype $cputype: status ${status:-none}, want 7 and the file untouched"
		od -c "$work/OUT.TXT" 2>/dev/null | head -n 10
		tail -n 20 "$work/dosbox-x.log"
		failed=1
	fi
done
for cputype in 386 486 pentium; do
	run $cputype
	if [ "$status" = 1 ] && cmp -s "$work/usage" "$work/OUT.TXT"; then
		echo "dosbox-x cputype $cputype: past the processor check, the usage text and status 1"
	else
		echo "FAIL: cputype $cputype: status ${status:-none}, want 1 and the usage text"
		od -c "$work/OUT.TXT" 2>/dev/null | head -n 10
		tail -n 20 "$work/dosbox-x.log"
		failed=1
	fi
done
exit $failed
