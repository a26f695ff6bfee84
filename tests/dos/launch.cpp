// LAUNCH.COM: starts a program the way the DOS fault cases need a caller
// to, and ends with that program's status. A test launcher of the project,
// built with the DOS build's toolchain and start-up.
//
//   LAUNCH ACTION PROGRAM TAIL
//
// PROGRAM is the full name of a .COM or .EXE file; TAIL, every byte after
// it with its leading blank, becomes its command tail. ACTION is one of
//   CLOSE1   close handle 1 first, as a launcher that closed its output;
//   KEEP:N   leave N paragraphs (decimal) of memory free, no more;
//   PAD:N    pad TAIL with blanks before its last argument to N bytes and,
//            past 126, pass it as MS-DOS 7 does: length byte 127, the cut
//            tail in the PSP, the whole line in CMDLINE;
//   CUT:N    the same, without CMDLINE;
//   COUNT:N  pad to N bytes and put N itself in the length byte;
//   BREAK    put a Ctrl-C in the keyboard's buffer, as if typed, at the
//            program's first seek (INT 21h 42h), where DOS finds it with
//            BREAK ON; the tool's first seek comes after its report.
// Ends with 100 plus DOS's error code when the program cannot be started.
#include <cstdlib>
#include <cstring>

#include "int21.h"

extern "C" const char psp_tail_length;
extern "C" const char psp_tail[127];

enum { LINE_MAX = 400 };

namespace
{

struct exec_block {
    unsigned short environment;
    unsigned short tail_offset, tail_segment;
    unsigned short fcb1_offset, fcb1_segment;
    unsigned short fcb2_offset, fcb2_segment;
};

struct padded_tail {
    unsigned char length;
    char text[127];
};

padded_tail child_tail;
char fcb1[37], fcb2[37];
char program[128];
char line[LINE_MAX];
// The environment for PAD: a paragraph-aligned block of its own.
alignas(16) char environment[LINE_MAX + 16];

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

unsigned short
code_segment()
{
    unsigned short segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

bool
starts_with(const char *text, const char *prefix)
{
    while (*prefix != '\0')
        if (*text++ != *prefix++)
            return false;
    return true;
}

[[noreturn]] void
finish(int status)
{
    dos_registers r = {static_cast<unsigned short>(0x4c00 | (status & 0xff)), 0,
                       0, 0};
    (void)int21(&r);
    for (;;) {
    }
}

// Leaves exactly `paragraphs` free in the largest free block, by taking the
// rest of every larger one.
void
keep_free(int paragraphs)
{
    for (int i = 0; i < 16; ++i) {
        dos_registers r = {0x4800, 0xffff, 0, 0};
        (void)int21(&r);
        const int largest = r.bx;
        if (largest <= paragraphs)
            return;
        dos_registers take = {
            0x4800, static_cast<unsigned short>(largest - paragraphs - 1), 0,
            0};
        if (int21(&take))
            finish(99);
    }
}

// The INT 21h hook for BREAK: at the first 42h it stuffs Ctrl-C (the C
// key's scan code, ASCII 03h) into the BIOS keyboard buffer with INT 16h
// 05h, then goes on to DOS.
extern "C" char dos_hook[];
extern "C" unsigned short dos_vector[2];
asm(R"(
    .text
    .code16
dos_hook:
    cmpb $0x42, %ah
    jne 1f
    cmpb $0, %cs:break_typed
    jne 1f
    movb $1, %cs:break_typed
    pushw %ax
    pushw %cx
    movw $0x2e03, %cx
    movb $0x05, %ah
    int $0x16
    popw %cx
    popw %ax
1:  ljmp *%cs:dos_vector
    .code16gcc
    .data
break_typed:
    .byte 0
    .globl dos_vector
dos_vector:
    .word 0, 0
    .text
)");

void
hook_dos(bool on)
{
    if (on) {
        unsigned short segment = 0;
        dos_registers get = {0x3521, 0, 0, 0};
        asm volatile("int $0x21\n\tmovw %%es, %0\n\tpushw %%ds\n\tpopw %%es"
                     : "=r"(segment), "+a"(get.ax), "=b"(get.bx)
                     :
                     : "memory");
        dos_vector[0] = get.bx;
        dos_vector[1] = segment;
        dos_registers set = {0x2521, 0, 0, offset_of(dos_hook)};
        (void)int21(&set);
        return;
    }
    // 25h takes the old vector in DS:DX; DS comes back from ES.
    asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(0x2521), "d"(dos_vector[0]), "r"(dos_vector[1])
                 : "memory");
}

} // namespace

