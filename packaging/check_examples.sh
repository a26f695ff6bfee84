#!/bin/sh
# Runs the examples that the pages give, as they are written, and checks
# that each does what its page says:
# - EVENT.BAT in DOSBox: the real TOLVADAR.COM, called first, sets the next
#   event to the minute the event began; then stand-ins that end with each
#   status from 0 to 8, no TOLVADAR.COM at all after a run that passed, and
#   too little memory for DOS to load it after one, each with the message
#   the batch must print for it (8 is also what FreeCOM sets when it
#   cannot load a program);
# - the manual's crontab lines, run as cron runs them, as a user who is not
#   root, with the tool where the .deb puts it and where the tarball's
#   INSTALL does: each moves the event, logs the report and prints nothing;
#   on a failure it prints a line, which cron mails;
# - the manual renders its parenthesised quotes as written.
# Usage: check_examples.sh TOLVADAR.COM EVENT.BAT MANUAL LINUX_TOOL SAMPLE VERSION
# LINUX_TOOL is a dynamically linked build, whose clock libfaketime pins.
com=$1 event=$2 manual=$3 tool=$4 sample=$5 version=$6
work=$(mktemp -d)
clock_names=""
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"; rm -f $clock_names' EXIT
trap 'exit 1' HUP INT TERM
failed=0
bad() { echo "FAIL: $*"; failed=1; }
# The tests' harness: the day the tests pin clocks to, and libfaketime.
. "$(dirname "$0")/../tests/e2e/lib.sh"
libfaketime=$(fake_clock_library "$(command -v dosbox)") &&
	[ "$(fake_clock_library "$tool")" = "$libfaketime" ] && own_clock_names "$libfaketime" || exit 1

# EVENT.BAT, with what it prints, the tool's report included, sent to a file
# as well: DOS does not redirect what a called batch file prints.
c=$work/c
mkdir -p "$c/PCB"
sed -e 's/^\(ECHO .*\)\r$/\1>>C:\\OUT.TXT\r/' \
	-e 's/^\(C:\\PCB\\TOLVADAR\.COM C:.*\)\r$/\1 >>C:\\OUT.TXT\r/' "$event" >"$c/EVENT.BAT"
cp "$sample" "$c/PCB/PCBOARD.DAT"
# A stand-in that ends with status N, and with 1, as the tool does, when
# its command tail holds only blanks: mov si,81h; l: lodsb; cmp al,20h;
# je l; cmp al,0Dh; mov al,N; jne go; mov al,1; go: mov ah,4Ch; int 21h.
for n in 0 1 2 3 4 5 6 7 8; do
	printf "\\276\\201\\000\\254\\074\\040\\164\\373\\074\\015\\260\\$(printf %03o $n)\\165\\002\\260\\001\\264\\114\\315\\041" >"$c/S$n.COM"
