// The workspace window's input: who holds the mouse capture after each press and release, the
// "Image" popup, the histogram panel's tooltip text, the hand tool and the scroll bars.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app_state.h"
#include "app_windows.h"
#include "develio_res.h"
#include "develop_fixture.h"
#include "frame_fixture.h"
#include "status_bar.h"
#include "view_bubble.h"
#include "view_fixture.h"
#include "view_geometry.h"
#include "view_input.h"
#include "view_paint.h"
#include "view_state.h"

namespace {

TEST(ViewScrollRequest, ByRequestCode)
{
    const view_bar_state bar = {0, 2000000, 300000, 5000, 777777};
    const struct {
        int code;
        int32_t pos;
    } cases[] = {
        {SB_LINEDOWN, 5000 + 1024},  {SB_LINEUP, 5000 - 1024},
        {SB_PAGEDOWN, 5000 + 65536}, {SB_PAGEUP, 0},
        {SB_THUMBTRACK, 777777},     {SB_TOP, 0},
        {SB_BOTTOM, 2000000},        {SB_THUMBPOSITION, 5000},
        {SB_ENDSCROLL, 5000},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.pos, view_scroll_request(&bar, c.code)) << "code " << c.code;
    // Near the top of the 32-bit range a page does not wrap around.
    const view_bar_state high = {-100, INT32_MAX, 65536, INT32_MAX - 10, 0};
    EXPECT_EQ(INT32_MAX, view_scroll_request(&high, SB_PAGEDOWN));
    EXPECT_EQ(-100, view_scroll_request(&high, SB_TOP));
}

TEST(ViewHandText, ImagePointUnderTheCursor)
{
    // At zoom 1 with scroll 0 the image starts 20 pixels in: view (19, 30) is image (-1, 10).
    develop_clear_document();
    view_state.view_zoom = 1.0;
    POINT p = {19, 30};
    view_point_to_image(&p);
    wchar_t text[128];
    view_hand_text(text, 128, p.x, p.y);
    EXPECT_STREQ(L"Hand (-1,10)\nRight-click for menu", text);
    view_hand_text(text, 20, INT32_MIN, INT32_MIN); // cut to the buffer, still terminated
    EXPECT_EQ(19u, wcslen(text));
}

// The frame's workspace procedure on a window of its own, a picture larger than the client, the
// histogram panel and a status bar.
class WorkspaceInput : public ViewTest {
protected:
    HWND ws = nullptr, bar = nullptr;
    void SetUp() override
    {
        ViewTest::SetUp();
        view_bubble_expiry = 0;
        ws = frame_test_window(L"KdsTestWorkspaceInput", workspace_wndproc, WS_POPUP | WS_HSCROLL | WS_VSCROLL, 400,
                               300);
        ASSERT_NE(nullptr, ws);
        window = ws; // the fixture destroys it
        view_state.workspace_window = ws;
        app_workspace_window = ws;
        bar = frame_test_window(L"KdsTestWorkspaceStatus", statusbar_wndproc, WS_POPUP, 600, 28);
        app_status_window = bar;
        make_image(1000, 800, view_test_pattern);
        view_update_scrollbars();
        view_update_histogram();
        view_paint(nullptr, false);
    }
    void TearDown() override
    {
        ReleaseCapture();
        frame_test_close_bubble();
        rst_image_free(&view_bubble_image);
        view_bubble_expiry = 0;
        view_mouse_buttons = 0;
        app_status_window = nullptr;
        DestroyWindow(bar);
        ViewTest::TearDown();
    }
    void send(UINT msg, WPARAM keys, POINT p) { SendMessageW(ws, msg, keys, MAKELPARAM(p.x, p.y)); }
    std::wstring status_text() const
    {
        wchar_t t[256] = {};
        GetWindowTextW(bar, t, 256);
        return t;
    }
    POINT on_image() const { return POINT{200, 150}; }
    POINT on_histogram() const
    {
        const RECT &r = view_state.histogram_panel;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT on_notification()
    {
        view_show_bubble(L"SAVE\nImage saved successfully...", 3500);
        const RECT &r = view_state.bubble_rect;
        return POINT{r.left + 3, r.bottom - 3};
    }
};

TEST_F(WorkspaceInput, CaptureTable)
{
    MenuOwner owner;
    ASSERT_NE(nullptr, owner.resources.module) << "the menus come from the built Develio.exe";
    enum where { image, histogram, notification };
    const struct {
        const char *name;
        UINT down, up;
        WPARAM keys;
        where at_down, at_up;
        bool captured_between;
        int popups;
    } cases[] = {
        {"left on the image", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, image, image, true, 0},
        {"right on the image", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, image, image, true, 1},
        {"right on the histogram", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, histogram, histogram, false, 0},
        {"left on the histogram", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, histogram, histogram, false, 0},
        {"left on the notification", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, notification, notification, false, 0},
        {"right on the notification", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, notification, notification, false, 0},
        {"drag from the image onto the notification", WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, image, notification,
         true, 0},
        {"right from the image onto the notification", WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, image, notification,
         true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        rst_image_free(&view_bubble_image);
        view_bubble_expiry = 0;
        MenuOwner::popups.clear();
        SetWindowTextW(bar, L"");
        const POINT down = c.at_down == image       ? on_image()
                           : c.at_down == histogram ? on_histogram()
                                                    : on_notification();
        send(c.down, c.keys, down);
        EXPECT_EQ(c.captured_between, GetCapture() == ws);
        if (c.at_down == histogram) {
            EXPECT_EQ(L"Color Histogram\nColor distribution for current layer", status_text());
        }
        const POINT up = c.at_up == image ? on_image() : c.at_up == histogram ? on_histogram() : on_notification();
        send(c.up, 0, up);
        EXPECT_NE(ws, GetCapture()) << "the capture never outlives the release";
        EXPECT_EQ(c.popups, (int)MenuOwner::popups.size());
        if (c.popups) {
            EXPECT_EQ(CMD_COPY, MenuOwner::popups.back()) << "the \"Image\" menu";
        }
    }
    owner.pump();
    EXPECT_EQ(std::vector<int>{0}, MenuOwner::commands) << "the dismissed menu posts 0";
}

TEST_F(WorkspaceInput, HandToolDragsTheGrabbedPixelAlong)
{
    POINT start = on_image();
    POINT under = start;
    view_point_to_image(&under);
    send(WM_LBUTTONDOWN, MK_LBUTTON, start);
    ASSERT_EQ(ws, GetCapture());
    const POINT to = {start.x - 37, start.y - 21};
    send(WM_MOUSEMOVE, MK_LBUTTON, to);
    POINT now = to;
    view_point_to_image(&now);
    EXPECT_EQ(under.x, now.x);
    EXPECT_EQ(under.y, now.y);
    send(WM_LBUTTONUP, 0, to);
    EXPECT_NE(ws, GetCapture());
    // Without the capture a move only hovers: the view stays.
    const double sx = view_state.view_scroll_x;
    send(WM_MOUSEMOVE, MK_LBUTTON, start);
    EXPECT_EQ(sx, view_state.view_scroll_x);
    EXPECT_EQ(0u, view_mouse_buttons);
}

TEST_F(WorkspaceInput, ScrollBarsMoveTheView)
{
    // Bar units are 1/1024 view pixel; the view takes the position the bar ends up with.
    const struct {
        int msg, code, units;
    } cases[] = {
        {WM_VSCROLL, SB_PAGEDOWN, 65536}, {WM_VSCROLL, SB_LINEDOWN, 1024}, {WM_HSCROLL, SB_PAGEDOWN, 65536},
        {WM_HSCROLL, SB_LINEUP, -1024},   {WM_VSCROLL, SB_PAGEUP, -65536},
    };
    for (const auto &c : cases) {
        const int bar_kind = c.msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
        const int before = GetScrollPos(ws, bar_kind);
        const double other = c.msg == WM_HSCROLL ? view_state.view_scroll_y : view_state.view_scroll_x;
        SendMessageW(ws, c.msg, c.code, 0);
        const double moved = c.msg == WM_HSCROLL ? view_state.view_scroll_x : view_state.view_scroll_y;
        EXPECT_DOUBLE_EQ((before + c.units) / 1024.0, moved) << c.msg << " " << c.code;
        EXPECT_EQ(before + c.units, GetScrollPos(ws, bar_kind));
        EXPECT_EQ(other, c.msg == WM_HSCROLL ? view_state.view_scroll_y : view_state.view_scroll_x);
    }
    // Top and bottom: the bar's own ends, which keep the position within its range.
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(ws, SB_VERT, &si);
    SendMessageW(ws, WM_VSCROLL, SB_TOP, 0);
    EXPECT_DOUBLE_EQ(si.nMin / 1024.0, view_state.view_scroll_y);
    SendMessageW(ws, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_DOUBLE_EQ((si.nMax - (int)si.nPage + 1) / 1024.0, view_state.view_scroll_y);
}

} // namespace
