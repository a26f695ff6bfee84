// LAUNCH.COM: starts a program the way the DOS fault cases need a caller
// to, and ends with that program's status. A test launcher of the project,
// built with the DOS build's toolchain and start-up.
//
//   LAUNCH ACTION[+ACTION...] PROGRAM TAIL
//
// PROGRAM is the full name of a .COM or .EXE file; TAIL, every byte after
// it with its leading blank, becomes its command tail. The actions, done
// in the order given, are
//   CLOSE:N  close handle N first, as a launcher that closed its output
//            (1) or its standard error (2);
//   KEEP:N   leave N paragraphs (decimal) of memory free, no more;
//   BLOCK:N  the same, and have DOS copy the environment into a hole of
//            its own below, so that the program's block is N paragraphs;
//   FILL:N   fill the file tables with NUL, leaving N handles free;
//   PAD:N    pad TAIL with blanks before its last argument to N bytes and,
//            past 126, pass it as MS-DOS 7 does: length byte 127, the cut
//            tail in the PSP, the whole line in CMDLINE;
//   CUT:N    the same, without CMDLINE;
//   COUNT:N  pad to N bytes and put N itself in the length byte;
//   BREAK    put a Ctrl-C in the keyboard's buffer, as if typed, at the
//            program's first seek (INT 21h 42h), where DOS finds it with
//            BREAK ON; the tool's first seek comes after its report;
//   CTRLC, CTRLS  type Ctrl-C or Ctrl-S at the program's first output
//            (INT 21h 09h or 40h);
//   VER:M.N  make INT 21h 30h say DOS M.N (N in hundredths, as DOS does),
//            and fail what that DOS lacks as it would, with error 1
//            (invalid function): 68h before 3.30, 440Eh and 440Fh before
//            3.20; and before 5.00, 3306h (the true version) answers AL
//            FFh, as for a subfunction DOS does not know;
//   SETVER:M.N  make 30h alone say DOS M.N, for the program alone, as
//            MS-DOS's SETVER does: 3306h and every other call still
//            answer as the DOS running does;
//   MAP:N    at the program's first call, make drive N the letter that its
//            unit answers to (IOCTL 440Fh), as an access through N leaves
//            a machine with one floppy drive; after the program, give the
//            unit back to the letter that held it, so that the batch file
//            goes on without asking for a disk;
//   TICKS:N  set the low word of the BIOS's tick count (0040h:006Ch) to N
//            just before the program starts, as the hour's last ticks before
//            it wraps;
//   NOSTATUS fail every IOCTL 4407h (output status) with error 5, as a
//            device driver that answers the status with an error;
//   NOFAIL   raise CRIT's critical error allowing Retry and Ignore but not
//            Fail (bit 3 of AH clear), as DOS may; DOS takes a Fail then
//            for an Abort, so a Fail or an Abort for the answer ends the
//            program there, and LAUNCH.COM with LAUNCH_ABORTED;
//   TIME:H,M,S,C  make INT 21h 2Ch answer CH=H, CL=M, DH=S, DL=C (decimal),
//            as a clock driver gone wrong may;
//   ZERO:N   make every write to handle N (40h) return at once with no
//            byte taken and no error, as a device that takes nothing;
//   NOCOMMIT fail every 68h (commit) with error 5, as a DOS whose commit
//            meets an error it reports with no critical error (a network
//            drive's server that refuses the write);
//   SUBST    make D: stand for A:\SUB, as SUBST D: A:\SUB does;
//   SUBST:N  the same for drive N's \SUB (2 for B:\SUB);
//   FAIL:N   fail the program's N-th call that can fail (3Dh to 45h, 48h
//            to 4Ah, 68h): carry set, error 4 for an open (too many open
//            files, DOS's file table full), else 5 (access denied);
//   CRIT:N   at its N-th call that reaches a disk or a device (0Dh, 3Dh to
//            40h, 68h), raise a critical error, as DOS does, allowing Fail,
//            Retry and Ignore (NOFAIL: Retry and Ignore): Fail makes the
//            call fail with error 83, Ignore makes it return as done
//            without doing it;
//   CALLS    after the program, write "calls N M" to standard output: the
//            counts of its calls that FAIL and CRIT count;
//   MODE     after the program, write "mode raw" or "mode cooked" to
//            standard output, a device, as DOS now has it.
// The program gets the caller's break and critical-error handlers, which the
// launcher's start-up, the tool's own, replaced in the vector table. Ends
// with a status of launch_status.h when it cannot do what it was asked.
#include <cstdlib>
#include <cstring>

