// Config run as its callers run it: one switch per process, the answer read from the result file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "config_run.h"
#include "test_util.h"
#include "util_text.h"

namespace {

struct answer_case {
    const wchar_t *args;
    const wchar_t *answer;
};

TEST(CfgRun, EachSwitchAnswersThroughTheResultFile)
{
    const answer_case cases[] = {
        {L"/nothing /guid=Ab12", L"0 - failed"},           {L"/guid=Ab12", L"0 - failed"},
        {L"/first_run /guid=Ab12", L"1 - success"},        {L"/filetypes -silent /guid=Ab12", L"1 - success"},
        {L"/filetypes -clear /guid=Ab12", L"1 - success"}, {L"/clear_associations /guid=Ab12", L"1 - success"},
        {L"/delete_plugin /guid=Ab12", L"0 - failed"},
    };
    for (const answer_case &c : cases) {
        config_run run(L"cfg_answer");
        std::string answer;
        EXPECT_EQ(0, run.run_answered(c.args, L"Ab12", &answer)) << c.args;
        EXPECT_EQ(config_answer_bytes(c.answer), answer) << c.args;
        EXPECT_EQ(0, config_count_files(run.temp)) << c.args;
    }
}

TEST(CfgRun, FirstRunRecordsTheProgramFolder)
{
    config_run run(L"cfg_first");
    std::string answer;
    ASSERT_EQ(0, run.run_answered(L"/first_run /guid=wxyz", L"wxyz", &answer));
    wchar_t value[MAX_PATH] = L"";
    DWORD bytes = sizeof(value);
    ASSERT_EQ(ERROR_SUCCESS,
              RegGetValueW(HKEY_CLASSES_ROOT, L"KaldrisDrawKDS.Path", nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes));
    EXPECT_TRUE(text_equal_nocase(run.folder.c_str(), value)) << value;
}

TEST(CfgRun, NoResultFileWithoutAUsableTag)
{
    for (const wchar_t *args : {L"/nothing /guid=ab", L"/nothing /guid=a.bc", L"/nothing /guid=..\\x", L"/nothing"}) {
        config_run run(L"cfg_notag");
        ASSERT_TRUE(run.start(args));
        EXPECT_EQ(0, run.wait(20000)) << args;
        EXPECT_EQ(0, config_count_files(run.temp)) << args;
    }
}

TEST(CfgRun, StaleResultFileIsReplaced)
{
    config_run run(L"cfg_stale");
    const std::string stale = "stale answer, longer than the new one";
    ASSERT_TRUE(test_write_file(run.result_path(L"st4l"), stale.data(), stale.size()));
    // A caller polling for the answer holds the stale file open while Config starts: it cannot be
    // deleted until the caller lets go, and the answer must still come.
    HANDLE reader = CreateFileW(run.result_path(L"st4l").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, reader);
    ASSERT_TRUE(run.start(L"/first_run /guid=st4l"));
    Sleep(2000);
    CloseHandle(reader);
    // While Config removes the stale file it holds it open for deletion, so a read may fail for a
    // moment, as a polling caller's would: only the answer ends the wait.
    const std::string expected = config_answer_bytes(L"1 - success");
    std::string answer = stale;
    for (int i = 0; i < 1200 && answer != expected; ++i) {
        Sleep(50);
        answer = run.wait_result(L"st4l", 1000);
    }
    EXPECT_EQ(expected, answer);
    DeleteFileW(run.result_path(L"st4l").c_str());
    EXPECT_EQ(0, run.wait(20000));
}

// A link that the user planted under the result's name in the temporary folder: the elevated Config
// neither deletes nor writes what it leads to, and leaves the link itself alone.
TEST(CfgRun, LinkAtTheResultNameIsNeverFollowed)
{
    struct link_case {
        const wchar_t *kind;
        const wchar_t *tag;
    } cases[] = {{L"symbolic", L"sym1"}, {L"hard", L"hrd1"}};
    for (const link_case &c : cases) {
        config_run run(L"cfg_reslink");
        const std::string kept = "a file the link leads to";
        const std::wstring victim = run.folder + L"\\victim.txt", link = run.result_path(c.tag);
        ASSERT_TRUE(test_write_file(victim, kept.data(), kept.size()));
        const bool hard = wcscmp(c.kind, L"hard") == 0;
        ASSERT_TRUE(hard ? CreateHardLinkW(link.c_str(), victim.c_str(), nullptr) != 0
                         : test_make_symlink(link, victim))
            << c.kind;
        ASSERT_TRUE(run.start(std::wstring(L"/first_run /guid=") + c.tag));
        EXPECT_EQ(0, run.wait(60000)) << c.kind;
        EXPECT_EQ(kept, test_read_file(victim)) << c.kind;
        EXPECT_EQ(kept, test_read_file(link)) << c.kind << ": the link is left as it was";
        if (hard)
            DeleteFileW(link.c_str());
        else
            test_remove_symlink(link);
    }
}

TEST(CfgRun, UnreadResultFileIsRemovedAfterHalfAMinute)
{
    config_run run(L"cfg_unread");
    ASSERT_TRUE(run.start(L"/nothing /guid=none"));
    EXPECT_EQ(config_answer_bytes(L"0 - failed"), run.wait_result(L"none", 60000));
    EXPECT_EQ(-1000, run.wait(10000)); // still waiting for its caller
    EXPECT_EQ(0, run.wait(60000));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(run.result_path(L"none").c_str()));
}

// Whether each file of a folder is still there.
std::string present(const std::wstring &dir, std::initializer_list<const wchar_t *> names)
{
    std::string out;
    for (const wchar_t *n : names)
        out += GetFileAttributesW((dir + L"\\" + n).c_str()) == INVALID_FILE_ATTRIBUTES ? '-' : '+';
    return out;
}

