// Scaled mapping, composite blit and stretched copy, on guarded plain-memory images.
#include <gtest/gtest.h>

#include <vector>

#include "guarded_image.h"
#include "level_scope.h"
#include "resample_oracle.h"
#include "rst_blit.h"
#include "rst_blit_map.h"

namespace {

// Oracles written from the composite table, byte by byte.
uint32_t byte_of(uint32_t v, int i)
{
    return (v >> (8 * i)) & 255;
}
uint32_t wt(uint32_t v)
{
    return (v >> 24) + ((v >> 24) >> 7);
}

uint32_t mix_bytes(uint32_t a, uint32_t wa, uint32_t b, uint32_t wb)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; i++)
        r |= ((byte_of(a, i) * wa + byte_of(b, i) * wb) / 256) << (8 * i);
    return r;
}

uint32_t oracle_checker(int32_t x, int32_t y)
{
    return ((x >> 2) + (y >> 2)) % 2 == 0 ? 0x00FFFFFFu : 0;
}

uint32_t oracle_mode(uint32_t mode, uint32_t d, uint32_t s, int32_t x, int32_t y)
{
    switch (mode) {
    case 1: {
        uint32_t t = wt(d);
        return t == 0 ? d : t == 256 ? s : mix_bytes(d & 0x00FFFFFF, 256 - t, s, t);
    }
    case 2: {
        uint32_t w = (wt(d) + wt(s)) >> 1;
        return w == 0 ? s : w == 256 ? d : mix_bytes(s, 256 - w, d & 0x00FFFFFF, w);
    }
    case 3:
        return (s & 0x00FFFFFF) | (d & 0xFF000000);
    case 4:
        return oracle_mode(0, oracle_checker(x, y), s, x, y);
    case 5: {
        uint32_t t = (d >> 24) + (s >> 24);
        return (s & 0x00FFFFFF) | ((t > 255 ? 255 : t) << 24);
    }
    default: {
        uint32_t t = wt(s);
        return t == 0 ? s : t == 256 ? d : mix_bytes(s & 0x00FFFFFF, 256 - t, d, t);
    }
    }
}

} // namespace

TEST(RstBlitMap, MappingTable)
{
    struct row {
        int64_t n_s, n_d;
        int32_t shift, step;
        int32_t off[6];
    };
    const row rows[] = {
        {100, 200, 23, 4194304, {0, 0, 1, 1, 2, 2}}, {200, 100, 22, 8388608, {0, 2, 4, 6, 8, 10}},
        {640, 480, 20, 1398101, {0, 1, 2, 3, 5, 6}}, {32, 64, 24, 8388608, {0, 0, 1, 1, 2, 2}},
        {1, 1, 24, 16777216, {0, 0, 0, 0, 0, 0}},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.n_s << " -> " << r.n_d);
        rst_map_axis a;
        rst_map_axis_init(&a, r.n_s, r.n_d);
        EXPECT_EQ(r.shift, a.shift);
        EXPECT_EQ(r.step, a.step);
        for (int k = 0; k < 6 && k < r.n_d; k++)
            EXPECT_EQ(r.off[k], rst_map_pos(&a, k)) << "offset " << k;
    }
    // One destination pixel from 256 columns: the step needs more than 31 bits and is kept whole.
    rst_map_axis a;
    rst_map_axis_init(&a, 256, 1);
    EXPECT_EQ((int64_t)256 << 24, a.step);
    EXPECT_EQ(255, rst_map_end(&a, 0));
}

