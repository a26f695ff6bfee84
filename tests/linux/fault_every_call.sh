#!/bin/sh
# Fails each system call of a run in turn, and kills the run at each, with
# strace's fault injection, and checks every outcome: the status is one the
# manual lists, the file holds its old bytes or the old bytes with only the
# event time replaced, a run that says 0 printed the whole report and left
# the time it reported, any other status left the old bytes, and a failed
# write or commit of the file ends with STATUS_CANNOT_WRITE. Standard
# output goes to a file, so that the report's own commit is among the
# calls.
# Calls made before main, by the dynamic loader and the C library's
# start-up, are failed too; there the loader's own status 127 (or a signal)
# is accepted, as long as the file was not touched.
# Usage: fault_every_call.sh TOOL SAMPLE
tool=$1 sample=$2
. "$(dirname "$0")/../e2e/lib.sh"
make_work
load_facts

# A clean run names the calls: NAME and its ordinal among calls of that
# name, one a line, in the order made.
cp "$sample" "$work/P.DAT"
(cd "$work" && strace -qq -o trace "$tool" P.DAT 90 >out) ||
	{ echo "FAIL: the run under strace failed"; exit 1; }
calls=$(sed -n 's/^\([a-z_0-9]*\)(.*/\1/p' "$work/trace" | awk '{ print $1, ++seen[$1] }')
# The first call main makes: prepare_process looks at descriptor 0, by
# newfstatat (glibc 2.36) or by fstat itself (glibc 2.41).
first_own=$(grep -n -E '^(newfstatat\(0, "", |fstat\(0, )' "$work/trace" | sed -n '1s/:.*//p')
[ -n "$first_own" ] || { echo "FAIL: no call of prepare_process in the trace"; exit 1; }

# A status is true of the disk only once what the run wrote is committed:
# the report (standard output is a file here) before the file is touched,
# and the file's seven bytes before it is closed. A descriptor closed and
# opened again is another file (a build with coverage counters writes
# them at the end of the run), so a file's calls are those on its
# descriptor from its open to its close.
# The file's descriptor: the lowest free one, which the caller decides.
fd=$(sed -n 's/^openat(.*"P\.DAT", .*) *= \([0-9][0-9]*\)$/\1/p' "$work/trace")
[ -n "$fd" ] || { echo "FAIL: the trace shows no open of the file"; exit 1; }
file_opened=$(grep -n '^openat(.*"P\.DAT", ' "$work/trace" | sed -n '1s/:.*//p')
file_closed=$(awk -v from="$file_opened" -v call="close($fd)" \
	'NR > from && index($0, call) == 1 { print NR; exit }' "$work/trace")
[ -n "$file_closed" ] || { echo "FAIL: the trace shows no close of the file"; exit 1; }
committed_after_write() { # DESCRIPTOR FIRST-LINE LAST-LINE
	awk -v fd="$1" -v first="$2" -v last="$3" '
		NR < first || NR > last { next }
		index($0, "write(" fd ",") == 1 { pending = 1 }
		index($0, "fdatasync(" fd ")") == 1 && $NF == "0" { pending = 0; synced = 1 }
		END { exit !(synced && !pending) }' "$work/trace"
}
committed_after_write 1 1 "$(wc -l <"$work/trace")" ||
	{ echo "FAIL: the report is not committed after its write"; exit 1; }
committed_after_write "$fd" "$file_opened" "$file_closed" ||
	{ echo "FAIL: the file is not committed after its write"; exit 1; }
