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

// Flushes stream and, when it is a file on disk, waits until the disk holds
// its bytes: a status decided after it is true of the disk, not of the
// system's cache, which may yet fail to write them back. Returns false when
// the flush or the commit fails.
bool commit_stream(FILE *stream);

// The next byte of stream, as getc gives it.
int next_byte(FILE *stream);
