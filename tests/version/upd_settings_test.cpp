// Version's settings.bin and the day number.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "test_util.h"
#include "upd_check.h"
#include "version_fixture.h"

namespace {

// Points upd_data_folder at a fresh folder for one test.
struct data_folder_scope {
    std::wstring dir = test_make_temp_dir(L"updset");
    data_folder_scope() { wcscpy(upd_data_folder, (dir + L"\\Kaldris Draw KDS\\Version").c_str()); }
    ~data_folder_scope()
    {
        upd_data_folder[0] = 0;
        test_remove_tree(dir);
    }
    std::wstring file() const { return std::wstring(upd_data_folder) + L"\\settings.bin"; }
};

TEST(UpdSettings, DayNumberCountsWholeUtcDaysSince1601)
{
    struct day_case {
        WORD year, month, day, hour;
        uint32_t expect;
    } cases[] = {
        {1601, 1, 1, 0, 0},         {1601, 1, 2, 23, 1},
        {1970, 1, 1, 0, 134774},  // the Unix epoch is 134774 days after 1601-01-01
        {2000, 3, 1, 12, 145791}, // after the 400-year leap day
        {2026, 12, 16, 23, 155577},
    };
    for (const day_case &c : cases) {
        SYSTEMTIME st = {};
        st.wYear = c.year;
        st.wMonth = c.month;
        st.wDay = c.day;
        st.wHour = c.hour;
        st.wMinute = 59;
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
        EXPECT_EQ(c.expect, upd_day_number(ft)) << c.year << "-" << c.month << "-" << c.day;
    }
    uint32_t before = test_today(), today = upd_today(), after = test_today();
    EXPECT_TRUE(today == before || today == after);
}

TEST(UpdSettings, SaveWritesEightLittleEndianBytesAndLoadReadsThemBack)
{
    data_folder_scope scope;
    upd_settings_data = {0, 0x01020304};
    ASSERT_EQ(1, upd_settings_save()); // creates the missing folders
    EXPECT_EQ(le32(203210) + le32(0x01020304), test_read_file(scope.file()));
    upd_settings_data = {7, 7};
    ASSERT_EQ(1, upd_settings_load());
    EXPECT_EQ(203210u, upd_settings_data.magic);
    EXPECT_EQ(0x01020304u, upd_settings_data.last_check_day);
}

TEST(UpdSettings, ForeignShortOrMissingFilesCountAsAbsent)
{
    data_folder_scope scope;
    struct file_case {
        const char *name;
        std::string bytes;
        int loaded;
        uint32_t day;
    } cases[] = {
        {"right magic", le32(203210) + le32(99), 1, 99},
        {"longer file: first 8 bytes", le32(203210) + le32(98) + "tail", 1, 98},
        {"wrong magic", le32(203211) + le32(99), 0, 0},
        {"only the magic", le32(203210), 0, 0},
        {"three bytes", std::string("\xCA\x19\x03", 3), 0, 0},
        {"empty", std::string(), 0, 0},
    };
    SHCreateDirectoryExW(nullptr, upd_data_folder, nullptr);
    for (const file_case &c : cases) {
        ASSERT_TRUE(test_write_file(scope.file(), c.bytes.data(), c.bytes.size()));
        upd_settings_data = {5, 5};
        EXPECT_EQ(c.loaded, upd_settings_load()) << c.name;
        EXPECT_EQ(c.day, upd_settings_data.last_check_day) << c.name;
    }
    DeleteFileW(scope.file().c_str());
    upd_settings_data = {5, 5};
    EXPECT_EQ(0, upd_settings_load());
    EXPECT_EQ(0u, upd_settings_data.last_check_day);
}

} // namespace
