#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    (void)signal(SIGXFSZ, SIG_IGN); // a write past a size limit just fails
}

// The zone file as glibc finds it: TZ unset is /etc/localtime; an empty TZ
// is UTC, read from no file; a leading ':' is dropped; a relative name is
// looked up under TZDIR or the zone folder. A name that is no file there is
// read as a POSIX zone rule, which needs no file either.
static bool
zone_file_is_safe()
{
    const char *zone = getenv("TZ"); // NOLINT(concurrency-mt-unsafe)
    if (zone == nullptr)
        zone = "/etc/localtime";
    if (*zone == ':')
        ++zone;
    if (*zone == '\0')
        return true;
    char path[4096];
    const char *folder = getenv("TZDIR"); // NOLINT(concurrency-mt-unsafe)
    if (folder == nullptr || *folder == '\0')
        folder = "/usr/share/zoneinfo";
    const int length = *zone == '/'
                           ? snprintf(path, sizeof path, "%s", zone)
                           : snprintf(path, sizeof path, "%s/%s", folder, zone);
    // Too long for any file, so glibc reads none; snprintf's -1 for an
    // error, cast, is as long.
    if (static_cast<size_t>(length) >= sizeof path)
        return true;
    struct stat status {
    };
    // A folder, like a missing name, makes glibc fall back to UTC at once.
    return stat(path, &status) != 0 || S_ISREG(status.st_mode) ||
           S_ISDIR(status.st_mode);
}

bool
load_time_zone()
{
    if (!zone_file_is_safe())
        return false;
    tzset();
    return true;
}

FILE *
open_update_stream(const char *path)
{
    return fopen(path, "rb+");
}

bool
is_regular_file(FILE *stream, file_identity *identity)
{
    struct stat status {
    };
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (identity != nullptr) {
        identity->known = true;
        identity->volume = status.st_dev;
        identity->file = status.st_ino;
    }
    return true;
}

bool
is_same_file(const file_identity *a, const file_identity *b)
{
    return a->known && b->known && a->volume == b->volume && a->file == b->file;
}

bool
commit_stream(FILE *stream)
{
    return commit_known_stream(stream, is_regular_file(stream, nullptr));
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
