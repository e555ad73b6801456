// Window helpers on real windows under the null display driver.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <thread>

#include "util_window.h"

namespace {

int g_custom_seen;

LRESULT CALLBACK test_wndproc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP + 7) {
        ++g_custom_seen;
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

const wchar_t *test_class()
{
    static bool registered;
    if (!registered) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = test_wndproc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"kds_test_util_window";
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        registered = RegisterClassW(&wc) != 0;
    }
    return L"kds_test_util_window";
}

HWND make_window(DWORD style, int x, int y, int w, int h, HMENU menu = nullptr, DWORD ex = 0)
{
    return CreateWindowExW(ex, test_class(), L"test", style, x, y, w, h, nullptr, menu, GetModuleHandleW(nullptr),
                           nullptr);
}

// Destroys the window at the end of a scope.
struct window_holder {
    HWND w;
    ~window_holder()
    {
        if (w)
            DestroyWindow(w);
    }
};

RECT window_rect(HWND w)
{
    RECT r = {};
    GetWindowRect(w, &r);
    return r;
}

} // namespace

TEST(WndAlpha, LayeringFollowsTheAlpha)
{
    window_holder h{make_window(WS_POPUP | WS_VISIBLE, 10, 10, 100, 80)};
    ASSERT_NE(nullptr, h.w);
    struct alpha_case {
        int alpha;
        bool layered;
        BYTE read_back;
    } cases[] = {{255, true, 255}, {128, true, 128}, {-5, true, 0},    {0, true, 0},
                 {256, false, 0},  {1, true, 1},     {1000, false, 0}, {255, true, 255}};
    for (const alpha_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        EXPECT_EQ(1, wnd_set_alpha(h.w, c.alpha));
        bool layered = (GetWindowLongPtrW(h.w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        EXPECT_EQ(c.layered, layered);
        if (c.layered) {
            BYTE a = 99;
            DWORD flags = 0;
            ASSERT_TRUE(GetLayeredWindowAttributes(h.w, nullptr, &a, &flags));
            EXPECT_EQ(c.read_back, a);
            EXPECT_EQ((DWORD)LWA_ALPHA, flags & LWA_ALPHA);
        }
    }
    EXPECT_NE(nullptr, (void *)wnd_slwa_proc);
}

TEST(WndClientSize, ExactOnSeveralStyles)
{
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&File");
    AppendMenuW(menu, MF_STRING, 2, L"&Edit");
    struct style_case {
        const char *what;
        DWORD style;
        HMENU menu;
    } cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW, nullptr},
        {"thin popup", WS_POPUP | WS_BORDER, nullptr},
        {"tool window with a thick frame", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, nullptr},
        {"with a menu bar", WS_OVERLAPPEDWINDOW, menu},
    };
    for (const style_case &c : cases) {
        SCOPED_TRACE(c.what);
        window_holder h{make_window(c.style, 50, 50, 200, 150, c.menu)};
        ASSERT_NE(nullptr, h.w);
        for (SIZE want : {SIZE{320, 240}, SIZE{123, 77}, SIZE{640, 301}}) {
            EXPECT_EQ(1, wnd_set_client_size(h.w, want.cx, want.cy));
            RECT cr = {};
            GetClientRect(h.w, &cr);
            EXPECT_EQ(want.cx, cr.right - cr.left);
            EXPECT_EQ(want.cy, cr.bottom - cr.top);
            RECT wr = window_rect(h.w);
            EXPECT_EQ(50, wr.left); // the position is kept
            EXPECT_EQ(50, wr.top);
        }
        if (c.menu)
            SetMenu(h.w, nullptr); // the menu outlives the window; destroyed below
    }
    DestroyMenu(menu);
}

