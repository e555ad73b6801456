// Config's help launcher: the help program of the viewer folder on the help file of Config's folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "cfg_help.h"
#include "cfg_state.h"
#include "help_viewer_scope.h"
#include "modal_answers.h"
#include "process_run.h"
#include "test_util.h"
#include "util_help.h"

namespace {

// Config's folder and the viewer folder in a temporary folder; the recorder stand-in as the viewer.
struct help_fixture : ::testing::Test {
    std::wstring dir = test_make_temp_dir(L"cfg_help");
    std::wstring config = dir + L"\\Config v2", viewer = dir + L"\\viewer";
    std::wstring log = dir + L"\\started.log";
    wchar_t saved[FILE_PATH_CHARS];
    help_viewer_scope viewer_folder{viewer};
    void SetUp() override
    {
        CreateDirectoryW(config.c_str(), nullptr);
        CreateDirectoryW(viewer.c_str(), nullptr);
        wcscpy(saved, cfg_folder);
        wcscpy(cfg_folder, config.c_str());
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
    static std::string utf8(const std::wstring &s)
    {
        std::string out;
        for (wchar_t c : s)
            out += (char)c; // the paths here are ASCII
        return out;
    }
};

TEST_F(help_fixture, StartsTheHelpProgramOnTheTechPage)
{
    ASSERT_TRUE(CopyFileW((test_bin_dir() + L"\\standins\\hh.exe").c_str(), (viewer + L"\\hh.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((test_bin_dir() + L"\\Help.chm").c_str(), (config + L"\\Help.chm").c_str(), FALSE));
    modal_answers answers;
    EXPECT_EQ(1, help_open_tech_page(nullptr));
    EXPECT_TRUE(answers.boxes.empty());
    // The recorder writes its own path, a TAB and its command line: the viewer quoted, then the page, whose
    // path holds a blank and is given as it is.
    std::string expected =
        utf8(viewer + L"\\hh.exe\t\"" + viewer + L"\\hh.exe\" " + config + L"\\Help.chm::/tech_pvx.htm\n");
    EXPECT_EQ(expected, wait_log());
}

TEST_F(help_fixture, MissingFilesAreTold)
{
    struct {
        bool chm, hh;
        const wchar_t *title;
        UINT icon;
    } cases[] = {
        {false, true, L"File not found!!", MB_ICONERROR},
        {true, false, L"HTML Help not found!!", MB_ICONINFORMATION},
    };
    for (const auto &c : cases) {
        DeleteFileW((config + L"\\Help.chm").c_str());
        DeleteFileW((viewer + L"\\hh.exe").c_str());
        if (c.chm) {
            ASSERT_TRUE(test_write_file(config + L"\\Help.chm", "chm", 3));
        }
        if (c.hh) {
            ASSERT_TRUE(
                CopyFileW((test_bin_dir() + L"\\standins\\hh.exe").c_str(), (viewer + L"\\hh.exe").c_str(), FALSE));
        }
        modal_answers answers;
        EXPECT_EQ(0, help_open_tech_page(nullptr)) << c.title;
        ASSERT_EQ(1u, answers.boxes.size()) << c.title;
        EXPECT_EQ(c.title, answers.boxes[0].title);
        EXPECT_EQ(c.icon, answers.boxes[0].flags & MB_ICONMASK) << c.title;
    }
    // Whatever was started has run to its end: the recorder would have written its line by then.
    EXPECT_TRUE(test_wait_started_processes(GetCurrentProcessId(), 20000));
    EXPECT_TRUE(test_read_file(log).empty());
}

} // namespace
