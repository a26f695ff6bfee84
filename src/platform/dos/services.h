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

// IOCTL 4401h: sets a device's information, its mode among it.
inline bool
dos_set_device_information(unsigned short handle, unsigned short information)
{
    dos_registers r = {0x4401, handle, 0,
                       static_cast<unsigned short>(information & 0xff)};
    return dos_call(&r);
}
