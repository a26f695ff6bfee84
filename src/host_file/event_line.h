// event_line.h: the event time at the end of line 113 of PCBoard's
// configuration file, read and rewritten in place as raw bytes.
#pragma once

#include <cstdio>

enum { EVENT_LINE_NUMBER = 113 };
enum { EVENT_TIME_LENGTH = 5 };                      // HH:MM
enum { EVENT_FIELD_LENGTH = EVENT_TIME_LENGTH + 2 }; // HH:MM, CR, LF
enum { LINE_READ_LIMIT = 99 }; // 98 bytes of a line and the terminator
enum { LINE_BUFFER_SIZE = LINE_READ_LIMIT + 1 }; // bytes for a buffer

// Opens the existing file at path for binary read and update; never creates
// it. Returns nullptr when the file cannot be opened, for whatever reason,
// and when it is not a regular file (a FIFO, a pipe, a device), before a
// byte of it is read: the caller, which owns the arguments, says so.
FILE *open_host_file(const char *path);

// Reads lines 1 to 113 from the start of stream into line_buffer
// (LINE_BUFFER_SIZE bytes), each with the limit LINE_READ_LIMIT, and leaves
// the stream just past line 113, which stays in the buffer with its CR LF.
// Returns line 113's length in bytes, its CR LF included: a NUL in the line
// would end it as a string, and lengths are counted in bytes consumed, so a
// NUL cannot hide one either. Ends the process with STATUS_BAD_FILE, naming
// path (and the line that is too long), when the stream cannot be read,
// when the file ends before line 113, when a line fills the read limit
// without its LF, or when line 113 does not end in HH:MM CR LF.
int read_event_line(FILE *stream, char *line_buffer, const char *path);

// Overwrites the last EVENT_FIELD_LENGTH bytes of the line just read with
// event_time (HH:MM) and CR LF, in one write at the field's offset, commits
// them to the disk and closes stream. Call it right after read_event_line.
// Ends the process with STATUS_CANNOT_WRITE, naming path, having written
// nothing for an event_time that is not EVENT_TIME_LENGTH characters, and
// when the seek, the write or the commit fails; a write that failed midway
// is undone by writing the old time back, as far as the file still takes
// it. Once committed, the bytes are the disk's: a close that fails after
// that does not fail the run.
void rewrite_event_line(FILE *stream, const char *event_time, const char *path);