[ "$(grep -n '^fdatasync(1)' "$work/trace" | sed -n '1s/:.*//p')" -lt \
	"$(grep -n "^write($fd," "$work/trace" | sed -n '1s/:.*//p')" ] ||
	{ echo "FAIL: the file is written before the report is committed"; exit 1; }

event_line=$(head -n "$EVENT_LINE_NUMBER" "$sample" | tail -n 1)
field_at=$(field_offset "$sample")
# The old field as strace shows a write of it.
old_field="$(dd if="$sample" bs=1 skip="$field_at" count=5 2>/dev/null)\\r\\n"
# restored_and_committed: whether the run just made wrote the old field
# back after its injected failure, and committed it.
restored_and_committed() {
	OLD_FIELD=$old_field awk -v fd="$fd" -v size="$EVENT_FIELD_LENGTH" '
		/INJECTED/ { failed = 1; next }
		failed && index($0, "write(" fd ", \"" ENVIRON["OLD_FIELD"] "\", " size ")") == 1 && $NF == size { restored = 1; next }
		restored && index($0, "fdatasync(" fd ")") == 1 && $NF == "0" { committed = 1 }
		END { exit !committed }' "$work/trace.run"
}

runs=0 failures=0 index=0 before_main="" closed_output=no
outcomes=""
# run_injected CALL WHEN ACTION: one run of the tool on a fresh copy of
# the sample, strace failing the CALL's WHENth time as ACTION says; its
# status in $status.
run_injected() {
	cp "$sample" "$work/P.DAT"
	# The shell that waits says "Killed" of a killed run; its stderr goes.
	: >"$work/out"
	(
		cd "$work" || exit
		if [ "$closed_output" = yes ]; then
			strace -qq -o trace.run -e "inject=$1:$3:when=$2" "$tool" P.DAT 90 >&- 2>err
		else
			strace -qq -o trace.run -e "inject=$1:$3:when=$2" "$tool" P.DAT 90 >out 2>err
		fi
		echo $? >status
	) 2>/dev/null
	status=$(cat "$work/status")
}

# file_state: old (the sample's bytes), new (the sample with another event
# time) or damaged, of the run's file.
file_state() {
	if cmp -s "$sample" "$work/P.DAT"; then
		echo old
	elif [ "$(wc -c <"$work/P.DAT")" -eq "$(wc -c <"$sample")" ] &&
		cmp -s -n "$field_at" "$sample" "$work/P.DAT" &&
		cmp -s -i "$((field_at + EVENT_FIELD_LENGTH))" "$sample" "$work/P.DAT" &&
		dd if="$work/P.DAT" bs=1 skip="$field_at" count=$EVENT_FIELD_LENGTH 2>/dev/null |
		LC_ALL=C grep -qa '^[0-2][0-9]:[0-5][0-9]'; then
		echo new
	else
		echo damaged
	fi
}

# check CALL ORDINAL HOW: one run with HOW injected at that call.
check() {
	run_injected "$@"
	runs=$((runs + 1))
	outcomes="$outcomes $status"
	problem=""
	file=$(file_state)
	case $status in
	"$STATUS_OK")
		[ "$file" = new ] || problem="status 0 with the file $file"
		if [ "$closed_output" = no ]; then
			next=$(sed -n 's/^Next Scheduled Event: //p' "$work/out")
			got=$(dd if="$work/P.DAT" bs=1 skip="$field_at" count=5 2>/dev/null)
			[ -z "$problem" ] && [ "$got" != "$next" ] &&
				problem="status 0, reported $next, the file holds $got"
			grep -q "^PCBoard Current Event Time: $(printf '%s' "$event_line" | tr -d '\r')" "$work/out" ||
				problem="status 0 without the whole report"
		fi
		;;
	137) # killed by the injection itself
		[ "$3" = signal=KILL ] || problem="killed by a signal no call raised"
		[ "$file" = damaged ] && problem="killed, the file damaged"
		;;
	*)
		if is_failure_status "$status"; then
			[ "$file" = old ] || problem="status $status with the file $file"
		elif [ "$index" -lt "$first_own" ]; then
			before_main="$before_main $1:$2:$3=$status"
			[ "$file" = old ] || problem="status $status before main, the file $file"
		else
			problem="status $status, which the manual does not list"
		fi
		;;
	esac
	# The file's own write and commit: a failure there is STATUS_CANNOT_WRITE.
	case $1:$3 in
	write:error=* | fdatasync:error=*)
		if [ "$index" -gt "$file_opened" ] && [ "$index" -lt "$file_closed" ] &&
			grep -q "^$1($fd[,)]" "$work/trace.$1.$2" 2>/dev/null; then
			[ "$status" -eq "$STATUS_CANNOT_WRITE" ] && [ "$file" = old ] ||
				problem="a failed $1 of the file gave status $status, the file $file"
			# The old time goes back as the new one went, committed: else
			# the disk may yet keep a part of the new time, which a write
			# cut short or a failed write-back left there.
			[ -n "$problem" ] || restored_and_committed ||
				problem="after a failed $1 of the file the old time was not written back and committed"
		fi
		;;
	esac
	if [ -n "$problem" ]; then
		failures=$((failures + 1))
		echo "FAIL: $1 call $2 ($3): $problem"
		sed 's/^/  out: /' "$work/out"
	fi
}

# nth_line CALL ORDINAL: the line of that call in the clean run's trace.
nth_line() {
	awk -v name="$1" -v n="$2" '$0 ~ "^" name "\\(" && ++seen == n { print; exit }' "$work/trace"
}

echo "$calls" | {
	while read -r name ordinal; do
		index=$((index + 1))
		case $name in execve | exit_group) continue ;; esac
		# After the file's close only the exit is left, which can change
		# neither the status nor the file; a build with coverage counters
		# writes them there, and a read failed there would start them
		# again from this run alone.
		[ "$index" -le "$file_closed" ] || continue
		# The file's own calls are known from the clean trace.
		nth_line "$name" "$ordinal" >"$work/trace.$name.$ordinal"
		# Each call fails as it can: the memory calls for want of memory,
		# brk by leaving the break where it was (0 is below any break), the
		# rest with an I/O error, and those that wait also with EINTR.
		case $name in
		brk) faults="retval=0" ;;
		mmap | mprotect | munmap) faults="error=ENOMEM" ;;
		write | fdatasync) faults="error=EIO error=EINTR error=ENOSPC" ;;
		read | close | lseek) faults="error=EIO error=EINTR" ;;
		*) faults="error=EIO" ;;
		esac
		for fault in $faults; do
			check "$name" "$ordinal" "$fault"
		done
		check "$name" "$ordinal" signal=KILL
	done
	echo "fault_every_call: $index calls, $((first_own - 1)) before main, $((index - file_closed)) after the file's close; $runs runs, $failures failed"
	# With standard output closed, the run fills it before the file is
	# opened; each of its own opens fails in turn, as where /dev/null is
	# missing or the descriptors are used up.
	closed_output=yes
	runs_before=$runs failures_before=$failures
	(cd "$work" && strace -qq -o trace.closed "$tool" P.DAT 90 >&-)
	own_opens=$(awk '
		/^(newfstatat\(0, "", |fstat\(0, )/ { own = 1 }
		/^openat\(/ { n++; if (own) print n }
		/^openat\(.*"P\.DAT", / { fd = $NF }
		fd != "" && index($0, "close(" fd ")") == 1 { exit }' "$work/trace.closed")
	for ordinal in $own_opens; do
		for fault in error=ENOENT error=EMFILE; do
			check openat "$ordinal" "$fault"
		done
	done
	echo "with standard output closed: $(echo $own_opens | wc -w) opens, $((runs - runs_before)) runs, $((failures - failures_before)) failed"
	echo "before main, ended by the loader or a signal:$before_main"
	echo "statuses:$(printf '%s\n' $outcomes | sort -n | uniq -c | awk '{ printf " %s×%s", $2, $1 }')"
	[ "$failures" -eq 0 ]
}
