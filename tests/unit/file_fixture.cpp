/*
 * Builds the tests' configuration files as exact bytes, puts each in a fresh temporary directory
 * and reads it back, in binary mode throughout so that CR LF survives on Windows.
 */
#include "file_fixture.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>

std::string
lines_before_event()
{
    std::string lines;
    for (int line = 1; line <= 112; ++line) {
        char text[16];
        snprintf(text, sizeof text, "L%03d\r\n", line);
        lines += text;
    }
    return lines;
}

std::string
host_file_with(const std::string &event_line, const std::string &after)
{
    return lines_before_event() + event_line + after;
}

temporary_file::temporary_file(const std::string &contents)
{
    namespace fs = std::filesystem;
    static std::mt19937 names(std::random_device{}());
    fs::path directory;
    // create_directory gives false for a name already taken, and the loop then draws another.
    do
        directory = fs::temp_directory_path() /
                    ("tolvadar-test-" + std::to_string(names()));
    while (!fs::create_directory(directory));
    directory_ = directory.string();
    path_ = (directory / "PCBOARD.DAT").string();
    FILE *file = fopen(path_.c_str(), "wb");
    if (file == nullptr ||
        fwrite(contents.data(), 1, contents.size(), file) != contents.size() ||
        fclose(file) != 0)
        throw std::runtime_error("cannot write " + path_);
}

temporary_file::~temporary_file()
{
    // With an error code, remove_all does not throw a filesystem error out of the destructor,
    // which would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string
file_contents(const std::string &path)
{
    std::string bytes;
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr)
        return "<cannot open " + path + ">";
    char chunk[4096];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    fclose(file);
    return bytes;
}

std::string
temporary_file::contents() const
{
    // Read anew at each call, so it shows what a death test's child wrote there.
    return file_contents(path_);
}
