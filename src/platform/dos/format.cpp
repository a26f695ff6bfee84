#include "format.h"

namespace
{

struct field {
    bool zero_fill;
    int width;
};

void
put_repeated(put_function put, void *context, char c, int count, int *total)
{
    for (int i = 0; i < count; ++i) {
        put(context, c);
        ++*total;
    }
}

// Digits are made in 32 bits whenever the value fits: 64-bit division is a
// helper call on a 16-bit target.
int
decimal_digits(unsigned long long magnitude, char *digits)
{
    int count = 0;
    while (magnitude > 0xffffffffULL) {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    auto small = static_cast<unsigned long>(magnitude);
    do {
        digits[count++] = static_cast<char>('0' + small % 10);
        small /= 10;
    } while (small != 0);
    return count;
}

void
put_decimal(put_function put, void *context, long long value,
            const field &layout, int *total)
{
    char digits[20];
    const bool negative = value < 0;
    // The magnitude of the most negative value is taken without overflow.
    const unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value)
                 : static_cast<unsigned long long>(value);
    const int count = decimal_digits(magnitude, digits);
    const int length = count + (negative ? 1 : 0);
    const int pad = layout.width > length ? layout.width - length : 0;
    if (!layout.zero_fill)
        put_repeated(put, context, ' ', pad, total);
    if (negative) {
        put(context, '-');
        ++*total;
    }
    if (layout.zero_fill)
        put_repeated(put, context, '0', pad, total);
    for (int i = count - 1; i >= 0; --i) {
        put(context, digits[i]);
        ++*total;
    }
}

bool
is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

struct bounded_buffer {
    char *text;
    size_t size, used;
};

void
put_bounded(void *context, char c)
{
    auto *buffer = static_cast<bounded_buffer *>(context);
    if (buffer->used + 1 < buffer->size)
        buffer->text[buffer->used++] = c;
}

// Reads the flag, width and length letters of a conversion, from just
// after its % on; returns where its conversion letter is.
const char *
read_field(const char *p, field *layout, int *longs)
{
    for (; *p == '0'; ++p)
        layout->zero_fill = true;
    for (; *p >= '0' && *p <= '9'; ++p)
        layout->width = layout->width * 10 + (*p - '0');
    for (; *p == 'l'; ++p)
        ++*longs;
    return p;
}

// Puts one conversion; returns false for one the layer does not have.
bool
put_conversion(put_function put, void *context, char conversion,
               const field &layout, int longs, va_list *arguments, int *total)
{
    switch (conversion) {
    case 'd': {
        const long long value = longs >= 2 ? va_arg(*arguments, long long)
                                           : va_arg(*arguments, int);
        put_decimal(put, context, value, layout, total);
        return true;
    }
    case 's':
        for (const char *text = va_arg(*arguments, const char *); *text != '\0';
             ++text) {
            put(context, *text);
            ++*total;
        }
        return true;
    case 'c':
        put(context, static_cast<char>(va_arg(*arguments, int)));
        ++*total;
        return true;
    default:
        return false;
    }
}

const char *
skip_space(const char *in)
{
    while (is_space(*in))
        ++in;
    return in;
}

// Reads an optional sign and decimal digits into *value, wrapping modulo
// 2^32, which keeps the value's low 32 bits; returns the end of the number,
// or nullptr where no digit follows the sign.
const char *
scan_decimal(const char *in, int *value)
{
    const bool negative = *in == '-';
    if (*in == '-' || *in == '+')
        ++in;
    if (*in < '0' || *in > '9')
        return nullptr;
    unsigned long magnitude = 0;
    for (; *in >= '0' && *in <= '9'; ++in)
        magnitude = (magnitude * 10U + static_cast<unsigned long>(*in - '0')) &
                    0xffffffffUL;
    if (negative)
        magnitude = (0UL - magnitude) & 0xffffffffUL;
    *value = static_cast<int>(magnitude);
    return in;
}

} // namespace

// va_list is a pointer on some targets and an array on others; a copy
// held here can be handed on by its address on every one.
int
format_with(put_function put, void *context, const char *format,
            va_list arguments) // NOLINT(readability-non-const-parameter)
{
    va_list rest;
    va_copy(rest, arguments);
    int total = 0;
    for (const char *p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            put(context, *p);
            ++total;
            continue;
        }
        field layout = {false, 0};
        int longs = 0;
        p = read_field(p + 1, &layout, &longs);
        // A conversion the layer does not have ends the format.
        if (!put_conversion(put, context, *p, layout, longs, &rest, &total))
            break;
    }
    va_end(rest);
    return total;
}

size_t
put_items(put_function put, void *context, const void *items, size_t size,
          size_t count)
{
    if (size == 0 || count == 0)
        return 0;
    const char *byte = static_cast<const char *>(items);
    for (size_t left = size * count; left > 0; --left)
        put(context, *byte++);
    return count;
}

int
format_into(char *buffer, size_t size, const char *format,
            va_list arguments) // NOLINT(readability-non-const-parameter)
{
    bounded_buffer bounded = {buffer, size, 0};
    const int total = format_with(put_bounded, &bounded, format, arguments);
    if (size > 0)
        buffer[bounded.used] = '\0';
    return total;
}

int
scan_text(const char *text, const char *format,
          va_list arguments) // NOLINT(readability-non-const-parameter)
{
    int stored = 0;
    const char *in = text;
    for (const char *p = format; *p != '\0'; ++p) {
        const bool conversion = *p == '%';
        if (conversion) {
            ++p;
            in = skip_space(in);
            if (*p != 'd')
                return stored;
        }
        // A text that ends before the first conversion gives EOF.
        if (*in == '\0')
            return stored == 0 ? -1 : stored;
        if (!conversion) {
            if (*in != *p)
                return stored;
            ++in;
            continue;
        }
        in = scan_decimal(in, va_arg(arguments, int *));
        if (in == nullptr)
            return stored;
        ++stored;
    }
    return stored;
}
