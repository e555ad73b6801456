// The Plug-in Manager driven by messages: the list, the placeholder that is never a pattern, the plug-in's
// own entry points, uninstalling and installing through the boxes and the file dialog.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cfg_dialogs.h"
#include "cfg_guard.h"
#include "cfg_state.h"
#include "config_res.h"
#include "drop_files.h"
#include "item_screen.h"
#include "job_slots.h"
#include "plug_info.h"
#include "plug_thread.h"
#include "modal_answers.h"
#include "test_util.h"
#include "wnd_guard.h"

namespace {

std::wstring standin(const wchar_t *name)
{
    return test_bin_dir() + L"\\standins\\plugins\\" + name;
}
bool exists(const std::wstring &p)
{
    return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct plug_dialog_fixture : ::testing::Test {
    wchar_t saved[FILE_PATH_CHARS];
    std::wstring folder = test_make_temp_dir(L"plugdlg");
    HWND dialog = nullptr;

    void SetUp() override
    {
        wcscpy(saved, cfg_plugins_folder);
        wcscpy(cfg_plugins_folder, folder.c_str());
        cfg_instance = GetModuleHandleW(nullptr);
        cfg_fault_caught = 0;
        wnd_fault_handler = cfg_dialog_fault;
    }
    void TearDown() override
    {
        wnd_fault_handler = nullptr;
        if (dialog)
            DestroyWindow(dialog);
        wcscpy(cfg_plugins_folder, saved);
        test_remove_tree(folder);
    }
    void put(const wchar_t *name, const wchar_t *from)
    {
        ASSERT_TRUE(CopyFileW(standin(from).c_str(), (folder + L"\\" + name).c_str(), FALSE));
    }
    void open()
    {
        dialog = CreateDialogParamW(cfg_instance, MAKEINTRESOURCEW(IDD_PLUGINS), nullptr,
                                    wnd_guarded_dialog<plug_dialog_proc>, 0);
        ASSERT_NE(nullptr, dialog);
    }
    HWND list() const { return GetDlgItem(dialog, IDC_PLUG_LIST); }
    int count() const { return (int)SendMessageW(list(), LB_GETCOUNT, 0, 0); }
    std::wstring item(int i) const
    {
        wchar_t text[FILE_PATH_CHARS] = {};
        SendMessageW(list(), LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        return text;
    }
    void select(const wchar_t *name) { SendMessageW(list(), LB_SELECTSTRING, (WPARAM)-1, (LPARAM)name); }
    void command(int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
};

TEST_F(plug_dialog_fixture, EmptyFolderShowsThePlaceholderThatUninstallNeverUses)
{
    // Files whose names the placeholder would match as a pattern ('<' and '>' are wildcards).
    ASSERT_TRUE(test_write_file(folder + L"\\notes.txt", "x", 1));
    ASSERT_TRUE(test_write_file(folder + L"\\no plugins found.ini", "x", 1));
    open();
    ASSERT_EQ(1, count());
    EXPECT_EQ(L"<<no plugins found>>", item(0));
    SendMessageW(list(), LB_SETCURSEL, 0, 0);
    modal_answers answers;
    answers.box_answer = IDYES;
    command(IDC_PLUG_UNINSTALL);
    command(IDC_PLUG_ABOUT);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_TRUE(exists(folder + L"\\notes.txt"));
    EXPECT_TRUE(exists(folder + L"\\no plugins found.ini"));
}

TEST_F(plug_dialog_fixture, ListsTheDllsSortedAndCallsTheirEntryPoints)
{
    put(L"valid.dll", L"valid.dll");
    put(L"broken.dll", L"aboutfault.dll");
    ASSERT_TRUE(test_write_file(folder + L"\\valid.ini", "x", 1));
    open();
    ASSERT_EQ(2, count());
    EXPECT_EQ(L"broken.dll", item(0));
    EXPECT_EQ(L"valid.dll", item(1));
    select(L"valid.dll");
    command(IDC_PLUG_ABOUT);
    EXPECT_EQ((HANDLE)1, GetPropW(dialog, L"kds_plugin_about"));
    command(IDC_PLUG_CONFIGURE);
    EXPECT_EQ((HANDLE)1, GetPropW(dialog, L"kds_plugin_configure"));
    RemovePropW(dialog, L"kds_plugin_about");
    RemovePropW(dialog, L"kds_plugin_configure");
    // A plug-in whose About faults leaves the dialog running.
    select(L"broken.dll");
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLUG_LIST, LBN_DBLCLK), (LPARAM)list());
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(nullptr, GetPropW(dialog, L"kds_plugin_about"));
    EXPECT_EQ(0, cfg_fault_caught);
}

// A DLL whose export directory lies outside its image, and one whose entry point forwards to itself:
// painting them and asking them for their About leave the manager running (a fault or an endless lookup
// there ended it at its first paint, every time it was opened), and the second can be uninstalled.
TEST_F(plug_dialog_fixture, ADamagedDllIsListedAndTheManagerStaysUsable)
{
    put(L"damaged.dll", L"badexports.dll");
    put(L"selfforward.dll", L"selfforward.dll");
    put(L"valid.dll", L"valid.dll");
    open();
    ASSERT_EQ(3, count());
    ShowWindow(dialog, SW_SHOWNA);
    UpdateWindow(dialog);
    for (int i = 0; i < count(); ++i)
        item_screen_paint(dialog, IDC_PLUG_LIST, i, 400, PLUG_ITEM_HEIGHT);
    EXPECT_EQ(0, cfg_fault_caught);
    EXPECT_TRUE(IsWindowVisible(dialog));

    select(L"damaged.dll");
    command(IDC_PLUG_ABOUT);
    EXPECT_EQ(0, cfg_fault_caught);
    select(L"valid.dll");
    command(IDC_PLUG_ABOUT);
    EXPECT_EQ((HANDLE)1, GetPropW(dialog, L"kds_plugin_about"));
    RemovePropW(dialog, L"kds_plugin_about");
    EXPECT_TRUE(IsWindowVisible(dialog));

    select(L"selfforward.dll");
    command(IDC_PLUG_ABOUT);
    modal_answers answers;
    answers.box_answer = IDYES;
    command(IDC_PLUG_UNINSTALL);
    EXPECT_FALSE(exists(folder + L"\\selfforward.dll"));
    EXPECT_EQ(2, count());
    EXPECT_EQ(0, cfg_fault_caught);
}

// Dropped onto the manager, plug-ins whose information call and About overflow the stack or never return
// are installed (they export an entry point), listed as plug-ins that did not answer while the manager
// keeps answering, and can be uninstalled (the overflow ended Config at the repaint after the copy, and
// at every later start).
TEST_F(plug_dialog_fixture, PlugInsThatOverflowOrNeverReturnAreListedAndUninstalled)
{
    std::wstring source = test_make_temp_dir(L"plugdrop");
    const wchar_t *names[] = {L"recursive.dll", L"hanging.dll"};
    for (const wchar_t *name : names)
        ASSERT_TRUE(CopyFileW(standin(name).c_str(), (source + L"\\" + name).c_str(), FALSE));
    open();
    ShowWindow(dialog, SW_SHOWNA);
    modal_answers answers;
    answers.box_answer = IDYES;
    for (const wchar_t *name : names) {
        const size_t boxes = answers.boxes.size();
        SendMessageW(dialog, WM_DROPFILES, (WPARAM)make_drop(source + L"\\" + name), 0);
        ASSERT_EQ(boxes + 2, answers.boxes.size()) << name;
        EXPECT_EQ(L"Plug-in successfully installed", answers.boxes[boxes + 1].text) << name;
        EXPECT_TRUE(exists(folder + L"\\" + name)) << name;
    }
    ASSERT_EQ(2, count());
    for (int i = 0; i < count(); ++i) {
        item_screen_paint(dialog, IDC_PLUG_LIST, i, 400, PLUG_ITEM_HEIGHT);
        plug_item_desc d;
        plug_describe((folder + L"\\" + item(i)).c_str(), &d);
        EXPECT_FALSE(d.answered) << item(i);
        EXPECT_EQ(PLUG_ICON_ERROR, d.icon) << item(i);
    }
    for (const wchar_t *name : names) {
        select(name);
        command(IDC_PLUG_ABOUT);
        EXPECT_TRUE(IsWindowVisible(dialog)) << name;
    }
    for (const wchar_t *name : names) {
        select(name);
        command(IDC_PLUG_UNINSTALL);
        EXPECT_FALSE(exists(folder + L"\\" + name)) << name;
    }
    EXPECT_EQ(1, count()) << "the placeholder";
    EXPECT_EQ(0, cfg_fault_caught);
    test_remove_tree(source);
}

TEST_F(plug_dialog_fixture, UninstallAsksThenDeletesTheDllWithItsCompanions)
{
    put(L"valid.dll", L"valid.dll");
    put(L"valid.extra.dll", L"valid.dll");
    ASSERT_TRUE(test_write_file(folder + L"\\valid.ini", "x", 1));
    open();
    select(L"valid.dll");
    modal_answers answers;
    answers.box_answer = IDNO;
    command(IDC_PLUG_UNINSTALL);
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Plug-in Uninstallation", answers.boxes[0].title);
    EXPECT_EQ(L"Are you sure you want to delete\n\"valid.dll\" \nand all associated files?", answers.boxes[0].text);
    EXPECT_EQ((UINT)(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), answers.boxes[0].flags);
    EXPECT_TRUE(exists(folder + L"\\valid.dll"));

    answers.box_answer = IDYES;
    command(IDC_PLUG_UNINSTALL);
    ASSERT_EQ(3u, answers.boxes.size());
    EXPECT_EQ(L"File Deleted", answers.boxes[2].title);
    EXPECT_EQ(L"The following plugin has been deleted:\n\"valid.dll\"", answers.boxes[2].text);
    EXPECT_FALSE(exists(folder + L"\\valid.dll"));
    EXPECT_FALSE(exists(folder + L"\\valid.ini"));
    EXPECT_TRUE(exists(folder + L"\\valid.extra.dll"));
    ASSERT_EQ(1, count());
    EXPECT_EQ(L"valid.extra.dll", item(0));
}

const wchar_t pending_key[] = L"System\\CurrentControlSet\\Control\\Session Manager";

// The renames and deletions booked for the next system start, as one text.
std::wstring pending_at_restart()
{
    std::vector<wchar_t> pending(32768);
    DWORD bytes = (DWORD)(pending.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_LOCAL_MACHINE, pending_key, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr,
                     pending.data(), &bytes) != ERROR_SUCCESS)
        return std::wstring();
    std::wstring all(pending.data(), bytes / sizeof(wchar_t));
    for (wchar_t &c : all)
        if (!c)
            c = L'|';
    return all;
}

// A plug-in still held by a call that never returned is renamed beside itself on its own volume, wherever
// the temporary folder is (on another volume it could not be moved there and stayed in Plugins, its name
// booked for deletion at the next start, together with any plug-in installed under it again). Its name is
// free at once, only the renamed file is booked, and the box does not call it deleted.
TEST_F(plug_dialog_fixture, AHeldPlugInIsSetAsideSoThatItsNameIsFreeAtOnce)
{
    const std::wstring dll = folder + L"\\held.dll";
    wchar_t tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
    GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    struct {
        const char *name;
        const wchar_t *temp_folder;
    } cases[] = {
        {"the temporary folder on another volume (the host's memory file system)", L"Z:\\dev\\shm"},
        {"the temporary folder missing", L"Z:\\no such folder\\kds"},
    };
    for (const auto &c : cases) {
        put(L"held.dll", L"valid.dll");
        ASSERT_TRUE(test_write_file(folder + L"\\held.ini", "x", 1));
        HMODULE held = LoadLibraryW(dll.c_str());
        ASSERT_NE(nullptr, held);
        if (DeleteFileW(dll.c_str())) {
            FreeLibrary(held);
            GTEST_SKIP() << "a loaded DLL can be deleted here";
        }
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, pending_key, L"PendingFileRenameOperations");
        SetEnvironmentVariableW(L"TMP", c.temp_folder);
        SetEnvironmentVariableW(L"TEMP", c.temp_folder);
        open();
        select(L"held.dll");
        modal_answers answers;
        answers.box_answer = IDYES;
        command(IDC_PLUG_UNINSTALL);
        SetEnvironmentVariableW(L"TMP", tmp[0] ? tmp : nullptr);
        SetEnvironmentVariableW(L"TEMP", temp[0] ? temp : nullptr);

        EXPECT_FALSE(exists(dll)) << c.name;
        EXPECT_FALSE(exists(folder + L"\\held.ini")) << c.name;
        ASSERT_EQ(2u, answers.boxes.size()) << c.name;
        EXPECT_EQ(L"Plug-in Uninstallation", answers.boxes[1].title) << c.name;
        EXPECT_EQ(std::wstring::npos, answers.boxes[1].text.find(L"has been deleted")) << answers.boxes[1].text;
        EXPECT_EQ(0u, answers.boxes[1].text.find(L"The following plugin has been removed:\n\"held.dll\"\n"))
            << answers.boxes[1].text;
        ASSERT_EQ(1, count()) << c.name;
        EXPECT_EQ(L"<<no plugins found>>", item(0)) << c.name;

        // Set aside in Plugins' own folder and booked for deletion there; the plug-in's name is not booked.
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW((folder + L"\\" PLUG_SET_ASIDE_PREFIX L"*.tmp").c_str(), &found);
        ASSERT_NE(INVALID_HANDLE_VALUE, find) << c.name;
        FindClose(find);
        const std::wstring pending = pending_at_restart();
        EXPECT_NE(std::wstring::npos, pending.find(std::wstring(L"\\") + found.cFileName + L"|")) << pending;
        EXPECT_EQ(std::wstring::npos, pending.find(L"\\held.")) << pending;

        // Installed again before that start, the plug-in stays.
        std::wstring source = test_make_temp_dir(L"plugagain");
        ASSERT_TRUE(CopyFileW(standin(L"valid.dll").c_str(), (source + L"\\held.dll").c_str(), FALSE));
        EXPECT_EQ(PLUG_INSTALL_DONE, plug_install_file((source + L"\\held.dll").c_str(), folder.c_str())) << c.name;
        EXPECT_TRUE(exists(dll)) << c.name;
        EXPECT_EQ(std::wstring::npos, pending_at_restart().find(L"\\held.")) << c.name;
        test_remove_tree(source);

        DestroyWindow(dialog);
        dialog = nullptr;
        FreeLibrary(held);
        DeleteFileW((folder + L"\\" + found.cFileName).c_str());
        DeleteFileW(dll.c_str());
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, pending_key, L"PendingFileRenameOperations");
    }
}

