// command_tail.h: DOS hands a program its arguments as one line of text,
// the command tail; this finds the whole of it and splits it as a DOS C
// library does. Blanks and tabs separate arguments, double quotes group
// (and are dropped), "" is an empty argument, and backslashes are literal.
#pragma once

enum { MAX_COMMAND_TAIL = 127 };       // the tail's room in the PSP
enum { MAX_WHOLE_COMMAND_TAIL = 126 }; // the most a tail with its CR holds
enum { MAX_CMDLINE = 256 };            // CMDLINE's room: 255 bytes, its NUL
enum { MAX_TAIL_ARGUMENTS = 64 };      // more are never a valid call

// Finds the whole command tail: the PSP's own tail (psp_length bytes at
// psp_tail) when it is at most MAX_WHOLE_COMMAND_TAIL bytes; else the part
// after the program's name of command_line (command_line_length bytes, the
// CMDLINE variable, or nullptr when there is none), where a shell that had
// to cut the PSP's tail keeps the line whole. CMDLINE counts only when it
// begins with what the PSP holds, so that a variable left over from another
// program's line is not taken for this one's. Points *tail at the tail and
// returns its length; returns -1 when the tail cannot be had whole.
int whole_command_tail(const char *psp_tail, int psp_length,
                       const char *command_line, int command_line_length,
                       const char **tail);

// Splits the length bytes of tail into arguments, kept NUL-terminated in
// storage (at least length + MAX_TAIL_ARGUMENTS bytes), and points argv[1] on
// at them after program; argv ends with a null pointer, so it needs
// MAX_TAIL_ARGUMENTS + 2 entries. Returns argc, counting at most
// MAX_TAIL_ARGUMENTS arguments. A CR ends the tail early.
int split_command_tail(const char *tail, int length, const char *program,
                       char *storage, char **argv);
