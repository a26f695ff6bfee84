// The platform's part of a run on DOS, over the layer's stdio, its DOS
// services, its handlers and its clock.
#include "clock.h"
#include "handlers.h"
#include "platform.h"
#include "services.h"
#include "stdio_dos.h"

// A caller may start the program with one of the standard handles closed;
// the host file would then be opened on it and receive the report. Open
// takes the lowest free handle, so NUL fills the closed ones in order.
// Where DOS has no room for NUL, the layer's fopen refuses the handle that
// the file would get, and the run ends as for a file that cannot be opened.
void
prepare_process()
{
    install_handlers();
    for (unsigned short handle = 0; handle <= 2; ++handle) {
        unsigned short information = 0;
        if (dos_device_information(handle, &information))
            continue;
        unsigned short null_handle = 0;
        if (!dos_open("NUL", DOS_READ_WRITE, &null_handle))
            return;
    }
}

// DOS keeps local time and has no time zone to load.
void
load_time_zone()
{
}

// One reading of 2Ch holds the hour and the minute together, so no tick
// of the clock can fall between them.
bool
local_time_of_day(int *hour, int *minute)
{
    unsigned short hour_minute = 0;
    unsigned short second_hundredth = 0;
    dos_time(&hour_minute, &second_hundredth);
    return time_of_day_of_reading(hour_minute, second_hundredth, hour, minute);
}

FILE *
open_update_stream(const char *path)
{
    return fopen(path, "rb+");
}

// DOS has no FIFOs or pipes to open by name; its devices are the rest.
bool
is_regular_file(FILE *stream)
{
    return !is_device(stream);
}

// Nothing of a handle names its file: two opens of one file are two
// entries of DOS's file table, which documented calls do not show.
bool
is_host_file(FILE * /*output*/, FILE * /*host_file*/, const char * /*path*/)
{
    return false;
}

// The layer's fflush commits a file to the disk already, and passes a
// device by.
bool
commit_known_stream(FILE *stream, bool /*regular*/)
{
    return fflush(stream) == 0 && ferror(stream) == 0;
}

int
next_byte(FILE *stream)
{
    return getc(stream);
}
