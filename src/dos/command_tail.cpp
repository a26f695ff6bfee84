/*
 * One pass copies the arguments back to back into storage and points argv at them.
 */
#include "command_tail.h"

static bool
is_blank(char c)
{
    return c == ' ' || c == '\t';
}

int
split_command_tail(const char *tail, int length, const char *program,
                   char *storage, char **argv)
{
    int argc = 0;
    argv[argc++] = const_cast<char *>(program);
    int i = 0;
    char *out = storage;
    // argc counts program too, so 64 arguments leave argv[65] for the null pointer.
    while (argc <= ARGUMENTS_MAX) {
        while (i < length && is_blank(tail[i]))
            ++i;
        if (i >= length || tail[i] == '\r')
            break;
        argv[argc++] = out;
        bool quoted = false;
        for (; i < length && tail[i] != '\r'; ++i) {
            // Quotes may open mid-argument: a"b c"d gives ab cd. An unclosed one runs to the
            // tail's end.
            if (tail[i] == '"')
                quoted = !quoted;
            else if (!quoted && is_blank(tail[i]))
                break;
            else
                *out++ = tail[i];
        }
        *out++ = '\0';
    }
    argv[argc] = nullptr;
    return argc;
}
