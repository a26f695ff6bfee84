#!/bin/sh
# Runs every case whose clock libfaketime pins while its names for the
# process ids ahead are already taken, in every shape that a run killed,
# exec'd or ended by libfaketime leaves: the shared memory alone, the
# semaphore alone, and both. The cases must pass all the same, and leave
# none of their own names behind. Before each case, the next 3,000 ids get
# such names, but one in six, which stays free for the names the case
# makes its own (own_clock_names). Only the names made here are removed
# again. It runs alone (CTest's RUN_SERIAL), so that no other test of the
# suite gets one of these ids.
# Usage: stale_clock_names.sh CASES SURROUND TOOL SAMPLE VERSION
#   CASES  the Linux rows, as CMake writes them (e2e/linux.cases)
cases=$1 surround=$2 tool=$3 sample=$4 version=$5
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
make_work
made=$work/made own=$work/own
: >"$made"
: >"$own"
trap 'xargs rm -f <"$made"; rm -rf "$work"' EXIT

# plant: the names for the next 3,000 process ids, by a hash of the id,
# so that no count of processes a case takes keeps its tool off one kind:
# the shared memory alone, which libfaketime left to itself ends a process
# for, for half of the ids; the semaphore alone, and both, for a sixth
# each; and none for the last sixth.
plant() {
	local pid last shm sem name
	pid=$(sh -c 'echo $$')
	last=$((pid + 3000))
	while [ $pid -lt $last ]; do
		shm=/dev/shm/faketime_shm_$pid sem=/dev/shm/sem.faketime_sem_$pid
		case $((pid * 2654435761 % 4294967296 / 65536 % 12)) in
		[0-5]) set -- "$shm" ;;
		6 | 7) set -- "$sem" ;;
		8 | 9) set -- "$sem" "$shm" ;;
		*) set -- ;;
		esac
		for name in "$@"; do
			[ -e "$name" ] || { : >"$name" && echo "$name" >>"$made"; }
		done
		pid=$((pid + 1))
	done
}

fail=0 count=0
while IFS= read -r row; do
	eval "set -- $row"
	pinned=no
	for column; do
		case $column in at=[0-9]* | how=far_clock) pinned=yes ;; esac
	done
	[ $pinned = yes ] || continue
	plant
	out=$(SURROUND=$surround E2E_CLOCK_NAMES_LOG=$own \
		sh "$E2E_DIR/run_case.sh" linux "$tool" "$sample" "$version" "$@" </dev/null) && status=0 || status=$?
	printf '%s\n' "$out"
	case $status in
	0) count=$((count + 1)) ;;
	77) ;;
	*) fail=1 count=$((count + 1)) ;;
	esac
done <"$cases"
echo "$count pinned cases run, each with the next 3,000 process ids but one in six taken"
[ "$(wc -l <"$own")" -eq "$count" ] ||
	{ echo "FAIL: $(wc -l <"$own") of the $count cases made names of their own"; fail=1; }
for name in $(cat "$own"); do
	[ ! -e "$name" ] || { echo "FAIL: a case left $name behind"; fail=1; }
done
exit $fail
