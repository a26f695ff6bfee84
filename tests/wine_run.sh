#!/bin/sh
# Runs a Windows program under wine, as the Windows builds' emulator:
#   wine_run.sh WINE PROGRAM [ARGUMENTS...]
# Wine's server and services are started first where the prefix has none
# running: persistent, with the real clock when no test has pinned one yet,
# and with their output elsewhere. Started by the run itself they would keep
# its output open after it ended, and whoever reads that output (ctest, a
# test's comparison) would wait for them. The tests' fixture ends them.
wine=$1
shift
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}"
mkdir -p "$WINEPREFIX"
# A second server for the prefix refuses to start, and leaves the first.
# A server started here gets its services here too, from wineboot (-i makes
# the prefix the first time), before the program could start them itself.
if "$(dirname "$wine")/wineserver" -p </dev/null >/dev/null 2>&1; then
	wineboot -i </dev/null >/dev/null 2>&1
fi
exec "$wine" "$@"
