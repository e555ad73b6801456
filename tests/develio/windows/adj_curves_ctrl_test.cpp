// The curves control: pointer mapping, presses that add, take and delete points per channel mask, drags
// with fixed end x, the point limit, presses outside the control, a control without size, the tooltip
// and the picture's colours.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>

#include "adj_curves.h"
#include "adj_curves_ctrl.h"
#include "app_state.h"
#include "bubble_window.h"
#include "rst_core.h"

namespace {

class CurvesControl : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
    void TearDown() override { reset_all(); }
    static void reset_all()
    {
        for (curve_channel &c : curve_set) {
            adj_curve_reset(&c);
            c.drag_index = -1;
        }
        curve_channel_mask = 7;
    }
    static void add(int ch, int x, int y)
    {
        curve_channel &c = curve_set[ch];
        c.points[2 + c.added] = {x, y};
        c.added++;
    }
    static curve_point pt(int ch, int i) { return curve_set[ch].points[i]; }
};

TEST(CurvesControlMap, PointerToCurveCoordinates)
{
    struct {
        int px, py, w, h;
        bool mapped;
        int x, y;
    } cases[] = {
        {0, 0, 374, 282, true, 0, 255},       // top-left pixel: x 0, y 255
        {373, 281, 374, 282, true, 254, 1},   // 373*255/374 = 254.3, 281*255/282 = 254.1
        {187, 141, 374, 282, true, 127, 128}, // 127.5 -> 127; 255 - 127.5 -> 255 - 127
        {-10, 300, 374, 282, true, -6, -16},  // outside: not clamped here (-6.8 -> -6, 271.2 -> 271)
        {5, 5, 0, 282, false, 0, 0},          {5, 5, 374, 0, false, 0, 0},
    };
    for (const auto &c : cases) {
        int x = 0, y = 0;
        EXPECT_EQ(adj_curves_map(c.px, c.py, c.w, c.h, &x, &y), c.mapped) << c.px << "," << c.py;
        if (c.mapped) {
            EXPECT_EQ(x, c.x) << c.px << "," << c.py;
            EXPECT_EQ(y, c.y) << c.px << "," << c.py;
        }
    }
}

TEST_F(CurvesControl, PressOnEmptySpaceAddsToEveryEnabledChannelAndDragMovesThemTogether)
{
    adj_curves_press(128, 128, false);
    for (int ch = 0; ch < 3; ch++) {
        ASSERT_EQ(curve_set[ch].added, 1u) << ch;
        EXPECT_EQ(curve_set[ch].drag_index, 2) << ch;
        EXPECT_EQ(pt(ch, 2).x, 128);
        EXPECT_EQ(pt(ch, 2).y, 128);
    }
    adj_curves_drag(90, 200);
    for (int ch = 0; ch < 3; ch++) {
        EXPECT_EQ(pt(ch, 2).x, 90) << ch;
        EXPECT_EQ(pt(ch, 2).y, 200) << ch;
    }
    adj_curves_release();
    for (int ch = 0; ch < 3; ch++)
        EXPECT_EQ(curve_set[ch].drag_index, -1);
    adj_curves_drag(10, 10); // no drag after the release
    EXPECT_EQ(pt(ADJ_RED, 2).x, 90);
}

TEST_F(CurvesControl, RightEndPointDraggedLeftKeepsItsX)
{
    adj_curves_press(250, 253, false); // within 8 of (255, 255)
    for (int ch = 0; ch < 3; ch++)
        ASSERT_EQ(curve_set[ch].drag_index, 1) << ch;
    adj_curves_drag(200, 100);
    for (int ch = 0; ch < 3; ch++) {
        EXPECT_EQ(pt(ch, 1).x, 255) << ch;
        EXPECT_EQ(pt(ch, 1).y, 100) << ch;
        EXPECT_EQ(curve_set[ch].added, 0u) << ch;
        EXPECT_EQ(pt(ch, 0).x, 0);
        EXPECT_EQ(pt(ch, 0).y, 0);
    }
    adj_curves_release();
    adj_curves_press(3, 4, false); // the left end point: only its y follows
    adj_curves_drag(60, 40);
    EXPECT_EQ(pt(ADJ_GREEN, 0).x, 0);
    EXPECT_EQ(pt(ADJ_GREEN, 0).y, 40);
}

