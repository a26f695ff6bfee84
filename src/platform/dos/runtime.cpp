// The byte functions, which the tool calls and GCC may call on its own:
// it requires memcpy, memmove, memset and memcmp of a freestanding program
// and may emit a call to any of them for a copy, a fill or a comparison,
// so they stay whether or not a build of today links them. The program
// does no 64-bit division, so libgcc's helpers for it, which are
// protected-mode code that real mode cannot run, have no stand-in here:
// a division that needs them fails to link.
#include <cstring>

extern "C" {

size_t
strlen(const char *text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

void *
memcpy(void *to, const void *from, size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    const auto *in = static_cast<const unsigned char *>(from);
    for (size_t i = 0; i < count; ++i)
        out[i] = in[i];
    return to;
}

void *
memmove(void *to, const void *from, size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    const auto *in = static_cast<const unsigned char *>(from);
    if (out < in)
        for (size_t i = 0; i < count; ++i)
            out[i] = in[i];
    else
        for (size_t i = count; i > 0; --i)
            out[i - 1] = in[i - 1];
    return to;
}

void *
memset(void *to, int byte, size_t count)
{
    auto *out = static_cast<unsigned char *>(to);
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(byte);
    return to;
}

int
memcmp(const void *a, const void *b, size_t count)
{
    const auto *x = static_cast<const unsigned char *>(a);
    const auto *y = static_cast<const unsigned char *>(b);
    for (size_t i = 0; i < count; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

} // extern "C"
