// Anti-aliased shapes: worked coverage and colours, clipping, corner order, far-off shapes, and
// the caller's rounding state kept.
#include <gtest/gtest.h>

#include "rst_aa.h"
#include "rst_core.h"
#include "shape_test_util.h"

namespace {

const uint32_t white = 0x00FFFFFFu;

// What black laid over white by `cov` subsamples gives (mix by 4 x coverage).
uint32_t black_over_white(uint32_t cov)
{
    return cov >= 64 ? 0 : oracle_mix(white, 0, 4 * cov);
}

} // namespace

TEST(AaRoundRect, WorkedCoverage)
{
    guarded_image g(12, 12, white, shape_frame);
    expect_fp_kept("solid round rect",
                   [&] { EXPECT_EQ(1, rst_fill_round_rect_aa_solid(&g.img, 0, 0, 9, 9, 2, 2, 0x00000000u)); });
    EXPECT_EQ(0x00BBBBBBu, g.at(0, 0));
    EXPECT_EQ(0x00272727u, g.at(1, 0));
    EXPECT_EQ(0x001B1B1Bu, g.at(0, 1));
    EXPECT_EQ(0u, g.at(2, 0));
    EXPECT_EQ(0u, g.at(1, 1));
    // The other corners mirror the first.
    const int corners[3][2] = {{9, 0}, {0, 9}, {9, 9}};
    for (const auto &c : corners) {
        int sx = c[0] == 9 ? -1 : 1, sy = c[1] == 9 ? -1 : 1;
        EXPECT_EQ(0x00BBBBBBu, g.at(c[0], c[1]));
        EXPECT_EQ(0x00272727u, g.at(c[0] + sx, c[1]));
        EXPECT_EQ(0x001B1B1Bu, g.at(c[0], c[1] + sy));
    }
    EXPECT_EQ(white, g.at(10, 5));
    EXPECT_EQ(white, g.at(5, 10));

    g.fill(white);
    rst_fill_round_rect_aa_solid(&g.img, 0, 0, 9, 9, 4, 4, 0x00000000u);
    const uint32_t row0[10] = {0, 8, 40, 56, 64, 64, 56, 40, 8, 0};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(black_over_white(row0[x]), g.at(x, 0)) << "column " << x;
    EXPECT_TRUE(g.frame_intact());
}

TEST(AaRoundRect, GradientClipAndCornerOrder)
{
    clip_reset cr;
    guarded_image full(12, 12, 0x80123456u, shape_frame);
    expect_fp_kept("gradient round rect",
                   [&] { EXPECT_EQ(1, rst_fill_round_rect_aa(&full.img, 0, 0, 9, 9, 2, 2, 0, 0, white, white, 0)); });
    EXPECT_EQ(0x00151515u, full.at(4, 0)); // colour of the row's last sub-row, fy = 22
    EXPECT_EQ(0x00FFFFFFu, full.at(4, 9));

    guarded_image clipped(12, 12, 0x80123456u, shape_frame);
    rst_set_clip(0, 0, 4, 9);
    rst_fill_round_rect_aa(&clipped.img, 0, 0, 9, 9, 2, 2, 0, 0, white, white, RST_F_CLIP);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(x <= 4 ? full.at(x, y) : 0x80123456u, clipped.at(x, y)) << x << "," << y;

    // Swapped corners carry their colours with them.
    const uint32_t a = 0x00FF0000u, b = 0x0000FF00u, c = 0x000000FFu, d = 0x00808080u;
    guarded_image one(12, 12, white, shape_frame), two(12, 12, white, shape_frame);
    rst_fill_round_rect_aa(&one.img, 9, 9, 0, 0, 3, 2, a, b, c, d, 0);
    rst_fill_round_rect_aa(&two.img, 0, 0, 9, 9, 3, 2, d, c, b, a, 0);
    EXPECT_EQ(one.block(), two.block());
    EXPECT_NE(white, one.at(9, 9));

    // One pixel wide or high: nothing drawn.
    guarded_image g(12, 12, white, shape_frame);
    EXPECT_EQ(0, rst_fill_round_rect_aa(&g.img, 3, 0, 3, 9, 2, 2, 0, 0, 0, 0, 0));
    EXPECT_EQ(0, rst_fill_round_rect_aa_solid(&g.img, 0, 4, 9, 4, 2, 2, 0));
    EXPECT_EQ(0, rst_fill_bubble_bg(&g.img, 0, 4, 0, 9));
    EXPECT_TRUE(g.changed(white).empty());
}

