// The .COM program's start: DOS loads it at offset 100h of one segment
// that CS, DS, ES and SS all hold, with the command tail at 80h. The
// compiled code is 32-bit code run in 16-bit mode, so calls are calll and
// ESP's high word must be 0. Until the processor is known to be a 386, only
// 8086 instructions may run.
#include <cstdlib>

#include "banner.h"
#include "command_tail.h"
#include "environment.h"
#include "exit_status.h"
#include "program_main.h"
#include "services.h"
#include "stdio_dos.h"

// The start-up's statuses as the assembly's immediates.
#define DOS_STATUS_TEXT(status) DOS_STATUS_QUOTED(status)
#define DOS_STATUS_QUOTED(status) #status

extern "C" const char psp_tail_length;
extern "C" const char psp_tail[MAX_COMMAND_TAIL];

// Splits the command line into argv (MAX_TAIL_ARGUMENTS + 2 entries); returns
// argc. A tail too long for the PSP is whole only in CMDLINE, where MS-DOS
// 7 and 4DOS put the line that they had to cut.
static int
split_arguments(char **argv)
{
    static char command_line[MAX_CMDLINE];
    const int psp_length = static_cast<unsigned char>(psp_tail_length);
    int line_length = -1;
    if (psp_length > MAX_WHOLE_COMMAND_TAIL)
        line_length = environment_value("CMDLINE", command_line, MAX_CMDLINE);
    const char *tail = nullptr;
    const int length = whole_command_tail(
        psp_tail, psp_length, line_length < 0 ? nullptr : command_line,
        line_length, &tail);
    // The program's name alone makes the driver refuse the run with its
    // usage text, which is what a tail that was cut must get.
    argv[0] = const_cast<char *>("TOLVADAR");
    if (length < 0)
        return 1;
    static char storage[MAX_CMDLINE + MAX_TAIL_ARGUMENTS];
    return split_command_tail(tail, length, "TOLVADAR", storage, argv);
}

// Where the start-up's assembly hands over, once .bss is clear and the
// stack in place: the C++ side of the start, then main, then exit.
extern "C" [[noreturn]] void
start_program()
{
    static char *argv[MAX_TAIL_ARGUMENTS + 2];
    start_stdio();
    const int argc = split_arguments(argv);
    exit(program_main(argc, argv));
}

// DOS sets SP to the top of the block it gave the program, which may be far
// less than 64 KiB; the word at 2 of the PSP tells where that block ends.
// The stack is put there, and the program refuses to run when image, .bss
// and stack (memory_needed, from the linker script) do not fit below it:
// clearing .bss or growing the stack beyond the block would overwrite the
// memory control block after it and whatever DOS keeps there. The refusals
// print with INT 21h 40h, which needs no .bss, and end with their own
// status before anything is opened. Their texts stay at the image's start,
// far from a stack that a block too small may have pushed into .data. They
// run as 8086 code, before the processor is known to be a 386, so they call
// DOS through services.h's 8086 macros, not its wrappers.
// clang-format off
asm(DOS_8086_SERVICES R"(
    .section .text.start, "ax"
    .code16
    .globl _start
_start:
    cld
    movw 2, %ax
    movw %cs, %bx
    subw %bx, %ax
    jae 1f
    xorw %ax, %ax
1:  movw $0xfffc, %sp
    cmpw $0x1000, %ax
    jae 2f
    movb $4, %cl
    shlw %cl, %ax
    andb $0xfc, %al
    movw %ax, %sp
2:
    # The break and critical-error answers go in before any call of DOS,
    # the refusals' included: with BREAK ON DOS looks for a Ctrl-C at each
    # call, and output sent to a device that is not there raises a
    # critical error. They go
    # straight into the vector table, which DOS puts back from the PSP at
    # exit; the layer puts its full critical-error handler in later.
    movw %cs, %bx
    xorw %ax, %ax
    movw %ax, %es
    cli
    movw $break_handler, %es:0x8c
    movw %bx, %es:0x8e
    movw $start_critical_error_handler, %es:0x90
    movw %bx, %es:0x92
    sti
    movw %bx, %es
    # An 8086 or 80186 keeps FLAGS bits 12-15 set; a 286 in real mode keeps
    # bits 12-14 clear; a 386 lets a program change them.
    pushf
    popw %bx
    movw %bx, %ax
    andw $0x0fff, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xf000, %ax
    cmpw $0xf000, %ax
    je no_386
    movw %bx, %ax
    orw $0x7000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    pushw %bx
    popf
    testw $0x7000, %ax
    jz no_386
    .globl processor_is_386
processor_is_386:
    cmpw $memory_needed, %sp
    jb short_of_memory
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    .code16gcc
    movzwl %sp, %esp
    calll start_program
    .code16
no_386:
    movw $no_386_message, %dx
    movw $no_386_end - no_386_message, %cx
    movb $)" DOS_STATUS_TEXT(TOLVADAR_STATUS_NO_386) R"(, %al
    jmp refuse
short_of_memory:
    movw $short_of_memory_message, %dx
    movw $short_of_memory_end - short_of_memory_message, %cx
    movb $)" DOS_STATUS_TEXT(TOLVADAR_STATUS_NO_MEMORY) R"(, %al
refuse:
    # A refusal goes out as the layer writes to a device: in raw mode, the
    # caller's mode put back after it, so that a Ctrl-S typed ahead cannot
    # hold it until a key is pressed (09h would write it in cooked mode);
    # a file takes it as it is. SI keeps the caller's mode, or 0.
    pushw %ax
    pushw %dx
    pushw %cx
    xorw %si, %si
    dos_8086_output_information
    jc 3f
    testb $0x80, %dl
    jz 3f
    movb $0, %dh
    movw %dx, %si
    orb $0x20, %dl
    dos_8086_set_output_information
3:  popw %cx
    popw %dx
    dos_8086_write_output
    testw %si, %si
    jz 4f
    movw %si, %dx
    dos_8086_set_output_information
4:  popw %ax
    dos_8086_exit
no_386_message:
    .ascii ")" TOLVADAR_BANNER R"(\r\n\r\nTolvadar Needs an 80386 or Later\r\n"
no_386_end:
short_of_memory_message:
    .ascii ")" TOLVADAR_BANNER R"(\r\n\r\nNot Enough Memory to Run Tolvadar\r\n"
short_of_memory_end:
    .code16gcc
)");
// clang-format on