done
# One that ends with 0 whatever it is given, to leave ERRORLEVEL at 0.
printf '\270\000\114\315\041' >"$c/ZERO.COM"
{
	printf '@ECHO OFF\r\n'
	printf 'COPY C:\\REAL.COM C:\\PCB\\TOLVADAR.COM >NUL\r\nECHO [real]>>C:\\OUT.TXT\r\nCALL C:\\EVENT.BAT\r\n'
	printf 'COPY C:\\S0.COM C:\\PCB\\TOLVADAR.COM >NUL\r\nECHO [0]>>C:\\OUT.TXT\r\nCALL C:\\EVENT.BAT\r\n'
	# ERRORLEVEL is still 0 here: only the check for the file sees it missing.
	printf 'DEL C:\\PCB\\TOLVADAR.COM\r\nECHO [missing]>>C:\\OUT.TXT\r\nCALL C:\\EVENT.BAT\r\n'
	for n in 1 2 3 4 5 6 7 8; do
		printf 'COPY C:\\S%s.COM C:\\PCB\\TOLVADAR.COM >NUL\r\nECHO [%s]>>C:\\OUT.TXT\r\nCALL C:\\EVENT.BAT\r\n' $n $n
	done
	# Too little memory for DOS to load the tool at all, with ERRORLEVEL 0
	# before: LOADFIX takes so much of DOSBox's 632 KB free that a KB less
	# than the PSP and the tool's image is left, where a few KB more would
	# load it and see it refuse with status 8.
	image_kb=$(( (256 + $(wc -c <"$com")) / 1024 ))
	printf 'COPY C:\\REAL.COM C:\\PCB\\TOLVADAR.COM >NUL\r\nECHO [refused]>>C:\\OUT.TXT\r\n'
	printf 'C:\\ZERO.COM\r\nLOADFIX -%d\r\nCALL C:\\EVENT.BAT\r\nLOADFIX -F\r\n' $((632 - image_kb + 1))
} >"$c/RUN.BAT"
cp "$com" "$c/REAL.COM"
printf '[sdl]\noutput=surface\n[mixer]\nnosound=true\n[speaker]\npcspeaker=false\n[dos]\nkeyboardlayout=none\n' >"$work/dosbox.conf"
# The event begins at 03:00, as line 113 of the sample says.
# libfaketime goes to DOSBox alone, with the names of this check's own,
# preloaded by DOSBox's own ELF interpreter, which a file capability of
# DOSBox's cannot make ignore it (tests/e2e/run_dos.sh does the same).
dosbox=$(command -v dosbox)
loader=$(readelf -l "$dosbox" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -k 5 60 \
	env FAKETIME="@$E2E_DATE 03:00:30" "$loader" --preload "$libfaketime" "$dosbox" -conf "$work/dosbox.conf" -c "mount c \"$c\"" -c "c:" -c "call RUN.BAT" -c "exit" \
	>"$work/dosbox.log" 2>&1
kept='TOLVADAR could not move the event; PCBOARD.DAT is as it was.'
{
	printf '[real]\nTolvadar v%s\n\nPCBoard Current Event Time: 03:00\nCurrent Time: 03:00\nNext Scheduled Event: 03:00\n' "$version"
	printf '[0]\n'
	printf '[missing]\nC:\\PCB\\TOLVADAR.COM is missing; the event was not moved.\n'
	printf '[1]\n%s\n[2]\n%s\n[3]\n%s\n[4]\n%s\n' "$kept" "$kept" "$kept" "$kept"
	printf '[5]\nA write failed: PCBOARD.DAT holds the old event time or the new one.\n'
	printf '[6]\n%s\n[7]\n%s\n' "$kept" "$kept"
	printf '[8]\nToo little memory for C:\\PCB\\TOLVADAR.COM; the event was not moved.\n'
	printf '[refused]\nDOS could not load C:\\PCB\\TOLVADAR.COM; the event was not moved.\n'
} >"$work/want"
if [ -f "$c/OUT.TXT" ]; then
	tr -d '\r' <"$c/OUT.TXT" >"$work/got"
	cmp -s "$work/want" "$work/got" ||
		{ bad "EVENT.BAT printed other messages than its statuses need"; diff "$work/want" "$work/got"; }
else
	bad "EVENT.BAT wrote nothing"
	cat "$work/dosbox.log"
fi
cmp -s "$sample" "$c/PCB/PCBOARD.DAT" || bad "EVENT.BAT did not set the event to the minute it began"
# The event's own work comes after the move.
tool_line=$(grep -n '^C:\\PCB\\TOLVADAR\.COM C:' "$event" | cut -d: -f1)
work_line=$(grep -n "^REM Put the event's own commands here" "$event" | cut -d: -f1)
[ -n "$tool_line" ] && [ -n "$work_line" ] && [ "$tool_line" -lt "$work_line" ] ||
	bad "EVENT.BAT does not move the event before the event's own work"

# The crontab's lines, run as cron runs them: by /bin/sh, with no terminal
# (setsid, standard input from /dev/null), with only HOME, LOGNAME, SHELL
# and PATH set, PATH as the crontab's PATH line sets it (cron's own is
# /usr/bin:/bin), here by a user who is not root. The tool is put where
# each install puts it, the .deb in /usr/bin and the static tarball's
# INSTALL in /usr/local/bin, in a scratch root that stands in for /: the
# crontab's directories are looked up there and nowhere else.
path_line=$(grep '^PATH=' "$manual")
line=$(grep '^0 1 \* \* \* ' "$manual")
[ -n "$path_line" ] && [ -n "$line" ] || bad "the manual has no crontab PATH line and entry"
command=$(printf '%s' "${line#0 1 \* \* \* }" | sed "s|/srv/pcb/PCBOARD.DAT|$work/pcb/PCBOARD.DAT|")
log=$(printf '%s' "$line" | sed -n 's|.*>>~/\([^ ]*\).*|\1|p')
[ -n "$log" ] || bad "the crontab entry keeps no log in the home directory"
root=$work/root
mkdir -p "$work/pcb" "$work/home" "$root/usr/bin" "$root/usr/local/bin"
cp "$tool" "$work/tolvadar"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
	chmod 755 "$work"
	chown -R 65534:65534 "$work/pcb" "$work/home" $clock_names
	as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
# in_root PATH: PATH's directories in the scratch root.
in_root() { printf '%s' "$1" | sed -e "s|^|$root|" -e "s|:|:$root|g"; }
# cron INSTALLED PATH: the entry run with the tool installed at INSTALLED
# (in the scratch root) and cron's PATH; what it prints in $work/mail, as
# cron mails it. The tool alone runs with the clock pinned, as libfaketime
# must not be in the shell that starts it, and with the names of this
# check's own: cron gives the line no FAKETIME_SHARED.
cron() {
	rm -f "$root/usr/bin/tolvadar" "$root/usr/local/bin/tolvadar" "$work/home/$log"
	printf '#!/bin/sh\nexec /usr/bin/env LD_PRELOAD=%s FAKETIME_SHARED="%s" FAKETIME="%s 14:20:00" %s "$@"\n' \
		"$libfaketime" "$FAKETIME_SHARED" "$E2E_DATE" "$work/tolvadar" >"$root$1"
	chmod 755 "$root$1"
	$as_user env -i HOME="$work/home" LOGNAME=operator SHELL=/bin/sh PATH="$(in_root "$2")" TZ=UTC0 \
		/usr/bin/setsid /bin/sh -c "$command" </dev/null >"$work/mail" 2>&1
}
printf 'Tolvadar v%s\n\nPCBoard Current Event Time: 03:00\r\nCurrent Time: 14:20\nNext Scheduled Event: 16:20\n' "$version" >"$work/want"
sed '113s/03:00/16:20/' "$sample" >"$work/moved"
for installed in /usr/bin/tolvadar /usr/local/bin/tolvadar; do
	cp "$sample" "$work/pcb/PCBOARD.DAT"
	[ -z "$as_user" ] || chown 65534:65534 "$work/pcb/PCBOARD.DAT"
	cron $installed "${path_line#PATH=}"
	status=$?
	[ $status -eq 0 ] && [ ! -s "$work/mail" ] && cmp -s "$work/want" "$work/home/$log" &&
		cmp -s "$work/moved" "$work/pcb/PCBOARD.DAT" ||
		{ bad "the crontab, with the tool in $installed, did not log the report and stay quiet (status $status)"; cat "$work/mail"; }
	rm "$work/pcb/PCBOARD.DAT"
	cron $installed "${path_line#PATH=}"
	[ "$(cat "$work/mail")" = failed ] ||
		{ bad "the crontab, with the tool in $installed, does not tell of a failure"; cat "$work/mail"; }
done
# Without its PATH line the entry would not find the tarball's tool: this
# check tells the two installs apart.
cp "$sample" "$work/pcb/PCBOARD.DAT"
cron /usr/local/bin/tolvadar /usr/bin:/bin
grep -q 'tolvadar: not found' "$work/mail" && cmp -s "$sample" "$work/pcb/PCBOARD.DAT" ||
	{ bad "with cron's own PATH, the tarball's tool was found"; cat "$work/mail"; }

# The manual as text: the quotes of line 112's values close where written.
mandoc -Tascii "$manual" | sed 's/.\x08//g' | grep -qF "(\`-1' or \`0')" ||
	bad "the manual does not render line 112's values as (\`-1' or \`0')"

[ $failed -eq 0 ] && echo "package: the examples do what their pages say: EVENT.BAT for every status, a missing tool and one DOS cannot load, the manual's crontab with the tool in /usr/bin and in /usr/local/bin, its quotes"
exit $failed
