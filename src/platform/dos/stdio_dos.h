// stdio_dos.h: what the DOS layer's stdio tells and does beyond the C
// library's calls.
#pragma once

#include <cstdio>

// Whether stream's handle is a character device (NUL, CON, PRN, AUX, a
// clock), as DOS opens them by name like files; a handle DOS does not know
// counts as a device too, as it is no file on a disk.
bool is_device(FILE *stream);

// Gives standard output its handle, 1, in text mode; the start-up calls it
// before main.
extern "C" void start_stdio();

// Flushes standard output and closes the opened file, for exit.
void close_streams();
