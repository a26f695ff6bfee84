// The Windows start-up of the tool. Windows holds a command line as
// UTF-16; the C runtime's char arguments are that line in the ANSI code
// page, where a letter outside the page (Cyrillic under Western code pages,
// Japanese under most) has become '?' and names no file. Linked with
// -municode, the runtime starts at wmain with the UTF-16 arguments instead,
// and wmain hands each to the driver's main as UTF-8, which keeps every
// letter, in storage of its own.
#include "program_main.h"
#include "utf8.h"

// Every argument but the last ends in a blank or a quote, so a command line
// holds at most half as many arguments as units; and each unit becomes at
// most three bytes of UTF-8, with a NUL for its blank.
enum { MAX_LINE_ARGUMENTS = MAX_COMMAND_LINE_UNITS / 2 + 1 };
enum { ARGUMENT_BYTES = 3 * MAX_COMMAND_LINE_UNITS + 1 };

static char argument_text[ARGUMENT_BYTES];
static char *arguments[MAX_LINE_ARGUMENTS + 1];

// Converts the count arguments into arguments, one after another in
// argument_text. Returns false when they do not fit, which a command line
// Windows can hold never makes happen.
static bool
convert_arguments(int count, wchar_t **wide)
{
    if (count < 0 || count > MAX_LINE_ARGUMENTS)
        return false;
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const int length =
            utf16_to_utf8(wide[i], argument_text + used, ARGUMENT_BYTES - used);
        if (length < 0)
            return false;
        arguments[i] = argument_text + used;
        used += length + 1;
    }
    arguments[count] = nullptr;
    return true;
}

extern "C" int
wmain(int argc, wchar_t **argv)
{
    // Arguments that do not fit are none at all: the run ends with the
    // usage text rather than with some of them.
    if (!convert_arguments(argc, argv)) {
        arguments[0] = nullptr;
        argc = 0;
    }
    return program_main(argc, arguments);
}