TEST(AaRoundRect, SquareCornersAtRadiusZero)
{
    guarded_image g(12, 12, white, shape_frame);
    EXPECT_EQ(1, rst_fill_round_rect_aa_solid(&g.img, 1, 1, 8, 8, 0, 0, 0x00000000u));
    pixel_set want;
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x)
            want.insert({x, y});
    EXPECT_EQ(want, g.changed(white));
    EXPECT_EQ(0u, g.at(1, 1));
    EXPECT_EQ(0u, g.at(8, 8));
}

TEST(AaRoundRect, BubbleColours)
{
    guarded_image g(24, 12, 0x00123456u, shape_frame);
    expect_fp_kept("bubble", [&] { EXPECT_EQ(1, rst_fill_bubble_bg(&g.img, 0, 0, 19, 9)); });
    EXPECT_EQ(0x00DFDEA8u, g.at(10, 0));
    EXPECT_EQ(0x00FFEE99u, g.at(10, 9));
    EXPECT_NE(0x00DFDEA8u, g.at(0, 0)); // rounded corner: partly covered
    EXPECT_EQ(0x00123456u, g.at(20, 5));
}

TEST(AaThickLine, WorkedCoverage)
{
    guarded_image g(14, 10, white, shape_frame);
    expect_fp_kept("thick line", [&] { EXPECT_EQ(1, rst_draw_thick_line_aa(&g.img, 2, 5, 9, 5, 3, 0)); });
    for (int x = 1; x <= 10; ++x)
        EXPECT_EQ(0u, g.at(x, 5)) << x;
    for (int x = 2; x <= 9; ++x) {
        EXPECT_EQ(0x001F1F1Fu, g.at(x, 4)) << x;
        EXPECT_EQ(0u, g.at(x, 6)) << x;
        EXPECT_EQ(0x00DFDFDFu, g.at(x, 7)) << x;
    }
    EXPECT_EQ(0x00838383u, g.at(1, 4));
    EXPECT_EQ(0x00838383u, g.at(10, 4));
    EXPECT_EQ(0x00434343u, g.at(1, 6));
    EXPECT_EQ(0x00434343u, g.at(10, 6));
    EXPECT_EQ(white, g.at(5, 2));
    EXPECT_EQ(white, g.at(12, 5));

    // Reversed end points draw the same line.
    guarded_image r(14, 10, white, shape_frame);
    rst_draw_thick_line_aa(&r.img, 9, 5, 2, 5, 3, 0);
    EXPECT_EQ(g.block(), r.block());

    // A half-transparent colour weighs every coverage by q = 127, its T byte mixed in too.
    guarded_image t(14, 10, white, shape_frame);
    const uint32_t colour = 0x80000000u;
    rst_draw_thick_line_aa(&t.img, 2, 5, 9, 5, 3, colour);
    const struct {
        int x, y;
        uint32_t cov;
    } known[] = {{5, 5, 64}, {5, 4, 56}, {1, 4, 31}, {1, 6, 47}, {5, 7, 8}};
    for (const auto &k : known) {
        uint32_t f = 4 * k.cov < 256 ? 4 * k.cov : 256;
        EXPECT_EQ(oracle_mix(white, colour, (127 * f) >> 8), t.at(k.x, k.y)) << k.x << "," << k.y;
    }

    // By subtraction: full coverage gives the saturating difference.
    guarded_image s(14, 10, white, shape_frame);
    expect_fp_kept("sub line", [&] { EXPECT_EQ(1, rst_draw_thick_line_sub(&s.img, 2, 5, 9, 5, 3, 0x00404040u)); });
    EXPECT_EQ(0x00BFBFBFu, s.at(5, 5));
    EXPECT_EQ(oracle_mix(white, 0x00BFBFBFu, 4 * 56), s.at(5, 4));
}

TEST(AaThickLine, SlantedLineIsSymmetricAndInside)
{
    // A 45-degree line: its rows mirror its columns.
    guarded_image g(20, 20, white, shape_frame);
    rst_draw_thick_line_aa(&g.img, 3, 3, 15, 15, 2, 0);
    EXPECT_EQ(0u, g.at(9, 9));
    EXPECT_EQ(white, g.at(15, 3));
    EXPECT_EQ(white, g.at(3, 15));
    EXPECT_TRUE(g.frame_intact());
}

