// What prepare_process sets up for the run, read back from the system.
#include <gtest/gtest.h>

#include "platform.h"

#ifdef _WIN32
#include <windows.h>

// A critical error or a missing file must fail the call, not open a box
// that waits for a person; flags the caller set stay set.
TEST(prepare_process, turns_off_the_critical_error_boxes)
{
    (void)SetErrorMode(SEM_NOGPFAULTERRORBOX);
    prepare_process();
    const UINT mode = GetErrorMode();
    EXPECT_EQ(static_cast<UINT>(SEM_FAILCRITICALERRORS |
                                SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX),
              mode);
}
#else
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A write beyond a file size limit must fail as a write, which the tool
// checks, rather than end the process between the report and the write.
TEST(prepare_process, ignores_the_file_size_limit_signal)
{
    (void)signal(SIGXFSZ, SIG_DFL);
    prepare_process();
    struct sigaction action {
    };
    ASSERT_EQ(0, sigaction(SIGXFSZ, nullptr, &action));
    EXPECT_EQ(SIG_IGN, action.sa_handler);
}

// The zone glibc would read is refused only where it is no file to read
// (a FIFO would stop the run, a device gives no zone); a missing name, a
// folder and a rule are glibc's to take as UTC or to parse.
TEST(load_time_zone, refuses_only_a_zone_that_names_no_file)
{
    char folder[] = "/tmp/zone-test.XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string fifo = std::string(folder) + "/fifo";
    const std::string file = std::string(folder) + "/Zone";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    FILE *zone = fopen(file.c_str(), "wb");
    ASSERT_NE(nullptr, zone);
    ASSERT_EQ(0, fclose(zone));
    const std::string long_name(5000, 'x');
    struct {
        const char *zone, *folder; // nullptr: unset
        bool loaded;
    } const cases[] = {
        {nullptr, nullptr, true},       // /etc/localtime or none
        {"", nullptr, true},            // UTC, from no file
        {"UTC0", nullptr, true},        // a rule, no such file
        {":/dev/zero", nullptr, false}, // a device
        {"zero", "/dev", false},        // a device found through TZDIR
        {"/dev/null", nullptr, false},  // without the colon too
        {fifo.c_str(), nullptr, false}, // a FIFO, absolute
        {"fifo", folder, false},        // a FIFO through TZDIR
        {"Zone", folder, true},         // a file through TZDIR
        {"zero", "", true}, // an empty TZDIR is unset: no "zero" there
        {"../../dev/zero", folder, false},    // relative to the zone folder
        {folder, nullptr, true},              // a folder: glibc's UTC
        {long_name.c_str(), nullptr, true},   // no path that long exists
        {":Nowhere/Atlantis", nullptr, true}, // not installed: UTC
    };
    for (const auto &c : cases) {
        if (c.zone == nullptr)
            ASSERT_EQ(0, unsetenv("TZ"));
        else
            ASSERT_EQ(0, setenv("TZ", c.zone, 1));
        if (c.folder == nullptr)
            ASSERT_EQ(0, unsetenv("TZDIR"));
        else
            ASSERT_EQ(0, setenv("TZDIR", c.folder, 1));
        EXPECT_EQ(c.loaded, load_time_zone())
            << "TZ=" << (c.zone == nullptr ? "(unset)" : c.zone)
            << " TZDIR=" << (c.folder == nullptr ? "(unset)" : c.folder);
    }
    (void)unsetenv("TZDIR");
    (void)setenv("TZ", "UTC0", 1);
    (void)unlink(fifo.c_str());
    (void)unlink(file.c_str());
    (void)rmdir(folder);
}
#endif
