// Workspace geometry: zoom steps and fits, the mappings, the anchor solver, the scroll bars and the
// zoom animation under a stand-in clock.
#include <gtest/gtest.h>
#include <math.h>

#include "fake_clock.h"
#include "util_time.h"
#include "view_fixture.h"
#include "view_geometry.h"
#include "view_paint.h"
#include "view_state.h"

TEST_F(ViewTest, ZoomCommandSteps)
{
    // No window: the anchor is the (empty) client's centre and nothing is painted.
    struct row {
        int mode;
        double factor, from, to;
        int result;
    };
    const row rows[] = {
        {1, 0, 1.0, 2.0, 1},     {1, 0, 0.05, 0.07, 1},    {1, 0, 0.33, 0.5, 1},      {1, 0, 64.0, 64.0, 0},
        {1, 0, 63.95, 63.95, 0}, {2, 0, 1.0, 0.7, -1},     {2, 0, 0.07, 0.05, -1},    {2, 0, 0.05, 0.05, 0},
        {2, 0, 64.0, 32.0, -1},  {3, 100.0, 1.0, 64.0, 1}, {3, 0.001, 1.0, 0.05, -1}, {3, 1.005, 1.0, 1.0, 0},
        {3, 2.5, 1.0, 2.5, 1},   {0, 0, 4.0, 1.0, -1},     {7, 0, 0.5, 1.0, 1},       {0, 0, 1.0, 1.0, 0},
        {3, NAN, 2.0, 2.0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " from " << r.from);
        view_state.view_zoom = r.from;
        EXPECT_EQ(r.result, view_zoom_command(r.mode, 2, r.factor));
        EXPECT_DOUBLE_EQ(r.to, view_state.view_zoom);
    }
}

TEST(ViewZoom, StepTableIsAscendingAndEndsAt64)
{
    for (int i = 1; i < VIEW_ZOOM_STEP_COUNT; ++i)
        EXPECT_LT(view_zoom_steps[i - 1], view_zoom_steps[i]);
    EXPECT_DOUBLE_EQ(0.01, view_zoom_steps[0]);
    EXPECT_DOUBLE_EQ(64.0, view_zoom_steps[VIEW_ZOOM_STEP_COUNT - 1]);
}

TEST(ViewZoom, FitsForClientAndImage)
{
    // 1000 x 700 client, 4000 x 3000 image: fx = 968 / 4000, fy = 668 / 3000.
    EXPECT_NEAR(0.22267, view_fit_zoom(1000, 700, 4000, 3000), 0.00001);
    // After opening: m = 652 / 3000 = 0.21733, snapped down to 0.2.
    EXPECT_DOUBLE_EQ(0.2, view_fit_snapped_zoom(1000, 700, 4000, 3000));
    // A small image (m = 2.5) snaps to 2; a huge one (m below every step) is clamped to the floor.
    EXPECT_DOUBLE_EQ(2.0, view_fit_snapped_zoom(298, 298, 100, 100));
    EXPECT_DOUBLE_EQ(0.05, view_fit_snapped_zoom(448, 448, 100000, 100000));
    EXPECT_DOUBLE_EQ(64.0, view_fit_zoom(10000, 10000, 2, 2));
    // Within 10 % of the target the snapped fit leaves the zoom alone, outside it does not.
    EXPECT_FALSE(view_zoom_differs(0.2, 0.21, 1.1));
    EXPECT_TRUE(view_zoom_differs(0.2, 0.23, 1.1));
}

TEST_F(ViewTest, FitsWithoutImageChangeNothing)
{
    make_window(400, 300);
    view_state.view_zoom = 3.0;
    EXPECT_EQ(0, view_zoom_fit());
    EXPECT_EQ(0, view_zoom_fit_snapped());
    EXPECT_EQ(3.0, view_state.view_zoom);
}

TEST_F(ViewTest, FitCentresTheImageInTheWindow)
{
    make_window(600, 400);
    make_image(800, 600, view_test_pattern);
    ASSERT_EQ(1, view_zoom_fit());
    const RECT c = client();
    EXPECT_DOUBLE_EQ(view_fit_zoom(c.right, c.bottom, 800, 600), view_state.view_zoom);
    // The centre of pixel (400, 300) lands within a view pixel of the centring point.
    const double z = view_state.view_zoom;
    EXPECT_NEAR((c.right + 15) / 2, 400.5 * z + 20 - view_state.view_scroll_x, 1.0);
    EXPECT_NEAR((c.bottom + 15) / 2, 300.5 * z + 20 - view_state.view_scroll_y, 1.0);
    EXPECT_EQ(0, view_zoom_fit()); // already fitted
}

