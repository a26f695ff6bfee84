// The .COM program's start: DOS loads it at offset 100h of one segment
// that CS, DS, ES and SS all hold, with the stack at the segment's top and
// the command tail at 80h. The compiled code is 32-bit code run in 16-bit
// mode, so calls are calll and ESP's high word must be 0.
#include <cstdlib>

#include "command_tail.h"

extern "C" {
extern const char psp_tail_length;
extern const char psp_tail[COMMAND_TAIL_MAX];
int tolvadar_argc;
char *tolvadar_argv[ARGUMENTS_MAX + 2];

void
split_arguments()
{
    static char storage[COMMAND_TAIL_MAX + ARGUMENTS_MAX];
    // DOS writes at most 127 bytes there; a longer count from a caller that
    // built the PSP itself must not run past the storage.
    int length = static_cast<unsigned char>(psp_tail_length);
    if (length > COMMAND_TAIL_MAX)
        length = COMMAND_TAIL_MAX;
    tolvadar_argc = split_command_tail(psp_tail, length, "TOLVADAR", storage,
                                       tolvadar_argv);
}
}

// .bss is zeroed before anything runs; there are no constructors to run
// (the linker script refuses any).
asm(R"(
    .section .text.start, "ax"
    .code16gcc
    .globl _start
_start:
    cld
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    movzwl %sp, %esp
    calll split_arguments
    pushl $tolvadar_argv
    pushl tolvadar_argc
    calll main
    pushl %eax
    calll exit
)");
