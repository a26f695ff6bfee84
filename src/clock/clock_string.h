// clock_string.h: times of day held as text, HH:MM:SS.hh, zero-filled.
#pragma once

enum { CLOCK_STRING_LENGTH = 11 };                    // NUL not counted
enum { CLOCK_STRING_SIZE = CLOCK_STRING_LENGTH + 1 }; // bytes for a buffer
// Cut after its minutes, a clock string is HH:MM, the event time as the host
// file holds it (EVENT_TIME_LENGTH of event_line.h).

// Writes hours and minutes into buffer (CLOCK_STRING_SIZE bytes) as
// HH:MM:00.00. Hours are 0 to 99 (24 is the waiting time of a whole day),
// minutes 0 to 59; callers pass no others.
void make_clock_string(char *buffer, int hours, int minutes);

// Reads the clock, converts it to local time and writes the time of day
// into buffer (CLOCK_STRING_SIZE bytes), seconds dropped. Ends the process
// with STATUS_NO_CLOCK when the clock cannot be read or converted.
void current_clock_string(char *buffer);

// Adds the time in addend to the time in target, carrying through every
// field and dropping whole days, and writes the zero-filled sum into target
// (CLOCK_STRING_SIZE bytes). Reports no errors: a field that does not parse
// counts as 0, and one of any size or sign counts by its value (-1 minute
// is 23:59), so that any text gives a time of day.
void add_clock_strings(char *target, const char *addend);
