// event_line.h: the event time at the end of line 113 of PCBoard's
// configuration file, read and rewritten in place as raw bytes.
#pragma once

#include <cstdio>

struct file_identity; // platform.h

enum { EVENT_LINE_NUMBER = 113 };
enum { EVENT_TIME_LENGTH = 5 };                      // HH:MM
enum { EVENT_FIELD_LENGTH = EVENT_TIME_LENGTH + 2 }; // HH:MM, CR, LF
enum { LINE_BUFFER_SIZE = 100 };
enum { LINE_READ_LIMIT = 99 }; // 98 bytes of a line and the terminator

enum event_line_status {
    EVENT_LINE_FOUND,
    EVENT_LINE_READ_ERROR,   // the stream reported an error
    EVENT_LINE_MISSING,      // the file ends before line 113
    EVENT_LINE_TOO_LONG,     // a line filled the read limit without its LF
    EVENT_LINE_NO_EVENT_TIME // line 113 does not end in HH:MM CR LF
};

// Opens the existing file at path for binary read and update; never creates
// it. Returns nullptr when the file cannot be opened, for whatever reason,
// and when it is not a regular file (a FIFO, a pipe, a device), before a
// byte of it is read. Writes which file it opened into identity.
FILE *open_host_file(const char *path, file_identity *identity);

// Reads lines 1 to 113 from the start of stream into line_buffer
// (LINE_BUFFER_SIZE bytes), each with the limit LINE_READ_LIMIT, and leaves
// the stream just past line 113, which stays in the buffer with its CR LF.
// Lengths are counted in bytes consumed, so a NUL inside a line cannot hide
// its true length. On EVENT_LINE_TOO_LONG, *line_number tells which line;
// on EVENT_LINE_FOUND, *line_length is line 113's length in bytes, its CR
// LF included: a NUL in the line would end it as a string.
event_line_status read_event_line(FILE *stream, char *line_buffer,
                                  int *line_number, int *line_length);

// Overwrites the last EVENT_FIELD_LENGTH bytes of the line just read with
// event_time (HH:MM) and CR LF, in one write at the field's offset, then
// commits them to the disk. Call it right after read_event_line returned
// EVENT_LINE_FOUND. Returns false, having written nothing, for an event_time
// that is not EVENT_TIME_LENGTH characters, and false when the seek, the
// write or the commit fails; a write that failed midway is undone by writing
// the old time back, as far as the file still takes it.
bool rewrite_event_line(FILE *stream, const char *event_time);