TEST_F(CurvesControl, RightPressDeletesAddedPointsOnly)
{
    for (int ch = 0; ch < 3; ch++) {
        add(ch, 50, 70);
        add(ch, 120, 160);
        add(ch, 200, 220);
    }
    adj_curves_press(2, 3, true); // the left end point stays
    for (int ch = 0; ch < 3; ch++) {
        EXPECT_EQ(curve_set[ch].added, 3u);
        EXPECT_EQ(curve_set[ch].drag_index, -1);
    }
    adj_curves_press(124, 163, true); // deletes (120, 160); (200, 220) moves down one place
    for (int ch = 0; ch < 3; ch++) {
        ASSERT_EQ(curve_set[ch].added, 2u) << ch;
        EXPECT_EQ(pt(ch, 2).x, 50);
        EXPECT_EQ(pt(ch, 3).x, 200);
        EXPECT_EQ(pt(ch, 3).y, 220);
        EXPECT_EQ(curve_set[ch].drag_index, -1);
    }
    adj_curves_press(100, 30, true); // empty space: the right button adds too
    EXPECT_EQ(curve_set[ADJ_BLUE].added, 3u);
    EXPECT_EQ(pt(ADJ_BLUE, 4).x, 100);
}

TEST_F(CurvesControl, HitTakesTheFirstPointInStoredOrderWithinReach)
{
    add(ADJ_RED, 100, 100);
    add(ADJ_RED, 104, 100);
    curve_channel_mask = 4;
    struct {
        int x, y, index;
    } cases[] = {
        {103, 100, 2},                // 3 from the first point, 1 from the second: the first in stored order
        {107, 100, 2},                // 7 from the first
        {108, 100, 3},                // exactly 8 from the first is out of reach; 4 from the second
        {111, 100, 3}, {104, 106, 2}, // sqrt(16 + 36) = 7.2 from the first
        {104, 107, 3},                // sqrt(16 + 49) = 8.06 from the first, 7 from the second
    };
    for (const auto &c : cases) {
        curve_set[ADJ_RED].drag_index = -1;
        adj_curves_press(c.x, c.y, false);
        EXPECT_EQ(curve_set[ADJ_RED].added, 2u) << c.x << "," << c.y;
        EXPECT_EQ(curve_set[ADJ_RED].drag_index, c.index) << c.x << "," << c.y;
    }
}

TEST_F(CurvesControl, NoMoreThanEighteenAddedPoints)
{
    for (int i = 0; i < 18; i++)
        add(ADJ_GREEN, 10 + 13 * i, 128);
    curve_set[ADJ_GREEN].drag_index = 5;
    adj_curves_press(128, 20, false);
    EXPECT_EQ(curve_set[ADJ_GREEN].added, 18u);
    EXPECT_EQ(curve_set[ADJ_GREEN].drag_index, -1);
    EXPECT_EQ(curve_set[ADJ_RED].added, 1u); // the others still have room
    EXPECT_EQ(curve_set[ADJ_RED].drag_index, 2);
    adj_curves_drag(140, 30);
    for (uint32_t i = 2; i < 20; i++)
        EXPECT_EQ(pt(ADJ_GREEN, (int)i).y, 128) << i;
}

TEST_F(CurvesControl, ChannelMaskLimitsPressesToItsChannels)
{
    struct {
        uint32_t mask;
        uint32_t added[3]; // blue, green, red
    } cases[] = {{4, {0, 0, 1}}, {2, {0, 1, 0}}, {1, {1, 0, 0}}, {5, {1, 0, 1}}, {0, {0, 0, 0}}};
    for (const auto &c : cases) {
        reset_all();
        curve_channel_mask = c.mask;
        adj_curves_press(60, 180, false);
        for (int ch = 0; ch < 3; ch++) {
            EXPECT_EQ(curve_set[ch].added, c.added[ch]) << "mask " << c.mask << " channel " << ch;
            EXPECT_EQ(curve_set[ch].drag_index, c.added[ch] ? 2 : -1);
        }
        adj_curves_release();
    }
}

