#include "clock_string.h"

#include <cstdio>

#include "exit_status.h"
#include "failure.h"
#include "messages.h"

// Writes value, 0 to 99, as two digits at text.
static void
put_two_digits(char *text, int value)
{
    text[0] = static_cast<char>('0' + value / 10);
    text[1] = static_cast<char>('0' + value % 10);
}

// Written by hand: a call of snprintf would cost more than the rest of the
// run's own work on the clock.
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
clock_string_at(char *buffer, std::time_t when)
{
    if (when == static_cast<std::time_t>(-1))
        fail(STATUS_NO_CLOCK, "%s", MESSAGE_NO_CLOCK);
    // One thread and one call per run, so the shared result of localtime is
    // safe, and it is the one conversion every target platform has.
    const std::tm *local =
        std::localtime(&when); // NOLINT(concurrency-mt-unsafe)
    if (local != nullptr) {
        make_clock_string(buffer, local->tm_hour, local->tm_min);
        return;
    }
    fail(STATUS_NO_CLOCK, "%s", MESSAGE_NO_CLOCK);
}

void
current_clock_string(char *buffer, bool zone_loaded)
{
    if (!zone_loaded)
        fail(STATUS_NO_CLOCK, "%s", MESSAGE_NO_CLOCK);
    clock_string_at(buffer, std::time(nullptr));
}

// Moves whole units of `base` out of *total, which is left below base, and
// returns how many moved: the carry into the next field, however large the
// field was.
static long long
carry_out(long long *total, long long base)
{
    if (*total < base)
        return 0;
    const long long units = *total / base;
    *total -= units * base;
    return units;
}

void
add_clock_strings(char *target, const char *addend)
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    int add_hours = 0;
    int add_minutes = 0;
    int add_seconds = 0;
    int add_hundredths = 0;
    (void)sscanf(target, "%d:%d:%d.%d", &hours, &minutes, &seconds,
                 &hundredths);
    (void)sscanf(addend, "%d:%d:%d.%d", &add_hours, &add_minutes, &add_seconds,
                 &add_hundredths);

    // Sums are taken wide so that no field of any text can overflow.
    long long sum_hundredths = 0LL + hundredths + add_hundredths;
    long long sum_seconds =
        0LL + seconds + add_seconds + carry_out(&sum_hundredths, 100);
    long long sum_minutes =
        0LL + minutes + add_minutes + carry_out(&sum_seconds, 60);
    const long long sum_hours =
        (0LL + hours + add_hours + carry_out(&sum_minutes, 60)) % 24;

    // Text the tool never makes can leave a field negative or wide; such a
    // sum is written in full to scratch and cut to the clock string's size.
    char sum[4 * 21 + 4];
    (void)snprintf(sum, sizeof sum, "%2lld:%2lld:%2lld.%2lld", sum_hours,
                   sum_minutes, sum_seconds, sum_hundredths);
    int length = 0;
    // Each field is two wide at least, so no NUL comes before the length.
    for (; length < CLOCK_STRING_LENGTH && sum[length] != '\0'; ++length)
        target[length] = sum[length] == ' ' ? '0' : sum[length];
    target[length] = '\0';
}
