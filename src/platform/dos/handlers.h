// handlers.h: the program's answers to DOS: its INT 23h and INT 24h
// handlers, and the DOS version, which tells how a file can be committed.
// The INT 24h handler records each critical error DOS meets (a
// write-protected disk, a sector that cannot be read or written, a drive
// that is not ready) in services.h's record, by which a call during which
// one came has failed, whatever count it returned.
#pragma once

// Whether the DOS running the program (3.3 or later) has function 68h,
// which commits a file's buffers to the disk.
bool dos_commits_files();

// Puts the recording INT 24h handler in place: a critical error is recorded
// and answered with Ignore, which DOS takes as Fail where it allows no
// Ignore, so that the call returns instead of asking the console; and reads
// the DOS version. The start-up has already put in the INT 23h handler,
// which ignores a Ctrl-C or Ctrl-Break, so that a run cannot be broken
// between its report and its write, and a first INT 24h handler that
// records nothing (start_critical_error_handler). DOS restores the caller's
// handlers from the PSP at exit.
void install_handlers();
