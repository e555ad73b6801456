// The Plug-in Manager driven by messages: the list, the placeholder that is never a pattern, the plug-in's
// own entry points, uninstalling and installing through the boxes and the file dialog.
#include <gtest/gtest.h>

#include <string>

#include "cfg_dialogs.h"
#include "cfg_guard.h"
#include "cfg_state.h"
#include "config_res.h"
#include "drop_files.h"
#include "item_screen.h"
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
