#include <ctime>
#include <io.h>
#include <time.h>
#include <windows.h>

#include "local_time.h"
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
void
load_time_zone()
{
    _tzset();
}

// The 64-bit conversion, as time_t is 64 bits: the 32-bit one ends in 2038.
bool
convert_to_local_time(std::time_t when, std::tm *local)
{
    return _localtime64_s(local, &when) == 0;
}

// The path is UTF-8, as the start-up made every argument. fopen would read
// it in the ANSI code page; the wide open takes every name Windows can
// hold.
FILE *
open_update_stream(const char *path)
{
    static wchar_t wide_path[MAX_COMMAND_LINE_UNITS];
    if (utf8_to_utf16(path, wide_path, MAX_COMMAND_LINE_UNITS) < 0)
        return nullptr;
    return _wfopen(wide_path, L"rb+");
}

// The C runtime's handle of stream, or INVALID_HANDLE_VALUE.
static HANDLE
handle_of(FILE *stream)
{
    const intptr_t handle = _get_osfhandle(_fileno(stream));
    // The C runtime hands its handles out as integers; this is the way back.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    return reinterpret_cast<HANDLE>(handle);
}

// A file on disk is what GetFileType calls one, as the C runtime's fstat
// has it; a folder never comes here, as the C runtime opens none as a
// stream.
static bool
is_disk_file(HANDLE handle)
{
    return handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) == FILE_TYPE_DISK;
}

bool
is_regular_file(FILE *stream)
{
    return is_disk_file(handle_of(stream));
}

// Which file handle has open, from GetFileInformationByHandle, as the C
// runtime's fstat gives st_ino as 0. Returns false where it does not tell:
// wine gives a handle made of a Unix shell's redirection no volume and the
// call fails, and such a handle is no file that another can be taken for.
static bool
identity_of(HANDLE handle, BY_HANDLE_FILE_INFORMATION *information)
{
    return is_disk_file(handle) &&
           GetFileInformationByHandle(handle, information) != 0 &&
           (information->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The file at path, opened to read its attributes alone: an open that asks
// for no access and shares everything passes any share mode of another
// handle, which may have refused the tool's own open.
static bool
identity_at(const char *path, BY_HANDLE_FILE_INFORMATION *information)
{
    static wchar_t wide_path[MAX_COMMAND_LINE_UNITS];
    if (utf8_to_utf16(path, wide_path, MAX_COMMAND_LINE_UNITS) < 0)
        return false;
    HANDLE handle = CreateFileW(
        wide_path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool known = identity_of(handle, information);
    (void)CloseHandle(handle);
    return known;
}

bool
is_host_file(FILE *output, FILE *host_file, const char *path)
{
    BY_HANDLE_FILE_INFORMATION out{};
    BY_HANDLE_FILE_INFORMATION host{};
    if (!identity_of(handle_of(output), &out))
        return false;
    const bool known = host_file != nullptr
                           ? identity_of(handle_of(host_file), &host)
                           : identity_at(path, &host);
    return known && out.dwVolumeSerialNumber == host.dwVolumeSerialNumber &&
           out.nFileIndexHigh == host.nFileIndexHigh &&
           out.nFileIndexLow == host.nFileIndexLow;
}

// Windows keeps written bytes in its cache until FlushFileBuffers, which
// reports a disk that cannot take them.
bool
commit_known_stream(FILE *stream, bool regular)
{
    if (fflush(stream) != 0 || ferror(stream) != 0)
        return false;
    return !regular || FlushFileBuffers(handle_of(stream)) != 0;
}

// As on other platforms, one thread: no lock per byte.
int
next_byte(FILE *stream)
{
    return _getc_nolock(stream);
}
