// The Plug-in Manager (IDD_PLUGINS), opened by "/plugins" and the main dialog: the plug-ins of the Plugins
// folder with their names, kinds, sizes and icons, their own About, Configure and Help, installation from a
// file dialog or a dropped file, and uninstallation.
#include <windows.h>
#include <shellapi.h>
#include <wchar.h>

#include "cfg_dialogs.h"
#include "cfg_files.h"
#include "cfg_item_draw.h"
#include "cfg_state.h"
#include "config_res.h"
#include "font_util.h"
#include "plug_info.h"
#include "plug_thread.h"
#include "util_modal.h"
#include "util_window.h"
#include "xlat_ui.h"

static rst_image plug_item_image;
static cfg_item_fonts plug_item_fonts;
static const wchar_t PLUG_PLACEHOLDER[] = L"<<no plugins found>>";
enum : LRESULT { PLUG_ITEM_PLACEHOLDER = 1 }; // item data of the placeholder

// Empties the list and fills it with the DLLs of the plug-ins folder, or the placeholder.
static void plug_reload(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_PLUG_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    int added = cfg_list_files(list, cfg_plugins_folder, L".dll");
    if (!added) {
        LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)PLUG_PLACEHOLDER);
        SendMessageW(list, LB_SETITEMDATA, (WPARAM)at, PLUG_ITEM_PLACEHOLDER);
    }
}

// The file name of item index (FILE_PATH_CHARS); false for the placeholder, no item or a name too long.
static bool plug_item_name(HWND list, int index, wchar_t *name)
{
    name[0] = 0;
    if (index < 0 || SendMessageW(list, LB_GETITEMDATA, (WPARAM)index, 0) == PLUG_ITEM_PLACEHOLDER)
        return false;
    LRESULT len = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)index, 0);
    if (len <= 0 || len >= FILE_PATH_CHARS)
        return false;
    SendMessageW(list, LB_GETTEXT, (WPARAM)index, (LPARAM)name);
    return true;
}

static bool plug_selected_name(HWND dialog, wchar_t *name)
{
    HWND list = GetDlgItem(dialog, IDC_PLUG_LIST);
    return plug_item_name(list, (int)SendMessageW(list, LB_GETCURSEL, 0, 0), name);
}

// Calls the plug-in's About, Configure or Help; beeps when the plug-in or the entry point is missing, and
// says so when the plug-in could not be asked.
static void plug_run_entry(HWND dialog, const char *entry)
{
    wchar_t name[FILE_PATH_CHARS], path[FILE_PATH_CHARS];
    if (!plug_selected_name(dialog, name) || !cfg_join_name(cfg_plugins_folder, name, path)) {
        MessageBeep(MB_OK);
        return;
    }
    switch (plug_run_dialog_entry(path, entry, dialog)) {
    case PLUG_ENTRY_CALLED:
        break;
    case PLUG_ENTRY_MISSING:
        MessageBeep(MB_OK);
        break;
    case PLUG_ENTRY_NOT_ASKED:
        xlat_message_box(dialog, MB_ICONWARNING, L"Plug-in Not Asked",
                         L"The plug-in was not asked: plug-in calls that never returned hold every place for "
                         L"another call.\nClose Config and open it again to use this plug-in.");
        break;
    case PLUG_ENTRY_WAITING: // commands are put off while a call waits (plug_dialog_proc)
        break;
    }
}

static void plug_install(HWND dialog, const wchar_t *path)
{
    switch (plug_install_file(path, cfg_plugins_folder)) {
    case PLUG_INSTALL_INVALID:
        xlat_message_box(
            dialog, MB_ICONWARNING, L"Error - Invalid Plug-in!",
            L"This DLL is not a valid Kaldris Draw KDS plug-in.\nIt has no compatible plug-in interfaces.");
        break;
    case PLUG_INSTALL_TOO_LONG:
        xlat_message_box(dialog, MB_ICONWARNING, L"Error - Name Too Long!", L"This plug-in's file name is too long.");
        break;
    case PLUG_INSTALL_DONE:
        SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
        xlat_message_box(dialog, MB_OK, L"Plug-in Installation", L"Plug-in successfully installed");
        break;
    case PLUG_INSTALL_NOTHING: // a path too long, a broken shortcut, nothing found to copy
        MessageBeep(MB_ICONWARNING);
        break;
    }
}

