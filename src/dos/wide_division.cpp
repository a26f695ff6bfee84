/*
 * Long division in binary, from the top bit down, by shifts and subtractions.
 */
#include "wide_division.h"

unsigned long long
divide_wide(unsigned long long dividend, unsigned long long divisor,
            unsigned long long *remainder)
{
    unsigned long long quotient = 0;
    unsigned long long rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((dividend >> bit) & 1U);
        // For 7 / 2, rest goes 1, 3 - 2, 3 - 2: quotient 3, remainder 1.
        if (rest >= divisor) {
            rest -= divisor;
            quotient |= 1ULL << bit;
        }
    }
    *remainder = rest;
    return quotient;
}