TEST(WndCenter, OnOwnerOrDesktop)
{
    RECT desk = window_rect(GetDesktopWindow());
    LONG desk_cx = (desk.left + desk.right) / 2, desk_cy = (desk.top + desk.bottom) / 2;

    window_holder owner{make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 120, 200, 180)};
    window_holder win{make_window(WS_POPUP, 0, 0, 51, 41)};
    ASSERT_NE(nullptr, owner.w);
    ASSERT_NE(nullptr, win.w);

    // Owner centre (200, 210); a 51 x 41 window starts (51 + 1) / 2 and (41 + 1) / 2 before it.
    EXPECT_EQ(1, wnd_center_on(owner.w, win.w));
    RECT r = window_rect(win.w);
    EXPECT_EQ(200 - 26, r.left);
    EXPECT_EQ(210 - 21, r.top);
    EXPECT_EQ(51, r.right - r.left);

    struct desk_case {
        const char *what;
        HWND owner;
    };
    window_holder far_away{make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, -6000, -6000, 300, 300)};
    window_holder minimised{make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 300)};
    ShowWindow(minimised.w, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(minimised.w));
    const desk_case cases[] = {
        {"null owner", nullptr},
        {"owner off screen", far_away.w},
        {"minimised owner", minimised.w},
        {"owner not a window", (HWND)(INT_PTR)0x7FFF0},
    };
    for (const desk_case &c : cases) {
        SCOPED_TRACE(c.what);
        SetWindowPos(win.w, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(1, wnd_center_on(c.owner, win.w));
        r = window_rect(win.w);
        EXPECT_EQ(desk_cx - 26, r.left);
        EXPECT_EQ(desk_cy - 21, r.top);
    }
    EXPECT_EQ(0, wnd_center_on(owner.w, nullptr));
}

TEST(WndDock, TopRightOfTheWorkspace)
{
    window_holder ws{make_window(WS_POPUP | WS_VISIBLE, 100, 80, 500, 400)};
    window_holder tool{make_window(WS_POPUP, 0, 0, 200, 150)};
    HWND saved = app_workspace_window;
    app_workspace_window = ws.w;
    EXPECT_EQ(1, wnd_dock_top_right(tool.w));
    RECT r = window_rect(tool.w);
    EXPECT_EQ(600 - 24 - 200 - 1, r.left);
    EXPECT_EQ(80 + 24, r.top);
    EXPECT_EQ(200, r.right - r.left);

    // Without a workspace (Config, Version) the window stays where it is.
    app_workspace_window = nullptr;
    SetWindowPos(tool.w, nullptr, 7, 9, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(0, wnd_dock_top_right(tool.w));
    r = window_rect(tool.w);
    EXPECT_EQ(7, r.left);
    EXPECT_EQ(9, r.top);
    app_workspace_window = saved;
}

TEST(UtilPump, DispatchesAndKeepsTheQuit)
{
    window_holder h{make_window(WS_POPUP, 0, 0, 10, 10)};
    util_pump_messages();
    g_custom_seen = 0;
    PostMessageW(h.w, WM_APP + 7, 0, 0);
    PostMessageW(h.w, WM_APP + 7, 0, 0);
    EXPECT_EQ(1, util_pump_messages());
    EXPECT_EQ(2, g_custom_seen);

    PostMessageW(h.w, WM_APP + 7, 0, 0);
    PostQuitMessage(3);
    EXPECT_EQ(0, util_pump_messages());
    EXPECT_EQ(3, g_custom_seen);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit must be left for the loop";
    EXPECT_EQ((UINT)WM_QUIT, msg.message);
}

TEST(WndTaskbar, NeedsCom)
{
    // COM is the caller's business: on a thread without it the object cannot be made.
    int without = -1;
    std::thread t([&] { without = wnd_set_taskbar_progress(1, 2); });
    t.join();
    EXPECT_EQ(0, without);
}

TEST(WndTaskbar, ShowsAndClearsWithCom)
{
    // Every call makes and releases its own object, so repeated showing and clearing keeps working.
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    window_holder main{make_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200)};
    HWND saved = app_main_window;
    app_main_window = main.w;
    const int cases[][2] = {{1, 2}, {2, 2}, {0, 5}, {3, 5}, {7, -1}, {-1, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(1, wnd_set_taskbar_progress(c[0], c[1])) << c[0] << "/" << c[1];
    app_main_window = saved;
    CoUninitialize();
}
