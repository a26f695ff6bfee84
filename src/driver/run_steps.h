// run_steps.h: the checked steps of one run. A step that finds something
// wrong prints its message on standard output and ends the process with its
// status, as its contract says; a step that returns has succeeded.
// read_minutes, like host_file's functions, only returns what it found.
#pragma once

#include <cstdio>

#include "exit_status.h"
#include "platform.h"

enum { MAX_MINUTES = 1440 };   // one day; 1440 itself is accepted
enum { MAX_MINUTES_TEXT = 4 }; // characters, leading zeros among them

// Prints the message and ends the process with status.
[[noreturn]] void fail(int status, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Prints the usage text and ends the process with STATUS_USAGE.
[[noreturn]] void print_usage();

// Reads text as a count of minutes: at most MAX_MINUTES_TEXT ASCII digits,
// at most MAX_MINUTES; the empty text is 0. Returns false for anything else,
// leaving *minutes alone.
bool read_minutes(const char *text, int *minutes);

// Writes the waiting time of text's minutes into waiting (a clock string
// buffer). Ends the process with STATUS_BAD_MINUTES if text is not valid
// minutes.
void parse_minutes_argument(const char *text, char *waiting);

// Writes the current local time into current (a clock string buffer). Ends
// the process with STATUS_NO_CLOCK if the clock cannot be read, or if the
// time zone could not be loaded (zone_loaded false), which would make it
// another zone's time.
void read_current_time(char *current, bool zone_loaded);

// Looks at standard output before anything is written to it, when
// host_file (opened, of host identity) is not nullptr; returns whether it is
// a file on disk, for flush_report. Ends the process with
// STATUS_CANNOT_WRITE, having printed nothing, when standard output is the
// host file itself, which the report would overwrite or extend.
bool check_report_output(const FILE *host_file, const file_identity *host);

// Reads up to the event line of stream into line_buffer (LINE_BUFFER_SIZE
// bytes) and returns its length, NUL bytes included. Ends the process with
// STATUS_BAD_FILE, naming path, if it is not there.
int load_event_line(FILE *stream, char *line_buffer, const char *path);

// Prints the report: the event line of line_length bytes as read, NUL bytes
// and its CR LF included, then the current time and the next event's.
void print_report(const char *event_line, int line_length, const char *current,
                  const char *next_event);

// Sends the report out, to the disk when it goes to a file (to_file, as
// check_report_output found). Ends the process with STATUS_CANNOT_WRITE,
// before the file is touched, if standard output does not take it.
void flush_report(bool to_file);

// Writes event_time into the event line just loaded, commits it to the disk
// and closes stream. Ends the process with STATUS_CANNOT_WRITE, naming path,
// if the write or the commit fails.
void store_event_time(FILE *stream, const char *event_time, const char *path);
