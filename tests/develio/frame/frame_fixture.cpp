// Frame window test helpers: the menu-recording main window, test windows and
// the bubble left behind.
#include "frame_fixture.h"

#include <gtest/gtest.h>

#include "app_state.h"
#include "util_window.h"

std::vector<int> MenuOwner::popups;
std::vector<int> MenuOwner::commands;

enum { menu_owner_close_timer = 77 };

static LRESULT CALLBACK menu_owner_wndproc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_INITMENUPOPUP:
        MenuOwner::popups.push_back((int)GetMenuItemID(reinterpret_cast<HMENU>(wp), 0));
        SetTimer(w, menu_owner_close_timer, 10, nullptr);
        return 0;
    case WM_TIMER:
        if (wp == menu_owner_close_timer) {
            KillTimer(w, menu_owner_close_timer);
            EndMenu();
            return 0;
        }
        break;
    case WM_COMMAND:
        MenuOwner::commands.push_back(LOWORD(wp));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(w, m, wp, lp);
}

void frame_test_close_bubble()
{
    if (app_bubble_window && IsWindow(app_bubble_window))
        DestroyWindow(app_bubble_window);
    app_bubble_window = nullptr;
}

HWND frame_test_window(const wchar_t *class_name, WNDPROC proc, DWORD style, int client_w, int client_h)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = class_name;
    RegisterClassW(&wc); // registered once per program; later calls fail harmlessly
    RECT r = {0, 0, client_w, client_h};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND w = CreateWindowExW(0, class_name, L"", style, 0, 0, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                             wc.hInstance, nullptr);
    // Scroll bars take part of the window; grow it until the client has the asked size.
    RECT c;
    GetClientRect(w, &c);
    if (c.right != client_w || c.bottom != client_h)
        SetWindowPos(w, nullptr, 0, 0, r.right - r.left + client_w - c.right, r.bottom - r.top + client_h - c.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    return w;
}

MenuOwner::MenuOwner()
{
    popups.clear();
    commands.clear();
    window = frame_test_window(L"KdsTestMenuOwner", menu_owner_wndproc, WS_POPUP, 200, 200);
    app_main_window = window;
}

MenuOwner::~MenuOwner()
{
    pump();
    app_main_window = nullptr;
    DestroyWindow(window);
}

void MenuOwner::pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}
