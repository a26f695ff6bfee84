#include "utf8.h"

enum : unsigned long {
    HIGH_SURROGATE_FIRST = 0xD800,
    LOW_SURROGATE_FIRST = 0xDC00,
    LOW_SURROGATE_LAST = 0xDFFF,
    FIRST_BEYOND_BMP = 0x10000,
    LAST_CODE_POINT = 0x10FFFF
};

static bool
is_high_surrogate(unsigned long unit)
{
    return unit >= HIGH_SURROGATE_FIRST && unit < LOW_SURROGATE_FIRST;
}

static bool
is_low_surrogate(unsigned long unit)
{
    return unit >= LOW_SURROGATE_FIRST && unit <= LOW_SURROGATE_LAST;
}

// The bytes UTF-8 takes for a value.
static int
encoded_length(unsigned long code)
{
    if (code < 0x80)
        return 1;
    if (code < 0x800)
        return 2;
    return code < FIRST_BEYOND_BMP ? 3 : 4;
}

// The first byte of a sequence of length bytes: its marker bits and the
// value's top bits.
static unsigned long
lead_byte(unsigned long code, int length)
{
    static const unsigned long markers[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    return markers[length] | (code >> (6 * (length - 1)));
}

int
utf16_to_utf8(const wchar_t *text, char *out, int size)
{
    int length = 0;
    for (const wchar_t *p = text; *p != L'\0'; ++p) {
        unsigned long code = static_cast<unsigned long>(*p);
        const auto next = static_cast<unsigned long>(p[1]);
        if (is_high_surrogate(code) && is_low_surrogate(next)) {
            code = FIRST_BEYOND_BMP + ((code - HIGH_SURROGATE_FIRST) << 10) +
                   (next - LOW_SURROGATE_FIRST);
            ++p;
        }
        const int count = encoded_length(code);
        if (length + count >= size)
            return -1;
        out[length] = static_cast<char>(lead_byte(code, count));
        for (int i = 1; i < count; ++i)
            out[length + i] = static_cast<char>(
                0x80 | ((code >> (6 * (count - 1 - i))) & 0x3F));
        length += count;
    }
    if (size < 1)
        return -1;
    out[length] = '\0';
    return length;
}

int
utf8_to_utf16(const char *text, wchar_t *out, int size)
{
    int length = 0;
    bool after_lone_high = false; // the last unit, a high surrogate alone
    const auto *p = reinterpret_cast<const unsigned char *>(text);
    while (*p != 0) {
        unsigned long code = *p;
        int extra = 0;
        unsigned long least = 0;
        if ((*p & 0xE0) == 0xC0) {
            code = *p & 0x1FU, extra = 1, least = 0x80;
        } else if ((*p & 0xF0) == 0xE0) {
            code = *p & 0x0FU, extra = 2, least = 0x800;
        } else if ((*p & 0xF8) == 0xF0) {
            code = *p & 0x07U, extra = 3, least = FIRST_BEYOND_BMP;
        } else if (*p >= 0x80) {
            return -1;
        }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // A NUL fails here too: the sequence is cut short.
            if ((*p & 0xC0) != 0x80)
                return -1;
            code = (code << 6) | (*p & 0x3FU);
        }
        if (code < least || code > LAST_CODE_POINT)
            return -1;
        // Two lone surrogates that make a pair would read back as the pair,
        // which utf16_to_utf8 writes as one sequence of four bytes.
        if (after_lone_high && is_low_surrogate(code))
            return -1;
        after_lone_high = is_high_surrogate(code);
        const int units = code >= FIRST_BEYOND_BMP ? 2 : 1;
        if (length + units >= size)
            return -1;
        if (units == 2) {
            code -= FIRST_BEYOND_BMP;
            out[length++] =
                static_cast<wchar_t>(HIGH_SURROGATE_FIRST + (code >> 10));
            code = LOW_SURROGATE_FIRST + (code & 0x3FFU);
        }
        out[length++] = static_cast<wchar_t>(code);
    }
    if (size < 1)
        return -1;
    out[length] = L'\0';
    return length;
}