TEST(RstBlitMode, ModeTable)
{
    const uint32_t pairs[][2] = {
        {0x80102030u, 0x00FFEEDDu}, {0x00102030u, 0xFF405060u}, {0x40A0B0C0u, 0x80123456u}, {0xFF000000u, 0x7F808080u},
        {0x12345678u, 0xC8ABCDEFu}, {0xC8010203u, 0x64FFFFFFu}, {0x00FFFFFFu, 0x00000000u}, {0xFFFFFFFFu, 0xFF000000u},
    };
    const int n = (int)(sizeof pairs / sizeof pairs[0]);
    for (uint32_t mode = 0; mode < 6; mode++) {
        for (int32_t level : {0, 2}) {
            level_scope ls(level);
            // Equal widths, and the same pixels doubled (the scaled path).
            for (int scale = 1; scale <= 2; scale++) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " level " << level << " scale " << scale);
                guarded_image dst(n * scale, 2, 0, 1), src(n, 1, 0, 1);
                for (int i = 0; i < n; i++) {
                    src.at(i, 0) = pairs[i][1];
                    for (int k = 0; k < scale; k++)
                        dst.at(i * scale + k, 0) = dst.at(i * scale + k, 1) = pairs[i][0];
                }
                ASSERT_EQ(1, rst_blit_mode(&dst.img, 0, 0, n * scale - 1, 1, &src.img, 0, n - 1, 0, mode));
                for (int32_t y = 0; y < 2; y++)
                    for (int32_t x = 0; x < n * scale; x++)
                        EXPECT_EQ(oracle_mode(mode, pairs[x / scale][0], pairs[x / scale][1], x, y), dst.at(x, y))
                            << "pixel " << x << "," << y;
                EXPECT_TRUE(dst.frame_intact());
            }
        }
    }
    // The worked cases: mode 5 saturates T, mode 3 keeps the destination's T, mode 4's backdrop.
    EXPECT_EQ(0xFF445566u, oracle_mode(5, 0xC8000000u, 0x64445566u, 0, 0));
    guarded_image d(8, 1, 0, 0), s(8, 1, 0, 0);
    d.fill(0x00123456u);
    s.fill(0xFF000000u); // fully transparent: only the checkerboard remains
    ASSERT_EQ(1, rst_blit_mode(&d.img, 0, 0, 7, 0, &s.img, 0, 7, 0, 4));
    EXPECT_EQ(0x00FFFFFFu, d.at(0, 0));
    EXPECT_EQ(0x00000000u, d.at(4, 0));
}

TEST(RstBlitMode, ModeIsLowFourBitsAndClipBit)
{
    guarded_image a(6, 3, 0, 0), b(6, 3, 0, 0), src(6, 3, 0, 0);
    src.fill_random(11);
    a.fill_random(12);
    b.fill_random(12);
    ASSERT_EQ(1, rst_blit_mode(&a.img, 0, 0, 5, 2, &src.img, 0, 5, 2, 0x10));
    ASSERT_EQ(1, rst_blit_mode(&b.img, 0, 0, 5, 2, &src.img, 0, 5, 2, 0));
    EXPECT_TRUE(a.same_rect(b, 0, 0, 5, 2));

    // 0x101: behind, clipped to columns 2..3, rows 1..2.
    guarded_image c(6, 3, 0, 0), orig(6, 3, 0, 0);
    c.fill_random(13);
    orig.fill_random(13);
    rst_set_clip(2, 1, 3, 2);
    ASSERT_EQ(1, rst_blit_mode(&c.img, 0, 0, 5, 2, &src.img, 0, 5, 2, 0x101));
    rst_set_clip(0, 0, 0, 0);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 6; x++) {
            bool inside = x >= 2 && x <= 3 && y >= 1;
            uint32_t want = inside ? oracle_mode(1, orig.at(x, y), src.at(x, y), x, y) : orig.at(x, y);
            EXPECT_EQ(want, c.at(x, y)) << x << "," << y;
        }
}

TEST(RstBlitMode, TwoPixelPathMatchesKernelsOnEveryLength)
{
    for (uint32_t mode = 0; mode < 2; mode++)
        for (int32_t len = 1; len <= 9; len++)
            for (int32_t offset = 0; offset < 2; offset++)
                for (uint32_t seed = 1; seed <= 6; seed++) {
                    SCOPED_TRACE(testing::Message()
                                 << "mode " << mode << " length " << len << " offset " << offset << " seed " << seed);
                    guarded_image src(len, 1, 0, 0), plain(len + 2, 1, 0, 0), simd(len + 2, 1, 0, 0);
                    src.fill_random(seed);
                    plain.fill_random(seed + 100);
                    // Pairs of equal weights take the shortcuts; make some rows all solid or all clear.
                    if (seed == 5)
                        for (int32_t x = 0; x < len; x++)
                            src.at(x, 0) &= 0x00FFFFFF, plain.at(x + offset, 0) &= 0x00FFFFFF;
                    if (seed == 6)
                        for (int32_t x = 0; x < len; x++)
                            src.at(x, 0) |= 0xFF000000, plain.at(x + offset, 0) |= 0xFF000000;
                    for (int32_t x = 0; x < len + 2; x++)
                        simd.at(x, 0) = plain.at(x, 0);
                    std::vector<uint32_t> before(plain.img.pixels, plain.img.pixels + len + 2);
                    {
                        level_scope ls(0);
                        rst_blit_mode(&plain.img, offset, 0, offset + len - 1, 0, &src.img, 0, len - 1, 0, mode);
                    }
                    {
                        level_scope ls(2);
                        rst_blit_mode(&simd.img, offset, 0, offset + len - 1, 0, &src.img, 0, len - 1, 0, mode);
                    }
                    for (int32_t x = 0; x < len + 2; x++) {
                        bool in = x >= offset && x < offset + len;
                        uint32_t want =
                            in ? oracle_mode(mode, before[(size_t)x], src.at(x - offset, 0), x, 0) : before[(size_t)x];
                        EXPECT_EQ(want, plain.at(x, 0)) << "plain " << x;
                        EXPECT_EQ(want, simd.at(x, 0)) << "simd " << x;
                    }
                }
}

