// Workspace painter: size text, ticks, the repaint rectangle, the histogram, and pixels read back from
// the back buffer (background, image placement, filtering by zoom, partial repaints, tiny clients).
#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "app_state.h"
#include "app_windows.h"
#include "rst_fill.h"
#include "view_bubble.h"
#include "view_fixture.h"
#include "view_geometry.h"
#include "view_paint.h"
#include "util_time.h"
#include "view_state.h"

static const uint32_t background = 0x00485460;

TEST(ViewSizeText, Table)
{
    struct row {
        uint32_t w, h;
        bool image;
        const wchar_t *text;
    };
    const row rows[] = {
        {4000, 3000, true, L" 4000 x 3000 = 12 MPix, x/y=4:3 "},
        {3000, 4000, true, L" 3000 x 4000 = 12 MPix, x/y=3:4 "},
        {1920, 1080, true, L" 1920 x 1080 = 2.074 MPix, x/y=16:9 "},
        {640, 480, true, L" 640 x 480 = 307.2 kPix, x/y=4:3 "},
        {20, 20, true, L" 20 x 20 = 400 Pix, x/y=1:1 "},
        {0, 0, false, L"<<no image loaded>>"},
        // 2^32 pixels: a 32-bit count would wrap to 0 and report "0 Pix".
        {65536, 65536, true, L" 65536 x 65536 = 4295 MPix, x/y=1:1 "},
    };
    for (const row &r : rows) {
        wchar_t out[320];
        view_size_text(out, 320, r.w, r.h, r.image);
        EXPECT_EQ(std::wstring(r.text), std::wstring(out));
    }
}

TEST(ViewTicks, StepAndThickness)
{
    struct row {
        double zoom, step;
        int thickness;
    };
    const row rows[] = {{1.0, 10, 0}, {0.1, 10, 0}, {0.05, 5, 0},   {1.79, 17.9, 0},
                        {1.8, 18, 1}, {4.0, 40, 3}, {64.0, 640, 63}};
    for (const row &r : rows) {
        double step;
        int tk;
        view_tick_spacing(r.zoom, &step, &tk);
        EXPECT_NEAR(r.step, step, 1e-9) << r.zoom;
        EXPECT_EQ(r.thickness, tk) << r.zoom;
    }
}

TEST(ViewRepaintRect, WidensThinAreasAndAddsTheNotification)
{
    const RECT wide_client = {-100, -100, 500, 500}, client = {0, 0, 300, 200};
    RECT p;
    const RECT thin = {2, 10, 4, 50};
    ASSERT_TRUE(view_repaint_rect(&thin, &wide_client, nullptr, &p));
    EXPECT_EQ(-4, p.left);
    EXPECT_EQ(8, p.top);
    EXPECT_EQ(10, p.right);
    EXPECT_EQ(52, p.bottom);
    ASSERT_TRUE(view_repaint_rect(&thin, &client, nullptr, &p));
    EXPECT_EQ(0, p.left);

    const RECT area = {100, 100, 110, 110}, bubble = {20, 52, 160, 100};
    ASSERT_TRUE(view_repaint_rect(&area, &client, &bubble, &p));
    EXPECT_EQ(18, p.left);
    EXPECT_EQ(50, p.top);
    EXPECT_EQ(162, p.right);
    EXPECT_EQ(112, p.bottom);

    ASSERT_TRUE(view_repaint_rect(nullptr, &client, nullptr, &p));
    EXPECT_TRUE(EqualRect(&p, &client));
    const RECT empty = {50, 50, 50, 80}, outside = {400, 300, 450, 350};
    EXPECT_FALSE(view_repaint_rect(&empty, &client, nullptr, &p));
    EXPECT_FALSE(view_repaint_rect(&outside, &client, nullptr, &p));
}

