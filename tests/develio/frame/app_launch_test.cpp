// Starting siblings from Develio's folder only, and the help launcher, with recorder stand-ins.
#include <gtest/gtest.h>
#include <windows.h>

#include <limits.h>

#include <string>
#include <vector>

#include "app_help.h"
#include "app_launch.h"
#include "app_state.h"
#include "help_viewer_scope.h"
#include "launch_fixture.h"
#include "modal_answers.h"
#include "test_util.h"
#include "util_help.h"
#include "util_text.h"

namespace {

// The search path of this process with one more folder in front, for one scope.
struct path_scope {
    std::wstring saved;
    explicit path_scope(const std::wstring &front)
    {
        wchar_t buf[32767];
        DWORD n = GetEnvironmentVariableW(L"PATH", buf, 32767);
        saved.assign(buf, n < 32767 ? n : 0);
        SetEnvironmentVariableW(L"PATH", (front + L";" + saved).c_str());
    }
    ~path_scope() { SetEnvironmentVariableW(L"PATH", saved.c_str()); }
};

bool ends_with(const std::wstring &s, const std::wstring &tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(AppLaunch, SiblingIsStartedFromTheProgramFolderWithItsParametersUnchanged)
{
    launch_folder folder;
    std::wstring easel = folder.copy(L"Easel.exe");
    modal_answers answers;
    EXPECT_EQ(1, app_run_sibling(L"Easel.exe", L"C:\\a b\\shot.pvx /delete_source"));
    auto starts = folder.wait_for_starts(1);
    ASSERT_EQ(1u, starts.size());
    EXPECT_TRUE(text_equal_nocase(easel.c_str(), starts[0].program.c_str())) << starts[0].program;
    EXPECT_TRUE(ends_with(starts[0].command_line, L" C:\\a b\\shot.pvx /delete_source")) << starts[0].command_line;
    EXPECT_TRUE(answers.boxes.empty());
}

TEST(AppLaunch, SiblingFailuresAreToldInBoxes)
{
    struct row {
        const wchar_t *name;
        const char *how; // "missing", "on PATH only", "not a program"
        const wchar_t *text, *title;
    };
    const row rows[] = {
        {L"Lightbox.exe", "missing", L"Could not locate \"Lightbox.exe\"", L"Missing File"},
        {L"Lightbox.exe", "on PATH only", L"Could not locate \"Lightbox.exe\"", L"Missing File"},
        {L"Transmute.exe", "not a program", L"Could not run \"Transmute.exe\"", L"Application Error"},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.how);
        launch_folder folder;
        std::wstring elsewhere = test_make_temp_dir(L"path_only");
        CopyFileW(launch_standin(r.name).c_str(), (elsewhere + L"\\" + r.name).c_str(), FALSE);
        path_scope path(elsewhere);
        if (std::string(r.how) == "not a program") {
            const char text[] = "this is not a program\r\n";
            test_write_file(folder.dir + L"\\" + r.name, text, sizeof text - 1);
        }
        modal_answers answers;
        EXPECT_EQ(0, app_run_sibling(r.name, L""));
        ASSERT_EQ(1u, answers.boxes.size());
        EXPECT_EQ(r.text, answers.boxes[0].text);
        EXPECT_EQ(r.title, answers.boxes[0].title);
        EXPECT_EQ((UINT)MB_ICONERROR, answers.boxes[0].flags);
        EXPECT_EQ(app_main_window, answers.boxes[0].owner);
        EXPECT_TRUE(folder.wait_for_starts(1, 1500).empty()) << "a program was started";
        test_remove_tree(elsewhere);
    }
}

TEST(AppHelp, EveryIdGivesThePageOfTheSuitesTableAndAnyOtherTheIndex)
{
    // The suite's table as it is published for the help file's authors, two pairs to a line.
    struct row {
        int id;
        const wchar_t *page;
    };
    const row published[] = {
        {0x1020, L"easel_gui.htm"},
        {0x1073, L"easel_effects_plugin.htm"},
        {0x1030, L"easel_features_printing.htm"},
        {0x1080, L"upgrading.htm"},
        {0x1040, L"easel_adjustments.htm"},
        {0x1090, L"tech_pvx.htm"},
        {0x1050, L"easel_transforms.htm"},
        {0x10A0, L"easel_features_utils.htm"},
        {0x1060, L"easel_effects_toc.htm"},
        {0x10B0, L"easel_features_autosave.htm"},
        {0x1061, L"easel_effects_color.htm"},
        {0x10C0, L"easel_objects_toc.htm"},
        {0x1062, L"easel_effects_blur.htm"},
        {0x10C1, L"easel_objects_meta_mark.htm"},
        {0x1063, L"easel_effects_sharpen.htm"},
        {0x10D0, L"migration_guide.htm"},
        {0x1064, L"easel_effects_photofix.htm"},
        {0x3001, L"transmute_usage.htm"},
        {0x1065, L"easel_effects_stylize.htm"},
        {0x4001, L"develio_intro.htm"},
        {0x1066, L"easel_effects_distortion.htm"},
        {0x4002, L"develio_camsetup.htm"},
        {0x1067, L"easel_effects_special.htm"},
        {0x4003, L"develio_adjustments.htm"},
        {0x1070, L"easel_effects_mat_conv.htm"},
        {0x1071, L"easel_effects_mat_filt.htm"},
        {0x1072, L"easel_effects_program.htm"},
    };
    // Every id of the programs' command ranges, and ids far outside them: a listed id gives its page, any
    // other the index (so an entry too many is caught as surely as one missing or misspelt).
    std::vector<int> ids = {INT_MIN, -1, 0x7FFFFFFF};
    for (int id = 0; id <= 0xFFFF; ++id)
        ids.push_back(id);
    for (int id : ids) {
        const wchar_t *expected = L"index.htm";
        for (const row &r : published)
            if (r.id == id)
                expected = r.page;
        EXPECT_STREQ(expected, help_page_for_id(id)) << std::hex << id;
    }
}

TEST(AppHelp, ParameterTextIsWholeOrRefused)
{
    wchar_t out[32];
    // "C:\h\Help.chm" (13) + "::/" (3) + "a.htm" (5) = 21 characters and the terminator.
    EXPECT_EQ(1, util_help_parameters(L"C:\\h\\Help.chm", L"a.htm", out, 22));
    EXPECT_STREQ(L"C:\\h\\Help.chm::/a.htm", out);
    wcscpy(out, L"junk");
    EXPECT_EQ(0, util_help_parameters(L"C:\\h\\Help.chm", L"a.htm", out, 21));
    EXPECT_STREQ(L"", out);
    std::wstring long_path = L"C:\\" + std::wstring(250, L'x') + L"\\Help.chm";
    wchar_t big[256 + 128];
    EXPECT_EQ(0, util_help_parameters(long_path.c_str(), std::wstring(200, L'p').c_str(), big, 256 + 128));
    EXPECT_STREQ(L"", big);
}

TEST(AppHelp, ViewerOpensTheHelpFileFromTheProgramFolderAtThePage)
{
    launch_folder folder;
    std::wstring viewer = test_make_temp_dir(L"viewer");
    CopyFileW(launch_standin(L"hh.exe").c_str(), (viewer + L"\\hh.exe").c_str(), FALSE);
    CopyFileW((test_bin_dir() + L"\\Help.chm").c_str(), (folder.dir + L"\\Help.chm").c_str(), FALSE);
    help_viewer_scope scope(viewer);
    modal_answers answers;
    struct row {
        int id;
        const wchar_t *page;
    };
    const row rows[] = {{0x4001, L"develio_intro.htm"}, {0x4003, L"develio_adjustments.htm"}, {0x777, L"index.htm"}};
    size_t n = 0;
    for (const row &r : rows) {
        EXPECT_EQ(1, help_open_page(r.id, app_main_window));
        auto starts = folder.wait_for_starts(++n);
        ASSERT_EQ(n, starts.size());
        EXPECT_TRUE(text_equal_nocase((viewer + L"\\hh.exe").c_str(), starts.back().program.c_str()));
        EXPECT_TRUE(ends_with(starts.back().command_line, L" " + folder.dir + L"\\Help.chm::/" + r.page))
            << starts.back().command_line;
    }
    EXPECT_TRUE(answers.boxes.empty());
    test_remove_tree(viewer);
}

TEST(AppHelp, MissingHelpFileOrViewer)
{
    launch_folder folder;
    std::wstring viewer = test_make_temp_dir(L"viewer");
    CopyFileW(launch_standin(L"hh.exe").c_str(), (viewer + L"\\hh.exe").c_str(), FALSE);
    help_viewer_scope scope(viewer);
    HWND owner = GetDesktopWindow();
    {
        // A Help.chm in the current folder is not taken.
        std::wstring here = test_make_temp_dir(L"current");
        CopyFileW((test_bin_dir() + L"\\Help.chm").c_str(), (here + L"\\Help.chm").c_str(), FALSE);
        wchar_t saved[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, saved);
        SetCurrentDirectoryW(here.c_str());
        modal_answers answers;
        EXPECT_EQ(0, help_open_page(0x4001, owner));
        SetCurrentDirectoryW(saved);
        ASSERT_EQ(1u, answers.boxes.size());
        EXPECT_EQ(L"Kaldris Draw KDS could not find \"Help.chm\"", answers.boxes[0].text);
        EXPECT_EQ(L"File not found!!", answers.boxes[0].title);
        EXPECT_EQ((UINT)MB_ICONERROR, answers.boxes[0].flags);
        EXPECT_EQ(owner, answers.boxes[0].owner);
        test_remove_tree(here);
    }
    EXPECT_TRUE(folder.wait_for_starts(1, 1000).empty());
    {
        // No viewer in the viewer's folder: a notice, then the help file itself. A help file that is
        // not one cannot be opened, so the error box follows.
        DeleteFileW((viewer + L"\\hh.exe").c_str());
        const char not_help[] = "not a help file";
        test_write_file(folder.dir + L"\\Help.txt", not_help, sizeof not_help - 1);
        test_write_file(folder.dir + L"\\Help.chm", not_help, sizeof not_help - 1);
        modal_answers answers;
        help_open_page(0x4001, owner);
        ASSERT_GE(answers.boxes.size(), 1u);
        EXPECT_EQ(L"Kaldris Draw KDS could not find \"hh.exe\". Help will not be interactive.", answers.boxes[0].text);
        EXPECT_EQ(L"HTML Help not found!!", answers.boxes[0].title);
        EXPECT_EQ((UINT)MB_ICONINFORMATION, answers.boxes[0].flags);
    }
    test_remove_tree(viewer);
}