TEST(RstBlitMode, SourceWindowsOutsideTheSource)
{
    // sx2 = 99 on an 80-pixel source: the scale is that of 100 columns (50 onto 100 doubles) and
    // destination columns mapping to source columns 80..99 keep their pixels.
    guarded_image src(80, 1, 0, 0), dst(200, 1, 0, 0);
    src.fill_random(3);
    for (int32_t x = 0; x < 80; x++)
        src.at(x, 0) &= 0x00FFFFFF; // solid, so over stores the source
    dst.fill(0x5A5A5A5Au);
    bool ok = false;
    auto call = [&] { ok = rst_blit_mode(&dst.img, 0, 0, 199, 0, &src.img, 0, 99, 0, 0) == 1; };
    ASSERT_TRUE(guarded(call));
    EXPECT_TRUE(ok);
    for (int32_t x = 0; x < 200; x++)
        EXPECT_EQ(x < 160 ? src.at(x / 2, 0) : 0x5A5A5A5Au, dst.at(x, 0)) << x;
    EXPECT_TRUE(dst.frame_intact());

    // A scroll offset above the first row: rows mapping to source rows -5..-1 are left alone.
    guarded_image tall(3, 10, 0, 0, guarded_image::fence_before), out(3, 10, 0, 0);
    tall.fill_random(4);
    for (int32_t y = 0; y < 10; y++)
        for (int32_t x = 0; x < 3; x++)
            tall.at(x, y) &= 0x00FFFFFF;
    out.fill(0x11111111u);
    auto call2 = [&] { ok = rst_blit_mode(&out.img, 0, 0, 2, 9, &tall.img, -5, 2, 4, 0) == 1; };
    ASSERT_TRUE(guarded(call2));
    EXPECT_TRUE(ok);
    for (int32_t y = 0; y < 10; y++)
        EXPECT_EQ(y < 5 ? 0x11111111u : tall.at(1, y - 5), out.at(1, y)) << y;

    // Stretch copy from sx1 = -3 at equal scale: the first three columns keep their pixels.
    guarded_image s2(8, 2, 0, 0, guarded_image::fence_before), d2(8, 2, 0, 0);
    s2.fill_random(5);
    d2.fill(0x22222222u);
    auto call3 = [&] { ok = rst_stretch_copy(&d2.img, 0, 0, 7, 1, &s2.img, -3, 0, 4, 1, 0) == 1; };
    ASSERT_TRUE(guarded(call3));
    EXPECT_TRUE(ok);
    for (int32_t y = 0; y < 2; y++)
        for (int32_t x = 0; x < 8; x++)
            EXPECT_EQ(x < 3 ? 0x22222222u : s2.at(x - 3, y), d2.at(x, y)) << x << "," << y;

    // And scaled: 6 source columns from -3 onto 12 (doubling) start at destination column 6.
    d2.fill(0x22222222u);
    guarded_image d3(12, 1, 0, 0);
    d3.fill(0x22222222u);
    auto call4 = [&] { ok = rst_stretch_copy(&d3.img, 0, 0, 11, 0, &s2.img, -3, 0, 2, 0, 0) == 1; };
    ASSERT_TRUE(guarded(call4));
    for (int32_t x = 0; x < 12; x++)
        EXPECT_EQ(x < 6 ? 0x22222222u : s2.at(x / 2 - 3, 0), d3.at(x, 0)) << x;
}

