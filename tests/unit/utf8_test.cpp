// Windows' UTF-16 text as UTF-8 and back: the bytes each letter becomes,
// the surrogates a Windows name may hold alone, and the buffer limits.
#include <cstring>
#include <cwchar>
#include <gtest/gtest.h>

#include "windows/utf8.h"

namespace
{

// Both conversion tests read the same rows, so a row's bytes must also turn back into exactly its
// wide text. A sequence that utf8_to_utf16 refuses cannot stand here.
struct conversion {
    const wchar_t *wide;
    const char *bytes;
    // Printed when a check fails, since one loop runs through the whole table and the line number
    // alone would not tell the row.
    const char *pins;
};

// A pair joins into one value: d83d de00 gives 0x10000 + 0x3d * 0x400 + 0x200 = 0x1f600, written
// f0 9f 98 80. A surrogate alone keeps its own value in three bytes. A hex escape takes in every
// hex digit after it, so the letter following one must not be a to f.
const conversion conversions[] = {
    {L"", "", "empty text"},
    {L"C:\\PCB\\PCBOARD.DAT", "C:\\PCB\\PCBOARD.DAT", "ASCII stays as it is"},
    {L"\u00c4\u00f6\u00fc \u00df\u00e9",
     "\xc3\x84\xc3\xb6\xc3\xbc \xc3\x9f\xc3\xa9",
     "Latin-1 letters: two bytes each"},
    {L"\u041f\u0440\u0438\u043c\u0435\u0440",
     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80", "Cyrillic: two bytes"},
    {L"\u65e5\u672c\u8a9e", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
     "Japanese: three bytes"},
    {L"\u007f\u0080\u07ff\u0800\uffff",
     "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf",
     "each length's first and last value"},
    {L"\xd83d\xde00", "\xf0\x9f\x98\x80", "a surrogate pair: four bytes"},
    {L"\xdbff\xdfff", "\xf4\x8f\xbf\xbf", "the last value, U+10FFFF"},
    {L"a\xd800z", "a\xed\xa0\x80z", "a high surrogate alone"},
    {L"a\xdc00z", "a\xed\xb0\x80z", "a low surrogate alone"},
    {L"\xdc00\xd800", "\xed\xb0\x80\xed\xa0\x80", "low before high: no pair"},
    {L"\xd800\xd800\xdc00", "\xed\xa0\x80\xf0\x90\x80\x80",
     "a lone high surrogate, then a pair"},
};

} // namespace

TEST(utf16_to_utf8, writes_each_letter_as_its_bytes)
{
    for (const auto &c : conversions) {
        char out[64];
        // Without the fill, a zero left in the buffer could pass for a NUL that was never written.
        memset(out, 'x', sizeof out);
        const int length =
            utf16_to_utf8(c.wide, out, static_cast<int>(sizeof out));
        // The length returned leaves out the NUL, so empty text gives 0.
        EXPECT_EQ(static_cast<int>(strlen(c.bytes)), length) << c.pins;
        EXPECT_STREQ(c.bytes, out) << c.pins;
    }
}

TEST(utf8_to_utf16, gives_back_the_units_it_came_from)
{
    for (const auto &c : conversions) {
        wchar_t out[64];
        wmemset(out, L'x', 64);
        const int length = utf8_to_utf16(c.bytes, out, 64);
        EXPECT_EQ(static_cast<int>(wcslen(c.wide)), length) << c.pins;
        EXPECT_EQ(0, wcscmp(c.wide, out)) << c.pins;
    }
}

TEST(utf8_to_utf16, refuses_what_utf16_to_utf8_never_writes)
{
    // The overlong forms would decode to values that have a shorter form: c1 bf would give 0x7f,
    // which is the single byte 7f. In the last row each half would be accepted alone; only the two
    // together are refused.
    struct {
        const char *bytes, *pins;
    } const cases[] = {
        {"\x80", "a continuation byte first"},
        {"\xff", "a byte that begins nothing"},
        {"\xf8\x88\x80\x80\x80", "a five-byte form"},
        {"\xd0", "a sequence cut short by the end"},
        {"\xe6\x97z", "a sequence cut short by a letter"},
        {"\xc1\xbf", "two bytes for an ASCII value"},
        {"\xe0\x9f\xbf", "three bytes for a two-byte value"},
        {"\xf0\x8f\xbf\xbf", "four bytes for a three-byte value"},
        {"\xf4\x90\x80\x80", "beyond U+10FFFF"},
        {"\xed\xa0\xbd\xed\xb8\x80", "a pair written as two sequences"},
    };
    for (const auto &c : cases) {
        wchar_t out[16];
        EXPECT_EQ(-1, utf8_to_utf16(c.bytes, out, 16)) << c.pins;
    }
}

// Each limit holds to the unit: a text that fits exactly with its NUL is
// written, one unit less is refused.
TEST(utf8_conversions, fill_the_buffer_exactly_and_no_further)
{
    char bytes[8];
    EXPECT_EQ(6, utf16_to_utf8(L"\u65e5\u672c", bytes, 7));
    EXPECT_EQ(-1, utf16_to_utf8(L"\u65e5\u672c", bytes, 6));
    // The pair needs four bytes and a fifth for the NUL.
    EXPECT_EQ(-1, utf16_to_utf8(L"\xd83d\xde00", bytes, 4));
    EXPECT_EQ(0, utf16_to_utf8(L"", bytes, 1));
    EXPECT_EQ(-1, utf16_to_utf8(L"", bytes, 0));
    wchar_t units[8];
    // This limit counts UTF-16 units, not letters or bytes: four bytes become two units, and the
    // NUL makes three.
    EXPECT_EQ(2, utf8_to_utf16("\xf0\x9f\x98\x80", units, 3));
    EXPECT_EQ(-1, utf8_to_utf16("\xf0\x9f\x98\x80", units, 2));
    EXPECT_EQ(-1, utf8_to_utf16("ab", units, 2));
    EXPECT_EQ(-1, utf8_to_utf16("", units, 0));
}
