// services.h: the DOS services the layer's stdio and platform call, each
// named once. A call has failed when DOS set the carry flag, and also when
// a critical error came during it, which DOS 2, or a DOS that could not
// take Fail for the answer, reports as a success with a short count or with
// bytes that never reached the disk. Each returns true when it succeeded.
// They are inline: each is a few instructions around one INT 21h.
#pragma once

#include "handlers.h"
#include "int21.h"

// Any INT 21h call, counted as above.
inline bool
dos_call(dos_registers *r)
{
    forget_critical_error();
    const bool failed = int21(r);
    return !failed && !critical_error_came();
}

// 3Dh, access 2: opens an existing file or device for reading and writing;
// never creates one.
inline bool
dos_open(const char *path, unsigned short *handle)
{
    dos_registers r = {0x3d02, 0, 0, offset_of(path)};
    if (!dos_call(&r))
        return false;
    *handle = r.ax;
    return true;
}

// 3Eh.
inline bool
dos_close(unsigned short handle)
{
    dos_registers r = {0x3e00, handle, 0, 0};
    return dos_call(&r);
}

// 40h: *written is the count DOS took, which may be short.
inline bool
dos_write(unsigned short handle, const char *bytes, unsigned short count,
          unsigned short *written)
{
    dos_registers r = {0x4000, handle, count, offset_of(bytes)};
    if (!dos_call(&r))
        return false;
    *written = r.ax;
    return true;
}

// IOCTL 4400h: the handle's device information word (bit 7: a device; for
// a device, bit 5: raw mode).
inline bool
dos_device_information(unsigned short handle, unsigned short *information)
{
    dos_registers r = {0x4400, handle, 0, 0};
    if (!dos_call(&r))
        return false;
    *information = r.dx;
    return true;
}

// IOCTL 4407h: whether a device can take output now (AL FFh) or not (00h).
inline bool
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
inline bool
dos_drive_owner(unsigned short drive, unsigned short *owner)
{
    dos_registers r = {0x440e, drive, 0, 0};
    if (!dos_call(&r))
        return false;
    *owner = r.ax & 0xff;
    return true;
}

// 60h (DOS 3.0 and later): path's full name as DOS resolves it, with the
// drive behind a SUBST or JOIN letter, into name, TRUE_NAME_SIZE bytes.
enum { TRUE_NAME_SIZE = 128 };
inline bool
dos_true_name(const char *path, char *name)
{
    // 60h takes the path in DS:SI and the buffer in ES:DI; ES holds the
    // program's one segment, as DS does.
    unsigned short ax = 0x6000;
    const char *source = path;
    char *target = name;
    bool carry = false;
    forget_critical_error();
    asm volatile("int $0x21"
                 : "+a"(ax), "+S"(source), "+D"(target), "=@ccc"(carry)
                 :
                 : "memory", "bx", "cx", "dx");
    return !carry && !critical_error_came();
}

// IOCTL 4401h: sets a device's information, its mode among it.
inline bool
dos_set_device_information(unsigned short handle, unsigned short information)
{
    dos_registers r = {0x4401, handle, 0,
                       static_cast<unsigned short>(information & 0xff)};
    return dos_call(&r);
}
