#include <gtest/gtest.h>

#include "clock_string.h"
#include "exit_status.h"
#include "run_steps.h"

TEST(read_minutes, accepts_up_to_four_digits_and_one_day)
{
    struct {
        const char *text;
        bool valid;
        int minutes;
    } const cases[] = {
        {"90", true, 90},
        {"0090", true, 90},   // leading zeros within four characters
        {"00090", false, 0},  // five characters, whatever the value
        {"1440", true, 1440}, // a whole day
        {"1441", false, 0},
        {"9999", false, 0},
        {"", true, 0}, // empty means now
        {"0", true, 0},
        {"+5", false, 0},
        {"-5", false, 0},
        {"1.5", false, 0},
        {"5m", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"\xb5", false, 0}, // a byte above 127
        {"1\xb9", false, 0},
        {"abc", false, 0},
        {"12345678901", false, 0}, // long enough to overflow if not stopped
    };
    for (const auto &c : cases) {
        int minutes = -1;
        EXPECT_EQ(c.valid, read_minutes(c.text, &minutes))
            << '"' << c.text << '"';
        // A rejected text leaves the value alone.
        EXPECT_EQ(c.valid ? c.minutes : -1, minutes) << '"' << c.text << '"';
    }
}

TEST(parse_minutes_argument, writes_the_waiting_time)
{
    struct {
        const char *text, *expected;
    } const cases[] = {
        {"90", "01:30:00.00"},
        {"1440", "24:00:00.00"},
        {"", "00:00:00.00"},
        {"59", "00:59:00.00"},
    };
    for (const auto &c : cases) {
        char waiting[CLOCK_STRING_SIZE];
        parse_minutes_argument(c.text, waiting);
        EXPECT_STREQ(c.expected, waiting) << '"' << c.text << '"';
    }
}

TEST(parse_minutes_argument, ends_with_status_bad_minutes_when_invalid)
{
    char waiting[CLOCK_STRING_SIZE];
    EXPECT_EXIT(parse_minutes_argument("1441", waiting),
                ::testing::ExitedWithCode(STATUS_BAD_MINUTES), "");
}

// A time zone that could not be loaded would make the clock another
// zone's: the run ends as with no clock at all.
TEST(read_current_time, ends_with_status_no_clock_without_the_time_zone)
{
    char current[CLOCK_STRING_SIZE];
    EXPECT_EXIT(read_current_time(current, false),
                ::testing::ExitedWithCode(STATUS_NO_CLOCK), "");
}
