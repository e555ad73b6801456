// Config's list-item routines: the origin-anchored plain fill, the rounded fill and frame that ignore the
// clip rectangle, and the check-box strip loaded from a bitmap and burnt into an item.
#include <gtest/gtest.h>

#include <vector>

#include "guarded_image.h"
#include "rst_aa.h"
#include "rst_item.h"

namespace {

const uint32_t background = 0x00102030, paint = 0x00A0B0C0;

struct plain_case {
    const char *name;
    int32_t x, y;
    int want_result;
    int32_t want[4]; // inclusive rectangle that is filled
};

// The negative side of a corner becomes the first corner and is clamped to 0; the other side is 0.
const plain_case plain_cases[] = {
    {"negative x", -5, 3, 1, {0, 0, 0, 3}},        {"negative y", 4, -7, 1, {0, 0, 4, 0}},
    {"both negative", -1, -1, 1, {0, 0, 0, 0}},    {"inside", 3, 2, 1, {0, 0, 3, 2}},
    {"beyond the image", 40, 25, 1, {0, 0, 9, 9}}, {"origin", 0, 0, 1, {0, 0, 0, 0}},
};

TEST(ItemFill, PlainFillTakesTheRectangleFromTheOrigin)
{
    guarded_image h(10, 10);
    for (const plain_case &c : plain_cases) {
        h.fill(background);
        EXPECT_EQ(c.want_result, rst_fill_rect_plain(&h.img, c.x, c.y, paint)) << c.name;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                bool inside = x >= c.want[0] && x <= c.want[2] && y >= c.want[1] && y <= c.want[3];
                ASSERT_EQ(inside ? paint : background, h.at(x, y)) << c.name << " at " << x << "," << y;
            }
        EXPECT_TRUE(h.frame_intact()) << c.name;
    }
}

TEST(ItemFill, PlainFillOfNoImageFailsWithoutWriting)
{
    rst_image none = {};
    EXPECT_EQ(0, rst_fill_rect_plain(&none, 5, 5, paint));
    EXPECT_EQ((uint32_t)RST_ST_ARG, rst_get_thread_ctx()->status);
}

TEST(ItemFill, RoundedFillAndFrameIgnoreTheClipRectangle)
{
    guarded_image a(24, 16), b(24, 16);
    clip_reset cr;
    rst_set_clip(0, 0, 2, 2);
    a.fill(background);
    b.fill(background);
    ASSERT_EQ(1, rst_fill_round_rect_aa_plain(&a.img, 1, 1, 22, 14, 3, 3, paint, paint, paint, paint));
    ASSERT_EQ(1, rst_fill_round_rect_aa(&b.img, 1, 1, 22, 14, 3, 3, paint, paint, paint, paint, RST_F_CLIP));
    // The clipped call leaves the middle alone; the plain one covers it fully.
    EXPECT_EQ(background, b.at(12, 8));
    EXPECT_EQ(paint, a.at(12, 8));

    a.fill(background);
    ASSERT_EQ(1, rst_fill_round_rect_aa_frame(&a.img, 23, 15, 4, 4));
    EXPECT_EQ(0x00AABBCCu, a.at(12, 0)) << "the middle of the top edge is wholly covered";
    EXPECT_EQ(0x00AABBCCu, a.at(0, 8));
    EXPECT_EQ(0x00AABBCCu, a.at(23, 15 - 8));
    EXPECT_NE(0x00AABBCCu, a.at(0, 0)) << "the corner is rounded";
    EXPECT_TRUE(a.frame_intact());
}

TEST(ItemFill, FrameWithNegativeCornerAnchorsAtTheOrigin)
{
    guarded_image a(20, 10);
    a.fill(background);
    // (-5, 9): the rectangle (-5, 0)-(0, 9), of which only column 0 lies in the image.
    rst_fill_round_rect_aa_frame(&a.img, -5, 9, 0, 0);
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(0x00AABBCCu, a.at(0, y)) << y;
        EXPECT_EQ(background, a.at(1, y)) << y;
    }
}

// A 32 x 16 bitmap of the given bit depth whose pixel (x, y) is colour(x, y) (0x00RRGGBB).
uint32_t strip_colour(int x, int y)
{
    // White everywhere but a dark diagonal and a mid-grey square in each cell.
    int cx = x % 16;
    if (cx == y)
        return 0x00200000u | (uint32_t)(x * 4);
    if (cx >= 6 && cx <= 9 && y >= 6 && y <= 9)
        return 0x00808080u + (uint32_t)(x >= 16 ? 0x10 : 0);
    return 0x00FFFFFFu;
}

HBITMAP make_strip_bitmap(int bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 32;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = (WORD)bits;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits_out = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_out, nullptr, 0);
    if (!bm)
        return nullptr;
    const int stride = bits == 32 ? 32 * 4 : (32 * 3 + 3) & ~3;
    uint8_t *p = (uint8_t *)bits_out;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t c = strip_colour(x, y);
            uint8_t *q = p + y * stride + x * (bits / 8);
            q[0] = (uint8_t)c;
            q[1] = (uint8_t)(c >> 8);
            q[2] = (uint8_t)(c >> 16);
            if (bits == 32)
                q[3] = 0x7F; // a stray transparency the 32-bit load keeps
        }
    GdiFlush();
    return bm;
}

uint32_t burn_oracle(uint32_t p, uint32_t c)
{
    uint32_t r = c & 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        int v = (int)((p >> (8 * i)) & 0xFF) + (int)((c >> (8 * i)) & 0xFF) - 255;
        r |= (uint32_t)(v < 0 ? 0 : v) << (8 * i);
    }
    return r;
}