TEST_F(ViewTest, MappingExamples)
{
    view_state.view_zoom = 1.0;
    const int views[] = {20, 19, 18};
    const int images[] = {0, -1, -2};
    for (int i = 0; i < 3; ++i) {
        POINT p = {views[i], views[i]};
        view_point_to_image(&p);
        EXPECT_EQ(images[i], p.x);
        EXPECT_EQ(images[i], p.y);
    }
    view_state.view_zoom = 2.0;
    POINT p = {19, 20};
    view_point_to_image(&p); // v = -0.5 floors to -1
    EXPECT_EQ(-1, p.x);
    EXPECT_EQ(0, p.y);

    view_state.view_zoom = 0.5;
    RECT r = {0, 0, 9, 9};
    view_rect_to_view(&r);
    EXPECT_EQ(20, r.left);
    EXPECT_EQ(20, r.top);
    EXPECT_EQ(24, r.right);
    EXPECT_EQ(24, r.bottom);

    view_state.view_zoom = 3.0;
    view_state.view_scroll_x = 10.5;
    view_state.view_scroll_y = -4.0;
    POINT q = {7, 2};
    view_point_to_view(&q); // 21 + 20 - 10.5 = 30.5 -> 30; 6 + 20 + 4 = 30
    EXPECT_EQ(30, q.x);
    EXPECT_EQ(30, q.y);
}

TEST_F(ViewTest, MappingRoundTripsAtIntegerZooms)
{
    const double zooms[] = {1, 2, 3, 5, 16, 64};
    const double scrolls[] = {0, 7, -13, 1234};
    for (double z : zooms)
        for (double s : scrolls) {
            view_state.view_zoom = z;
            view_state.view_scroll_x = s;
            view_state.view_scroll_y = -s;
            for (int i = -40; i < 300; i += 7) {
                POINT p = {i, 300 - i};
                view_point_to_view(&p);
                view_point_to_image(&p);
                ASSERT_EQ(i, p.x) << "zoom " << z << " scroll " << s;
                ASSERT_EQ(300 - i, p.y);
                // The view rectangle of one pixel is z x z and starts where the point maps.
                RECT r = {i, i, i, i};
                view_rect_to_view(&r);
                ASSERT_EQ((int)z, r.right - r.left + 1);
            }
        }
}

TEST_F(ViewTest, ZoomSignAroundOne)
{
    const double zooms[] = {0.98, 0.99, 1.0, 1.01, 1.02};
    const int signs[] = {-1, 0, 0, 0, 1};
    for (int i = 0; i < 5; ++i) {
        view_state.view_zoom = zooms[i];
        EXPECT_EQ(signs[i], view_zoom_sign()) << zooms[i];
    }
}

TEST(ViewAnchor, PixelLandsWithinOneViewPixel)
{
    const double zooms[] = {0.05, 0.07, 0.22267, 0.5, 0.99, 1.0, 2.0, 7.3, 24.0, 64.0};
    const int anchors[][4] = {
        {0, 0, 0, 0}, {2000, 1500, 500, 350}, {-3, 7, 20, 20}, {3999, 2999, 999, 699}, {65535, 0, 1, 1}};
    const double starts[] = {0.0, -5000.0, 1e6};
    for (double z : zooms)
        for (const auto &a : anchors)
            for (double s : starts) {
                double sx = s, sy = -s;
                const int passes = view_solve_anchor(z, a[0], a[1], a[2], a[3], &sx, &sy);
                EXPECT_LE(passes, 25);
                // Where the pixel's centre lands, by the mapping's own formula.
                const double cx = (a[0] + 0.5) * z + 20 - sx, cy = (a[1] + 0.5) * z + 20 - sy;
                EXPECT_NEAR(a[2], cx, 1.0) << "zoom " << z << " start " << s;
                EXPECT_NEAR(a[3], cy, 1.0) << "zoom " << z << " start " << s;
            }
}

