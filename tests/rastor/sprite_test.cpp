// Sprite blits: the scaled icon, the sprite add and the additive scaled blit.
#include <gtest/gtest.h>

#include "guarded_image.h"
#include "resample_oracle.h"
#include "rst_blit.h"

namespace {

uint32_t byte_of(uint32_t v, int i)
{
    return (v >> (8 * i)) & 255;
}

uint32_t oracle_over(uint32_t d, uint32_t s)
{
    uint32_t t = (s >> 24) + ((s >> 24) >> 7);
    if (t == 0)
        return s;
    if (t == 256)
        return d;
    uint32_t r = 0;
    for (int i = 0; i < 4; i++)
        r |= ((byte_of(s & 0x00FFFFFF, i) * (256 - t) + byte_of(d, i) * t) / 256) << (8 * i);
    return r;
}

uint32_t oracle_add(uint32_t d, uint32_t s)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; i++) {
        uint32_t v = byte_of(d, i) + byte_of(s, i);
        r |= (v > 255 ? 255 : v) << (8 * i);
    }
    return r;
}

// The icon: the top-left 32 x 32 pixels of a source that may be larger.
void copy_icon(const guarded_image &from, guarded_image &icon)
{
    for (int32_t y = 0; y < 32; y++)
        for (int32_t x = 0; x < 32; x++)
            icon.at(x, y) = from.at(x, y);
}

} // namespace

TEST(RstSprite, IconExactSizeIsTheModeBlit)
{
    guarded_image src(40, 40, 0, 0), a(50, 50, 0, 0), b(50, 50, 0, 0);
    src.fill_random(21);
    a.fill_random(22);
    b.fill_random(22);
    ASSERT_EQ(1, rst_blit_icon32_scaled(&a.img, 5, 7, 36, 38, &src.img));
    ASSERT_EQ(1, rst_blit_mode(&b.img, 5, 7, 36, 38, &src.img, 0, 31, 31, 0));
    EXPECT_TRUE(a.same_rect(b, 0, 0, 49, 49));
}

TEST(RstSprite, IconScaledMatchesTheOracle)
{
    // Small targets (32 x 31, 16 x 16, 7 x 20) take the 2 x 2 mean of the sampled positions;
    // larger ones (64 x 64, 64 x 16, 33 x 33) the bilinear filter. The oracle scales the
    // 32 x 32 icon alone; the bilinear cases on a larger source differ only in the last column
    // and row, checked below.
    struct row {
        int32_t w, h;
        oracle_method method;
    };
    const row rows[] = {{32, 31, om_mean2},    {16, 16, om_mean2},    {7, 20, om_mean2},
                        {64, 64, om_bilinear}, {64, 16, om_bilinear}, {33, 33, om_bilinear}};
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        guarded_image src(32, 32, 0, 0), dst(r.w + 3, r.h + 2, 0, 1), orig(r.w + 3, r.h + 2, 0, 0);
        src.fill_random((uint32_t)r.w * 3 + (uint32_t)r.h);
        dst.fill_random(5);
        orig.fill_random(5);
        int result = -1;
        auto call = [&] { result = rst_blit_icon32_scaled(&dst.img, 2, 1, r.w + 1, r.h, &src.img); };
        ASSERT_TRUE(guarded(call));
        EXPECT_EQ(1, result);
        std::vector<uint32_t> want = oracle_resample(src, r.w, r.h, r.method, false, false);
        for (int32_t y = 0; y < r.h + 2; y++)
            for (int32_t x = 0; x < r.w + 3; x++) {
                bool in = x >= 2 && x <= r.w + 1 && y >= 1 && y <= r.h;
                uint32_t expect =
                    in ? oracle_over(orig.at(x, y), want[(size_t)(y - 1) * r.w + (x - 2)]) : orig.at(x, y);
                ASSERT_EQ(expect, dst.at(x, y)) << x << "," << y;
            }
        EXPECT_TRUE(dst.frame_intact());
    }
    // 16 x 16 by hand: (0, 0) is source (0, 0), (1, 1) the floor mean of (1..2, 1..2).
    guarded_image src(32, 32, 0, 0), dst(16, 16, 0, 0);
    src.fill(0);
    src.at(1, 1) = 0x00000004u;
    src.at(2, 1) = 0x00000003u;
    src.at(1, 2) = 0x00000002u;
    src.at(2, 2) = 0x00000000u;
    src.at(0, 0) = 0x00ABCDEFu;
    ASSERT_EQ(1, rst_blit_icon32_scaled(&dst.img, 0, 0, 15, 15, &src.img));
    EXPECT_EQ(0x00ABCDEFu, dst.at(0, 0));
    EXPECT_EQ(0x00000002u, dst.at(1, 1));
}

