// services.h: every DOS service (INT 21h) that the layer calls, each named
// once; tests/dos/launch_services.h adds those that only LAUNCH.COM calls. A
// call has failed when DOS set the carry flag, and also when a critical error
// came during it, which DOS 2, or a DOS that could not take Fail for the
// answer, reports as a success with a short count or with bytes that never
// reached the disk. A wrapper of a call that can fail returns true when it
// succeeded; one that says it bypasses the record goes by the carry flag alone,
// or returns what it read where DOS has no failure to give. Each is forced
// inline: a few instructions around one INT 21h take less room in place than a
// call and its frame.
#pragma once

// The record of critical errors, which the INT 24h handler (handlers.cpp)
// sets through CS; it lives here, as every call is judged by it.
extern "C" {
inline volatile unsigned char critical_error_happened = 0;
}

inline unsigned short
offset_of(const void *pointer)
{
    return static_cast<unsigned short>(
        reinterpret_cast<unsigned long>(pointer));
}

// The program's one segment, which CS, DS, ES and SS all hold.
inline unsigned short
program_segment()
{
    unsigned short segment = 0;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// Pointers go in DX as 16-bit offsets: a .COM program's code, data and
// stack share one segment, which DS already holds.
struct dos_registers {
    unsigned short ax, bx, cx, dx;
};

// INT 21h itself, with registers in and out; returns true when DOS left
// the carry flag clear, as it does for a success (an error code in AX
// otherwise).
static inline bool
dos_int21(dos_registers *r)
{
    bool carry = false;
    asm volatile("int $0x21"
                 : "+a"(r->ax), "+b"(r->bx), "+c"(r->cx), "+d"(r->dx),
                   "=@ccc"(carry)
                 :
                 : "memory");
    return !carry;
}

static inline void
forget_critical_error()
{
    critical_error_happened = 0;
}

static inline bool
critical_error_came()
{
    return critical_error_happened != 0;
}

// Any INT 21h call, counted as above. One copy serves every file of the
// layer: inlined at each call, it would cost more than the call does.
[[gnu::noinline]] inline bool
dos_call(dos_registers *r)
{
    forget_critical_error();
    const bool done = dos_int21(r);
    return done && !critical_error_came();
}

// A call that answers in ES:BX; ES is put back to the program's segment,
// which DS holds.
static inline void
dos_call_for_far_address(unsigned short ax, unsigned short *segment,
                         unsigned short *offset)
{
    unsigned short es = 0;
    unsigned short bx = 0;
    asm volatile("int $0x21\n\tmovw %%es, %0\n\tpushw %%ds\n\tpopw %%es"
                 : "=r"(es), "+a"(ax), "=b"(bx)
                 :
                 : "memory");
    *segment = es;
    *offset = bx;
}

// 0Dh: writes every changed buffer of every drive out. It sets no carry
// of its own, so only the record tells of a failure.
[[gnu::always_inline]] inline bool
dos_reset_disks()
{
    dos_registers r = {0x0d00, 0, 0, 0};
    forget_critical_error();
    (void)dos_int21(&r);
    return !critical_error_came();
}

// 19h: the current drive, 0 for A:; bypasses the record.
[[gnu::always_inline]] inline unsigned short
dos_current_drive()
{
    dos_registers r = {0x1900, 0, 0, 0};
    (void)dos_int21(&r);
    return r.ax & 0xff;
}

// 25h: points interrupt vector number at segment:offset; bypasses the
// record. It takes the address in DS:DX, so DS holds segment for the call.
[[gnu::always_inline]] inline void
dos_set_vector(unsigned char number, unsigned short segment,
               unsigned short offset)
{
    asm volatile("pushw %%ds\n\tmovw %2, %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(static_cast<unsigned short>(0x2500 | number)),
                   "d"(offset), "r"(segment)
                 : "memory");
}

// 2Ch: the time of day, the hour (high byte) and minute (low), the second
// (high byte) and hundredth (low); bypasses the record.
[[gnu::always_inline]] inline void
dos_time(unsigned short *hour_minute, unsigned short *second_hundredth)
{
    dos_registers r = {0x2c00, 0, 0, 0};
    (void)dos_int21(&r);
    *hour_minute = r.cx;
    *second_hundredth = r.dx;
}

// 30h: the DOS version, the major number in the low byte and the minor in
// the high, as DOS gives it (3.30 is 1E03h); bypasses the record.
[[gnu::always_inline]] inline unsigned short
dos_version()
{
    dos_registers r = {0x3000, 0, 0, 0};
    (void)dos_int21(&r);
    return r.ax;
}

// 3306h (DOS 5 and later): the true DOS version, in 30h's form, whatever
// 30h says to the program; 0 where DOS does not know 3306h and answers AL
// FFh, as DOS 4 and earlier do. Bypasses the record.
[[gnu::always_inline]] inline unsigned short
dos_true_version()
{
    dos_registers r = {0x3306, 0, 0, 0};
    (void)dos_int21(&r);
    return (r.ax & 0xff) == 0xff ? 0 : r.bx;
}

// 3Dh's access modes.
enum { DOS_READ_ONLY = 0, DOS_READ_WRITE = 2 };

// 3Dh: opens an existing file or device; never creates one.
[[gnu::always_inline]] inline bool
dos_open(const char *path, unsigned char access, unsigned short *handle)
{
    dos_registers r = {static_cast<unsigned short>(0x3d00 | access), 0, 0,
                       offset_of(path)};
    if (!dos_call(&r))
        return false;
    *handle = r.ax;
    return true;
}

// 3Eh.
[[gnu::always_inline]] inline bool
dos_close(unsigned short handle)
{
    dos_registers r = {0x3e00, handle, 0, 0};
    return dos_call(&r);
}

// 3Fh: *got is the count DOS read, 0 at the end of the file.
[[gnu::always_inline]] inline bool
dos_read(unsigned short handle, char *bytes, unsigned short count,
         unsigned short *got)
{
    dos_registers r = {0x3f00, handle, count, offset_of(bytes)};
    if (!dos_call(&r))
        return false;
    *got = r.ax;
    return true;
}

// 40h: *written is the count DOS took, which may be short.
[[gnu::always_inline]] inline bool
dos_write(unsigned short handle, const char *bytes, unsigned short count,
          unsigned short *written)
{
    dos_registers r = {0x4000, handle, count, offset_of(bytes)};
    if (!dos_call(&r))
        return false;
    *written = r.ax;
    return true;
}

// 42h, from the start: moves the handle's position to offset.
[[gnu::always_inline]] inline bool
dos_seek(unsigned short handle, unsigned long offset)
{
    dos_registers r = {0x4200, handle,
                       static_cast<unsigned short>(offset >> 16),
                       static_cast<unsigned short>(offset & 0xffff)};
    return dos_call(&r);
}

// IOCTL 4400h: the handle's device information word (bit 7: a device; for
// a device, bit 5: raw mode).
[[gnu::always_inline]] inline bool
dos_device_information(unsigned short handle, unsigned short *information)
{
    dos_registers r = {0x4400, handle, 0, 0};
    if (!dos_call(&r))
        return false;
    *information = r.dx;
    return true;
}

// IOCTL 4401h: sets a device's information, its mode among it.
[[gnu::always_inline]] inline bool
dos_set_device_information(unsigned short handle, unsigned short information)
{
    dos_registers r = {0x4401, handle, 0,
                       static_cast<unsigned short>(information & 0xff)};
    return dos_call(&r);
}

// IOCTL 4407h: whether a device can take output now (AL FFh) or not (00h).
[[gnu::always_inline]] inline bool
dos_output_ready(unsigned short handle, bool *ready)
{
    dos_registers r = {0x4407, handle, 0, 0};
    if (!dos_call(&r))
        return false;
    *ready = (r.ax & 0xff) != 0;
    return true;
}

// IOCTL 440Eh: the drive letter (1 for A:) that a block drive answers to
// now, or 0 when no other letter maps to its unit; DOS 3.2 and later.
[[gnu::always_inline]] inline bool
dos_drive_owner(unsigned short drive, unsigned short *owner)
{
    dos_registers r = {0x440e, drive, 0, 0};
    if (!dos_call(&r))
        return false;
    *owner = r.ax & 0xff;
    return true;
}

// 4Ch: ends the program with status; DOS does not return.
[[noreturn, gnu::always_inline]] inline void
dos_exit(unsigned char status)
{
    dos_registers r = {static_cast<unsigned short>(0x4c00 | status), 0, 0, 0};
    (void)dos_int21(&r);
    for (;;) {
    }
}

// 52h: the far address of DOS's list of lists; bypasses the record.
[[gnu::always_inline]] inline void
dos_list_of_lists(unsigned short *segment, unsigned short *offset)
{
    dos_call_for_far_address(0x5200, segment, offset);
}

// 68h (DOS 3.3 and later): commits the file's buffers to the disk.
[[gnu::always_inline]] inline bool
dos_commit(unsigned short handle)
{
    dos_registers r = {0x6800, handle, 0, 0};
    return dos_call(&r);
}

// The services the start-up's refusals call, as GNU as macros for its 8086
// code: it runs before the processor is known to be a 386, so it cannot
// call the wrappers above, which compile to 386 code. Each is one INT 21h
// on handle 1, standard output, and leaves DOS's carry flag as it is.
// clang-format off
#define DOS_8086_SERVICES                                                     \
    /* 4400h: the output's device information word, in DX. */               \
    ".macro dos_8086_output_information\n"                                   \
    "    movw $0x4400, %ax\n    movw $1, %bx\n    int $0x21\n.endm\n"         \
    /* 4401h: sets the output's device information word to DX. */           \
    ".macro dos_8086_set_output_information\n"                               \
    "    movw $0x4401, %ax\n    movw $1, %bx\n    int $0x21\n.endm\n"         \
    /* 40h: writes CX bytes at DS:DX to the output. */                      \
    ".macro dos_8086_write_output\n"                                         \
    "    movb $0x40, %ah\n    movw $1, %bx\n    int $0x21\n.endm\n"           \
    /* 4Ch: ends the program with the status in AL. */                      \
    ".macro dos_8086_exit\n"                                                 \
    "    movb $0x4c, %ah\n    int $0x21\n.endm\n"
// clang-format on
