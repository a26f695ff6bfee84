/*
 * Checks the code that builds, adds and converts clock strings of the form HH:MM:SS.hh.
 * make_clock_string supplies inputs for add_clock_strings, which adds its second string into its
 * first, modulo a day. clock_string_at depends on the process-wide TZ setting, so its tests share
 * a fixture that saves the zone and puts it back. A time that cannot be converted ends the
 * process, so that case runs as a death test and is judged by exit status.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>

#include "clock_string.h"
#include "event_line.h"
#include "exit_status.h"

TEST(make_clock_string, zero_fills_and_allows_a_whole_day)
{
    struct {
        int hours, minutes;
        const char *expected;
    } const cases[] = {
        {0, 0, "00:00:00.00"},
        {9, 7, "09:07:00.00"},  // zeros, not blanks
        {24, 0, "24:00:00.00"}, // the waiting time of 1440 minutes
        {23, 59, "23:59:00.00"},
        {99, 59, "99:59:00.00"}, // the widest the two digits hold
    };
    // A result one character short or long fails as surely as a wrong digit, since the whole
    // string is compared.
    for (const auto &c : cases) {
        char clock[CLOCK_STRING_SIZE];
        make_clock_string(clock, c.hours, c.minutes);
        EXPECT_STREQ(c.expected, clock) << c.hours << ":" << c.minutes;
    }
}

// Every waiting time the minutes argument allows, against every time of day,
// checked against minute arithmetic that shares nothing with the clock code.
TEST(add_clock_strings, matches_minute_arithmetic_for_every_input)
{
    // Counts the wrong sums over all 1441 * 1440 pairs, about two million, so that one broken rule
    // does not print a message for each.
    int failures = 0;
    for (int waiting = 0; waiting <= 1440; ++waiting) {
        for (int now = 0; now < 1440; ++now) {
            char target[CLOCK_STRING_SIZE], addend[CLOCK_STRING_SIZE];
            // A waiting time of 1440 becomes 24:00, an hour that no time of day has, so the
            // addition must accept it as input and still give a sum below 24:00.
            make_clock_string(target, waiting / 60, waiting % 60);
            make_clock_string(addend, now / 60, now % 60);
            add_clock_strings(target, addend);
            const int sum = (now + waiting) % 1440;
            // The expected digits come straight from the minute count. For sum 845 they are 845 /
            // 600 = 1, 14 % 10 = 4, 5 / 10 = 0 and 845 % 10 = 5, so 14:05. The last needs no % 60
            // first, because 60 is a multiple of 10.
            const char expected[CLOCK_STRING_SIZE] = {
                static_cast<char>('0' + sum / 600),
                static_cast<char>('0' + sum / 60 % 10),
                ':',
                static_cast<char>('0' + sum % 60 / 10),
                static_cast<char>('0' + sum % 10),
                ':',
                '0',
                '0',
                '.',
                '0',
                '0',
                '\0'};
            // The increment stands after the comparison, so only mismatches count; those past the
            // tenth are counted but not printed.
            if (strcmp(expected, target) != 0 && ++failures <= 10)
                ADD_FAILURE() << "waiting " << waiting << " at minute " << now
                              << ": got " << target << ", want " << expected;
        }
    }
    EXPECT_EQ(0, failures);
}

TEST(add_clock_strings, carries_through_every_field)
{
    // The fields must be carried from the right. In 23:59:59.99 plus 00:00:00.01 the hundredths
    // reach 100 and leave 0, the seconds and the minutes each reach 60 and leave 0, and the hour
    // reaches 24 and wraps to 0.
    struct {
        const char *target, *addend, *expected;
    } const cases[] = {
        {"00:15:00.00", "23:50:00.00", "00:05:00.00"}, // passes midnight
        {"24:00:00.00", "13:27:00.00", "13:27:00.00"}, // a day adds nothing
        {"01:30:00.00", "09:45:00.00", "11:15:00.00"}, // minute carry
        {"23:59:59.99", "00:00:00.01", "00:00:00.00"}, // every field carries
        {"00:00:59.50", "00:00:00.50", "00:01:00.00"}, // hundredths to minutes
        {"00:00:00.99", "00:00:00.99", "00:00:01.98"}, // carry at 100, not 99
        {"00:00:30.00", "00:00:30.00", "00:01:00.00"}, // carry at 60, not 59
        {"00:00:00.00", "09:07:00.00", "09:07:00.00"}, // zero-filled
        {"12:00:00.00", "junk", "12:00:00.00"},        // unreadable is 0
    };
    for (const auto &c : cases) {
        // The sum replaces the first operand, so each case works on a writable copy and the table
        // keeps its text for the failure message.
        char target[CLOCK_STRING_SIZE];
        strcpy(target, c.target);
        add_clock_strings(target, c.addend);
        EXPECT_STREQ(c.expected, target) << c.target << " + " << c.addend;
    }
}

TEST(add_clock_strings, cut_to_the_event_time_length_is_hh_mm)
{
    char clock[CLOCK_STRING_SIZE] = "13:05:00.00";
    add_clock_strings(clock, "00:00:00.00");
    // The cut must fall at index 5, just before the second colon, to leave the five characters
    // that an event line holds.
    clock[EVENT_TIME_LENGTH] = '\0';
    EXPECT_STREQ("13:05", clock);
}

#if defined(_WIN32)
static void
set_zone(const char *zone)
{
    // An empty value removes the variable in the Windows C library, which makes this the
    // counterpart of unsetenv.
    _putenv_s("TZ", zone == nullptr ? "" : zone);
    _tzset();
}
#else
static void
set_zone(const char *zone)
{
    if (zone == nullptr)
        unsetenv("TZ");
    else
        setenv("TZ", zone, 1);
    // Changing TZ alone is not enough: the C library keeps the zone it last read until tzset makes
    // it read the variable again.
    tzset();
}
#endif

class clock_string_at_zone : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The text is copied because the pointer from getenv may no longer be valid once the
        // variable is changed. had_zone keeps an unset variable apart from one that is set but
        // empty.
        const char *zone = getenv("TZ");
        had_zone = zone != nullptr;
        if (had_zone)
            snprintf(saved_zone, sizeof saved_zone, "%s", zone);
    }
    void TearDown() override
    {
        // Runs after a failed test too, so a zone set by one test does not reach the next.
        set_zone(had_zone ? saved_zone : nullptr);
    }
    bool had_zone = false;
    char saved_zone[256] = "";
};

TEST_F(clock_string_at_zone, converts_to_local_time_and_drops_seconds)
{
    // In a TZ string the offset is what must be added to local time to reach UTC, so a minus sign
    // means east: XYZ-5:30 turns 14:20 into 19:50.
    const std::time_t instant = 1709648437; // 2024-03-05 14:20:37 UTC
    struct {
        const char *zone;
        std::time_t when;
        const char *expected;
    } const cases[] = {
        {"UTC0", instant, "14:20:00.00"},
        {"XYZ-5:30", instant, "19:50:00.00"}, // half-hour zone east of UTC
        {"ABC+10", instant, "04:20:00.00"}, // the local date is the day before
        // A 32-bit time_t ends at 2038-01-19 03:14:07 UTC.
        {"UTC0", static_cast<std::time_t>(2147483648LL), "03:14:00.00"},
        {"UTC0", static_cast<std::time_t>(4102497037LL), "14:30:00.00"}, // 2100
    };
    // With a 32-bit time_t the casts above could not hold 2147483648, and the late cases would
    // test some other instant.
    static_assert(sizeof(std::time_t) >= 8, "time_t must outlast 2038");
    for (const auto &c : cases) {
        set_zone(c.zone);
        // The filler makes a call that writes nothing show up as "unchanged" in the failure.
        char clock[CLOCK_STRING_SIZE] = "unchanged";
        clock_string_at(clock, c.when);
        EXPECT_STREQ(c.expected, clock) << c.zone << " " << c.when;
    }
}

TEST_F(clock_string_at_zone, refuses_a_time_that_cannot_be_converted)
{
    set_zone("UTC0");
    const std::time_t unconvertible[] = {
        static_cast<std::time_t>(-1), // what time() returns on failure
#if defined(_WIN32)
        // msvcrt's 64-bit localtime stops at the end of the year 3000.
        static_cast<std::time_t>(32535244800LL), // 3001-01-02 00:00 UTC
#else
        std::numeric_limits<std::time_t>::max(), // year beyond struct tm
#endif
    };
    // -1 is also a real instant, one second before 1970 in UTC, yet it must be refused because
    // time() uses it to report failure.
    for (const std::time_t when : unconvertible) {
        char clock[CLOCK_STRING_SIZE] = "unchanged";
        EXPECT_EXIT(clock_string_at(clock, when),
                    ::testing::ExitedWithCode(STATUS_NO_CLOCK), "")
            << when;
    }
}
