// Config's registry helpers: write-when-changed and whole-tree deletion.
#include <gtest/gtest.h>
#include <windows.h>

#include "reg_util.h"

namespace {

const wchar_t *const kRoot = L"Software\\KdsConfigTest";

struct reg_scratch {
    reg_scratch() { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot); }
    ~reg_scratch() { RegDeleteTreeW(HKEY_CURRENT_USER, kRoot); }
};

TEST(RegUtil, SetStringWritesOnlyChanges)
{
    reg_scratch scratch;
    EXPECT_EQ(1, reg_set_string(L"one", nullptr, HKEY_CURRENT_USER, kRoot));
    EXPECT_EQ(0, reg_set_string(L"one", nullptr, HKEY_CURRENT_USER, kRoot));
    EXPECT_EQ(1, reg_set_string(L"One", nullptr, HKEY_CURRENT_USER, kRoot));
    EXPECT_EQ(1, reg_set_string(L"x", L"named", HKEY_CURRENT_USER, kRoot));
    wchar_t out[64];
    ASSERT_EQ(1, reg_read_string(HKEY_CURRENT_USER, kRoot, nullptr, out, 64));
    EXPECT_STREQ(L"One", out);
    // A stored value of another kind with the same bytes is no equal string.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kRoot, 0, KEY_SET_VALUE, &key));
    RegSetValueExW(key, L"kind", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE *>(L"v"), 4);
    RegCloseKey(key);
    EXPECT_EQ(1, reg_set_string(L"v", L"kind", HKEY_CURRENT_USER, kRoot));
    DWORD type = 0;
    RegGetValueW(HKEY_CURRENT_USER, kRoot, L"kind", RRF_RT_ANY, &type, nullptr, nullptr);
    EXPECT_EQ((DWORD)REG_SZ, type);
}

TEST(RegUtil, DeleteTreeTakesEveryLevel)
{
    reg_scratch scratch;
    std::wstring base = std::wstring(kRoot) + L"\\tree";
    for (const wchar_t *sub : {L"\\a\\b\\c", L"\\a\\d", L"\\e"})
        ASSERT_EQ(1, reg_set_string(L"v", nullptr, HKEY_CURRENT_USER, (base + sub).c_str()));
    EXPECT_EQ(1, reg_delete_tree(HKEY_CURRENT_USER, base.c_str()));
    HKEY key;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, base.c_str(), 0, KEY_READ, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kRoot, 0, KEY_READ, &key));
    RegCloseKey(key);
    EXPECT_EQ(0, reg_delete_tree(HKEY_CURRENT_USER, L""));
    EXPECT_EQ(0, reg_delete_tree(HKEY_CURRENT_USER, nullptr));
}

} // namespace