TEST(RstStretchCopy, EqualDoubledHalvedAndExtremeRatios)
{
    guarded_image src(100, 3, 0, 0), dst(200, 3, 0, 0);
    src.fill_random(7);
    ASSERT_EQ(1, rst_stretch_copy(&dst.img, 0, 0, 99, 2, &src.img, 0, 0, 99, 2, 0));
    EXPECT_TRUE(dst.same_rect(src, 0, 0, 99, 2)); // transparency included
    ASSERT_EQ(1, rst_stretch_copy(&dst.img, 0, 0, 199, 2, &src.img, 0, 0, 99, 2, 0));
    for (int32_t x = 0; x < 200; x++)
        EXPECT_EQ(src.at(x / 2, 1), dst.at(x, 1)) << x;
    guarded_image half(50, 3, 0, 0);
    ASSERT_EQ(1, rst_stretch_copy(&half.img, 0, 0, 49, 2, &src.img, 0, 0, 99, 2, 0));
    for (int32_t x = 0; x < 50; x++)
        EXPECT_EQ(src.at(2 * x, 2), half.at(x, 2)) << x;

    // Enlarged both ways: rows that sample the same source row repeat it.
    for (int32_t dh : {5, 9, 13}) {
        guarded_image s35(3, 5, 0, 0), d(7, dh, 0, 1);
        s35.fill_random(9);
        ASSERT_EQ(1, rst_stretch_copy(&d.img, 0, 0, 6, dh - 1, &s35.img, 0, 0, 2, 4, 0));
        std::vector<uint32_t> want = oracle_resample(s35, 7, dh, om_copy, false, false);
        for (int32_t y = 0; y < dh; y++)
            for (int32_t x = 0; x < 7; x++)
                EXPECT_EQ(want[(size_t)y * 7 + x], d.at(x, y)) << x << "," << y << " of " << dh;
        EXPECT_TRUE(d.frame_intact());
    }

    // One destination column from 256 source columns: the single column is drawn (offset 0).
    guarded_image wide(256, 1, 0, 0), one(1, 1, 0, 0);
    wide.fill_random(8);
    one.fill(0x33333333u);
    ASSERT_EQ(1, rst_stretch_copy(&one.img, 0, 0, 0, 0, &wide.img, 0, 0, 255, 0, 0));
    EXPECT_EQ(wide.at(0, 0), one.at(0, 0));

    // One source column spread over 40 million destination columns: the step is 0, every
    // column samples the source column, and rows stop at the image's last row.
    guarded_image dot(1, 1, 0, 0), strip(8, 2, 0, 0);
    dot.at(0, 0) = 0x44556677u;
    bool ok = false;
    auto call = [&] { ok = rst_stretch_copy(&strip.img, -5, 0, 40000000, 1000, &dot.img, 0, 0, 0, 0, 0) == 1; };
    ASSERT_TRUE(guarded(call));
    EXPECT_TRUE(ok);
    for (int32_t y = 0; y < 2; y++)
        for (int32_t x = 0; x < 8; x++)
            EXPECT_EQ(0x44556677u, strip.at(x, y));
}

TEST(RstBlitMode, RefusalsAndBounds)
{
    guarded_image src(4, 4, 0, 0), dst(4, 4, 0, 0);
    src.fill(0x00010203u);
    dst.fill(0x0A0A0A0Au);
    EXPECT_EQ(0, rst_blit_mode(&dst.img, 0, 0, 3, 3, &src.img, 0, -1, 3, 0)); // negative sx2
    EXPECT_EQ(0, rst_blit_mode(&dst.img, 0, 0, 3, 3, &src.img, 3, 3, 2, 0));  // reversed rows
    EXPECT_EQ(0, rst_blit_mode(&dst.img, 3, 0, 2, 3, &src.img, 0, 3, 3, 0));  // reversed rectangle
    EXPECT_EQ(3u, rst_get_thread_ctx()->status);
    EXPECT_EQ(0, rst_blit_mode(&dst.img, 0, 0, 655361, 3, &src.img, 0, 3, 3, 0));
    EXPECT_EQ(0, rst_blit_mode(&dst.img, -655361, 0, 3, 3, &src.img, 0, 3, 3, 0));
    EXPECT_EQ(0x0A0A0A0Au, dst.at(0, 0));
    EXPECT_EQ(1, rst_blit_mode(&dst.img, 0, 0, 655360, 3, &src.img, 0, 3, 3, 0));
    // The stretched copy has no coordinate bound of its own.
    EXPECT_EQ(1, rst_stretch_copy(&dst.img, 0, 0, 655361, 3, &src.img, 0, 0, 3, 3, 0));
    EXPECT_EQ(0, rst_stretch_copy(&dst.img, 0, 0, 3, 3, &src.img, 4, 0, 7, 3, 0)); // window right of source
    EXPECT_EQ(0, rst_stretch_copy(&dst.img, 0, 0, 3, 3, &src.img, 2, 0, 1, 3, 0));
    // A source without pixels fails its refresh.
    rst_image none = {};
    none.kind = RST_KIND_MEM;
    EXPECT_EQ(0, rst_blit_mode(&dst.img, 0, 0, 3, 3, &none, 0, 3, 3, 0));
    EXPECT_EQ(0, rst_stretch_copy(&dst.img, 0, 0, 3, 3, &none, 0, 0, 3, 3, 0));
    EXPECT_EQ(0, rst_stretch_copy(&none, 0, 0, 3, 3, &src.img, 0, 0, 3, 3, 0));
}

