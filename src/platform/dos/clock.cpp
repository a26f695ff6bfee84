// time and localtime over the DOS clock, which keeps local time.
#include <ctime>

#include "calendar.h"
#include "int21.h"

extern "C" {

time_t
time(time_t *result)
{
    dos_registers date = {};
    dos_registers clock = {};
    dos_registers date_after = {};
    // Read again if midnight fell between the date and the time of day.
    do {
        date = {0x2a00, 0, 0, 0};
        (void)int21(&date);
        clock = {0x2c00, 0, 0, 0};
        (void)int21(&clock);
        date_after = {0x2a00, 0, 0, 0};
        (void)int21(&date_after);
    } while (date.cx != date_after.cx || date.dx != date_after.dx);
    const time_t now =
        seconds_since_1970(date.cx, date.dx >> 8, date.dx & 0xff, clock.cx >> 8,
                           clock.cx & 0xff, clock.dx >> 8);
    if (result != nullptr)
        *result = now;
    return now;
}

struct tm *
localtime(const time_t *when)
{
    static struct tm result;
    if (*when < 0)
        return nullptr;
    calendar_of(*when, &result);
    return &result;
}

} // extern "C"
