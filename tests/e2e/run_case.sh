#!/bin/sh
# Runs one case of cases.txt on the real binary and compares its exit
# status, its standard output and the whole file with what they must be.
# Usage: run_case.sh PLATFORM TOOL SAMPLE VERSION NAME
# PLATFORM is linux, linux-static, windows-x64 or windows-x86 (run under
# wine). RUN_UNDER, if set, is a command each run goes through, such as
# valgrind with its options, its words separated by tabs, so that a word
# may hold a blank (a checkout's path does). Prints SKIP and its reason
# for a case this platform cannot run (skips.txt); CTest takes that line
# as a skip. A how it has no surroundings for ends it with status 2.
platform=$1 tool=$2 E2E_SAMPLE=$3 E2E_VERSION=$4 name=$5
E2E_DIR=$(cd "$(dirname "$0")" && pwd)
. "$E2E_DIR/lib.sh"
run_under=${RUN_UNDER:-}
start_case "$platform" "$name"
tab=$(printf '\t')
# The program a pinned clock is preloaded into: the tool, or the emulator
# that runs it, the last word of RUN_UNDER.
preloaded=$tool
case $platform in
windows-*)
	console=crlf
	preloaded=${run_under##*"$tab"}
	# Wine reads the command line and file names in the locale's
	# character set, as Linux names are written: UTF-8.
	run_under="env${tab}LC_ALL=C.UTF-8${tab}$run_under" ;;
*) console=lf ;;
esac
case $c_at:$c_how in
[0-9]*:* | *:far_clock)
	fake_clock=$(fake_clock_library "$preloaded") && own_clock_names "$fake_clock" || exit 2 ;;
esac

# The file and the path the tool is given.
file="$work/PCBOARD.DAT"
case $c_how in
folder) mkdir "$work/PCB"; file="$work/PCB/PCBOARD.DAT" ;;
blank) mkdir "$work/dir with space"; file="$work/dir with space/PCBOARD.DAT" ;;
directory) mkdir "$work/PCBOARD.DAT" ;;
fifo) mkfifo "$file" ;;
# Folders named outside Windows' ANSI code page, and inside it.
cyrillic | japanese | latin1)
	case $c_how in
	cyrillic) folder='Пример' ;;
	japanese) folder='日本語' ;;
	latin1) folder='Äöü ßé' ;;
	esac
	mkdir "$work/$folder"; file="$work/$folder/PCBOARD.DAT" ;;
esac
[ "$c_how" = missing ] && file="$work/MISSING.DAT"
# A zone of the test's own, made with zic, which the C library has; the
# runner reads the real clock in it too.
if [ "$c_how" = few_descriptors ]; then
	mkdir "$work/zones"
	printf 'Zone Test/East 5:30 - IST\n' >"$work/zones.src"
	"$(system_program zic)" -d "$work/zones" "$work/zones.src" || exit 2
	clock_zone=":$work/zones/Test/East"
fi
shown=$file
case $platform in
windows-*) shown="Z:$(printf '%s' "$file" | tr / '\\')" ;;
esac
case $c_how in
device) case $platform in windows-*) shown=NUL ;; *) shown=/dev/null ;; esac ;;
pipe) shown=/dev/stdin ;;
esac

