#!/bin/sh
# Runs COMMAND, or skips the test (status 77, which CTest takes as a skip)
# when this machine lacks a program or a file it needs: the one way every
# test skips. A NEED with a slash is a file, else a program on PATH.
# Usage: needs.sh NEED... -- COMMAND...
# skip_for_lack NEED: the skip's one text.
skip_for_lack() {
	echo "SKIP: no ${1##*/} on this machine"
	exit 77
}
while [ $# -gt 0 ] && [ "$1" != -- ]; do
	case $1 in
	*/*) [ -e "$1" ] || skip_for_lack "$1" ;;
	*) command -v "$1" >/dev/null 2>&1 || skip_for_lack "$1" ;;
	esac
	shift
done
shift
exec "$@"
