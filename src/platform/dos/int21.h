// int21.h: one call of DOS, INT 21h, with the registers it takes and gives.
// Pointers go in DX as 16-bit offsets: a .COM program's code, data and
// stack share one segment, which DS already holds.
#pragma once

struct dos_registers {
    unsigned short ax, bx, cx, dx;
};

// Calls INT 21h with registers in and out; returns true when DOS set the
// carry flag, which is how it reports a failure (the error code in AX).
inline bool
int21(dos_registers *r)
{
    bool carry = false;
    asm volatile("int $0x21"
                 : "+a"(r->ax), "+b"(r->bx), "+c"(r->cx), "+d"(r->dx),
                   "=@ccc"(carry)
                 :
                 : "memory");
    return carry;
}

inline unsigned short
offset_of(const void *pointer)
{
    return static_cast<unsigned short>(
        reinterpret_cast<unsigned long>(pointer));
}
