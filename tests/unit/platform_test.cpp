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
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

// A write beyond a file size limit must fail as a write, which the tool
// checks, rather than end the process between the report and the write.
TEST(prepare_process, ignores_the_file_size_limit_signal)
{
    (void)signal(SIGXFSZ, SIG_DFL);
    prepare_process();
    struct sigaction action = {};
    ASSERT_EQ(0, sigaction(SIGXFSZ, nullptr, &action));
    EXPECT_EQ(SIG_IGN, action.sa_handler);
}

// A zone folder of the test's own: Zone, an empty file; Universal and
// fifo, FIFOs that no writer opens; and, when rules_fifo, posixrules a FIFO
// too, which glibc reads for a rule with daylight saving but no dates.
static std::string
make_zone_folder(bool rules_fifo)
{
    char folder[] = "/tmp/zone-test.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return "";
    const std::string path(folder);
    FILE *zone = fopen((path + "/Zone").c_str(), "wb");
    if (zone == nullptr || fclose(zone) != 0 ||
        mkfifo((path + "/fifo").c_str(), 0600) != 0 ||
        mkfifo((path + "/Universal").c_str(), 0600) != 0 ||
        (rules_fifo && mkfifo((path + "/posixrules").c_str(), 0600) != 0))
        return "";
    return path;
}

static void
remove_zone_folder(const std::string &folder)
{
    for (const char *name : {"/Zone", "/fifo", "/Universal", "/posixrules"})
        (void)unlink((folder + name).c_str());
    (void)rmdir(folder.c_str());
}

static void
set_zone(const char *zone, const char *folder)
{
    if (zone == nullptr)
        (void)unsetenv("TZ");
    else
        (void)setenv("TZ", zone, 1);
    if (folder == nullptr)
        (void)unsetenv("TZDIR");
    else
        (void)setenv("TZDIR", folder, 1);
}

static double
seconds_between(const timespec &start, const timespec &end)
{
    return static_cast<double>(end.tv_sec - start.tv_sec) +
           static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
}

// A zone that names no file to read (a FIFO would stop the run, a device
// gives no zone) is refused; so is a load that does not end, whichever
// file glibc was reading: posixrules is one no name in TZ shows. A missing
// name, a folder and a rule are glibc's to take as UTC or to parse. glibc
// loads a zone again only when TZ changes, so each TZ that reaches the load
// is a row's own.
TEST(load_time_zone, refuses_a_zone_that_names_no_file_or_never_loads)
{
    const std::string folder = make_zone_folder(true);
    ASSERT_NE("", folder);
    const std::string fifo = folder + "/fifo";
    const std::string long_name(5000, 'x');
    struct {
        const char *zone, *folder; // nullptr: unset
        bool loaded;
    } const cases[] = {
        {nullptr, nullptr, true}, // /etc/localtime, or UTC where it is missing
        {"", nullptr, true},      // the zone folder's Universal
        {"", folder.c_str(), false},        // Universal, a FIFO there
        {":", nullptr, true},               // UTC, from no file
        {"UTC0", nullptr, true},            // a rule without daylight saving
        {":/dev/zero", nullptr, false},     // a device
        {"zero", "/dev", false},            // a device found through TZDIR
        {"/dev/null", nullptr, false},      // without the colon too
        {fifo.c_str(), nullptr, false},     // a FIFO, absolute
        {"fifo", folder.c_str(), false},    // a FIFO through TZDIR
        {":fifo", folder.c_str(), false},   // the same, with the colon
        {"QQA5RRA", folder.c_str(), false}, // posixrules, a FIFO
        {"Zone", folder.c_str(), true},     // a file through TZDIR
        {"zero", "", true}, // an empty TZDIR is unset: no "zero" there
        {"../../dev/zero", folder.c_str(), false}, // relative to the folder
        {folder.c_str(), nullptr, true},           // a folder: glibc's UTC
        {long_name.c_str(), nullptr, true},        // no path that long exists
        {":Nowhere/Atlantis", nullptr, true},      // not installed: UTC
    };
    for (const auto &c : cases) {
        set_zone(c.zone, c.folder);
        EXPECT_EQ(c.loaded, load_time_zone())
            << "TZ=" << (c.zone == nullptr ? "(unset)" : c.zone)
            << " TZDIR=" << (c.folder == nullptr ? "(unset)" : c.folder);
    }
    set_zone("UTC0", nullptr);
    remove_zone_folder(folder);
}

// Sets SIGALRM's handling as a caller may have left it, blocked, and
// returns the set that holds SIGALRM alone, for the test to unblock it.
static sigset_t
block_alarms(void (*handling)(int))
{
    (void)signal(SIGALRM, handling);
    sigset_t alarm_alone;
    sigemptyset(&alarm_alone);
    sigaddset(&alarm_alone, SIGALRM);
    (void)sigprocmask(SIG_BLOCK, &alarm_alone, nullptr);
    return alarm_alone;
}

