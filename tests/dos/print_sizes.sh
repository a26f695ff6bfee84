#!/bin/sh
# Prints TOLVADAR.COM's size and the memory block it needs, as the build
# made them: the documents give no such figure, as it changes with the code
# and the compiler.
# Usage: print_sizes.sh ELF COM
# (build/dos/src/driver/tolvadar build/dos/TOLVADAR.COM after the dos build)
elf=$1 com=$2
# symbol NAME: the value of the linker's symbol NAME in the ELF file.
symbol() {
	value=$(nm "$elf" | awk -v name="$1" '$3 == name { print $1 }')
	[ -n "$value" ] || { echo "FAIL: no $1 in $elf"; exit 2; }
	echo $((0x$value))
}
needed=$(symbol memory_needed)
paragraphs=$(( (needed + 15) / 16 ))
image=$(wc -c <"$com")
# The program's block: the PSP, the image loaded after it, the bytes that
# align the zero-filled data, that data, and the stack.
align=$(($(symbol __bss_start) - 256 - image))
data=$(($(symbol __bss_end) - $(symbol __bss_start)))
stack_kib=$(($(symbol stack_size) / 1024))
echo "TOLVADAR.COM: $image bytes; needs $paragraphs paragraphs ($((paragraphs * 16)) bytes): $image of image, $align aligning, $data of data, $stack_kib KiB of stack, $needed in all"
