#include <ctime>
#include <io.h>
#include <sys/stat.h>
#include <time.h>
#include <windows.h>

#include "platform.h"
#include "utf8.h"

// The C runtime keeps descriptors 0, 1 and 2 for the console whether or not
// the process was given them, so a file opened later never takes one. With
// no standard output handle at all (a service, a detached process), each
// write of the report fails and its commit says so: the run ends with
// STATUS_CANNOT_WRITE before the file is touched. Windows has no file size
// limit signal.
void
prepare_process()
{
    // A drive that is not ready or a disk that fails makes the call fail,
    // not a message box wait for a person on an unattended run.
    const UINT flags = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    const UINT previous = SetErrorMode(flags); // GetErrorMode needs Vista
    (void)SetErrorMode(previous | flags);      // the caller's flags stay
}

// The C runtime's zone comes from TZ alone, or from Windows' own setting:
// no file to wait on.
bool
load_time_zone()
{
    _tzset();
    return true;
}

// The path is UTF-8, as the start-up made every argument. fopen would read
// it in the ANSI code page; the wide open takes every name Windows can
// hold.
FILE *
open_update_stream(const char *path)
{
    static wchar_t wide_path[MAX_COMMAND_LINE];
    if (utf8_to_utf16(path, wide_path, MAX_COMMAND_LINE) < 0)
        return nullptr;
    return _wfopen(wide_path, L"rb+");
}

bool
is_regular_file(FILE *stream)
{
    struct _stat64 status {
    };
    return _fstat64(_fileno(stream), &status) == 0 &&
           (status.st_mode & _S_IFMT) == _S_IFREG;
}

// Windows keeps written bytes in its cache until FlushFileBuffers, which
// reports a disk that cannot take them.
bool
commit_stream(FILE *stream)
{
    if (fflush(stream) != 0 || ferror(stream) != 0)
        return false;
    if (!is_regular_file(stream))
        return true;
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    // The C runtime hands its handles out as integers; this is the way back.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto *const file = reinterpret_cast<HANDLE>(handle);
    return handle != -1 && FlushFileBuffers(file) != 0;
}

// As on other platforms, one thread: no lock per byte.
int
next_byte(FILE *stream)
{
    return _getc_nolock(stream);
}