TEST_F(CurvesControl, PressesAndDragsOutsideAreClampedToTheRange)
{
    adj_curves_press(400, -20, false); // captured press beyond the right and bottom edges
    ASSERT_EQ(curve_set[ADJ_RED].added, 1u);
    EXPECT_EQ(pt(ADJ_RED, 2).x, 255);
    EXPECT_EQ(pt(ADJ_RED, 2).y, 0);
    adj_curves_drag(-30, 999);
    EXPECT_EQ(pt(ADJ_RED, 2).x, 0);
    EXPECT_EQ(pt(ADJ_RED, 2).y, 255);
}

TEST(CurvesControlTip, TextShowsTheUnclampedMapping)
{
    wchar_t text[64];
    adj_curves_tip_text(0, 255, text, 64);
    EXPECT_STREQ(text, L"x=0, y=255\nInput-Output mapping");
    adj_curves_tip_text(-4, 300, text, 64);
    EXPECT_STREQ(text, L"x=-4, y=300\nInput-Output mapping");
}

// The picture: the light background, each curve in its own colour (the subtracted colours leave the
// channel's own), the larger marker of an edited channel.
TEST_F(CurvesControl, PictureShowsEachCurveInItsColour)
{
    ASSERT_NE(rst_get_thread_ctx(), nullptr);
    add(ADJ_RED, 64, 224);
    add(ADJ_BLUE, 192, 32);
    curve_channel_mask = 4 | 1;
    rst_image pic{};
    ASSERT_EQ(adj_curves_draw(&pic, 256, 256), 1);
    ASSERT_EQ(pic.width, 256u);
    ASSERT_EQ(pic.height, 256u);
    auto at = [&](int x, int y) { return pic.pixels[y * pic.stride + x]; };
    auto r = [](uint32_t p) { return (int)(p >> 16 & 255); };
    auto g = [](uint32_t p) { return (int)(p >> 8 & 255); };
    auto b = [](uint32_t p) { return (int)(p & 255); };
    // Marker centres at (W2-1)*x/255 and (H2-1)*(255-y)/255 on the 512-pixel drawing, halved.
    uint32_t red = at(511 * 64 / 255 / 2, 511 * (255 - 224) / 255 / 2);
    EXPECT_GT(r(red), g(red) + 60) << std::hex << red;
    EXPECT_GT(r(red), b(red) + 60) << std::hex << red;
    uint32_t blue = at(511 * 192 / 255 / 2, 511 * (255 - 32) / 255 / 2);
    EXPECT_GT(b(blue), r(blue) + 60) << std::hex << blue;
    EXPECT_GT(b(blue), g(blue) + 60) << std::hex << blue;
    // Far from every line: the button face.
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    uint32_t bg = at(40, 150);
    EXPECT_NEAR(r(bg), GetRValue(face), 2);
    EXPECT_NEAR(g(bg), GetGValue(face), 2);
    EXPECT_NEAR(b(bg), GetBValue(face), 2);
    rst_image_free(&pic);
    EXPECT_EQ(adj_curves_draw(&pic, 0, 10), 0);
    EXPECT_EQ(pic.pixels, nullptr);
}

// A control whose stored size is 0 (before its first redraw, or with an empty client) ignores the
// mouse instead of dividing by it.
TEST_F(CurvesControl, ControlWithoutSizeIgnoresTheMouse)
{
    adj_curves_register();
    HWND parent = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    HWND w = CreateWindowW(L"adj_curves_disp", L"", WS_CHILD, 0, 0, 0, 0, parent, (HMENU)1140, app_instance, nullptr);
    ASSERT_NE(w, nullptr);
    adj_curves_width = adj_curves_height = 0;
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    for (int ch = 0; ch < 3; ch++)
        EXPECT_EQ(curve_set[ch].added, 0u);
    EXPECT_EQ(GetCapture(), nullptr);
    DestroyWindow(parent);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace
