// The device writer of the layer's stdio.
#include "device_output.h"

#include "services.h"

// A raw write reports nothing a driver does not report: a serial port that
// the machine lacks takes every byte of one and sends none. So the device
// is asked first whether it can take output (IOCTL 4407h), for a while, as
// a printer may be busy; one that stays unready fails the write. (Cooked
// mode met that missing port only by chance, in its look at the input.)
enum { READY_WAIT_TICKS = 37 }; // about two seconds of the BIOS's timer

// The BIOS's tick count, at 0040h:006Ch, read in place: INT 1Ah would
// clear the midnight flag that DOS needs to move the date on.
static unsigned short
bios_ticks()
{
    unsigned short ticks = 0;
    asm volatile("pushw %%fs\n\t"
                 "movw $0x40, %0\n\t"
                 "movw %0, %%fs\n\t"
                 "movw %%fs:0x6c, %0\n\t"
                 "popw %%fs"
                 : "=r"(ticks));
    return ticks;
}

// Whether the device on handle can take output, asked until it says so or
// the wait is over.
static bool
device_takes_output(unsigned short handle)
{
    const unsigned short start = bios_ticks();
    for (;;) {
        bool ready = false;
        if (!dos_output_ready(handle, &ready))
            return false;
        if (ready)
            return true;
        if (static_cast<unsigned short>(bios_ticks() - start) >
            READY_WAIT_TICKS)
            return false;
    }
}

// A character device goes out in raw mode (IOCTL 4401h, bit 5): in its
// usual cooked mode DOS looks at the keyboard at every byte, where a Ctrl-C
// would break the run and a Ctrl-S would stop it until a key is pressed,
// and it stops the write at a Ctrl-Z. The caller's mode is put back after
// the write, as the caller's shell shares the device.
bool
write_to_device(unsigned short handle, const char *bytes, int count)
{
    if (!device_takes_output(handle))
        return false;
    unsigned short mode = 0;
    if (!dos_device_information(handle, &mode))
        return false;
    if (!dos_set_device_information(handle,
                                    static_cast<unsigned short>(mode | 0x20)))
        return false;
    bool failed = false;
    int done = 0;
    while (!failed && done < count) {
        unsigned short written = 0;
        // A raw device that takes nothing takes nothing more on a retry.
        failed =
            !dos_write(handle, bytes + done,
                       static_cast<unsigned short>(count - done), &written) ||
            written == 0;
        done += written;
    }
    return dos_set_device_information(handle, mode) && !failed;
}