#include "launch_services.h"
#include "launch_status.h"

extern "C" const char psp_tail_length;
extern "C" const char psp_tail[127];

enum { MAX_LINE = 400 };
// Paragraphs for the environment's copy and its control block, with room.
enum { ENVIRONMENT_HOLE = 64 };

namespace
{

struct padded_tail {
    unsigned char length;
    char text[127];
};

padded_tail child_tail;
char fcb1[37], fcb2[37];
char program[128];
char line[MAX_LINE];
// The environment for PAD: a paragraph-aligned block of its own.
alignas(16) char environment[MAX_LINE + 16];

bool
is_blank(char c)
{
    return c == ' ' || c == '\t';
}

int
number_after_colon(const char *text)
{
    while (*text != '\0' && *text != ':')
        ++text;
    int value = 0;
    if (*text == ':')
        for (++text; *text >= '0' && *text <= '9'; ++text)
            value = value * 10 + (*text - '0');
    return value;
}

// Up to `count` decimal numbers after text's first ':', split at ','.
void
numbers_after_colon(const char *text, int *numbers, int count)
{
    while (*text != '\0' && *text != ':')
        ++text;
    for (int k = 0; k < count && (*text == ':' || *text == ','); ++k) {
        int value = 0;
        for (++text; *text >= '0' && *text <= '9'; ++text)
            value = value * 10 + (*text - '0');
        numbers[k] = value;
    }
}

bool
starts_with(const char *text, const char *prefix)
{
    while (*prefix != '\0')
        if (*text++ != *prefix++)
            return false;
    return true;
}

// The layer's exit, which the launcher links, ends it with DOS's 4Ch.
[[noreturn]] void
finish(int status)
{
    exit(status);
}

// Leaves exactly `paragraphs` free in the largest free block, by taking the
// rest of every larger one.
void
keep_free(int paragraphs)
{
    for (int i = 0; i < 16; ++i) {
        unsigned short segment = 0, largest = 0;
        (void)dos_allocate(0xffff, &segment, &largest);
        if (largest <= paragraphs)
            return;
        if (!dos_allocate(static_cast<unsigned short>(largest - paragraphs - 1),
                          &segment, &largest))
            finish(LAUNCH_MEMORY_KEPT);
    }
}

// The INT 21h hook, in place while the program runs: it counts the
// program's calls from the EXEC that starts it to its 4Ch, types a key at
// the call chosen, fakes the DOS version and the clock, moves the drive's
// letter at the first call, takes no byte of a write to the handle chosen,
// and fails or faults the call chosen. It runs on
// the program's stack with the program's DS, so all it keeps is in this
// segment, reached through CS.
extern "C" char dos_hook[];
extern "C" unsigned short dos_vector[2];
extern "C" unsigned char hook_counting, key_at;
extern "C" unsigned char commit_missing, commit_refused, drive_map_missing;
extern "C" unsigned short key_code, fake_version, fail_at, critical_at;
extern "C" unsigned short calls_seen, disk_calls_seen;
extern "C" unsigned short fake_clock[2], zero_handle;
extern "C" unsigned char clock_faked, true_version_missing, map_pending;
extern "C" unsigned char status_failing, fail_not_allowed, aborted;
extern "C" unsigned short map_drive;
asm(R"(
    .text
    .code16
dos_hook:
    cmpb $0x4b, %ah
    jne 1f
    movb $1, %cs:hook_counting
    jmp pass
1:  cmpb $0, %cs:hook_counting
    je pass
    # The unit's letter moves before the program's first call is served,
    # by the call DOS's own vector answers, past this hook.
    cmpb $0, %cs:map_pending
    je 22f
    movb $0, %cs:map_pending
    pushw %ax
    pushw %bx
    movw $0x440f, %ax
    movw %cs:map_drive, %bx
    pushfw
    lcallw *%cs:dos_vector
    popw %bx
    popw %ax
22: cmpb $0x4c, %ah
    jne 2f
    movb $0, %cs:hook_counting
    jmp pass
2:  cmpw $0x3306, %ax
    jne 23f
    cmpb $0, %cs:true_version_missing
    je 23f
    movb $0xff, %al
    iret
23: cmpb $0x30, %ah
    jne 20f
    cmpw $0, %cs:fake_version
    je 20f
    movw %cs:fake_version, %ax
    xorw %bx, %bx
    xorw %cx, %cx
    iret
20: cmpb $0x2c, %ah
    jne 21f
    cmpb $0, %cs:clock_faked
    je 21f
    movw %cs:fake_clock, %cx
    movw %cs:fake_clock + 2, %dx
    iret
21: cmpb $0x40, %ah
    jne 3f
    cmpw %bx, %cs:zero_handle
    jne 3f
    xorw %ax, %ax
    jmp 15f
    # What the DOS of the faked version lacks fails as there: 68h before
    # 3.30, 440Eh and 440Fh before 3.20, with error 1 (invalid function).
3:  cmpw $0x4407, %ax
    jne 24f
    cmpb $0, %cs:status_failing
    je 24f
    movw $5, %ax
    jmp fail_call
24: cmpb $0x68, %ah
    jne 17f
    cmpb $0, %cs:commit_missing
    je 16f
    movw $1, %ax
    jmp fail_call
16: cmpb $0, %cs:commit_refused
    je 19f
    movw $5, %ax
    jmp fail_call
17: cmpw $0x440e, %ax
    je 18f
    cmpw $0x440f, %ax
    jne 19f
18: cmpb $0, %cs:drive_map_missing
    je 19f
    movw $1, %ax
    jmp fail_call
19: cmpb $0, %cs:key_at
    je 5f
    cmpb %ah, %cs:key_at
    je 4f
    cmpb $0xff, %cs:key_at
    jne 5f
    cmpb $0x09, %ah
    je 4f
    cmpb $0x40, %ah
    jne 5f
4:  movb $0, %cs:key_at
    pushw %ax
    pushw %cx
    movw %cs:key_code, %cx
    movb $0x05, %ah
    int $0x16
    popw %cx
    popw %ax
    # A call that can fail: 3Dh to 45h, 48h to 4Ah, 68h.
5:  cmpb $0x68, %ah
    je 6f
    cmpb $0x3d, %ah
    jb 8f
    cmpb $0x4a, %ah
    ja 8f
    cmpb $0x45, %ah
    jbe 6f
    cmpb $0x48, %ah
    jb 8f
6:  incw %cs:calls_seen
    cmpw $0, %cs:fail_at
    je 8f
    decw %cs:fail_at
    jnz 8f
    cmpb $0x3d, %ah
    movw $5, %ax
    jne fail_call
    movw $4, %ax
    jmp fail_call
    # A call that reaches a disk or a device: 0Dh, 3Dh to 40h, 68h.
8:  cmpb $0x0d, %ah
    je 9f
    cmpb $0x68, %ah
    je 9f
    cmpb $0x3d, %ah
    jb pass
    cmpb $0x40, %ah
    ja pass
9:  incw %cs:disk_calls_seen
    cmpw $0, %cs:critical_at
    je pass
    decw %cs:critical_at
    jnz pass
    # As DOS calls it: AH the allowed answers (Fail, Retry, Ignore; NOFAIL
    # leaves Fail out) and bit 0 for a write, AL the drive (B:), DI the
    # error (write or read fault); BP:SI would point at the device header.
    pushw %ax
    pushw %di
    movb $0x38, %al
    cmpb $0, %cs:fail_not_allowed
    je 25f
    movb $0x30, %al
25: cmpb $0x3f, %ah
    je 10f
    orb $0x01, %al
10: movw $0x0a, %di
    testb $0x01, %al
    jnz 11f
    movw $0x0b, %di
11: movb %al, %ah
    movb $1, %al
    int $0x24
    popw %di
    cmpb $0, %al
    je 13f
    cmpb $0, %cs:fail_not_allowed
    je 26f
    cmpb $1, %al
    je 27f
    # A Fail where DOS allows none is an Abort: DOS ends the program.
    popw %ax
    movb $1, %cs:aborted
    movb $0, %cs:hook_counting
    movw $0x4cff, %ax
    jmp pass
26: cmpb $3, %al
    je 12f
27: popw %ax
    jmp pass
12: popw %ax
    movw $83, %ax
    jmp fail_call
    # Ignore: the call returns as if done, a transfer with every byte.
13: popw %ax
    cmpb $0x3f, %ah
    je 14f
    cmpb $0x40, %ah
    jne 15f
14: movw %cx, %ax
15: pushw %bp
    movw %sp, %bp
    andw $0xfffe, 6(%bp)
    popw %bp
    iret
fail_call:
    pushw %bp
    movw %sp, %bp
    orw $1, 6(%bp)
    popw %bp
    iret
pass:
    ljmp *%cs:dos_vector
    .code16gcc
    .data
    .globl dos_vector, hook_counting, key_at, key_code, fake_version
    .globl fail_at, critical_at, calls_seen, disk_calls_seen
    .globl commit_missing, commit_refused, drive_map_missing
    .globl fake_clock, clock_faked, zero_handle
    .globl true_version_missing, map_pending, map_drive
    .globl status_failing, fail_not_allowed, aborted
dos_vector:
    .word 0, 0
fake_clock:
    .word 0, 0
zero_handle:
    .word 0xffff
key_code:
    .word 0
fake_version:
    .word 0
fail_at:
    .word 0
critical_at:
    .word 0
calls_seen:
    .word 0
disk_calls_seen:
    .word 0
hook_counting:
    .byte 0
key_at:
    .byte 0
commit_missing:
    .byte 0
commit_refused:
    .byte 0
drive_map_missing:
    .byte 0
clock_faked:
    .byte 0
true_version_missing:
    .byte 0
map_pending:
    .byte 0
status_failing:
    .byte 0
fail_not_allowed:
    .byte 0
aborted:
    .byte 0
    .balign 2
map_drive:
    .word 0
    .text
)");

void
hook_dos(bool on)
{
    if (on) {
        dos_get_vector(0x21, &dos_vector[1], &dos_vector[0]);
        dos_set_vector(0x21, program_segment(), offset_of(dos_hook));
        return;
    }
    dos_set_vector(0x21, dos_vector[1], dos_vector[0]);
}

} // namespace

