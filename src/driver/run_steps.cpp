#include "run_steps.h"

#include "clock_string.h"
#include "exit_status.h"
#include "failure.h"
#include "messages.h"
#include "platform.h"

void
print_usage()
{
    fail(STATUS_USAGE, "%s", MESSAGE_USAGE);
}

// Reads text as a count of minutes into *minutes; returns false for text
// that is not valid minutes, leaving *minutes alone.
static bool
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

bool
check_report_output(FILE *host_file, const char *path, bool arguments_right)
{
    // Where standard output is the file, every byte of the banner or a
    // message would land in it, so the run ends with none: the file stays
    // as it was.
    if (path != nullptr && is_host_file(stdout, host_file, path)) {
        int status = STATUS_CANNOT_WRITE;
        if (!arguments_right)
            status = STATUS_USAGE;
        else if (host_file == nullptr)
            status = STATUS_CANNOT_OPEN;
        fail(status, "%s", MESSAGE_NONE);
    }
    return is_regular_file(stdout);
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
