// The Curves and Sharpness windows: the preview throttle (tick differences across the wrap, the gap
// from the measured render time), the slider's level, the channel boxes, Reset, the curves control
// driven by the mouse inside its window, and Apply giving exactly the fine conversion.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <math.h>
#include <optional>
#include <random>
#include <string.h>
#include <string>
#include <vector>

#include "adj_curves.h"
#include "adj_curves_ctrl.h"
#include "adj_render.h"
#include "adj_windows.h"
#include "app_state.h"
#include "bubble_window.h"
#include "develio_res.h"
#include "fake_clock.h"
#include "raw_image.h"
#include "rst_core.h"
#include "tool_window_fixture.h"
#include "util_time.h"
#include "view_bubble.h"
#include "view_state.h"

namespace {

TEST(AdjThrottle, DropsByTickDifferenceAcrossTheWrap)
{
    struct {
        uint32_t last, gap, now;
        bool drops;
    } cases[] = {
        {1000, 60, 1000, true},
        {1000, 60, 1059, true},
        {1000, 60, 1060, false},
        {1000, 60, 5000, false},
        {0, 50, 49, true},
        {0, 50, 50, false},                      // the initial state
        {0xFFFFFFF0u, 50, 0xFFFFFFFFu, true},    // last + gap wraps past zero: still too soon
        {0xFFFFFFF0u, 50, 0x00000021u, true},    // 49 ms later, after the wrap
        {0xFFFFFFF0u, 50, 0x00000022u, false},   // 50 ms later
        {0xFFFFFFC0u, 1000, 0x00000100u, true},  // 320 ms later
        {0xFFFFFFC0u, 1000, 0x000003A8u, false}, // 1000 ms later
    };
    for (const auto &c : cases) {
        adj_render_throttle t = {c.last, c.gap};
        EXPECT_EQ(adj_throttle_drops(&t, c.now), c.drops) << std::hex << c.last << " " << c.now;
    }
}

TEST(AdjThrottle, GapFollowsTheRenderTime)
{
    struct {
        uint32_t ms, gap;
    } cases[] = {
        {0, 20},
        {3, 20}, // fast: 3 + 0 + 10 = 13, raised to 20
        {8, 20}, // 8 + 2 + 10
        {9, 21},
        {40, 60}, // medium: 40 + 10 + 10
        {100, 135},
        {792, 1000}, // 792 + 198 + 10
        {793, 1000},
        {2000, 1000},        // slow: lowered to 1 s
        {0xFFFFFFF0u, 1000}, // a sum that wraps is still slow
        // Sums that wrap to below the floor (9) and into the range (509): a render of some 40 days
        // is slow all the same.
        {0xCCCCCCCCu, 1000}, // 0xCCCCCCCC + 0x33333333 + 10 = 2^32 + 9
        {0xCCCCCE5Cu, 1000}, // 0xCCCCCE5C + 0x33333397 + 10 = 2^32 + 509
    };
    for (const auto &c : cases)
        EXPECT_EQ(adj_throttle_gap(c.ms), c.gap) << c.ms;
}

TEST(AdjSharpnessSlider, EveryPositionSurvivesTheRoundTrip)
{
    for (int p = 0; p <= 100; p++) {
        EXPECT_NEAR(adj_sharpness_level(p), p / 100.0, 1e-12) << p;
        EXPECT_EQ(adj_sharpness_position(adj_sharpness_level(p)), p) << p;
    }
    EXPECT_EQ(adj_sharpness_position(-0.5), 0);
    EXPECT_EQ(adj_sharpness_position(1.7), 100);
    EXPECT_EQ(adj_sharpness_position(NAN), 0);
}

TEST(AdjApplyText, DoneFollowsTheMessageLine)
{
    wchar_t out[256];
    adj_apply_done_text(L"Curves\nRendering HQ curves...", out, 256);
    EXPECT_STREQ(out, L"Curves\nRendering HQ curves...DONE!");
}

// The clock the windows read: ticks set by the test; a counter at 1000 per second that advances by
// fake_clock.counter_step at every reading, so a render measures at least that many ms.
class AdjWindows : public ToolWindowTest {
protected:
    std::vector<uint16_t> samples;
    std::optional<fake_clock_scope> clock;
    void SetUp() override
    {
        ToolWindowTest::SetUp();
        InitCommonControls();
        UnregisterClassW(L"adj_curves_disp", app_instance);
        adj_curves_register(); // under the program's resources, where the dialog looks for it
        reset_curves();
        adj_sharpness = 0.0;
        adj_curves_throttle = {0, 50};
        adj_sharpness_throttle = {0, 50};
        clock.emplace();
        fake_clock.ticks = 100000;
    }
    void TearDown() override
    {
        for (HWND *w : {&app_curves_window, &app_sharpness_window})
            if (*w)
                DestroyWindow(*w);
        if (app_bubble_window)
            DestroyWindow(app_bubble_window);
        pump();
        EXPECT_EQ(app_curves_window, nullptr);
        EXPECT_EQ(app_sharpness_window, nullptr);
        UnregisterClassW(L"adj_curves_disp", app_instance);
        clock.reset();
        reset_curves();
        adj_curves_reset_luts();
        adj_sharpness = 0.0;
        ToolWindowTest::TearDown();
    }
    static void reset_curves()
    {
        for (curve_channel &c : curve_set) {
            adj_curve_reset(&c);
            c.drag_index = -1;
        }
        curve_channel_mask = 7;
    }
    // A developed picture with every level's neighbourhood different, in a fixed global block.
    void develop(uint32_t w, uint32_t h)
    {
        raw48_image &img = view_state.raw48_image;
        img.width = w;
        img.height = h;
        img.stride = w * 6;
        img.pixels = GlobalAlloc(GMEM_FIXED, (SIZE_T)img.stride * h);
        std::mt19937 rng(1234);
        uint16_t *p = (uint16_t *)img.pixels;
        for (uint32_t i = 0; i < w * h * 3; i++)
            p[i] = (uint16_t)rng();
    }
    // The display picture that the stage gives for the current curves (fine or draft) and level.
    std::vector<uint32_t> expected(int fine)
    {
        adj_curves_build_lut16(fine);
        adj_curves_build_lut8();
        rst_image out{};
        EXPECT_EQ(adj_render_display(&view_state.raw48_image, &out), 1);
        std::vector<uint32_t> px = pixels_of(&out);
        rst_image_free(&out);
        return px;
    }
    static std::vector<uint32_t> pixels_of(rst_image *img)
    {
        std::vector<uint32_t> px;
        for (uint32_t y = 0; y < img->height; y++)
            px.insert(px.end(), img->pixels + y * img->stride, img->pixels + y * img->stride + img->width);
        return px;
    }
    static std::vector<uint32_t> shown() { return pixels_of(&view_state.display_image); }
    static LRESULT render(HWND w, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageW(w, msg_adj_render, wp, lp); }
    static void command(HWND w, int id) { SendMessageW(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    static void slide(HWND w, int position)
    {
        HWND slider = GetDlgItem(w, IDC_SH_SLIDER);
        SendMessageW(slider, TBM_SETPOS, TRUE, position);
        SendMessageW(w, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), (LPARAM)slider);
    }
};

TEST_F(AdjWindows, SharpnessSliderShowsTheLevelAndReopensAtIt)
{
    HWND w = adj_sharpness_open(app_main_window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(app_sharpness_window, w);
    HWND slider = GetDlgItem(w, IDC_SH_SLIDER);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 100);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPAGESIZE, 0, 0), 10);
    EXPECT_EQ(text_of(w, IDC_SH_LEVEL), L"0");
    slide(w, 37);
    EXPECT_EQ(text_of(w, IDC_SH_LEVEL), L"37");
    EXPECT_NEAR(adj_sharpness, 0.37, 1e-12);
    command(w, IDCANCEL);
    EXPECT_EQ(app_sharpness_window, nullptr);
    EXPECT_FALSE(IsWindow(w));

