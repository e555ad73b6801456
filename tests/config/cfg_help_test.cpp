// Config's help launcher: the help program of the Windows folder on the help file of Config's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cfg_help.h"
#include "cfg_state.h"
#include "modal_answers.h"
#include "test_util.h"

namespace {

// Puts the recorder stand-in in place of the Windows folder's help program for the test's prefix.
bool install_recorder_hh(std::wstring *hh)
{
    wchar_t win[MAX_PATH];
    GetWindowsDirectoryW(win, MAX_PATH);
    *hh = std::wstring(win) + L"\\hh.exe";
    std::string want = test_read_file(test_bin_dir() + L"\\standins\\hh.exe");
    if (want.empty())
        return false;
    for (int i = 0; i < 50; ++i) {
        if (test_read_file(*hh) == want)
            return true;
        CopyFileW((test_bin_dir() + L"\\standins\\hh.exe").c_str(), hh->c_str(), FALSE);
        Sleep(20);
    }
    return test_read_file(*hh) == want;
}

struct help_fixture : ::testing::Test {
    std::wstring dir = test_make_temp_dir(L"cfg_help");
    std::wstring log = dir + L"\\started.log";
    wchar_t saved[CFG_PATH_CHARS];
    void SetUp() override
    {
        wcscpy(saved, cfg_folder);
        wcscpy(cfg_folder, dir.c_str());
        SetEnvironmentVariableW(L"KDS_RECORDER_LOG", log.c_str());
    }
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KDS_RECORDER_LOG", nullptr);
        wcscpy(cfg_folder, saved);
        test_remove_tree(dir);
    }
    std::string wait_log()
    {
        for (int i = 0; i < 200; ++i) {
            std::string text = test_read_file(log);
            if (!text.empty() && text.back() == '\n')
                return text;
            Sleep(50);
        }
        return std::string();
    }
};

TEST_F(help_fixture, StartsTheHelpProgramOnTheTechPage)
{
    std::wstring hh;
    ASSERT_TRUE(install_recorder_hh(&hh));
    ASSERT_TRUE(test_write_file(dir + L"\\Help.chm", "chm", 3));
    modal_answers answers;
    EXPECT_EQ(1, help_open_tech_page(nullptr));
    EXPECT_TRUE(answers.boxes.empty());
    std::string text = wait_log();
    // The recorder writes its own path, a TAB and its command line, in UTF-8.
    std::string expected_tail = "\" ";
    for (wchar_t c : dir + L"\\Help.chm::/tech_pvx.htm")
        expected_tail += (char)c;
    expected_tail += "\n";
    ASSERT_GE(text.size(), expected_tail.size()) << text;
    EXPECT_EQ(expected_tail, text.substr(text.size() - expected_tail.size())) << text;
    EXPECT_NE(std::string::npos, text.find("hh.exe\t\"")) << text;
}

TEST_F(help_fixture, MissingHelpFileIsTold)
{
    modal_answers answers;
    EXPECT_EQ(0, help_open_tech_page(nullptr));
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"File not found!!", answers.boxes[0].title);
    EXPECT_EQ(L"Kaldris Draw KDS could not find \"Help.chm\"", answers.boxes[0].text);
    EXPECT_EQ((UINT)MB_ICONERROR, answers.boxes[0].flags & MB_ICONMASK);
    EXPECT_TRUE(test_read_file(log).empty());
}

TEST(CfgHelp, ParameterIsThePathAndThePage)
{
    wchar_t out[64];
    ASSERT_EQ(1, help_tech_page_param(L"C:\\a b\\Help.chm", out, 64));
    EXPECT_STREQ(L"C:\\a b\\Help.chm::/tech_pvx.htm", out);
    EXPECT_EQ(0, help_tech_page_param(L"C:\\a b\\Help.chm", out, 20));
}

} // namespace
