// command_tail.h: DOS hands a program its arguments as one line of text,
// the command tail; this splits it as a DOS C library does. Blanks and tabs
// separate arguments, double quotes group (and are dropped), "" is an empty
// argument, and backslashes are literal.
#pragma once

enum { COMMAND_TAIL_MAX = 127 }; // the tail's room in the PSP
enum { ARGUMENTS_MAX = 64 };     // one tail holds at most 64 arguments

// Splits the length bytes of tail into arguments, kept NUL-terminated in
// storage (at least length + ARGUMENTS_MAX bytes), and points argv[1] on at
// them after program; argv ends with a null pointer, so it needs
// ARGUMENTS_MAX + 2 entries. Returns argc. A CR ends the tail early.
int split_command_tail(const char *tail, int length, const char *program,
                       char *storage, char **argv);