// fill_handles: opens NUL until DOS has no file left, in a job file table
// grown past the 20 handles a program inherits, so that DOS's own file
// table fills; then closes `left` of the handles below 20 again, which
// frees them in both tables for the program.
void
fill_handles(int left)
{
    (void)dos_set_handle_count(255);
    unsigned short opened[256];
    int count = 0;
    while (count < 256 && dos_open("NUL", DOS_READ_ONLY, &opened[count]))
        ++count;
    for (int k = count - 1; k >= 0 && left > 0; --k) {
        if (opened[k] >= 20)
            continue;
        (void)dos_close(opened[k]);
        --left;
    }
}

// Far memory, a byte at a time.
unsigned char
peek(unsigned short segment, unsigned short offset)
{
    unsigned char value = 0;
    asm volatile("pushw %%es\n\tmovw %1, %%es\n\tmovb %%es:(%%bx), %0\n\t"
                 "popw %%es"
                 : "=q"(value)
                 : "r"(segment), "b"(offset)
                 : "memory");
    return value;
}

void
poke(unsigned short segment, unsigned short offset, unsigned char value)
{
    asm volatile("pushw %%es\n\tmovw %0, %%es\n\tmovb %2, %%es:(%%bx)\n\t"
                 "popw %%es"
                 :
                 : "r"(segment), "b"(offset), "q"(value)
                 : "memory");
}

