// The DOS layer's pure functions, built for the host and held against the
// host's C library: every format and scan the tool uses, the command tail
// and where it is whole, and the clock's reading.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "banner.h"
#include "clock.h"
#include "command_tail.h"
#include "event_line.h"
#include "format.h"
#include "messages.h"

namespace
{

void
append_byte(void *context, char c)
{
    static_cast<std::string *>(context)->push_back(c);
}

__attribute__((format(printf, 2, 3))) std::string
layer_format(int *count, const char *format, ...)
{
    std::string text;
    va_list arguments;
    va_start(arguments, format);
    *count = format_with(append_byte, &text, format, arguments);
    va_end(arguments);
    return text;
}

__attribute__((format(scanf, 2, 3))) int
layer_scan(const char *text, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int count = scan_text(text, format, arguments);
    va_end(arguments);
    return count;
}

// Formats with the layer and with the host's snprintf, and compares the
// texts and the counts. A macro, so that each format stays a literal that
// -Wformat checks.
#define EXPECT_SAME_FORMAT(...)                                                \
    do {                                                                       \
        char host[256];                                                        \
        const int host_count = snprintf(host, sizeof host, __VA_ARGS__);       \
        ASSERT_LT(host_count, static_cast<int>(sizeof host)) << #__VA_ARGS__;  \
        int our_count = -1;                                                    \
        const std::string ours = layer_format(&our_count, __VA_ARGS__);        \
        EXPECT_EQ(host_count, our_count) << #__VA_ARGS__;                      \
        EXPECT_EQ(std::string(host), ours) << #__VA_ARGS__;                    \
    } while (0)

} // namespace

// The driver's own formats, with the arguments it passes: a conversion
// added to one that the layer lacks fails here.
TEST(dos_format, gives_the_report_and_message_formats_as_the_c_library_does)
{
    const char *const texts[] = {"", "03:00\r\n", "C:\\PCB\\PCBOARD.DAT",
                                 "100% sure", "Event 09:07\r\n"};
    for (const char *text : texts) {
        EXPECT_SAME_FORMAT("%s", text);
        EXPECT_SAME_FORMAT("%s%c%c", text, '\r', '\n');
        EXPECT_SAME_FORMAT(REPORT_CURRENT_TIME, text);
        EXPECT_SAME_FORMAT(REPORT_NEXT_EVENT, text);
        EXPECT_SAME_FORMAT(MESSAGE_CANNOT_OPEN, text);
        EXPECT_SAME_FORMAT(MESSAGE_ENDS_EARLY, text, EVENT_LINE_NUMBER);
        EXPECT_SAME_FORMAT(MESSAGE_TOO_LONG, EVENT_LINE_NUMBER, text);
        EXPECT_SAME_FORMAT(MESSAGE_NO_EVENT_TIME, EVENT_LINE_NUMBER, text);
        EXPECT_SAME_FORMAT(MESSAGE_CANNOT_READ, text);
        EXPECT_SAME_FORMAT(MESSAGE_CANNOT_WRITE, text);
    }
    EXPECT_SAME_FORMAT(TOLVADAR_BANNER "\n");
    for (const char *message :
         {REPORT_EVENT_TIME, MESSAGE_USAGE, MESSAGE_BAD_MINUTES,
          MESSAGE_NO_CLOCK, MESSAGE_REPORT_LOST})
        EXPECT_SAME_FORMAT("%s", message);
}

// The bytes fwrite sends and the count it returns, NUL bytes among them, as
// the report's event line goes out; the host's fwrite writes to a binary
// file here, so that nothing is translated.
TEST(dos_put_items, hands_on_what_fwrite_writes)
{
    std::string every_byte;
    for (int c = 0; c < 256; ++c)
        every_byte.push_back(static_cast<char>(c));
    struct {
        const char *what;
        std::string items;
        size_t size, count;
    } const cases[] = {
        {"an event line", "Event 03:00\r\n", 1, 13},
        {"a NUL byte inside the line", std::string("Ev\0ent 03:00\r\n", 14), 1,
         14},
        {"a line of NUL bytes", std::string(7, '\0'), 1, 7},
        {"items of two bytes", "0123456789", 2, 5},
        {"every byte", every_byte, 1, 256},
        {"no items", "abc", 1, 0},
        {"items of no bytes", "abc", 0, 3},
    };
    for (const auto &c : cases) {
        std::string ours;
        const size_t our_count =
            put_items(append_byte, &ours, c.items.data(), c.size, c.count);
        FILE *host = tmpfile();
        ASSERT_NE(nullptr, host);
        const size_t host_count = fwrite(c.items.data(), c.size, c.count, host);
        rewind(host);
        std::string written;
        for (int b = getc(host); b != EOF; b = getc(host))
            written.push_back(static_cast<char>(b));
        fclose(host);
        EXPECT_EQ(host_count, our_count) << c.what;
        EXPECT_EQ(written, ours) << c.what;
    }
}

