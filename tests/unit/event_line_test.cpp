#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "event_line.h"
#include "exit_status.h"
#include "file_fixture.h"
#include "platform.h"
#include "run_steps.h"

namespace
{

// Runs the read and the rewrite, as the tool does, and returns the line
// read, by its length.
std::string
move_event(const temporary_file &file, const char *event_time)
{
    FILE *stream = open_host_file(file.path());
    EXPECT_NE(nullptr, stream) << file.path();
    if (stream == nullptr)
        return "";
    char line_buffer[LINE_BUFFER_SIZE];
    const int length = read_event_line(stream, line_buffer, file.path());
    rewrite_event_line(stream, event_time, file.path());
    return std::string(line_buffer, static_cast<size_t>(length));
}

// What read_event_line finds wrong with a file, each with its message.
enum refusal { ENDS_EARLY, TOO_LONG, NO_EVENT_TIME };

#ifndef _WIN32
std::string
message_of(refusal what, int line_number, const char *path)
{
    char message[512];
    switch (what) {
    case ENDS_EARLY:
        snprintf(message, sizeof message, "\n%s Ends Before Line 113\n", path);
        break;
    case TOO_LONG:
        snprintf(message, sizeof message, "\nLine %d of %s Is Too Long\n",
                 line_number, path);
        break;
    case NO_EVENT_TIME:
        snprintf(message, sizeof message,
                 "\nLine 113 of %s Does Not End in an Event Time HH:MM\n",
                 path);
        break;
    }
    return message;
}
#endif

} // namespace

TEST(rewrite_event_line, changes_only_the_last_seven_bytes_of_line_113)
{
    const std::string tail = "After\r\n" + std::string(300, 'x') + "\r\n";
    struct {
        const char *what;
        std::string before, after;
    } const cases[] = {
        {"time alone", host_file_with("03:00\r\n", tail),
         host_file_with("15:50\r\n", tail)},
        {"text before the time", host_file_with("Event at 03:00\r\n", tail),
         host_file_with("Event at 15:50\r\n", tail)},
        {"nothing after line 113", host_file_with("03:00\r\n", ""),
         host_file_with("15:50\r\n", "")},
        {"line 113 of 98 bytes",
         host_file_with(std::string(91, 'e') + "03:00\r\n"),
         host_file_with(std::string(91, 'e') + "15:50\r\n")},
        {"a NUL byte before the time",
         host_file_with(std::string("At\0 03:00\r\n", 11)),
         host_file_with(std::string("At\0 15:50\r\n", 11))},
        {"line 113 opens with a NUL byte",
         host_file_with(std::string("\0"
                                    "Ev 03:00\r\n",
                                    11)),
         host_file_with(std::string("\0"
                                    "Ev 15:50\r\n",
                                    11))},
        {"a later line like an event", host_file_with("03:00\r\n", "04:00\r\n"),
         host_file_with("15:50\r\n", "04:00\r\n")},
    };
    for (const auto &c : cases) {
        temporary_file file(c.before);
        struct stat before = {};
        ASSERT_EQ(0, stat(file.path(), &before));
        const std::string line_read = move_event(file, "15:50");
        EXPECT_EQ(c.after, file.contents()) << c.what;
        struct stat after = {};
        ASSERT_EQ(0, stat(file.path(), &after));
        EXPECT_EQ(before.st_ino, after.st_ino) << c.what;
        EXPECT_EQ(before.st_size, after.st_size) << c.what;
        // The report shows the line as read, by its length: NUL bytes and
        // its own CR LF included.
        const std::string event_line =
            c.before.substr(lines_before_event().size(),
                            c.before.find('\n', lines_before_event().size()) +
                                1 - lines_before_event().size());
        EXPECT_EQ(event_line, line_read) << c.what;
    }
}