void touch(const std::wstring &path)
{
    ASSERT_TRUE(test_write_file(path, "x", 1)) << path.c_str();
}

TEST(CfgRun, DeletePluginTakesTheDllAndItsCompanions)
{
    config_run run(L"cfg_delplug");
    for (const wchar_t *n : {L"a.b.dll", L"a.b.ini", L"a.b.cfg", L"a.b.pqs", L"a.ini", L"a.b.c.ini", L"other.dll"})
        touch(run.plugins + L"\\" + n);
    std::string answer;
    EXPECT_EQ(0, run.run_answered(L"/delete_plugin \"" + run.plugins + L"\\a.b.dll\" /guid=dp01", L"dp01", &answer));
    EXPECT_EQ(config_answer_bytes(L"1 - success"), answer);
    EXPECT_EQ("----+++", present(run.plugins, {L"a.b.dll", L"a.b.ini", L"a.b.cfg", L"a.b.pqs", L"a.ini", L"a.b.c.ini",
                                               L"other.dll"}));
}

TEST(CfgRun, DeletePluginRefusesPathsOutsideThePluginsFolder)
{
    config_run run(L"cfg_delout");
    touch(run.folder + L"\\victim.dll");
    touch(run.folder + L"\\victim.ini");
    touch(run.plugins + L"\\x.dll");
    const std::wstring refused[] = {
        L"\"" + run.folder + L"\\victim.dll\"",
        L"\"" + run.plugins + L"\\..\\victim.dll\"",
        run.plugins + L"\\x.dll", // unquoted
        L"\"" + run.plugins + L"\\x.dll",
    };
    for (const std::wstring &arg : refused) {
        std::string answer;
        // The tag goes first: an unclosed quote takes the rest of the line with it.
        EXPECT_EQ(0, run.run_answered(L"/guid=dp02 /delete_plugin " + arg, L"dp02", &answer)) << arg;
        EXPECT_EQ(config_answer_bytes(L"0 - failed"), answer) << arg;
        EXPECT_EQ("++", present(run.folder, {L"victim.dll", L"victim.ini"})) << arg;
        EXPECT_EQ("+", present(run.plugins, {L"x.dll"})) << arg;
        run.proc.stop();
    }
}

TEST(CfgRun, DeletePluginRefusesALink)
{
    config_run run(L"cfg_dellink");
    touch(run.folder + L"\\victim.dll");
    std::wstring link = run.plugins + L"\\link.dll";
    if (!test_make_symlink(link, run.folder + L"\\victim.dll"))
        GTEST_SKIP() << "this system makes no file links";
    std::string answer;
    EXPECT_EQ(0, run.run_answered(L"/delete_plugin \"" + link + L"\" /guid=dp03", L"dp03", &answer));
    EXPECT_EQ(config_answer_bytes(L"0 - failed"), answer);
    EXPECT_EQ("+", present(run.folder, {L"victim.dll"}));
}

// Plug-ins whose entry point forwards to itself, or whose information call overflows the stack or never
// returns, are painted as plug-ins that did not answer: the manager stays open, and closing it answers as
// any run does (an endless lookup or an overflow ended the run at its first paint, without an answer).
TEST(CfgRun, PluginManagerAnswersWithABrokenPlugInInstalled)
{
    for (const wchar_t *name : {L"selfforward.dll", L"recursive.dll", L"hanging.dll"}) {
        config_run run(L"cfg_plugins");
        ASSERT_TRUE(CopyFileW((test_bin_dir() + L"\\standins\\plugins\\" + name).c_str(),
                              (run.plugins + L"\\" + name).c_str(), FALSE));
        ASSERT_TRUE(run.start(L"/plugins /guid=pl01"));
        HWND dialog = run.proc.wait_window(nullptr, L"Plug-in Manager", 20000);
        ASSERT_NE(nullptr, dialog) << name;
        // The list draws its items when it paints: the paint is sent, so that it has happened before the
        // dialog is closed (a posted close comes before a pending paint).
        HWND list = nullptr;
        for (int i = 0; i < 400 && !(list = GetDlgItem(dialog, 1010)); ++i)
            Sleep(50);
        ASSERT_NE(nullptr, list) << name;
        InvalidateRect(list, nullptr, TRUE);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(list, WM_PAINT, 0, 0, SMTO_ABORTIFHUNG, 20000, &result);
        ASSERT_NE(0, SendMessageTimeoutW(list, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 20000, &result))
            << name << ": Config ended";
        EXPECT_EQ(1u, result) << name;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        std::string answer = run.wait_result(L"pl01", 20000);
        EXPECT_EQ(config_answer_bytes(L"1 - success"), answer) << name;
        DeleteFileW(run.result_path(L"pl01").c_str());
        EXPECT_EQ(0, run.wait(20000)) << name;
    }
}

TEST(CfgRun, WithoutASwitchTheMainDialogOpens)
{
    config_run run(L"cfg_maindlg");
    ASSERT_TRUE(run.start(L""));
    // The dialog window has its title before its controls are made: wait for both.
    HWND dialog = nullptr;
    for (int i = 0; i < 400 && !(dialog && GetDlgItem(dialog, 1101)); ++i) {
        dialog = run.proc.wait_window(nullptr, L"Kaldris Draw KDS | Config", 0);
        if (!dialog || !GetDlgItem(dialog, 1101))
            Sleep(50);
    }
    ASSERT_NE(nullptr, dialog);
    EXPECT_NE(nullptr, GetDlgItem(dialog, 1101));
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(0, run.wait(20000));
}

} // namespace
