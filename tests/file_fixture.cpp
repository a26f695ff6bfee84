#include "file_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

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
    char directory[] = "/tmp/tolvadar-test-XXXXXX";
    if (mkdtemp(directory) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    directory_ = directory;
    path_ = directory_ + "/PCBOARD.DAT";
    FILE *file = fopen(path_.c_str(), "wb");
    if (file == nullptr ||
        fwrite(contents.data(), 1, contents.size(), file) != contents.size() ||
        fclose(file) != 0)
        throw std::runtime_error("cannot write " + path_);
}

temporary_file::~temporary_file()
{
    remove(path_.c_str());
    rmdir(directory_.c_str());
}

std::string
temporary_file::contents() const
{
    std::string bytes;
    FILE *file = fopen(path_.c_str(), "rb");
    if (file == nullptr)
        return "<cannot open>";
    char chunk[4096];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    fclose(file);
    return bytes;
}
