// The Camera Setup window (Window menu, "Camera Setup ..."; opened at start-up): shows the camera
// options and writes every change of a control back through a posted store.
#include "camsetup_window.h"
#include <commdlg.h>
#include "app_help.h"
#include "app_state.h"
#include "camera_options.h"
#include "camsetup_fields.h"
#include "develio_res.h"
#include "raw_develop.h"
#include "util_modal.h"
#include "util_window.h"
#include "view_paint.h"
#include "tool_window.h"
#include "view_state.h"
#include "wnd_guard.h"

// Camera Setup is placed once, at the workspace's top right; Dock All leaves it where it is.
static toolwin camsetup_tool = {
    &app_camsetup_window, HELP_ID_CAMERA_SETUP, TOOLWIN_KEEP_WHILE_HOVERED | TOOLWIN_HELP_KEY, {}};
static camsetup_controls camsetup_model;

int camsetup_show_window()
{
    HWND w = toolwin_create(IDD_CAMSETUP, app_main_window, wnd_guarded_dialog<dlg_camsetup_proc>);
    return w != nullptr;
}

static void camsetup_check_radio(HWND window, int first, int count, int selected)
{
    for (int i = 0; i < count; i++)
        CheckDlgButton(window, first + i, i == selected ? BST_CHECKED : BST_UNCHECKED);
}

static int camsetup_selected_radio(HWND window, int first, int count)
{
    for (int i = 0; i < count; i++)
        if (IsDlgButtonChecked(window, first + i) == BST_CHECKED)
            return i;
    return -1;
}

static void camsetup_enable_edits(HWND window, const camsetup_controls *c)
{
    for (int e = 0; e < CS_EDIT_COUNT; e++)
        EnableWindow(GetDlgItem(window, camsetup_edit_ids[e]), camsetup_edit_enabled(c, e));
}

static void camsetup_read_checks(HWND window, camsetup_controls *c)
{
    for (int i = 0; i < CS_CHECK_COUNT; i++)
        c->checks[i] = IsDlgButtonChecked(window, camsetup_check_ids[i]) == BST_CHECKED ? 1 : 0;
}

static void camsetup_to_window(HWND window)
{
    camsetup_controls *c = &camsetup_model;
    camsetup_load(&view_state.camera_options, c);
    camsetup_check_radio(window, IDC_CS_WB_NONE, 5, c->wb);
    camsetup_check_radio(window, IDC_CS_QUALITY_BILINEAR, 4, c->quality);
    for (int i = 0; i < CS_CHECK_COUNT; i++)
        CheckDlgButton(window, camsetup_check_ids[i], c->checks[i] ? BST_CHECKED : BST_UNCHECKED);
    for (int e = 0; e < CS_EDIT_COUNT; e++)
        SetDlgItemTextW(window, camsetup_edit_ids[e], c->edits[e]);
    SendDlgItemMessageW(window, IDC_CS_HIGHLIGHT, CB_SETCURSEL, (WPARAM)c->highlight_item, 0);
    camsetup_enable_edits(window, c);
}

static int camsetup_from_window(HWND window)
{
    camsetup_controls *c = &camsetup_model;
    c->wb = camsetup_selected_radio(window, IDC_CS_WB_NONE, 5);
    c->quality = camsetup_selected_radio(window, IDC_CS_QUALITY_BILINEAR, 4);
    camsetup_read_checks(window, c);
    for (int e = 0; e < CS_EDIT_COUNT; e++)
        GetDlgItemTextW(window, camsetup_edit_ids[e], c->edits[e], CS_TEXT_CHARS);
    GetDlgItemTextW(window, IDC_CS_HIGHLIGHT, c->highlight_text, CS_TEXT_CHARS);
    return camsetup_store(c, &view_state.camera_options);
}

// A check box that governs edits: their enabled state follows it, then the controls are stored.
static void camsetup_follow_check(HWND window)
{
    camsetup_read_checks(window, &camsetup_model);
    camsetup_enable_edits(window, &camsetup_model);
    PostMessageW(window, msg_camsetup_store, 0, 0);
}

