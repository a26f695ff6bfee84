#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void
fail(int status, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    exit(status);
}