unsigned short
peek_word(unsigned short segment, unsigned short offset)
{
    return static_cast<unsigned short>(
        peek(segment, offset) |
        peek(segment, static_cast<unsigned short>(offset + 1)) << 8);
}

// SUBST D: A:\SUB (or B:\SUB for drive 2), done as SUBST does it: in DOS's
// current directory structure (CDS), whose far address is at 16h of DOS's
// list of lists (INT 21h 52h, ES:BX), D:'s entry becomes a copy of the
// drive's with its \SUB for its path, the SUBST flag, and the length of
// that path as the offset of its root. Entries are 58h bytes from DOS 4 on: the
// path (67 bytes), the flags at 43h, the start cluster at 49h, the root's
// offset at 4Fh.
void
substitute_drive(int drive)
{
    enum { ENTRY = 0x58, FLAGS = 0x43, CLUSTER = 0x49, ROOT = 0x4f };
    unsigned short lists_segment = 0, lists = 0;
    dos_list_of_lists(&lists_segment, &lists);
    const unsigned short table = peek_word(lists_segment, lists + 0x16);
    const unsigned short segment = peek_word(lists_segment, lists + 0x18);
    if (peek(lists_segment, lists + 0x21) < 4)
        finish(LAUNCH_NO_DRIVE_D);
    const auto d = static_cast<unsigned short>(table + 3 * ENTRY);
    const auto behind =
        static_cast<unsigned short>(table + (drive - 1) * ENTRY);
    for (unsigned short k = 0; k < ENTRY; ++k)
        poke(segment, static_cast<unsigned short>(d + k),
             peek(segment, static_cast<unsigned short>(behind + k)));
    char root[] = "A:\\SUB";
    root[0] = static_cast<char>('A' + drive - 1);
    for (unsigned short k = 0; k < sizeof root; ++k)
        poke(segment, static_cast<unsigned short>(d + k),
             static_cast<unsigned char>(root[k]));
    poke(segment, d + FLAGS, 0x00);
    poke(segment, d + FLAGS + 1, 0x50); // physical, SUBST
    poke(segment, d + CLUSTER, 0xff);
    poke(segment, d + CLUSTER + 1, 0xff);
    poke(segment, d + ROOT, sizeof root - 1);
    poke(segment, d + ROOT + 1, 0);
}