TEST(ViewHistogram, BarHeightIsTheSquareRoot)
{
    EXPECT_EQ(0, view_histogram_bar(0, 7));
    EXPECT_EQ(255, view_histogram_bar(7, 7));
    EXPECT_EQ(128, view_histogram_bar(1, 4));  // 0.5 * 255 + 0.5 = 128
    EXPECT_EQ(64, view_histogram_bar(1, 16));  // 0.25 * 255 + 0.5 = 64.25
    EXPECT_EQ(191, view_histogram_bar(9, 16)); // 0.75 * 255 + 0.5 = 191.75
    EXPECT_EQ(180, view_histogram_bar(1, 2));  // 0.7071 * 255 = 180.3
    // The quotient is taken in single precision: 1 / 100 falls just short of 0.01, so the bar is 25
    // where exact arithmetic would reach 26.
    EXPECT_EQ(25, view_histogram_bar(1, 100));
}

TEST(ViewHistogram, SamplingGrid)
{
    // 512 columns: every third is sampled (512 >> 8 = 2, step 3); 256 rows: every third row.
    std::vector<uint32_t> px(512 * 256, 0x00101010);
    uint32_t counts[3][256];
    struct row {
        uint32_t x, y;
        uint32_t seen;
    };
    const row rows[] = {{3, 0, 1}, {4, 0, 0}, {0, 6, 1}, {0, 7, 0}, {510, 255, 1}, {511, 255, 0}};
    for (const row &r : rows) {
        px[r.y * 512 + r.x] = 0x00FF0000;
        memset(counts, 0, sizeof counts);
        view_histogram_count(px.data(), 512, 512, 256, counts);
        EXPECT_EQ(r.seen, counts[0][255]) << r.x << "," << r.y;
        px[r.y * 512 + r.x] = 0x00101010;
    }
    // At most 256 x 128 samples: a 4000 x 3000 picture gives 250 x 125.
    std::vector<uint32_t> big(4000 * 3000, 0);
    memset(counts, 0, sizeof counts);
    view_histogram_count(big.data(), 4000, 4000, 3000, counts);
    EXPECT_EQ(250u * 125u, counts[1][0]);
}

static uint32_t grey(uint32_t, uint32_t)
{
    return 0x00808080;
}
static uint32_t red(uint32_t, uint32_t)
{
    return 0x00FF0000;
}

static uint32_t hist_px(int x, int y)
{
    const rst_image *h = &view_state.histogram_image;
    return h->pixels[(size_t)h->stride * y + x] & 0x00FFFFFF;
}

TEST_F(ViewTest, HistogramOfUniformGreyAndPureRed)
{
    make_image(300, 200, grey);
    EXPECT_EQ(1, view_update_histogram());
    ASSERT_TRUE(rst_image_is_valid(&view_state.histogram_image));
    ASSERT_EQ(258u, view_state.histogram_image.width);
    ASSERT_EQ(258u, view_state.histogram_image.height);
    rst_lock(&view_state.histogram_image, 0);
    for (int y = 0; y < 256; ++y) // level 128 is column 129: one full white bar
        EXPECT_EQ(0xFFFFFFu, hist_px(129, y));
    for (int x = 1; x <= 256; ++x) // every column keeps its bottom pixel
        EXPECT_EQ(0xFFFFFFu, hist_px(x, 255));
    EXPECT_EQ(0u, hist_px(128, 254));
    EXPECT_EQ(0u, hist_px(130, 0));
    EXPECT_EQ(0u, hist_px(0, 255));
    EXPECT_EQ(0u, hist_px(257, 255));
    rst_unlock(&view_state.histogram_image, 0);

    make_image(300, 200, red);
    view_update_histogram();
    rst_lock(&view_state.histogram_image, 0);
    // Green and blue all at level 0 (column 1): cyan; red all at 255 (column 256).
    EXPECT_EQ(0x00FFFFu, hist_px(1, 0));
    EXPECT_EQ(0x00FFFFu, hist_px(1, 254));
    EXPECT_EQ(0xFFFFFFu, hist_px(1, 255));
    EXPECT_EQ(0xFF0000u, hist_px(256, 0));
    EXPECT_EQ(0xFFFFFFu, hist_px(256, 255));
    EXPECT_EQ(0u, hist_px(100, 100));
    rst_unlock(&view_state.histogram_image, 0);
}

