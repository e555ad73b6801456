// The in-view notification: error style, the slide-out curve over a wrapping tick count, the picture,
// the repeat guard and the close box.
#include <gtest/gtest.h>
#include <windows.h>

#include "app_state.h"
#include "fake_clock.h"
#include "frame_fixture.h"
#include "view_bubble.h"
#include "view_fixture.h"
#include "view_input.h"
#include "view_paint.h"
#include "view_state.h"

namespace {

TEST(ViewBubbleStyle, ErrorWordsInAnyCase)
{
    const struct {
        const wchar_t *text;
        bool error;
    } cases[] = {
        {L"RAW ERROR\nOut of Memory", true},
        {L"CLIPBOARD ERROR\nImage NOT copied!", true},
        {L"SAVE\nImage saved successfully...", false},
        {L"LOADER\nLoading FAILED!!...", true},
        {L"LOADER\nLoading file...", false},
        {L"RAW\nWarning: dark frame ignored", true},
        {L"RAW\nout OF mEmOrY", true},
        {L"RAW\nthe check did fail", false}, // only the status bar takes "fail" alone
        {L"", false},
    };
    int row = 0;
    for (const auto &c : cases)
        EXPECT_EQ(c.error, view_bubble_is_error(c.text)) << "row " << row++;
}

// A 140-pixel picture: 1066 ms of slide; at 20 until the slide begins, -72 after 166 ms of it,
// -137 with 500 ms left, -140 at the end.
TEST(ViewBubbleSlide, FifthPowerCurveOfA140PixelPicture)
{
    const struct {
        int32_t remaining;
        int x;
    } cases[] = {
        {4566, 20}, {1067, 20}, {900, -72}, {500, -137}, {1, -140}, {0, -140}, {-3000, -140}, {INT32_MAX, 20},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.x, view_bubble_offset_at(c.remaining, 140)) << c.remaining;
}

class ViewBubbleTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        view_bubble_expiry = 0;
    }
    void TearDown() override
    {
        rst_image_free(&view_bubble_image);
        view_bubble_expiry = 0;
        frame_test_close_bubble();
        ViewTest::TearDown();
    }
};

TEST_F(ViewBubbleTest, SlideAcrossTheTickCountsWrap)
{
    fake_clock_scope clock(fake_clock_scope::ticks_only);
    fake_clock.ticks = 0xFFFFFF00u;
    ASSERT_EQ(1, rst_image_create(&view_bubble_image, 140, 30));
    EXPECT_EQ(1066, view_bubble_slide_ms());
    view_bubble_expiry = fake_clock.ticks + 3500 + 1066; // lies past the wrap
    EXPECT_EQ(20, view_bubble_slide_offset());
    fake_clock.ticks += 3500 + 166;
    EXPECT_EQ(-72, view_bubble_slide_offset());
    fake_clock.ticks += 400;
    EXPECT_EQ(-137, view_bubble_slide_offset());
    RECT r, close;
    ASSERT_TRUE(view_bubble_rects(fake_clock.ticks, &r, &close));
    EXPECT_EQ(-137, r.left);
    EXPECT_EQ(3, r.right);
    EXPECT_EQ(3 - 24, close.left);
    fake_clock.ticks += 500;
    EXPECT_EQ(-140, view_bubble_slide_offset());
    EXPECT_FALSE(view_bubble_rects(fake_clock.ticks, &r, &close));
    fake_clock.ticks += 0x7FFFFFFF; // long past: still over, never "far ahead"
    EXPECT_EQ(-140, view_bubble_slide_offset());
}

// Measures text as the notification does (a screen context, the font it uses).
static SIZE measure(HFONT font, const wchar_t *text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r = {0, 0, 0, 0};
    DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_NOPREFIX);
    if (old)
        SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    SIZE s = {r.right, r.bottom};
    return s;
}

static uint32_t pic_px(int x, int y)
{
    const rst_image *p = &view_bubble_image;
    return p->pixels[(size_t)p->stride * y + x];
}

TEST_F(ViewBubbleTest, PictureSizeColoursAndEndTime)
{
    make_window(400, 300);
    fake_clock_scope clock(fake_clock_scope::ticks_only);
    fake_clock.ticks = 1000;
    const struct {
        const wchar_t *text, *title, *body;
        uint32_t close_box;
    } cases[] = {
        {L"SAVE\nImage saved successfully...", L"SAVE", L"Image saved successfully...", 0x40DDEECC},
        {L"RAW ERROR\nOut of Memory", L"RAW ERROR", L"Out of Memory", 0x40FFFFCC},
        {L"OPEN", L"OPEN", nullptr, 0x40DDEECC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << (int)wcslen(c.text));
        ASSERT_EQ(1, view_show_bubble(c.text, 3500));
        ASSERT_TRUE(rst_image_is_valid(&view_bubble_image));
        const SIZE t = measure(ui_font_title, c.title);
        int w = t.cx + 24, h = t.cy;
        if (c.body) {
            const SIZE b = measure(ui_font_body, c.body);
            w = b.cx > w ? b.cx : w;
            h += b.cy;
        }
        const int pw = (int)view_bubble_image.width, ph = (int)view_bubble_image.height;
        EXPECT_EQ(w + 12, pw);
        EXPECT_EQ(h + 6, ph);
        EXPECT_EQ(fake_clock.ticks + 3500u + (uint32_t)((pw + 20) * 20 / 3), view_bubble_expiry);
        ASSERT_TRUE(rst_lock(&view_bubble_image, 0));
        EXPECT_EQ(0xFFu, pic_px(0, 0) >> 24) << "the rounded corner stays invisible";
        EXPECT_EQ(c.close_box, pic_px(pw - 16, 18)) << "close box below the cross, 25 % transparent";
        rst_unlock(&view_bubble_image, 0);
        // Shown at once at the top left of the workspace.
        EXPECT_EQ(20, view_state.bubble_rect.left);
        EXPECT_EQ(52, view_state.bubble_rect.top);
        EXPECT_EQ(20 + pw, view_state.bubble_rect.right);
        fake_clock.ticks += 10000; // let it end before the next case
        view_paint(nullptr, false);
        EXPECT_FALSE(rst_image_is_valid(&view_bubble_image));
    }
}

