#include "format.h"

// Hands value to put in decimal, a '-' first when it is negative.
static void
put_decimal(put_function put, void *context, int value, int *total)
{
    char digits[10];
    // The magnitude of the most negative value is taken without overflow.
    unsigned magnitude = value < 0 ? 0U - static_cast<unsigned>(value)
                                   : static_cast<unsigned>(value);
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        put(context, '-');
        ++*total;
    }
    while (count > 0) {
        put(context, digits[--count]);
        ++*total;
    }
}

// Puts one conversion; returns false for one the layer does not have.
static bool
put_conversion(put_function put, void *context, char conversion,
               va_list *arguments, int *total)
{
    switch (conversion) {
    case 'd':
        put_decimal(put, context, va_arg(*arguments, int), total);
        return true;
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

static bool
is_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static const char *
skip_space(const char *in)
{
    while (is_space(*in))
        ++in;
    return in;
}

// Reads an optional sign and decimal digits into *value, wrapping modulo
// 2^32, which keeps the value's low 32 bits; returns the end of the number,
// or nullptr where no digit follows the sign.
static const char *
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
        // A conversion the layer does not have ends the format.
        if (!put_conversion(put, context, *++p, &rest, &total))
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