TEST(read_event_line, refuses_a_file_without_an_event_line)
{
    const std::string long_line = std::string(97, 'x') + "\r\n"; // 99 bytes
    const std::string first_112 = lines_before_event();
    std::string nul_line_50 = first_112;
    nul_line_50.replace(6 * 49, 6,
                        std::string("L\0"
                                    "50",
                                    4) +
                            std::string(96, 'y') + "\r\n");
    struct {
        const char *what;
        std::string contents;
        refusal expected;
        int line_number; // for TOO_LONG
    } const cases[] = {
        {"empty file", "", ENDS_EARLY, 0},
        {"112 lines", first_112, ENDS_EARLY, 0},
        {"112 lines and one without a line end at the end",
         first_112.substr(0, first_112.size() - 2), ENDS_EARLY, 0},
        {"line 1 of 99 bytes", long_line + first_112, TOO_LONG, 1},
        // The end of the file, not the read limit, cuts these lines short.
        {"line 50 of 98 bytes without a line end at the end",
         first_112.substr(0, 6 * 49) + std::string(98, 'x'), ENDS_EARLY, 0},
        {"line 50 of 99 bytes without a line end at the end",
         first_112.substr(0, 6 * 49) + std::string(99, 'x'), TOO_LONG, 50},
        {"line 113 of 98 bytes without a line end at the end",
         first_112 + std::string(93, 'e') + "03:00", NO_EVENT_TIME, 0},
        {"line 113 of 99 bytes",
         host_file_with(std::string(92, 'e') + "03:00\r\n"), TOO_LONG, 113},
        {"a NUL byte early in a 100-byte line 50", nul_line_50 + "03:00\r\n",
         TOO_LONG, 50},
        {"line 113 ends without a line end", first_112 + "03:00", NO_EVENT_TIME,
         0},
        {"line 113 ends in LF alone", host_file_with("03:00\n"), NO_EVENT_TIME,
         0},
        {"line 113 shorter than seven bytes", host_file_with("3:00\r\n"),
         NO_EVENT_TIME, 0},
        {"line 113 holds a word", host_file_with("Y\r\n"), NO_EVENT_TIME, 0},
        {"line 113 has a dot for a colon", host_file_with("03.00\r\n"),
         NO_EVENT_TIME, 0},
        // Each digit of the time in turn, with a letter, above '9'.
        {"line 113 has a letter for its first digit",
         host_file_with("a3:00\r\n"), NO_EVENT_TIME, 0},
        {"line 113 has a letter for its second digit",
         host_file_with("0a:00\r\n"), NO_EVENT_TIME, 0},
        {"line 113 has a letter for its last digit",
         host_file_with("03:0a\r\n"), NO_EVENT_TIME, 0},
        // Seven bytes or more, so that only the CR can refuse them.
        {"line 113 has a letter for its CR", host_file_with("03:00x\n"),
         NO_EVENT_TIME, 0},
        {"line 113 has a blank for its CR", host_file_with("Event 03:00 \n"),
         NO_EVENT_TIME, 0},
        {"line 113 has a NUL in the time",
         host_file_with(std::string("03:\0"
                                    "0\r\n",
                                    7)),
         NO_EVENT_TIME, 0},
    };
    for (const auto &c : cases) {
        temporary_file file(c.contents);
        const auto read = [&] {
            FILE *stream = open_host_file(file.path());
            if (stream == nullptr)
                std::_Exit(99);
            char line_buffer[LINE_BUFFER_SIZE];
            (void)read_event_line(stream, line_buffer, file.path());
        };
#ifdef _WIN32
        // Windows runs a death test's statement in a fresh process, which
        // makes files of its own: only the status can be compared.
        EXPECT_EXIT(read(), ::testing::ExitedWithCode(STATUS_BAD_FILE), "")
            << c.what;
#else
        EXPECT_EQ(message_of(c.expected, c.line_number, file.path()),
                  output_of_exit(read, STATUS_BAD_FILE))
            << c.what;
#endif
        EXPECT_EQ(c.contents, file.contents()) << c.what;
    }
}

TEST(rewrite_event_line, refuses_a_time_that_is_not_five_characters)
{
    const std::string contents = host_file_with("03:00\r\n");
    for (const char *bad_time : {"1:50", "15:50:00", ""}) {
        temporary_file file(contents);
        FILE *stream = open_host_file(file.path());
        ASSERT_NE(nullptr, stream);
        char line_buffer[LINE_BUFFER_SIZE];
        (void)read_event_line(stream, line_buffer, file.path());
        EXPECT_EXIT(rewrite_event_line(stream, bad_time, file.path()),
                    ::testing::ExitedWithCode(STATUS_CANNOT_WRITE), "")
            << bad_time;
        fclose(stream);
        EXPECT_EQ(contents, file.contents()) << bad_time;
    }
}

