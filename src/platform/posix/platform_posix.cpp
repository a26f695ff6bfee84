#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform.h"

#ifdef O_PATH
enum { PLACE_HOLDER_FLAGS = O_PATH };
#else
enum { PLACE_HOLDER_FLAGS = O_RDONLY | O_DIRECTORY };
#endif

void
prepare_process()
{
    // open takes the lowest free descriptor, so a closed 0, 1 or 2 is
    // filled in order with the null device. Where that cannot be opened (a
    // root without /dev), the root directory holds the place, opened as a
    // path alone, which needs no permission and takes no write: the report
    // then fails before the file is touched. Where not even that opens,
    // the descriptors are used up, and the file cannot open either.
    for (int descriptor = 0; descriptor <= STDERR_FILENO; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF &&
            open("/dev/null", O_RDWR) == -1)
            (void)open("/", PLACE_HOLDER_FLAGS);
    (void)signal(SIGXFSZ, SIG_IGN);
}

bool
is_regular_file(FILE *stream)
{
    struct stat status {
    };
    return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

// Linux reports a failed write-back to fsync and fdatasync alone; close
// succeeds all the same. The file's length never changes, so the data
// alone need reach the disk.
bool
commit_stream(FILE *stream)
{
    if (fflush(stream) != 0)
        return false;
    return !is_regular_file(stream) || fdatasync(fileno(stream)) == 0;
}

// The stream serves this one thread alone, so its bytes are taken without
// the lock that getc takes for each of them, which would cost more than the
// rest of the read.
int
next_byte(FILE *stream)
{
    return getc_unlocked(stream);
}
