// surround: runs a program with a standard output or a limit that a shell
// cannot make exactly, and exits as a shell reports the program's end: its
// status, or 128 plus the signal that ended it.
//
// Usage: surround HOW OUTPUT PROGRAM [ARGUMENT...]
//   HOW is one of
//     terminal             a live terminal (raw, so bytes pass unchanged)
//     hung_up_terminal     a terminal whose other side has gone: each write
//                          fails with EIO
//     socket               one end of a stream socket pair
//     pipe                 a pipe that is read
//     closed_pipe_ignored  a pipe whose reader has gone, SIGPIPE ignored
//     closed_pipe_default  the same, SIGPIPE at its default
//     read_only_output     a file opened for reading only
//     descriptors:N        standard output left as it is, and N descriptors
//                          free (RLIMIT_NOFILE) beyond those the program
//                          holds when it starts
//   OUTPUT is the file that receives what reached the terminal, the socket
//   or the pipe once the program has ended, or the file opened for reading;
//   it is not touched for the other ways.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace
{

[[noreturn]] void
die(const char *what)
{
    (void)fprintf(stderr, "surround: %s: %s\n", what, strerror(errno));
    exit(125);
}

// Copies what is left to read on descriptor into the file at path.
void
drain(int descriptor, const char *path)
{
    FILE *out = fopen(path, "wb");
    if (out == nullptr)
        die(path);
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        // A terminal whose last user has gone gives EIO after its bytes.
        if (count <= 0)
            break;
        (void)fwrite(buffer, 1, static_cast<size_t>(count), out);
    }
    if (fclose(out) != 0)
        die(path);
}

// Where a program gets its first free descriptor when it starts, in the
// surroundings that program_argv gives it: the program's env words and
// their assignments, which may preload libraries that open descriptors of
// their own before the program's code runs (libfaketime, the faketime
// wrapper's or a pinned clock's, holds its shared memory open). The same
// words run this helper in its first_free form in the program's place.
long
first_free_descriptor(char **program_argv, const char *self)
{
    char *probe_argv[64];
    int count = 0;
    if (strcmp(program_argv[0], "env") == 0) {
        while (program_argv[count] != nullptr && count < 60 &&
               (count == 0 || strcmp(program_argv[count], "env") == 0 ||
                strchr(program_argv[count], '=') != nullptr)) {
            probe_argv[count] = program_argv[count];
            ++count;
        }
    }
    probe_argv[count++] = const_cast<char *>(self);
    probe_argv[count++] = const_cast<char *>("first_free");
    probe_argv[count] = nullptr;
    int pair[2];
    if (pipe(pair) != 0)
        die("pipe");
    const pid_t probe = fork();
    if (probe == -1)
        die("fork");
    if (probe == 0) {
        if (dup2(pair[1], STDOUT_FILENO) == -1)
            die("dup2");
        (void)close(pair[0]);
        (void)close(pair[1]);
        execvp(probe_argv[0], probe_argv);
        die(probe_argv[0]);
    }
    (void)close(pair[1]);
    char answer[32] = {};
    size_t have = 0;
    for (;;) {
        const ssize_t got =
            read(pair[0], answer + have, sizeof answer - 1 - have);
        if (got <= 0)
            break;
        have += static_cast<size_t>(got);
    }
    (void)close(pair[0]);
    int status = 0;
    while (waitpid(probe, &status, 0) == -1)
        if (errno != EINTR)
            die("waitpid");
    char *end = nullptr;
    const long first = strtol(answer, &end, 10);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || end == answer ||
        first < 0) {
        (void)fprintf(stderr,
                      "surround: the probe of free descriptors failed\n");
        exit(125);
    }
    return first;
}

} // namespace

int
main(int argc, char **argv)
{
    // The probe of first_free_descriptor: prints the descriptor that an
    // open gets here, at the start.
    if (argc == 2 && strcmp(argv[1], "first_free") == 0) {
        const int probe = open("/dev/null", O_RDONLY);
        if (probe == -1)
            die("/dev/null");
        return printf("%d\n", probe) > 0 && fflush(stdout) == 0 ? 0 : 125;
    }
    if (argc < 4) {
        (void)fprintf(stderr, "usage: surround HOW OUTPUT PROGRAM [ARG...]\n");
        return 125;
    }
    const char *how = argv[1];
    const char *output = argv[2];
    int child_out = -1; // the program's standard output, when it changes
    int kept = -1;      // the end read after the program has ended
    int sigpipe = -1;   // SIGPIPE's disposition, when it is set
    rlim_t descriptors = 0;
    int pair[2];
    if (strcmp(how, "terminal") == 0 || strcmp(how, "hung_up_terminal") == 0) {
        if (openpty(&pair[0], &pair[1], nullptr, nullptr, nullptr) != 0)
            die("openpty");
        termios mode{};
        if (tcgetattr(pair[1], &mode) != 0)
            die("tcgetattr");
        cfmakeraw(&mode);
        if (tcsetattr(pair[1], TCSANOW, &mode) != 0)
            die("tcsetattr");
        child_out = pair[1];
        if (how[0] == 'h')
            (void)close(pair[0]);
        else
            kept = pair[0];
    } else if (strcmp(how, "socket") == 0) {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
            die("socketpair");
        kept = pair[0];
        child_out = pair[1];
    } else if (strcmp(how, "pipe") == 0 ||
               strncmp(how, "closed_pipe_", 12) == 0) {
        if (pipe(pair) != 0)
            die("pipe");
        child_out = pair[1];
        if (how[0] == 'p') {
            kept = pair[0];
        } else {
            (void)close(pair[0]);
            sigpipe = strcmp(how + 12, "ignored") == 0 ? 1 : 0;
        }
    } else if (strcmp(how, "read_only_output") == 0) {
        child_out = open(output, O_RDONLY);
        if (child_out == -1)
            die(output);
    } else if (strncmp(how, "descriptors:", 12) == 0) {
        descriptors = strtoul(how + 12, nullptr, 10);
    } else {
        (void)fprintf(stderr, "surround: unknown surrounding %s\n", how);
        return 125;
    }

    const pid_t child = fork();
    if (child == -1)
        die("fork");
    if (child == 0) {
        if (child_out != -1 && dup2(child_out, STDOUT_FILENO) == -1)
            die("dup2");
        if (child_out > STDERR_FILENO)
            (void)close(child_out);
        if (kept != -1)
            (void)close(kept);
        if (sigpipe != -1)
            (void)signal(SIGPIPE, sigpipe == 1 ? SIG_IGN : SIG_DFL);
        if (descriptors != 0) {
            // Only the standard three stay open, whatever the caller
            // left open, and the limit counts from what the program then
            // holds when it starts, so that it leaves a known number free.
            for (int open_one = STDERR_FILENO + 1; open_one < 1024; ++open_one)
                (void)close(open_one);
            char self[4096] = {};
            if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
                die("/proc/self/exe");
            const rlim_t held =
                static_cast<rlim_t>(first_free_descriptor(argv + 3, self));
            const rlimit limit{held + descriptors, held + descriptors};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                die("setrlimit");
        }
        execvp(argv[3], argv + 3);
        die(argv[3]);
    }
    if (child_out != -1)
        (void)close(child_out);
    int status = 0;
    while (waitpid(child, &status, 0) == -1)
        if (errno != EINTR)
            die("waitpid");
    if (kept != -1)
        drain(kept, output);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}