TEST(dos_format, matches_the_c_library_on_random_values)
{
    std::mt19937 random(20241222);
    const int edges[] = {0,
                         1,
                         9,
                         10,
                         -1,
                         -10,
                         std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::min()};
    for (const int value : edges)
        EXPECT_SAME_FORMAT("%d", value);
    for (int i = 0; i < 20000; ++i) {
        const auto value = static_cast<int>(random());
        const int shift = static_cast<int>(random() % 32);
        EXPECT_SAME_FORMAT("%d", value >> shift); // every magnitude
    }
}

TEST(dos_scan, reads_clock_strings_as_the_c_library_does)
{
    const char *const texts[] = {
        "00:00:00.00", "09:07:00.00", "24:00:00.00", "23:59:59.99", "", "x",
        "12", "12:", "12:34", "1:2:3", "1:2:3.", " 1: 2: 3. 4", "-5:+3:-0.07",
        "+:1:1.1", "1 :2:3.4", "12:34:56.78 and more", "1::2:3.4", "1:x:3.4",
        "--1:0:0.0", "\t\r\n7:8:9.10",
        // Beyond int: glibc keeps the low 32 bits up to 18 digits.
        "4294967296:0:0.0", "99999999999:1:2.3", "-2147483649:0:0.0",
        "999999999999999999:1:2.3"};
    for (const char *text : texts) {
        int ours[4] = {-7, -7, -7, -7};
        int host[4] = {-7, -7, -7, -7};
        const int our_count = layer_scan(text, "%d:%d:%d.%d", &ours[0],
                                         &ours[1], &ours[2], &ours[3]);
        const int host_count =
            sscanf(text, "%d:%d:%d.%d", &host[0], &host[1], &host[2], &host[3]);
        EXPECT_EQ(host_count, our_count) << '"' << text << '"';
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(host[i], ours[i]) << '"' << text << "\" field " << i;
    }
}

// The PSP keeps 126 bytes of a tail and its CR; a longer line is whole only
// in CMDLINE, after the program's name, and only when it begins with what
// the PSP holds.
TEST(whole_command_tail, takes_the_psp_s_tail_or_a_cmdline_that_matches_it)
{
    const std::string long_tail =
        " C:\\PCB\\PCBOARD.DAT" + std::string(176, ' ') + "1440";
    const std::string cut = long_tail.substr(0, MAX_COMMAND_TAIL);
    const std::string other =
        " C:\\PCB\\OTHER.DAT" + std::string(178, ' ') + "1440";
    const std::string short_tail = " F 90";
    const std::string longest(MAX_WHOLE_COMMAND_TAIL, 'x');
    struct {
        const std::string &psp; // what DOS copied there
        int psp_length;
        std::string command_line;    // "-": no CMDLINE
        const std::string *expected; // nullptr: refused
        const char *note;
    } const cases[] = {
        {short_tail, 5, "-", &short_tail, "a short tail is the PSP's"},
        {longest, 126, "-", &longest, "the longest whole tail"},
        {cut, 127, "-", nullptr, "cut, and no CMDLINE"},
        {cut, 255, "-", nullptr, "a count past the PSP"},
        {cut, 127, "C:\\TOLVADAR.COM", nullptr, "CMDLINE without a tail"},
        {cut, 127, "TOLVADAR" + long_tail.substr(0, 100), nullptr,
         "CMDLINE shorter than the PSP's tail"},
        {cut, 127, "TOLVADAR" + other, nullptr, "CMDLINE of another line"},
        {cut, 127, "TOLVADAR" + long_tail, &long_tail, "MS-DOS 7's form"},
        {cut, 129, "  TOLVADAR" + long_tail, &long_tail, "any count past"},
        {cut, 127, "\"C:\\MY TOOLS\\TOLVADAR.COM\"" + long_tail, &long_tail,
         "a quoted program name"},
    };
    for (const auto &c : cases) {
        const bool has_line = c.command_line != "-";
        const char *tail = nullptr;
        const int length = whole_command_tail(
            c.psp.c_str(), c.psp_length,
            has_line ? c.command_line.c_str() : nullptr,
            has_line ? static_cast<int>(c.command_line.size()) : -1, &tail);
        if (c.expected == nullptr) {
            EXPECT_EQ(-1, length) << c.note;
            continue;
        }
        ASSERT_EQ(static_cast<int>(c.expected->size()), length) << c.note;
        EXPECT_EQ(*c.expected, std::string(tail, c.expected->size())) << c.note;
    }
}

