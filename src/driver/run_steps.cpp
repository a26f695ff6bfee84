#include "run_steps.h"

#include <cstdarg>
#include <cstdlib>

#include "clock_string.h"
#include "event_line.h"
#include "messages.h"
#include "platform.h"

void
fail(int status, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    exit(status);
}

void
print_usage()
{
    fail(STATUS_USAGE, "%s", MESSAGE_USAGE);
}

bool
read_minutes(const char *text, int *minutes)
{
    int value = 0;
    int length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == MAX_MINUTES_TEXT)
            return false;
        const char c = text[length];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value > MAX_MINUTES)
        return false;
    *minutes = value;
    return true;
}

void
parse_minutes_argument(const char *text, char *waiting)
{
    int minutes = 0;
    if (!read_minutes(text, &minutes))
        fail(STATUS_BAD_MINUTES, "%s", MESSAGE_BAD_MINUTES);
    make_clock_string(waiting, minutes / 60, minutes % 60);
}

void
read_current_time(char *current, bool zone_loaded)
{
    if (!zone_loaded || !current_clock_string(current))
        fail(STATUS_NO_CLOCK, "%s", MESSAGE_NO_CLOCK);
}

bool
check_report_output(const FILE *host_file, const file_identity *host)
{
    if (host_file == nullptr)
        return false;
    file_identity output{};
    if (!is_regular_file(stdout, &output))
        return false;
    // Nothing is printed: where standard output is the file, every byte of
    // the banner or a message would land in it. The buffer is empty, so the
    // exit sends nothing either.
    if (is_same_file(&output, host))
        exit(STATUS_CANNOT_WRITE);
    return true;
}

int
load_event_line(FILE *stream, char *line_buffer, const char *path)
{
    int line_number = 0;
    int line_length = 0;
    switch (read_event_line(stream, line_buffer, &line_number, &line_length)) {
    case EVENT_LINE_FOUND:
        return line_length;
    case EVENT_LINE_MISSING:
        fail(STATUS_BAD_FILE, MESSAGE_ENDS_EARLY, path, EVENT_LINE_NUMBER);
    case EVENT_LINE_TOO_LONG:
        fail(STATUS_BAD_FILE, MESSAGE_TOO_LONG, line_number, path);
    case EVENT_LINE_NO_EVENT_TIME:
        fail(STATUS_BAD_FILE, MESSAGE_NO_EVENT_TIME, EVENT_LINE_NUMBER, path);
    case EVENT_LINE_READ_ERROR:
        break;
    }
    // A read error, and any status no case names (read_event_line gives none).
    fail(STATUS_BAD_FILE, MESSAGE_CANNOT_READ, path);
}

void
print_report(const char *event_line, int line_length, const char *current,
             const char *next_event)
{
    printf("%s", REPORT_EVENT_TIME);
    // By its length: "%s" would end the line at a NUL inside it, and the
    // report would lose the time and the CR LF after it. A failed write
    // leaves the stream's error set, which the flush reads.
    (void)fwrite(event_line, 1, static_cast<size_t>(line_length), stdout);
    printf(REPORT_CURRENT_TIME, current);
    printf(REPORT_NEXT_EVENT, next_event);
}

void
flush_report(bool to_file)
{
    // Lost to a full disk or a closed pipe, the report would leave the move
    // unrecorded in the operator's log; to a file, it is on the disk first.
    if (!commit_known_stream(stdout, to_file))
        fail(STATUS_CANNOT_WRITE, "%s", MESSAGE_REPORT_LOST);
}

void
store_event_time(FILE *stream, const char *event_time, const char *path)
{
    const bool written = rewrite_event_line(stream, event_time);
    // Closed before any message, so that exit finds nothing to write again;
    // after a commit the disk has the bytes, whatever the close says.
    (void)fclose(stream);
    if (!written)
        fail(STATUS_CANNOT_WRITE, MESSAGE_CANNOT_WRITE, path);
}