// Browse: an existing file chosen in the open dialog goes into the path's edit.
static void camsetup_browse(HWND window, int edit_id)
{
    wchar_t path[FILE_PATH_CHARS] = L"";
    GetDlgItemTextW(window, edit_id, path, FILE_PATH_CHARS);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = window;
    ofn.lpstrFilter = L"All files (*.*)\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = FILE_PATH_CHARS;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (wnd_open_file_dialog(&ofn))
        SetDlgItemTextW(window, edit_id, path);
}

// Reload RAW: the controls are stored first, and when a value was refused the window shows the
// options that the development uses.
static void camsetup_reload(HWND window)
{
    if (camsetup_from_window(window))
        camsetup_to_window(window);
    if (raw_develop())
        view_paint(nullptr, true);
}

static void camsetup_init(HWND window)
{
    toolwin_init(&camsetup_tool, window);
    if (IsWindow(app_workspace_window))
        wnd_dock_top_right(window);
    else
        wnd_center_on(GetParent(window), window);
    ShowWindow(window, SW_SHOW);
    for (int i = 0; i < CS_HIGHLIGHT_MODES; i++)
        SendDlgItemMessageW(window, IDC_CS_HIGHLIGHT, CB_ADDSTRING, 0, (LPARAM)camsetup_highlight_texts[i]);
    SendDlgItemMessageW(window, IDC_CS_DEAD_PIXELS, EM_LIMITTEXT, FILE_PATH_CHARS - 1, 0);
    SendDlgItemMessageW(window, IDC_CS_DARK_FRAME, EM_LIMITTEXT, FILE_PATH_CHARS - 1, 0);
    SendMessageW(window, msg_camsetup_load, 0, 0);
    SendMessageW(window, msg_camsetup_store, 0, 0);
    ShowWindow(window, SW_SHOW);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    toolwin_fade_start(&camsetup_tool, window);
}

static bool camsetup_stores_on(int id)
{
    return (id >= IDC_CS_EMBEDDED_MATRIX && id <= IDC_CS_FOUR_COLOR) ||
           (id >= IDC_CS_QUALITY_BILINEAR && id <= IDC_CS_WB_CUSTOM) ||
           (id >= IDC_CS_DEAD_PIXELS && id <= IDC_CS_DENOISE) || id == IDC_CS_HIGHLIGHT;
}

static void camsetup_command(HWND window, int id)
{
    switch (id) {
    case IDOK:
        camsetup_reload(window);
        return;
    case IDCANCEL:
        DestroyWindow(window);
        return;
    case IDC_CS_DEFAULTS:
        doc_reset_camera_options();
        SendMessageW(window, msg_camsetup_load, 0, 0);
        return;
    case IDC_CS_HELP:
        help_open_page(HELP_ID_CAMERA_SETUP, window);
        return;
    case IDC_CS_SRGB:
    case IDC_CS_MEDIAN:
    case IDC_CS_ABERRATION:
    case IDC_CS_THRESHOLDS_AUTO:
        camsetup_follow_check(window);
        return;
    case IDC_CS_BROWSE_DEAD:
        camsetup_browse(window, IDC_CS_DEAD_PIXELS);
        PostMessageW(window, msg_camsetup_store, 0, 0);
        return;
    case IDC_CS_BROWSE_DARK:
        camsetup_browse(window, IDC_CS_DARK_FRAME);
        PostMessageW(window, msg_camsetup_store, 0, 0);
        return;
    default:
        if (camsetup_stores_on(id))
            PostMessageW(window, msg_camsetup_store, 0, 0);
        return;
    }
}

INT_PTR CALLBACK dlg_camsetup_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    (void)lparam;
    INT_PTR result;
    if (toolwin_message(&camsetup_tool, window, message, &result))
        return result;
    switch (message) {
    case WM_INITDIALOG:
        camsetup_init(window);
        return TRUE;
    case WM_COMMAND:
        camsetup_command(window, LOWORD(wparam));
        return TRUE;
    case msg_camsetup_load:
        camsetup_to_window(window);
        return toolwin_result(window, TRUE);
    case msg_camsetup_store:
        camsetup_from_window(window);
        return toolwin_result(window, TRUE);
    }
    return FALSE;
}
