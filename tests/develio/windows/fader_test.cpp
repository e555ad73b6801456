// Window faders: the course of a fade tick by tick, wakes, dimming, hovering and the no-fade switch,
// played against a recorded stand-in for the window calls.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "fader.h"
#include "seam_scope.h"

namespace {

// What the fader did to its window.
struct fake_window {
    int alpha = -1;
    bool visible = true;
    LONG_PTR ex_style = 0;
    std::vector<UINT> timer_periods; // every SetTimer, in order
    int kills = 0;
    int shows_noactivate = 0;
    HWND under_cursor = nullptr;
    HWND child = nullptr; // a child window of the fading window
};
fake_window world;
const HWND the_window = reinterpret_cast<HWND>(0x1230);

UINT_PTR fake_set_timer(HWND, UINT_PTR id, UINT ms)
{
    world.timer_periods.push_back(ms);
    return id;
}
BOOL fake_kill_timer(HWND, UINT_PTR)
{
    ++world.kills;
    return TRUE;
}
// As wnd_set_alpha: above 255 the window only loses its layering, and no opacity is set.
int fake_set_alpha(HWND, int alpha)
{
    if (alpha > 255) {
        world.ex_style &= ~(LONG_PTR)WS_EX_LAYERED;
        return 1;
    }
    world.alpha = alpha;
    world.ex_style |= WS_EX_LAYERED;
    return 1;
}
BOOL fake_show(HWND, int cmd)
{
    BOOL was = world.visible;
    world.visible = cmd != SW_HIDE;
    if (cmd == SW_SHOWNOACTIVATE)
        ++world.shows_noactivate;
    return was;
}
BOOL fake_is_visible(HWND)
{
    return world.visible;
}
BOOL fake_cursor_pos(POINT *pt)
{
    pt->x = pt->y = 5;
    return TRUE;
}
HWND fake_window_at(POINT)
{
    return world.under_cursor;
}
BOOL fake_is_child(HWND parent, HWND w)
{
    return parent == the_window && w && w == world.child;
}

class FaderTest : public ::testing::Test {
protected:
    fader_state f = {};
    seam_scope<fader_window_calls> window_seam{fader_calls};
    void SetUp() override
    {
        world = fake_window{};
        fader_calls = fader_window_calls{fake_set_timer,  fake_kill_timer, fake_set_alpha, fake_show,
                                         fake_is_visible, fake_cursor_pos, fake_window_at, fake_is_child};
        f.window = the_window;
        f.timer_id = 201;
        f.full_alpha = 255;
        f.dim_alpha = 128;
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            fader_tick(&f);
    }
};

} // namespace

// The course after a start with full 255 and dim 128: the first tick at 25 ms, then every 249 ms; the ninth
// tick reaches 2017 ms and the fade begins; 80 ticks of 25 ms later (4017 ms) it is dim and the timer slows.
TEST_F(FaderTest, CourseFromStartFollowsHoldFadeAndDim)
{
    fader_start(&f);
    EXPECT_EQ(world.alpha, 255);
    EXPECT_EQ(f.period_ms, 25);
    struct {
        int tick;
        int elapsed, alpha, period;
    } course[] = {
        {1, 25, 255, 249},    {8, 1768, 255, 249},  {9, 2017, 253, 25}, // 128 + 127 * 1983 / 2000
        {10, 2042, 252, 25},                                            // 128 + 127 * 1958 / 2000
        {49, 3017, 190, 25},                                            // 128 + 127 * 983 / 2000
        {88, 3992, 128, 25},                                            // 127 * 8 / 2000 truncates to 0
        {89, 4017, 128, 999}, {90, 5016, 128, 999},
    };
    int done = 0;
    for (const auto &c : course) {
        ticks(c.tick - done);
        done = c.tick;
        EXPECT_EQ(f.elapsed_ms, c.elapsed) << "tick " << c.tick;
        EXPECT_EQ(world.alpha, c.alpha) << "tick " << c.tick;
        EXPECT_EQ(f.period_ms, c.period) << "tick " << c.tick;
    }
    // The timer is restarted only when the period changes.
    EXPECT_EQ(world.timer_periods, (std::vector<UINT>{25, 249, 25, 999}));
    EXPECT_TRUE(world.visible) << "a dim of 128 keeps the window shown";
}

TEST_F(FaderTest, DimZeroHidesWhenTheFadeEndsAndWakeShowsAgain)
{
    f.dim_alpha = 0;
    f.full_alpha = 240;
    fader_start(&f);
    ticks(88);
    EXPECT_EQ(f.elapsed_ms, 3992);
    EXPECT_TRUE(world.visible);
    EXPECT_EQ(world.alpha, 0); // 240 * 8 / 2000
    ticks(1);
    EXPECT_FALSE(world.visible);

    EXPECT_EQ(fader_wake(&f), 1);
    EXPECT_TRUE(world.visible);
    EXPECT_EQ(world.shows_noactivate, 1);
    EXPECT_EQ(world.alpha, 240);
    EXPECT_EQ(f.elapsed_ms, 0);
    EXPECT_EQ(f.period_ms, 249);
    EXPECT_EQ(world.timer_periods.back(), 249u);
}

