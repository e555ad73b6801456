// Four-corner gradients: worked examples, an oracle of the fractions, far-away corners.
#include <gtest/gtest.h>
#include <limits.h>

#include "pixel_oracle.h"
#include "rst_fill.h"

namespace {

// (offset * 256) / span truncated toward zero, exact in 64 bits; 128 for an empty span.
uint32_t frac(int64_t offset, int64_t span)
{
    return span == 0 ? 128 : (uint32_t)((offset * 256) / span);
}

// The stored gradient's accumulated column fraction.
uint32_t step_frac(int64_t offset, int64_t span)
{
    int64_t s = span == 0 ? 32768 : 65536 / span;
    return (uint32_t)(offset * s) >> 8;
}

} // namespace

TEST(RstGradient, WorkedExampleRow)
{
    for (int level : {0, 2}) {
        level_scope scope(level);
        guarded_image g(4, 1, 0x12345678);
        EXPECT_EQ(1, rst_fill_rect_gradient4(&g.img, 0, 0, 3, 0, 0, 0xFF, 0, 0xFF, 0));
        EXPECT_EQ((std::vector<uint32_t>{0, 84, 169, 254}), g.pixels());
        // The composited gradient divides per column, reaching 255, then lays the colour over.
        guarded_image b(4, 1, 0x000000FF);
        EXPECT_EQ(1,
                  rst_fill_rect_gradient4_blend(&b.img, 0, 0, 3, 0, 0x80000000, 0x800000FF, 0x80000000, 0x800000FF, 0));
        std::vector<uint32_t> want;
        for (uint32_t blue : {0u, 84u, 169u, 255u})
            want.push_back(oracle::over(0x000000FF, 0x80000000 | blue));
        EXPECT_EQ(want, b.pixels());
        EXPECT_TRUE(g.frame_intact() && b.frame_intact());
    }
}

TEST(RstGradient, FourEqualColoursFillLikeThePlainFill)
{
    guarded_image a(9, 7, 0x01020304), b(9, 7, 0x01020304);
    EXPECT_EQ(1, rst_fill_rect_gradient4(&a.img, 7, 5, 1, 1, 0x80A0B0C0, 0x80A0B0C0, 0x80A0B0C0, 0x80A0B0C0,
                                         RST_F_EXCLUSIVE));
    EXPECT_EQ(1, rst_fill_rect(&b.img, 7, 5, 1, 1, 0x80A0B0C0, RST_F_EXCLUSIVE));
    EXPECT_EQ(b.pixels(), a.pixels());
}

// Every pixel of both gradients against the mix rule with the corners in every order, partly
// outside the image so that the fractions start inside the span.
TEST(RstGradient, MatchesTheMixRule)
{
    const uint32_t tl = 0x10FF2000, tr = 0x00FFFFFF, bl = 0xC0000080, br = 0x7F80FF40;
    const int32_t corners[][4] = {{-3, -2, 17, 12}, {17, 12, -3, -2}, {17, -2, -3, 12},
                                  {2, 3, 2, 9},     {1, 4, 9, 4},     {5, 5, 5, 5}};
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &c : corners) {
            guarded_image s(14, 10, 0), b(14, 10, 0);
            for (int32_t y = 0; y < 10; ++y)
                for (int32_t x = 0; x < 14; ++x)
                    b.at(x, y) = test_pixel(test_mix64((uint64_t)(y * 14 + x)));
            std::vector<uint32_t> before = b.pixels();
            rst_fill_rect_gradient4(&s.img, c[0], c[1], c[2], c[3], tl, tr, bl, br, 0);
            rst_fill_rect_gradient4_blend(&b.img, c[0], c[1], c[2], c[3], tl, tr, bl, br, 0);
            int32_t xl = c[0] < c[2] ? c[0] : c[2], xr = c[0] < c[2] ? c[2] : c[0];
            int32_t yt = c[1] < c[3] ? c[1] : c[3], yb = c[1] < c[3] ? c[3] : c[1];
            for (int32_t y = 0; y < 10; ++y) {
                for (int32_t x = 0; x < 14; ++x) {
                    bool inside = x >= xl && x <= xr && y >= yt && y <= yb;
                    uint32_t fy = frac((int64_t)y - c[1], (int64_t)c[3] - c[1]);
                    uint32_t left = oracle::mix(tl, bl, fy), right = oracle::mix(tr, br, fy);
                    uint32_t want_s = oracle::mix(left, right, step_frac((int64_t)x - c[0], (int64_t)c[2] - c[0]));
                    uint32_t col_b = oracle::mix(left, right, frac((int64_t)x - c[0], (int64_t)c[2] - c[0]));
                    uint32_t old = before[(size_t)y * 14 + x];
                    ASSERT_EQ(inside ? want_s : 0u, s.at(x, y)) << "stored " << x << "," << y << " corner " << c[0];
                    ASSERT_EQ(inside ? oracle::over(old, col_b) : old, b.at(x, y))
                        << "blend " << x << "," << y << " corner " << c[0];
                }
            }
            EXPECT_TRUE(s.frame_intact() && b.frame_intact());
        }
    }
}

