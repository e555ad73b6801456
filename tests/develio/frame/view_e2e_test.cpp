// Workspace end to end: a generated DNG opened as the document is developed, fitted and painted; the
// back buffer is read back for the picture, the histogram panel, the size text and the rulers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "adj_curves.h"
#include "doc_open.h"
#include "dng_writer.h"
#include "test_util.h"
#include "view_fixture.h"
#include "view_paint.h"
#include "view_state.h"

namespace {
const uint32_t background = 0x00485460;

int top_channel(uint32_t p)
{
    return std::max(std::max((int)(p >> 16) & 0xFF, (int)(p >> 8) & 0xFF), (int)p & 0xFF);
}
// Histogram bars added onto the burnt-in panel, against the nearly black panel itself.
bool lit(uint32_t p)
{
    return top_channel(p) >= 0x60;
}
bool dark(uint32_t p)
{
    return top_channel(p) <= 0x20;
}
bool bright(uint32_t p)
{
    return ((p >> 16) & 0xFF) >= 0xE0 && ((p >> 8) & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0;
}

int count_in(const ViewTest *t, int x1, int y1, int x2, int y2, bool (*pred)(uint32_t))
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n += pred(view_back_buffer.pixels[(size_t)view_back_buffer.stride * y + x]);
    (void)t;
    return n;
}
} // namespace

TEST_F(ViewTest, OpenedDngIsFittedWithHistogramSizeTextAndRulers)
{
    make_window(900, 700);
    const std::wstring dir = test_make_temp_dir(L"view_e2e");
    const std::wstring path = dir + L"\\shot.dng";
    dng_options opt = dng_options_default();
    opt.width = 1600;
    opt.height = 1000;
    // Two flat halves: a few levels per channel, so most of the histogram panel stays dark between
    // the bars (a smooth pattern fills nearly every level).
    opt.fill = [](void *, uint32_t x, uint32_t, int) -> uint16_t { return x < 800 ? 0x1800 : 0x7000; };
    ASSERT_TRUE(dng_write_file(path, opt));

    adj_curves_reset_luts(); // the program starts with identity curves
    view_init_state();
    ASSERT_EQ(window, view_state.workspace_window);
    ASSERT_EQ(1, doc_open_file(path.c_str()));
    view_timer_tick(); // the histogram follows the new picture
    view_paint(nullptr, false);

    const RECT c = client();
    const int w = c.right, h = c.bottom;
    const uint32_t iw = view_state.display_image.width, ih = view_state.display_image.height;
    ASSERT_GT(iw, 0u);
    ASSERT_GT(ih, 0u);
    // Fitted after opening: the table step below the fit, the picture centred.
    EXPECT_DOUBLE_EQ(view_fit_snapped_zoom(w, h, iw, ih), view_state.view_zoom);
    RECT iv = {0, 0, (LONG)iw - 1, (LONG)ih - 1};
    view_rect_to_view(&iv);
    EXPECT_NEAR((w + 15) / 2, (iv.left + iv.right) / 2, 2);
    EXPECT_NEAR((h + 15) / 2, (iv.top + iv.bottom) / 2, 2);
    ASSERT_GT(iv.left, 30);
    ASSERT_LT(iv.right, w - 30);

    ASSERT_TRUE(rst_lock(&view_back_buffer, 0));
    ASSERT_TRUE(rst_lock(&view_state.display_image, 0));
    // The picture: where a picture pixel lands, its colour (filtered, so within a few levels).
    int matched = 0, tried = 0;
    for (int k = 1; k < 8; ++k) {
        const uint32_t ix = iw * k / 8, iy = ih * k / 8;
        POINT p = {(LONG)ix, (LONG)iy};
        view_point_to_view(&p);
        const uint32_t want = view_state.display_image.pixels[(size_t)view_state.display_image.stride * iy + ix];
        const uint32_t got = buffer_px(p.x, p.y);
        int diff = 0;
        for (int s = 0; s < 24; s += 8)
            diff = std::max(diff, abs((int)((want >> s) & 0xFF) - (int)((got >> s) & 0xFF)));
        ++tried;
        matched += diff <= 48;
    }
    EXPECT_GE(matched, tried - 1);
    // Background beside the picture, outside its outline.
    EXPECT_EQ(background, buffer_px(iv.right + 4, (iv.top + iv.bottom) / 2));
    // The histogram panel: bars lit over its darkened inside; the corner text is drawn in white;
    // the top ruler covers the background.
    const RECT hp = view_state.histogram_panel;
    EXPECT_EQ(h - 134, hp.top);
    // Two flat halves light only the few columns of their levels.
    const int lit_pixels = count_in(this, 23, h - 131, 145, h - 9, lit);
    EXPECT_GT(lit_pixels, 20);
    EXPECT_LT(lit_pixels, 123 * 123 / 4);
    EXPECT_GT(count_in(this, 23, h - 131, 145, h - 9, dark), 20);
    EXPECT_GT(count_in(this, w - 300, h - 18, w - 3, h - 3, bright), 10);
    EXPECT_NE(background, buffer_px(w / 2 + 40, 8));
    rst_unlock(&view_state.display_image, 0);
    rst_unlock(&view_back_buffer, 0);

    test_remove_tree(dir);
}