// The BIOS's tick count's low word, set with the timer's interrupt held
// off, so that no tick falls between its two bytes.
void
set_tick_count_low(unsigned short ticks)
{
    asm volatile("pushw %%es\n\tmovw $0x40, %%bx\n\tmovw %%bx, %%es\n\t"
                 "cli\n\tmovw %0, %%es:0x6c\n\tsti\n\tpopw %%es"
                 :
                 : "r"(ticks)
                 : "bx", "memory");
}

// The decimal number after text's first '.', in hundredths: "3.3" is 30.
int
hundredths_after_point(const char *text)
{
    while (*text != '\0' && *text != '.')
        ++text;
    int value = 0, digits = 0;
    if (*text == '.')
        for (++text; *text >= '0' && *text <= '9' && digits < 2; ++text) {
            value = value * 10 + (*text - '0');
            ++digits;
        }
    return digits == 1 ? value * 10 : value;
}

void
write_number(int value)
{
    char digits[8];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && k < 8);
    while (k > 0) {
        unsigned short written = 0;
        (void)dos_write(1, &digits[--k], 1, &written);
    }
}

void
write_text(const char *text)
{
    unsigned short written = 0;
    (void)dos_write(1, text, static_cast<unsigned short>(strlen(text)),
                    &written);
}

