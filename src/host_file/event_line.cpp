#include "event_line.h"

#include <cstring>

FILE *
open_host_file(const char *path)
{
    return fopen(path, "rb+");
}

// The stream serves this one thread alone, so its bytes are taken without
// the lock that getc takes for each of them, which would cost more than the
// rest of the read.
static int
next_byte(FILE *stream)
{
#if defined(_WIN32)
    return _getc_nolock(stream);
#else
    return getc_unlocked(stream);
#endif
}

// Reads one line with fgets' limit and stopping rules into buffer and
// returns how many bytes it consumed: 0 at the end of the file, -1 for a line
// that the end of the file cuts short, LINE_READ_LIMIT for a line that fills
// the limit without its LF. Bytes are counted as they come, so a NUL byte
// inside a line cannot hide its length.
static int
read_line(FILE *stream, char *buffer)
{
    int count = 0;
    while (count < LINE_READ_LIMIT - 1) {
        const int c = next_byte(stream);
        if (c == EOF) {
            buffer[count] = '\0';
            return count == 0 ? 0 : -1;
        }
        buffer[count++] = static_cast<char>(c);
        if (c == '\n') {
            buffer[count] = '\0';
            return count;
        }
    }
    buffer[count] = '\0';
    return LINE_READ_LIMIT;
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
    return is_digit(field[0]) && is_digit(field[1]) && field[2] == ':' &&
           is_digit(field[3]) && is_digit(field[4]) && field[5] == '\r' &&
           field[6] == '\n';
}

event_line_status
read_event_line(FILE *stream, char *line_buffer, int *line_number)
{
    int length = 0;
    for (int line = 1; line <= EVENT_LINE_NUMBER; ++line) {
        length = read_line(stream, line_buffer);
        if (ferror(stream) != 0)
            return EVENT_LINE_READ_ERROR;
        if (length == LINE_READ_LIMIT) {
            *line_number = line;
            return EVENT_LINE_TOO_LONG;
        }
        // A last line without its LF is cut short: line 113 then lacks the
        // CR LF that ends an event time, and an earlier line has no line
        // 113 after it.
        if (length <= 0)
            return line == EVENT_LINE_NUMBER && length < 0
                       ? EVENT_LINE_NO_EVENT_TIME
                       : EVENT_LINE_MISSING;
    }
    return ends_in_event_time(line_buffer, length) ? EVENT_LINE_FOUND
                                                   : EVENT_LINE_NO_EVENT_TIME;
}

bool
rewrite_event_line(FILE *stream, const char *short_time)
{
    // Anything but five characters would spill past the field; once in the
    // stream's buffer it would reach the file even if the write failed.
    if (strlen(short_time) != EVENT_FIELD_LENGTH - 2)
        return false;
    const long end_of_line = ftell(stream);
    if (end_of_line < EVENT_FIELD_LENGTH)
        return false;
    // The seek is also the turn from reading to writing that an update
    // stream requires.
    if (fseek(stream, end_of_line - EVENT_FIELD_LENGTH, SEEK_SET) != 0)
        return false;
    if (fprintf(stream, "%s%c%c", short_time, '\r', '\n') != EVENT_FIELD_LENGTH)
        return false;
    return fflush(stream) == 0;
}
