// The Language dialog driven by messages: the radio buttons from the registry choice, OK with the default,
// with a human and a machine translation and with a file without description, installing a dropped file
// and removing one, and an empty or missing Language folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "cfg_dialogs.h"
#include "cfg_state.h"
#include "config_res.h"
#include "drop_files.h"
#include "item_screen.h"
#include "lang_header.h"
#include "modal_answers.h"
#include "reg_util.h"
#include "test_util.h"
#include "wnd_guard.h"
#include "xlat_table.h"

namespace {

const wchar_t LANG_KEY[] = L"KaldrisDrawKDS.Lang";

bool exists(const std::wstring &p)
{
    return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring registry_choice()
{
    wchar_t out[260];
    lang_read_registry_file(out);
    return out;
}

void set_choice(const std::wstring &value)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_CLASSES_ROOT, LANG_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegSetValueExW(key, nullptr, 0, REG_SZ, (const BYTE *)value.c_str(), (DWORD)((value.size() + 1) * 2));
    RegCloseKey(key);
}

struct lang_dialog_fixture : ::testing::Test {
    // The dialog lists the Language folder beside Config: each test gets a program folder of its own,
    // so what it finds there is only what it wrote.
    std::wstring program = test_make_temp_dir(L"langdlg");
    std::wstring folder = program + L"\\Language";
    std::wstring saved_choice;
    wchar_t saved_folder[FILE_PATH_CHARS] = {};
    HWND dialog = nullptr;

