// UTF conversions, case-insensitive comparison and search, ampersand stripping and trimming.
#include <gtest/gtest.h>
#include <string.h>
#include <string>

#include "util_text.h"

namespace {

// "Grüße €" and a G clef (U+1D11E, a surrogate pair), with their UTF-8 bytes written out by hand.
const wchar_t kWide[] = L"Gr\u00FC\u00DFe \u20AC\xD834\xDD1E";
const char kUtf8[] = "Gr\xC3\xBC\xC3\x9F"
                     "e \xE2\x82\xAC\xF0\x9D\x84\x9E";

} // namespace

TEST(TextConvert, RoundTripWithSurrogatePair)
{
    char bytes[64];
    memset(bytes, 0x55, sizeof bytes);
    int n = text_wide_to_utf8(bytes, sizeof bytes, kWide);
    ASSERT_EQ((int)strlen(kUtf8), n);
    EXPECT_STREQ(kUtf8, bytes);

    wchar_t back[64];
    int m = text_utf8_to_wide(back, 64, bytes);
    EXPECT_EQ((int)wcslen(kWide), m);
    EXPECT_STREQ(kWide, back);
}

TEST(TextConvert, ExactFitHasNoTerminatorAndNothingPastTheBuffer)
{
    // Five bytes of room for "abcde": all used, no terminator, the guard after them untouched.
    char bytes[8];
    memset(bytes, '#', sizeof bytes);
    EXPECT_EQ(5, text_wide_to_utf8(bytes, 5, L"abcde"));
    EXPECT_EQ(0, memcmp(bytes, "abcde###", 8));

    wchar_t wide[8];
    for (wchar_t &c : wide)
        c = L'#';
    EXPECT_EQ(3, text_utf8_to_wide(wide, 3, "xyz"));
    EXPECT_EQ(0, memcmp(wide, L"xyz#####", 8 * sizeof(wchar_t)));
}

TEST(TextConvert, OverflowFailsAndLeavesTheBufferEmpty)
{
    char bytes[12];
    memset(bytes, '#', sizeof bytes);
    // The text needs fifteen bytes: nine hold neither it nor a partial sequence.
    EXPECT_EQ(0, text_wide_to_utf8(bytes, 9, kWide));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0, bytes[i]) << i;
    EXPECT_EQ(0, memcmp(bytes + 9, "###", 3));

    wchar_t wide[6];
    for (wchar_t &c : wide)
        c = L'#';
    // Half a surrogate pair must not be left behind either.
    EXPECT_EQ(0, text_utf8_to_wide(wide, 1, "\xF0\x9D\x84\x9E"));
    EXPECT_EQ(0, wide[0]);
    EXPECT_EQ(L'#', wide[1]);
    EXPECT_EQ(0, text_utf8_to_wide(wide, 4, kUtf8));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, wide[i]);
    EXPECT_EQ(L'#', wide[4]);
}

TEST(TextConvert, EmptyAndNullSources)
{
    char bytes[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(0, text_wide_to_utf8(bytes, 4, L""));
    EXPECT_EQ(0, memcmp(bytes, "\0\0\0\0", 4));
    EXPECT_EQ(0, text_wide_to_utf8(bytes, 4, nullptr));
    wchar_t wide[2] = {L'#', L'#'};
    EXPECT_EQ(0, text_utf8_to_wide(wide, 2, ""));
    EXPECT_EQ(0, wide[0]);
    EXPECT_EQ(0, text_utf8_to_wide(nullptr, 2, "a"));
}

TEST(TextFind, Cases)
{
    struct find_case {
        const wchar_t *hay;
        const wchar_t *needle;
        int at; // offset of the match, -1 for none
    } cases[] = {
        {L"Fatal ERROR", L"error", 6},
        {L"err", L"error", -1},
        {L"some text", L"", 0},
        {L"some text", nullptr, 0},
        {L"", L"x", -1},
        {nullptr, L"x", -1},
        {L"aaab", L"AAB", 1}, // a partial match must not hide the real one just after
        {L"Out Of Memory", L"out of memory", 0},
        {L"warning", L"warning", 0},
        {L"xWARN", L"warning", -1},
        {L"ab", L"b", 1},                 // the last position where the needle fits
        {L"\u00C9t\u00E9", L"\u00E9", 2}, // only A to Z fold: É does not match é
        {L"[error]", L"{ERROR}", -1},     // '[' and '{' differ by 0x20 but are not letters
    };
    for (const find_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "needle " << (c.needle ? c.needle : L"(null)"));
        const wchar_t *got = text_find_nocase(c.hay, c.needle);
        if (c.at < 0)
            EXPECT_EQ(nullptr, got);
        else
            EXPECT_EQ(c.hay + c.at, got);
    }
}

