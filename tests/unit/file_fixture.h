// file_fixture.h: configuration files built byte by byte for the tests.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

// Lines 1 to 112 of a well-formed file, each "Lnnn" and CR LF.
std::string lines_before_event();

// A well-formed file: lines 1 to 112, then event_line, then after.
std::string host_file_with(const std::string &event_line,
                           const std::string &after = "After 1\r\nAfter 2\r\n");

// The whole contents of the file at path, or a text that says it cannot be
// opened, which no fixture holds.
std::string file_contents(const std::string &path);

// A fresh file in a private temporary directory, removed with the object.
class temporary_file
{
  public:
    explicit temporary_file(const std::string &contents);
    ~temporary_file();
    temporary_file(const temporary_file &) = delete;
    temporary_file &operator=(const temporary_file &) = delete;
    const char *path() const
    {
        return path_.c_str();
    }
    std::string contents() const;

  private:
    std::string directory_, path_;
};

// Runs statement in a child with its standard output in a file, and returns
// that output once the child has ended with want_status.
template <typename Statement>
std::string
output_of_exit(Statement statement, int want_status)
{
    temporary_file output("");
    EXPECT_EXIT(
        {
            if (freopen(output.path(), "w", stdout) == nullptr)
                std::_Exit(99);
            statement();
        },
        ::testing::ExitedWithCode(want_status), "");
    return output.contents();
}
