// launch_windows.exe: starts a program with a standard output that a shell
// under wine cannot give it, and ends with that program's status. A test
// launcher of the project, built by the Windows builds.
//
//   launch_windows OUTPUT PROGRAM [ARGUMENTS...]
//
// OUTPUT is
//   none       no standard output handle at all, as a service or a
//              detached caller starts a console program;
//   read_only  a handle that allows reading alone, to the file OUTPUT.TXT
//              in the current folder, made empty first;
//   console    the console's screen buffer (CONOUT$), of a console made
//              for the launcher where it has none;
//   read_write=NAME, append=NAME, truncate=NAME
//              the existing file NAME opened by name as cmd opens a
//              redirection: for reading and writing (1<>), for writing at
//              its end (>>), or emptied first (>);
//   unshared_append=NAME
//              as append=NAME, but sharing writes and not reads, so that
//              no other open of NAME for reading succeeds while it is open.
// Standard input and error are the launcher's own. PROGRAM is a Windows
// path; the program's command line is the launcher's own from PROGRAM on,
// byte for byte, so that its quoting reaches the program unchanged.
// Ends with 97 for an unknown OUTPUT, 98 when its handle cannot be made,
// 99 when the program cannot be started.
#include <cstring>
#include <cwchar>
#include <windows.h>

#include "utf8.h"

namespace
{

// Past one argument of a command line and the blanks after it: a quote
// begins or ends a quoted stretch, in which blanks belong to the argument.
// Enough for the launcher's own two arguments, which hold no escaped
// quotes.
const wchar_t *
skip_argument(const wchar_t *p)
{
    bool quoted = false;
    for (; *p != L'\0' && (quoted || (*p != L' ' && *p != L'\t')); ++p)
        if (*p == L'"')
            quoted = !quoted;
    while (*p == L' ' || *p == L'\t')
        ++p;
    return p;
}

// A handle to OUTPUT.TXT, empty, that the program inherits and can only
// read through; INVALID_HANDLE_VALUE when it cannot be made.
HANDLE
read_only_output()
{
    HANDLE maker = CreateFileW(L"OUTPUT.TXT", GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (maker == INVALID_HANDLE_VALUE)
        return INVALID_HANDLE_VALUE;
    (void)CloseHandle(maker);
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    return CreateFileW(L"OUTPUT.TXT", GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A handle to the existing file name, as the program inherits it: opened
// with access, creation and share mode, and at its end where at_end is
// true.
HANDLE
named_output(const char *name, DWORD access, DWORD creation, bool at_end,
             DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileA(name, access, share, &inherited, creation,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE && at_end &&
        SetFilePointer(file, 0, nullptr, FILE_END) ==
            INVALID_SET_FILE_POINTER) {
        (void)CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

// The console's screen buffer, inherited; a console is made first where
// the launcher has none.
HANDLE
console_output()
{
    (void)AllocConsole(); // fails where there is a console already
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                       OPEN_EXISTING, 0, nullptr);
}

// The name after prefix in output, or nullptr where output does not begin
// with it.
const char *
after(const char *output, const char *prefix)
{
    const size_t length = strlen(prefix);
    return strncmp(output, prefix, length) == 0 ? output + length : nullptr;
}

// The handle OUTPUT names, nullptr for none, INVALID_HANDLE_VALUE when it
// cannot be made; *known is false for an OUTPUT that names nothing.
HANDLE
output_named(const char *output, bool *known)
{
    *known = true;
    const char *name = nullptr;
    if (strcmp(output, "none") == 0)
        return nullptr;
    if (strcmp(output, "read_only") == 0)
        return read_only_output();
    if (strcmp(output, "console") == 0)
        return console_output();
    if ((name = after(output, "read_write=")) != nullptr)
        return named_output(name, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING,
                            false);
    if ((name = after(output, "append=")) != nullptr)
        return named_output(name, GENERIC_WRITE, OPEN_EXISTING, true);
    if ((name = after(output, "unshared_append=")) != nullptr)
        return named_output(name, GENERIC_WRITE, OPEN_EXISTING, true,
                            FILE_SHARE_WRITE);
    if ((name = after(output, "truncate=")) != nullptr)
        return named_output(name, GENERIC_WRITE, TRUNCATE_EXISTING, false);
    *known = false;
    return nullptr;
}

} // namespace

int
main(int argc, char **argv)
{
    if (argc < 3)
        return 97;
    bool known = false;
    HANDLE output = output_named(argv[1], &known);
    if (!known)
        return 97;
    if (output == INVALID_HANDLE_VALUE)
        return 98;
    static wchar_t command_line[MAX_COMMAND_LINE_UNITS + 1];
    const wchar_t *program = skip_argument(skip_argument(GetCommandLineW()));
    (void)wcsncpy(command_line, program, MAX_COMMAND_LINE_UNITS);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = output;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(nullptr, command_line, nullptr, nullptr, TRUE, 0,
                       nullptr, nullptr, &start, &process) == 0)
        return 99;
    DWORD status = 99;
    (void)WaitForSingleObject(process.hProcess, INFINITE);
    (void)GetExitCodeProcess(process.hProcess, &status);
    (void)CloseHandle(process.hThread);
    (void)CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
