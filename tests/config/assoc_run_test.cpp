// The associations dialog and switches in a real Config process, read back from the registry.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "assoc.h"
#include "cfg_state.h"
#include "config_res.h"
#include "config_run.h"
#include "test_util.h"

namespace {

// A message sent to Config's dialog: a Config that stops answering fails the test within ten seconds
// rather than holding it. The dialog's answer, or -1 (LB_ERR) when none came.
LRESULT send_to_config(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, msg, wp, lp, SMTO_ABORTIFHUNG, 10000, &result)) {
        ADD_FAILURE() << "Config did not answer message " << msg << " within 10 s";
        return -1;
    }
    return (LRESULT)result;
}

std::set<std::wstring> registered()
{
    std::set<std::wstring> out;
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        assoc_split_row(assoc_table[i], &row);
        if (assoc_is_registered(row.ext))
            out.insert(row.ext);
    }
    return out;
}

// Selects the list item of ext and presses the space bar on it. The key's toggle is posted to the
// dialog and acts on the row selected when it arrives, so the selection is posted too (behind any
// toggle still queued) and the key is pressed only once the selection has arrived.
void press_space_on(HWND list, const wchar_t *ext)
{
    std::wstring prefix = std::wstring(ext) + L"|";
    LRESULT at = send_to_config(list, LB_FINDSTRING, (WPARAM)-1, reinterpret_cast<LPARAM>(prefix.c_str()));
    ASSERT_NE(LB_ERR, at) << ext;
    PostMessageW(list, LB_SETCURSEL, (WPARAM)at, 0);
    DWORD start = GetTickCount();
    while (send_to_config(list, LB_GETCURSEL, 0, 0) != at) {
        ASSERT_LT(GetTickCount() - start, 10000u) << ext << " was not selected";
        Sleep(10);
    }
    send_to_config(list, WM_KEYDOWN, VK_SPACE, 0);
}

struct assoc_run_fixture : ::testing::Test {
    void SetUp() override { assoc_unregister_all(); }
    void TearDown() override { assoc_unregister_all(); }
};

// The default value of HKLM\Software\Classes\ext as its raw bytes, or "<none>".
std::string default_bytes(const wchar_t *ext)
{
    const std::wstring key = std::wstring(L"Software\\Classes\\") + ext;
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, nullptr,
                     &bytes) != ERROR_SUCCESS)
        return "<none>";
    std::string data(bytes, '\0');
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, &data[0],
                     &bytes) != ERROR_SUCCESS)
        return "<none>";
    return data.substr(0, bytes);
}

TEST_F(assoc_run_fixture, SilentRegistersEveryTypeAndClearRemovesThem)
{
    // Another program's handler of .jpg, longer than any fixed buffer: 10,002 bytes.
    const std::wstring other = L"Big.Viewer." + std::wstring(4989, L'j');
    const std::wstring key = L"Software\\Classes\\.jpg";
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, REG_SZ, other.c_str(),
                                             (DWORD)((other.size() + 1) * sizeof(wchar_t))));
    const std::string other_bytes = default_bytes(L".jpg");
    ASSERT_EQ(10002u, other_bytes.size());

    config_run run(L"cfg_silent");
    std::string answer;
    ASSERT_EQ(0, run.run_answered(L"/filetypes -silent /guid=fs01", L"fs01", &answer));
    EXPECT_EQ(config_answer_bytes(L"1 - success"), answer);
    EXPECT_EQ((size_t)ASSOC_ROWS, registered().size());

    config_run clear(L"cfg_clear");
    ASSERT_EQ(0, clear.run_answered(L"/clear_associations /guid=fs02", L"fs02", &answer));
    EXPECT_TRUE(registered().empty());
    const std::string back = default_bytes(L".jpg");
    EXPECT_TRUE(back == other_bytes) << "the other program's handler is not back: " << back.size() << " bytes";
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
}