TEST(RstSprite, IconEnlargedBorrowsTheNextColumnOfALargerSource)
{
    guarded_image big(40, 40, 0, 0), icon(32, 32, 0, 0), d_big(64, 64, 0, 0), d_icon(64, 64, 0, 0);
    big.fill_random(31);
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 40; x++)
            big.at(x, y) &= 0x00FFFFFF; // solid: over stores the filtered pixel
    copy_icon(big, icon);
    ASSERT_EQ(1, rst_blit_icon32_scaled(&d_big.img, 0, 0, 63, 63, &big.img));
    ASSERT_EQ(1, rst_blit_icon32_scaled(&d_icon.img, 0, 0, 63, 63, &icon.img));
    // Offsets 0 and 1 sample column 0 with fx 0 and 128; the icon alone repeats column 31 at the end.
    EXPECT_EQ(big.at(0, 0), d_big.at(0, 0));
    std::vector<uint32_t> want = oracle_resample(icon, 64, 64, om_bilinear, false, false);
    EXPECT_EQ(want[1], d_icon.at(1, 0));
    EXPECT_EQ(icon.at(31, 0), d_icon.at(62, 0));
    EXPECT_EQ(icon.at(31, 0), d_icon.at(63, 0));
    // The larger source lends column 32 and row 32 as the last neighbours.
    uint32_t p00 = big.at(31, 0), p10 = big.at(32, 0);
    uint32_t mid = 0;
    for (int i = 0; i < 4; i++)
        mid |= ((byte_of(p00, i) + byte_of(p10, i)) / 2) << (8 * i);
    EXPECT_EQ(p00, d_big.at(62, 0));
    EXPECT_EQ(mid, d_big.at(63, 0));
    for (int32_t y = 0; y < 62; y++)
        for (int32_t x = 0; x < 62; x++)
            ASSERT_EQ(d_icon.at(x, y), d_big.at(x, y)) << x << "," << y;
}

TEST(RstSprite, AddSprite)
{
    // A 120-pixel-wide source: destination columns 0..7 gain source columns 112..119.
    guarded_image src(120, 150, 0, 0), dst(40, 40, 0, 1), orig(40, 40, 0, 0);
    src.fill_random(41);
    dst.fill_random(42);
    orig.fill_random(42);
    int result = -1;
    auto call = [&] { result = rst_add_sprite32(&dst.img, &src.img); };
    ASSERT_TRUE(guarded(call));
    EXPECT_EQ(1, result);
    for (int32_t y = 0; y < 40; y++)
        for (int32_t x = 0; x < 40; x++) {
            uint32_t want = x < 8 && y < 32 ? oracle_add(orig.at(x, y), src.at(112 + x, 112 + y)) : orig.at(x, y);
            ASSERT_EQ(want, dst.at(x, y)) << x << "," << y;
        }
    EXPECT_TRUE(dst.frame_intact());
    // Saturation, and a source only 120 rows high: rows 8..31 have no source row.
    guarded_image s2(200, 120, 0, 0), d2(32, 32, 0, 0);
    s2.fill(0x64646464u);
    d2.fill(0xC8C8C8C8u);
    auto call2 = [&] { result = rst_add_sprite32(&d2.img, &s2.img); };
    ASSERT_TRUE(guarded(call2));
    EXPECT_EQ(1, result);
    EXPECT_EQ(0xFFFFFFFFu, d2.at(31, 7));
    EXPECT_EQ(0xC8C8C8C8u, d2.at(0, 8));
    // Not wider than 112 pixels: refused.
    guarded_image narrow(112, 200, 0, 0);
    EXPECT_EQ(0, rst_add_sprite32(&d2.img, &narrow.img));
}

