# lib.sh: the tests' shell harness, sourced by the end-to-end runners and
# by every check of its own. What it shares with them, and nothing else:
#
# A script sets, before it sources lib.sh:
#   E2E_DIR      this folder (tests/e2e), which holds the tables
#   E2E_VERSION  the tool's version, for @VERSION@ (runners only)
#   E2E_SAMPLE   the sample configuration file, for sample: forms
# A runner, a script that goes through start_case and check_case, is
# given the case's columns as arguments, name=VALUE each (CMake reads
# cases.txt and writes them), and then sets
#   file         where the configuration file is, in $work
#   shown        the path as the tool is given it, and prints it
#   console      lf, or crlf where the console writes LF as CR LF
#   clock_zone   (may be left unset) the zone the real clock is read in
# and defines run(): one run of the tool as the case asks, its standard
# output in $work/out and standard error in $work/err, its status in
# $status.
# lib.sh sets E2E_DATE, the day every pinned clock is pinned to, work
# (make_work), the case's columns c_name, c_how, c_at,
# c_status, c_before, c_after, c_args and c_output (case_columns), and
# minutes, now and next (run_case_files, check_case); load_facts sets the
# tool's own facts. Its functions keep all else in local variables.
# A test skips only for a program or a file this machine lacks (need).
# CTest gives every test TOLVADAR_FACTS, the file of those facts.

# The day every pinned clock is pinned to; a case's at column gives the time.
E2E_DATE=2024-03-05

# elf_kind FILE: the class, byte order and machine of an ELF file, as
# the bytes of its header give them (EI_CLASS and EI_DATA at offsets 4
# and 5, e_machine at 18), or nothing for another file. A library can be
# preloaded only into a program of its own kind.
elf_kind() {
	od -An -tu1 -N20 "$1" 2>/dev/null | tr -s ' \n' '  ' | awk '
		$1 == 127 && $2 == 69 && $3 == 76 && $4 == 70 { print $5 "." $6 "." $19 "." $20 }'
}

# fake_clock_library PROGRAM: libfaketime's preload library, which pins a
# clock, of PROGRAM's own kind (elf_kind): a machine may hold one for each
# of its architectures, and a library of another kind is not loaded. Its
# subshell ends with 77, a skip, where there is none.
fake_clock_library() {
	local kind library
	kind=$(elf_kind "$1")
	[ -n "$kind" ] || { echo "fake_clock_library: $1 is no ELF program" >&2; return 1; }
	for library in /usr/lib/*/faketime/libfaketime.so.1; do
		[ -e "$library" ] && [ "$(elf_kind "$library")" = "$kind" ] &&
			{ echo "$library"; return 0; }
	done
	echo "SKIP: no libfaketime for programs like ${1##*/} on this machine" >&2
	exit 77
}