// EXEC; DOS 2 keeps no register but CS:IP, so SS:SP and the segments are
// put back from CS. Returns 0, or 10000h plus DOS's error code.
extern "C" unsigned long exec_program(const char *path, exec_block *block);
asm(R"(
    .text
    .code16gcc
    .globl exec_program
exec_program:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %edx
    movl 24(%esp), %ebx
    movw %sp, %cs:exec_saved_sp
    movw $0x4b00, %ax
    int $0x21
    movw %cs, %cx
    movw %cx, %ss
    movw %cs:exec_saved_sp, %sp
    movw %cx, %ds
    movw %cx, %es
    movzwl %sp, %esp
    movzwl %ax, %eax
    jnc 1f
    orl $0x10000, %eax
    jmp 2f
1:  xorl %eax, %eax
2:  popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
    .data
exec_saved_sp:
    .word 0
    .text
)");

int
main()
{
    // The raw tail: ACTION, PROGRAM, then the child's tail verbatim.
    const int length = static_cast<unsigned char>(psp_tail_length);
    int i = 0;
    while (i < length && is_blank(psp_tail[i]))
        ++i;
    char action[32];
    int k = 0;
    while (i < length && !is_blank(psp_tail[i]) && psp_tail[i] != '\r' &&
           k < 31)
        action[k++] = psp_tail[i++];
    action[k] = '\0';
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
    dos_registers shrink = {0x4a00, 0x1000, 0, 0};
    if (int21(&shrink))
        finish(98);

    int line_length = rest;
    const int wanted = number_after_colon(action);
    if (starts_with(action, "PAD:") || starts_with(action, "CUT:") ||
        starts_with(action, "COUNT:")) {
        if (wanted > LINE_MAX - 1 || wanted < rest)
            finish(97);
        // The blanks go before the last argument.
        int last = rest;
        while (last > 0 && !is_blank(line[last - 1]))
            --last;
        const int blanks = wanted - rest;
        memmove(line + last + blanks, line + last,
                static_cast<size_t>(rest - last));
        memset(line + last, ' ', static_cast<size_t>(blanks));
        line_length = wanted;
    }
    child_tail.length =
        static_cast<unsigned char>(line_length > 126 ? 127 : line_length);
    memcpy(child_tail.text, line,
           static_cast<size_t>(line_length > 127 ? 127 : line_length));
    if (line_length < 127)
        child_tail.text[line_length] = '\r';

    exec_block block = {};
    const unsigned short segment = code_segment();
    if (starts_with(action, "COUNT:"))
        child_tail.length = static_cast<unsigned char>(wanted);
    if (starts_with(action, "PAD:") && line_length > 126) {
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
    if (starts_with(action, "CLOSE1")) {
        dos_registers close = {0x3e00, 1, 0, 0};
        (void)int21(&close);
    }
    if (starts_with(action, "KEEP:"))
        keep_free(wanted);
    const bool typing_break = starts_with(action, "BREAK");
    if (typing_break)
        hook_dos(true);

    block.tail_offset = offset_of(&child_tail);
    block.tail_segment = segment;
    block.fcb1_offset = offset_of(fcb1);
    block.fcb1_segment = segment;
    block.fcb2_offset = offset_of(fcb2);
    block.fcb2_segment = segment;
    const unsigned long failed = exec_program(program, &block);
    if (typing_break)
        hook_dos(false);
    if (failed != 0)
        finish(100 + static_cast<int>(failed & 0xff));
    dos_registers status = {0x4d00, 0, 0, 0};
    (void)int21(&status);
    finish(status.ax & 0xff);
}
