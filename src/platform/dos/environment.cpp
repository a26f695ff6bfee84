// The environment block, which DOS keeps in a segment of its own (the word
// at 2Ch of the PSP): "NAME=value" strings, each ending in a NUL, and an
// empty one after the last.
#include "environment.h"

extern "C" const unsigned short psp_environment_segment;

enum { MAX_ENVIRONMENT = 32768 }; // DOS's limit for one block

// A byte of another segment, through FS, which the compiled code never uses.
static char
far_byte(unsigned short segment, unsigned long offset)
{
    char value = 0;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                 : "=q"(value)
                 : "r"(segment), "r"(offset));
    return value;
}

int
environment_value(const char *name, char *value, int size)
{
    const unsigned short segment = psp_environment_segment;
    if (segment == 0)
        return -1;
    unsigned long at = 0;
    while (at < MAX_ENVIRONMENT && far_byte(segment, at) != '\0') {
        unsigned long k = 0;
        while (name[k] != '\0' && far_byte(segment, at + k) == name[k])
            ++k;
        at += k;
        if (name[k] == '\0' && far_byte(segment, at) == '=') {
            ++at;
            int length = 0;
            for (; at < MAX_ENVIRONMENT; ++at, ++length) {
                const char c = far_byte(segment, at);
                if (c == '\0')
                    break;
                if (length == size - 1)
                    return -1;
                value[length] = c;
            }
            value[length] = '\0';
            return length;
        }
        while (at < MAX_ENVIRONMENT && far_byte(segment, at) != '\0')
            ++at;
        ++at;
    }
    return -1;
}
