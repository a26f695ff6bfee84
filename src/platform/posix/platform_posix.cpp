#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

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

// The zone file as TZ names it, where the name alone shows it: TZ unset
// is /etc/localtime; an empty TZ is glibc's "Universal" under TZDIR or the
// zone folder; a leading ':' is dropped, and nothing left after it names
// no file; a relative name is looked up under TZDIR or the zone folder. A
// name that is no file there is read as a POSIX zone rule, and a rule with
// daylight saving but no dates of change reads TZDIR's posixrules: such a
// file is the bound's alone to hold.
static bool
zone_file_is_safe()
{
    const char *zone = getenv("TZ"); // NOLINT(concurrency-mt-unsafe)
    if (zone == nullptr)
        zone = "/etc/localtime";
    else if (*zone == '\0')
        zone = "Universal";
    if (*zone == ':')
        ++zone;
    if (*zone == '\0')
        return true;
    char path[4096];
    if (*zone != '/') {
        const char *folder = getenv("TZDIR"); // NOLINT(concurrency-mt-unsafe)
        if (folder == nullptr || *folder == '\0')
            folder = "/usr/share/zoneinfo";
        // Too long for any file, so glibc reads none; snprintf's -1 for an
        // error, cast, is as long.
        if (static_cast<size_t>(snprintf(path, sizeof path, "%s/%s", folder,
                                         zone)) >= sizeof path)
            return true;
        zone = path;
    }
    struct stat status = {};
    // A folder, like a missing name, makes glibc fall back to UTC at once.
    return stat(zone, &status) != 0 || S_ISREG(status.st_mode) ||
           S_ISDIR(status.st_mode);
}

// The longest a zone load may take. A zone file on a local disk loads in
// well under a millisecond, under valgrind in a few; one that takes this
// long does not answer (a FIFO without a writer, a terminal).
enum { ZONE_LOAD_SECONDS = 2 };
// Past the bound, each further open or read the load blocks in is cut this
// soon: glibc tries posixrules after a zone file that failed.
enum { ZONE_RETRY_MICROSECONDS = 10000 };
enum { MICROSECONDS_PER_SECOND = 1000000 };

static volatile sig_atomic_t zone_alarm_taken = 0;

static void
take_zone_alarm(int /*signal*/)
{
    zone_alarm_taken = 1;
}

static long long
microseconds_of(const struct timeval &span)
{
    return span.tv_sec * 1LL * MICROSECONDS_PER_SECOND + span.tv_usec;
}

// An alarm the caller set before the run is set again, less the time the
// load held it; one that fell due meanwhile goes off at once.
static void
put_back_caller_alarm(struct itimerval *caller, const struct itimerval &left,
                      bool loaded)
{
    const long long bound = 1LL * ZONE_LOAD_SECONDS * MICROSECONDS_PER_SECOND;
    const long long held =
        loaded ? bound - microseconds_of(left.it_value) : bound;
    long long remaining = microseconds_of(caller->it_value) - held;
    if (remaining < 1)
        remaining = 1;
    caller->it_value.tv_sec =
        static_cast<time_t>(remaining / MICROSECONDS_PER_SECOND);
    caller->it_value.tv_usec =
        static_cast<suseconds_t>(remaining % MICROSECONDS_PER_SECOND);
    (void)setitimer(ITIMER_REAL, caller, nullptr);
}

// Whatever file glibc opens for the zone, by whatever form of TZ, the load
// is bounded in time: the alarm's handler is installed without SA_RESTART,
// so an open or a read the load blocks in fails with EINTR and glibc goes
// on without that file. A caller's ignored or blocked SIGALRM cannot
// defeat it; the caller's handling, mask and alarm are theirs again after.
bool
load_time_zone()
{
    struct sigaction bounded = {};
    bounded.sa_handler = take_zone_alarm;
    struct sigaction caller_action = {};
    (void)sigaction(SIGALRM, &bounded, &caller_action);
    // Zeroed, a set is empty, as a zeroed sigaction's mask is.
    sigset_t alarm_alone{};
    (void)sigaddset(&alarm_alone, SIGALRM);
    sigset_t caller_mask{};
    (void)sigprocmask(SIG_UNBLOCK, &alarm_alone, &caller_mask);
    // A SIGALRM the caller left blocked and pending was taken just now. It
    // is not the bound's; left pending, it would never have been taken, as
    // the run keeps it blocked again from the end of the load to its exit.
    zone_alarm_taken = 0;
    const struct itimerval bound = {{0, ZONE_RETRY_MICROSECONDS},
                                    {ZONE_LOAD_SECONDS, 0}};
    struct itimerval caller_timer = {};
    (void)setitimer(ITIMER_REAL, &bound, &caller_timer);
    const bool safe = zone_file_is_safe();
    if (safe)
        tzset();
    const struct itimerval stopped = {};
    struct itimerval left = {};
    // An alarm that cannot be stopped would end the run at any later
    // point, the write among them; the run ends before the file instead.
    const bool loaded = setitimer(ITIMER_REAL, &stopped, &left) == 0 && safe &&
                        zone_alarm_taken == 0;
    (void)sigaction(SIGALRM, &caller_action, nullptr);
    if (sigismember(&caller_mask, SIGALRM) == 1)
        (void)sigprocmask(SIG_BLOCK, &alarm_alone, nullptr);
    if (timerisset(&caller_timer.it_value))
        put_back_caller_alarm(&caller_timer, left, loaded);
    return loaded;
}

FILE *
open_update_stream(const char *path)
{
    return fopen(path, "rb+");
}

bool
is_regular_file(FILE *stream, file_identity *identity)
{
    struct stat status = {};
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if (identity != nullptr) {
        identity->known = true;
        identity->volume = status.st_dev;
        identity->file = status.st_ino;
    }
    return true;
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