static void plug_add_new(HWND dialog)
{
    wchar_t file[512];
    if (cfg_pick_file(dialog, L"Kaldris Draw KDS Plug-ins (.dll)\0*.dll\0", L"Select Plug-in's \".dll\" File", L".dll",
                      file, 512))
        plug_install(dialog, file);
}

// The box that tells what an uninstall did, its text formatted with the plug-in's name.
static void plug_show_removal(HWND dialog, UINT icon, const wchar_t *title, const wchar_t *format,
                              const wchar_t *name)
{
    wchar_t text[PLUG_DESC_CHARS];
    _snwprintf(text, PLUG_DESC_CHARS - 1, format, name);
    text[PLUG_DESC_CHARS - 1] = 0;
    xlat_message_box(dialog, icon, title, text);
}

static void plug_uninstall_selected(HWND dialog)
{
    wchar_t name[FILE_PATH_CHARS];
    if (!plug_selected_name(dialog, name)) {
        MessageBeep(MB_OK);
        return;
    }
    wchar_t text[PLUG_DESC_CHARS];
    _snwprintf(text, PLUG_DESC_CHARS - 1, L"Are you sure you want to delete\n\"%s\" \nand all associated files?", name);
    text[PLUG_DESC_CHARS - 1] = 0;
    if (xlat_message_box(dialog, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2, L"Plug-in Uninstallation", text) != IDYES)
        return;
    plug_removal removal;
    if (plug_uninstall(name, cfg_plugins_folder, &removal) > 0) {
        // Only files that are gone are called deleted.
        if (removal.left)
            plug_show_removal(dialog, MB_ICONWARNING, L"Plug-in Uninstallation",
                              L"The following plugin is in use and could not be removed:\n\"%s\"\nClose Config and "
                              L"open it again, then uninstall it.",
                              name);
        else if (removal.set_aside)
            plug_show_removal(dialog, MB_ICONINFORMATION, L"Plug-in Uninstallation",
                              L"The following plugin has been removed:\n\"%s\"\nIt is still in use: its file will "
                              L"be deleted when Windows next starts.",
                              name);
        else
            plug_show_removal(dialog, MB_ICONINFORMATION, L"File Deleted",
                              L"The following plugin has been deleted:\n\"%s\"", name);
    }
    SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
}

// The icon of an item: the plug-in's own first icon (or Config's) for a current interface, the warning
// icon for a plug-in that answered with an older one, else the error icon. *owned is set when the caller
// must destroy it.
static HICON plug_item_icon(const plug_item_desc &desc, const wchar_t *path, bool *owned)
{
    *owned = false;
    switch (desc.icon) {
    case PLUG_ICON_OWN: {
        HICON icon = ExtractIconW(cfg_instance, path, 0);
        // ExtractIconW answers 1 for a file that is no icon source: that is no icon.
        if ((UINT_PTR)icon > 1) {
            *owned = true;
            return icon;
        }
        return cfg_own_icon();
    }
    case PLUG_ICON_WARNING:
        return LoadIconW(nullptr, IDI_WARNING);
    case PLUG_ICON_ERROR:
        break;
    }
    return LoadIconW(nullptr, IDI_ERROR);
}

