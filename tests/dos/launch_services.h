// launch_services.h: the DOS services (INT 21h) that LAUNCH.COM calls and
// the tool does not, over services.h's calls and named as it names them.
#pragma once

#include "services.h"

// Where 4B00h keeps SP, reached through CS.
inline unsigned short exec_saved_sp = 0;

// 35h: interrupt vector number's address; bypasses the record.
[[gnu::always_inline]] inline void
dos_get_vector(unsigned char number, unsigned short *segment,
               unsigned short *offset)
{
    dos_call_for_far_address(static_cast<unsigned short>(0x3500 | number),
                             segment, offset);
}

// 48h: a block of paragraphs at *segment; where there is no such block,
// fails with the largest there is in *largest.
[[gnu::always_inline]] inline bool
dos_allocate(unsigned short paragraphs, unsigned short *segment,
             unsigned short *largest)
{
    dos_registers r = {0x4800, paragraphs, 0, 0};
    if (!dos_call(&r)) {
        *largest = r.bx;
        return false;
    }
    *segment = r.ax;
    return true;
}

// 4Ah: makes the program's own block, which ES holds, paragraphs long.
[[gnu::always_inline]] inline bool
dos_resize_own_block(unsigned short paragraphs)
{
    dos_registers r = {0x4a00, paragraphs, 0, 0};
    return dos_call(&r);
}

// 4B00h's parameter block: the environment's segment (0: a copy of the
// caller's), then the far addresses of the command tail and the two FCBs.
struct dos_exec_block {
    unsigned short environment;
    unsigned short tail_offset, tail_segment;
    unsigned short fcb1_offset, fcb1_segment;
    unsigned short fcb2_offset, fcb2_segment;
};

// 4B00h: runs the program at path and waits for its end; *error is DOS's
// code when the program could not be started. Bypasses the record, as the
// program's critical errors are its own. DOS 2 keeps no register but CS:IP,
// so SS:SP and the segment registers come back from CS, which holds the
// program's one segment, and SP from a word reached through it.
[[gnu::always_inline]] inline bool
dos_exec(const char *path, const dos_exec_block *block, unsigned short *error)
{
    unsigned short ax = 0x4b00;
    bool carry = false;
    asm volatile("pushl %%ebp\n\t"
                 "movw %%sp, %%cs:%[saved]\n\t"
                 "int $0x21\n\t"
                 "movw %%cs, %%cx\n\t"
                 "movw %%cx, %%ss\n\t"
                 "movw %%cs:%[saved], %%sp\n\t"
                 "movw %%cx, %%ds\n\t"
                 "movw %%cx, %%es\n\t"
                 "movzwl %%sp, %%esp\n\t"
                 "popl %%ebp"
                 : "+a"(ax), "=@ccc"(carry), [saved] "+m"(exec_saved_sp),
                   "+d"(path), "+b"(block)
                 :
                 : "memory", "ecx", "esi", "edi");
    *error = ax;
    return !carry;
}

// 4Dh: the status the last program run by 4B00h ended with (AL) and how it
// ended (AH); bypasses the record.
[[gnu::always_inline]] inline unsigned short
dos_child_status()
{
    dos_registers r = {0x4d00, 0, 0, 0};
    (void)dos_int21(&r);
    return r.ax;
}

// IOCTL 440Fh: makes drive (1 for A:) the letter its unit answers to.
[[gnu::always_inline]] inline bool
dos_set_drive_owner(unsigned short drive)
{
    dos_registers r = {0x440f, drive, 0, 0};
    return dos_call(&r);
}

// 67h: lets the program have count handles, in a job file table of its own
// past 20.
[[gnu::always_inline]] inline bool
dos_set_handle_count(unsigned short count)
{
    dos_registers r = {0x6700, count, 0, 0};
    return dos_call(&r);
}
