// Tolvadar: moves the next event of a PCBoard host. Given PCBoard's
// configuration file and the minutes until the event, it reports the event
// time the file holds, the current time and the new event time, then
// rewrites the HH:MM at the end of line 113 in place.
#include <cstdio>

#include "banner.h"
#include "clock_string.h"
#include "event_line.h"
#include "exit_status.h"
#include "failure.h"
#include "messages.h"
#include "platform.h"
#include "run_steps.h"

int
main(int argc, char **argv)
{
    static char line_buffer[LINE_BUFFER_SIZE];
    static char waiting[CLOCK_STRING_SIZE];
    static char current[CLOCK_STRING_SIZE];
    prepare_process();
    load_time_zone(); // before the file is open
    // Opened before the banner: standard output may be the file itself.
    const bool arguments_right = argc == 3;
    const char *path = argc >= 2 ? argv[1] : nullptr;
    FILE *host_file = arguments_right ? open_host_file(path) : nullptr;
    const bool report_to_file =
        check_report_output(host_file, path, arguments_right);
    printf(TOLVADAR_BANNER "\n");
    if (!arguments_right)
        print_usage();
    if (host_file == nullptr)
        fail(STATUS_CANNOT_OPEN, MESSAGE_CANNOT_OPEN, path);
    parse_minutes_argument(argv[2], waiting);
    current_clock_string(current);
    const int line_length = read_event_line(host_file, line_buffer, path);
    add_clock_strings(waiting, current); // waiting now holds the next event
    current[EVENT_TIME_LENGTH] = '\0';   // HH:MM, as the file holds a time
    waiting[EVENT_TIME_LENGTH] = '\0';
    print_report(line_buffer, line_length, current, waiting);
    flush_report(report_to_file);
    rewrite_event_line(host_file, waiting, path);
    return STATUS_OK;
}
