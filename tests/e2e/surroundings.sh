# surroundings.sh: the surroundings of surroundings.txt that run_case.sh
# sets up on Linux and Windows, one or two small functions each, sourced by
# run_case.sh. A surrounding HOW may have
#   place_HOW   sets $file (and may make what is at it) before the run,
#               and $shown if the tool is given another path than $file;
#   run_HOW ARGUMENT...  one run of the tool ($run_under "$tool") with the
#               case's arguments, its standard output in $work/out and its
#               standard error in $work/err, ending with the run's status.
# A surrounding with a place_HOW alone runs as run_plain. Words are split
# at tabs alone ($run_under, clock_words), as a path may hold blanks.

run_plain() { clocked $run_under "$tool" "$@" >"$work/out" 2>"$work/err"; }
# A console is where this platform's output already goes.
run_console() { run_plain "$@"; }

# Places: the file and the path the tool is given.
place_folder() { mkdir "$work/PCB"; file="$work/PCB/PCBOARD.DAT"; }
place_blank() { mkdir "$work/dir with space"; file="$work/dir with space/PCBOARD.DAT"; }
place_directory() { mkdir "$work/PCBOARD.DAT"; }
place_missing() { file="$work/MISSING.DAT"; }
# Folders named outside Windows' ANSI code page, and inside it.
place_cyrillic() { mkdir "$work/Пример"; file="$work/Пример/PCBOARD.DAT"; }
place_japanese() { mkdir "$work/日本語"; file="$work/日本語/PCBOARD.DAT"; }
place_latin1() { mkdir "$work/Äöü ßé"; file="$work/Äöü ßé/PCBOARD.DAT"; }
place_device() { case $platform in windows-*) shown=NUL ;; *) shown=/dev/null ;; esac; }
place_fifo() { mkfifo "$file"; }
# A tool that opened the FIFO for reading would wait for a writer.
run_fifo() { timeout -k 1 10 $run_under "$tool" "$@" >"$work/out" 2>"$work/err"; }
place_pipe() { shown=/dev/stdin; }
run_pipe() { cat "$file" | $run_under "$tool" "$@" >"$work/out" 2>"$work/err"; }

# Without the caller's preloads: fakeroot's chmod leaves the file writable
# for its owner, and would only pretend a change of user. Permission bits
# do not stop a privileged process, such as root; whether this one is, is
# tried, as id -u says 0 under fakeroot to a user who is not. Such a one
# tries the file as an unprivileged user, on a copy of the tool that user
# may run; a user namespace that maps root alone has no other user.
run_read_only() {
	env -u LD_PRELOAD chmod a-w "$file"
	if true 2>/dev/null >>"$file"; then
		chmod 755 "$work"
		cp "$tool" "$work/tool" && chmod 755 "$work/tool"
		as_nobody sh -c '! true 2>/dev/null >>"$1"' - "$file" 2>/dev/null ||
			{ echo "SKIP: no unprivileged user on this machine to try a read-only file as"; exit 77; }
		as_nobody $run_under "$work/tool" "$@" >"$work/out" 2>"$work/err"
	else
		$run_under "$tool" "$@" >"$work/out" 2>"$work/err"
	fi
}

# Clocks and zones.
run_zone() { clocked env TZ=XYZ-5:30 $run_under "$tool" "$@" >"$work/out" 2>"$work/err"; }
# A zone name that is not installed: glibc takes it as UTC.
run_unknown_zone() { clocked env TZ=Nowhere/Atlantis $run_under "$tool" "$@" >"$work/out" 2>"$work/err"; }
run_far_clock() {
	env LD_PRELOAD="$fake_clock" FAKETIME=+70000000000000000 "$tool" "$@" >"$work/out" 2>"$work/err"
}

# Limits. The file takes the last free descriptor, of one left free beyond
# what the tool holds when it starts; the zone, made with zic in a folder
# of the test's own, is read through TZDIR, and the runner reads the real
# clock in it too.
place_few_descriptors() {
	mkdir "$work/zones"
	printf 'Zone Test/East 5:30 - IST\n' >"$work/zones.src"
	"$(system_program zic)" -d "$work/zones" "$work/zones.src" || exit 2
	clock_zone=":$work/zones/Test/East"
}
run_few_descriptors() {
	surrounded descriptors:1 env TZDIR="$work/zones" TZ=Test/East $run_under "$tool" "$@" >"$work/out" 2>"$work/err"
}
# The limit, 1024 bytes, falls inside the event field, which starts at
# byte 1022; SIGXFSZ is left at its default. prlimit counts in bytes,
# where the shells' ulimit blocks differ.
run_size_limit() { prlimit --fsize=1024 $run_under "$tool" "$@" >"$work/out" 2>"$work/err"; }