TEST_F(ViewTest, HistogramWithoutImageShowsOnlyTheBottomRow)
{
    view_update_histogram();
    rst_lock(&view_state.histogram_image, 0);
    EXPECT_EQ(0xFFFFFFu, hist_px(1, 255));
    EXPECT_EQ(0xFFFFFFu, hist_px(200, 255));
    EXPECT_EQ(0u, hist_px(1, 254));
    rst_unlock(&view_state.histogram_image, 0);
}

TEST_F(ViewTest, BackgroundAndImagePixelsWhereTheMappingPutsThem)
{
    make_window(400, 300);
    make_image(64, 48, view_test_pattern);
    for (int show : {0, 1}) {
        app_settings.show_pixels = (uint8_t)show;
        view_state.view_zoom = 1.0;
        view_state.view_scroll_x = -80; // image at (100, 100)
        view_state.view_scroll_y = -80;
        EXPECT_EQ(0, view_paint(nullptr, false));
        ASSERT_TRUE(rst_image_is_valid(&view_back_buffer));
        rst_lock(&view_back_buffer, 0);
        EXPECT_EQ(background, buffer_px(360, 60));
        for (uint32_t y = 0; y < 48; y += 5)
            for (uint32_t x = 0; x < 64; x += 3)
                ASSERT_EQ(view_test_pattern(x, y), buffer_px(100 + (int)x, 100 + (int)y) & 0xFFFFFF) << x << "," << y;
        rst_unlock(&view_back_buffer, 0);
    }
    // Zoom 2 with Show Pixels: each image pixel is a 2 x 2 block.
    app_settings.show_pixels = 1;
    view_state.view_zoom = 2.0;
    view_paint(nullptr, false);
    rst_lock(&view_back_buffer, 0);
    for (uint32_t y = 0; y < 48; y += 7)
        for (uint32_t x = 0; x < 64; x += 5)
            for (int d = 0; d < 4; ++d)
                ASSERT_EQ(view_test_pattern(x, y),
                          buffer_px(100 + 2 * (int)x + (d & 1), 100 + 2 * (int)y + (d >> 1)) & 0xFFFFFF);
    rst_unlock(&view_back_buffer, 0);
}

static uint32_t checker(uint32_t x, uint32_t y)
{
    return ((x + y) & 1) ? 0x00FFFFFF : 0x00000000;
}

TEST_F(ViewTest, ShowPixelsFromNinetyNinePercent)
{
    // A one-pixel checkerboard: nearest-neighbour drawing keeps every pixel pure black or white,
    // any filter mixes some of them.
    make_window(400, 400);
    make_image(300, 300, checker);
    view_state.view_scroll_x = view_state.view_scroll_y = -30; // image from (50, 50)
    struct row {
        double zoom;
        int show;
        bool pure;
    };
    const row rows[] = {{0.99, 1, true}, {1.0, 1, true}, {2.0, 1, true}, {0.98, 1, false}, {0.99, 0, false}};
    for (const row &r : rows) {
        app_settings.show_pixels = (uint8_t)r.show;
        view_state.view_zoom = r.zoom;
        view_paint(nullptr, false);
        rst_lock(&view_back_buffer, 0);
        int mixed = 0;
        for (int y = 60; y < 300; ++y)
            for (int x = 60; x < 300; ++x) {
                const uint32_t v = buffer_px(x, y) & 0xFFFFFF;
                mixed += v != 0 && v != 0xFFFFFF;
            }
        rst_unlock(&view_back_buffer, 0);
        if (r.pure)
            EXPECT_EQ(0, mixed) << r.zoom << " show " << r.show;
        else
            EXPECT_GT(mixed, 240) << r.zoom << " show " << r.show;
    }
}

