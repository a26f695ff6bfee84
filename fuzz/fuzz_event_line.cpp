// Any file contents through the real read-and-rewrite path on a real file:
// either refused with every byte unchanged, or only the last seven bytes of
// line 113 changed, to the new time and CR LF. Which of the two is decided
// here by an independent walk over the bytes.
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "event_line.h"
#include "exit_status.h"
#include "jump_on_fail.h"
#include "platform.h"

static const char NEW_TIME[] = "15:50";

// A failure of the fuzzer's own surroundings, not of the code under test:
// says which call failed and why before the abort that libFuzzer records.
[[noreturn]] static void
fail_on(const char *call, const char *path)
{
    fprintf(stderr, "fuzz_event_line: %s %s: %s\n", call, path,
            strerror(errno));
    abort();
}

// The end of line 113 (one past its LF) if the file has a well-formed event
// line, else 0.
static size_t
event_line_end(const uint8_t *data, size_t size)
{
    size_t start = 0;
    size_t end = 0;
    for (int line = 1; line <= 113; ++line) {
        size_t i = start;
        while (i < size && i - start < 98 && data[i] != '\n')
            ++i;
        if (i == size || i - start == 98)
            return 0; // cut short by the end of the file, or too long
        end = i + 1;
        if (line < 113)
            start = end;
    }
    if (end - start < 7)
        return 0;
    const uint8_t *f = data + end - 7;
    auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    if (!(digit(f[0]) && digit(f[1]) && f[2] == ':' && digit(f[3]) &&
          digit(f[4]) && f[5] == '\r' && f[6] == '\n'))
        return 0;
    return end;
}

// The fuzzer's file, in a folder of this process's own that mkdtemp made,
// so that no other process can name, replace or remove it; both go when the
// process ends, so that no run leaves them behind in /dev/shm.
struct fuzz_file {
    std::string folder;
    std::string path;
    fuzz_file()
    {
        const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/tolvadar-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            fail_on("mkdtemp", pattern.c_str());
        folder = pattern;
        path = folder + "/PCBOARD.DAT";
    }
    ~fuzz_file()
    {
        (void)unlink(path.c_str());
        (void)rmdir(folder.c_str());
    }
};

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const fuzz_file file;
    const std::string &path = file.path;
    FILE *setup = fopen(path.c_str(), "wb");
    if (setup == nullptr || fwrite(data, 1, size, setup) != size ||
        fclose(setup) != 0)
        fail_on("write", path.c_str());

    FILE *stream = open_host_file(path.c_str());
    if (stream == nullptr)
        fail_on("open_host_file", path.c_str());
    // Static, as what changes between the jump's setjmp and its longjmp
    // must not live in this frame's registers.
    static char line_buffer[LINE_BUFFER_SIZE];
    static int line_length = 0;
    static bool found = false;
    found = false;
    switch (setjmp(fuzz_failed)) {
    case 0:
        line_length = read_event_line(stream, line_buffer, path.c_str());
        found = true;
        rewrite_event_line(stream, NEW_TIME, path.c_str()); // closes it
        break;
    case STATUS_BAD_FILE:
        // Refused before a byte is written; a write that fails on this
        // file in memory is a fault, and so is any other status.
        if (found)
            abort();
        (void)fclose(stream);
        break;
    default:
        abort();
    }

    std::string expected(reinterpret_cast<const char *>(data), size);
    const size_t end = event_line_end(data, size);
    if (found != (end != 0))
        abort();
    // The length given is line 113's, byte for byte from the LF before it.
    if (found) {
        const auto length = static_cast<size_t>(line_length);
        if (length < 7 || length >= end || data[end - length - 1] != '\n' ||
            memcmp(line_buffer, data + (end - length), length) != 0)
            abort();
    }
    if (found)
        expected.replace(end - 7, 7, std::string(NEW_TIME) + "\r\n");

    std::string after;
    FILE *check = fopen(path.c_str(), "rb");
    if (check == nullptr)
        fail_on("fopen", path.c_str());
    char chunk[4096];
    size_t got = 0;
    while ((got = fread(chunk, 1, sizeof chunk, check)) > 0)
        after.append(chunk, got);
    fclose(check);
    if (after != expected)
        abort();
    return 0;
}
