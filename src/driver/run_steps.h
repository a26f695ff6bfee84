// run_steps.h: the steps of one run that belong to the driver, which owns
// the arguments and the console. A step that finds something wrong prints
// its message on standard output and ends the process with its status, as
// its contract says; a step that returns has succeeded.
#pragma once

#include <cstdio>

enum { MAX_MINUTES = 1440 };   // one day; 1440 itself is accepted
enum { MAX_MINUTES_TEXT = 4 }; // characters, leading zeros among them

// Prints the usage text and ends the process with STATUS_USAGE.
[[noreturn]] void print_usage();

// Writes the waiting time of text's minutes into waiting (a clock string
// buffer). Text is valid minutes when it is at most MAX_MINUTES_TEXT ASCII
// digits of a value at most MAX_MINUTES; the empty text is 0. Ends the
// process with STATUS_BAD_MINUTES for anything else.
void parse_minutes_argument(const char *text, char *waiting);

// Looks at standard output before anything is written to it: path is the
// first argument, or nullptr where there is none; host_file is the stream
// open on path, or nullptr where the open failed or was not tried, as it is
// not when the arguments are wrong (arguments_right false). Returns whether
// standard output is a file on disk, for flush_report. Ends the process,
// having printed nothing, when standard output is the file at path, which
// the banner, the usage text, a message or the report would overwrite or
// extend: with STATUS_USAGE where the arguments are wrong, with
// STATUS_CANNOT_OPEN where the open failed, with STATUS_CANNOT_WRITE where
// it succeeded.
bool check_report_output(FILE *host_file, const char *path,
                         bool arguments_right);

// Prints the report: the event line of line_length bytes as read, NUL bytes
// and its CR LF included, then the current time and the next event's.
void print_report(const char *event_line, int line_length, const char *current,
                  const char *next_event);

// Sends the report out, to the disk when it goes to a file (to_file, as
// check_report_output found). Ends the process with STATUS_CANNOT_WRITE,
// before the file is touched, if standard output does not take it.
void flush_report(bool to_file);
