// Batch files and scripts tell the outcomes apart by number (IF ERRORLEVEL),
// so each status keeps the number the README's table gives it; the other
// tests use the names.
#include <gtest/gtest.h>

#include "exit_status.h"

TEST(exit_status, numbers_are_the_documented_ones)
{
    struct {
        exit_status status;
        int number;
        const char *name;
    } const cases[] = {
        {STATUS_OK, 0, "STATUS_OK"},
        {STATUS_USAGE, 1, "STATUS_USAGE"},
        {STATUS_CANNOT_OPEN, 2, "STATUS_CANNOT_OPEN"},
        {STATUS_BAD_MINUTES, 3, "STATUS_BAD_MINUTES"},
        {STATUS_BAD_FILE, 4, "STATUS_BAD_FILE"},
        {STATUS_CANNOT_WRITE, 5, "STATUS_CANNOT_WRITE"},
        {STATUS_NO_CLOCK, 6, "STATUS_NO_CLOCK"},
        {STATUS_NO_386, 7, "STATUS_NO_386"},       // DOS only
        {STATUS_NO_MEMORY, 8, "STATUS_NO_MEMORY"}, // DOS only
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.number, static_cast<int>(c.status)) << c.name;
}
