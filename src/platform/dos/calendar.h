// calendar.h: seconds since 1970-01-01 00:00 and back, for the DOS clock's
// own date and time, with no time zone. Dates from 1970 to 9999; and which
// times of day the DOS clock can show.
#pragma once

#include <ctime>

// The seconds from 1970-01-01 00:00:00 to the given date and time.
long long seconds_since_1970(int year, int month, int day, int hour, int minute,
                             int second);

// Fills *result with the date and time `seconds` after 1970-01-01 00:00:00,
// as gmtime does; tm_isdst is 0.
void calendar_of(long long seconds, struct tm *result);

// Whether the DOS clock's fields (INT 21h 2Ch: CH, CL, DH, DL) are a time of
// day: hour 0 to 23, minute and second 0 to 59, hundredths 0 to 99. The call
// has no error flag, so a reading outside these is a clock driver's fault.
bool is_time_of_day(unsigned hour, unsigned minute, unsigned second,
                    unsigned hundredths);