TEST(RstSprite, AddScaled)
{
    rst_set_clip(0, 0, 1000, 1000);
    // Equal sizes: each pixel gains its own source pixel.
    guarded_image src(9, 5, 0, 0), dst(12, 8, 0, 0), orig(12, 8, 0, 0);
    src.fill_random(51);
    dst.fill_random(52);
    orig.fill_random(52);
    ASSERT_EQ(1, rst_blit_add_scaled(&dst.img, 2, 1, 10, 5, &src.img, 8, 4));
    for (int32_t y = 1; y <= 5; y++)
        for (int32_t x = 2; x <= 10; x++)
            EXPECT_EQ(oracle_add(orig.at(x, y), src.at(x - 2, y - 1)), dst.at(x, y)) << x << "," << y;

    // 8 columns onto 2: column 0 adds source column 0, column 1 the mean of columns 1..4 (its
    // reciprocal form: 255 over 4 columns is exact, 1 + 2 + 3 + 5 = 11 gives 2).
    guarded_image s8(8, 1, 0, 0), d8(2, 1, 0, 0);
    const uint32_t b[8] = {7, 1, 2, 3, 5, 200, 200, 200};
    for (int x = 0; x < 8; x++)
        s8.at(x, 0) = b[x] | 0xFF00FF00u;
    ASSERT_EQ(1, rst_blit_add_scaled(&d8.img, 0, 0, 1, 0, &s8.img, 7, 0));
    EXPECT_EQ(0xFF00FF07u, d8.at(0, 0));
    EXPECT_EQ(0xFF00FF02u, d8.at(1, 0));

    // Against the oracle: area mean (start convention, reciprocal), 2 x 2 mean, bilinear.
    struct row {
        int32_t sw, sh, dw, dh;
        oracle_method method;
    };
    const row rows[] = {{30, 20, 7, 9, om_area},
                        {30, 20, 20, 15, om_mean2},
                        {10, 6, 25, 13, om_bilinear},
                        {30, 20, 14, 20, om_area},
                        {3, 1, 1, 1, om_area}};
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.sw << "x" << r.sh << " -> " << r.dw << "x" << r.dh);
        guarded_image s(r.sw, r.sh, 0, 0), d(r.dw, r.dh, 0, 1), o(r.dw, r.dh, 0, 0);
        s.fill_random((uint32_t)r.sw + (uint32_t)r.dw * 5);
        d.fill_random(3);
        o.fill_random(3);
        if (r.sw == 3)
            s.fill(0xFFFFFFFFu), d.fill(0), o.fill(0);
        int result = -1;
        auto call = [&] { result = rst_blit_add_scaled(&d.img, 0, 0, r.dw - 1, r.dh - 1, &s.img, r.sw - 1, r.sh - 1); };
        ASSERT_TRUE(guarded(call));
        EXPECT_EQ(1, result);
        std::vector<uint32_t> want = oracle_resample(s, r.dw, r.dh, r.method, false, false);
        for (int32_t y = 0; y < r.dh; y++)
            for (int32_t x = 0; x < r.dw; x++)
                ASSERT_EQ(oracle_add(o.at(x, y), want[(size_t)y * r.dw + x]), d.at(x, y)) << x << "," << y;
    }

    // Always clipped: a clip rectangle that excludes the destination changes nothing.
    guarded_image d3(12, 8, 0, 0), o3(12, 8, 0, 0);
    d3.fill_random(62);
    o3.fill_random(62);
    rst_set_clip(20, 20, 30, 30);
    EXPECT_EQ(1, rst_blit_add_scaled(&d3.img, 0, 0, 11, 7, &src.img, 8, 4));
    rst_set_clip(0, 0, 0, 0);
    EXPECT_TRUE(d3.same_rect(o3, 0, 0, 11, 7));

    EXPECT_EQ(0, rst_blit_add_scaled(&d3.img, 0, 0, 11, 7, &src.img, -1, 4));
    EXPECT_EQ(0, rst_blit_icon32_scaled(&d3.img, 5, 0, 4, 7, &src.img));
}