TEST_F(ViewTest, PartialPaintTouchesOnlyItsRegionAndMatchesAFullPaint)
{
    make_window(400, 300);
    make_image(200, 150, view_test_pattern);
    view_state.view_zoom = 1.37;
    view_state.view_scroll_x = -40;
    view_state.view_scroll_y = -30;
    view_paint(nullptr, false);
    rst_lock(&view_back_buffer, 0);
    const std::vector<uint32_t> before = snapshot();
    rst_unlock(&view_back_buffer, 0);

    // A different picture, repainted only around a small area.
    make_image(200, 150, [](uint32_t x, uint32_t y) { return view_test_pattern(x, y) ^ 0x00FFFFFF; });
    const RECT area = {150, 120, 190, 160};
    view_paint(&area, false);
    rst_lock(&view_back_buffer, 0);
    const std::vector<uint32_t> partial = snapshot();
    rst_unlock(&view_back_buffer, 0);
    view_paint(nullptr, false);
    rst_lock(&view_back_buffer, 0);
    const std::vector<uint32_t> full = snapshot();
    rst_unlock(&view_back_buffer, 0);

    const int w = 400;
    int inside_changed = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < w; ++x) {
            const bool in = x >= 148 && x <= 192 && y >= 118 && y <= 162;
            const size_t i = (size_t)y * w + x;
            if (in) {
                ASSERT_EQ(full[i], partial[i]) << x << "," << y;
                inside_changed += partial[i] != before[i];
            } else {
                ASSERT_EQ(before[i], partial[i]) << x << "," << y;
            }
        }
    EXPECT_GT(inside_changed, 40 * 40 / 2);
}

TEST_F(ViewTest, NoImageTextLandsWhereTheFullPaintPutsIt)
{
    make_window(420, 300);
    view_paint(nullptr, false);
    rst_lock(&view_back_buffer, 0);
    const std::vector<uint32_t> full = snapshot();
    // The box is drawn: the centre of the client is not plain background.
    EXPECT_NE(background, buffer_px(210, 150));
    // Spoil the buffer where the repaint will go, so that only what it draws survives there.
    rst_fill_rect(&view_back_buffer, 0, 0, 419, 299, 0x00123456, 0);
    rst_unlock(&view_back_buffer, 0);

    // The left half of the text box only.
    const RECT area = {100, 120, 200, 180};
    view_paint(&area, false);
    rst_lock(&view_back_buffer, 0);
    const std::vector<uint32_t> partial = snapshot();
    rst_unlock(&view_back_buffer, 0);
    int differing = 0, text_pixels = 0;
    for (int y = 118; y <= 182; ++y)
        for (int x = 98; x <= 202; ++x) {
            const size_t i = (size_t)y * 420 + x;
            differing += partial[i] != full[i];
            text_pixels += (full[i] & 0xFFFFFF) == 0xFFFFFF;
        }
    EXPECT_GT(text_pixels, 0);
    EXPECT_EQ(0, differing);
}

