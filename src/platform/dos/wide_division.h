// wide_division.h: unsigned 64-bit division by shifts and subtraction, for
// the helpers a 16-bit target's compiler calls for 64-bit / and %. It uses
// no division itself, which the compiler would turn back into those calls.
#pragma once

// Returns dividend / divisor and stores dividend % divisor in *remainder;
// a divisor of 0 gives all ones and the dividend as the remainder.
unsigned long long divide_wide(unsigned long long dividend,
                               unsigned long long divisor,
                               unsigned long long *remainder);

// As C's / and % on long long: the quotient truncated toward zero, the
// remainder with the dividend's sign. A divisor of 0 gives what
// divide_wide gives for the magnitudes, signed.
long long divide_signed_wide(long long dividend, long long divisor,
                             long long *remainder);
