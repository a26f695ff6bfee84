#include "clock_string.h"

#include <cstdio>

#include "exit_status.h"
#include "failure.h"
#include "messages.h"
#include "platform.h"

// Writes value, 0 to 99, as two digits at text.
static void
put_two_digits(char *text, int value)
{
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
}

// Two fixed digits a field, written by hand rather than by snprintf, whose
// format would cost more than the rest of the run's own work on the clock,
// and which the DOS layer leaves out. hundredths_of reads with sscanf all
// the same: its %d takes a field of any length and sign, as
// add_clock_strings promises, and the DOS layer has it.
void
make_clock_string(char *buffer, int hours, int minutes)
{
    static const char zero_time[CLOCK_STRING_SIZE] = "00:00:00.00";
    for (int i = 0; i < CLOCK_STRING_SIZE; ++i)
        buffer[i] = zero_time[i];
    put_two_digits(buffer, hours);
    put_two_digits(buffer + 3, minutes);
}

void
current_clock_string(char *buffer)
{
    int hour = 0;
    int minute = 0;
    if (!local_time_of_day(&hour, &minute))
        fail(STATUS_NO_CLOCK, "%s", MESSAGE_NO_CLOCK);
    make_clock_string(buffer, hour, minute);
}

enum { HUNDREDTHS_PER_SECOND = 100 };
enum { HUNDREDTHS_PER_MINUTE = 60 * HUNDREDTHS_PER_SECOND };
enum { HUNDREDTHS_PER_HOUR = 60 * HUNDREDTHS_PER_MINUTE };
enum { HUNDREDTHS_PER_DAY = 24 * HUNDREDTHS_PER_HOUR };

// A field of `count` units, each `unit` hundredths long, as the hundredths
// it adds to a time of day. Whole days are dropped first, so that what is
// left is below a day whatever the field, and the sum of two texts' eight
// fields stays within 32 bits: no wider arithmetic, which a 16-bit
// target's compiler would call helpers for.
static long
hundredths_into_day(int count, long unit)
{
    const long units_per_day = HUNDREDTHS_PER_DAY / unit;
    long rest = count % units_per_day;
    if (rest < 0)
        rest += units_per_day;
    return rest * unit;
}

// The time of day that clock text gives, in hundredths from midnight.
static long
hundredths_of(const char *clock)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    (void)sscanf(clock, "%d:%d:%d.%d", &hours, &minutes, &seconds, &hundredths);
    return hundredths_into_day(hours, HUNDREDTHS_PER_HOUR) +
           hundredths_into_day(minutes, HUNDREDTHS_PER_MINUTE) +
           hundredths_into_day(seconds, HUNDREDTHS_PER_SECOND) +
           hundredths_into_day(hundredths, 1);
}

void
add_clock_strings(char *target, const char *addend)
{
    const long sum =
        (hundredths_of(target) + hundredths_of(addend)) % HUNDREDTHS_PER_DAY;
    make_clock_string(target, static_cast<int>(sum / HUNDREDTHS_PER_HOUR),
                      static_cast<int>(sum / HUNDREDTHS_PER_MINUTE % 60));
    put_two_digits(target + 6,
                   static_cast<int>(sum / HUNDREDTHS_PER_SECOND % 60));
    put_two_digits(target + 9, static_cast<int>(sum % HUNDREDTHS_PER_SECOND));
}