TEST(open_host_file, does_not_create_a_missing_file)
{
    temporary_file file("");
    const std::string missing = std::string(file.path()) + ".missing";
    EXPECT_EQ(nullptr, open_host_file(missing.c_str()));
    struct stat status = {};
    EXPECT_NE(0, stat(missing.c_str(), &status));
}

#ifndef _WIN32
#include <unistd.h>

// Standard output may reach the file under any of its names: each is the
// same file, and a copy byte for byte is another. Each pair is tried both
// ways round, the file as the host and as standard output, with the host
// open and, as after an open that failed, by its name alone; and by its
// name alone where the arguments are wrong and no open was tried.
TEST(check_report_output, refuses_the_file_under_any_of_its_names)
{
    const std::string contents = host_file_with("03:00\r\n");
    temporary_file file(contents);
    temporary_file copy(contents);
    const std::string hard_link = std::string(file.path()) + ".hard";
    const std::string symbolic_link = std::string(file.path()) + ".link";
    const std::string missing = std::string(file.path()) + ".missing";
    ASSERT_EQ(0, link(file.path(), hard_link.c_str()));
    ASSERT_EQ(0, symlink(file.path(), symbolic_link.c_str()));
    // Ends with check_report_output's status, or 0 where it returned true.
    const auto report_to = [](const char *output, FILE *host, const char *path,
                              bool arguments_right = true) {
        if (freopen(output, "a", stdout) == nullptr)
            std::_Exit(99);
        // exit, not _Exit: the counters of a coverage build are written
        // at exit.
        exit(check_report_output(host, path, arguments_right) ? 0 : 98);
    };
    struct {
        const char *what;
        std::string path;
        bool same;
    } const cases[] = {
        {"the same name", file.path(), true},
        {"a hard link", hard_link, true},
        {"a symbolic link", symbolic_link, true},
        {"a copy", copy.path(), false},
    };
    FILE *stream = open_host_file(file.path());
    ASSERT_NE(nullptr, stream);
    for (const auto &c : cases) {
        const int opened = c.same ? STATUS_CANNOT_WRITE : 0;
        const int not_opened = c.same ? STATUS_CANNOT_OPEN : 0;
        const int wrong_arguments = c.same ? STATUS_USAGE : 0;
        FILE *other_stream = open_host_file(c.path.c_str());
        ASSERT_NE(nullptr, other_stream) << c.what;
        EXPECT_EXIT(report_to(c.path.c_str(), stream, file.path()),
                    ::testing::ExitedWithCode(opened), "")
            << c.what;
        EXPECT_EXIT(report_to(file.path(), other_stream, c.path.c_str()),
                    ::testing::ExitedWithCode(opened), "")
            << c.what;
        EXPECT_EXIT(report_to(c.path.c_str(), nullptr, file.path()),
                    ::testing::ExitedWithCode(not_opened), "")
            << c.what;
        EXPECT_EXIT(report_to(file.path(), nullptr, c.path.c_str()),
                    ::testing::ExitedWithCode(not_opened), "")
            << c.what;
        EXPECT_EXIT(report_to(c.path.c_str(), nullptr, file.path(), false),
                    ::testing::ExitedWithCode(wrong_arguments), "")
            << c.what;
        fclose(other_stream);
    }
    // A name that gives no file is no file standard output can be.
    EXPECT_EXIT(report_to(file.path(), nullptr, missing.c_str()),
                ::testing::ExitedWithCode(0), "");
    // Nor is the first argument of a run that has none.
    EXPECT_EXIT(report_to(file.path(), nullptr, nullptr, false),
                ::testing::ExitedWithCode(0), "");
    fclose(stream);
    EXPECT_EQ(contents, file.contents());
    EXPECT_EQ(contents, copy.contents());
    (void)unlink(hard_link.c_str());
    (void)unlink(symbolic_link.c_str());
}
#endif