# own_clock_names LIBRARY: gives the pinned clocks of this script the
# names of their own in /dev/shm that libfaketime keeps its start time and
# its lock in, through FAKETIME_SHARED, and removes them when the script
# ends (make_work). A process that finds FAKETIME_SHARED opens those names
# and makes none, so no run meets the names another run left behind;
# without it, libfaketime makes names after its process id and ends the
# process when one of them is already there. The names are made by a
# process whose id has none of either kind, which a process that is not
# such a one tries again from another id.
own_clock_names() {
	local tries=0 shared status
	while :; do
		shared=$(sh -c 'for name in /dev/shm/faketime_shm_$$ /dev/shm/sem.faketime_sem_$$; do
				[ -e "$name" ] || [ -L "$name" ] && exit 3
			done
			exec env -u FAKETIME_SHARED LD_PRELOAD="$1" FAKETIME=+0 sh -c "printf %s \"\$FAKETIME_SHARED\""' \
			- "$1" 2>"$work/clock_names.err") && status=0 || status=$?
		[ $status -eq 3 ] || break
		tries=$((tries + 1))
		[ $tries -lt 100000 ] || { echo "own_clock_names: no process id free of libfaketime's names" >&2; return 1; }
	done
	[ $status -eq 0 ] && [ -n "$shared" ] && [ ! -s "$work/clock_names.err" ] || {
		echo "own_clock_names: $1 made no names:" >&2
		cat "$work/clock_names.err" >&2
		return 1
	}
	set -- $shared
	clock_names="/dev/shm/sem.${1#/} /dev/shm/${2#/}"
	export FAKETIME_SHARED="$shared"
	# A test of the names lists them in E2E_CLOCK_NAMES_LOG, if set.
	[ -z "${E2E_CLOCK_NAMES_LOG:-}" ] || echo "$clock_names" >>"$E2E_CLOCK_NAMES_LOG"
}

# system_program NAME: the program NAME where Debian installs the
# administrator's programs, /usr/sbin or /sbin, which a plain user's PATH
# does not hold; else as PATH finds it.
system_program() {
	local folder
	for folder in /usr/sbin /sbin; do
		[ -x "$folder/$1" ] && { echo "$folder/$1"; return 0; }
	done
	command -v "$1" || echo "$1"
}

# start_case COLUMN...: what every runner does first: takes the case's
# columns, makes the run's own folder $work (removed at exit), and fixes
# the time zone and the locale.
start_case() {
	case_columns "$@"
	make_work
}

# need NEED...: ends the test as skipped (status 77, CTest's
# SKIP_RETURN_CODE) when this machine lacks a NEED: a file, when it holds a
# slash, else a program on PATH.
need() {
	local item
	for item; do
		case $item in
		*/*) [ -e "$item" ] ;;
		*) command -v "$item" >/dev/null 2>&1 ;;
		esac || { echo "SKIP: no ${item##*/} on this machine"; exit 77; }
	done
}

# make_work: the script's own folder $work, removed when the script ends,
# whether it ends or is ended by a signal, and the time zone and the locale
# fixed. It is made in E2E_TMPDIR where that is set: a test moves its work
# folders so, and not by TMPDIR, in which wine finds its server.
make_work() {
	work=$(mktemp -d "${E2E_TMPDIR:-${TMPDIR:-/tmp}}/e2e.XXXXXXXXXX")
	clock_names=""
	trap 'chmod -R u+w "$work"; rm -rf "$work" $clock_names' EXIT
	trap 'exit 1' HUP INT TERM
	export TZ=UTC0 LC_ALL=C
}

# load_facts: the tool's own facts, as the build read them from its
# sources: each STATUS_* status, EVENT_LINE_NUMBER and EVENT_FIELD_LENGTH
# among them, and the statuses of the tests' DOS launcher (LAUNCH_*).
load_facts() {
	[ -r "${TOLVADAR_FACTS:-}" ] ||
		{ echo "FAIL: TOLVADAR_FACTS names no file of the tool's facts; run this through ctest"; exit 2; }
	. "$TOLVADAR_FACTS"
}

# field_offset FILE: the offset of the event field in FILE, a well-formed
# configuration file: its seven bytes end the event line.
field_offset() {
	echo $(($(head -n "$EVENT_LINE_NUMBER" "$1" | wc -c) - EVENT_FIELD_LENGTH))
}

# is_failure_status N: whether N is one of the tool's own statuses other
# than STATUS_OK, each of which leaves the file as it was.
is_failure_status() {
	[ "$1" != "$STATUS_OK" ] && case " $STATUSES " in *" $1 "*) ;; *) false ;; esac
}

# case_columns COLUMN...: sets c_name, c_how, c_at, c_status, c_before,
# c_after, c_args and c_output from the arguments name=VALUE and so on.
case_columns() {
	local column
	c_name="" c_how="" c_at="" c_status="" c_before="" c_after="" c_args="" c_output=""
	for column; do
		case $column in
		name=* | how=* | at=* | status=* | before=* | after=* | args=* | output=*)
			eval "c_${column%%=*}=\${column#*=}" ;;
		*) echo "FAIL: $column is no column of the table"; exit 2 ;;
		esac
	done
	[ -n "$c_name" ] && [ -n "$c_how" ] || { echo "FAIL: no name= or how= among the columns"; exit 2; }
}

