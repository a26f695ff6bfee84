#include "event_line.h"

#include <cstring>

FILE *
open_host_file(const char *path)
{
    return fopen(path, "rb+");
}

// Reads as fgets would with the same limit, stopping after LF, after
// limit - 1 bytes or at the end of the file, and returns how many bytes it
// consumed. getc keeps this on the stream's buffer, with no call per byte.
static int
read_line(FILE *stream, char *buffer, int limit)
{
    int count = 0;
    while (count < limit - 1) {
        const int c = getc(stream);
        if (c == EOF)
            break;
        buffer[count++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    buffer[count] = '\0';
    return count;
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
        length = read_line(stream, line_buffer, LINE_READ_LIMIT);
        if (ferror(stream))
            return EVENT_LINE_READ_ERROR;
        if (length == 0)
            return EVENT_LINE_MISSING;
        if (length == LINE_READ_LIMIT - 1 && line_buffer[length - 1] != '\n') {
            *line_number = line;
            return EVENT_LINE_TOO_LONG;
        }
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
