#!/bin/sh
# Runs pinned-clock cases while libfaketime's shared-memory names for the
# next process ids are already taken, as a killed run or an exec leaves
# them: the cases must pass all the same. Only the names made here are
# removed again. It must run alone (CTest's RUN_SERIAL): a live run given
# one of these ids after it had made its semaphore would fail.
# Usage: stale_clock_names.sh SURROUND TOOL SAMPLE VERSION CASE...
surround=$1 tool=$2 sample=$3 version=$4
shift 4
. "$(dirname "$0")/lib.sh"
make_work
made=$work/made
: >"$made"
trap 'xargs rm -f <"$made"; rm -rf "$work"' EXIT
next=$(sh -c 'echo $$')
pid=$next
while [ $pid -lt $((next + 200)) ]; do
	# Both names, as a run that exec'd or was killed leaves them; the
	# semaphore first, as libfaketime makes them.
	for name in /dev/shm/sem.faketime_sem_$pid /dev/shm/faketime_shm_$pid; do
		[ -e "$name" ] || { : >"$name" && echo "$name" >>"$made"; }
	done
	pid=$((pid + 1))
done
echo "names taken for process ids $next to $((pid - 1))"
fail=0
for name in "$@"; do
	SURROUND=$surround sh "$(dirname "$0")/run_case.sh" linux "$tool" "$sample" "$version" "$name" || fail=1
done
exit $fail