int
main()
{
    // The raw tail: ACTION, PROGRAM, then the child's tail verbatim.
    const int length = static_cast<unsigned char>(psp_tail_length);
    int i = 0;
    while (i < length && is_blank(psp_tail[i]))
        ++i;
    char actions[64];
    int k = 0;
    while (i < length && !is_blank(psp_tail[i]) && psp_tail[i] != '\r' &&
           k < 63)
        actions[k++] = psp_tail[i++];
    actions[k] = '\0';
    while (i < length && is_blank(psp_tail[i]))
        ++i;
    k = 0;
    while (i < length && !is_blank(psp_tail[i]) && psp_tail[i] != '\r' &&
           k < 127)
        program[k++] = psp_tail[i++];
    program[k] = '\0';
    // A shell leaves the blank before a redirection in the tail.
    int rest = 0;
    while (i + rest < length && psp_tail[i + rest] != '\r')
        ++rest;
    while (rest > 0 && is_blank(psp_tail[i + rest - 1]))
        --rest;
    memcpy(line, psp_tail + i, static_cast<size_t>(rest));

    // A .COM program is given all memory; the child needs some back.
    if (!dos_resize_own_block(0x1000))
        finish(LAUNCH_NO_MEMORY);

    int line_length = rest;
    int tail_count = -1;
    bool with_cmdline = false, hooked = false, counting_calls = false;
    bool telling_mode = false, setting_ticks = false;
    long ticks_at_start = 0;
    unsigned short map_owner_before = 0;
    dos_exec_block block = {};
    const unsigned short segment = program_segment();
    for (char *action = actions; *action != '\0';) {
        char *end = action;
        while (*end != '\0' && *end != '+')
            ++end;
        const bool more = *end == '+';
        *end = '\0';
        const int wanted = number_after_colon(action);
        if (starts_with(action, "PAD:") || starts_with(action, "CUT:") ||
            starts_with(action, "COUNT:")) {
            if (wanted > MAX_LINE - 1 || wanted < rest)
                finish(LAUNCH_BAD_LENGTH);
            // The blanks go before the last argument.
            int last = rest;
            while (last > 0 && !is_blank(line[last - 1]))
                --last;
            const int blanks = wanted - rest;
            memmove(line + last + blanks, line + last,
                    static_cast<size_t>(rest - last));
            memset(line + last, ' ', static_cast<size_t>(blanks));
            line_length = wanted;
            with_cmdline = starts_with(action, "PAD:");
            if (starts_with(action, "COUNT:"))
                tail_count = wanted;
        } else if (starts_with(action, "CLOSE:")) {
            (void)dos_close(static_cast<unsigned short>(wanted));
        } else if (starts_with(action, "KEEP:")) {
            keep_free(wanted);
        } else if (starts_with(action, "BLOCK:")) {
            // DOS takes the environment's copy, first fit, from the lowest
            // free block that holds it: the hole left after the launcher's.
            if (!dos_resize_own_block(0x1000 + ENVIRONMENT_HOLE))
                finish(LAUNCH_NO_MEMORY);
            keep_free(wanted);
            if (!dos_resize_own_block(0x1000))
                finish(LAUNCH_NO_MEMORY);
        } else if (starts_with(action, "TIME:")) {
            int fields[4] = {};
            numbers_after_colon(action, fields, 4);
            fake_clock[0] =
                static_cast<unsigned short>(fields[0] << 8 | fields[1]);
            fake_clock[1] =
                static_cast<unsigned short>(fields[2] << 8 | fields[3]);
            clock_faked = 1, hooked = true;
        } else if (starts_with(action, "ZERO:")) {
            zero_handle = static_cast<unsigned short>(wanted), hooked = true;
        } else if (starts_with(action, "FILL:")) {
            fill_handles(wanted);
        } else if (starts_with(action, "BREAK")) {
            key_at = 0x42, key_code = 0x2e03, hooked = true;
        } else if (starts_with(action, "CTRLC")) {
            key_at = 0xff, key_code = 0x2e03, hooked = true;
        } else if (starts_with(action, "CTRLS")) {
            key_at = 0xff, key_code = 0x1f13, hooked = true;
        } else if (starts_with(action, "VER:")) {
            const int minor = hundredths_after_point(action);
            fake_version =
                static_cast<unsigned short>(minor << 8 | (wanted & 0xff));
            commit_missing = wanted * 100 + minor < 330 ? 1 : 0;
            drive_map_missing = wanted * 100 + minor < 320 ? 1 : 0;
            true_version_missing = wanted < 5 ? 1 : 0;
            hooked = true;
        } else if (starts_with(action, "SETVER:")) {
            const int minor = hundredths_after_point(action);
            fake_version =
                static_cast<unsigned short>(minor << 8 | (wanted & 0xff));
            hooked = true;
        } else if (starts_with(action, "MAP:")) {
            map_drive = static_cast<unsigned short>(wanted);
            if (!dos_drive_owner(map_drive, &map_owner_before))
                finish(LAUNCH_BAD_ACTION);
            map_pending = 1, hooked = true;
        } else if (starts_with(action, "TICKS:")) {
            ticks_at_start = wanted, setting_ticks = true;
        } else if (starts_with(action, "NOSTATUS")) {
            status_failing = 1, hooked = true;
        } else if (starts_with(action, "NOFAIL")) {
            fail_not_allowed = 1;
        } else if (starts_with(action, "NOCOMMIT")) {
            commit_refused = 1, hooked = true;
        } else if (starts_with(action, "SUBST")) {
            substitute_drive(wanted == 0 ? 1 : wanted);
        } else if (starts_with(action, "FAIL:")) {
            fail_at = static_cast<unsigned short>(wanted), hooked = true;
        } else if (starts_with(action, "CRIT:")) {
            critical_at = static_cast<unsigned short>(wanted), hooked = true;
        } else if (starts_with(action, "MODE")) {
            telling_mode = true;
        } else if (starts_with(action, "CALLS")) {
            counting_calls = hooked = true;
        } else {
            finish(LAUNCH_BAD_ACTION);
        }
        action = more ? end + 1 : end;
    }
    child_tail.length =
        static_cast<unsigned char>(line_length > 126 ? 127 : line_length);
    memcpy(child_tail.text, line,
           static_cast<size_t>(line_length > 127 ? 127 : line_length));
    if (line_length < 127)
        child_tail.text[line_length] = '\r';
    if (tail_count >= 0)
        child_tail.length = static_cast<unsigned char>(tail_count);
    if (with_cmdline && line_length > 126) {
        char *text = environment;
        memcpy(text, "CMDLINE=", 8);
        text += 8;
        const size_t name_length = strlen(program);
        memcpy(text, program, name_length);
        text += name_length;
        memcpy(text, line, static_cast<size_t>(line_length));
        text += line_length;
        text[0] = '\0';
        text[1] = '\0';
        block.environment =
            static_cast<unsigned short>(segment + offset_of(environment) / 16);
    }
    // The launcher's start-up put its own break and critical-error handlers
    // in the vector table, where the program would find them; it gets the
    // caller's instead, kept at 0Eh and 12h of the launcher's PSP, as it
    // would when started by the shell itself.
    dos_set_vector(0x23, peek_word(segment, 0x10), peek_word(segment, 0x0e));
    dos_set_vector(0x24, peek_word(segment, 0x14), peek_word(segment, 0x12));
    if (hooked)
        hook_dos(true);
    if (setting_ticks)
        set_tick_count_low(static_cast<unsigned short>(ticks_at_start));

    block.tail_offset = offset_of(&child_tail);
    block.tail_segment = segment;
    block.fcb1_offset = offset_of(fcb1);
    block.fcb1_segment = segment;
    block.fcb2_offset = offset_of(fcb2);
    block.fcb2_segment = segment;
    unsigned short error = 0;
    const bool started = dos_exec(program, &block, &error);
    if (hooked)
        hook_dos(false);
    if (map_drive != 0 && map_owner_before != 0)
        (void)dos_set_drive_owner(map_owner_before);
    if (aborted != 0)
        finish(LAUNCH_ABORTED);
    if (!started)
        finish(LAUNCH_NOT_STARTED + (error & 0xff));
    if (counting_calls) {
        write_text("calls ");
        write_number(calls_seen);
        write_text(" ");
        write_number(disk_calls_seen);
        write_text("\r\n");
    }
    if (telling_mode) {
        unsigned short information = 0;
        (void)dos_device_information(1, &information);
        write_text((information & 0x20) != 0 ? "mode raw\r\n"
                                             : "mode cooked\r\n");
    }
    finish(dos_child_status() & 0xff);
}