TEST_F(assoc_run_fixture, DialogTicksWhatIsRegisteredAndApplies)
{
    assoc_register_ext(L"Lightbox", L".jpg", L"JPEG/JFIF Image", 106, 0);
    config_run run(L"cfg_dlg1");
    ASSERT_TRUE(run.start(L"/filetypes /guid=dl01"));
    HWND dialog = run.proc.wait_window(L"#32770", L"Kaldris Draw KDS | File Associations", 20000);
    ASSERT_NE(nullptr, dialog);
    HWND list = GetDlgItem(dialog, IDC_ASSOC_LIST);
    EXPECT_EQ(ASSOC_ROWS, send_to_config(list, LB_GETCOUNT, 0, 0));
    wchar_t first[ASSOC_ITEM_CHARS] = L"";
    send_to_config(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(0, wcsncmp(first, L".3fr|", 5)) << first; // sorted by text
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(config_answer_bytes(L"1 - success"), run.wait_result(L"dl01", 60000));
    DeleteFileW(run.result_path(L"dl01").c_str());
    EXPECT_EQ(0, run.wait(20000));
    EXPECT_EQ((std::set<std::wstring>{L".jpg", L".pvx"}), registered());
}

TEST_F(assoc_run_fixture, NoneThenSpaceTogglesButPvxStays)
{
    config_run run(L"cfg_dlg2");
    ASSERT_TRUE(run.start(L"/filetypes /guid=dl02"));
    HWND dialog = run.proc.wait_window(L"#32770", L"Kaldris Draw KDS | File Associations", 20000);
    ASSERT_NE(nullptr, dialog);
    HWND list = GetDlgItem(dialog, IDC_ASSOC_LIST);
    send_to_config(dialog, WM_COMMAND, IDC_ASSOC_NONE, 0);
    press_space_on(list, L".bmp");
    press_space_on(list, L".pvx");
    press_space_on(list, L".cr2");
    press_space_on(list, L".cr2");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(config_answer_bytes(L"1 - success"), run.wait_result(L"dl02", 60000));
    DeleteFileW(run.result_path(L"dl02").c_str());
    EXPECT_EQ(0, run.wait(20000));
    EXPECT_EQ((std::set<std::wstring>{L".bmp", L".pvx"}), registered());
}

TEST_F(assoc_run_fixture, CancelChangesNothing)
{
    config_run run(L"cfg_dlg3");
    ASSERT_TRUE(run.start(L"/filetypes -default /guid=dl03"));
    HWND dialog = run.proc.wait_window(L"#32770", L"Kaldris Draw KDS | File Associations", 20000);
    ASSERT_NE(nullptr, dialog);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(config_answer_bytes(L"1 - success"), run.wait_result(L"dl03", 60000));
    DeleteFileW(run.result_path(L"dl03").c_str());
    EXPECT_EQ(0, run.wait(20000));
    EXPECT_TRUE(registered().empty());
}

TEST_F(assoc_run_fixture, HeldExtensionIsReplacedAtRestartAndTheUserIsTold)
{
    wchar_t win[MAX_PATH];
    GetWindowsDirectoryW(win, MAX_PATH);
    std::wstring installed = std::wstring(win) + L"\\kdsshell.dll", temp = installed + L".temp";
    std::wstring standins = test_bin_dir() + L"\\standins\\kdsshell_";
    DeleteFileW(temp.c_str());
    ASSERT_TRUE(CopyFileW((standins + L"1\\kdsshell.dll").c_str(), installed.c_str(), FALSE));
    HMODULE held = LoadLibraryW(installed.c_str());
    ASSERT_NE(nullptr, held);
    config_run run(L"cfg_restart");
    ASSERT_TRUE(CopyFileW((standins + L"2\\kdsshell.dll").c_str(), (run.folder + L"\\kdsshell.dll").c_str(), FALSE));
    ASSERT_TRUE(run.start(L"/filetypes -silent /guid=rs01"));
    HWND box = run.proc.wait_window(L"#32770", L"Restart Recommended", 20000);
    ASSERT_NE(nullptr, box);
    wchar_t text[512] = L"";
    GetWindowTextW(GetDlgItem(box, 0xFFFF), text, 512);
    EXPECT_STREQ(L"The thumbnail handler will be installed at the next system restart.\nYou don't need to restart "
                 L"immediately; it isn't a critical function.",
                 text);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(config_answer_bytes(L"1 - success"), run.wait_result(L"rs01", 60000));
    DeleteFileW(run.result_path(L"rs01").c_str());
    EXPECT_EQ(0, run.wait(20000));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(temp.c_str()));
    EXPECT_EQ((size_t)ASSOC_ROWS, registered().size());
    FreeLibrary(held);
    DeleteFileW(installed.c_str());
    DeleteFileW(temp.c_str());
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations");
}

TEST(AssocIcons, ConfigCarriesEveryDocumentIcon)
{
    HMODULE config = LoadLibraryExW((test_bin_dir() + L"\\Config.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, config);
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        assoc_row row;
        assoc_split_row(assoc_table[i], &row);
        int icon = assoc_icon_number(row.switches);
        if (icon) {
            EXPECT_NE(nullptr, FindResourceW(config, MAKEINTRESOURCEW(icon), RT_GROUP_ICON)) << row.ext;
        }
    }
    FreeLibrary(config);
}

} // namespace