TEST(RstBlitMode, ClipExcludingEverythingLeavesLocksAsTheyWere)
{
    rst_image dst = {}, src = {};
    ASSERT_NE(0, rst_image_create(&dst, 10, 10));
    ASSERT_NE(0, rst_image_create(&src, 10, 10));
    ASSERT_NE(nullptr, rst_lock(&dst, 0)); // a caller's own lock stays counted
    for (uint32_t i = 0; i < 100; i++)
        dst.pixels[i] = 0x01020304u;
    rst_set_clip(50, 50, 60, 60);
    EXPECT_EQ(1, rst_blit_mode(&dst, 0, 0, 9, 9, &src, 0, 9, 9, 0x100));
    EXPECT_EQ(1, rst_stretch_copy(&dst, 0, 0, 9, 9, &src, 0, 0, 9, 9, 0x100));
    EXPECT_EQ(1, rst_resample(&dst, 0, 0, 9, 9, &src, 4, 4, 0x100));
    EXPECT_EQ(1, rst_resample(&dst, 0, 0, 3, 3, &src, 9, 9, 0x300));
    EXPECT_EQ(1, rst_blit_add_scaled(&dst, 0, 0, 9, 9, &src, 4, 4));
    rst_set_clip(0, 0, 0, 0);
    EXPECT_EQ(1, dst.lock_count);
    EXPECT_EQ(0, src.lock_count);
    for (uint32_t i = 0; i < 100; i++)
        ASSERT_EQ(0x01020304u, dst.pixels[i]) << i;
    rst_unlock(&dst, 0);
    rst_image_free(&dst);
    rst_image_free(&src);
}

TEST(RstBlitMode, FailedSourceLockUnlocksTheDestination)
{
    // A view whose parent has no pixels: its refresh passes, its lock fails.
    rst_image dst = {}, parent = {}, view = {};
    ASSERT_NE(0, rst_image_create(&dst, 8, 8));
    uint32_t px[200 * 4] = {};
    parent.kind = RST_KIND_MEM;
    view.kind = RST_KIND_VIEW;
    view.width = 200;
    view.height = 4;
    view.stride = 200;
    view.pixels = px;
    view.parent = &parent;
    ASSERT_EQ(1, rst_image_refresh(&view));
    EXPECT_EQ(0, rst_blit_mode(&dst, 0, 0, 7, 7, &view, 0, 7, 3, 0));
    EXPECT_EQ(2u, rst_get_thread_ctx()->status);
    EXPECT_EQ(0, rst_stretch_copy(&dst, 0, 0, 7, 7, &view, 0, 0, 7, 3, 0));
    EXPECT_EQ(0, rst_resample(&dst, 0, 0, 7, 7, &view, 3, 3, 0));
    EXPECT_EQ(0, rst_blit_icon32_scaled(&dst, 0, 0, 7, 7, &view));
    EXPECT_EQ(0, rst_add_sprite32(&dst, &view));
    EXPECT_EQ(0, rst_blit_add_scaled(&dst, 0, 0, 7, 7, &view, 3, 3));
    EXPECT_EQ(2u, rst_get_thread_ctx()->status);
    EXPECT_EQ(0, dst.lock_count);
    rst_image_free(&dst);
}
