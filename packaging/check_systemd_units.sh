#!/bin/sh
# The systemd timer and service that the .deb ships as examples:
# - systemd-analyze verify takes both without a word, with the service's
#   program where the unit names it (the manual page it links to is the
#   package's own, checked with the package);
# - the service's command, run as systemd runs it for the unit: as a user
#   who is not root, in /, with no terminal (setsid), standard input
#   /dev/null, standard output and error appended to the unit's log, and
#   the environment systemd gives a system service with User=: moves the
#   event, leaves the report in the log, and on a failure leaves the
#   failure's text there and a status that marks the unit failed.
# Usage: check_systemd_units.sh UNIT_DIR LINUX_TOOL SAMPLE VERSION
# LINUX_TOOL is a dynamically linked build, whose clock libfaketime pins.
units=$1 tool=$(realpath "$2") sample=$3 version=$4
service=$units/tolvadar-event.service timer=$units/tolvadar-event.timer
. "$(dirname "$0")/../tests/e2e/lib.sh"
make_work
failed=0
bad() { echo "FAIL: $*"; failed=1; }
libfaketime=$(fake_clock_library "$tool") && own_clock_names "$libfaketime" || exit 1

# setting NAME: the value of the service's NAME=, which must be set once.
setting() {
	[ "$(grep -c "^$1=" "$service")" -eq 1 ] || { echo "FAIL: the service sets $1= other than once" >&2; return 1; }
	sed -n "s/^$1=//p" "$service"
}
exec_start=$(setting ExecStart) && output=$(setting StandardOutput) && user=$(setting User) || exit 1
grep -q "^Unit=\|^OnCalendar=" "$timer" || bad "the timer names no time"
# The command is split at blanks here as systemd splits one with no quote,
# specifier, variable or escape in it; the unit must keep it so.
case $exec_start in *[\"\'%\$\\\;]*) bad "ExecStart= holds what systemd splits otherwise than at blanks: $exec_start" ;; esac
set -- $exec_start
program=$1 file=$2
shift 2
minutes=${1:-}
log=${output#append:}
[ "$log" != "$output" ] || bad "the service does not append its report to a log: StandardOutput=$output"
[ "$program" = /usr/bin/tolvadar ] || bad "ExecStart= runs $program, not the .deb's /usr/bin/tolvadar"

# verify, with the program where the unit says: a copy at the tool's path
# is the unit as an installed system holds it. The copy is in the work
# folder: systemd takes no blank, quote, % or $ in a program's name, which
# a clone's path may hold.
mkdir "$work/units"
cp "$tool" "$work/units/tolvadar"
sed "s|^ExecStart=$program |ExecStart=$work/units/tolvadar |" "$service" >"$work/units/tolvadar-event.service"
cp "$timer" "$work/units/"
(cd "$work/units" && systemd-analyze verify --man=no ./tolvadar-event.timer ./tolvadar-event.service) >"$work/verify" 2>&1 &&
	[ ! -s "$work/verify" ] || { bad "systemd-analyze verify does not pass the units"; cat "$work/verify"; }

# The run: the unit's paths in a scratch root, the tool in place of its
# program with the clock pinned (libfaketime in the tool alone).
root=$work/root
# A copy that the unit's user can reach, wherever the tool was built.
cp "$tool" "$work/tolvadar"
tool=$work/tolvadar
mkdir -p "$root$(dirname "$program")" "$root$(dirname "$file")" "$root$(dirname "$log")" "$work/home"
printf '#!/bin/sh\nexec /usr/bin/env LD_PRELOAD=%s FAKETIME_SHARED="%s" FAKETIME="%s 04:00:00" %s "$@"\n' \
	"$libfaketime" "$FAKETIME_SHARED" "$E2E_DATE" "$tool" >"$root$program"
chmod 755 "$root$program"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
	chmod 755 "$work"
	chown -R 65534:65534 "$root$(dirname "$file")" "$root$(dirname "$log")" "$work/home" $clock_names
	as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
# service ARGUMENTS...: the command as systemd starts it, its file in the
# scratch root; its status in $status. TZ stands in for the machine's zone.
service() {
	(cd / && $as_user env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
		HOME="$work/home" LOGNAME="$user" USER="$user" SHELL=/bin/sh INVOCATION_ID=0 TZ=UTC0 \
		/usr/bin/setsid "$root$program" "$root$file" "$@" \
		</dev/null >>"$root$log" 2>&1)
	status=$?
}
# Pinned at 04:00, so that no minutes the unit may give lead back to the
# sample's 03:00, which a run that wrote nothing would leave.
printf 'Tolvadar v%s\n\nPCBoard Current Event Time: 03:00\r\nCurrent Time: 04:00\nNext Scheduled Event: %s\n' \
	"$version" "$(printf '%02d:%02d' $(((240 + minutes) / 60 % 24)) $((minutes % 60)))" >"$work/want"
cp "$sample" "$root$file"
[ -z "$as_user" ] || chown 65534:65534 "$root$file"
service "$@"
sed "113s/03:00/$(tail -n 1 "$work/want" | sed 's/.*: //')/" "$sample" >"$work/moved"
[ $status -eq 0 ] && cmp -s "$work/want" "$root$log" && cmp -s "$work/moved" "$root$file" ||
	{ bad "the service did not move the event and log the report (status $status)"; cat "$root$log"; }
rm "$root$file" "$root$log"
service "$@"
[ $status -ne 0 ] && grep -q "^Unable to Open $root$file" "$root$log" ||
	{ bad "the service, its file missing, did not fail with the reason in its log (status $status)"; cat "$root$log"; }

[ $failed -eq 0 ] && echo "examples: systemd-analyze verify passes the timer and the service, whose command, run as systemd runs it, moves the event and logs the report, and logs a failure"
exit $failed