// Corners tens of millions of pixels away: the row offset times 256 no longer fits 32 bits, yet
// the middle of the gradient is still its middle.
TEST(RstGradient, FarCornersKeepTheirFractions)
{
    guarded_image v(4, 4, 0), h(4, 4, 0x00000000);
    EXPECT_EQ(1, rst_fill_rect_gradient4(&v.img, 0, -20000000, 3, 20000000, 0, 0, 0xFF, 0xFF, 0));
    // (20,000,000 * 256) / 40,000,000 = 128 at row 0, a hair more below it.
    EXPECT_EQ(oracle::mix(0, 0xFF, 128), v.at(0, 0));
    EXPECT_EQ(oracle::mix(0, 0xFF, 128), v.at(3, 3));
    EXPECT_EQ(1, rst_fill_rect_gradient4_blend(&h.img, -30000000, 0, 30000000, 3, 0x010000FF, 0x01FF0000, 0x010000FF,
                                               0x01FF0000, 0));
    EXPECT_EQ(oracle::over(0, oracle::mix(0x010000FF, 0x01FF0000, 128)), h.at(2, 1));
    // The widest span of all still starts at 0 and ends at 256.
    guarded_image e(4, 1, 0);
    EXPECT_EQ(1, rst_fill_rect_gradient4_blend(&e.img, INT_MIN, 0, INT_MAX, 0, 0x01000000, 0x01FFFFFF, 0x01000000,
                                               0x01FFFFFF, 0));
    EXPECT_EQ(oracle::over(0, oracle::mix(0x01000000, 0x01FFFFFF, frac(-(int64_t)INT_MIN, 0xFFFFFFFFll))), e.at(0, 0));
}

TEST(RstGradient, AddedGradient)
{
    const uint32_t tl = 0x00100000, tr = 0x00FF0010, bl = 0x80000080, br = 0x10FFFFFF;
    const int32_t ends[][2] = {{9, 6}, {-4, -3}, {20, 0}, {0, 20}, {0, 0}, {5, -2}};
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &e : ends) {
            guarded_image g(8, 5, 0);
            for (int32_t y = 0; y < 5; ++y)
                for (int32_t x = 0; x < 8; ++x)
                    g.at(x, y) = test_pixel(test_mix64((uint64_t)(77 + y * 8 + x)));
            std::vector<uint32_t> before = g.pixels();
            EXPECT_EQ(1, rst_add_gradient4(&g.img, e[0], e[1], tl, tr, bl, br));
            for (int32_t y = 0; y < 5; ++y) {
                for (int32_t x = 0; x < 8; ++x) {
                    bool inside = x <= (e[0] > 0 ? e[0] : 0) && y <= (e[1] > 0 ? e[1] : 0);
                    uint32_t fy = frac(y, e[1]);
                    uint32_t c = oracle::mix(oracle::mix(tl, bl, fy), oracle::mix(tr, br, fy), step_frac(x, e[0]));
                    uint32_t old = before[(size_t)y * 8 + x];
                    ASSERT_EQ(inside ? oracle::add(old, c) : old, g.at(x, y)) << x << "," << y << " end " << e[0];
                }
            }
            EXPECT_TRUE(g.frame_intact());
        }
    }
}
