// The main window: layout of the workspace and status bar, the size grip, dropped files, the wheel,
// the menu states and the command table that every menu, popup and posted command goes through.
#include <windows.h>
#include <shellapi.h>
#include <stdio.h>
#include <wchar.h>

#include "adj_windows.h"
#include "app_easel.h"
#include "app_help.h"
#include "app_launch.h"
#include "app_state.h"
#include "app_windows.h"
#include "camsetup_window.h"
#include "clip_export.h"
#include "develio_res.h"
#include "dlg_about.h"
#include "dlg_input.h"
#include "doc_open.h"
#include "doc_save.h"
#include "raw_develop.h"
#include "file_util.h"
#include "main_window.h"
#include "markup_window.h"
#include "meta_block.h"
#include "status_bar.h"
#include "util_window.h"
#include "view_geometry.h"
#include "view_paint.h"
#include "view_state.h"
#include "xlat_ui.h"
#include "wnd_guard.h"

enum {
    APP_MIN_SIZE = 600,   // the main window is never smaller than this either way
    APP_WHEEL_STEP = 240, // wheel delta (two notches) for one zoom step
};

int32_t app_wheel_delta;

static void app_layout(HWND window, WPARAM state)
{
    RECT rc;
    GetClientRect(window, &rc);
    int w = rc.right, h = rc.bottom;
    const UINT flags = SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
    SetWindowPos(app_workspace_window, nullptr, 0, 0, w, h - STATUS_BAR_HEIGHT, flags);
    SetWindowPos(app_status_window, nullptr, 0, h - STATUS_BAR_HEIGHT, w, STATUS_BAR_HEIGHT, flags);
    InvalidateRect(window, nullptr, TRUE);
    ShowOwnedPopups(window, state != SIZE_MINIMIZED);
    if (state == SIZE_MAXIMIZED)
        PostMessageW(window, WM_COMMAND, CMD_DOCK_ALL, 0);
}

static void app_set_cursor(HCURSOR cursor)
{
    if (cursor && GetCursor() != cursor)
        SetCursor(cursor);
}

static void app_toggle(uint8_t *flag)
{
    *flag = *flag ? 0 : 1;
}

static bool app_has_image()
{
    return rst_image_is_valid(&view_state.display_image) != 0;
}

static void app_save_as(HWND window)
{
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, view_state.save_path);
    if (doc_save_dialog(path, window))
        doc_save_pvx(path);
}

static void app_save(HWND window)
{
    wchar_t path[FILE_PATH_CHARS];
    wcscpy(path, view_state.save_path);
    // A remembered file that is gone or cannot be written falls back to asking for a name.
    if (file_exists(path) && doc_save_pvx(path))
        return;
    app_save_as(window);
}

static void app_zoom_to(double factor)
{
    view_zoom_command(VIEW_ZOOM_TO_FACTOR, VIEW_ANCHOR_CLIENT_CENTER, factor);
}

// The leading integer of a text (optional blanks and sign, then digits), 0 when there is none;
// saturated far beyond the zoom's limits.
static long app_leading_integer(const wchar_t *text)
{
    while (*text == L' ' || *text == L'\t')
        ++text;
    bool negative = *text == L'-';
    if (*text == L'-' || *text == L'+')
        ++text;
    long value = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text)
        if (value < 100000000)
            value = value * 10 + (*text - L'0');
    return negative ? -value : value;
}

static void app_zoom_custom(HWND window)
{
    wchar_t text[128];
    _snwprintf(text, 127, L"%d", (int)(view_state.view_zoom * 100.0 + 0.5));
    text[127] = 0;
    if (dlg_input_zoom(window, text))
        app_zoom_to(app_leading_integer(text) * 0.01);
}