TEST_F(ViewTest, ZoomCommandKeepsTheAnchorPixel)
{
    make_window(640, 480);
    make_image(300, 200, view_test_pattern);
    view_state.view_zoom = 1.0;
    view_state.view_scroll_x = 37;
    view_state.view_scroll_y = -11;
    const RECT c = client();
    POINT centre = {c.right / 2, c.bottom / 2};
    POINT before = centre;
    view_point_to_image(&before);
    for (int mode : {1, 1, 2, 1, 2, 2, 2}) {
        view_zoom_command(mode, 2, 0);
        POINT now = centre;
        view_point_to_image(&now);
        EXPECT_EQ(before.x, now.x) << view_state.view_zoom;
        EXPECT_EQ(before.y, now.y) << view_state.view_zoom;
    }
    // Anchor 1 keeps the image centre's view position (from 100 % and whole-pixel scrolling, so
    // that the centre's view point maps back onto the centre pixel itself).
    view_zoom_command(3, 2, 1.0);
    view_state.view_scroll_x = 12;
    view_state.view_scroll_y = 30;
    POINT mid = {150, 100};
    view_point_to_view(&mid);
    view_zoom_command(3, 1, 3.0);
    POINT mid_after = mid;
    view_point_to_image(&mid_after);
    EXPECT_EQ(150, mid_after.x);
    EXPECT_EQ(100, mid_after.y);
}

TEST(ViewBars, LayoutForClientSizes)
{
    struct row {
        uint32_t w, h;
        double zoom;
        int cw, ch;
        int64_t hmin, hmax, hpage, vmin, vmax, vpage;
    };
    const row rows[] = {
        // 801 wide: cw = 802, hw = 401.
        {1000, 500, 1.0, 801, 600, 23 - 401, 999 + 401, 802, 23 - 300, 499 + 300, 600},
        {1000, 500, 0.5, 801, 601, 23 - 401, 499 + 401, 802, 23 - 301, 249 + 301, 602},
        {4000, 3000, 0.22267, 1000, 700, 23 - 500, 890 + 500, 1000, 23 - 350, 667 + 350, 700},
        // No image: the rectangle (-1, -1)-(0, 0).
        {0, 0, 2.0, 100, 50, -2 - 50 + 23, 50, 100, -2 - 25 + 23, 25, 50},
    };
    for (const row &r : rows) {
        view_bar_figures h, v;
        view_bar_layout(r.w, r.h, r.zoom, r.cw, r.ch, &h, &v);
        EXPECT_EQ(r.hmin, h.min_px);
        EXPECT_EQ(r.hmax, h.max_px);
        EXPECT_EQ(r.hpage, h.page_px);
        EXPECT_EQ(r.vmin, v.min_px);
        EXPECT_EQ(r.vmax, v.max_px);
        EXPECT_EQ(r.vpage, v.page_px);
        EXPECT_EQ(r.hmin * 1024, h.min_units);
        EXPECT_EQ(r.hmax * 1024, h.max_units);
        EXPECT_EQ(r.hpage * 1024, h.page_units);
        EXPECT_EQ(r.vmax * 1024, v.max_units);
    }
}

TEST(ViewBars, HugeExtentsSaturateInsteadOfWrapping)
{
    // 65,536 columns at zoom 64: 4,194,240 view pixels, far beyond 2,097,151 in 1/1024 units.
    view_bar_figures h, v;
    view_bar_layout(65536, 100, 64.0, 1000, 800, &h, &v);
    EXPECT_EQ(65535LL * 64 + 500, h.max_px);
    EXPECT_EQ(INT32_MAX, h.max_units);
    EXPECT_EQ((23 - 500) * 1024, h.min_units);
    EXPECT_GT(h.max_units, h.min_units);
    EXPECT_EQ(99 * 64 + 400, v.max_px);
    EXPECT_EQ((99 * 64 + 400) * 1024, v.max_units);
    EXPECT_EQ(INT32_MAX, view_scroll_units(3e6));
    EXPECT_EQ(INT32_MIN, view_scroll_units(-3e6));
    EXPECT_EQ(-1536, view_scroll_units(-1.5));
    EXPECT_EQ(2049, view_scroll_units(2.001));
}

TEST_F(ViewTest, ScrollBarsMirrorTheRecord)
{
    make_window(401, 300);
    make_image(1000, 500, view_test_pattern);
    view_state.view_zoom = 1.0;
    view_state.view_scroll_x = 100.25;
    view_state.view_scroll_y = 0;
    EXPECT_NE(0, view_update_scrollbars());
    const RECT c = client();
    view_bar_figures h, v;
    view_bar_layout(1000, 500, 1.0, c.right, c.bottom, &h, &v);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(window, SB_HORZ, &si));
    EXPECT_EQ(h.min_units, si.nMin);
    EXPECT_EQ(h.max_units, si.nMax);
    EXPECT_EQ((UINT)h.page_units, si.nPage);
    EXPECT_EQ(102656, si.nPos); // trunc(100.25 * 1024)
    // Nothing changed: nothing to set.
    EXPECT_EQ(0, view_update_scrollbars());
    // A sub-pixel move is within the bar's tolerance; a whole pixel is not.
    view_state.view_scroll_x = 100.9;
    EXPECT_EQ(0, view_update_scrollbars());
    view_state.view_scroll_x = 101.5;
    EXPECT_NE(0, view_update_scrollbars());
}