TEST_F(ViewTest, TinyClientDrawsNothing)
{
    make_window(200, 200);
    view_paint(nullptr, false);
    const rst_image saved = view_back_buffer;
    rst_lock(&view_back_buffer, 0);
    const std::vector<uint32_t> before = snapshot();
    rst_unlock(&view_back_buffer, 0);
    resize_client(3, 500);
    ASSERT_EQ(3, client().right);
    EXPECT_EQ(0, view_paint(nullptr, false));
    EXPECT_EQ(3, view_last_client.right);
    EXPECT_EQ(saved.pixels, view_back_buffer.pixels);
    EXPECT_EQ(saved.width, view_back_buffer.width);
    rst_lock(&view_back_buffer, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(before[(size_t)y * 200 + x], buffer_px(x, y));
    rst_unlock(&view_back_buffer, 0);
}

TEST_F(ViewTest, NewBackBufferIsPaintedWhole)
{
    make_window(300, 200);
    view_paint(nullptr, false);
    resize_client(600, 450);
    const RECT small = {10, 30, 20, 40};
    view_paint(&small, false);
    ASSERT_GE(view_back_buffer.width, 600u);
    ASSERT_LE(view_back_buffer.width, 632u);
    rst_lock(&view_back_buffer, 0);
    EXPECT_EQ(background, buffer_px(560, 60));
    EXPECT_EQ(background, buffer_px(300, 300));
    rst_unlock(&view_back_buffer, 0);
}

// The background is filled only around the image, so every pixel under the image must come from
// the image itself: a paint over a buffer of a colour no paint makes gives what a paint over the
// previous frame gave, at every zoom, with the image inside, across and beyond the edges.
TEST_F(ViewTest, EveryPixelIsPaintedWhateverTheBufferHeld)
{
    make_window(300, 200);
    make_image(97, 61, view_test_pattern);
    const uint32_t stale = 0x5A123456;
    const double zooms[] = {0.05, 0.3, 0.5, 0.98, 1.0, 1.37, 2.0, 8.0, 64.0};
    const double scrolls[][2] = {{0, 0}, {-150, -90}, {400, 300}, {-10000, 5}, {0, 100000}};
    for (double z : zooms)
        for (int show : {0, 1})
            for (const auto &sc : scrolls) {
                SCOPED_TRACE(testing::Message()
                             << "zoom " << z << " show " << show << " scroll " << sc[0] << "," << sc[1]);
                app_settings.show_pixels = (uint8_t)show;
                view_state.view_zoom = z;
                view_center_image();
                view_state.view_scroll_x += sc[0];
                view_state.view_scroll_y += sc[1];
                view_paint(nullptr, false);
                rst_lock(&view_back_buffer, 0);
                const std::vector<uint32_t> over_frame = snapshot();
                rst_fill_rect(&view_back_buffer, 0, 0, (int32_t)view_back_buffer.width - 1,
                              (int32_t)view_back_buffer.height - 1, stale, 0);
                rst_unlock(&view_back_buffer, 0);
                view_paint(nullptr, false);
                rst_lock(&view_back_buffer, 0);
                const std::vector<uint32_t> over_stale = snapshot();
                rst_unlock(&view_back_buffer, 0);
                ASSERT_EQ(over_frame.size(), over_stale.size());
                for (size_t i = 0; i < over_frame.size(); ++i)
                    ASSERT_EQ(over_frame[i], over_stale[i]) << "pixel " << i % 300 << "," << i / 300;
            }
}

// Columns of row y in [from, to] that differ from the row's value at column `base`.
static std::vector<int> marked_columns(const ViewTest *, int y, int from, int to, int base)
{
    std::vector<int> out;
    const rst_image *bb = &view_back_buffer;
    const uint32_t *row = bb->pixels + (size_t)bb->stride * y;
    for (int x = from; x <= to; ++x)
        if (row[x] != row[base])
            out.push_back(x);
    return out;
}

static uint32_t flat(uint32_t, uint32_t)
{
    return 0x00406080;
}

TEST_F(ViewTest, RulerTicksCountFromTheImageEdge)
{
    make_window(600, 200);
    make_image(1000, 50, flat);
    view_state.view_zoom = 1.0;
    view_state.view_scroll_x = -10;  // x0 = 30
    view_state.view_scroll_y = -100; // the image below the ruler
    view_paint(nullptr, false);
    rst_lock(&view_back_buffer, 0);
    std::vector<int> want_short, want_long;
    for (int x = 31; x <= 597; ++x) {
        const bool centre = x == 530; // XC = 30 + 500: the centre mark stands there instead
        if (((x - 30) % 10 == 0) || centre)
            want_short.push_back(x);
        if (((x - 30) % 100 == 0) || centre)
            want_long.push_back(x);
    }
    EXPECT_EQ(want_short, marked_columns(this, 6, 31, 597, 35));
    EXPECT_EQ(want_long, marked_columns(this, 8, 31, 597, 35));
    rst_unlock(&view_back_buffer, 0);
}

TEST_F(ViewTest, RulerTicksFarIntoAHugelyZoomedImage)
{
    make_window(1400, 200);
    make_image(6000, 100, flat);
    view_state.view_zoom = 64.0;                         // STEP 640, ticks 64 pixels wide
    view_state.view_scroll_x = 20.0 + 640.0 * 210 - 647; // x0 = 647 - 640 * 210: tick 210 (long) at 647
    view_state.view_scroll_y = -280;
    view_paint(nullptr, false);
    rst_lock(&view_back_buffer, 0);
    std::vector<int> want_short, want_long;
    for (int x = 647; x <= 710; ++x) {
        want_short.push_back(x);
        want_long.push_back(x);
    }
    for (int x = 1287; x <= 1350; ++x)
        want_short.push_back(x);
    EXPECT_EQ(want_short, marked_columns(this, 6, 30, 1396, 30));
    EXPECT_EQ(want_long, marked_columns(this, 8, 30, 1396, 30));
    rst_unlock(&view_back_buffer, 0);
}

TEST_F(ViewTest, TimerFollowsTheNotification)
{
    make_window(300, 200);
    EXPECT_EQ(500, view_timer_tick());
    ASSERT_EQ(1, rst_image_create(&view_bubble_image, 60, 30));
    rst_lock(&view_bubble_image, 0);
    rst_fill_rect(&view_bubble_image, 0, 0, 59, 29, 0x00FF0000, 0);
    rst_unlock(&view_bubble_image, 0);
    view_bubble_expiry = time_clock.ticks() + 60000;
    view_paint(nullptr, false); // as showing a notification does
    EXPECT_EQ(20, view_timer_tick());
    // Drawn at (20, 52) while its slide-out is still ahead.
    EXPECT_EQ(20, view_state.bubble_rect.left);
    EXPECT_EQ(52, view_state.bubble_rect.top);
    EXPECT_EQ(80, view_state.bubble_rect.right);
    EXPECT_EQ(56, view_state.bubble_close_rect.top);
    rst_lock(&view_back_buffer, 0);
    EXPECT_EQ(0x00FF0000u, buffer_px(50, 70));
    rst_unlock(&view_back_buffer, 0);
    // Once its time is over the next paint frees it.
    view_bubble_expiry = time_clock.ticks() - 1;
    view_paint(nullptr, false);
    EXPECT_FALSE(rst_image_is_valid(&view_bubble_image));
    EXPECT_EQ(0u, view_bubble_expiry);
    EXPECT_EQ(500, view_timer_tick());
}

TEST_F(ViewTest, WorkspaceWindowRecentresOnResizeAndRunsTheTimer)
{
    // The frame's workspace procedure on a window of its own.
    WNDCLASSW wc = {};
    wc.lpfnWndProc = workspace_wndproc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KdsViewTestFrameWorkspace";
    RegisterClassW(&wc);
    HWND ws = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_HSCROLL | WS_VSCROLL, 0, 0, 400, 300, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, ws);
    view_state.workspace_window = ws;
    make_image(200, 100, view_test_pattern);
    view_state.view_scroll_x = 5000; // far off
    SetWindowPos(ws, nullptr, 0, 0, 500, 350, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT c;
    GetClientRect(ws, &c);
    EXPECT_NEAR((c.right + 15) / 2, 100.5 + 20 - view_state.view_scroll_x, 1.0);
    EXPECT_GE((int)view_back_buffer.width, c.right);
    // A timer message re-samples the histogram.
    rst_image_free(&view_state.histogram_image);
    SendMessageW(ws, WM_TIMER, 1, 0);
    EXPECT_TRUE(rst_image_is_valid(&view_state.histogram_image));
    view_state.workspace_window = window;
    DestroyWindow(ws);
}
