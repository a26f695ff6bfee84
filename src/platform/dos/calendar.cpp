/*
 * Converts between a calendar date and seconds, both ways through whole days since 1970-01-01.
 * Inside the arithmetic a year runs from March to February and 400 years make an era of 146097
 * days, so integer formulas handle leap years without a table. A separate check tells whether
 * clock fields are in range.
 */
#include "calendar.h"

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, with
// the year counted from March so that the leap day comes last.
static long
days_from_civil(long year, long month, long day)
{
    year -= month <= 2 ? 1 : 0;
    const long era = year / 400;
    const long year_of_era = year - era * 400;
    const long day_of_year =
        (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 1970-01-01 becomes year 1969, era 4, year_of_era 369 and day_of_era 135080; 4 * 146097 +
    // 135080 is 719468, so the result is 0.
    return era * 146097 + day_of_era - 719468;
}

long long
seconds_since_1970(int year, int month, int day, int hour, int minute,
                   int second)
{
    return days_from_civil(year, month, day) * 86400LL + hour * 3600LL +
           minute * 60LL + second;
}

void
calendar_of(long long seconds, struct tm *result)
{
    // Whole days first, so that the rest is 32-bit arithmetic.
    long days = static_cast<long>(seconds / 86400);
    long rest = static_cast<long>(seconds - days * 86400LL);
    result->tm_hour = static_cast<int>(rest / 3600);
    result->tm_min = static_cast<int>(rest / 60 % 60);
    result->tm_sec = static_cast<int>(rest % 60);
    result->tm_wday = static_cast<int>((days + 4) % 7); // 1970-01-01: Thursday
    days += 719468;
    const long era = days / 146097;
    const long day_of_era = days - era * 146097;
    // Leap days come out before the division by 365: an era's last day, 146096, becomes 145999 and
    // gives year 399, not 400.
    const long year_of_era = (day_of_era - day_of_era / 1460 +
                              day_of_era / 36524 - day_of_era / 146096) /
                             365;
    const long day_of_year =
        day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const long month_index = (5 * day_of_year + 2) / 153;
    const long day = day_of_year - (153 * month_index + 2) / 5 + 1;
    const long month = month_index < 10 ? month_index + 3 : month_index - 9;
    const long year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    result->tm_mday = static_cast<int>(day);
    result->tm_mon = static_cast<int>(month - 1);
    result->tm_year = static_cast<int>(year - 1900);
    // day_of_year counts from March 1 but tm_yday from January 1, hence the second conversion.
    result->tm_yday =
        static_cast<int>(days - 719468 - days_from_civil(year, 1, 1));
    result->tm_isdst = 0;
}

bool
is_time_of_day(unsigned hour, unsigned minute, unsigned second,
               unsigned hundredths)
{
    return hour <= 23 && minute <= 59 && second <= 59 && hundredths <= 99;
}
