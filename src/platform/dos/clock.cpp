// time and localtime over the DOS clock, which keeps local time.
#include <ctime>

#include "calendar.h"
#include "services.h"

extern "C" {

time_t
time(time_t *result)
{
    unsigned short year = 0;
    unsigned short month_day = 0;
    unsigned short year_after = 0;
    unsigned short month_day_after = 0;
    unsigned short hour_minute = 0;
    unsigned short second_hundredth = 0;
    // Read again if midnight fell between the date and the time of day.
    do {
        dos_date(&year, &month_day);
        dos_time(&hour_minute, &second_hundredth);
        dos_date(&year_after, &month_day_after);
    } while (year != year_after || month_day != month_day_after);
    // A reading no clock shows would be folded into some other time of day:
    // it is a clock that cannot be read, as time's -1 says.
    time_t now = -1;
    if (is_time_of_day(hour_minute >> 8, hour_minute & 0xff,
                       second_hundredth >> 8, second_hundredth & 0xff))
        now = seconds_since_1970(year, month_day >> 8, month_day & 0xff,
                                 hour_minute >> 8, hour_minute & 0xff,
                                 second_hundredth >> 8);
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
