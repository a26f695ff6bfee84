#include <cstdio>

#include "banner.h"
#include "clock_string.h"
#include "event_line.h"
#include "platform.h"
#include "run_steps.h"

int
main(int argc, char **argv)
{
    static char line_buffer[LINE_BUFFER_SIZE];
    static char waiting[CLOCK_STRING_SIZE];
    static char current[CLOCK_STRING_SIZE];
    prepare_process();
    const bool zone_loaded = load_time_zone(); // before the file is open
    printf(TOLVADAR_BANNER "\n");
    if (argc != 3)
        print_usage(); // ends with STATUS_USAGE
    const char *path = argv[1];
    FILE *host_file = open_host_file(path);
    if (host_file == nullptr)
        fail(STATUS_CANNOT_OPEN, "\nUnable to Open %s\n", path);
    parse_minutes_argument(argv[2], waiting); // ends with STATUS_BAD_MINUTES
    read_current_time(current, zone_loaded);  // ends with STATUS_NO_CLOCK
    load_event_line(host_file, line_buffer, path); // ends with STATUS_BAD_FILE
    add_clock_strings(waiting, current); // waiting now holds the next event
    current[SHORT_CLOCK_LENGTH] = '\0';
    waiting[SHORT_CLOCK_LENGTH] = '\0';
    printf("\nPCBoard Current Event Time: %s", line_buffer);
    printf("Current Time: %s\n", current);
    printf("Next Scheduled Event: %s\n", waiting);
    flush_report();                             // ends with STATUS_CANNOT_WRITE
    store_event_time(host_file, waiting, path); // ends with STATUS_CANNOT_WRITE
    return STATUS_OK;
}
