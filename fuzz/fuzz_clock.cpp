// add_clock_strings over any 12-byte buffers: never undefined behaviour, a
// NUL-terminated clock-string-sized result, and for two well-formed clock
// strings the sum that hundredths-of-a-day arithmetic gives.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "clock_string.h"

static bool
is_digit(char c)
{
    return c >= '0' && c <= '9';
}

static int
two_digits(const char *p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

// Hundredths of a second in the clock string, or -1 if it is not one.
static long
hundredths_of(const char *clock)
{
    if (strlen(clock) != CLOCK_STRING_LENGTH)
        return -1;
    for (int i : {0, 1, 3, 4, 6, 7, 9, 10})
        if (!is_digit(clock[i]))
            return -1;
    if (clock[2] != ':' || clock[5] != ':' || clock[8] != '.')
        return -1;
    return ((two_digits(clock) * 60L + two_digits(clock + 3)) * 60 +
            two_digits(clock + 6)) *
               100 +
           two_digits(clock + 9);
}

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size != 2 * CLOCK_STRING_SIZE)
        return 0;
    char target[CLOCK_STRING_SIZE];
    char addend[CLOCK_STRING_SIZE];
    memcpy(target, data, CLOCK_STRING_SIZE);
    memcpy(addend, data + CLOCK_STRING_SIZE, CLOCK_STRING_SIZE);
    target[CLOCK_STRING_LENGTH] = '\0';
    addend[CLOCK_STRING_LENGTH] = '\0';
    const long a = hundredths_of(target);
    const long b = hundredths_of(addend);

    add_clock_strings(target, addend);
    if (memchr(target, '\0', CLOCK_STRING_SIZE) == nullptr)
        abort();
    if (a < 0 || b < 0)
        return 0;
    const long sum = (a + b) % (24L * 60 * 60 * 100);
    char expected[CLOCK_STRING_SIZE];
    snprintf(expected, sizeof expected, "%02ld:%02ld:%02ld.%02ld", sum / 360000,
             sum / 6000 % 60, sum / 100 % 60, sum % 100);
    if (strcmp(expected, target) != 0)
        abort();
    return 0;
}
