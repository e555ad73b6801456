// Registry texts read bounded and type-checked: what is taken, what is refused, and what is missing.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

#include "reg_read.h"

namespace {

struct RegRead : testing::Test {
    std::wstring root;
    HKEY key = nullptr;
    void SetUp() override
    {
        root = L"Software\\KdsRegReadTest" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, root.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
    }
    void TearDown() override
    {
        RegCloseKey(key);
        RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    }
    void set(const wchar_t *name, DWORD type, const void *data, DWORD bytes)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(key, name, 0, type, static_cast<const BYTE *>(data), bytes));
    }
};

} // namespace

TEST_F(RegRead, KindsLengthsAndTerminators)
{
    const std::wstring fits(15, L'f'), too_long(16, L'l'), huge(REG_TEXT_READ_BYTES / 2 + 8, L'h');
    const std::wstring multi = std::wstring(L"one") + L'\0' + L"two" + L'\0' + L'\0';
    const std::wstring early_zero = std::wstring(L"ab") + L'\0' + std::wstring(40, L'z');
    const DWORD number = 0x00410041; // "AA" if taken for text
    set(L"sz", REG_SZ, L"plain", 12);
    set(L"bare", REG_SZ, L"abc", 6); // no terminator stored
    set(L"odd", REG_SZ, L"abc", 5);  // not even a whole last character
    set(L"fits", REG_SZ, fits.c_str(), 32);
    set(L"long", REG_SZ, too_long.c_str(), 34);
    set(L"long bare", REG_SZ, too_long.c_str(), 32);
    set(L"huge", REG_SZ, huge.c_str(), (DWORD)huge.size() * 2);
    set(L"zero", REG_SZ, early_zero.c_str(), (DWORD)early_zero.size() * 2);
    set(L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    set(L"multi", REG_MULTI_SZ, multi.c_str(), (DWORD)multi.size() * 2);
    set(L"number", REG_DWORD, &number, 4);
    set(L"binary", REG_BINARY, L"abc", 8);
    set(nullptr, REG_SZ, L"default", 16);

    const unsigned text = REG_KIND_SZ | REG_KIND_EXPAND_SZ;
    struct read_case {
        const wchar_t *name;
        unsigned kinds;
        int status;
        std::wstring out;
    } cases[] = {
        {L"sz", REG_KIND_SZ, REG_TEXT_OK, L"plain"},
        {nullptr, REG_KIND_SZ, REG_TEXT_OK, L"default"},
        {L"bare", REG_KIND_SZ, REG_TEXT_OK, L"abc"},
        {L"odd", REG_KIND_SZ, REG_TEXT_OK, L"abc"},     // the half character's low byte, then the end
        {L"fits", REG_KIND_SZ, REG_TEXT_OK, fits},      // 15 characters in a buffer of 16
        {L"long", REG_KIND_SZ, REG_TEXT_UNUSABLE, L""}, // 16: refused, never cut
        {L"long bare", REG_KIND_SZ, REG_TEXT_UNUSABLE, L""},
        {L"huge", text, REG_TEXT_UNUSABLE, L""},
        {L"zero", REG_KIND_SZ, REG_TEXT_OK, L"ab"},
        {L"expand", text, REG_TEXT_OK, L"%TEMP%"}, // as stored, not expanded
        {L"expand", REG_KIND_SZ, REG_TEXT_UNUSABLE, L""},
        {L"sz", REG_KIND_EXPAND_SZ, REG_TEXT_UNUSABLE, L""},
        {L"multi", text | REG_KIND_MULTI_SZ, REG_TEXT_OK, L"one"},
        {L"multi", text, REG_TEXT_UNUSABLE, L""},
        {L"number", text | REG_KIND_MULTI_SZ, REG_TEXT_UNUSABLE, L""},
        {L"binary", text | REG_KIND_MULTI_SZ, REG_TEXT_UNUSABLE, L""},
        {L"missing", text, REG_TEXT_MISSING, L""},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : L"(default)") << " kinds " << c.kinds);
        wchar_t out[16];
        wmemset(out, L'#', 16);
        EXPECT_EQ(c.status, reg_read_text(HKEY_CURRENT_USER, root.c_str(), c.name, c.kinds, out, 16));
        EXPECT_EQ(c.out, std::wstring(out));
        // The open key itself serves as well as its path.
        wmemset(out, L'#', 16);
        EXPECT_EQ(c.status, reg_read_text(key, nullptr, c.name, c.kinds, out, 16));
    }
}