static void app_command(HWND window, int id)
{
    switch (id) {
    case CMD_OPEN: {
        wchar_t path[FILE_PATH_CHARS] = L"";
        if (doc_open_dialog(path, window) == 1)
            doc_open_file(path);
        break;
    }
    case CMD_RELOAD:
        if (app_has_image())
            raw_develop();
        break;
    case CMD_SAVE:
        if (app_has_image())
            app_save(window);
        break;
    case CMD_SAVE_AS:
        if (app_has_image())
            app_save_as(window);
        break;
    case CMD_RUN_EASEL:
        app_run_sibling(L"Easel.exe", L"");
        break;
    case CMD_RUN_LIGHTBOX:
        app_run_sibling(L"Lightbox.exe", L"");
        break;
    case CMD_RUN_TRANSMUTE:
        app_run_sibling(L"Transmute.exe", L"");
        break;
    case CMD_EXIT:
        // The close box's way out, so that shut-down runs as after a close; posted, so that the
        // window is not destroyed under the handler that is still running.
        PostMessageW(window, WM_CLOSE, 0, 0);
        break;
    case CMD_COPY: {
        meta_ref ref = {};
        ref.block = view_state.markup_block;
        clip_copy_image(&view_state.display_image, window, view_state.display_name, view_state.markup_block,
                        view_state.markup_block ? meta_block_size(&ref) : 0);
        break;
    }
    case CMD_SEND_TO_EASEL:
        app_send_to_easel();
        break;
    case CMD_SHOW_PIXELS:
        app_toggle(&app_settings.show_pixels);
        view_paint(nullptr, true);
        break;
    case CMD_TRANSPARENCY:
        app_toggle(&app_settings.transparency_off);
        break;
    case CMD_EFFECTS:
        app_toggle(&app_settings.effects_off);
        break;
    case CMD_ZOOM_25:
        app_zoom_to(0.25);
        break;
    case CMD_ZOOM_50:
        app_zoom_to(0.5);
        break;
    case CMD_ZOOM_100:
        app_zoom_to(1.0);
        break;
    case CMD_ZOOM_200:
        app_zoom_to(2.0);
        break;
    case CMD_ZOOM_400:
        app_zoom_to(4.0);
        break;
    case CMD_ZOOM_FIT:
        view_zoom_fit();
        break;
    case CMD_ZOOM_CUSTOM:
        app_zoom_custom(window);
        break;
    case CMD_CURVES:
        adj_curves_open(window);
        break;
    case CMD_SHARPNESS:
        adj_sharpness_open(window);
        break;
    case CMD_CAMERA_SETUP:
        ShowOwnedPopups(window, TRUE);
        camsetup_show_window();
        break;
    case CMD_MARKUP:
        ShowOwnedPopups(window, TRUE);
        markup_show_window();
        break;
    case CMD_DOCK_ALL:
        app_dock_all();
        break;
    case CMD_ABOUT:
        DialogBoxParamW(app_instance, MAKEINTRESOURCEW(IDD_ABOUT), window, wnd_guarded_dialog<dlg_about_proc>, 0);
        break;
    case CMD_HELP_CONTENTS:
        help_open_page(HELP_ID_DEVELIO_INTRO, window);
        break;
    case CMD_HELP_CAMERA_SETUP:
        help_open_page(HELP_ID_CAMERA_SETUP, window);
        break;
    case CMD_HELP_ADJUSTMENTS:
        help_open_page(HELP_ID_ADJUSTMENTS, window);
        break;
    default:
        break; // ids outside the table, and 0 from a dismissed popup menu
    }
}

