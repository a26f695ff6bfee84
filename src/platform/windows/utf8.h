// utf8.h: Windows' UTF-16 text held as UTF-8 bytes, and back, so that an
// argument or a path keeps every letter through the tool's char strings
// whatever the ANSI code page holds.
#pragma once

// The most UTF-16 units a command line holds, its terminator included.
enum { MAX_COMMAND_LINE_UNITS = 32767 };

// Writes the NUL-ended UTF-16 text into out, which has room for size
// bytes, as UTF-8 ended with a NUL. A surrogate without its partner, which a
// Windows name may hold, becomes a three-byte sequence of its own, as WTF-8
// writes it, so that utf8_to_utf16 gives back the very same units. Returns
// the bytes written, the NUL not counted, or -1 when out is too small.
int utf16_to_utf8(const wchar_t *text, char *out, int size);

// Writes the NUL-ended text that utf16_to_utf8 wrote into out, which has
// room for size units, as the UTF-16 it came from, ended with a NUL.
// Returns the units written, the NUL not counted, or -1 when out is too
// small or text is not such a sequence: a byte that begins none, a
// sequence cut short or longer than its value needs, a value beyond
// U+10FFFF, or a surrogate pair written as two sequences.
int utf8_to_utf16(const char *text, wchar_t *out, int size);