# run: one run of the tool as the case's surroundings ask, with status in
# $status, standard output in $work/out and standard error in $work/err.
# The case's clock is libfaketime's, preloaded into the tool alone, with
# the names of its own that own_clock_names made; the faketime wrapper
# makes names after its process id, and exits when another run left them.
# run's words are split at tabs alone, clock_words' among them.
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
	how=$1
	shift
	[ -n "${SURROUND:-}" ] || { echo "SURROUND is not set"; exit 2; }
	"$SURROUND" "$how" "$work/out" $(clock_words) "$@"
}
as_nobody() { # COMMAND...: COMMAND as user 65534, without the preloads
	env -u LD_PRELOAD setpriv --reuid=65534 --regid=65534 --clear-groups "$@"
}
# log_on_other_file_system ARGUMENTS...: the report appended (>>) to a log
# on one fresh tmpfs, the file the first of another, bound over its path,
# in a mount namespace of the run's own: each file is the first of its
# file system, so both have one inode number, and only the device tells
# them apart.
log_on_other_file_system() {
	mkdir "$work/disk" "$work/log_disk"
	unshare -rm mount -t tmpfs none "$work/disk" 2>/dev/null ||
		{ echo "SKIP: no mount namespace of its own to mount a tmpfs in"; exit 0; }
	unshare -rm sh -c '
		work=$1; shift
		mount -t tmpfs none "$work/disk" && mount -t tmpfs none "$work/log_disk" &&
			cp "$work/PCBOARD.DAT" "$work/disk/PCBOARD.DAT" && : >"$work/log_disk/LOG" &&
			mount --bind "$work/disk/PCBOARD.DAT" "$work/PCBOARD.DAT" || exit 125
		[ "$(stat -c %i "$work/PCBOARD.DAT")" = "$(stat -c %i "$work/log_disk/LOG")" ] || {
			echo "FAIL: the two file systems gave their first files two inode numbers" >&2; exit 125; }
		"$@" >>"$work/log_disk/LOG"; status=$?
		umount "$work/PCBOARD.DAT" && cp "$work/disk/PCBOARD.DAT" "$work/PCBOARD.DAT" &&
			cp "$work/log_disk/LOG" "$work/out" || exit 125
		exit $status' sh "$work" $run_under "$tool" "$@" 2>"$work/err"
}
# refused_open_to_self ARGUMENTS...: one run with standard output appended
# to the file itself, whose open by the tool the surrounding refuses: the
# file append-only, no descriptor left, or (Windows) a caller's handle that
# shares writes but not reads.
refused_open_to_self() {
	case $c_how in
	append_only_self)
		command -v chattr >/dev/null || { echo "SKIP: no chattr here"; exit 0; }
		chattr +a "$file" 2>"$work/err" ||
			{ echo "SKIP: chattr +a needs a file system with attributes and CAP_LINUX_IMMUTABLE: $(cat "$work/err")"; exit 0; }
		$run_under "$tool" "$@" >>"$file" 2>"$work/err"
		status=$?
		chattr -a "$file" # so that the folder can go
		return $status ;;
	no_descriptor_self)
		# AddressSanitizer's start-up loops for ever where it cannot move
		# a descriptor of its own above 2.
		! grep -q __asan_init "$tool" ||
			{ echo "SKIP: AddressSanitizer's runtime cannot start with three descriptors"; exit 0; }
		# Standard input closed, so that the dynamic loader has a
		# descriptor while it loads; the tool fills 0 with the null device.
		prlimit --nofile=3 $run_under "$tool" "$@" <&- >>"$file" 2>"$work/err" ;;
	unshared_read_self)
		program="$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")"
		(cd "$work" && $run_under "$LAUNCHER" unshared_append=PCBOARD.DAT \
			"Z:$(printf '%s' "$program" | tr / '\\')" "$@") >"$work/out" 2>"$work/err" ;;
	esac
}
run() {
	local IFS="$tab"
	eval "set -- $(case_arguments "$shown")"
	case $c_how in
	zone)
		clocked env TZ=XYZ-5:30 $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	unknown_zone)
		# A zone name that is not installed: glibc takes it as UTC.
		clocked env TZ=Nowhere/Atlantis $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	zone_fifo*)
		# A zone file that no writer opens, which the C library would wait
		# on, reached by each form of TZ: the run must end by itself, with
		# its own status, before timeout ends it with 124.
		mkdir -p "$work/zones/Test"
		zone_file="$work/zone" zone_folder="$work/zones"
		case $c_how in
		zone_fifo) zone=":$zone_file" ;;
		zone_fifo_path) zone=$zone_file ;;
		zone_fifo_name) zone_file="$zone_folder/Test/Fifo" zone=Test/Fifo ;;
		zone_fifo_colon) zone_file="$zone_folder/Test/Fifo" zone=:Test/Fifo ;;
		zone_fifo_empty) zone_file="$zone_folder/Universal" zone= ;;
		# A rule with daylight saving but no dates of change, and no
		# file of its name: glibc reads posixrules for the dates.
		zone_fifo_rules | zone_fifo_alarm_held)
			zone_file="$zone_folder/posixrules" zone=QQQ5RRR ;;
		esac
		mkfifo "$zone_file"
		case $c_how in
		zone_fifo_unset)
			# TZ unset reads /etc/localtime, here the FIFO bound over it
			# in a mount namespace of the run's own.
			unshare -rm sh -c 'mount --bind "$1" /etc/localtime && [ -p /etc/localtime ]' sh "$zone_file" 2>/dev/null ||
				{ echo "SKIP: no mount namespace of its own, or no /etc/localtime, to bind a FIFO over"; exit 0; }
			timeout -k 1 10 unshare -rm sh -c 'mount --bind "$1" /etc/localtime && shift && exec env -u TZ "$@"' \
				sh "$zone_file" $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
		zone_fifo_alarm_held)
			# The caller ignores SIGALRM and blocks it, and the run
			# inherits both; perl-base, which every Debian has, sets them.
			timeout -k 1 10 env TZDIR="$zone_folder" TZ="$zone" perl -MPOSIX -e \
				'$SIG{ALRM} = "IGNORE"; sigprocmask(SIG_BLOCK, POSIX::SigSet->new(SIGALRM)) && exec @ARGV' \
				$run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
		*)
			timeout -k 1 10 env TZDIR="$zone_folder" TZ="$zone" $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
		esac ;;
	zone_device)
		# A device that reads forever as zeros, never a zone.
		env TZ=:/dev/zero $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	few_descriptors)
		# The file takes the last free descriptor, of one left free beyond
		# what the tool holds when it starts; the zone, a file of the
		# test's own in the zone's folder, is read through TZDIR.
		surrounded descriptors:1 env TZDIR="$work/zones" TZ=Test/East $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	terminal | hung_up_terminal | socket | closed_pipe_ignored | closed_pipe_default)
		surrounded "$c_how" $run_under "$tool" "$@" 2>"$work/err" ;;
	pipe_output)
		case $platform in
		windows-*)
			# Wine hands the program the pipe as a Windows pipe.
			{ $run_under "$tool" "$@" 2>"$work/err"; echo $? >"$work/status"; } |
				cat >"$work/out"
			(exit "$(cat "$work/status")") ;;
		*) surrounded pipe $run_under "$tool" "$@" 2>"$work/err" ;;
		esac ;;
	read_only_output)
		# Standard output open for reading alone; under wine, a handle
		# that claims to write over a descriptor that cannot.
		: >"$work/out"
		case $platform in
		windows-*) $run_under "$tool" "$@" 1<"$work/out" 2>"$work/err" ;;
		*) surrounded read_only_output $run_under "$tool" "$@" 2>"$work/err" ;;
		esac ;;
	read_only)
		# Without the caller's preloads: fakeroot's chmod leaves the file
		# writable for its owner, and would only pretend a change of user.
		env -u LD_PRELOAD chmod a-w "$file"
		# Permission bits do not stop a privileged process, such as root;
		# whether this one is, is tried, as id -u says 0 under fakeroot
		# to a user who is not. Such a one tries the file as an
		# unprivileged user, on a copy of the tool that user may run.
		if true 2>/dev/null >>"$file"; then
			chmod 755 "$work"
			cp "$tool" "$work/tool" && chmod 755 "$work/tool"
			# A user namespace that maps root alone has no other user.
			as_nobody sh -c '! true 2>/dev/null >>"$1"' - "$file" 2>/dev/null ||
				{ echo "SKIP: no unprivileged user here to try a read-only file as"; exit 0; }
			as_nobody $run_under "$work/tool" "$@" >"$work/out" 2>"$work/err"
		else
			$run_under "$tool" "$@" >"$work/out" 2>"$work/err"
		fi ;;
	fifo)
		# A tool that opened the FIFO for reading would wait for a writer.
		timeout -k 1 10 $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	pipe)
		cat "$file" | $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	far_clock)
		env LD_PRELOAD="$fake_clock" \
			FAKETIME=+70000000000000000 "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	size_limit)
		# The limit, 1024 bytes, falls inside the event field, which
		# starts at byte 1022; SIGXFSZ is left at its default. prlimit
		# counts in bytes, where the shells' ulimit blocks differ.
		prlimit --fsize=1024 $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	same_file_rw | same_file_append | same_file_truncate | same_file_symlink | same_file_hardlink)
		case $c_how in
		same_file_symlink) ln -s "$file" "$work/LINK.DAT"; name=LINK.DAT ;;
		same_file_hardlink) ln "$file" "$work/HARD.DAT"; name=HARD.DAT ;;
		*) name=PCBOARD.DAT ;;
		esac
		case $platform in
		windows-*)
			# Wine hands a Unix shell's redirection to a program as a
			# handle with no name or volume, which no call tells from
			# another file's; cmd opens the file by name, as the launcher
			# does.
			case $c_how in
			same_file_rw | same_file_symlink) output=read_write ;;
			same_file_append | same_file_hardlink) output=append ;;
			same_file_truncate) output=truncate ;;
			esac
			program="$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")"
			(cd "$work" && $run_under "$LAUNCHER" "$output=$name" "Z:$(printf '%s' "$program" | tr / '\\')" "$@") \
				>"$work/out" 2>"$work/err" ;;
		*)
			case $c_how in
			same_file_rw | same_file_symlink) $run_under "$tool" "$@" 1<>"$work/$name" 2>"$work/err" ;;
			same_file_append | same_file_hardlink) $run_under "$tool" "$@" >>"$work/$name" 2>"$work/err" ;;
			same_file_truncate) $run_under "$tool" "$@" >"$work/$name" 2>"$work/err" ;;
			esac ;;
		esac ;;
	append_only_self | no_descriptor_self | unshared_read_self)
		refused_open_to_self "$@" ;;
	windows_console)
		# A console of wine's own, which it makes for a terminal: script
		# gives the run one. What the console writes back to the terminal
		# is its drawing of the screen, so the output goes unseen.
		program="$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")"
		printf "%s '%s' console '%s' %s 2>'%s'; echo \$? >'%s'\n" "$run_under" \
			"$LAUNCHER" "Z:$(printf '%s' "$program" | tr / '\\')" \
			"$(case_arguments "$shown")" "$work/err" "$work/status" >"$work/console.sh"
		(cd "$work" && script -qec "sh '$work/console.sh'" /dev/null) \
			</dev/null >"$work/out"
		(exit "$(cat "$work/status")") ;;
	other_fs_log) log_on_other_file_system "$@" ;;
	closed_out)
		# No libfaketime: it would take the closed descriptor itself.
		$run_under "$tool" "$@" >&- 2>"$work/err" ;;
	full_out)
		clocked $run_under "$tool" "$@" >/dev/full 2>"$work/err" ;;
	read_only_handle | no_out_handle)
		# A Windows caller's standard output: a handle that allows
		# reading alone, or none at all, given by the launcher.
		case $c_how in read_only_handle) output=read_only ;; *) output=none ;; esac
		program="$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")"
		(cd "$work" && $run_under "$LAUNCHER" $output "Z:$(printf '%s' "$program" | tr / '\\')" "$@") \
			>"$work/out" 2>"$work/err" ;;
	plain | folder | blank | cyrillic | japanese | latin1 | missing | directory | device | console)
		# Surroundings made before the run, in the file and its path, or
		# (console) where this platform's output already goes.
		clocked $run_under "$tool" "$@" >"$work/out" 2>"$work/err" ;;
	*)
		echo "FAIL: run_case.sh knows no surroundings \"$c_how\" (the how of $c_name) for $platform"
		exit 2 ;;
	esac
	status=$?
}

run_case_files

check_case "$platform"
