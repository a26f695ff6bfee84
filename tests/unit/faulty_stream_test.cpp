// Streams whose reads, seeks, writes or closes fail, made with glibc's
// fopencookie over a well-formed file held in memory. Other C libraries have
// no such streams, and these tests are left out there.
#include <cstdio>
#if defined(__GLIBC__)

#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include "clock_string.h"
#include "event_line.h"
#include "exit_status.h"
#include "file_fixture.h"
#include "platform.h"

namespace
{

enum fault {
    NO_FAULT,
    FAIL_SEEK,
    FAIL_SEEK_AFTER_READ_BACK, // every seek once a second read was made
    FAIL_WRITE,
    FAIL_CLOSE
};

struct memory_file {
    std::string bytes;
    off64_t position = 0;
    fault failing = NO_FAULT;
    // Writes stop at this offset, as at a file size limit or a full disk:
    // a write that reaches it is cut short there, one that starts at it
    // fails.
    size_t limit = std::string::npos;
    // Reads fail from this offset on, as at a sector that cannot be read: a
    // read that reaches it gives the bytes before it, the next one fails.
    size_t read_fails_at = std::string::npos;
    int reads = 0; // read calls made, for FAIL_SEEK_AFTER_READ_BACK
    // Where the close leaves the bytes, for a death test's child, whose
    // copy of them dies with it; nullptr: nowhere.
    const char *closed_bytes_path = nullptr;
};

ssize_t
memory_read(void *cookie, char *buffer, size_t size)
{
    auto *file = static_cast<memory_file *>(cookie);
    ++file->reads;
    if (static_cast<size_t>(file->position) >= file->read_fails_at)
        return -1;
    size_t left = file->bytes.size() - static_cast<size_t>(file->position);
    if (file->read_fails_at - static_cast<size_t>(file->position) < left)
        left = file->read_fails_at - static_cast<size_t>(file->position);
    const size_t count = size < left ? size : left;
    file->bytes.copy(buffer, count, static_cast<size_t>(file->position));
    file->position += static_cast<off64_t>(count);
    return static_cast<ssize_t>(count);
}

ssize_t
memory_write(void *cookie, const char *buffer, size_t size)
{
    auto *file = static_cast<memory_file *>(cookie);
    if (file->failing == FAIL_WRITE)
        return -1;
    const auto position = static_cast<size_t>(file->position);
    if (position >= file->limit)
        return -1;
    if (size > file->limit - position)
        size = file->limit - position;
    file->bytes.replace(static_cast<size_t>(file->position), size, buffer,
                        size);
    file->position += static_cast<off64_t>(size);
    return static_cast<ssize_t>(size);
}

int
memory_seek(void *cookie, off64_t *offset, int whence)
{
    auto *file = static_cast<memory_file *>(cookie);
    if (file->failing == FAIL_SEEK ||
        (file->failing == FAIL_SEEK_AFTER_READ_BACK && file->reads >= 2))
        return -1;
    const off64_t base = whence == SEEK_SET ? 0
                         : whence == SEEK_CUR
                             ? file->position
                             : static_cast<off64_t>(file->bytes.size());
    file->position = base + *offset;
    *offset = file->position;
    return 0;
}

int
memory_close(void *cookie)
{
    const auto *file = static_cast<memory_file *>(cookie);
    if (file->closed_bytes_path != nullptr) {
        FILE *out = fopen(file->closed_bytes_path, "wb");
        if (out == nullptr ||
            fwrite(file->bytes.data(), 1, file->bytes.size(), out) !=
                file->bytes.size() ||
            fclose(out) != 0)
            std::_Exit(98);
    }
    return file->failing == FAIL_CLOSE ? -1 : 0;
}

FILE *
open_memory_file(memory_file *file)
{
    const cookie_io_functions_t functions = {memory_read, memory_write,
                                             memory_seek, memory_close};
    return fopencookie(file, "r+", functions);
}

// A memory stream over a well-formed file, read up to its event line;
// an unbuffered one sends each write on at once, as the write is made.
FILE *
open_loaded_file(memory_file *file, char *line_buffer, const char *path,
                 bool unbuffered = false)
{
    file->bytes = host_file_with("03:00\r\n");
    FILE *stream = open_memory_file(file);
    if (stream == nullptr)
        return nullptr;
    if (unbuffered && setvbuf(stream, nullptr, _IONBF, 0) != 0) {
        fclose(stream);
        return nullptr;
    }
    (void)read_event_line(stream, line_buffer, path);
    return stream;
}

} // namespace

TEST(rewrite_event_line,
     reports_a_failed_seek_or_write_with_status_cannot_write)
{
    for (const fault failing : {FAIL_SEEK, FAIL_WRITE}) {
        memory_file file;
        char line_buffer[LINE_BUFFER_SIZE];
        FILE *stream =
            open_loaded_file(&file, line_buffer, "C:\\PCB\\PCBOARD.DAT");
        ASSERT_NE(nullptr, stream);
        file.failing = failing;
        const std::string output = output_of_exit(
            [&] {
                rewrite_event_line(stream, "15:50", "C:\\PCB\\PCBOARD.DAT");
            },
            STATUS_CANNOT_WRITE);
        EXPECT_EQ("\nUnable to Write C:\\PCB\\PCBOARD.DAT\n", output)
            << "fault " << failing;
        file.failing = NO_FAULT;
        fclose(stream);
    }
}

