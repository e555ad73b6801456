// The registry value that names the language file, and loading through it.
#include <gtest/gtest.h>
#include <windows.h>

#include "test_util.h"
#include "xlat_table.h"
#include "xlat_test_util.h"
#include "file_util.h" // FILE_PATH_CHARS

namespace {

// HKEY_CLASSES_ROOT is redirected to a volatile key of this process for the test, so other test
// programs sharing the Wine prefix never see the values written here.
struct XlatRegistry : ::testing::Test {
    HKEY root = nullptr;
    std::wstring name;

    void SetUp() override
    {
        name = L"Software\\KdsXlatTest" + std::to_wstring(GetCurrentProcessId());
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                                 KEY_ALL_ACCESS, nullptr, &root, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_CLASSES_ROOT, root));
    }
    void TearDown() override
    {
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegDeleteTreeW(root, nullptr);
        RegCloseKey(root);
        RegDeleteKeyW(HKEY_CURRENT_USER, name.c_str());
        xlat_unload();
    }
    void set_value(DWORD type, const void *data, DWORD bytes)
    {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, L"KaldrisDrawKDS.Lang", 0, nullptr,
                                                 REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &k, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(k, nullptr, 0, type, static_cast<const BYTE *>(data), bytes));
        RegCloseKey(k);
    }
    void set_path(const std::wstring &p) { set_value(REG_SZ, p.c_str(), (DWORD)((p.size() + 1) * sizeof(wchar_t))); }
};

} // namespace

TEST_F(XlatRegistry, ValueForms)
{
    const std::wstring path = L"C:\\Program Files\\Kaldris\\Language\\Deutsch.lang";
    const std::wstring p259(259, L'p'), p260(260, L'q'), p300(300, L'r');
    const DWORD number = 0x00410041; // reads as "AA" if taken for text
    const std::wstring multi = std::wstring(L"first.lang") + L'\0' + L"second.lang" + L'\0' + L'\0';
    const std::wstring huge(5000, L'h');
    struct value_case {
        const char *name;
        DWORD type;
        const void *data;
        DWORD bytes;
        std::wstring expect;
    };
    const value_case cases[] = {
        {"string", REG_SZ, path.c_str(), (DWORD)(path.size() + 1) * 2, path},
        {"string without terminator", REG_SZ, path.c_str(), (DWORD)path.size() * 2, path},
        {"odd byte count", REG_SZ, path.c_str(), (DWORD)path.size() * 2 + 1, path},
        {"expandable, not expanded", REG_EXPAND_SZ, L"%TEMP%\\a.lang", 28, L"%TEMP%\\a.lang"},
        {"multi-string: the first", REG_MULTI_SZ, multi.c_str(), (DWORD)multi.size() * 2, L"first.lang"},
        {"259 characters", REG_SZ, p259.c_str(), 259 * 2, p259},
        {"260 characters", REG_SZ, p260.c_str(), 261 * 2, L""},
        {"300 characters without terminator", REG_SZ, p300.c_str(), 300 * 2, L""},
        {"stops at the first zero", REG_SZ, L"ab\0cd", 12, L"ab"},
        {"larger than the read buffer", REG_SZ, huge.c_str(), 5000 * 2, L""},
        {"number", REG_DWORD, &number, 4, L""},
        {"binary", REG_BINARY, path.c_str(), (DWORD)path.size() * 2, L""},
        {"empty", REG_SZ, L"", 2, L""},
    };
    for (const value_case &c : cases) {
        SCOPED_TRACE(c.name);
        set_value(c.type, c.data, c.bytes);
        wchar_t out[FILE_PATH_CHARS];
        wmemset(out, L'#', FILE_PATH_CHARS);
        EXPECT_EQ(c.expect.empty() ? 0 : (int)c.expect[0], lang_read_registry_file(out));
        EXPECT_EQ(c.expect, std::wstring(out));
    }
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"KaldrisDrawKDS.Lang");
    wchar_t out[FILE_PATH_CHARS] = L"stale";
    EXPECT_EQ(0, lang_read_registry_file(out));
    EXPECT_STREQ(L"", out);
}

TEST_F(XlatRegistry, LoadFollowsTheValue)
{
    std::wstring dir = test_make_temp_dir(L"xlatreg");
    struct load_case {
        const char *name;
        std::wstring path;
        int loaded;
    };
    const load_case cases[] = {
        {"the sample file", xlat_test_sample_path(), 1},
        {"a folder", dir, 0},
        {"a missing file", dir + L"\\missing.lang", 0},
        {"a device", L"\\\\.\\NUL", 0},
        {"no value", L"", 0},
    };
    for (const load_case &c : cases) {
        SCOPED_TRACE(c.name);
        // A failed load must also drop a language loaded before.
        ASSERT_TRUE(xlat_test_load_lines({L"Open=Ouvrir"}));
        set_path(c.path);
        EXPECT_EQ(c.loaded, xlat_load());
        EXPECT_EQ(c.loaded, xlat_is_active());
        wchar_t out[XLAT_PHRASE_CHARS] = L"";
        EXPECT_EQ(c.loaded, xlat_lookup(out, L"Open", 0));
        if (c.loaded) {
            EXPECT_STREQ(L"\u00D6ffnen", out);
        }
    }
    test_remove_tree(dir);
}