    void SetUp() override
    {
        wcscpy(saved_folder, cfg_folder);
        wcscpy(cfg_folder, program.c_str());
        saved_choice = registry_choice();
        cfg_instance = GetModuleHandleW(nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
        write(L"zt_human.lang", "#TYPE=human\r\n#DESC=Human words\r\n");
        write(L"zt_machine.lang", "#TYPE=machine\r\n#DESC=Machine words\r\n");
        write(L"zt_nodesc.lang", "#TYPE=human\r\nOpen=Open\r\n");
    }
    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
        test_remove_tree(program);
        set_choice(saved_choice);
        wcscpy(cfg_folder, saved_folder);
    }
    void write(const wchar_t *name, const char *text)
    {
        ASSERT_TRUE(test_write_file(folder + L"\\" + name, text, strlen(text)));
    }
    void open()
    {
        dialog = CreateDialogParamW(cfg_instance, MAKEINTRESOURCEW(IDD_LANGUAGE), nullptr,
                                    wnd_guarded_dialog<lang_dialog_proc>, 0);
        ASSERT_NE(nullptr, dialog);
    }
    HWND list() const { return GetDlgItem(dialog, IDC_LANG_LIST); }
    bool checked(int id) const { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    void command(int id) { SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    void choose_file(const wchar_t *name)
    {
        CheckDlgButton(dialog, IDC_LANG_DEFAULT, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_LANG_FILE, BST_CHECKED);
        command(IDC_LANG_FILE);
        ASSERT_NE(LB_ERR, SendMessageW(list(), LB_SELECTSTRING, (WPARAM)-1, (LPARAM)name));
    }
    std::wstring selected() const
    {
        wchar_t text[260] = {};
        int i = (int)SendMessageW(list(), LB_GETCURSEL, 0, 0);
        if (i >= 0)
            SendMessageW(list(), LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        return text;
    }
};

TEST_F(lang_dialog_fixture, RegistryNamingAMissingFileShowsTheDefault)
{
    set_choice(folder + L"\\zt_gone.lang");
    open();
    EXPECT_TRUE(checked(IDC_LANG_DEFAULT));
    EXPECT_FALSE(checked(IDC_LANG_FILE));
    EXPECT_FALSE(IsWindowEnabled(list()));
    EXPECT_NE(LB_ERR, SendMessageW(list(), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"zt_human.lang"));
}

TEST_F(lang_dialog_fixture, RegistryNamingAFileSelectsIt)
{
    set_choice(folder + L"\\zt_machine.lang");
    open();
    EXPECT_TRUE(checked(IDC_LANG_FILE));
    EXPECT_FALSE(checked(IDC_LANG_DEFAULT));
    EXPECT_TRUE(IsWindowEnabled(list()));
    EXPECT_EQ(L"zt_machine.lang", selected());
}

TEST_F(lang_dialog_fixture, OkWritesTheChoice)
{
    set_choice(folder + L"\\zt_machine.lang");
    open();
    modal_answers answers;
    // A file without description beeps and changes nothing.
    choose_file(L"zt_nodesc.lang");
    command(IDOK);
    EXPECT_EQ(folder + L"\\zt_machine.lang", registry_choice());
    EXPECT_TRUE(answers.boxes.empty());

    choose_file(L"zt_human.lang");
    command(IDOK);
    EXPECT_EQ(folder + L"\\zt_human.lang", registry_choice());
    EXPECT_TRUE(answers.boxes.empty());

    // A machine translation asks first; No keeps the old choice.
    choose_file(L"zt_machine.lang");
    answers.box_answer = IDNO;
    command(IDOK);
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Machine Translation", answers.boxes[0].title);
    EXPECT_EQ(L"This file is a machine translation.\nDo you want to use it anyway?", answers.boxes[0].text);
    EXPECT_EQ(folder + L"\\zt_human.lang", registry_choice());
    answers.box_answer = IDYES;
    command(IDOK);
    EXPECT_EQ(folder + L"\\zt_machine.lang", registry_choice());

    // The default writes an empty value.
    CheckDlgButton(dialog, IDC_LANG_FILE, BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_LANG_DEFAULT, BST_CHECKED);
    command(IDOK);
    EXPECT_EQ(L"", registry_choice());
}

// Items are drawn from the headers read when the list was built: a repaint reads no file (a large one
// froze every repaint), and the next listing reads them anew.
TEST_F(lang_dialog_fixture, RepaintsDrawTheHeadersOfTheListing)
{
    set_choice(L"");
    open();
    auto index = [&] { return (int)SendMessageW(list(), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"zt_human.lang"); };
    ASSERT_NE(LB_ERR, index());
    const std::vector<uint32_t> listed = item_screen_paint(dialog, IDC_LANG_LIST, index(), 300, LANG_ITEM_HEIGHT);
    write(L"zt_human.lang", "#TYPE=machine\r\n#DESC=Other words entirely\r\n");
    EXPECT_TRUE(listed == item_screen_paint(dialog, IDC_LANG_LIST, index(), 300, LANG_ITEM_HEIGHT));
    SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
    ASSERT_NE(LB_ERR, index());
    EXPECT_FALSE(listed == item_screen_paint(dialog, IDC_LANG_LIST, index(), 300, LANG_ITEM_HEIGHT));
}

// No language file ships with the programs: with the Language folder empty or missing, the dialog opens
// with the default chosen and an empty list, makes the folder for files to be installed, refuses "a file"
// with nothing chosen and writes the default.
TEST_F(lang_dialog_fixture, WorksWithAnEmptyOrMissingLanguageFolder)
{
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "missing folder" : "empty folder");
        if (dialog)
            DestroyWindow(dialog);
        dialog = nullptr;
        test_remove_tree(folder);
        if (!missing) {
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        }
        ASSERT_FALSE(exists(folder + L"\\zt_human.lang"));
        set_choice(folder + L"\\zt_human.lang");
        open();
        EXPECT_TRUE(checked(IDC_LANG_DEFAULT));
        EXPECT_FALSE(IsWindowEnabled(list()));
        EXPECT_EQ(0, SendMessageW(list(), LB_GETCOUNT, 0, 0));
        EXPECT_TRUE(exists(folder));

        modal_answers answers;
        // The radio button clicked: it checks itself and unchecks the other.
        auto click = [&](int id) {
            SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
            command(IDOK);
        };
        click(IDC_LANG_FILE);
        EXPECT_TRUE(checked(IDC_LANG_FILE));
        EXPECT_EQ(folder + L"\\zt_human.lang", registry_choice());
        click(IDC_LANG_DEFAULT);
        EXPECT_EQ(L"", registry_choice());
        EXPECT_TRUE(answers.boxes.empty());
    }
}

TEST_F(lang_dialog_fixture, DroppedFileIsInstalledAndRemoveDeletesIt)
{
    std::wstring source = test_make_temp_dir(L"langdrop");
    const char *text = "#TYPE=human\r\n#DESC=Dropped\r\n";
    ASSERT_TRUE(test_write_file(source + L"\\zt_dropped.lang", text, strlen(text)));
    set_choice(folder + L"\\zt_human.lang");
    open();
    modal_answers answers;
    answers.box_answer = IDYES;
    SendMessageW(dialog, WM_DROPFILES, (WPARAM)make_drop(source + L"\\zt_dropped.lang"), 0);
    ASSERT_EQ(1u, answers.boxes.size());
    EXPECT_EQ(L"Install Language?", answers.boxes[0].title);
    EXPECT_EQ("#TYPE=human\r\n#DESC=Dropped\r\n", test_read_file(folder + L"\\zt_dropped.lang"));
    EXPECT_NE(LB_ERR, SendMessageW(list(), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"zt_dropped.lang"));

    choose_file(L"zt_dropped.lang");
    answers.box_answer = IDNO;
    command(IDC_LANG_REMOVE);
    ASSERT_EQ(2u, answers.boxes.size());
    EXPECT_EQ(L"Are you sure you want to delete \"zt_dropped.lang\"?", answers.boxes[1].text);
    EXPECT_TRUE(exists(folder + L"\\zt_dropped.lang"));
    answers.box_answer = IDYES;
    command(IDC_LANG_REMOVE);
    EXPECT_FALSE(exists(folder + L"\\zt_dropped.lang"));
    EXPECT_EQ(LB_ERR, SendMessageW(list(), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"zt_dropped.lang"));
    test_remove_tree(source);
}

// Add goes through the file dialog only while "a file" is chosen; the picked file is installed.
TEST_F(lang_dialog_fixture, AddAsksForAFileOnlyWhileAFileIsChosen)
{
    std::wstring source = test_make_temp_dir(L"langadd");
    const char *text = "#TYPE=machine\r\n#DESC=Added\r\n";
    ASSERT_TRUE(test_write_file(source + L"\\zt_added.lang", text, strlen(text)));
    set_choice(L"");
    open();
    modal_answers answers;
    answers.open_answer = [&](OPENFILENAMEW *ofn) {
        EXPECT_STREQ(L"Select Language File", ofn->lpstrTitle);
        wcscpy(ofn->lpstrFile, (source + L"\\zt_added.lang").c_str());
        return TRUE;
    };
    ASSERT_TRUE(checked(IDC_LANG_DEFAULT));
    command(IDC_LANG_ADD);
    EXPECT_EQ(0, answers.open_calls) << "no file dialog while the default is chosen";
    EXPECT_FALSE(exists(folder + L"\\zt_added.lang"));

    choose_file(L"zt_human.lang");
    command(IDC_LANG_ADD);
    EXPECT_EQ(1, answers.open_calls);
    EXPECT_EQ(text, test_read_file(folder + L"\\zt_added.lang"));
    EXPECT_NE(LB_ERR, SendMessageW(list(), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)L"zt_added.lang"));
    test_remove_tree(source);
}

// A dropped path too long for the dialog's buffers is refused before anything is asked or copied.
TEST_F(lang_dialog_fixture, ADroppedPathTooLongIsRefusedWithoutAQuestion)
{
    open();
    modal_answers answers;
    answers.box_answer = IDYES;
    std::wstring long_path = L"C:\\" + std::wstring(300, L'd') + L"\\zt_dropped.lang";
    SendMessageW(dialog, WM_DROPFILES, (WPARAM)make_drop(long_path), 0);
    EXPECT_TRUE(answers.boxes.empty());
    EXPECT_FALSE(exists(folder + L"\\zt_dropped.lang"));
}

} // namespace