TEST_F(ViewBubbleTest, RepeatGuard)
{
    make_window(400, 300);
    fake_clock_scope clock(fake_clock_scope::ticks_only);
    fake_clock.ticks = 0x7FFFF000u;
    const wchar_t *text = L"RAW\nUnpacking image... ";
    ASSERT_EQ(1, view_show_bubble(text, 4000));
    const uint32_t first = view_bubble_expiry;

    fake_clock.ticks += 900; // 3100 + slide left, more than 3000
    EXPECT_EQ(1, view_show_bubble(text, 4000));
    EXPECT_EQ(first, view_bubble_expiry) << "same text, same time: dropped";

    EXPECT_EQ(1, view_show_bubble(text, 3000));
    EXPECT_EQ(fake_clock.ticks + 3000u + (uint32_t)view_bubble_slide_ms(), view_bubble_expiry) << "another time: shown";
    const uint32_t second = view_bubble_expiry;

    // Removed, the guard still remembers it while its old end lies far enough ahead.
    EXPECT_EQ(1, view_show_bubble(nullptr, 0));
    EXPECT_FALSE(rst_image_is_valid(&view_bubble_image));
    EXPECT_EQ(1, view_show_bubble(text, 3000));
    EXPECT_FALSE(rst_image_is_valid(&view_bubble_image));
    EXPECT_EQ(second, view_bubble_expiry);

    // With three quarters of the time or less ahead, it is shown anew.
    fake_clock.ticks = second - 2250;
    EXPECT_EQ(1, view_show_bubble(text, 3000));
    EXPECT_TRUE(rst_image_is_valid(&view_bubble_image));

    // Once the painter has retired it, the same text comes back even where the tick count's top bit
    // makes "0 - now" look far ahead.
    fake_clock.ticks += 100000;
    view_paint(nullptr, false);
    ASSERT_EQ(0u, view_bubble_expiry);
    fake_clock.ticks = 0x90000000u;
    EXPECT_EQ(1, view_show_bubble(text, 3000));
    EXPECT_TRUE(rst_image_is_valid(&view_bubble_image));
}

TEST_F(ViewBubbleTest, CloseBoxStartsTheSlideOnce)
{
    make_window(400, 300);
    fake_clock_scope clock(fake_clock_scope::ticks_only);
    fake_clock.ticks = 5000;
    ASSERT_EQ(1, view_show_bubble(L"SAVE\nImage saved successfully...", 3500));
    const int slide = view_bubble_slide_ms();
    fake_clock.ticks += 500; // 3000 ms before the slide begins
    view_paint(nullptr, false);
    const RECT close = view_state.bubble_close_rect, bubble = view_state.bubble_rect;
    EXPECT_EQ(bubble.right - 24, close.left);
    EXPECT_EQ(56, close.top);

    view_mouse_buttons = 1;
    // Elsewhere on the picture: handled, nothing changes.
    const uint32_t before = view_bubble_expiry;
    EXPECT_EQ(1, view_hit_test(VIEW_HIT_UP, bubble.left + 3, bubble.bottom - 2));
    EXPECT_EQ(before, view_bubble_expiry);
    // On the close box: the end comes to now + the slide time; a second click changes nothing.
    EXPECT_EQ(1, view_hit_test(VIEW_HIT_UP, close.left + 4, close.top + 4));
    EXPECT_EQ(fake_clock.ticks + (uint32_t)slide, view_bubble_expiry);
    fake_clock.ticks += 100;
    EXPECT_EQ(1, view_hit_test(VIEW_HIT_UP, close.left + 4, close.top + 4));
    EXPECT_EQ(fake_clock.ticks - 100 + (uint32_t)slide, view_bubble_expiry);
    view_mouse_buttons = 0;
}

// While sliding, every repaint covers where the picture was and where it goes: no trace is left
// behind and no part of it is cut off.
TEST_F(ViewBubbleTest, SlideRepaintLeavesNoTrace)
{
    make_window(400, 300);
    view_update_histogram(); // the histogram panel in place, as after start-up
    view_paint(nullptr, false);
    fake_clock_scope clock(fake_clock_scope::ticks_only);
    fake_clock.ticks = 100;
    ASSERT_EQ(1, view_show_bubble(L"SAVE\nImage saved successfully...", 3500));
    const uint32_t end = view_bubble_expiry;
    for (int left : {900, 600, 300, 100}) {
        fake_clock.ticks = end - (uint32_t)left;
        const RECT elsewhere = {300, 250, 310, 260};
        view_paint(&elsewhere, false); // any repaint takes the notification along
        const std::vector<uint32_t> partial = snapshot();
        view_paint(nullptr, false);
        const std::vector<uint32_t> full = snapshot();
        const int w = client().right;
        int diffs = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (full[i] != partial[i] && diffs++ < 5)
                ADD_FAILURE() << left << " ms left: pixel (" << i % w << ", " << i / w << ") " << std::hex << partial[i]
                              << " where the full paint has " << full[i];
    }
}

} // namespace