TEST_F(FaderTest, WakeInTheMiddleOfTheFadeRestartsTheHold)
{
    fader_start(&f);
    ticks(30); // into the fade
    ASSERT_LT(world.alpha, 255);
    fader_wake(&f);
    EXPECT_EQ(world.alpha, 255);
    EXPECT_EQ(world.shows_noactivate, 0) << "a visible window is not shown again";
    ticks(8); // 8 x 249 = 1992: still holding
    EXPECT_EQ(world.alpha, 255);
    ticks(1);
    EXPECT_EQ(world.alpha, 128 + 127 * (4000 - 2241) / 2000);
}

TEST_F(FaderTest, WakeStoresAFullAlphaAbove255As255)
{
    f.full_alpha = 300;
    fader_wake(&f);
    EXPECT_EQ(f.full_alpha, 255);
    EXPECT_EQ(world.alpha, 255);
    EXPECT_TRUE(world.ex_style & WS_EX_LAYERED) << "255 keeps the window layered";
}

TEST_F(FaderTest, DimNowJumpsToTheEnd)
{
    fader_start(&f);
    EXPECT_EQ(fader_dim_now(&f), 1);
    EXPECT_EQ(f.elapsed_ms, 9999);
    EXPECT_EQ(world.alpha, 128);
    EXPECT_EQ(f.period_ms, 999);
    EXPECT_TRUE(world.visible);
    f.dim_alpha = 0;
    fader_dim_now(&f);
    EXPECT_FALSE(world.visible);
    EXPECT_EQ(world.timer_periods, (std::vector<UINT>{25, 999})) << "the 999-ms timer is not restarted";
}

// With keep_while_hovered a cursor resting over the window or one of its children holds full opacity;
// without it (and with the cursor elsewhere) the window fades.
TEST_F(FaderTest, HoverKeepsTheWindowSolidOnlyWithTheFlag)
{
    const HWND child = reinterpret_cast<HWND>(0x4560);
    world.child = child;
    struct {
        uint8_t keep;
        HWND under;
        bool stays;
    } cases[] = {
        {1, the_window, true}, {1, child, true},       {1, reinterpret_cast<HWND>(0x7890), false},
        {1, nullptr, false},   {0, the_window, false},
    };
    for (const auto &c : cases) {
        SetUp();
        world.child = child;
        world.under_cursor = c.under;
        f.keep_while_hovered = c.keep;
        fader_start(&f);
        ticks(100);
        EXPECT_EQ(world.alpha, c.stays ? 255 : 128) << "keep " << int(c.keep) << " under " << c.under;
        EXPECT_EQ(f.elapsed_ms, c.stays ? 249 : 2017 + 80 * 25 + 11 * 999);
    }
}

// The no-fade switch: every tick unlayers the window and rearms a 999-ms timer; wake and dim do not show
// it or set an opacity. Switched back, the next wake makes it layered again.
TEST_F(FaderTest, FadeOffKeepsTheWindowUnlayered)
{
    fader_start(&f);
    ASSERT_TRUE(world.ex_style & WS_EX_LAYERED);
    f.fade_off = 1;
    world.timer_periods.clear();
    ticks(3);
    EXPECT_FALSE(world.ex_style & WS_EX_LAYERED);
    EXPECT_EQ(f.elapsed_ms, 0);
    EXPECT_EQ(world.timer_periods, (std::vector<UINT>{999, 999, 999}));

    world.visible = false;
    world.alpha = -1;
    EXPECT_EQ(fader_wake(&f), 0);
    EXPECT_FALSE(world.visible) << "wake with fade_off does not show the window";
    EXPECT_EQ(world.alpha, -1);
    EXPECT_EQ(fader_dim_now(&f), 0);
    EXPECT_EQ(world.alpha, -1);

    f.fade_off = 0;
    EXPECT_EQ(fader_wake(&f), 1);
    EXPECT_TRUE(world.ex_style & WS_EX_LAYERED);
    EXPECT_EQ(world.alpha, 255);
    EXPECT_TRUE(world.visible);
}

TEST_F(FaderTest, ADimWindowLeftForWeeksStaysDim)
{
    fader_start(&f);
    fader_dim_now(&f);
    f.elapsed_ms = INT32_MAX - 500;
    ticks(3);
    EXPECT_EQ(f.elapsed_ms, INT32_MAX);
    EXPECT_EQ(world.alpha, 128);
}

TEST_F(FaderTest, StopKillsTheTimer)
{
    fader_start(&f);
    EXPECT_EQ(fader_stop(&f), 1);
    EXPECT_EQ(world.kills, 1);
}
