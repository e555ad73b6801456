// The main window: layout of the workspace and status bar, dropped files and the command table.
#include <windows.h>
#include <shellapi.h>

#include "app_report.h"
#include "app_state.h"
#include "app_windows.h"
#include "camsetup_window.h"
#include "develio_res.h"
#include "doc_open.h"
#include "markup_window.h"
#include "util_window.h"
#include "view_paint.h"
#include "view_state.h"
#include "xlat_ui.h"

bool app_test_hooks = false;

static volatile int *volatile app_null_target = nullptr;
static volatile int app_zero_divisor = 0;

static void app_raise_test_fault(WPARAM kind)
{
    if (kind == 1)
        *app_null_target = 1;
    else if (kind == 2)
        app_null_target = reinterpret_cast<int *>((intptr_t)(10 / app_zero_divisor));
    else if (kind == 3)
        RaiseException(0xE0000DE5u, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

static void app_layout(HWND window, WPARAM state)
{
    RECT rc;
    GetClientRect(window, &rc);
    int w = rc.right, h = rc.bottom;
    const UINT flags = SWP_SHOWWINDOW | SWP_NOOWNERZORDER;
    SetWindowPos(app_workspace_window, nullptr, 0, 0, w, h - 28, flags);
    SetWindowPos(app_status_window, nullptr, 0, h - 28, w, 28, flags);
    InvalidateRect(window, nullptr, TRUE);
    ShowOwnedPopups(window, state != SIZE_MINIMIZED);
    if (state == SIZE_MAXIMIZED)
        PostMessageW(window, WM_COMMAND, CMD_DOCK_ALL, 0);
}

static void app_toggle(uint8_t *flag)
{
    *flag = *flag ? 0 : 1;
}

static void app_command(HWND window, int id)
{
    (void)window;
    switch (id) {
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
        CloseWindow(window); // minimises; the program ends when the window is closed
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
    case CMD_CAMERA_SETUP:
        ShowOwnedPopups(window, TRUE);
        camsetup_show_window();
        break;
    case CMD_MARKUP:
        ShowOwnedPopups(window, TRUE);
        markup_show_window();
        break;
    default:
        break; // ids outside the table, and tool windows still to come
    }
}

static void app_menu_states(HMENU menu)
{
    bool image = rst_image_is_valid(&view_state.display_image);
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

LRESULT CALLBACK app_main_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        xlat_menu(GetMenu(window));
        SetWindowPos(window, nullptr, 0, 0, 600, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
        if (r->right - r->left < 600)
            r->right = r->left + 600;
        if (r->bottom - r->top < 600)
            r->bottom = r->top + 600;
        return TRUE;
    }
    case WM_INITMENUPOPUP:
        app_menu_states(reinterpret_cast<HMENU>(wparam));
        return 0;
    case WM_COMMAND:
        app_command(window, LOWORD(wparam));
        return 0;
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wparam);
        wchar_t path[APP_PATH_CHARS];
        UINT n = DragQueryFileW(drop, 0, path, APP_PATH_CHARS);
        DragFinish(drop);
        if (n > 0 && n < APP_PATH_CHARS)
            doc_open_file(path);
        return 0;
    }
    default:
        if (message == app_msg_test_fault && app_test_hooks) {
            app_raise_test_fault(wparam);
            return 0;
        }
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