    for (int p : {37, 29, 57, 100}) { // 0.29 * 100 and 0.57 * 100 fall just below the whole number
        adj_sharpness = adj_sharpness_level(p);
        w = adj_sharpness_open(app_main_window);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(SendMessageW(GetDlgItem(w, IDC_SH_SLIDER), TBM_GETPOS, 0, 0), p);
        EXPECT_EQ(text_of(w, IDC_SH_LEVEL), std::to_wstring(p));
        DestroyWindow(w);
    }
}

TEST_F(AdjWindows, CurvesCheckBoxesShowAndSetTheMask)
{
    curve_channel_mask = 5;
    HWND w = adj_curves_open(app_main_window);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(checked(w, IDC_CV_RED));
    EXPECT_FALSE(checked(w, IDC_CV_GREEN));
    EXPECT_TRUE(checked(w, IDC_CV_BLUE));
    struct {
        int id;
        uint32_t mask;
    } clicks[] = {{IDC_CV_GREEN, 7}, {IDC_CV_RED, 3}, {IDC_CV_GREEN, 1}, {IDC_CV_BLUE, 0}, {IDC_CV_RED, 4}};
    for (const auto &c : clicks) {
        click(w, c.id);
        EXPECT_EQ(curve_channel_mask, c.mask) << c.id;
    }
}

