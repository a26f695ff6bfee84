# Shared by the end-to-end runners: reads a case of cases.txt, makes its
# files, and builds and compares what the run must give. Sourced, with
# E2E_DIR set to this folder and E2E_VERSION to the tool's version.

# The day every pinned clock is pinned to; a case's at column gives the time.
E2E_DATE=2024-03-05

# fake_clock_library: libfaketime's preload library, which pins a clock
# for the process it is preloaded into.
fake_clock_library() {
	for library in /usr/lib/*/faketime/libfaketime.so.1; do
		[ -e "$library" ] && { echo "$library"; return 0; }
	done
	echo "libfaketime is missing" >&2
	return 1
}

# without_leftovers COMMAND...: runs COMMAND, standard input and all, and
# returns its status. libfaketime, preloaded into a process that then execs
# (a shell script such as valgrind's), leaves its shared-memory names under
# that process's id; they are removed once the process has ended.
without_leftovers() {
	{ "$@" <&3 3<&- & } 3<&0
	pid=$!
	wait "$pid" && leftover_status=0 || leftover_status=$?
	rm -f "/dev/shm/faketime_shm_$pid" "/dev/shm/sem.faketime_sem_$pid"
	return $leftover_status
}

# start_case PLATFORM NAME: what every runner does first: reads the case,
# makes the run's own folder $work (removed at exit), fixes the time zone
# and the locale, and ends the runner with "SKIP: reason" when PLATFORM
# cannot run the case.
start_case() {
	case_row "$2" || { echo "no case named $2"; exit 2; }
	make_work
	skip_if_listed "$1"
}

# make_work: the run's own folder $work, removed at exit, and the time zone
# and the locale fixed.
make_work() {
	work=$(mktemp -d)
	trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
	trap 'exit 1' HUP INT TERM
	export TZ=UTC0 LC_ALL=C
}

# case_row NAME: sets c_name, c_how, c_at, c_status, c_before, c_after,
# c_args and c_output from the case's line, or returns 1 if there is none.
case_row() {
	row=$(awk -F'|' -v name="$1" '
		/^#/ || NF < 8 { next }
		{ n = $1; gsub(/^[ \t]+|[ \t]+$/, "", n) }
		n == name { print; found = 1; exit }
		END { exit !found }' "$E2E_DIR/cases.txt") || return 1
	# Every column but the last is trimmed; the last keeps inner blanks.
	IFS='|' read -r c_name c_how c_at c_status c_before c_after c_args c_output <<-ROW
	$row
	ROW
	for column in c_name c_how c_at c_status c_before c_after c_args c_output; do
		eval "value=\$$column"
		value=$(printf '%s' "$value" | sed -e 's/^[ 	]*//' -e 's/[ 	]*$//')
		eval "$column=\$value"
	done
}

# skip_if_listed PLATFORM: ends the runner with "SKIP: reason" when
# skips.txt says the case cannot run on PLATFORM.
skip_if_listed() {
	pinned=no
	case $c_at in [0-9]*) pinned=yes ;; esac
	reason=$(awk -F'|' -v platform="$1" -v how="$c_how" -v pinned=$pinned '
		/^#/ || NF < 3 { next }
		{
			np = split($1, platforms, " "); nh = split($2, hows, " ")
			p = 0; for (i = 1; i <= np; i++) if (platforms[i] == platform) p = 1
			h = 0; for (i = 1; i <= nh; i++) if (hows[i] == how || (hows[i] == "pinned" && pinned == "yes")) h = 1
			if (p && h) { gsub(/^[ \t]+|[ \t]+$/, "", $3); print $3; exit }
		}' "$E2E_DIR/skips.txt")
	[ -z "$reason" ] || { echo "SKIP: $reason"; exit 0; }
}

# substitute TEXT TOKEN VALUE: TEXT with every TOKEN replaced by VALUE.
substitute() {
	text=$1 result=""
	while :; do
		case $text in
		*"$2"*)
			result="$result${text%%"$2"*}$3"
			text=${text#*"$2"}
			;;
		*) break ;;
		esac
	done
	printf '%s' "$result$text"
}

# printf_literal TEXT: TEXT made safe inside a printf format.
printf_literal() {
	printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/%/%%/g'
}

standard_lines() { # N: lines "Lnnn" CR LF, 1 to N
	i=1
	while [ "$i" -le "$1" ]; do printf 'L%03d\r\n' "$i"; i=$((i + 1)); done
}

# make_file FORM PATH: writes the file FORM describes (see cases.txt) to
# PATH; @NEXT@ in FORM is the value of $next.
make_file() {
	form=$(substitute "$1" @NEXT@ "${next:-}")
	case $form in
	std:*)
		{ standard_lines 112; printf "${form#std:}"; printf 'After 114\r\nAfter 115\r\n'; } >"$2" ;;
	nine:*)
		{
			i=1
			while [ $i -le 112 ]; do printf 'L%06d\r\n' $i; i=$((i + 1)); done
			printf "${form#nine:}"; printf 'After 114\r\n'
		} >"$2" ;;
	lines:*)
		rest=${form#lines:}
		{ standard_lines "${rest%%:*}"; printf "${rest#*:}"; } >"$2" ;;
	sample:*)
		{ head -n 112 "$E2E_SAMPLE"; printf '%s\r\n' "${form#sample:}"; tail -n +114 "$E2E_SAMPLE"; } >"$2" ;;
	*) echo "make_file: unknown file form $form" >&2; return 2 ;;
	esac
}

