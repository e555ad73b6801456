// Every command that changes the view leaves the workspace and the status bar on screen as a full repaint
// of both would draw them: the windows' pixels are read back from the display after the command and
// again after everything has been composed anew.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app_state.h"
#include "develio_res.h"
#include "dialog_driver.h"
#include "dng_writer.h"
#include "doc_open.h"
#include "fake_clock.h"
#include "frame_fixture.h"
#include "main_window_fixture.h"
#include "rst_core.h"
#include "status_bar.h"
#include "test_util.h"
#include "view_paint.h"
#include "view_state.h"

namespace {

// A window's client area as the display shows it now, transparency byte clear.
std::vector<uint32_t> on_screen(HWND window, int *w, int *h)
{
    RECT c;
    GetClientRect(window, &c);
    *w = c.right;
    *h = c.bottom;
    std::vector<uint32_t> px;
    rst_image img = {};
    if (*w <= 0 || *h <= 0 || rst_image_create(&img, *w, *h) != 1)
        return px;
    HDC mem = nullptr;
    if (rst_get_dc(&img, &mem)) {
        HDC dc = GetDC(window);
        BitBlt(mem, 0, 0, *w, *h, dc, 0, 0, SRCCOPY);
        ReleaseDC(window, dc);
        rst_release_dc(&img, &mem);
    }
    if (const uint32_t *p = rst_lock(&img, 0)) {
        for (int y = 0; y < *h; ++y)
            for (int x = 0; x < *w; ++x)
                px.push_back(p[(size_t)img.stride * y + x] & 0xFFFFFF);
        rst_unlock(&img, 0);
    }
    rst_image_free(&img);
    return px;
}

struct screen_shot {
    std::vector<uint32_t> workspace, status;
    int ww = 0, wh = 0, sw = 0, sh = 0;
};

screen_shot take_screen()
{
    screen_shot s;
    s.workspace = on_screen(app_workspace_window, &s.ww, &s.wh);
    s.status = on_screen(app_status_window, &s.sw, &s.sh);
    return s;
}

// Empty when both agree; otherwise how many pixels differ and where the first one is.
std::string screen_difference(const char *name, const std::vector<uint32_t> &shown, const std::vector<uint32_t> &full,
                              int w)
{
    if (shown.size() != full.size())
        return std::string(name) + ": the window changed size";
    size_t count = 0, first = 0;
    for (size_t i = shown.size(); i-- > 0;)
        if (shown[i] != full[i]) {
            ++count;
            first = i;
        }
    if (!count)
        return "";
    char text[200];
    snprintf(text, sizeof text, "%s: %zu pixels differ, the first at (%d, %d): shown %06X, repainted %06X", name, count,
             (int)(first % w), (int)(first / w), shown[first], full[first]);
    return text;
}

struct ViewRepaintTest : MainWindowTest {
    // The notification slides by the tick count; held still, a repaint a moment later draws it alike.
    fake_clock_scope ticks{fake_clock_scope::ticks_only};
    std::wstring dir;

