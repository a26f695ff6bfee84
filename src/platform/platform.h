// platform.h: what one run needs of the operating system beyond standard C.
// Each build links the one implementation for its platform.
#pragma once

#include <cstdio>

// Sets the process up before anything is opened: standard input, output and
// error are made to be open, so that the host file can never be given one
// of their descriptors and receive console text; and a write beyond a file
// size limit fails as a write instead of ending the process.
void prepare_process();

// Whether stream is an ordinary file on disk, not a device, a pipe, a FIFO
// or a directory.
bool is_regular_file(FILE *stream);

// Loads the local time zone now, before the host file can take the last
// free descriptor that reading the zone's file needs. Returns false when
// the load did not end within a bound of a few seconds (a zone file that
// never answers, such as a FIFO without a writer, whatever form of TZ led
// to it), and, having read nothing, when TZ itself names something that is
// not a file (a FIFO, a device, a socket), which gives no zone.
bool load_time_zone();

// Opens the existing file at path for binary read and update, as
// fopen(path, "rb+") does; path is the argument as the command line gave
// it (on Windows in UTF-8, as its start-up hands every argument to main).
FILE *open_update_stream(const char *path);

// Flushes stream and, when it is a file on disk, waits until the disk holds
// its bytes: a status decided after it is true of the disk, not of the
// system's cache, which may yet fail to write them back. Returns false when
// the flush or the commit fails, and when any earlier write of the stream
// failed: a line-buffered stream has already sent, or dropped, each line.
bool commit_stream(FILE *stream);

// The next byte of stream, as getc gives it.
int next_byte(FILE *stream);
