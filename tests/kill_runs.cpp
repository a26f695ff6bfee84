// Kills runs of the tool with SIGKILL at moments spread over a whole run and
// checks that each leaves the file either as it was or with only the seven
// bytes of the event time replaced by a well-formed time and CR LF.
// Usage: kill_runs TOOL SAMPLE_FILE [RUNS]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "file_fixture.h"

namespace
{

bool
write_all(const std::string &path, const std::string &bytes)
{
    FILE *file = fopen(path.c_str(), "wb");
    return file != nullptr &&
           fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
           fclose(file) == 0;
}

// Starts the tool on path; its output goes nowhere. Ends this program if
// there is no child: kill(-1, ...) would then signal every process.
pid_t
start(const char *tool, const std::string &path)
{
    const pid_t child = fork();
    if (child < 0) {
        perror("kill_runs: fork");
        exit(2);
    }
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(tool, tool, path.c_str(), "90", static_cast<char *>(nullptr));
        _exit(127);
    }
    return child;
}

bool
is_event_field(const std::string &field)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return field.size() == 7 && digit(field[0]) && digit(field[1]) &&
           field[2] == ':' && digit(field[3]) && digit(field[4]) &&
           field[5] == '\r' && field[6] == '\n';
}

} // namespace

int
main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const char *tool = argv[1];
    const std::string original = file_contents(argv[2]);
    const int runs = argc > 3 ? atoi(argv[3]) : 300;
    char directory[] = "/tmp/tolvadar-kill-XXXXXX";
    if (original.empty() || mkdtemp(directory) == nullptr)
        return 2;
    const std::string path = std::string(directory) + "/PCBOARD.DAT";
    size_t field = original.size();
    for (int line = 0, i = 0;
         line < 113 && i < static_cast<int>(original.size()); ++i)
        if (original[static_cast<size_t>(i)] == '\n' && ++line == 113)
            field = static_cast<size_t>(i) + 1 - 7;

    // How long one whole run takes here, to spread the kills over it.
    using clock = std::chrono::steady_clock;
    if (!write_all(path, original))
        return 2;
    const auto begun = clock::now();
    int status = 0;
    waitpid(start(tool, path), &status, 0);
    const auto run_time = std::chrono::duration_cast<std::chrono::microseconds>(
        clock::now() - begun);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        printf("FAIL: an unkilled run ended with status %d\n", status);
        return 1;
    }

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, run_time.count());
    int unchanged = 0, rewritten = 0, corrupted = 0, finished = 0;
    for (int run = 0; run < runs; ++run) {
        if (!write_all(path, original))
            return 2;
        const pid_t child = start(tool, path);
        const long wait_us = delay(random);
        const timespec pause = {static_cast<time_t>(wait_us / 1000000),
                                (wait_us % 1000000) * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        if (WIFEXITED(status))
            ++finished;
        const std::string after = file_contents(path);
        if (after == original) {
            ++unchanged;
        } else if (after.size() == original.size() &&
                   after.compare(0, field, original, 0, field) == 0 &&
                   after.compare(field + 7, std::string::npos, original,
                                 field + 7, std::string::npos) == 0 &&
                   is_event_field(after.substr(field, 7))) {
            ++rewritten;
        } else {
            ++corrupted;
        }
    }
    unlink(path.c_str());
    rmdir(directory);
    printf("kill runs: %d runs of about %ld us killed at random: %d left the "
           "file as it was, %d with the new time (%d had ended first), %d "
           "corrupted\n",
           runs, static_cast<long>(run_time.count()), unchanged, rewritten,
           finished, corrupted);
    return corrupted == 0 ? 0 : 1;
}
