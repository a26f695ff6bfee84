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
#endif
