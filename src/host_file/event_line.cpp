#include "event_line.h"

#include <cstring>

#include "exit_status.h"
#include "failure.h"
#include "messages.h"
#include "platform.h"

FILE *
open_host_file(const char *path)
{
    FILE *stream = open_update_stream(path);
    // A FIFO, a pipe or a device would block, vanish as it is read, or read
    // as empty; only a file on disk has a line 113 to rewrite in place.
    if (stream != nullptr && !is_regular_file(stream)) {
        (void)fclose(stream);
        return nullptr;
    }
    return stream;
}

// Reads one line with fgets' limit and stopping rules into buffer and
// returns how many bytes it consumed: 0 at the end of the file, -1 for a line
// that the end of the file cuts short, LINE_READ_LIMIT for a line that fills
// the limit without its LF and has more bytes after it. Bytes are counted as
// they come, so a NUL byte inside a line cannot hide its length.
static int
read_line(FILE *stream, char *buffer)
{
    char *out = buffer;
    char *const last = buffer + LINE_READ_LIMIT - 1;
    while (out != last) {
        const int c = next_byte(stream);
        if (c == EOF) {
            *out = '\0';
            return out == buffer ? 0 : -1;
        }
        *out++ = static_cast<char>(c);
        if (c == '\n') {
            *out = '\0';
            return static_cast<int>(out - buffer);
        }
    }
    *out = '\0';
    // A full buffer at the very end of the file is a last line cut short,
    // not a long one. The byte looked at is not needed again: either way
    // the read ends here.
    return next_byte(stream) == EOF ? -1 : LINE_READ_LIMIT;
}

static bool
is_digit(char c)
{
    return c >= '0' && c <= '9';
}

static bool
ends_in_event_time(const char *line, int length)
{
    if (length < EVENT_FIELD_LENGTH)
        return false;
    const char *field = line + length - EVENT_FIELD_LENGTH;
    // The LF, field[6], is not looked at: read_line counts a line only with
    // its LF.
    return is_digit(field[0]) && is_digit(field[1]) && field[2] == ':' &&
           is_digit(field[3]) && is_digit(field[4]) && field[5] == '\r';
}

int
read_event_line(FILE *stream, char *line_buffer, const char *path)
{
    int length = 0;
    for (int line = 1; line <= EVENT_LINE_NUMBER; ++line) {
        length = read_line(stream, line_buffer);
        if (length == LINE_READ_LIMIT)
            fail(STATUS_BAD_FILE, MESSAGE_TOO_LONG, line, path);
        // A read error makes the stream give EOF where it happened, so only
        // a line that ended early can have met one. Otherwise a last line
        // without its LF is cut short: line 113 then lacks the CR LF that
        // ends an event time, and an earlier line has no line 113 after it.
        if (length > 0)
            continue;
        if (ferror(stream) != 0)
            fail(STATUS_BAD_FILE, MESSAGE_CANNOT_READ, path);
        if (line == EVENT_LINE_NUMBER && length < 0)
            break;
        fail(STATUS_BAD_FILE, MESSAGE_ENDS_EARLY, path, EVENT_LINE_NUMBER);
    }
    if (!ends_in_event_time(line_buffer, length))
        fail(STATUS_BAD_FILE, MESSAGE_NO_EVENT_TIME, EVENT_LINE_NUMBER, path);
    return length;
}

// Reads the EVENT_TIME_LENGTH bytes at offset into event_time and ends them
// with a NUL.
static bool
read_time_at(FILE *stream, long offset, char *event_time)
{
    if (fseek(stream, offset, SEEK_SET) != 0)
        return false;
    for (int i = 0; i < EVENT_TIME_LENGTH; ++i) {
        const int c = next_byte(stream);
        if (c == EOF)
            return false;
        event_time[i] = static_cast<char>(c);
    }
    event_time[EVENT_TIME_LENGTH] = '\0';
    return true;
}

// Writes event_time and CR LF at offset and commits them to the disk, so
// that the seven bytes leave the stream in one write and a success means
// the disk has them.
static bool
write_field_at(FILE *stream, long offset, const char *event_time)
{
    // The seek is also the turn from reading to writing that an update
    // stream requires.
    if (fseek(stream, offset, SEEK_SET) != 0)
        return false;
    if (fprintf(stream, "%s%c%c", event_time, '\r', '\n') != EVENT_FIELD_LENGTH)
        return false;
    return commit_known_stream(stream, is_regular_file(stream));
}

// The rewrite up to its result: true once the new time is committed,
// false having written nothing, or with the old time put back.
static bool
replace_event_time(FILE *stream, const char *event_time)
{
    // Anything but five characters would spill past the field; once in the
    // stream's buffer it would reach the file even if the write failed.
    if (strlen(event_time) != EVENT_TIME_LENGTH)
        return false;
    const long end_of_line = ftell(stream);
    if (end_of_line < EVENT_FIELD_LENGTH)
        return false;
    const long field = end_of_line - EVENT_FIELD_LENGTH;
    char old_time[EVENT_TIME_LENGTH + 1];
    if (!read_time_at(stream, field, old_time))
        return false;
    if (write_field_at(stream, field, event_time))
        return true;
    // A write that a full disk or a size limit cut short leaves the first
    // bytes of the new time before the old rest. The old time goes back,
    // as far as the disk still takes bytes already there, so that the
    // field holds one whole time. The failed write left the stream's error
    // flag set, with which the commit would fail, on Linux and Windows
    // without asking the disk to keep the old time.
    clearerr(stream);
    (void)write_field_at(stream, field, old_time);
    return false;
}

void
rewrite_event_line(FILE *stream, const char *event_time, const char *path)
{
    const bool written = replace_event_time(stream, event_time);
    // Closed before the message: exit flushes every stream still open, and
    // would send the failed stream's buffered bytes to the file once more.
    // After a commit the disk has the bytes, whatever the close says.
    (void)fclose(stream);
    if (!written)
        fail(STATUS_CANNOT_WRITE, MESSAGE_CANNOT_WRITE, path);
}