static void app_menu_states(HMENU menu)
{
    bool image = app_has_image();
    const int need_image[] = {CMD_RELOAD, CMD_SAVE, CMD_SAVE_AS, CMD_COPY, CMD_SEND_TO_EASEL};
    for (int id : need_image)
        EnableMenuItem(menu, id, MF_BYCOMMAND | (image ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(menu, CMD_TRANSPARENCY, MF_BYCOMMAND | (app_settings.transparency_off ? MF_UNCHECKED : MF_CHECKED));
    CheckMenuItem(menu, CMD_SHOW_PIXELS, MF_BYCOMMAND | (app_settings.show_pixels ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, CMD_EFFECTS, MF_BYCOMMAND | (app_settings.effects_off ? MF_UNCHECKED : MF_CHECKED));
    struct {
        int id;
        HWND window;
    } tools[] = {{CMD_CURVES, app_curves_window},
                 {CMD_SHARPNESS, app_sharpness_window},
                 {CMD_CAMERA_SETUP, app_camsetup_window},
                 {CMD_MARKUP, app_markup_window}};
    for (auto &t : tools)
        CheckMenuItem(menu, t.id, MF_BYCOMMAND | (t.window && IsWindowVisible(t.window) ? MF_CHECKED : MF_UNCHECKED));
}

// One zoom step for every message whose running sum reaches two notches either way.
static void app_wheel(WPARAM wparam)
{
    app_wheel_delta += (short)HIWORD(wparam);
    if (app_wheel_delta > -APP_WHEEL_STEP && app_wheel_delta < APP_WHEEL_STEP)
        return;
    bool in = app_wheel_delta >= APP_WHEEL_STEP;
    view_zoom_command(in ? VIEW_ZOOM_STEP_IN : VIEW_ZOOM_STEP_OUT,
                      (LOWORD(wparam) & MK_CONTROL) ? VIEW_ANCHOR_IMAGE_CENTER : VIEW_ANCHOR_CURSOR, 0.0);
    app_wheel_delta = 0;
    wchar_t text[64];
    _snwprintf(text, 63, L"Zooming %s\nDisplaying at %.f%%", in ? L"In" : L"Out", view_state.view_zoom * 100.0);
    text[63] = 0;
    status_set_text(text);
    view_paint(nullptr, true);
    InvalidateRect(app_workspace_window, nullptr, FALSE);
}

// The first dropped file is opened; a path longer than the buffers is refused, never cut.
static void app_drop(HDROP drop)
{
    wchar_t path[FILE_PATH_CHARS];
    UINT need = DragQueryFileW(drop, 0, nullptr, 0);
    bool fits = need > 0 && need < FILE_PATH_CHARS && DragQueryFileW(drop, 0, path, FILE_PATH_CHARS) == need;
    DragFinish(drop);
    if (fits)
        doc_open_file(path);
}

LRESULT CALLBACK app_main_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        xlat_menu(GetMenu(window));
        SetWindowPos(window, nullptr, 0, 0, APP_MIN_SIZE, APP_MIN_SIZE, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        wnd_center_on(nullptr, window);
        return 0;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        app_layout(window, wparam);
        break;
    case WM_SIZING: {
        RECT *r = reinterpret_cast<RECT *>(lparam);
        if (r->right - r->left < APP_MIN_SIZE)
            r->right = r->left + APP_MIN_SIZE;
        if (r->bottom - r->top < APP_MIN_SIZE)
            r->bottom = r->top + APP_MIN_SIZE;
        return TRUE;
    }
    case WM_NCHITTEST: {
        POINT at = {(short)LOWORD(lparam), (short)HIWORD(lparam)};
        if (!IsZoomed(window) && wnd_in_grip(window, at, APP_GRIP_SIZE))
            return HTBOTTOMRIGHT;
        break;
    }
    case WM_SETCURSOR: {
        POINT at;
        GetCursorPos(&at);
        if (!IsZoomed(window) && wnd_in_grip(window, at, APP_GRIP_SIZE)) {
            app_set_cursor(LoadCursorW(nullptr, IDC_SIZENWSE));
            return TRUE;
        }
        if (LOWORD(lparam) == HTCLIENT) {
            app_set_cursor(app_cursor);
            return TRUE;
        }
        break;
    }
    case WM_INITMENUPOPUP:
        app_menu_states(reinterpret_cast<HMENU>(wparam));
        return 0;
    case WM_COMMAND:
        app_command(window, LOWORD(wparam));
        return 0;
    case WM_MOUSEWHEEL:
        app_wheel(wparam);
        return 0;
    case WM_DROPFILES:
        app_drop(reinterpret_cast<HDROP>(wparam));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