TEST(RstSprite, PartialDrawsMatchTheWholeDraw)
{
    // The additive blit is always clipped; a clipped or partly outside draw must add the same
    // pixels as the same region of a whole draw, for the area mean, the 2 x 2 mean and bilinear.
    struct row {
        int32_t dw, dh;
    };
    const row rows[] = {{7, 9}, {20, 15}, {14, 20}, {45, 30}};
    struct clip {
        int32_t l, t, r, b;
    };
    const clip clips[] = {{0, 0, 1000, 1000}, {3, 2, 9, 7}, {0, 5, 19, 5}, {11, 0, 11, 13}};
    const int32_t offsets[][2] = {{0, 0}, {-5, -3}, {4, 2}, {-1, -7}};
    guarded_image src(30, 20, 0, 0);
    src.fill_random(71);
    for (const row &r : rows) {
        guarded_image whole(r.dw, r.dh, 0, 0);
        rst_set_clip(0, 0, 1000, 1000);
        ASSERT_EQ(1, rst_blit_add_scaled(&whole.img, 0, 0, r.dw - 1, r.dh - 1, &src.img, 29, 19));
        for (const clip &c : clips)
            for (const auto &o : offsets) {
                SCOPED_TRACE(testing::Message() << r.dw << "x" << r.dh << " clip " << c.l << "," << c.t << "," << c.r
                                                << "," << c.b << " at " << o[0] << "," << o[1]);
                guarded_image part(20, 14, 0, 1);
                rst_set_clip(c.l, c.t, c.r, c.b);
                int result = -1;
                auto call = [&] {
                    result =
                        rst_blit_add_scaled(&part.img, o[0], o[1], o[0] + r.dw - 1, o[1] + r.dh - 1, &src.img, 29, 19);
                };
                bool ok = guarded(call);
                rst_set_clip(0, 0, 0, 0);
                ASSERT_TRUE(ok);
                EXPECT_EQ(1, result);
                for (int32_t y = 0; y < 14; y++)
                    for (int32_t x = 0; x < 20; x++) {
                        bool in = x >= c.l && x <= c.r && y >= c.t && y <= c.b && x >= o[0] && x < o[0] + r.dw &&
                                  y >= o[1] && y < o[1] + r.dh;
                        ASSERT_EQ(in ? whole.at(x - o[0], y - o[1]) : 0u, part.at(x, y)) << "pixel " << x << "," << y;
                    }
            }
    }
    // The icon blit drawn partly outside its destination gives the inside of the whole draw.
    for (const row &r : rows) {
        guarded_image icon(32, 32, 0, 0), whole(r.dw, r.dh, 0, 0), part(12, 10, 0, 1);
        icon.fill_random(72);
        ASSERT_EQ(1, rst_blit_icon32_scaled(&whole.img, 0, 0, r.dw - 1, r.dh - 1, &icon.img));
        ASSERT_EQ(1, rst_blit_icon32_scaled(&part.img, -3, -4, r.dw - 4, r.dh - 5, &icon.img));
        for (int32_t y = 0; y < 10; y++)
            for (int32_t x = 0; x < 12; x++) {
                bool in = x < r.dw - 3 && y < r.dh - 4;
                ASSERT_EQ(in ? whole.at(x + 3, y + 4) : 0u, part.at(x, y))
                    << r.dw << "x" << r.dh << " " << x << "," << y;
            }
    }
}
