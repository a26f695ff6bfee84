# Shared by the FreeDOS runners: a boot floppy with the programs on it, and
# one boot of FreeDOS under QEMU that runs a batch file and powers off.
# Sourced, with $work set to the run's own folder.

# freedos_floppy IMAGE_XZ PROGRAM...: unpacks the boot floppy to $work/A.IMG
# and puts each PROGRAM on it, and OFF.COM, which powers QEMU off through
# its isa-debug-exit device (mov al,0; out 0f4h,al; int 20h).
freedos_floppy() {
	xz -dc "$1" >"$work/A.IMG" || return 2
	shift
	for program in "$@"; do
		mcopy -o -i "$work/A.IMG" "$program" "::$(basename "$program")" || return 2
	done
	printf '\260\000\346\364\315\040' >"$work/OFF.COM"
	mcopy -o -i "$work/A.IMG" "$work/OFF.COM" ::OFF.COM
}

# freedos_hard_disk FILE: a 16 MiB hard disk image with one FAT partition
# from sector 2048 on, its MBR written here: QEMU's floppies return zeros
# for a sector that fails, where its hard disks report the error. mtools
# reaches the partition as FILE@@1M.
freedos_hard_disk() {
	head -c 16777216 /dev/zero >"$1"
	# Active, type 06h, CHS fields saying "use LBA", LBA 2048, 30720
	# sectors; then the boot signature.
	printf '\200\376\377\377\006\376\377\377\000\010\000\000\000\170\000\000' |
		dd of="$1" bs=1 seek=446 conv=notrunc 2>/dev/null
	printf '\125\252' | dd of="$1" bs=1 seek=510 conv=notrunc 2>/dev/null
	mformat -i "$1@@1M" -T 30720 -h 16 -s 63 -H 2048 ::
}

# freedos_boot BATCH CLOCK [QEMU ARGUMENTS...]: runs the batch file's
# lines (standard input) as AUTOEXEC.BAT, then powers off. CLOCK is
# YYYY-MM-DDTHH:MM:SS for the DOS clock at boot, or utc for the host's.
# Drive B: and anything else come as QEMU arguments. A run that waits at a
# prompt is ended by the timeout, $boot_seconds or 60 seconds; the caller
# finds its results missing.
freedos_boot() {
	clock=$1
	shift
	{ printf '@ECHO OFF\r\n'; cat; printf 'A:\\OFF.COM\r\n'; } >"$work/AUTOEXEC.BAT"
	mcopy -o -i "$work/A.IMG" "$work/AUTOEXEC.BAT" ::AUTOEXEC.BAT || return 2
	timeout -k 5 "${boot_seconds:-60}" qemu-system-i386 -display none -nodefaults -machine pc -m 4 \
		-boot a -monitor none -rtc "base=$clock,clock=vm" \
		-device isa-debug-exit,iobase=0xf4,iosize=0x04 \
		-drive "if=floppy,index=0,format=raw,file=$work/A.IMG" "$@" \
		>"$work/qemu.log" 2>&1
	# isa-debug-exit ends QEMU with status (value << 1) | 1.
	[ $? -eq 1 ] || { echo "FreeDOS did not power off:"; cat "$work/qemu.log"; return 1; }
}
