// platform.h: what one run needs of the operating system beyond standard C.
// Each build links the one implementation for its platform.
#pragma once

#include <cstdio>

// Sets the process up before anything is opened: standard input, output and
// error that a caller closed are opened on the null device, so that the
// host file is not given one of their descriptors and console text; and a
// write beyond a file size limit fails as a write instead of ending the
// process.
void prepare_process();

// Whether stream is an ordinary file on disk, not a device, a pipe, a FIFO
// or a directory.
bool is_regular_file(FILE *stream);

// Whether output is an ordinary file on disk and the very file that
// host_file has open or, where host_file is nullptr (an open that failed),
// the file that path names. One file is one identity, under any of its
// names or links: the device and the inode on POSIX, the volume serial
// number and the file index on Windows. A file system that shows one file
// under two identities is not seen through. DOS tells of a handle its
// drive but not its file, and answers false.
bool is_host_file(FILE *output, FILE *host_file, const char *path);

// Loads the local time zone now, as the C library loads it, before the
// host file can take the last free descriptor that reading the zone's file
// needs; local_time_of_day converts by this zone without loading it again.
// What TZ leads to is the caller's: on glibc a zone file that does not
// answer (a FIFO without a writer) makes the load wait, and one that cannot
// be read or holds no zone gives UTC.
void load_time_zone();

// Reads the system clock and writes the local time of day it shows into
// *hour (0 to 23) and *minute (0 to 59). Returns false, writing neither,
// when the clock cannot be read or its time has no local time of day: on
// POSIX and Windows a time() of -1 or a time beyond what localtime
// converts, on DOS a reading that no day has.
bool local_time_of_day(int *hour, int *minute);

// Opens the existing file at path for binary read and update, as
// fopen(path, "rb+") does; path is the argument as the command line gave
// it (on Windows in UTF-8, as its start-up hands every argument to main).
FILE *open_update_stream(const char *path);

// Flushes stream and, when it is a file on disk (regular, as
// is_regular_file told the caller), waits until the disk holds its bytes: a
// status decided after it is true of the disk, not of the system's cache,
// which may yet fail to write them back. Returns false when the flush or
// the commit fails, and when any earlier write of the stream failed: a
// line-buffered stream has already sent, or dropped, each line.
bool commit_known_stream(FILE *stream, bool regular);

// The next byte of stream, as getc gives it.
int next_byte(FILE *stream);
