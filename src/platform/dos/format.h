// format.h: the printf- and scanf-style conversions of the DOS layer's
// stdio, and the bytes its fwrite hands on. They use nothing of a C
// library, so the native tests hold them against the host's.
// Formatting: the conversions d (an int), s and c, with no flag, width,
// precision or length, which is what the tool's formats use; any other
// conversion ends the text there.
// Scanning: %d, which skips the white space before a number, and literal
// characters; a %d beyond int keeps the value's low 32 bits, as glibc does
// up to 18 digits.
#pragma once

#include <cstdarg>
#include <cstddef>

// Receives the formatted text one character at a time.
typedef void (*put_function)(void *context, char c);

// Formats as vprintf does, handing each character to put; returns the
// count of characters.
int format_with(put_function put, void *context, const char *format,
                va_list arguments);

// Hands the size * count bytes at items to put, one at a time, NUL bytes
// among them, as fwrite takes them; returns count, or 0 where size or count
// is 0, as fwrite does when every item goes out.
size_t put_items(put_function put, void *context, const void *items,
                 size_t size, size_t count);

// As vsscanf: returns the count of values stored, or -1 if the text ends
// before the first conversion.
int scan_text(const char *text, const char *format, va_list arguments);
