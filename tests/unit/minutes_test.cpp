#include <gtest/gtest.h>

#include "clock_string.h"
#include "exit_status.h"
#include "run_steps.h"

// Valid minutes become the waiting time; anything else ends the run.
TEST(parse_minutes_argument, accepts_up_to_four_digits_and_one_day)
{
    struct {
        const char *text;
        bool valid;
        const char *waiting; // when valid
    } const cases[] = {
        {"90", true, "01:30:00.00"},
        {"0090", true, "01:30:00.00"}, // leading zeros within four characters
        {"00090", false, ""},          // five characters, whatever the value
        {"1440", true, "24:00:00.00"}, // a whole day
        {"1441", false, ""},
        {"9999", false, ""},
        {"", true, "00:00:00.00"}, // empty means now
        {"0", true, "00:00:00.00"},
        {"59", true, "00:59:00.00"},
        {"+5", false, ""},
        {"-5", false, ""},
        {"1.5", false, ""},
        {"5m", false, ""},
        {" 5", false, ""},
        {"5 ", false, ""},
        {"\xb5", false, ""}, // a byte above 127
        {"1\xb9", false, ""},
        {"abc", false, ""},
        {"12345678901", false, ""}, // long enough to overflow if not stopped
    };
    for (const auto &c : cases) {
        char waiting[CLOCK_STRING_SIZE] = "unchanged";
        if (!c.valid) {
            EXPECT_EXIT(parse_minutes_argument(c.text, waiting),
                        ::testing::ExitedWithCode(STATUS_BAD_MINUTES), "")
                << '"' << c.text << '"';
            continue;
        }
        parse_minutes_argument(c.text, waiting);
        EXPECT_STREQ(c.waiting, waiting) << '"' << c.text << '"';
    }
}
