#!/bin/sh
# Runs a Windows program under wine, as the Windows builds' emulator:
#   wine_run.sh WINE PROGRAM [ARGUMENTS...]
# Wine's server and services are started first where the prefix has none
# running: persistent, with the real clock when no test has pinned one yet,
# and with their output elsewhere. Started by the run itself they would keep
# its output open after it ended, and whoever reads that output (ctest, a
# test's comparison) would wait for them. The tests' fixture ends them.
#
# One run at a time looks for the server and starts it, under a lock, and
# the others wait until its services are up. A run that went on while
# another was still starting them would start a server and services of its
# own from its program: the services would hold its output, and Debian's
# wineserver wrapper gives a server started that way -p0, so that it ends
# the moment its last program does, and a program connecting just then
# ends with status 1, no output and "wine client error:TID: recvmsg:
# Connection reset by peer". What the start says goes to standard error
# when it fails.
wine=$1
shift
# A pinned clock, libfaketime in LD_PRELOAD, cannot reach a wine whose file
# carries capabilities: the C library's loader drops LD_PRELOAD for it when
# a plain user runs it, and the program would read the real clock. Such a
# run ends here, failed, rather than run on that clock.
case ${LD_PRELOAD:-} in
*libfaketime*)
	for getcap in /usr/sbin/getcap /sbin/getcap; do
		[ -x "$getcap" ] || continue
		[ "$(id -u)" -eq 0 ] || [ -z "$("$getcap" "$wine" 2>/dev/null)" ] || {
			echo "wine_run.sh: $wine carries file capabilities ($("$getcap" "$wine")), so the pinned clock cannot reach it" >&2
			exit 125
		}
		break
	done ;;
esac
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}"
mkdir -p "$WINEPREFIX"
log=$(mktemp) || exit 1
# 9 is the lock's descriptor; the server and services must not inherit it,
# or no later run would get the lock while they run.
(
	flock 9 || exit 1
	# A second server for the prefix refuses to start with status 2, and
	# leaves the first. A server started here gets its services here too,
	# from wineboot (-i makes the prefix the first time), before any
	# program could start them itself.
	"$(dirname "$wine")/wineserver" -p </dev/null >"$log" 2>&1 9>&-
	case $? in
	0) wineboot -i </dev/null >>"$log" 2>&1 9>&- ;;
	2) ;;
	*) false ;;
	esac
) 9>"$WINEPREFIX/.wine_run.lock" || {
	echo "wine_run.sh: wine's server or services did not start:" >&2
	cat "$log" >&2
	rm -f "$log"
	exit 1
}
rm -f "$log"
exec "$wine" "$@"