// Names compare as the file system compares them: every letter with a simple upper case folds, one
// code unit for one, and nothing else does.
TEST(TextCompare, OrdinalIgnoringCaseAsNamesCompare)
{
    struct equal_case {
        const wchar_t *a, *b;
        bool equal;
    } cases[] = {
        {L"Plugin.DLL", L"plugin.dll", true},
        {L"C:\\Temp\\A.pvx", L"c:\\temp\\a.PVX", true},
        {L"", L"", true},
        {L"\u00C9t\u00E9", L"\u00E9T\u00C9", true},           // Latin letters beyond A to Z fold too
        {L"\u0416\u0430\u0440", L"\u0436\u0410\u0420", true}, // Cyrillic
        {L"\u03A3\u03B9", L"\u03C3\u0399", true},             // Greek
        {L"stra\u00DFe", L"STRASSE", false},                  // one code unit never becomes two
        {L"a.dll", L"a.dl", false},
        {L"a.dl", L"a.dll", false},
        {L"[x]", L"{X}", false},      // differ by 0x20 but are no letters
        {L"a-b", L"a\u2010b", false}, // look-alikes stay apart
        {L"x\u00E9", L"xe", false},
        {nullptr, L"", false},
        {L"", nullptr, false},
    };
    for (const equal_case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.a ? c.a : L"(null)") << " / " << (c.b ? c.b : L"(null)"));
        EXPECT_EQ(c.equal, text_equal_nocase(c.a, c.b));
        EXPECT_EQ(c.equal, text_equal_nocase(c.b, c.a));
    }
}

TEST(TextCompare, CountedAndPrefixForms)
{
    struct part_case {
        const wchar_t *a, *b;
        size_t n;
        bool equal_n;  // text_equal_nocase_n(a, b, n)
        bool a_starts; // text_starts_nocase(a, b)
    } cases[] = {
        {L"\\\\host\\PIPE\\x", L"\\\\HOST\\pipe", 11, true, true},
        {L"https://Example", L"HTTPS://", 8, true, true},
        {L"http://x", L"https://", 8, false, false},
        {L"Mailslot", L"mailslots", 8, true, false}, // the prefix is longer than the text
        {L"ab", L"AB", 5, true, true},               // n beyond both ends: the whole texts
        {L"ab", L"ABC", 5, false, false},
        {L"abc", L"ABD", 2, true, false},
        {L"\u00C4rger", L"\u00E4R", 2, true, true},
        {L"anything", L"", 0, true, true},
    };
    for (const part_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b << " / " << c.n);
        EXPECT_EQ(c.equal_n, text_equal_nocase_n(c.a, c.b, c.n));
        EXPECT_EQ(c.a_starts, text_starts_nocase(c.a, c.b));
    }
    EXPECT_FALSE(text_starts_nocase(nullptr, L""));
    EXPECT_FALSE(text_equal_nocase_n(L"a", nullptr, 1));
}

TEST(TextStrip, LimitAt1023Characters)
{
    struct strip_case {
        size_t plain; // characters other than '&'
        size_t amps;  // ampersands spread through them
        bool whole;   // the result fits
    } cases[] = {
        {1023, 0, true}, {1024, 0, false}, {1030, 0, false}, {1020, 10, true}, {1023, 40, true}, {1024, 40, false},
    };
    for (const strip_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.plain << " plain, " << c.amps << " ampersands");
        std::wstring src, expect;
        for (size_t i = 0; i < c.plain; ++i) {
            if (c.amps && i % (c.plain / c.amps) == 0 && src.size() - expect.size() < c.amps)
                src += L'&';
            wchar_t ch = (wchar_t)(L'a' + i % 26);
            src += ch;
            expect += ch;
        }
        wchar_t out[TEXT_STRIP_CHARS + 8];
        for (wchar_t &w : out)
            w = L'#';
        wchar_t *got = text_strip_ampersands(src.c_str(), out);
        if (c.whole) {
            EXPECT_EQ(out, got);
            EXPECT_EQ(expect, std::wstring(out));
        } else {
            EXPECT_EQ(nullptr, got);
            EXPECT_EQ(expect.substr(0, 1023), std::wstring(out));
        }
        for (int i = TEXT_STRIP_CHARS; i < TEXT_STRIP_CHARS + 8; ++i)
            EXPECT_EQ(L'#', out[i]);
    }
}

TEST(TextStrip, RemovesEveryAmpersand)
{
    wchar_t out[TEXT_STRIP_CHARS];
    EXPECT_STREQ(L"File", text_strip_ampersands(L"&&File", out));
    EXPECT_STREQ(L"Save As", text_strip_ampersands(L"Save &As", out));
    EXPECT_STREQ(L"", text_strip_ampersands(L"&&&", out));
}

TEST(TextTrim, WideWithASet)
{
    struct trim_case {
        const wchar_t *in;
        const wchar_t *set;
        const wchar_t *out;
    } cases[] = {
        {L"   ", L" ", L""},
        {L"", L" ", L""},
        {L"  a b  ", L" ", L"a b"},
        {L"abc", L" \t", L"abc"},
        {L"\t\r\n x\n", L" \t\r\n", L"x"},
        {L"xxaxbxx", L"x", L"axb"},
        {L"-=a=-", L"=-", L"a"},
        {L"a  ", L" ", L"a"},
        {L"  a", L" ", L"a"},
    };
    for (const trim_case &c : cases) {
        wchar_t buf[32];
        wcscpy(buf, c.in);
        EXPECT_EQ(buf, text_trim_set(buf, c.set));
        EXPECT_STREQ(c.out, buf) << "from '" << c.in << "'";
    }
}

TEST(TextTrim, AsciiFixedSet)
{
    struct trim_case {
        const char *in;
        const char *out;
    } cases[] = {
        {" \t\r\n", ""}, {"", ""}, {"  Canon EOS  \r\n", "Canon EOS"}, {"x", "x"}, {"\tx y\t", "x y"}, {"-x-", "-x-"},
    };
    for (const trim_case &c : cases) {
        char buf[32];
        strcpy(buf, c.in);
        EXPECT_EQ(buf, text_trim_ascii(buf));
        EXPECT_STREQ(c.out, buf);
    }
}