// Messages sent to the manager while a plug-in call waits (as automation and accessibility tools send them
// from another program) start no second plug-in call: a selection sent then has its items drawn without
// asking their plug-ins, and an About asked for then is done after the wait, on that selection.
TEST_F(plug_dialog_fixture, MessagesSentWhileACallWaitsStartNoOtherCall)
{
    put(L"a_hang.dll", L"hanging.dll");
    put(L"b_valid.dll", L"valid.dll");
    open();
    select(L"a_hang.dll"); // before the list is shown: nothing is drawn yet
    ShowWindow(dialog, SW_SHOWNA);
    const int before = plug_jobs_running();
    bool seen_waiting = false;
    ULONGLONG sends_ms = 0;
    std::thread other([&] {
        for (int waited = 0; waited < 4000 && !plug_job_waiting(); waited += 10)
            Sleep(10);
        seen_waiting = plug_job_waiting();
        // Bounded: a send still waiting once the manager's call has ended would wait for this thread's join.
        const ULONGLONG start = GetTickCount64();
        DWORD_PTR result;
        SendMessageTimeoutW(list(), LB_SETCURSEL, 1, 0, SMTO_NORMAL, 2 * PLUG_JOB_DEADLINE_MS, &result);
        SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLUG_ABOUT, BN_CLICKED), 0, SMTO_NORMAL,
                            2 * PLUG_JOB_DEADLINE_MS, &result);
        SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(IDC_PLUG_LIST, LBN_DBLCLK), (LPARAM)list(), SMTO_NORMAL,
                            2 * PLUG_JOB_DEADLINE_MS, &result);
        sends_ms = GetTickCount64() - start;
    });
    command(IDC_PLUG_ABOUT); // a_hang.dll's About never returns: the wait ends at its deadline
    other.join();
    ASSERT_TRUE(seen_waiting);
    EXPECT_LT(sends_ms, (ULONGLONG)PLUG_JOB_DEADLINE_MS / 2) << "a sent message waited for a plug-in";
    EXPECT_EQ(before + 1, plug_jobs_running()) << "one thread in the plug-in that never returned";
    EXPECT_EQ(nullptr, GetPropW(dialog, L"kds_plugin_about")) << "an About ran during the wait";
    EXPECT_EQ(1, (int)SendMessageW(list(), LB_GETCURSEL, 0, 0));

    // After the wait, what was asked for meanwhile: b_valid.dll's About, twice.
    MSG msg;
    int done = 0;
    while (PeekMessageW(&msg, dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
        DispatchMessageW(&msg);
        ++done;
    }
    EXPECT_EQ(2, done);
    EXPECT_EQ((HANDLE)1, GetPropW(dialog, L"kds_plugin_about"));
    EXPECT_EQ(before + 1, plug_jobs_running());
    EXPECT_EQ(0, cfg_fault_caught);
    // a_hang.dll stays loaded by its thread: set aside so that the folder can go.
    plug_uninstall(L"a_hang.dll", folder.c_str());
}

