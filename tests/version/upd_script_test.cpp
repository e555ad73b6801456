// The update definition script: key look-up, the numbers, the five keys and the version comparison.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "upd_check.h"

namespace {

struct value_case {
    const char *name;
    const char *script;
    const char *key;
    bool found;
    const char *value;
};

const value_case value_cases[] = {
    {"crlf lines", "this=3.67\r\nlast=3.66\r\n", "last", true, "3.66"},
    {"last line without a break", "this=3.67\nlast=3.66", "last", true, "3.66"},
    {"lf only", "file=http://a/b\ninfo=x\n", "file", true, "http://a/b"},
    {"cr only", "file=abc\rinfo=x", "file", true, "abc"},
    {"empty value is present", "beta=\r\nthis=1", "beta", true, ""},
    {"trailing blanks stay", "file=abc  \r\n", "file", true, "abc  "},
    {"leading blanks stay", "file=  abc\r\n", "file", true, "  abc"},
    {"case-sensitive key", "This=3.7\r\n", "this", false, ""},
    {"blank before the equals sign", "this =3.7\r\n", "this", false, ""},
    {"first match wins, inside another word", "notthis=1.5\r\nthis=3.7\r\n", "this", true, "1.5"},
    {"value holds an equals sign", "file=http://a/?x=1\r\n", "file", true, "http://a/?x=1"},
    {"absent", "last=1\r\n", "info", false, ""},
};

TEST(UpdScript, ValueLookUpTable)
{
    for (const value_case &c : value_cases) {
        char out[UPD_VALUE_CHARS];
        memset(out, 'Z', sizeof out);
        char *got = upd_script_value(c.key, c.script, out);
        EXPECT_EQ(c.found, got != nullptr) << c.name;
        if (got) {
            EXPECT_EQ(out, got) << c.name;
        }
        EXPECT_STREQ(c.value, out) << c.name; // empty after a miss too
    }
}

TEST(UpdScript, ValuesAreCutAt259Bytes)
{
    for (size_t len : {258u, 259u, 260u, 300u}) {
        std::string value(len, 'a');
        for (size_t i = 0; i < len; ++i)
            value[i] = (char)('a' + i % 26);
        std::string script = "file=" + value + "\r\n";
        char out[UPD_VALUE_CHARS];
        ASSERT_NE(nullptr, upd_script_value("file", script.c_str(), out));
        EXPECT_EQ(value.substr(0, 259), std::string(out)) << len;

        // The wide field keeps the same 259 characters and a terminator.
        upd_script_info info = {};
        std::string full = "this=1\r\nlast=1\r\nbeta=0\r\n" + script + "info=x\r\n";
        EXPECT_EQ(0, upd_script_parse(full.c_str(), &info));
        size_t expect = len < 259 ? len : 259;
        ASSERT_EQ(expect, wcslen(info.file)) << len;
        EXPECT_EQ(L'a' + (wchar_t)((expect - 1) % 26), info.file[expect - 1]);
    }
}

TEST(UpdScript, NumbersReadAsTheCLibraryDoes)
{
    struct number_case {
        const char *text;
        double value;
    } cases[] = {
        {"3.67", 3.67}, {"  3.6602", 3.6602}, {"+4", 4.0},  {"-1.5e2", -150.0}, {"1e-2x", 0.01}, {"3.6602  ", 3.6602},
        {"3,5", 3.0},   {".5", 0.5},          {"5.", 5.0},  {"abc", 0.0},       {"", 0.0},       {"1e", 1.0},
        {"1e+", 1.0},   {"0x10", 0.0},        {"inf", 0.0}, {"\t7", 7.0},       {"-", 0.0},      {"3.66021", 3.66021},
    };
    for (const number_case &c : cases)
        EXPECT_EQ(c.value, upd_parse_number(c.text)) << c.text;

    struct int_case {
        const char *text;
        int value;
    } ints[] = {{"0", 0}, {"1", 1}, {" -3", -3}, {"", 0}, {"x1", 0}, {"12abc", 12}, {"99999999999", 0x7FFFFFFF}};
    for (const int_case &c : ints)
        EXPECT_EQ(c.value, upd_parse_int(c.text)) << c.text;
}

TEST(UpdScript, FiveKeysAreParsedAndEachMissCounts)
{
    upd_script_info info = {};
    info.download_chosen = 1;
    const char *script = "this=3.67\r\nlast=3.66\r\nbeta=7\r\nfile=http://h/setup.exe\r\ninfo=http://h/news.jpg\r\n";
    EXPECT_EQ(0, upd_script_parse(script, &info));
    EXPECT_EQ(3.67, info.this_version);
    EXPECT_EQ(3.66, info.last);
    EXPECT_EQ(1, info.beta);
    EXPECT_EQ(1, info.download_chosen);
    EXPECT_STREQ(L"http://h/setup.exe", info.file);
    EXPECT_STREQ(L"http://h/news.jpg", info.info);

    upd_script_info empty_beta = {};
    EXPECT_EQ(0, upd_script_parse("this=1\nlast=1\nbeta=\nfile=\ninfo=\n", &empty_beta));
    EXPECT_EQ(0, empty_beta.beta);

    upd_script_info partial = {};
    EXPECT_EQ(2, upd_script_parse("This=3.7\r\nlast=1\r\nbeta=0\r\nfile=x\r\n", &partial));
    EXPECT_EQ(5, upd_script_parse("", &partial));

    // Bytes above 127 widen to the characters of the same code.
    upd_script_info wide = {};
    EXPECT_EQ(0, upd_script_parse("this=1\nlast=1\nbeta=0\nfile=caf\xE9\ninfo=\xFF\n", &wide));
    EXPECT_STREQ(L"caf\u00E9", wide.file);
    EXPECT_STREQ(L"\u00FF", wide.info);
}

TEST(UpdScript, VersionComparisonIsExactAndStrict)
{
    // 3.6602 read from text is the same double as the own version; the neighbours either side are not.
    struct compare_case {
        const char *text;
        bool newer;
    } cases[] = {
        {"3.6602", false},
        {"3.66020", false},
        {"3.66020000000000000001", false}, // rounds to the same double
        {"3.6602000000000005", true},      // the next double up
        {"3.6601999999999995", false},     // the next double down
        {"3.66021", true},
        {"3.67", true},
        {"3.66", false},
        {"36602e-4", false},
        {"4", true},
        {"", false},
    };
    for (const compare_case &c : cases)
        EXPECT_EQ(c.newer, upd_is_newer(upd_parse_number(c.text)) != 0) << c.text;
}

} // namespace
