// The Language dialog (IDD_LANGUAGE), opened by "/language" and the main dialog: the language files of the
// Language folder beside Config, their installation and removal, and the choice written to the registry
// for each program's next start. Its texts and boxes are shown in English as they stand.
#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

#include <vector>

#include "cfg_dialogs.h"
#include "cfg_files.h"
#include "cfg_item_draw.h"
#include "cfg_state.h"
#include "config_res.h"
#include "font_util.h"
#include "file_util.h"
#include "lang_header.h"
#include "path_util.h"
#include "plug_info.h"
#include "reg_util.h"
#include "util_modal.h"
#include "util_window.h"
#include "xlat_table.h"

static wchar_t lang_folder[FILE_PATH_CHARS];
static rst_image lang_item_image;
static cfg_item_fonts lang_item_fonts;

// What an item shows of its file's header, read once when the list is built: every repaint of the list
// draws from here, however large the files are.
struct lang_item_header {
    int kind; // as lang_read_header
    wchar_t desc[LANG_DESC_LIST_CHARS];
};
static std::vector<lang_item_header> lang_headers; // by list position

static bool lang_checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void lang_enable_list(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDC_LANG_LIST), lang_checked(dialog, IDC_LANG_FILE));
}

// The item's file name and its full path in the Language folder; false for no item or a name that does
// not fit.
static bool lang_item_path(HWND list, int index, wchar_t *name, wchar_t *path)
{
    name[0] = path[0] = 0;
    if (index < 0)
        return false;
    LRESULT len = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (len <= 0 || len >= FILE_PATH_CHARS)
        return false;
    SendMessageW(list, LB_GETTEXT, (WPARAM)index, (LPARAM)name);
    return cfg_join_name(lang_folder, name, path);
}

// Reads the header of every listed file, in list order.
static void lang_read_headers(HWND list)
{
    int count = (int)SendMessageW(list, LB_GETCOUNT, 0, 0);
    lang_headers.assign(count > 0 ? (size_t)count : 0, lang_item_header());
    for (int i = 0; i < count; ++i) {
        wchar_t name[FILE_PATH_CHARS], path[FILE_PATH_CHARS];
        lang_item_header &h = lang_headers[(size_t)i];
        h.desc[0] = 0;
        h.kind = lang_item_path(list, i, name, path) ? lang_read_header(path, h.desc, LANG_DESC_LIST_CHARS) : 0;
    }
}

static void lang_reload(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_LANG_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    if (lang_folder[0]) {
        cfg_make_folder(lang_folder);
        cfg_list_files(list, lang_folder, L".lang");
    }
    lang_read_headers(list);
    wchar_t current[FILE_PATH_CHARS];
    if (lang_read_registry_file(current) && file_exists(current)) {
        CheckDlgButton(dialog, IDC_LANG_FILE, BST_CHECKED);
        CheckDlgButton(dialog, IDC_LANG_DEFAULT, BST_UNCHECKED);
        SendMessageW(list, LB_SELECTSTRING, (WPARAM)-1, (LPARAM)path_filename(current));
    } else {
        CheckDlgButton(dialog, IDC_LANG_DEFAULT, BST_CHECKED);
        CheckDlgButton(dialog, IDC_LANG_FILE, BST_UNCHECKED);
    }
    lang_enable_list(dialog);
}

static void lang_draw_item(const DRAWITEMSTRUCT *dis)
{
    if (!cfg_item_needs_draw(dis))
        return;
    wchar_t name[FILE_PATH_CHARS], path[FILE_PATH_CHARS];
    const bool listed =
        lang_item_path(dis->hwndItem, (int)dis->itemID, name, path) && dis->itemID < lang_headers.size();
    const int kind = listed ? lang_headers[dis->itemID].kind : 0;
    const wchar_t *desc = listed ? lang_headers[dis->itemID].desc : L"";
    if (!cfg_item_draw_background(dis, &lang_item_image))
        return;
    const int w = cfg_item_width(dis), h = cfg_item_height(dis);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0, disabled = (dis->itemState & ODS_DISABLED) != 0;
    HDC dc = nullptr;
    if (rst_get_dc(&lang_item_image, &dc)) {
        if (!disabled) {
            HICON icon = kind == 1 ? cfg_own_icon() : LoadIconW(nullptr, IDI_WARNING);
            DrawIconEx(dc, 4, 8, icon, 32, 32, 0, nullptr, DI_NORMAL);
            cfg_item_draw_number(&lang_item_fonts, dc, dis, 16);
        }
        wchar_t title[FILE_PATH_CHARS + 32];
        wcscpy(title, name);
        if (wchar_t *dot = wcsrchr(title, L'.'))
            *dot = 0;
        if (kind != 1)
            wcscat(title, L" (machine translation)");
        const COLORREF name_colour = disabled ? 0xC0C0C0 : selected ? 0x000000 : 0xC08080;
        cfg_item_text(&lang_item_fonts, dc, 40, 4, w - 4, 24, title,
                      {font_ui_face(), 14, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE}, name_colour,
                      DT_NOPREFIX | DT_SINGLELINE);
        const COLORREF desc_colour = disabled ? 0xC0C0C0 : selected ? 0x400080 : 0x808080;
        cfg_item_text(&lang_item_fonts, dc, 40, 24, w - 4, h - 4, desc, {L"Arial", 11, 0}, desc_colour,
                      DT_NOPREFIX | DT_WORDBREAK);
        rst_release_dc(&lang_item_image, &dc);
    }
    cfg_item_draw_gloss(&lang_item_image, dis);
    cfg_item_copy_to_screen(&lang_item_image, dis);
}