// With every job slot held by calls that never returned, About tells why nothing happened.
TEST_F(plug_dialog_fixture, AboutSaysWhyAPlugInCouldNotBeAsked)
{
    put(L"valid.dll", L"valid.dll");
    open();
    select(L"valid.dll");
    modal_answers answers;
    {
        held_job_slots held;
        command(IDC_PLUG_ABOUT);
    }
    EXPECT_EQ(nullptr, GetPropW(dialog, L"kds_plugin_about"));
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Plug-in Not Asked", answers.boxes[0].title);
    EXPECT_NE(std::wstring::npos, answers.boxes[0].text.find(L"never returned")) << answers.boxes[0].text;
    EXPECT_EQ((UINT)MB_ICONWARNING, answers.boxes[0].flags & MB_ICONMASK);
    command(IDC_PLUG_ABOUT);
    EXPECT_EQ((HANDLE)1, GetPropW(dialog, L"kds_plugin_about")) << "asked once a slot is free";
}

TEST_F(plug_dialog_fixture, AddNewInstallsTheChosenFileOrSaysWhyNot)
{
    std::wstring source = test_make_temp_dir(L"plugadd");
    ASSERT_TRUE(CopyFileW(standin(L"hybrid.dll").c_str(), (source + L"\\tool.dll").c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(standin(L"text.dll").c_str(), (source + L"\\notes.dll").c_str(), FALSE));
    open();
    modal_answers answers;
    std::wstring chosen;
    answers.open_answer = [&](OPENFILENAMEW *ofn) {
        EXPECT_EQ(dialog, ofn->hwndOwner);
        EXPECT_STREQ(L"Select Plug-in's \".dll\" File", ofn->lpstrTitle);
        EXPECT_EQ((DWORD)OFN_FILEMUSTEXIST, ofn->Flags & OFN_FILEMUSTEXIST);
        wcscpy(ofn->lpstrFile, chosen.c_str());
        return TRUE;
    };
    chosen = source + L"\\notes.dll";
    command(IDC_PLUG_ADD);
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Error - Invalid Plug-in!", answers.boxes[0].title);
    EXPECT_EQ(1, count()) << "still the placeholder";

    chosen = source + L"\\tool.dll";
    command(IDC_PLUG_ADD);
    ASSERT_EQ(2u, answers.boxes.size());
    EXPECT_EQ(L"Plug-in Installation", answers.boxes[1].title);
    EXPECT_EQ(L"Plug-in successfully installed", answers.boxes[1].text);
    ASSERT_EQ(1, count());
    EXPECT_EQ(L"tool.dll", item(0));
    EXPECT_TRUE(exists(folder + L"\\tool.dll"));

    // A shortcut that leads nowhere installs nothing and claims nothing (a warning beep only).
    chosen = source + L"\\dead.lnk";
    ASSERT_TRUE(test_write_file(chosen, "not a shortcut", 14));
    command(IDC_PLUG_ADD);
    EXPECT_EQ(2u, answers.boxes.size());
    EXPECT_EQ(1, count());
    test_remove_tree(source);
}

} // namespace