# substitute TEXT TOKEN VALUE: TEXT with every TOKEN replaced by VALUE.
substitute() {
	local text="$1" result=""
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
	local i=1
	while [ "$i" -le "$1" ]; do printf 'L%03d\r\n' "$i"; i=$((i + 1)); done
}

# make_file FORM PATH: writes the file FORM describes (see cases.txt) to
# PATH; @NEXT@ in FORM is the value of $next.
make_file() {
	local form rest i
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
	local value
	value=$(printf '%s' "$1" | sed 's/^0*//')
	echo "${value:-0}"
}

# plus_minutes HH:MM N: the time of day N minutes after HH:MM.
plus_minutes() {
	local h m total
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
	local format
	format=$(with_texts "$c_output")
	format=$(substitute "$format" @VERSION@ "$E2E_VERSION")
	format=$(substitute "$format" @NOW@ "${now:-}")
	format=$(substitute "$format" @NEXT@ "${next:-}")
	format=$(substitute "$format" @FILE@ "$(printf_literal "$1")")
	printf "$format"
}

# shell_words WORD...: each WORD single-quoted for sh, so that a script
# written with them keeps a path with blanks or quotes whole.
shell_words() {
	local word
	for word; do
		printf "'%s' " "$(printf '%s' "$word" | sed "s/'/'\\\\''/g")"
	done
}

# case_arguments PATH_SHOWN: sets the positional parameters of the caller's
# "eval set -- $(case_arguments PATH)" to the case's arguments.
case_arguments() {
	local rest
	[ -z "$c_args" ] && return 0
	rest="$c_args;"
	while [ -n "$rest" ]; do
		shell_words "$(substitute "${rest%%;*}" @FILE@ "$1")"
		rest=${rest#*;}
	done
}

# The minutes argument of the case (its second argument), for @NEXT@.
case_minutes() {
	local rest=${c_args#*;}
	minutes_of "${rest%%;*}"
}

# to_crlf: standard input with each LF turned into CR LF, as a console in
# text mode writes it.
to_crlf() {
	sed 's/$/\r/'
}

# run_case_files: makes the case's file and calls the runner's run, which
# sets $status. With the real clock (at "now"), $minutes are the local
# minutes of the run's span, which the tool may have read: from two
# seconds before it starts (an emulator's DOS clock, set from whole
# seconds and counted in ticks of 55 ms, may trail the host's) to its end.
run_case_files() {
	local start end
	minutes=""
	make_before
	start=$(($(date +%s) - 2))
	run
	[ "$c_at" = now ] || return 0
	end=$(date +%s)
	while :; do
		minutes="$minutes $(TZ=${clock_zone:-$TZ} date -d "@$start" +%H:%M)"
		[ $start -lt $end ] || break
		start=$((start + 60))
		[ $start -le $end ] || start=$end
	done
}

# show_difference WANT GOT: the lines that differ, each byte that is not
# printable escaped (\r, \032) and each line's end marked with $.
show_difference() {
	sed -n 'l 0' "$1" >"$work/want.escaped"
	sed -n 'l 0' "$2" >"$work/got.escaped" 2>/dev/null || : >"$work/got.escaped"
	diff -u "$work/want.escaped" "$work/got.escaped" | tail -n +3
}

# check_once: compares the run's $status, $work/out (unless the case's
# output is -) and $work/err, and the file at $file, with what the case
# wants for the minute $now (and $next); the path was given as $shown and
# the console writes LF as CR LF when $console is crlf. Says what differs
# into $work/report, and returns 1 if anything does.
check_once() {
	local ok=1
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
	esac >"$work/report"
	[ $ok -eq 1 ]
}

# check_case PLATFORM: ends the runner: 0 if the run is as the case wants,
# for one of the minutes of its span when it read the real clock.
check_case() {
	for now in ${minutes:--}; do
		[ "$now" = - ] && now=""
		next=""
		[ -z "$now" ] || next=$(plus_minutes "$now" "$(case_minutes)")
		check_once && { echo "$c_name on $1: as expected"; exit 0; }
		[ -z "$now" ] || echo "with the minute $now:"
		cat "$work/report"
	done
	echo "FAIL: $c_name on $1"
	exit 1
}
