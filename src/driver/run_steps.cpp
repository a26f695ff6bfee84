#include "run_steps.h"

#include <cstdarg>
#include <cstdlib>

#include "clock_string.h"
#include "event_line.h"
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
    fail(STATUS_USAGE, "%s",
         "\nUsage: Tolvadar <pcboard.dat> <time>\n\n"
         "   <pcboard.dat> Complete path and file name of your PCBoard.Dat\n\n"
         "   <time> Time in minutes until the next event\n\n");
}

bool
read_minutes(const char *text, int *minutes)
{
    int value = 0;
    int length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == MINUTES_TEXT_MAX)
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
        fail(STATUS_BAD_MINUTES, "%s",
             "\nInvalid Minutes to Next Event Specified\n");
    make_clock_string(waiting, minutes / 60, minutes % 60);
}

void
read_current_time(char *current, bool zone_loaded)
{
    if (!zone_loaded || !current_clock_string(current))
        fail(STATUS_NO_CLOCK, "%s", "\nUnable to Read the Current Time\n");
}

void
load_event_line(FILE *stream, char *line_buffer, const char *path)
{
    int line_number = 0;
    switch (read_event_line(stream, line_buffer, &line_number)) {
    case EVENT_LINE_FOUND:
        return;
    case EVENT_LINE_MISSING:
        fail(STATUS_BAD_FILE, "\n%s Ends Before Line %d\n", path,
             EVENT_LINE_NUMBER);
    case EVENT_LINE_TOO_LONG:
        fail(STATUS_BAD_FILE, "\nLine %d of %s Is Too Long\n", line_number,
             path);
    case EVENT_LINE_NO_EVENT_TIME:
        fail(STATUS_BAD_FILE,
             "\nLine %d of %s Does Not End in an Event Time HH:MM\n",
             EVENT_LINE_NUMBER, path);
    case EVENT_LINE_READ_ERROR:
        break;
    }
    // A read error leaves a file that could not be read; so would a status
    // that no case names, though read_event_line returns none.
    fail(STATUS_BAD_FILE, "\nUnable to Read %s\n", path);
}

void
flush_report()
{
    // A report lost to a full disk or a closed pipe would leave the event
    // moved with no record of it, which the operator's log relies on; a
    // report to a file is on the disk before the event moves.
    if (!commit_stream(stdout))
        fail(STATUS_CANNOT_WRITE, "%s", "\nUnable to Write the Report\n");
}

void
store_event_time(FILE *stream, const char *short_time, const char *path)
{
    const bool written = rewrite_event_line(stream, short_time);
    // After a failed write the close drops what the stream still holds, so
    // that nothing is left for the process end to try again behind the
    // message. After a commit the disk holds the seven bytes, and a close
    // that fails takes none of them back: its result would only make the
    // status say the event did not move when it did.
    (void)fclose(stream);
    if (!written)
        fail(STATUS_CANNOT_WRITE, "\nUnable to Write %s\n", path);
}
