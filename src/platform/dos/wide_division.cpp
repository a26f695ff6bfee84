#include "wide_division.h"

unsigned long long
divide_wide(unsigned long long dividend, unsigned long long divisor,
            unsigned long long *remainder)
{
    unsigned long long quotient = 0;
    unsigned long long rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((dividend >> bit) & 1U);
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= 1ULL << bit;
        }
    }
    *remainder = rest;
    return quotient;
}

static unsigned long long
magnitude_of(long long value)
{
    // Taken in unsigned arithmetic, so that the most negative value has one.
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                     : static_cast<unsigned long long>(value);
}

static long long
with_sign(unsigned long long magnitude, bool negative)
{
    return static_cast<long long>(negative ? 0ULL - magnitude : magnitude);
}

long long
divide_signed_wide(long long dividend, long long divisor, long long *remainder)
{
    unsigned long long rest = 0;
    const unsigned long long quotient =
        divide_wide(magnitude_of(dividend), magnitude_of(divisor), &rest);
    *remainder = with_sign(rest, dividend < 0);
    return with_sign(quotient, (dividend < 0) != (divisor < 0));
}
