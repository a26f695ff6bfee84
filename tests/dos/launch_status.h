// launch_status.h: the statuses LAUNCH.COM ends with when it cannot do
// what it was asked, above any status of the programs it starts; the
// tests' DOS batch lines tell them apart by these numbers.
#pragma once

enum launch_status {
    LAUNCH_ABORTED = 94,      // NOFAIL's critical error was answered with Fail
    LAUNCH_NO_DRIVE_D = 95,   // SUBST needs LASTDRIVE at D: or beyond
    LAUNCH_BAD_ACTION = 96,   // an action it does not know
    LAUNCH_BAD_LENGTH = 97,   // PAD, CUT or COUNT to a length it cannot give
    LAUNCH_NO_MEMORY = 98,    // its own block would not shrink for the program
    LAUNCH_MEMORY_KEPT = 99,  // KEEP could not take the memory it must
    LAUNCH_NOT_STARTED = 100, // plus DOS's error code, for a failed start
};
