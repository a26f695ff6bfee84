// What the compiler's code calls on its own: the byte functions and the
// 64-bit division helpers. The i386 libgcc has them, but as protected-mode
// code, which real mode cannot run.
#include <cstring>

#include "wide_division.h"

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

// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp):
// the compiler calls these by their libgcc names.
// g++ calls these for 64-bit / and %: the divmod forms return the quotient
// and store the remainder.
unsigned long long
__udivmoddi4(unsigned long long a, unsigned long long b,
             unsigned long long *remainder)
{
    unsigned long long rest = 0;
    const unsigned long long quotient = divide_wide(a, b, &rest);
    if (remainder != nullptr)
        *remainder = rest;
    return quotient;
}

long long
__divmoddi4(long long a, long long b, long long *remainder)
{
    long long rest = 0;
    const long long quotient = divide_signed_wide(a, b, &rest);
    if (remainder != nullptr)
        *remainder = rest;
    return quotient;
}

long long
__divdi3(long long a, long long b)
{
    return __divmoddi4(a, b, nullptr);
}

long long
__moddi3(long long a, long long b)
{
    long long remainder = 0;
    (void)__divmoddi4(a, b, &remainder);
    return remainder;
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

} // extern "C"