// The bound holds whatever the caller did with SIGALRM: ignored and
// blocked, it still cuts the load; the caller's handling, mask and alarm
// are as they were afterwards, the alarm less the time the load took.
TEST(load_time_zone, is_bounded_whatever_the_caller_did_with_alarms)
{
    const std::string folder = make_zone_folder(true);
    ASSERT_NE("", folder);
    const sigset_t alarm_alone = block_alarms(SIG_IGN);
    const itimerval caller_alarm = {{0, 0}, {100, 0}};
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &caller_alarm, nullptr));
    set_zone("QQB5RRB", folder.c_str());
    timespec start{}, end{};
    (void)clock_gettime(CLOCK_MONOTONIC, &start);
    EXPECT_FALSE(load_time_zone());
    (void)clock_gettime(CLOCK_MONOTONIC, &end);
    EXPECT_LT(seconds_between(start, end), 10.0);

    struct sigaction action = {};
    ASSERT_EQ(0, sigaction(SIGALRM, nullptr, &action));
    EXPECT_EQ(SIG_IGN, action.sa_handler);
    sigset_t mask;
    ASSERT_EQ(0, sigprocmask(SIG_BLOCK, nullptr, &mask));
    EXPECT_EQ(1, sigismember(&mask, SIGALRM));
    const itimerval stopped{};
    itimerval left{};
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &stopped, &left));
    EXPECT_GT(left.it_value.tv_sec, 80);
    EXPECT_LT(left.it_value.tv_sec, 100);

    ASSERT_EQ(0, sigprocmask(SIG_UNBLOCK, &alarm_alone, nullptr));
    (void)signal(SIGALRM, SIG_DFL);
    set_zone("UTC0", nullptr);
    remove_zone_folder(folder);
}

// A SIGALRM that the caller left pending, blocked, is the caller's, not
// the bound's: the load that takes it in passing still succeeds, and the
// signal is blocked again after it.
TEST(load_time_zone, takes_no_pending_caller_alarm_for_the_bound)
{
    const std::string folder = make_zone_folder(false);
    ASSERT_NE("", folder);
    const sigset_t alarm_alone = block_alarms(SIG_DFL);
    ASSERT_EQ(0, raise(SIGALRM));
    set_zone("Zone", folder.c_str());
    EXPECT_TRUE(load_time_zone());
    sigset_t mask;
    ASSERT_EQ(0, sigprocmask(SIG_BLOCK, nullptr, &mask));
    EXPECT_EQ(1, sigismember(&mask, SIGALRM));

    ASSERT_EQ(0, sigprocmask(SIG_UNBLOCK, &alarm_alone, nullptr));
    set_zone("UTC0", nullptr);
    remove_zone_folder(folder);
}

// The caller's alarm is theirs again after the load, less the time the load
// held it: after a load that ended, nearly all of it is left; one that the
// load outlasted falls due at once rather than never.
TEST(load_time_zone, gives_the_caller_alarm_back_less_the_time_it_held)
{
    const std::string folder = make_zone_folder(true);
    ASSERT_NE("", folder);
    const sigset_t alarm_alone = block_alarms(SIG_IGN);
    const itimerval stopped{};
    itimerval left{};

    const itimerval long_alarm = {{0, 0}, {100, 0}};
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &long_alarm, nullptr));
    set_zone("Zone", folder.c_str());
    EXPECT_TRUE(load_time_zone());
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &stopped, &left));
    EXPECT_GE(left.it_value.tv_sec, 98) << "a loaded zone held the alarm";

    const itimerval short_alarm = {{0, 0}, {1, 0}};
    ASSERT_EQ(0, setitimer(ITIMER_REAL, &short_alarm, nullptr));
    set_zone("QQC5RRC", folder.c_str()); // posixrules, a FIFO: 2 s
    EXPECT_FALSE(load_time_zone());
    sigset_t pending;
    sigemptyset(&pending);
    for (int wait = 0; wait < 100 && sigismember(&pending, SIGALRM) != 1;
         ++wait) {
        const timespec tick = {0, 10000000};
        (void)nanosleep(&tick, nullptr);
        ASSERT_EQ(0, sigpending(&pending));
    }
    EXPECT_EQ(1, sigismember(&pending, SIGALRM))
        << "an alarm that fell due during the load never went off";

    ASSERT_EQ(0, setitimer(ITIMER_REAL, &stopped, nullptr));
    ASSERT_EQ(0, sigprocmask(SIG_UNBLOCK, &alarm_alone, nullptr));
    (void)signal(SIGALRM, SIG_DFL);
    set_zone("UTC0", nullptr);
    remove_zone_folder(folder);
}
#endif