// A buffered stream sends the seven bytes when it is committed; an
// unbuffered one while fprintf formats them, so that fprintf itself fails.
TEST(rewrite_event_line, puts_the_old_time_back_after_a_write_cut_short)
{
    const std::string original = host_file_with("03:00\r\n");
    const size_t field = lines_before_event().size();
    ASSERT_EQ("03:00\r\n", original.substr(field, 7));
    for (const bool unbuffered : {false, true}) {
        for (const size_t room : {0U, 1U, 2U, 4U, 6U}) {
            memory_file file;
            char line_buffer[LINE_BUFFER_SIZE];
            FILE *stream =
                open_loaded_file(&file, line_buffer, "PCBOARD.DAT", unbuffered);
            ASSERT_NE(nullptr, stream);
            file.limit = field + room;
            temporary_file closed_bytes("");
            file.closed_bytes_path = closed_bytes.path();
            const std::string output = output_of_exit(
                [&] { rewrite_event_line(stream, "15:50", "PCBOARD.DAT"); },
                STATUS_CANNOT_WRITE);
            EXPECT_EQ("\nUnable to Write PCBOARD.DAT\n", output)
                << room << (unbuffered ? " unbuffered" : "");
            // The death test's child wrote to its own copy, which its
            // close left in closed_bytes.
            EXPECT_EQ(original, closed_bytes.contents())
                << "room for " << room << " bytes"
                << (unbuffered ? ", unbuffered" : "");
            file.closed_bytes_path = nullptr;
            fclose(stream);
        }
    }
}

// Where the field cannot be read back, or reached again to be written,
// nothing is written: there is no old time to put back.
TEST(rewrite_event_line, writes_nothing_where_the_field_cannot_be_had_again)
{
    const size_t field = lines_before_event().size();
    struct {
        const char *what;
        fault failing;
        size_t cut_to; // the file's length after the read; npos: as it was
    } const cases[] = {
        {"the file cut short before the field after the read", NO_FAULT, field},
        {"the file cut short inside the field", NO_FAULT, field + 3},
        {"the seek to the field refused after the read-back",
         FAIL_SEEK_AFTER_READ_BACK, std::string::npos},
    };
    for (const auto &c : cases) {
        memory_file file;
        char line_buffer[LINE_BUFFER_SIZE];
        FILE *stream = open_loaded_file(&file, line_buffer, "PCBOARD.DAT");
        ASSERT_NE(nullptr, stream);
        if (c.cut_to != std::string::npos)
            file.bytes.resize(c.cut_to);
        const std::string before = file.bytes;
        file.failing = c.failing;
        temporary_file closed_bytes("");
        file.closed_bytes_path = closed_bytes.path();
        const std::string output = output_of_exit(
            [&] { rewrite_event_line(stream, "15:50", "PCBOARD.DAT"); },
            STATUS_CANNOT_WRITE);
        EXPECT_EQ("\nUnable to Write PCBOARD.DAT\n", output) << c.what;
        EXPECT_EQ(before, closed_bytes.contents()) << c.what;
        file.failing = NO_FAULT;
        file.closed_bytes_path = nullptr;
        fclose(stream);
    }
}

// Once committed, the seven bytes are the file's: a close that fails after
// the commit must not make the run say that the event did not move.
TEST(rewrite_event_line, succeeds_once_the_time_is_committed)
{
    for (const fault failing : {NO_FAULT, FAIL_CLOSE}) {
        memory_file file;
        char line_buffer[LINE_BUFFER_SIZE];
        FILE *stream = open_loaded_file(&file, line_buffer, "PCBOARD.DAT");
        ASSERT_NE(nullptr, stream);
        file.failing = failing;
        rewrite_event_line(stream, "15:50", "PCBOARD.DAT");
        EXPECT_EQ(host_file_with("15:50\r\n"), file.bytes) << failing;
    }
}

// Wherever the read fails, its lines so far are no line 113: in line 113
// the bytes before the error look like a line that the end of the file cut
// short, which has its own message.
TEST(read_event_line, reports_a_read_error_with_status_bad_file)
{
    const size_t event_line = lines_before_event().size();
    struct {
        const char *what;
        size_t fails_at;
    } const cases[] = {
        {"the first read", 0},
        {"inside line 50", 6 * 49 + 3},
        {"at the start of line 113", event_line},
        {"inside line 113, before its time", event_line + 3},
        {"inside line 113's time", event_line + 6 + 2},
        {"between line 113's CR and LF", event_line + 6 + 6},
    };
    for (const auto &c : cases) {
        memory_file file;
        file.bytes = host_file_with("Event 03:00\r\n");
        file.read_fails_at = c.fails_at;
        FILE *stream = open_memory_file(&file);
        ASSERT_NE(nullptr, stream);
        char line_buffer[LINE_BUFFER_SIZE];
        const std::string output = output_of_exit(
            [&] { (void)read_event_line(stream, line_buffer, "PCBOARD.DAT"); },
            STATUS_BAD_FILE);
        EXPECT_EQ("\nUnable to Read PCBOARD.DAT\n", output) << c.what;
        fclose(stream);
    }
}

// A stream that dropped a write, as a line-buffered one does when a line
// fails to go out, has nothing left for its flush to fail on: the commit
// must fail all the same.
TEST(commit_known_stream, fails_after_an_earlier_failed_write)
{
    for (const bool failed_before : {false, true}) {
        memory_file file;
        file.bytes = "03:00\r\n";
        FILE *stream = open_memory_file(&file);
        ASSERT_NE(nullptr, stream);
        file.failing = failed_before ? FAIL_WRITE : NO_FAULT;
        EXPECT_EQ(7, fprintf(stream, "15:50\r\n"));
        EXPECT_EQ(failed_before ? EOF : 0, fflush(stream));
        file.failing = NO_FAULT;
        EXPECT_NE(failed_before, commit_known_stream(stream, false))
            << failed_before;
        fclose(stream);
    }
}

#endif // __GLIBC__