// The string reader over values stored without a terminator, ending in half a character, or too long.
TEST_F(RegRead, ReadsAreTerminatedWhateverIsStored)
{
    // Three characters without a terminator, and an odd byte count.
    set(L"bare", REG_SZ, L"abc", 6);
    set(L"odd", REG_SZ, L"abc", 5);
    set(L"long", REG_SZ, L"abcdefgh", 18);
    wchar_t out[8];
    for (wchar_t &c : out)
        c = L'#';
    ASSERT_EQ(1, reg_read_string(HKEY_CURRENT_USER, root.c_str(), L"bare", out, 8));
    EXPECT_STREQ(L"abc", out);
    ASSERT_EQ(1, reg_read_string(HKEY_CURRENT_USER, root.c_str(), L"odd", out, 8));
    EXPECT_EQ(L'a', out[0]);
    EXPECT_EQ(L'b', out[1]);
    EXPECT_EQ(0, out[3]);
    // Too long for the buffer: refused, not cut.
    EXPECT_EQ(0, reg_read_string(HKEY_CURRENT_USER, root.c_str(), L"long", out, 8));
    EXPECT_STREQ(L"", out);
    EXPECT_EQ(0, reg_read_string(HKEY_CURRENT_USER, root.c_str(), L"missing", out, 8));
}

// A value read whole: all its bytes whatever their number, its type, and two zero characters after
// them that are not counted; a missing value leaves an empty record.
TEST_F(RegRead, WholeValuesOfAnySize)
{
    std::string big(100003, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (char)(i * 7 + 1);
    set(L"big", REG_BINARY, big.data(), (DWORD)big.size());
    set(L"odd", REG_SZ, L"abc", 5);
    set(L"empty", REG_SZ, L"", 0);
    set(nullptr, REG_EXPAND_SZ, L"%TEMP%", 14);
    const struct {
        const wchar_t *name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {L"big", REG_BINARY, big},
        {L"odd", REG_SZ, std::string("a\0b\0c", 5)},
        {L"empty", REG_SZ, std::string()},
        {nullptr, REG_EXPAND_SZ, std::string((const char *)L"%TEMP%", 14)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.name ? c.name : L"(default)"));
        reg_value v = {7, 7, nullptr};
        ASSERT_EQ(1, reg_read_whole(key, c.name, &v));
        EXPECT_EQ(c.type, v.type);
        ASSERT_EQ(c.bytes.size(), v.bytes);
        ASSERT_NE(nullptr, v.data);
        EXPECT_EQ(c.bytes, std::string((const char *)v.data, v.bytes));
        for (DWORD i = 0; i < 2 * sizeof(wchar_t); ++i)
            EXPECT_EQ(0, v.data[v.bytes + i]) << "terminator byte " << i;
        reg_value_free(&v);
        EXPECT_EQ(nullptr, v.data);
        EXPECT_EQ(0u, v.bytes);
    }
    reg_value v = {7, 7, nullptr};
    EXPECT_EQ(0, reg_read_whole(key, L"missing", &v));
    EXPECT_EQ(0u, v.type);
    EXPECT_EQ(0u, v.bytes);
    EXPECT_EQ(nullptr, v.data);
}

TEST_F(RegRead, AMissingKeyIsMissing)
{
    wchar_t out[8] = L"stale";
    EXPECT_EQ(REG_TEXT_MISSING,
              reg_read_text(HKEY_CURRENT_USER, (root + L"\\absent").c_str(), L"v", REG_KIND_SZ, out, 8));
    EXPECT_STREQ(L"", out);
    EXPECT_EQ(0, reg_read_string(HKEY_CURRENT_USER, (root + L"\\absent").c_str(), L"v", out, 8));
}

TEST_F(RegRead, DwordsOfTheirKindOnly)
{
    const DWORD number = 0x12345678, zero = 0;
    const unsigned long long wide = 0x1122334455667788ull;
    set(L"number", REG_DWORD, &number, 4);
    set(L"zero", REG_DWORD, &zero, 4);
    set(L"text", REG_SZ, L"1", 4);
    set(L"qword", REG_QWORD, &wide, 8);
    set(L"binary", REG_BINARY, &number, 4);
    const struct {
        const wchar_t *name;
        int read;
        DWORD value;
    } cases[] = {
        {L"number", 1, 0x12345678}, {L"zero", 1, 0},   {L"text", 0, 0},
        {L"qword", 0, 0},           {L"binary", 0, 0}, {L"missing", 0, 0},
    };
    for (const auto &c : cases) {
        DWORD out = 0xDEADBEEF;
        EXPECT_EQ(c.read, reg_read_dword(HKEY_CURRENT_USER, root.c_str(), c.name, &out)) << c.name;
        EXPECT_EQ(c.value, out) << c.name;
        out = 0xDEADBEEF;
        EXPECT_EQ(c.read, reg_read_dword(key, nullptr, c.name, &out)) << c.name;
        EXPECT_EQ(c.value, out) << c.name;
    }
    DWORD out = 0xDEADBEEF;
    EXPECT_EQ(0, reg_read_dword(HKEY_CURRENT_USER, (root + L"\\absent").c_str(), L"number", &out));
    EXPECT_EQ(0u, out);
}