# Standard output. The runner's helper sets up a terminal, a socket or a
# pipe; what reaches it is $work/out.
run_terminal() { surrounded "$c_how" $run_under "$tool" "$@" 2>"$work/err"; }
run_hung_up_terminal() { run_terminal "$@"; }
run_socket() { run_terminal "$@"; }
run_closed_pipe_ignored() { run_terminal "$@"; }
run_closed_pipe_default() { run_terminal "$@"; }
run_pipe_output() {
	case $platform in
	windows-*)
		# Wine hands the program the pipe as a Windows pipe.
		{ $run_under "$tool" "$@" 2>"$work/err"; echo $? >"$work/status"; } | cat >"$work/out"
		return "$(cat "$work/status")" ;;
	*) surrounded pipe $run_under "$tool" "$@" 2>"$work/err" ;;
	esac
}
# Standard output open for reading alone; under wine, a handle that claims
# to write over a descriptor that cannot.
run_read_only_output() {
	: >"$work/out"
	case $platform in
	windows-*) $run_under "$tool" "$@" 1<"$work/out" 2>"$work/err" ;;
	*) surrounded read_only_output $run_under "$tool" "$@" 2>"$work/err" ;;
	esac
}
# No libfaketime: it would take the closed descriptor itself.
run_closed_out() { $run_under "$tool" "$@" >&- 2>"$work/err"; }
run_full_out() { clocked $run_under "$tool" "$@" >/dev/full 2>"$work/err"; }

# Standard output that is the file itself, by the name NAME in $work, as
# the shell opens it for OUTPUT (read_write, append or truncate). Wine
# hands a Unix shell's redirection to a program as a handle with no name
# or volume, which no call tells from another file's; cmd opens the file
# by name, as the launcher does.
same_file() { # NAME OUTPUT ARGUMENT...
	local name=$1 output=$2
	shift 2
	case $platform:$output in
	windows-*) (cd "$work" && $run_under "$LAUNCHER" "$output=$name" "$(windows_program)" "$@") >"$work/out" 2>"$work/err" ;;
	*:read_write) $run_under "$tool" "$@" 1<>"$work/$name" 2>"$work/err" ;;
	*:append) $run_under "$tool" "$@" >>"$work/$name" 2>"$work/err" ;;
	*:truncate) $run_under "$tool" "$@" >"$work/$name" 2>"$work/err" ;;
	esac
}
run_same_file_rw() { same_file PCBOARD.DAT read_write "$@"; }
run_same_file_append() { same_file PCBOARD.DAT append "$@"; }
run_same_file_truncate() { same_file PCBOARD.DAT truncate "$@"; }
run_same_file_symlink() { ln -s "$file" "$work/LINK.DAT" && same_file LINK.DAT read_write "$@"; }
run_same_file_hardlink() { ln "$file" "$work/HARD.DAT" && same_file HARD.DAT append "$@"; }

# A Windows caller's standard output: a handle that allows reading alone,
# or none at all, given by the launcher.
run_read_only_handle() {
	(cd "$work" && $run_under "$LAUNCHER" read_only "$(windows_program)" "$@") >"$work/out" 2>"$work/err"
}
run_no_out_handle() {
	(cd "$work" && $run_under "$LAUNCHER" none "$(windows_program)" "$@") >"$work/out" 2>"$work/err"
}
# A console of wine's own, which it makes for a terminal: script gives the
# run one, through a script whose every word is quoted. What the console
# writes back to the terminal is its drawing of the screen, so the output
# goes unseen.
run_windows_console() {
	printf '%s%s 2>%s; echo $? >%s\n' "$(shell_words $run_under "$LAUNCHER" console "$(windows_program)")" \
		"$(shell_words "$@")" "$(shell_words "$work/err")" "$(shell_words "$work/status")" >"$work/console.sh"
	(cd "$work" && script -qec "sh $(shell_words "$work/console.sh")" /dev/null) </dev/null >"$work/out"
	return "$(cat "$work/status")"
}

# The report appended (>>) to a log on one fresh tmpfs, the file the first
# of another, bound over its path, in a mount namespace of the run's own:
# each file is the first of its file system, so both have one inode
# number, and only the device tells them apart.
run_other_fs_log() {
	need unshare
	mkdir "$work/disk" "$work/log_disk"
	# Root mounts in a mount namespace alone, which a chroot still allows;
	# another user needs a user namespace of its own too.
	local namespace=-m
	unshare $namespace mount -t tmpfs none "$work/disk" 2>/dev/null || namespace=-rm
	unshare $namespace mount -t tmpfs none "$work/disk" 2>/dev/null ||
		{ echo "SKIP: no user namespace on this machine to mount a tmpfs in"; exit 77; }
	unshare $namespace sh -c '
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

# Standard output appended to the file itself, whose open by the tool the
# surrounding refuses: the file append-only, no descriptor left, or
# (Windows) a caller's handle that shares writes but not reads.
run_append_only_self() {
	need chattr
	chattr +a "$file" 2>/dev/null ||
		{ echo "SKIP: no CAP_LINUX_IMMUTABLE on this machine for this user, which chattr +a needs"; exit 77; }
	$run_under "$tool" "$@" >>"$file" 2>"$work/err"
	set -- $?
	chattr -a "$file" # so that the folder can go
	return "$1"
}
# Standard input closed, so that the dynamic loader has a descriptor while
# it loads; the tool fills 0 with the null device.
run_no_descriptor_self() {
	prlimit --nofile=3 $run_under "$tool" "$@" <&- >>"$file" 2>"$work/err"
}
run_unshared_read_self() {
	(cd "$work" && $run_under "$LAUNCHER" unshared_append=PCBOARD.DAT "$(windows_program)" "$@") \
		>"$work/out" 2>"$work/err"
}
