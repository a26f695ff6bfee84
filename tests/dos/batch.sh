# batch.sh: the DOS batch lines the DOS runners and checks write: the
# command that starts the tool as a case asks, and the lines that record
# its status. Sourced after ../e2e/lib.sh; status_ladder needs load_facts.

# dos_arguments PATH_SHOWN: the case's arguments as a DOS command line's
# tail, each in double quotes where it is empty or holds a blank, as a DOS
# user would type it.
dos_arguments() {
	local argument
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
# longer than the PSP holds, has typed a key, leaves too little memory or
# a block of 64 KiB, makes a SUBST drive, or runs under a DOS that has a
# file table full, an old version, a commit that fails, a clock that reads
# what no clock shows, a device that takes no byte or fails its status, or
# a BIOS tick count about to wrap.
dos_command() {
	local action
	case $c_how in
	closed_out) action=CLOSE:1 ;;
	cmdline_tail) action=PAD:200 ;;
	cut_tail) action=CUT:129 ;;
	count_tail) action=COUNT:129 ;;
	ctrl_c) action=BREAK ;;
	ctrl_s) action=CTRLS ;;
	# The NUL open that fills closed handle 1 fails, as in a full table.
	table_full) action=CLOSE:1+FAIL:3 ;;
	# The same for standard error: DOS's 4400h of the closed handle is the
	# third call FAIL counts, NUL's open the fourth.
	closed_err_table_full) action=CLOSE:2+FAIL:4 ;;
	old_dos_full) action=VER:3.0+FILL:1 ;;
	protected_dos_3) action=VER:3.0 ;;
	device_mode) action=MODE ;;
	subst) action=SUBST ;;
	subst_of_b) action=SUBST:2 ;;
	old_dos_one_floppy) action=VER:3.0 ;;
	# Memory for the image but not for its data and stack: 700 paragraphs
	# lie between the two, as the README gives their sizes.
	short_memory_ctrl_s) action=KEEP:700+CTRLS ;;
	short_memory_ctrl_c) action=KEEP:700+CTRLC ;;
	short_memory_critical) action=KEEP:700+CRIT:1 ;;
	short_memory_mode) action=KEEP:700+MODE ;;
	commit_fails) action=NOCOMMIT ;;
	closed_err) action=CLOSE:2 ;;
	dos_3_10) action=VER:3.10 ;;
	dos_3_20) action=VER:3.20 ;;
	# A .COM program's largest block: its stack at the segment's top.
	block_64k) action=BLOCK:4096 ;;
	zero_console) action=ZERO:1 ;;
	# Clock readings no clock shows, and the last one a clock shows.
	clock_hour_25) action=TIME:25,20,0,0 ;;
	clock_all_ff) action=TIME:255,255,255,255 ;;
	clock_second_255) action=TIME:14,20,255,0 ;;
	clock_hundredths_100) action=TIME:14,20,0,100 ;;
	clock_last_reading) action=TIME:23,59,59,99 ;;
	# DOS 4 itself, which has no 3306h: its table read by 30h's version.
	subst_dos_4) action=VER:4.00+SUBST ;;
	# 30h says 3.30 to the tool alone, as SETVER does, over DOS 4's table.
	subst_setver_3_30) action=SETVER:3.30+SUBST ;;
	# The wait for an unready port starts 26 ticks before the tick count's
	# low word wraps, and lasts past it.
	tick_wrap_port) action=TICKS:65510 ;;
	status_fails) action=NOSTATUS ;;
	# CMDLINE's value is the program's name, 15 bytes as dos_command gives
	# it, then the line: 255 bytes, the most its buffer takes, and 256.
	cmdline_255) action=PAD:240 ;;
	cmdline_256) action=PAD:241 ;;
	*) printf '%sTOLVADAR.COM' "$1"; return ;;
	esac
	printf '%sLAUNCH.COM %s %sTOLVADAR.COM' "$1" $action "$1"
}

# status_ladder FILE: DOS batch lines that append the last program's
# status to FILE. IF ERRORLEVEL N holds for a status of N or more, so one
# line per status is tried in rising order: the tool's own (STATUSES), 127,
# LAUNCH.COM's (LAUNCH_STATUSES, and LAUNCH_NOT_STARTED plus a DOS error
# code up to 12) and 255. A status between two of these reads as the lower one,
# which no case expects. FreeDOS reads a batch file anew for each line, so
# the ladder is kept short.
status_ladder() {
	local n dos_error=1 ladder="$STATUSES 127 $LAUNCH_STATUSES 255"
	while [ $dos_error -le 12 ]; do
		ladder="$ladder $((${LAUNCH_NOT_STARTED:?} + dos_error))"
		dos_error=$((dos_error + 1))
	done
	printf 'SET RC=0\r\n'
	for n in $(printf '%s\n' $ladder | sort -n -u); do
		[ "$n" -eq 0 ] || printf 'IF ERRORLEVEL %d SET RC=%d\r\n' "$n" "$n"
	done
	printf 'ECHO %%RC%%>>%s\r\n' "$1"
}