TEST_F(AdjWindows, OpeningAgainReplacesTheWindow)
{
    HWND first = adj_curves_open(app_main_window);
    HWND second = adj_curves_open(app_main_window);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(app_curves_window, second);
    EXPECT_TRUE(IsWindowVisible(second));
}

TEST_F(AdjWindows, ResetStraightensEveryChannelAndRendersIdentityTables)
{
    develop(16, 9);
    HWND w = adj_curves_open(app_main_window);
    ASSERT_NE(w, nullptr);
    for (curve_channel &c : curve_set) {
        c.points[1].y = 200;
        c.points[2] = {100, 30};
        c.added = 1;
    }
    fake_clock.ticks += 5000;
    ASSERT_EQ(render(w), 1);
    ASSERT_NE(curve_lut16[ADJ_GREEN][40000], 40000);
    fake_clock.ticks += 5000;
    command(w, IDC_CV_RESET);
    for (const curve_channel &c : curve_set) {
        EXPECT_EQ(c.added, 0u);
        EXPECT_EQ(c.points[0].x, 0);
        EXPECT_EQ(c.points[0].y, 0);
        EXPECT_EQ(c.points[1].x, 255);
        EXPECT_EQ(c.points[1].y, 255);
    }
    for (int ch = 0; ch < 3; ch++)
        for (int v = 0; v < ADJ_LUT_SIZE; v++)
            ASSERT_EQ(curve_lut16[ch][v], v) << ch;
}

TEST_F(AdjWindows, CurvesApplyGivesExactlyTheFineConversion)
{
    develop(61, 37);
    for (int ch = 0; ch < 3; ch++) {
        curve_set[ch].points[2] = {40 + 30 * ch, 150 - 20 * ch};
        curve_set[ch].points[3] = {200, 230 - 40 * ch};
        curve_set[ch].added = 2;
    }
    adj_sharpness = 0.3;
    std::vector<uint32_t> draft = expected(0), fine = expected(1);
    ASSERT_NE(draft, fine) << "the curves must tell draft from fine tables";
    adj_curves_reset_luts();

    HWND w = adj_curves_open(app_main_window); // renders a draft preview
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shown(), draft);
    command(w, IDOK); // right after the preview: only a forced render gets through
    EXPECT_EQ(shown(), fine);
    EXPECT_STREQ(view_bubble_text, L"Curves\nRendering HQ curves...DONE!");
}

TEST_F(AdjWindows, SharpnessApplyGivesExactlyTheConversionAtTheLevel)
{
    develop(40, 23);
    curve_set[ADJ_RED].points[2] = {90, 170};
    curve_set[ADJ_RED].added = 1;
    adj_curves_build_lut16(1);
    adj_curves_build_lut8(); // the window renders with the tables as they stand
    HWND w = adj_sharpness_open(app_main_window);
    ASSERT_NE(w, nullptr);
    slide(w, 60); // inside the gap of the opening render: dropped
    adj_sharpness = 0.0;
    std::vector<uint32_t> flat = expected(1);
    adj_sharpness = 0.6;
    std::vector<uint32_t> sharp = expected(1);
    ASSERT_NE(flat, sharp);
    EXPECT_EQ(shown(), flat);
    command(w, IDOK);
    EXPECT_EQ(shown(), sharp);
    EXPECT_STREQ(view_bubble_text, L"Sharpen\nRendering HQ sharpen...DONE!");
}