    void SetUp() override
    {
        fake_clock.ticks = 1000;
        MainWindowTest::SetUp();
        // The workspace's timer repaints on its own schedule (histogram, notification, size check);
        // what is compared here is what each command leaves on screen by itself.
        KillTimer(app_workspace_window, 1);
        // The status bar draws a hover frame under the pointer: the pointer rests over the workspace.
        RECT r;
        GetWindowRect(app_workspace_window, &r);
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        dir = test_make_temp_dir(L"repaint");
    }
    void TearDown() override
    {
        frame_test_close_bubble();
        MainWindowTest::TearDown();
        test_remove_tree(dir);
    }
    // Everything composed anew: the workspace's painter over its whole client, the status bar wholly
    // invalidated, and both brought to the screen.
    void repaint_all()
    {
        view_paint(nullptr, true);
        RedrawWindow(app_status_window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        pump();
    }
    void send(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        SendMessageW(window, message, wparam, lparam);
    }
    void click_status(int x, int y)
    {
        send(app_status_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        send(app_status_window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    int status_width()
    {
        RECT c;
        GetClientRect(app_status_window, &c);
        return c.right;
    }
    void custom_zoom(const wchar_t *text)
    {
        run_modal_dialog(
            L"Enter Zoom", [&] { return (INT_PTR)command(CMD_ZOOM_CUSTOM); },
            [&](HWND dialog) {
                SetDlgItemTextW(dialog, IDC_INPUT_EDIT, text);
                SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            });
    }
};

TEST_F(ViewRepaintTest, EveryViewChangeLeavesTheScreenAsAFullRepaint)
{
    dng_options opt = dng_options_default();
    opt.width = 360;
    opt.height = 240;
    const std::wstring raw = dir + L"\\shot.dng";
    ASSERT_TRUE(dng_write_file(raw, opt));
    make_image(400, 300);
    const HWND ws = app_workspace_window;

    struct view_case {
        const char *name;
        std::function<void()> act;
        bool zoom_changes; // the case is only worth its name when the zoom moves
    };
    const view_case cases[] = {
        {"Zoom 25%", [&] { command(CMD_ZOOM_25); }, true},
        {"Zoom 400%", [&] { command(CMD_ZOOM_400); }, true},
        {"Zoom 100%", [&] { command(CMD_ZOOM_100); }, true},
        {"Fit To Window", [&] { command(CMD_ZOOM_FIT); }, true},
        {"Zoom 50%", [&] { command(CMD_ZOOM_50); }, true},
        {"Fit To Window again", [&] { command(CMD_ZOOM_FIT); }, true},
        {"Custom zoom 250%", [&] { custom_zoom(L"250"); }, true},
        {"wheel forward", [&] { send(app_main_window, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0); }, true},
        {"Ctrl and wheel back",
         [&] { send(app_main_window, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)(short)-240), 0); }, true},
        {"indicator up arrow", [&] { click_status(status_width() - 85, 8); }, true},
        {"indicator down arrow", [&] { click_status(status_width() - 85, 20); }, true},
        {"scroll a line right", [&] { send(ws, WM_HSCROLL, SB_LINEDOWN, 0); }, false},
        {"scroll a page down", [&] { send(ws, WM_VSCROLL, SB_PAGEDOWN, 0); }, false},
        {"scroll to the left end", [&] { send(ws, WM_HSCROLL, SB_TOP, 0); }, false},
        {"hand tool drag",
         [&] {
             send(ws, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300));
             send(ws, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(447, 331));
             send(ws, WM_LBUTTONUP, 0, MAKELPARAM(447, 331));
         },
         false},
        {"Show Pixels on Zoom", [&] { command(CMD_SHOW_PIXELS); }, false},
        {"window restored and resized",
         [&] {
             ShowWindow(app_main_window, SW_RESTORE);
             SetWindowPos(app_main_window, nullptr, 0, 0, 820, 660, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         false},
        {"window maximised", [&] { ShowWindow(app_main_window, SW_MAXIMIZE); }, false},
        {"Zoom 25% before a file", [&] { command(CMD_ZOOM_25); }, true},
        {"file opened and fitted", [&] { doc_open_file(raw.c_str()); }, true},
        {"Reload", [&] { command(CMD_RELOAD); }, false},
        {"Zoom 400% after the file", [&] { command(CMD_ZOOM_400); }, true},
        {"Fit To Window after the file", [&] { command(CMD_ZOOM_FIT); }, true},
    };
    for (const view_case &c : cases) {
        SCOPED_TRACE(c.name);
        repaint_all();
        const double zoom = view_state.view_zoom;
        c.act();
        pump();
        if (c.zoom_changes) {
            ASSERT_NE(zoom, view_state.view_zoom);
        }
        const screen_shot shown = take_screen();
        ASSERT_FALSE(shown.workspace.empty());
        ASSERT_FALSE(shown.status.empty());
        repaint_all();
        const screen_shot full = take_screen();
        EXPECT_EQ("", screen_difference("workspace", shown.workspace, full.workspace, full.ww));
        EXPECT_EQ("", screen_difference("status bar", shown.status, full.status, full.sw));
    }
}

// The capture above sees a stale window: a status bar whose text changed without a repaint is told
// apart from one repainted.
TEST_F(ViewRepaintTest, AStaleWindowIsToldApart)
{
    make_image(400, 300);
    repaint_all();
    const screen_shot before = take_screen();
    SetWindowTextW(app_status_window, L"TITLE\nchanged behind the screen's back");
    const screen_shot stale = take_screen();
    EXPECT_EQ("", screen_difference("status bar", before.status, stale.status, stale.sw));
    repaint_all();
    const screen_shot full = take_screen();
    EXPECT_NE("", screen_difference("status bar", stale.status, full.status, full.sw));
}

} // namespace