# make_before: writes the case's starting file to $file, and a copy of it
# to $work/before.
make_before() {
	[ "$c_before" = - ] && return 0
	make_file "$c_before" "$file" || exit 2
	cp "$file" "$work/before"
}

# minutes_of TEXT: the value of a minutes argument, leading zeros and all.
minutes_of() {
	value=$(printf '%s' "$1" | sed 's/^0*//')
	echo "${value:-0}"
}

# plus_minutes HH:MM N: the time of day N minutes after HH:MM.
plus_minutes() {
	h=$(minutes_of "${1%:*}") m=$(minutes_of "${1#*:}")
	total=$(((h * 60 + m + $2) % 1440))
	printf '%02d:%02d' $((total / 60)) $((total % 60))
}

# with_texts TEXT: TEXT with each token of texts.txt, @NAME@ or
# @NAME(ARG;ARG;ARG)@, replaced by its text, the arguments put in for @1@,
# @2@ and @3@. Other tokens stay for the caller.
with_texts() {
	printf '%s' "$1" | awk -v texts="$E2E_DIR/texts.txt" '
		BEGIN {
			while ((getline line < texts) > 0) {
				if (line ~ /^#/ || index(line, "|") == 0) continue
				name = substr(line, 1, index(line, "|") - 1)
				value = substr(line, index(line, "|") + 1)
				gsub(/^[ \t]+|[ \t]+$/, "", name); gsub(/^[ \t]+|[ \t]+$/, "", value)
				text[name] = value
			}
		}
		{
			out = ""; rest = $0
			while (match(rest, /@[A-Z_0-9]+(\([^)]*\))?@/)) {
				token = substr(rest, RSTART, RLENGTH)
				out = out substr(rest, 1, RSTART - 1); rest = substr(rest, RSTART + RLENGTH)
				name = token; n = 0
				if ((p = index(token, "(")) > 0) {
					name = substr(token, 1, p - 1) "@"
					n = split(substr(token, p + 1, length(token) - p - 2), args, ";")
				}
				if (!(name in text)) { out = out token; continue }
				value = text[name]
				for (i = 1; i <= n; i++)
					if ((q = index(value, "@" i "@")) > 0)
						value = substr(value, 1, q - 1) args[i] substr(value, q + 3)
				out = out value
			}
			printf "%s", out rest
		}'
}

# expected_output PATH_SHOWN: the case's standard output, as printf writes
# it, with $now and $next for @NOW@ and @NEXT@.
expected_output() {
	format=$(with_texts "$c_output")
	format=$(substitute "$format" @VERSION@ "$E2E_VERSION")
	format=$(substitute "$format" @NOW@ "${now:-}")
	format=$(substitute "$format" @NEXT@ "${next:-}")
	format=$(substitute "$format" @FILE@ "$(printf_literal "$1")")
	printf "$format"
}

