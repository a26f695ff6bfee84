#!/bin/sh
# Runs one case of cases.txt on the real binary and compares its exit
# status, its standard output and the whole file with what they must be.
# Usage: run_case.sh PLATFORM TOOL SAMPLE VERSION COLUMN...
# PLATFORM is linux, linux-static, memcheck, windows-x64 or windows-x86
# (run under wine); COLUMN is name=VALUE, one for each column of the
# case's row, as CMake gives them. RUN_UNDER, if set, is a command each
# run goes through, such as valgrind with its options, its words separated
# by tabs, so that a word may hold a blank (a checkout's path does). The
# surroundings are surroundings.sh's functions; a how that has none ends
# the run with status 2.
platform=$1 tool=$2 E2E_SAMPLE=$3 E2E_VERSION=$4
shift 4
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
. "$E2E_DIR/surroundings.sh"
start_case "$@"
run_under=${RUN_UNDER:-}
tab=$(printf '\t')
# The program a pinned clock is preloaded into: the tool, or the emulator
# that runs it, the last word of RUN_UNDER.
preloaded=$tool
console=lf
case $platform in
windows-*)
	console=crlf
	preloaded=${run_under##*"$tab"}
	need "$preloaded"
	# Wine reads the command line and file names in the locale's
	# character set, as Linux names are written: UTF-8.
	run_under="env${tab}LC_ALL=C.UTF-8${tab}$run_under" ;;
*) [ -z "$run_under" ] || need "${run_under%%"$tab"*}" ;;
esac
case $c_at:$c_how in
[0-9]*:* | *:far_clock)
	fake_clock=$(fake_clock_library "$preloaded") && own_clock_names "$fake_clock" || exit $? ;;
esac
command -v "run_$c_how" >/dev/null || command -v "place_$c_how" >/dev/null ||
	{ echo "FAIL: surroundings.sh has no surroundings \"$c_how\" (the how of $c_name)"; exit 2; }

file="$work/PCBOARD.DAT" shown=""
! command -v "place_$c_how" >/dev/null || "place_$c_how"
case $platform in
windows-*) : "${shown:=Z:$(printf '%s' "$file" | tr / '\\')}" ;;
*) : "${shown:=$file}" ;;
esac

# windows_program: the tool's path as a Windows program names it.
windows_program() {
	printf 'Z:%s' "$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")" | tr / '\\'
}
# The case's clock is libfaketime's, preloaded into the tool alone, with
# the names of its own that own_clock_names made; the faketime wrapper
# makes names after its process id, and exits when another run left them.
clock_words() { # the words that put the case's pinned clock before a command
	case $c_at in
	[0-9]*) printf 'env\tLD_PRELOAD=%s\tFAKETIME_FMT=%%s\tFAKETIME=%s' \
		"$fake_clock" "$(date -u -d "$E2E_DATE $c_at" +%s)" ;;
	esac
}
clocked() { # COMMAND...: COMMAND with the case's clock, frozen
	$(clock_words) "$@"
}
# surrounded HOW COMMAND...: the runner's helper sets standard output or a
# limit up as HOW asks; what reaches a terminal, socket or pipe is $work/out.
surrounded() {
	local how=$1
	shift
	[ -n "${SURROUND:-}" ] || { echo "SURROUND is not set"; exit 2; }
	"$SURROUND" "$how" "$work/out" $(clock_words) "$@"
}
as_nobody() { # COMMAND...: COMMAND as user 65534, without the preloads
	env -u LD_PRELOAD setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
}
# run: one run of the tool in the case's surroundings, its status in
# $status.
run() {
	local IFS="$tab"
	eval "set -- $(case_arguments "$shown")"
	if command -v "run_$c_how" >/dev/null; then
		"run_$c_how" "$@"
	else
		run_plain "$@"
	fi
	status=$?
}

run_case_files
check_case "$platform"
