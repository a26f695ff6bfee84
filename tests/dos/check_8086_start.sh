#!/bin/sh
# Shows that TOLVADAR.COM runs nothing but 8086 instructions until it knows
# the processor is a 386: its start-up up to processor_is_386, and the
# refusal it jumps to on an older one, from no_386 to its message, are
# disassembled as 8086 code, and no instruction there may carry a 386
# prefix (66h, 67h, FS, GS), a two-byte 0Fh opcode (286 and later) or a
# 186 opcode (PUSHA, POPA, BOUND, PUSH and IMUL with an immediate, INS,
# OUTS, shifts by an immediate, ENTER, LEAVE). The code right after the
# check must hold such an instruction, which shows the scan can see one.
# Usage: check_8086_start.sh ELF COM
elf=$1 com=$2
address() { nm "$elf" | awk -v name="$1" '$3 == name { print "0x" $1 }'; }
start=$(address _start) checked=$(address processor_is_386)
refusal=$(address no_386) message=$(address no_386_message)
[ -n "$start" ] && [ -n "$checked" ] && [ -n "$refusal" ] && [ -n "$message" ] ||
	{ echo "FAIL: start-up symbols missing"; exit 2; }
# disassemble FROM TO: one instruction a line, its bytes then its text.
disassemble() {
	objdump -D -b binary -m i8086 --adjust-vma=0x100 \
		--start-address="$1" --stop-address="$2" "$com" |
		awk -F'\t' '/^ *[0-9a-f]+:\t/ { print $2 "\t" $3 }'
}
# not_8086: the lines whose first byte needs a later processor.
not_8086() {
	awk -F'\t' '{
		split($1, b, " "); op = b[1]
		if (op ~ /^(66|67|64|65|0f|6[0-9a-f]|c0|c1|c8|c9)$/) print
	}'
}
fail=0
for range in "$start $checked" "$refusal $message"; do
	set -- $range
	code=$(disassemble "$1" "$2")
	count=$(printf '%s\n' "$code" | grep -c .)
	echo "$1-$2: $count instructions"
	[ "$count" -ge 5 ] || { echo "FAIL: too little code at $1"; fail=1; }
	bad=$(printf '%s\n' "$code" | not_8086)
	[ -z "$bad" ] || { echo "FAIL: not 8086 code before the check:"; echo "$bad"; fail=1; }
done
after=$(disassemble "$checked" "$refusal" | not_8086 | head -n 1)
[ -n "$after" ] || { echo "FAIL: no 386 instruction found after the check"; fail=1; }
echo "first 386 instruction after the check: $after"
exit $fail