# case_arguments PATH_SHOWN: sets the positional parameters of the caller's
# "eval set -- $(case_arguments PATH)" to the case's arguments.
case_arguments() {
	[ -z "$c_args" ] && return 0
	rest="$c_args;"
	while [ -n "$rest" ]; do
		argument=$(substitute "${rest%%;*}" @FILE@ "$1")
		printf "'%s' " "$(printf '%s' "$argument" | sed "s/'/'\\\\''/g")"
		rest=${rest#*;}
	done
}

# The minutes argument of the case (its second argument), for @NEXT@.
case_minutes() {
	rest=${c_args#*;}
	minutes_of "${rest%%;*}"
}

# to_crlf: standard input with each LF turned into CR LF, as a console in
# text mode writes it.
to_crlf() {
	sed 's/$/\r/'
}

# run_case_files: makes the case's file and calls the runner's run, which
# sets $status. With the real clock (at "now") the local minute is read
# before and after, and the run is kept only when both are the same, else
# made again, three times at most; $now and $next are then that minute and
# that minute plus the case's minutes.
run_case_files() {
	tries=0
	while :; do
		make_before
		[ "$c_at" = now ] && now=$(TZ=${clock_zone:-$TZ} date +%H:%M)
		run
		[ "$c_at" = now ] || return 0
		if [ "$(TZ=${clock_zone:-$TZ} date +%H:%M)" = "$now" ]; then
			next=$(plus_minutes "$now" "$(case_minutes)")
			return 0
		fi
		tries=$((tries + 1))
		[ $tries -lt 3 ] || { echo "FAIL: the minute turned in every try"; exit 1; }
	done
}

# show_difference WANT GOT: the lines that differ, each byte that is not
# printable escaped (\r, \032) and each line's end marked with $.
show_difference() {
	sed -n 'l 0' "$1" >"$work/want.escaped"
	sed -n 'l 0' "$2" >"$work/got.escaped" 2>/dev/null || : >"$work/got.escaped"
	diff -u "$work/want.escaped" "$work/got.escaped" | tail -n +3
}

# check_case PLATFORM: compares the run's $status, $work/out (unless the
# case's output is -) and $work/err, and the file at $file, with what the
# case wants; the path was given as $shown and the console writes LF as
# CR LF when $console is crlf. Ends the runner: 0 if all is as expected.
check_case() {
	ok=1
	[ "$status" -eq "$c_status" ] || { echo "status $status, want $c_status"; ok=0; }
	if [ "$c_output" != - ]; then
		if [ $console = crlf ]; then
			expected_output "$shown" | to_crlf >"$work/want"
		else
			expected_output "$shown" >"$work/want"
		fi
		cmp -s "$work/want" "$work/out" || {
			echo "standard output differs (- want, + got):"; show_difference "$work/want" "$work/out"; ok=0
		}
	fi
	[ -s "$work/err" ] && { echo "unexpected standard error:"; cat "$work/err"; ok=0; }
	case $c_after in
	-)
		case $c_how in missing | blank)
			[ -e "$file" ] && { echo "a missing file was created"; ok=0; } ;;
		esac ;;
	=)
		cmp -s "$work/before" "$file" || {
			echo "the file changed (- before, + after):"; show_difference "$work/before" "$file"; ok=0
		} ;;
	*)
		make_file "$c_after" "$work/want.dat" || exit 2
		cmp -s "$work/want.dat" "$file" || {
			echo "the file is not as it must be (- want, + got):"; show_difference "$work/want.dat" "$file"; ok=0
		} ;;
	esac
	[ $ok -eq 1 ] || { echo "FAIL: $name on $1"; exit 1; }
	echo "$name on $1: as expected"
	exit 0
}

# dos_arguments PATH_SHOWN: the case's arguments as a DOS command line's
# tail, each in double quotes where it is empty or holds a blank, as a DOS
# user would type it.
dos_arguments() {
	eval "set -- $(case_arguments "$1")"
	for argument in "$@"; do
		case $argument in
		'' | *' '*) argument="\"$argument\"" ;;
		esac
		printf ' %s' "$argument"
	done
}

# dos_command DIR: the DOS command that starts TOLVADAR.COM, kept with
# LAUNCH.COM in the DOS folder DIR (ending in a backslash), as the case's how
# asks: through the launcher where a caller closes a handle, passes a tail
# longer than the PSP holds, has typed a key, leaves too little memory,
# makes a SUBST drive, or runs under a DOS that has a file table full, an
# old version or a commit that fails.
dos_command() {
	case $c_how in
	closed_out) action=CLOSE1 ;;
	cmdline_tail) action=PAD:200 ;;
	cut_tail) action=CUT:129 ;;
	count_tail) action=COUNT:129 ;;
	ctrl_c) action=BREAK ;;
	ctrl_s) action=CTRLS ;;
	# The NUL open that fills closed handle 1 fails, as in a full table.
	table_full) action=CLOSE1+FAIL:3 ;;
	old_dos_full) action=VER:3.0+FILL:1 ;;
	protected_dos_3) action=VER:3.0 ;;
	device_mode) action=MODE ;;
	subst) action=SUBST ;;
	old_dos_one_floppy) action=VER:3.0 ;;
	# Memory for the image but not for its data and stack.
	short_memory_ctrl_s) action=KEEP:800+CTRLS ;;
	short_memory_ctrl_c) action=KEEP:800+CTRLC ;;
	short_memory_critical) action=KEEP:800+CRIT:1 ;;
	short_memory_mode) action=KEEP:800+MODE ;;
	commit_fails) action=NOCOMMIT ;;
	*) printf '%sTOLVADAR.COM' "$1"; return ;;
	esac
	printf '%sLAUNCH.COM %s %sTOLVADAR.COM' "$1" $action "$1"
}

# status_ladder FILE: DOS batch lines that append the last program's
# status to FILE. IF ERRORLEVEL N holds for a status of N or more, so one
# line per status is tried in rising order: the tool's, 127, LAUNCH.COM's
# (97 to 99, 100 plus a DOS error code) and 255. A status between two of
# these reads as the lower one, which no case expects. FreeDOS reads a
# batch file anew for each line, so the ladder is kept short.
status_ladder() {
	printf 'SET RC=0\r\n'
	for n in 1 2 3 4 5 6 7 8 9 10 97 98 99 100 101 102 103 104 105 106 107 108 109 110 111 112 127 255; do
		printf 'IF ERRORLEVEL %d SET RC=%d\r\n' $n $n
	done
	printf 'ECHO %%RC%%>>%s\r\n' "$1"
}
