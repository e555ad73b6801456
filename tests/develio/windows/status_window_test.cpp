// The status bar window: texts, the progress bar's life, the clicks on the indicator and the size grip's
// pass-through.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app_state.h"
#include "app_windows.h"
#include "develio_res.h"
#include "fake_clock.h"
#include "frame_fixture.h"
#include "status_bar.h"
#include "view_fixture.h"
#include "view_geometry.h"
#include "view_state.h"

namespace {

// The bar as the frame makes it, beside a workspace with a picture.
class StatusBarWindow : public ViewTest {
protected:
    HWND bar = nullptr;
    void SetUp() override
    {
        ViewTest::SetUp();
        make_window(400, 300);
        make_image(300, 200, view_test_pattern);
        bar = frame_test_window(L"KdsTestStatusBar", statusbar_wndproc, WS_POPUP, 800, 28);
        ASSERT_NE(nullptr, bar);
        ShowWindow(bar, SW_SHOWNA); // painted only while visible
        app_status_window = bar;
        status_progress_percent = 0;
    }
    void TearDown() override
    {
        app_status_window = nullptr;
        DestroyWindow(bar);
        frame_test_close_bubble();
        status_progress_percent = 0;
        ViewTest::TearDown();
    }
    std::wstring text() const
    {
        wchar_t t[256] = {};
        GetWindowTextW(bar, t, 256);
        return t;
    }
    void click(UINT down, UINT up, int x, int y)
    {
        SendMessageW(bar, down, 0, MAKELPARAM(x, y));
        SendMessageW(bar, up, 0, MAKELPARAM(x, y));
    }
};

TEST_F(StatusBarWindow, TextAndErrorFlag)
{
    EXPECT_EQ(1, status_set_text(L"RAW ERROR\nOut of Memory"));
    EXPECT_EQ(L"RAW ERROR\nOut of Memory", text());
    EXPECT_EQ(1, status_error_flag);
    EXPECT_EQ(1, status_set_text(L"LOADER\nLoading file..."));
    EXPECT_EQ(0, status_error_flag);
    EXPECT_EQ(1, status_set_text(nullptr));
    EXPECT_EQ(L"", text());
    // Without a bar nothing happens.
    app_status_window = nullptr;
    EXPECT_EQ(0, status_set_text(L"SAVE\nImage saved successfully..."));
    EXPECT_EQ(0, status_set_progress(1, 2));
    app_status_window = bar;
    EXPECT_EQ(L"", text());
}

TEST_F(StatusBarWindow, ProgressLifeOnTheBar)
{
    fake_clock_scope clock(fake_clock_scope::ticks_only);
    fake_clock.ticks = 0xFFFFF000u;
    EXPECT_EQ(1, status_set_progress(1, 3));
    EXPECT_EQ(33, status_progress_percent);
    EXPECT_EQ(fake_clock.ticks, status_progress_tick);
    // A complete bar is drawn once (status_set_progress paints at once), then gone.
    EXPECT_EQ(1, status_set_progress(1, 1));
    EXPECT_EQ(0, status_progress_percent);
    // No progress: nothing drawn, kept until the timer clears it.
    EXPECT_EQ(1, status_set_progress(0, 0));
    EXPECT_EQ(STATUS_NO_PROGRESS, status_progress_percent);
    // A half bar with no news: kept through 2000 ms (past the tick count's wrap), cleared after.
    EXPECT_EQ(1, status_set_progress(1, 2));
    fake_clock.ticks += 2000;
    SendMessageW(bar, WM_TIMER, 1, 0);
    EXPECT_EQ(50, status_progress_percent);
    fake_clock.ticks += 1;
    SendMessageW(bar, WM_TIMER, 1, 0);
    EXPECT_EQ(0, status_progress_percent);
}

TEST_F(StatusBarWindow, IndicatorClicks)
{
    MenuOwner owner;
    ASSERT_NE(nullptr, owner.resources.module) << "the menus come from the built Develio.exe";
    const int w = 800;
    ASSERT_DOUBLE_EQ(1.0, view_state.view_zoom);
    click(WM_LBUTTONDOWN, WM_LBUTTONUP, w - 85, 8); // upper arrow
    EXPECT_DOUBLE_EQ(2.0, view_state.view_zoom);
    click(WM_RBUTTONDOWN, WM_RBUTTONUP, w - 85, 20); // lower arrow, the right button alike
    EXPECT_DOUBLE_EQ(1.0, view_state.view_zoom);
    click(WM_LBUTTONDOWN, WM_LBUTTONUP, w - 300, 14); // outside: nothing
    EXPECT_DOUBLE_EQ(1.0, view_state.view_zoom);
    EXPECT_TRUE(MenuOwner::popups.empty());
    click(WM_RBUTTONDOWN, WM_RBUTTONUP, w - 120, 14); // the number: the "Zoom" popup
    ASSERT_EQ(1u, MenuOwner::popups.size());
    EXPECT_EQ(CMD_ZOOM_25, MenuOwner::popups[0]);
    EXPECT_DOUBLE_EQ(1.0, view_state.view_zoom);
}

TEST_F(StatusBarWindow, SizeGripCornerPassesThrough)
{
    SetWindowPos(bar, nullptr, 100, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT c;
    GetClientRect(bar, &c);
    const struct {
        int x, y;
        LRESULT hit;
    } cases[] = {
        {c.right - 1, c.bottom - 1, HTTRANSPARENT},
        {c.right - 16, c.bottom - 16, HTTRANSPARENT},
        {c.right - 17, c.bottom - 1, HTCLIENT},
        {c.right - 1, c.bottom - 17, HTCLIENT},
        {10, 10, HTCLIENT},
    };
    for (const auto &k : cases) {
        POINT p = {k.x, k.y};
        ClientToScreen(bar, &p);
        EXPECT_EQ(k.hit, SendMessageW(bar, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y))) << k.x << "," << k.y;
    }
}

} // namespace
