// failure.h: the one way a run ends on a failed check, a refusal that
// prints nothing included. Every room's checks end the process through it,
// so that a function that returns has succeeded and no caller has a result
// to look at; only the start-ups end a run otherwise.
#pragma once

// Prints the message on standard output, where the operator's log reads
// it (there is no error stream), and ends the process with status. Exit
// flushes and closes every stream still open.
[[noreturn]] void fail(int status, const char *format, ...)
    __attribute__((format(printf, 2, 3)));