TEST_F(ViewTest, CentringPutsTheImageCentreAtTheClientCentre)
{
    make_window(500, 400);
    make_image(121, 81, view_test_pattern);
    view_state.view_zoom = 2.0;
    EXPECT_EQ(1, view_center_image());
    const RECT c = client();
    // The centre of pixel (60, 40) lands within a pixel of ((W + 15) / 2, (H + 15) / 2).
    const double cx = 60.5 * 2.0 + 20 - view_state.view_scroll_x, cy = 40.5 * 2.0 + 20 - view_state.view_scroll_y;
    EXPECT_NEAR((c.right + 15) / 2, cx, 1.0);
    EXPECT_NEAR((c.bottom + 15) / 2, cy, 1.0);
}

namespace {
int place_calls;
void count_place(void *)
{
    ++place_calls;
}

// A counter in milliseconds whose first reading is 1000 and that moves on by step at every reading.
struct ClockSwap {
    fake_clock_scope scope{fake_clock_scope::counter_only};
    explicit ClockSwap(uint64_t step)
    {
        fake_clock.counter = 1000 - step;
        fake_clock.counter_step = step;
    }
};
} // namespace

TEST_F(ViewTest, AnimationFrameCountFollowsTheClock)
{
    struct row {
        double avg;
        uint64_t step;
        int frames;
        double avg_after;
    };
    // Every clock reading adds `step` ms. Frames run while the elapsed time (step, 2 step, ...)
    // is at most 150 ms and stop after the one at 150; the final frame's own time is one step.
    // Without any frame before it, the final frame is placed twice.
    const row rows[] = {
        {5.0, 10, 15 + 1, 7.5},   // frames at 10..150 ms, then the final one
        {5.0, 25, 6 + 1, 15.0},   // 25..150; the final frame took 25 ms: 5 -> 15
        {5.0, 200, 0 + 1, 102.5}, // the first reading is already past the budget
        {74.0, 10, 15 + 1, 42.0}, // still animated below 75 ms
        {80.0, 10, 0 + 1, 45.0},  // above 75 ms: only the final frame
        {200.0, 1, 0 + 1, 100.5},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << "avg " << r.avg << " step " << r.step);
        ClockSwap clock(r.step);
        view_zoom_frame_ms = r.avg;
        view_state.view_zoom = 1.0;
        place_calls = 0;
        EXPECT_EQ(r.frames, view_zoom_animate(2.0, count_place, nullptr));
        EXPECT_EQ(r.frames == 1 ? 2 : r.frames, place_calls);
        EXPECT_DOUBLE_EQ(2.0, view_state.view_zoom);
        EXPECT_NEAR(r.avg_after, view_zoom_frame_ms, 1e-9);
    }
}

TEST_F(ViewTest, AnimationEndsWithAStoppedClock)
{
    ClockSwap clock(0);
    view_zoom_frame_ms = 5.0;
    view_state.view_zoom = 1.0;
    const int frames = view_zoom_animate(0.5, count_place, nullptr);
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 100000);
    EXPECT_DOUBLE_EQ(0.5, view_state.view_zoom);
}

TEST_F(ViewTest, FitAfterOpeningCentresEvenWhenTheZoomStays)
{
    // 300 x 200 in 600 x 400: the snapped fit is 100 %, the zoom already; the scroll left over
    // from the previous picture must not decide where the new one shows.
    make_window(600, 400);
    make_image(300, 200, view_test_pattern);
    view_state.view_zoom = 1.0;
    view_state.view_scroll_x = 900;
    view_state.view_scroll_y = -700;
    EXPECT_EQ(0, view_zoom_fit_snapped());
    EXPECT_EQ(1.0, view_state.view_zoom);
    const RECT c = client();
    EXPECT_NEAR((c.right + 15) / 2, 150.5 + 20 - view_state.view_scroll_x, 1.0);
    EXPECT_NEAR((c.bottom + 15) / 2, 100.5 + 20 - view_state.view_scroll_y, 1.0);
}
