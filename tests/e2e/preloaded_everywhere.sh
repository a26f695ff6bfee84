#!/bin/sh
# Runs cases as a wrapper such as faketime runs them: libfaketime in every
# process of the run, the runner's and the tool's, which holds a
# descriptor of its own open in each, with the clock 398 days ahead. The
# cases must pass all the same: none may count on the descriptors that its
# surroundings hold. Its names are its own (own_clock_names).
# Usage: preloaded_everywhere.sh CASES SURROUND TOOL SAMPLE VERSION NAME...
#   CASES  the Linux rows, as CMake writes them (e2e/linux.cases)
cases=$1 surround=$2 tool=$3 sample=$4 version=$5
shift 5
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
make_work
fake=$(fake_clock_library "$tool") && own_clock_names "$fake" || exit $?
export LD_PRELOAD="$fake" FAKETIME=+398d
fail=0
for name in "$@"; do
	row=$(grep "^'name=$name' " "$cases") || { echo "FAIL: no row $name in $cases"; fail=1; continue; }
	eval "set -- $row"
	SURROUND=$surround sh "$E2E_DIR/run_case.sh" linux "$tool" "$sample" "$version" "$@" ||
		[ $? -eq 77 ] || fail=1
done
# A case makes names of its own, even where its caller has some: it ends
# by removing them, and a process whose FAKETIME_SHARED names had gone
# would make names after its own id, which an exec leaves behind.
for name in $clock_names; do
	[ -e "$name" ] || { echo "FAIL: a case removed its caller's $name"; fail=1; }
done
exit $fail