TEST_F(AdjWindows, ThrottleDropsPreviewsInsideTheGapAndForcedOnesPass)
{
    develop(8, 8);
    HWND w = adj_sharpness_open(app_main_window); // renders at 100000; a 0-ms render leaves a 20-ms gap
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(adj_sharpness_throttle.gap, 20u);
    std::vector<uint32_t> before = shown();
    struct {
        uint32_t at;
        WPARAM wp;
        LPARAM lp;
        LRESULT result;
    } steps[] = {
        {100005, 0, 0, 0},      {100019, 0, 0, 0},      {100020, 0, 0, 1}, // the gap counts from the last render
        {100021, 0, 1, 1},      {100022, 1, 0, 1},                         // forced
        {0xFFFFFFF8u, 0, 0, 1}, {0x00000005u, 0, 0, 0},                    // across the wrap: 13 ms
        {0x0000000Cu, 0, 0, 1},                                            // 20 ms
    };
    for (const auto &s : steps) {
        fake_clock.ticks = s.at;
        EXPECT_EQ(render(w, s.wp, s.lp), s.result) << s.at;
    }
    // A dropped preview is not caught up later: the picture stays until the next render.
    fake_clock.ticks = 0x0000000Du;
    slide(w, 80);
    pump();
    EXPECT_EQ(shown(), before);
    fake_clock.ticks = 0x00000030u;
    slide(w, 81);
    EXPECT_NE(shown(), before);

    fake_clock.counter_step = 2000; // a render that takes 2 s leaves a 1-s gap
    EXPECT_EQ(render(w, 0, 1), 1);
    EXPECT_EQ(adj_sharpness_throttle.gap, 1000u);
    fake_clock.ticks += 999;
    EXPECT_EQ(render(w), 0);
    fake_clock.ticks += 1;
    EXPECT_EQ(render(w), 1);
    fake_clock.counter_step = 40; // 40 ms: 60
    EXPECT_EQ(render(w, 1, 0), 1);
    EXPECT_GE(adj_sharpness_throttle.gap, 60u);
}

TEST_F(AdjWindows, MouseOnTheControlEditsTheCurvesAndRendersDraftTables)
{
    develop(12, 12);
    HWND w = adj_curves_open(app_main_window);
    ASSERT_NE(w, nullptr);
    pump(); // the control's first picture
    HWND control = GetDlgItem(w, IDC_CV_CURVES);
    RECT client;
    GetClientRect(control, &client);
    ASSERT_GT(client.right, 0);
    EXPECT_EQ(adj_curves_width, client.right);
    EXPECT_EQ(adj_curves_height, client.bottom);

    bubble_last_cursor = {-32000, -32000}; // the bubble lays out a text only for a pointer that moved
    SendMessageW(control, WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
    EXPECT_STREQ(bubble_title, L"x=0, y=255");
    EXPECT_STREQ(bubble_body, L"Input-Output mapping");

    fake_clock.ticks += 5000;
    int px = client.right * 3 / 10, py = client.bottom / 5;
    SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(px, py));
    pump();
    int x = px * 255 / client.right, y = 255 - py * 255 / client.bottom;
    for (const curve_channel &c : curve_set) {
        ASSERT_EQ(c.added, 1u);
        EXPECT_EQ(c.points[2].x, x);
        EXPECT_EQ(c.points[2].y, y);
    }
    fake_clock.ticks += 5000;
    int qx = client.right * 6 / 10, qy = client.bottom / 2;
    SendMessageW(control, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(qx, qy));
    pump();
    SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(qx, qy));
    x = qx * 255 / client.right;
    y = 255 - qy * 255 / client.bottom;
    for (const curve_channel &c : curve_set) {
        EXPECT_EQ(c.points[2].x, x);
        EXPECT_EQ(c.points[2].y, y);
        EXPECT_EQ(c.drag_index, -1);
    }
    // The drag step's render built draft tables from the moved points.
    for (int i : {0, 9000, 30000, 47000, 65535}) {
        double v = adj_curve_eval(ADJ_GREEN, 0, i * 0.0038910505836575876);
        EXPECT_EQ(curve_lut16[ADJ_GREEN][i], (uint16_t)floor(v * 257.0 + 0.5)) << i;
    }
    EXPECT_EQ(shown(), expected(0));
}

} // namespace
