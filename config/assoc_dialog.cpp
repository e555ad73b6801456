// The file associations dialog (IDD_ASSOC), opened by "/filetypes" and the main dialog: one ticked
// list item per file type; Apply brings the shell extension up to date and writes the associations.
#include <windows.h>

#include <stdio.h>

#include "assoc.h"
#include "assoc_item.h"
#include "cfg_dialogs.h"
#include "cfg_help.h"
#include "cfg_item_draw.h"
#include "cfg_state.h"
#include "config_res.h"
#include "rst_item.h"
#include "shx.h"
#include "util_window.h"
#include "xlat_ui.h"

enum { ASSOC_ITEM_HEIGHT = 24, ASSOC_TICK_COLUMN = 32 };

static WNDPROC assoc_list_previous;

// The ticked and empty boxes of the items, from the bitmap in the dialog's own module.
static void assoc_load_strip(HWND dialog)
{
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    HBITMAP strip = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(IDB_CHECK_STRIP), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!strip)
        return;
    rst_strip_load_hbitmap(strip);
    DeleteObject(strip);
}

static void assoc_fill_list(HWND list)
{
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < ASSOC_ROWS; ++i) {
        wchar_t item[ASSOC_ITEM_CHARS];
        if (swprintf(item, ASSOC_ITEM_CHARS, L"%ls|%i", assoc_table[i], i) > 0)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
}

// The list's own procedure first sees every message: a click in the tick column or the space bar
// toggles the item under it, which the dialog hears as a double click.
LRESULT CALLBACK assoc_list_subclass_proc(HWND list, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_SETCURSOR: {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(list, &pt);
        if (pt.x < ASSOC_TICK_COLUMN) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return 1;
        }
        break;
    }
    case WM_KEYDOWN:
        if (wp != VK_SPACE)
            break;
        PostMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_ASSOC_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(list));
        break;
    case WM_LBUTTONDOWN:
        if ((short)LOWORD(lp) < ASSOC_TICK_COLUMN)
            PostMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(IDC_ASSOC_LIST, LBN_DBLCLK),
                         reinterpret_cast<LPARAM>(list));
        break;
    }
    return CallWindowProcW(assoc_list_previous, list, msg, wp, lp);
}

// Apply: the shell extension first, then every row.
static void assoc_apply(HWND dialog)
{
    if (!shx_is_current() && shx_install() == -1)
        xlat_message_box(dialog, MB_TOPMOST | MB_ICONINFORMATION, L"Restart Recommended",
                         L"The thumbnail handler will be installed at the next system restart.\nYou don't need to "
                         L"restart immediately; it isn't a critical function.");
    assoc_apply_selection();
}

static void assoc_toggle_selected(HWND list)
{
    LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR)
        return;
    LRESULT len = SendMessageW(list, LB_GETTEXTLEN, (WPARAM)sel, 0);
    if (len == LB_ERR || len >= ASSOC_ITEM_CHARS)
        return;
    wchar_t text[ASSOC_ITEM_CHARS];
    SendMessageW(list, LB_GETTEXT, (WPARAM)sel, reinterpret_cast<LPARAM>(text));
    assoc_toggle_item(text);
    InvalidateRect(list, nullptr, FALSE);
}

INT_PTR CALLBACK assoc_dialog_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND list = GetDlgItem(dialog, IDC_ASSOC_LIST);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, L"Kaldris Draw KDS | File Associations");
        wnd_center_on(GetParent(dialog), dialog);
        cfg_translate_dialog(dialog);
        assoc_init_selection(lp);
        assoc_load_strip(dialog);
        assoc_fill_list(list);
        if (lp == CFG_ASSOC_PARAM_SILENT)
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        assoc_list_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(assoc_list_subclass_proc)));
        return lp | 1;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT *>(lp)->itemHeight = ASSOC_ITEM_HEIGHT;
        return TRUE;
    case WM_DRAWITEM:
        assoc_draw_item(reinterpret_cast<const DRAWITEMSTRUCT *>(lp), &cfg_item_image);
        return TRUE;
    case WM_HELP:
        help_open_tech_page(dialog);
        return TRUE;
    case WM_DESTROY:
        if (assoc_list_previous)
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(assoc_list_previous));
        assoc_list_previous = nullptr;
        rst_image_free(&cfg_item_image);
        cfg_item_fonts_free(&cfg_item_assoc_fonts);
        rst_image_free(&rst_strip_image);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            assoc_apply(dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_ASSOC_ALL:
        case IDC_ASSOC_NONE:
            assoc_select_all(LOWORD(wp) == IDC_ASSOC_ALL);
            InvalidateRect(list, nullptr, FALSE);
            return TRUE;
        case IDC_ASSOC_LIST:
            if (HIWORD(wp) == LBN_DBLCLK)
                assoc_toggle_selected(list);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