TEST(split_command_tail, splits_as_a_dos_c_library_does)
{
    struct {
        const char *tail;
        std::vector<std::string> arguments;
    } const cases[] = {
        {"", {}},
        {"\r", {}},
        {" C:\\PCB\\PCBOARD.DAT 1440\r", {"C:\\PCB\\PCBOARD.DAT", "1440"}},
        {"\tF\t\t90  ", {"F", "90"}},                // tabs and trailing blanks
        {" F \"\"\r", {"F", ""}},                    // "" is an empty argument
        {" \"a b\" c", {"a b", "c"}},                // quotes group
        {" a\"b c\"d e", {"ab cd", "e"}},            // inside an argument too
        {" \"open to the end", {"open to the end"}}, // an unclosed quote
        {" a\\\"b c\" d", {"a\\b c", "d"}},          // backslashes are literal
        {" \\\\server\\share\\F 5", {"\\\\server\\share\\F", "5"}},
        {" F 90\r junk after CR", {"F", "90"}},
    };
    for (const auto &c : cases) {
        char storage[MAX_COMMAND_TAIL + MAX_TAIL_ARGUMENTS];
        char *argv[MAX_TAIL_ARGUMENTS + 2];
        const int length = static_cast<int>(strlen(c.tail));
        const int argc =
            split_command_tail(c.tail, length, "TOLVADAR", storage, argv);
        ASSERT_EQ(static_cast<int>(c.arguments.size()) + 1, argc) << c.tail;
        EXPECT_STREQ("TOLVADAR", argv[0]);
        for (size_t i = 0; i < c.arguments.size(); ++i)
            EXPECT_EQ(c.arguments[i], argv[i + 1]) << c.tail << " #" << i;
        EXPECT_EQ(nullptr, argv[argc]) << c.tail;
    }
}

// Tails of one-letter arguments: the fullest the PSP holds, 127 bytes,
// needs every entry of argv and every byte of storage; a longer one from
// CMDLINE has more arguments than argv has entries, and the first
// MAX_TAIL_ARGUMENTS are kept.
TEST(split_command_tail, keeps_at_most_the_arguments_argv_holds)
{
    static char tail[MAX_CMDLINE];
    for (int i = 0; i < MAX_CMDLINE; ++i)
        tail[i] = i % 2 == 0 ? static_cast<char>('a' + i / 2 % 26) : ' ';
    for (const int length :
         {static_cast<int>(MAX_COMMAND_TAIL), static_cast<int>(MAX_CMDLINE)}) {
        char storage[MAX_CMDLINE + MAX_TAIL_ARGUMENTS];
        char *argv[MAX_TAIL_ARGUMENTS + 2];
        const int argc =
            split_command_tail(tail, length, "TOLVADAR", storage, argv);
        ASSERT_EQ(MAX_TAIL_ARGUMENTS + 1, argc) << length << " bytes";
        for (int i = 1; i < argc; ++i) {
            const char expected[] = {static_cast<char>('a' + (i - 1) % 26),
                                     '\0'};
            EXPECT_STREQ(expected, argv[i]) << length << " bytes, #" << i;
        }
        EXPECT_EQ(nullptr, argv[argc]) << length << " bytes";
    }
}

// INT 21h 2Ch's fields, each at its last value and one past it: a clock
// driver's reading outside a day is refused, as 2Ch has no error flag.
TEST(time_of_day_of_reading, takes_each_field_up_to_its_last_value)
{
    struct {
        unsigned hour, minute, second, hundredths;
        bool expected;
    } const cases[] = {
        {0, 0, 0, 0, true},          // midnight
        {23, 59, 59, 99, true},      // each field at its last value
        {14, 20, 37, 5, true},       // seconds and hundredths are dropped
        {24, 0, 0, 0, false},        // the hour one past
        {25, 20, 0, 0, false},       // a driver's hour 25
        {14, 60, 0, 0, false},       // the minute one past
        {14, 20, 60, 0, false},      // the second one past
        {14, 20, 255, 0, false},     // a second that would carry
        {14, 20, 0, 100, false},     // the hundredths one past
        {255, 255, 255, 255, false}, // every field FFh
    };
    for (const auto &c : cases) {
        const auto hour_minute =
            static_cast<unsigned short>(c.hour << 8 | c.minute);
        const auto second_hundredth =
            static_cast<unsigned short>(c.second << 8 | c.hundredths);
        int hour = -1;
        int minute = -1;
        const bool read = time_of_day_of_reading(hour_minute, second_hundredth,
                                                 &hour, &minute);
        EXPECT_EQ(c.expected, read) << c.hour << ":" << c.minute << ":"
                                    << c.second << "." << c.hundredths;
        // A refused reading writes nothing.
        EXPECT_EQ(c.expected ? static_cast<int>(c.hour) : -1, hour)
            << c.hour << ":" << c.minute;
        EXPECT_EQ(c.expected ? static_cast<int>(c.minute) : -1, minute)
            << c.hour << ":" << c.minute;
    }
}