TEST(AaRadialSub, WorkedWeights)
{
    guarded_image g(12, 12, white, shape_frame);
    expect_fp_kept("radial sub",
                   [&] { EXPECT_EQ(1, rst_fill_ellipse_radial_sub(&g.img, 0, 0, 9, 9, 0x00000000u, 0x00FFFFFFu)); });
    EXPECT_EQ(0x00E7E7E7u, g.at(4, 4));
    EXPECT_EQ(0x00000000u, g.at(9, 4));
    EXPECT_EQ(white, g.at(0, 0));
    EXPECT_EQ(0, rst_fill_ellipse_radial_sub(&g.img, 0, 12, 9, 20, 0, white));
}

// The set-up rounds to nearest, the rows truncate, whatever the caller's mode. For rx = 1.5 the
// set-up's 16,777,216 / 2.25 = 7,456,540.44 rounds to 7,456,540.5 (truncated: 7,456,540). At x + 0.5
// - cx = 1.5 the row then gives 2.25 x 7,456,540.5 = 16,777,216.1, truncated to 16,777,216, a root
// of 4,096 and the weight 256: the colour is the outer white and white minus white is black. A
// truncated set-up would give 16,777,215, the weight 255 and 0x00010101 left.
TEST(AaRadialSub, SetUpRoundsToNearestRowsTruncate)
{
    guarded_image line(4, 1, white, shape_frame);
    expect_fp_kept("radial sub", [&] { rst_fill_ellipse_radial_sub(&line.img, 0, 0, 2, 0, 0x00000000u, white); });
    EXPECT_EQ(0x00000000u, line.at(2, 0));
    guarded_image square(4, 4, white, shape_frame);
    expect_fp_kept("radial sub", [&] { rst_fill_ellipse_radial_sub(&square.img, 0, 0, 2, 2, 0x00000000u, white); });
    EXPECT_EQ(0x00000000u, square.at(2, 1));
    EXPECT_TRUE(line.frame_intact());
    EXPECT_TRUE(square.frame_intact());
}

TEST(AaBlur, WorkedValues)
{
    guarded_image row(5, 1, 0, shape_frame);
    row.at(2, 0) = 0xFFFFFFFFu;
    EXPECT_EQ(1, rst_blur_soft(&row.img, 4, 0));
    const uint32_t want[5] = {18, 44, 110, 46, 24};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(want[x] * 0x01010101u, row.at(x, 0)) << x;

    guarded_image sq(5, 5, 0, shape_frame);
    sq.at(2, 2) = 0xFFFFFFFFu;
    EXPECT_EQ(1, rst_blur_soft(&sq.img, 4, 4));
    EXPECT_EQ(48u * 0x01010101u, sq.at(2, 2));
    EXPECT_EQ(1u * 0x01010101u, sq.at(0, 0));
    EXPECT_EQ(2u * 0x01010101u, sq.at(4, 4));
    EXPECT_EQ(10u * 0x01010101u, sq.at(4, 2));
    EXPECT_EQ(11u * 0x01010101u, sq.at(2, 4));
    EXPECT_TRUE(sq.frame_intact());
}

TEST(AaBlur, UniformImageAndLimits)
{
    guarded_image g(9, 7, 0x80C04020u, shape_frame);
    EXPECT_EQ(1, rst_blur_soft(&g.img, 1000, 1000)); // ends cut to the image
    EXPECT_TRUE(g.changed(0x80C04020u).empty());
    EXPECT_TRUE(g.frame_intact());

    // Only (0, 0)-(x_end, y_end) changes.
    guarded_image p(6, 6, 0, shape_frame);
    p.at(1, 1) = 0x00FFFFFFu;
    p.at(4, 4) = 0x00FFFFFFu;
    EXPECT_EQ(1, rst_blur_soft(&p.img, 2, 2));
    EXPECT_EQ(0u, p.at(3, 0));
    EXPECT_EQ(0x00FFFFFFu, p.at(4, 4));

    EXPECT_EQ(0, rst_blur_soft(&p.img, -1, 3));
    EXPECT_EQ((uint32_t)RST_ST_ARG, rst_get_thread_ctx()->status);
    rst_image none = {};
    EXPECT_EQ(0, rst_blur_soft(&none, 3, 3));
}

TEST(AaShapes, WideMemoryRecordStaysInBuffer)
{
    // Wider than the coverage row: columns past it are left alone, the rest is drawn.
    guarded_image g(70000, 2, white, 4);
    rst_fill_round_rect_aa_solid(&g.img, 0, 0, 69999, 1, 1, 1, 0);
    rst_draw_thick_line_aa(&g.img, 0, 0, 69999, 1, 1, 0);
    EXPECT_EQ(0u, g.at(65535, 0));
    EXPECT_EQ(white, g.at(65536, 0));
    EXPECT_EQ(white, g.at(69999, 1));
    EXPECT_TRUE(g.frame_intact());
}
