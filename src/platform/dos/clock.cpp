/*
 * Unpacks a DOS clock reading, high byte first, and hands on hour and minute only when all four
 * fields are in range: 0x173B gives 23 and 59.
 */
#include "clock.h"

bool
time_of_day_of_reading(unsigned short hour_minute,
                       unsigned short second_hundredth, int *hour, int *minute)
{
    const unsigned hours = hour_minute >> 8;
    const unsigned minutes = hour_minute & 0xffU;
    const unsigned seconds = second_hundredth >> 8;
    const unsigned hundredths = second_hundredth & 0xffU;
    const bool in_a_day =
        hours <= 23 && minutes <= 59 && seconds <= 59 && hundredths <= 99;
    if (!in_a_day)
        return false;
    *hour = static_cast<int>(hours);
    *minute = static_cast<int>(minutes);
    return true;
}
