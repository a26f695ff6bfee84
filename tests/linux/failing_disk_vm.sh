#!/bin/sh
# Runs the tool on a Linux kernel whose disk fails every write: Debian's
# own kernel, booted under QEMU with an initramfs that holds busybox and
# the tool, and two FAT disks holding the sample, one of them behind
# blkdebug, which fails each write with EIO. A write to a file fills the
# page cache only, and Linux tells of a failed write-back only to fsync
# and fdatasync: on the failing disk the run must end with
# STATUS_CANNOT_WRITE and the disk keep the old time; on the other it must
# end with STATUS_OK and hold the new one.
# Usage: failing_disk_vm.sh TOOL SAMPLE PROJECT
#   PROJECT is the project's root, under which scripts/presets.sh names
#   the folder of the kernel (boot/vmlinuz-*, lib/modules/) and busybox
#   (bin/busybox) that scripts/setup linuxvm unpacks.
tool=$1 sample=$2
. "$3/scripts/presets.sh"
vm=$3/$linux_vm
kernel=$(ls "$vm"/boot/vmlinuz-* 2>/dev/null | head -n 1)
modules=$(ls -d "$vm"/lib/modules/* 2>/dev/null | head -n 1)
[ -n "$kernel" ] && [ -n "$modules" ] && [ -x "$vm/bin/busybox" ] ||
	{ echo "FAIL: no kernel and busybox in $vm; run sh scripts/setup linuxvm"; exit 1; }
. "$(dirname "$0")/../e2e/lib.sh"
make_work
load_facts

root=$work/root
mkdir -p "$root/bin" "$root/lib" "$root/mnt/good" "$root/mnt/bad"
cp "$vm/bin/busybox" "$root/bin/busybox"
cp "$tool" "$root/bin/tolvadar"
# A dynamic build brings its libraries, at the paths its loader looks in.
ldd "$tool" 2>/dev/null | sed -n 's/.*=> \(\/[^ ]*\).*/\1/p; s/^[[:space:]]*\(\/[^ ]*\) .*/\1/p' |
	while read -r library; do
		mkdir -p "$root$(dirname "$library")"
		cp -L "$library" "$root$library"
	done
# The block driver and the file system, in load order: each a module of
# its own, packed with xz as Debian 13 ships them, or built into the kernel
# (modules.builtin), as Debian 13 builds virtio.
: >"$root/lib/modules.list"
for module in virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev \
	virtio_pci virtio_blk nls_cp437 fat msdos; do
	found=$(find "$modules" -name "$module.ko" -o -name "$module.ko.xz" | head -n 1)
	case $found in
	*.xz) xz -dc "$found" >"$root/lib/$module.ko" || exit 1 ;;
	?*) cp "$found" "$root/lib/" ;;
	*)
		grep -q "/$module\.ko\$" "$modules/modules.builtin" 2>/dev/null ||
			{ echo "FAIL: no module $module in $modules"; exit 1; }
		continue ;;
	esac
	echo "$module" >>"$root/lib/modules.list"
done
cat >"$root/init" <<'INIT'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin TZ=UTC0
mkdir -p /dev /proc
mount -t devtmpfs dev /dev
for module in $(cat /lib/modules.list); do
	insmod /lib/$module.ko
done
mount -t msdos /dev/vda1 /mnt/good && mount -t msdos /dev/vdb1 /mnt/bad
for disk in good bad; do
	/bin/tolvadar /mnt/$disk/PCBOARD.DAT 90 >/out.txt
	echo "status $disk $?"
	sed "s/^/out $disk: /" /out.txt
done
umount /mnt/good
umount /mnt/bad 2>/dev/null
echo "done"
poweroff -f
INIT
chmod +x "$root/init"
(cd "$root" && find . | "$vm/bin/busybox" cpio -o -H newc 2>/dev/null) | gzip -1 >"$work/initrd.gz"

# Each disk has one FAT partition, as the FreeDOS runner's hard disk has.
. "$(dirname "$0")/../dos/freedos.sh"
for disk in good bad; do
	freedos_hard_disk "$work/$disk.img" || exit 2
	mcopy -i "$work/$disk.img@@1M" "$sample" ::PCBOARD.DAT || exit 2
done
# Writes fail at the sector that holds the event time; the rest of the
# disk takes them, the marks that mounting writes among them.
first_line=$(head -n 1 "$sample" | tr -d '\r\n')
file_at=$(grep -obUaF -- "$first_line" "$work/bad.img" | sed -n '1s/:.*//p')
field_at=$(field_offset "$sample")
[ -n "$file_at" ] || { echo "FAIL: the sample is not on the disk image"; exit 2; }
printf '[inject-error]\nevent = "pwritev"\niotype = "write"\nerrno = "5"\nsector = "%d"\n' \
	$(((file_at + field_at) / 512)) >"$work/fail.conf"
# An emulated machine on a loaded host can miss the kernel's check of the
# timer's interrupts, which then panics ("IO-APIC + timer doesn't work");
# no_timer_check skips it.
timeout -k 5 240 qemu-system-x86_64 -nodefaults -display none -no-reboot -m 256 \
	-serial "file:$work/console.log" -kernel "$kernel" -initrd "$work/initrd.gz" \
	-append "console=ttyS0 panic=-1 quiet no_timer_check" \
	-drive "if=none,id=good,format=raw,file=$work/good.img" -device virtio-blk-pci,drive=good \
	-drive "if=none,id=bad,format=raw,file=blkdebug:$work/fail.conf:$work/bad.img" \
	-device virtio-blk-pci,drive=bad >"$work/qemu.log" 2>&1
grep -q '^done' "$work/console.log" ||
	{ echo "FAIL: the machine did not run to its end"; tail -n 30 "$work/console.log"; cat "$work/qemu.log"; exit 1; }
tr -d '\r' <"$work/console.log" | grep -E '^(status|out) '
ok=1
for disk in good bad; do
	mcopy -n -i "$work/$disk.img@@1M" ::PCBOARD.DAT "$work/$disk.dat" || exit 2
	status=$(tr -d '\r' <"$work/console.log" | sed -n "s/^status $disk //p")
	next=$(tr -d '\r' <"$work/console.log" | sed -n "s/^out $disk: Next Scheduled Event: //p")
	if [ $disk = good ]; then
		want_status=$STATUS_OK
		{
			head -n $((EVENT_LINE_NUMBER - 1)) "$sample"
			printf '%s\r\n' "$next"
			tail -n +$((EVENT_LINE_NUMBER + 1)) "$sample"
		} >"$work/want"
	else
		want_status=$STATUS_CANNOT_WRITE
		cp "$sample" "$work/want"
	fi
	[ "$status" = $want_status ] || { echo "FAIL: status $status on the $disk disk, want $want_status"; ok=0; }
	cmp "$work/want" "$work/$disk.dat" || { echo "FAIL: the $disk disk's file is not as it must be"; ok=0; }
done
[ $ok -eq 1 ] || exit 1
echo "failing disk: status $STATUS_CANNOT_WRITE and the old time on the disk; the good disk moved"
