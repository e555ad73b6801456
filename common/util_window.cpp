// Window helpers: one pass of message pumping, transparency, client sizing, placement, taskbar progress.
#include "util_window.h"

#include <shobjidl.h>
#include <stdint.h>

#include "util_sysproc.h"

HWND app_main_window;
HWND app_workspace_window;
wnd_slwa_fn wnd_slwa_proc;

int util_pump_messages(void)
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        if (msg.message == WM_QUIT) {
            // The caller's loop has to see the quit too, or the program would never end.
            PostMessageW(msg.hwnd, WM_QUIT, 0, 0);
            return 0;
        }
    }
    return 1;
}

int wnd_set_alpha(HWND window, int alpha)
{
    if (!wnd_slwa_proc) {
        wnd_slwa_proc = util_system_fn<wnd_slwa_fn>(L"user32.dll", "SetLayeredWindowAttributes");
        if (!wnd_slwa_proc)
            return 0;
    }
    LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (alpha > 255) {
        if (ex & WS_EX_LAYERED)
            SetWindowLongPtrW(window, GWL_EXSTYLE, ex & ~(LONG_PTR)WS_EX_LAYERED);
        return 1;
    }
    if (!(ex & WS_EX_LAYERED)) {
        // A freshly layered window starts invisible, so it never flashes at full opacity first.
        SetWindowLongPtrW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
        wnd_slwa_proc(window, 0, 0, LWA_ALPHA);
    }
    if (alpha < 1)
        alpha = 0;
    return wnd_slwa_proc(window, 0, (BYTE)alpha, LWA_ALPHA) ? 1 : 0;
}

int wnd_set_client_size(HWND window, int width, int height)
{
    RECT client = {0, 0, 0, 0}, outer = {0, 0, 0, 0};
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    int frame_x = (outer.right - outer.left) - (client.right - client.left) + 1;
    int frame_y = (outer.bottom - outer.top) - (client.bottom - client.top) + 1;
    if (frame_x > 12)
        frame_x = 4;
    if (frame_y > 32)
        frame_y = 20;
    int new_w = width + frame_x, new_h = height + frame_y;
    SetWindowPos(window, nullptr, 0, 0, new_w, new_h, SWP_NOMOVE | SWP_NOZORDER);
    // The guessed frame can be wrong (thick borders, a menu bar): correct by what is still missing.
    RECT got = {0, 0, 0, 0};
    GetClientRect(window, &got);
    int got_w = got.right - got.left, got_h = got.bottom - got.top;
    if (got_w != width || got_h != height)
        SetWindowPos(window, nullptr, 0, 0, new_w + width - got_w, new_h + height - got_h, SWP_NOMOVE | SWP_NOZORDER);
    return 1;
}

int wnd_dock_top_right(HWND window)
{
    RECT ws, own;
    // Config and Version have no workspace; placing against an unread rectangle would throw the window
    // to an arbitrary place.
    if (!GetWindowRect(app_workspace_window, &ws) || !GetWindowRect(window, &own))
        return 0;
    int w = own.right - own.left;
    int x = ws.right - 24 - w - 1;
    int y = ws.top + 24;
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) ? 1 : 0;
}

int wnd_center_on(HWND owner, HWND window)
{
    if (!IsWindow(window))
        return 0;
    HWND desktop = GetDesktopWindow();
    HWND ref = owner;
    if (!ref || !IsWindow(ref) || IsIconic(ref))
        ref = desktop;
    RECT rr = {0, 0, 0, 0}, dr = {0, 0, 0, 0}, own = {0, 0, 0, 0};
    GetWindowRect(ref, &rr);
    GetWindowRect(desktop, &dr);
    GetWindowRect(window, &own);
    POINT c;
    c.x = (LONG)(((int64_t)rr.left + rr.right) / 2);
    c.y = (LONG)(((int64_t)rr.top + rr.bottom) / 2);
    if (!PtInRect(&dr, c)) {
        c.x = (LONG)(((int64_t)dr.left + dr.right) / 2);
        c.y = (LONG)(((int64_t)dr.top + dr.bottom) / 2);
    }
    int x = c.x - ((own.right - own.left) + 1) / 2;
    int y = c.y - ((own.bottom - own.top) + 1) / 2;
    return SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) ? 1 : 0;
}

int wnd_set_taskbar_progress(int done, int total)
{
    static const IID iid_taskbar3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};
    ITaskbarList3 *bar = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_TaskbarList, nullptr, 0x17, iid_taskbar3, (void **)&bar);
    if (FAILED(hr) || !bar)
        return 0;
    if (done > 0 && done < total) {
        bar->SetProgressState(app_main_window, TBPF_NORMAL);
        bar->SetProgressValue(app_main_window, (ULONGLONG)done, (ULONGLONG)total);
    } else {
        bar->SetProgressState(app_main_window, TBPF_NOPROGRESS);
    }
    bar->Release();
    return 1;
}

bool wnd_in_grip(HWND window, POINT screen, int size)
{
    RECT rc;
    GetClientRect(window, &rc);
    ScreenToClient(window, &screen);
    return screen.x >= rc.right - size && screen.x < rc.right && screen.y >= rc.bottom - size && screen.y < rc.bottom;
}
