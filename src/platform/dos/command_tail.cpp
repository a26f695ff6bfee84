/*
 * Chooses between two sources of the command line, then cuts the chosen text into arguments. The
 * tail found first may point into either source and is not copied; splitting copies its characters
 * into storage, so argv stays usable apart from the tail.
 */
#include "command_tail.h"

static bool
is_blank(char c)
{
    return c == ' ' || c == '\t';
}

int
whole_command_tail(const char *psp_tail, int psp_length,
                   const char *command_line, int command_line_length,
                   const char **tail)
{
    if (psp_length <= MAX_WHOLE_COMMAND_TAIL) {
        *tail = psp_tail;
        return psp_length;
    }
    if (command_line == nullptr)
        return -1;
    // The line starts with the program's name as it was typed, which is
    // not part of the tail.
    int i = 0;
    while (i < command_line_length && is_blank(command_line[i]))
        ++i;
    // Quotes keep a blank inside the program's name from ending it; the tail then starts at the
    // blank after the name.
    bool quoted = false;
    for (; i < command_line_length; ++i) {
        if (command_line[i] == '"')
            quoted = !quoted;
        else if (!quoted && is_blank(command_line[i]))
            break;
    }
    const int length = command_line_length - i;
    // A shorter rest cannot hold the 126 bytes compared below, and the loop would read past its
    // end.
    if (length < MAX_WHOLE_COMMAND_TAIL)
        return -1;
    for (int k = 0; k < MAX_WHOLE_COMMAND_TAIL; ++k)
        if (command_line[i + k] != psp_tail[k])
            return -1;
    *tail = command_line + i;
    return length;
}

int
split_command_tail(const char *tail, int length, const char *program,
                   char *storage, char **argv)
{
    int argc = 0;
    argv[argc++] = const_cast<char *>(program);
    int i = 0;
    char *out = storage;
    while (argc <= MAX_TAIL_ARGUMENTS) {
        while (i < length && is_blank(tail[i]))
            ++i;
        if (i >= length || tail[i] == '\r')
            break;
        // The argument is entered before its characters are read, so "" still counts, and a"b c"d
        // becomes ab cd.
        argv[argc++] = out;
        bool quoted = false;
        for (; i < length && tail[i] != '\r'; ++i) {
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