static void plug_draw_item(const DRAWITEMSTRUCT *dis)
{
    if (!cfg_item_needs_draw(dis))
        return;
    wchar_t name[FILE_PATH_CHARS], path[FILE_PATH_CHARS] = {};
    const bool real = plug_item_name(dis->hwndItem, (int)dis->itemID, name);
    plug_item_desc desc;
    if (real && cfg_join_name(cfg_plugins_folder, name, path)) {
        plug_describe(path, &desc);
        // Drawn during another plug-in call's wait (a selection sent from elsewhere): the plug-in is asked
        // when the item is painted again, after that wait.
        if (desc.asked == PLUG_NOT_ASKED_WAITING) {
            RECT item = dis->rcItem;
            InvalidateRect(dis->hwndItem, &item, FALSE);
        }
    } else {
        memset(&desc, 0, sizeof(desc));
        desc.icon = PLUG_ICON_ERROR;
        if (!real)
            wcscpy(name, PLUG_PLACEHOLDER);
    }
    if (!cfg_item_draw_background(dis, &plug_item_image))
        return;
    const int w = cfg_item_width(dis), h = cfg_item_height(dis);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    HDC dc = nullptr;
    if (rst_get_dc(&plug_item_image, &dc)) {
        if (real && desc.asked != PLUG_NOT_ASKED_WAITING) {
            bool owned = false;
            HICON icon = plug_item_icon(desc, path, &owned);
            if (icon)
                DrawIconEx(dc, 4, 8, icon, 32, 32, 0, nullptr, DI_NORMAL);
            if (owned)
                DestroyIcon(icon);
        }
        if (real)
            cfg_item_draw_number(&plug_item_fonts, dc, dis, 24);
        cfg_item_text(&plug_item_fonts, dc, 40, 4, w - 4, 24, name,
                      {font_ui_face(), selected ? 17 : 15, CFG_FONT_BOLD | CFG_FONT_CLEARTYPE},
                      selected ? 0x000000 : 0xC08080, DT_NOPREFIX | DT_EXPANDTABS);
        cfg_item_text(&plug_item_fonts, dc, 40, 24, w - 4, h - 4, desc.text, {L"Arial", 11, 0},
                      selected ? 0x400080 : 0x808080, DT_NOPREFIX | DT_EXPANDTABS);
        rst_release_dc(&plug_item_image, &dc);
    }
    cfg_item_draw_gloss(&plug_item_image, dis);
    cfg_item_copy_to_screen(&plug_item_image, dis);
}

// While a plug-in call waits, the dialog answers messages sent to it (by the plug-in, or by another program
// as automation tools do), but starts nothing of them: a command or a drop is posted again and done after
// the wait, and an item drawn meanwhile is drawn again then. True when the message was put off.
static bool plug_put_off(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!plug_job_waiting())
        return false;
    PostMessageW(dialog, msg, wp, lp);
    return true;
}

INT_PTR CALLBACK plug_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, L"Kaldris Draw KDS | Plug-in Manager");
        cfg_translate_dialog(dialog);
        wnd_center_on(GetParent(dialog), dialog);
        SendMessageW(dialog, CFG_MSG_RELOAD, 0, 0);
        return lp | 1;
    case CFG_MSG_RELOAD:
        plug_reload(dialog);
        return TRUE;
    case WM_SHOWWINDOW:
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSENDCHANGING | SWP_NOMOVE | SWP_NOSIZE);
        return FALSE;
    case WM_MEASUREITEM: {
        MEASUREITEMSTRUCT *mis = (MEASUREITEMSTRUCT *)lp;
        if (mis->CtlID != IDC_PLUG_LIST)
            return FALSE;
        mis->itemHeight = PLUG_ITEM_HEIGHT;
        return TRUE;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT *dis = (const DRAWITEMSTRUCT *)lp;
        if (dis->CtlID != IDC_PLUG_LIST)
            return FALSE;
        plug_draw_item(dis);
        return TRUE;
    }
    case WM_DROPFILES: {
        if (plug_put_off(dialog, msg, wp, lp))
            return FALSE;
        wchar_t file[FILE_PATH_CHARS];
        if (cfg_dropped_file((HDROP)wp, file) &&
            xlat_message_box(dialog, MB_YESNO, L"Install Plug-in?",
                             L"You've drag-dropped a file onto Plug-in Manager\nWould you like to attempt "
                             L"installation?") == IDYES)
            plug_install(dialog, file);
        return FALSE;
    }
    case WM_DESTROY:
        rst_image_free(&plug_item_image);
        cfg_item_fonts_free(&plug_item_fonts);
        return FALSE;
    case WM_COMMAND:
        if (plug_put_off(dialog, msg, wp, lp))
            return TRUE;
        switch (LOWORD(wp)) {
        case IDOK:
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_PLUG_ABOUT:
            plug_run_entry(dialog, "plg_About");
            return TRUE;
        case IDC_PLUG_LIST:
            if (HIWORD(wp) == LBN_DBLCLK)
                plug_run_entry(dialog, "plg_About");
            return TRUE;
        case IDC_PLUG_CONFIGURE:
            plug_run_entry(dialog, "plg_Configure");
            return TRUE;
        case IDC_PLUG_HELP:
            plug_run_entry(dialog, "plg_Help");
            return TRUE;
        case IDC_PLUG_ADD:
            plug_add_new(dialog);
            return TRUE;
        case IDC_PLUG_UNINSTALL:
            plug_uninstall_selected(dialog);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