static void lang_install(HWND dialog, const wchar_t *file)
{
    wchar_t source[FILE_PATH_CHARS], target[FILE_PATH_CHARS];
    if (wcslen(file) >= FILE_PATH_CHARS) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    wcscpy(source, file);
    if (!file_follow_shortcut(source)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    // Only a file on a disk is copied (never a pipe or device named by the user or a shortcut); the
    // name part alone decides the target: no separator, "." or ".." can lead out of the folder.
    if (!file_exists(source) || !lang_install_target(source, lang_folder, target)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    cfg_make_folder(lang_folder);
    CopyFileW(source, target, FALSE);
    SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
}

static void lang_add(HWND dialog)
{
    if (!lang_checked(dialog, IDC_LANG_FILE)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    wchar_t file[512];
    if (cfg_pick_file(dialog, L"Language Files (.lang)\0*.lang\0", L"Select Language File", L".lang", file, 512))
        lang_install(dialog, file);
}

static void lang_remove(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_LANG_LIST);
    wchar_t name[FILE_PATH_CHARS], path[FILE_PATH_CHARS];
    if (!lang_checked(dialog, IDC_LANG_FILE) ||
        !lang_item_path(list, (int)SendMessageW(list, LB_GETCURSEL, 0, 0), name, path)) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    wchar_t text[516];
    _snwprintf(text, 515, L"Are you sure you want to delete \"%s\"?", name);
    text[515] = 0;
    if (wnd_message_box(dialog, text, L"Remove Language File", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    DeleteFileW(path);
    SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
}

static void lang_ok(HWND dialog)
{
    wchar_t value[FILE_PATH_CHARS] = {};
    if (lang_checked(dialog, IDC_LANG_FILE)) {
        HWND list = GetDlgItem(dialog, IDC_LANG_LIST);
        wchar_t name[FILE_PATH_CHARS];
        int kind = lang_item_path(list, (int)SendMessageW(list, LB_GETCURSEL, 0, 0), name, value)
                       ? lang_read_header(value, nullptr, 0)
                       : 0;
        if (kind == 0) {
            MessageBeep(MB_ICONERROR);
            return;
        }
        if (kind < 0 && wnd_message_box(dialog, L"This file is a machine translation.\nDo you want to use it anyway?",
                                        L"Machine Translation", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return;
    } else if (!lang_checked(dialog, IDC_LANG_DEFAULT)) {
        MessageBeep(MB_ICONERROR);
        return;
    }
    reg_set_string(value, nullptr, HKEY_CLASSES_ROOT, L"KaldrisDrawKDS.Lang");
    EndDialog(dialog, IDOK);
}

// Config's own folder joined with "Language"; false when there is none (no folder, or too long).
static bool lang_find_folder()
{
    lang_folder[0] = 0;
    if (!cfg_folder[0])
        return false;
    wcscpy(lang_folder, cfg_folder);
    path_join(lang_folder, L"Language");
    return lang_folder[0] != 0;
}

INT_PTR CALLBACK lang_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, L"Kaldris Draw KDS | Language Settings");
        wnd_center_on(GetParent(dialog), dialog);
        if (!lang_find_folder())
            return TRUE;
        SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
        return lp | 1;
    case CFG_MSG_RELOAD:
        lang_reload(dialog);
        return TRUE;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *mis = (MEASUREITEMSTRUCT *)lp;
        if (mis->CtlID != IDC_LANG_LIST)
            return FALSE;
        mis->itemHeight = LANG_ITEM_HEIGHT;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *dis = (const DRAWITEMSTRUCT *)lp;
        if (dis->CtlID != IDC_LANG_LIST)
            return FALSE;
        lang_draw_item(dis);
        return TRUE;
    }
    case WM_DROPFILES: {
        wchar_t file[FILE_PATH_CHARS];
        if (cfg_dropped_file((HDROP)wp, file) &&
            wnd_message_box(dialog, L"You've drag-dropped a language file.\nWould you like to attempt installation?",
                            L"Install Language?", MB_YESNO) == IDYES)
            lang_install(dialog, file);
        return FALSE;
    }
    case WM_DESTROY:
        rst_image_free(&lang_item_image);
        cfg_item_fonts_free(&lang_item_fonts);
        lang_headers.clear();
        return FALSE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            lang_ok(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_LANG_DEFAULT:
        case IDC_LANG_FILE:
            lang_enable_list(dialog);
            return TRUE;
        case IDC_LANG_ADD:
            lang_add(dialog);
            return TRUE;
        case IDC_LANG_REMOVE:
            lang_remove(dialog);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
