#include <sys/stat.h>

#include "platform.h"

// The C runtime keeps descriptors 0, 1 and 2 for the console whether or not
// the process was given them, so a file opened later never takes one; and
// Windows has no file size limit signal.
void
prepare_process()
{
}

bool
is_regular_file(FILE *stream)
{
    struct _stat64 status {
    };
    return _fstat64(_fileno(stream), &status) == 0 &&
           (status.st_mode & _S_IFMT) == _S_IFREG;
}

// As on other platforms, one thread: no lock per byte.
int
next_byte(FILE *stream)
{
    return _getc_nolock(stream);
}
