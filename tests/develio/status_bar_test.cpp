// The status bar: error words, percent and progress length, the text split, the zoom text, the
// indicator's zones; through the window: texts, the progress bar's life, the clicks on the indicator
// and the size grip's pass-through.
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

TEST(StatusBarText, ErrorWords)
{
    const struct {
        const wchar_t *text;
        bool error;
    } cases[] = {
        {L"RAW ERROR\nOut of Memory", true},
        {L"LOADER\nLoading file...", false},
        {L"LOADER\nLoading FAILED!!", true},
        {L"X\nthe Fail word", true},
        {L"X\nwarning", true},
        {L"Crash ::app! here", true},
        {L"SAVE\nImage saved...", false},
        {L"", false},
    };
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(c.error, status_text_is_error(c.text)) << "row " << row++;
}

TEST(StatusBarText, SplitIntoTitleAndBody)
{
    const struct {
        const wchar_t *raw, *title, *body;
    } cases[] = {
        {L"A\tB\nC", L"A | B", L"C"},
        {L"LOADER\r\nLoading file...", L"LOADER", L"Loading file..."},
        {L"title only", L"title only", L""},
        {L"A\nB\nC", L"A", L"B"},
        {L"A\nB\rC", L"A", L"B"},
        {L"\nbody", L"", L"body"},
        {L"", L"", L""},
    };
    for (const auto &c : cases) {
        wchar_t buf[STATUS_TEXT_CHARS];
        const wchar_t *title, *body;
        status_split_text(c.raw, buf, &title, &body);
        EXPECT_STREQ(c.title, title);
        EXPECT_STREQ(c.body, body);
    }
    // 191 TABs grow to 573 characters: the copy stops at 255.
    std::wstring tabs(191, L'\t');
    wchar_t buf[STATUS_TEXT_CHARS];
    const wchar_t *title, *body;
    status_split_text(tabs.c_str(), buf, &title, &body);
    EXPECT_EQ(255u, wcslen(title));
    EXPECT_EQ(L" |  |  | ", std::wstring(title, 9));
}

TEST(StatusBarProgress, PercentAndLength)
{
    const struct {
        int done, total;
        int32_t percent;
    } cases[] = {
        {1, 3, 33},
        {2, 3, 67},
        {1, 1, 100},
        {0, 0, STATUS_NO_PROGRESS},
        {7, 0, STATUS_NO_PROGRESS},
        {0, 5, 0},
        {-1, 3, -32},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MIN, 1, INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.percent, status_percent(c.done, c.total)) << c.done << "/" << c.total;
    // The fill runs from x 24; complete, it ends one pixel inside the track's end at w - 183.
    EXPECT_EQ(1000 - 184 - 24, status_progress_length(1000, 100));
    EXPECT_EQ(396, status_progress_length(1000, 50)); // 792 / 2, rounded half up
    EXPECT_EQ(8, status_progress_length(1000, 1));
}

TEST(StatusBarProgress, TimeOutAcrossTheWrap)
{
    const struct {
        uint32_t now, last;
        bool expired;
    } cases[] = {
        {5000, 3000, false},
        {5001, 3000, true},
        {2999, 3000, true},                // the clock went back
        {0x000003E8u, 0xFFFFFFF0u, false}, // 1016 ms across the wrap
        {0x00000800u, 0xFFFFFFF0u, true},  // 2064 ms across the wrap
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.expired, status_progress_expired(c.now, c.last)) << c.now << " " << c.last;
}

TEST(StatusBarZoom, TextForEveryZoomStep)
{
    const wchar_t *texts[VIEW_ZOOM_STEP_COUNT] = {L"1%",   L"2%",   L"3%",    L"5%",    L"7%",    L"10%",   L"20%",
                                                  L"30%",  L"50%",  L"70%",   L"100%",  L"200%",  L"300%",  L"400%",
                                                  L"500%", L"800%", L"1000%", L"1600%", L"2400%", L"3200%", L"6400%"};
    wchar_t out[64];
    for (int i = 0; i < VIEW_ZOOM_STEP_COUNT; ++i) {
        status_zoom_text(out, 64, view_zoom_steps[i]);
        EXPECT_STREQ(texts[i], out) << view_zoom_steps[i];
    }
    status_zoom_text(out, 64, 0.25);
    EXPECT_STREQ(L"25%", out);
}

TEST(StatusBarZoom, IndicatorZones)
{
    // On a bar 800 wide the indicator covers x 661 to 720 and y 2 to 25; its last 12 columns step.
    const struct {
        int x, y, zone;
    } cases[] = {
        {700, 10, STATUS_ZONE_MENU},     {661, 2, STATUS_ZONE_MENU},     {708, 25, STATUS_ZONE_MENU},
        {709, 3, STATUS_ZONE_ZOOM_IN},   {719, 14, STATUS_ZONE_ZOOM_IN}, {709, 15, STATUS_ZONE_ZOOM_OUT},
        {719, 25, STATUS_ZONE_ZOOM_OUT}, {720, 10, STATUS_ZONE_ZOOM_IN}, {721, 10, STATUS_ZONE_NONE},
        {660, 10, STATUS_ZONE_NONE},     {700, 1, STATUS_ZONE_NONE},     {700, 26, STATUS_ZONE_NONE},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.zone, status_indicator_zone(800, c.x, c.y)) << c.x << "," << c.y;
}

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
