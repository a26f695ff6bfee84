#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "local_time.h"
#include "platform.h"

void
prepare_process()
{
    // open takes the lowest free descriptor, so a closed 0, 1 or 2 is
    // filled in order with the null device. Where that cannot be opened (a
    // root without /dev), the file may take one of them: on 1 it is
    // standard output itself, which the run refuses before writing; on 0
    // or 2 nothing of the run's reaches it.
    struct stat status = {};
    for (int descriptor = 0; descriptor <= STDERR_FILENO; ++descriptor)
        if (fstat(descriptor, &status) == -1 && errno == EBADF)
            (void)open("/dev/null", O_RDWR);
    struct sigaction ignored = {};
    ignored.sa_handler = SIG_IGN;
    (void)sigaction(SIGXFSZ, &ignored, nullptr); // a write past a limit fails
}

// glibc reads the zone's file at the first tzset; what TZ leads to is the
// caller's, and it loads as for every other program of the C library's.
void
load_time_zone()
{
    tzset();
}

// localtime stats /etc/localtime again at each call when TZ is unset, and
// reads it again if it changed, by then perhaps on the last free
// descriptor; localtime_r converts by the zone already loaded.
bool
convert_to_local_time(std::time_t when, std::tm *local)
{
    return localtime_r(&when, local) != nullptr;
}

FILE *
open_update_stream(const char *path)
{
    return fopen(path, "rb+");
}

bool
is_regular_file(FILE *stream)
{
    struct stat status = {};
    return fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode);
}

// The name is looked up without an open, which a descriptor limit or the
// file's own attributes may refuse where they let the caller's open be.
bool
is_host_file(FILE *output, FILE *host_file, const char *path)
{
    struct stat out = {};
    struct stat host = {};
    if (fstat(fileno(output), &out) != 0 || !S_ISREG(out.st_mode))
        return false;
    const int found = host_file != nullptr ? fstat(fileno(host_file), &host)
                                           : stat(path, &host);
    return found == 0 && S_ISREG(host.st_mode) && out.st_dev == host.st_dev &&
           out.st_ino == host.st_ino;
}

// Linux reports a failed write-back to fsync and fdatasync alone; close
// succeeds all the same. The file's length never changes, so the data
// alone need reach the disk.
bool
commit_known_stream(FILE *stream, bool regular)
{
    if (fflush(stream) != 0 || ferror(stream) != 0)
        return false;
    return !regular || fdatasync(fileno(stream)) == 0;
}

// The stream serves this one thread alone, so its bytes are taken without
// the lock that getc takes for each of them, which would cost more than the
// rest of the read.
int
next_byte(FILE *stream)
{
    return getc_unlocked(stream);
}
