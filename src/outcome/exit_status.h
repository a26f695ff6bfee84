// exit_status.h: every status the tool ends with, each number written once.
// Batch files test the numbers (IF ERRORLEVEL), so they are an interface:
// code and the tests' scripts use the names, and exit_status_test spells
// each number out again, as the README's table gives it, so that a changed
// number fails it. The DOS start-up's assembly, which refuses a processor
// or a memory block before any C++ runs, spells its two statuses through
// these macros.
#pragma once

#define TOLVADAR_STATUS_NO_386 7
#define TOLVADAR_STATUS_NO_MEMORY 8 // DOS's own code for insufficient memory

enum exit_status {
    STATUS_OK = 0,
    STATUS_USAGE = 1,
    STATUS_CANNOT_OPEN = 2,
    STATUS_BAD_MINUTES = 3,
    STATUS_BAD_FILE = 4,
    STATUS_CANNOT_WRITE = 5,
    STATUS_NO_CLOCK = 6,
    STATUS_NO_386 = TOLVADAR_STATUS_NO_386,      // DOS only
    STATUS_NO_MEMORY = TOLVADAR_STATUS_NO_MEMORY // DOS only
};
