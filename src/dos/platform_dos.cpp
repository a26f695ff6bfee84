#include "platform.h"

bool is_device(FILE *stream); // stdio.cpp

// DOS gives a program its standard handles open, and has no file size
// limit signal.
void
prepare_process()
{
}

// DOS has no FIFOs or pipes to open by name; its devices are the rest.
bool
is_regular_file(FILE *stream)
{
    return !is_device(stream);
}

int
next_byte(FILE *stream)
{
    return getc(stream);
}