struct strip_holder {
    HBITMAP bm;
    explicit strip_holder(int bits) : bm(make_strip_bitmap(bits)) {}
    ~strip_holder()
    {
        rst_image_free(&rst_strip_image);
        DeleteObject(bm);
    }
};

TEST(ItemStrip, LoadReadsTheBitmapAndClearsTransparencyOfBitmapsWithoutIt)
{
    for (int bits : {24, 32}) {
        strip_holder s(bits);
        ASSERT_TRUE(s.bm);
        ASSERT_EQ(1, rst_strip_load_hbitmap(s.bm)) << bits;
        ASSERT_EQ(32u, rst_strip_image.width);
        ASSERT_EQ(16u, rst_strip_image.height);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                uint32_t want = strip_colour(x, y) | (bits == 32 ? 0x7F000000u : 0);
                ASSERT_EQ(want, rst_strip_image.pixels[(size_t)rst_strip_image.stride * y + x])
                    << bits << " bits at " << x << "," << y;
            }
    }
}

TEST(ItemStrip, ClearAlphaClearsTheTransparencyFromTheOrigin)
{
    {
        strip_holder s(32); // every pixel loaded with transparency 0x7F
        ASSERT_EQ(1, rst_strip_load_hbitmap(s.bm));
        EXPECT_EQ(1, rst_strip_clear_alpha(5, 3));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                uint32_t want = strip_colour(x, y) | (x <= 5 && y <= 3 ? 0u : 0x7F000000u);
                ASSERT_EQ(want, rst_strip_image.pixels[(size_t)rst_strip_image.stride * y + x]) << x << "," << y;
            }
    }
    EXPECT_EQ(0, rst_strip_clear_alpha(5, 3)) << "no strip loaded";
}

TEST(ItemStrip, LoadOfNoBitmapFails)
{
    EXPECT_EQ(0, rst_strip_load_hbitmap(nullptr));
    EXPECT_FALSE(rst_image_is_valid(&rst_strip_image));
}

TEST(ItemStrip, BurnOfACellKeepsTheBackgroundUnderWhite)
{
    strip_holder s(24);
    ASSERT_EQ(1, rst_strip_load_hbitmap(s.bm));
    for (int first : {0, 16}) {
        guarded_image t(40, 24);
        t.fill(0x00CCEECC);
        ASSERT_EQ(1, rst_strip_burn_cell(&t.img, first, first + 15));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                uint32_t want = 0x00CCEECC;
                if (x >= 4 && x <= 19 && y >= 4 && y <= 19)
                    want = burn_oracle(0x00CCEECC, strip_colour(first + x - 4, y - 4));
                ASSERT_EQ(want, t.at(x, y)) << first << " at " << x << "," << y;
            }
        EXPECT_EQ(0x00CCEECCu, t.at(5, 4)) << "white strip pixel";
        EXPECT_NE(0x00CCEECCu, t.at(4, 4)) << "dark strip pixel";
    }
}

TEST(ItemStrip, BurnStretchesOtherWidthsAndSkipsColumnsOutsideTheStrip)
{
    strip_holder s(24);
    ASSERT_EQ(1, rst_strip_load_hbitmap(s.bm));
    struct {
        int32_t first, last;
    } ranges[] = {{0, 31}, {8, 15}, {-8, 7}, {24, 39}};
    for (auto r : ranges) {
        guarded_image t(24, 24);
        t.fill(0x00CCEECC);
        ASSERT_EQ(1, rst_strip_burn_cell(&t.img, r.first, r.last)) << r.first;
        for (int y = 4; y <= 19; ++y)
            for (int x = 4; x <= 19; ++x) {
                // Nearest-lower column of the range, stepped over the 16 target columns.
                int64_t sx = r.first + (int64_t)(x - 4) * (r.last - r.first + 1) / 16;
                uint32_t want = sx < 0 || sx > 31 ? 0x00CCEECC : burn_oracle(0x00CCEECC, strip_colour((int)sx, y - 4));
                ASSERT_EQ(want, t.at(x, y)) << r.first << ".." << r.last << " at " << x << "," << y;
            }
    }
}

TEST(ItemStrip, BurnRefusesBadRangesAndClipsToASmallTarget)
{
    strip_holder s(24);
    ASSERT_EQ(1, rst_strip_load_hbitmap(s.bm));
    guarded_image t(10, 8);
    t.fill(0x00CCEECC);
    EXPECT_EQ(0, rst_strip_burn_cell(&t.img, 5, 4));
    EXPECT_EQ(0, rst_strip_burn_cell(&t.img, -20, -1));
    EXPECT_EQ(0, rst_strip_burn_cell(&t.img, 32, 47));
    rst_image none = {};
    EXPECT_EQ(0, rst_strip_burn_cell(&none, 0, 15));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(0x00CCEECCu, t.at(x, y));
    // Only the part of the square inside a 10 x 8 target is written: a row too wide would run into
    // the next row or the frame, a column too long past the last row into the frame.
    ASSERT_EQ(1, rst_strip_burn_cell(&t.img, 0, 15));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            uint32_t want = x >= 4 && y >= 4 ? burn_oracle(0x00CCEECC, strip_colour(x - 4, y - 4)) : 0x00CCEECCu;
            ASSERT_EQ(want, t.at(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(t.frame_intact());
}

TEST(ItemStrip, BurnWithoutAStripFails)
{
    rst_image_free(&rst_strip_image);
    guarded_image t(24, 24);
    EXPECT_EQ(0, rst_strip_burn_cell(&t.img, 0, 15));
}

} // namespace
