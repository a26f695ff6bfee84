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
//              in the current folder, made empty first.
// Standard input and error are the launcher's own. PROGRAM is a Windows
// path; the program's command line is the launcher's own from PROGRAM on,
// byte for byte, so that its quoting reaches the program unchanged.
// Ends with 97 for an unknown OUTPUT, 98 when OUTPUT.TXT cannot be made,
// 99 when the program cannot be started.
#include <cstring>
#include <cwchar>
#include <windows.h>

namespace
{

enum { MAX_COMMAND_LINE = 32767 };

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

} // namespace

int
main(int argc, char **argv)
{
    if (argc < 3)
        return 97;
    HANDLE output = nullptr;
    if (strcmp(argv[1], "read_only") == 0) {
        output = read_only_output();
        if (output == INVALID_HANDLE_VALUE)
            return 98;
    } else if (strcmp(argv[1], "none") != 0) {
        return 97;
    }
    static wchar_t command_line[MAX_COMMAND_LINE + 1];
    const wchar_t *program = skip_argument(skip_argument(GetCommandLineW()));
    (void)wcsncpy(command_line, program, MAX_COMMAND_LINE);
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
