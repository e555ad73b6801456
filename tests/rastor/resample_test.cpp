// Resampler: method choice, the worked values, level-dependent area mean, partial-clip consistency.
#include <gtest/gtest.h>

#include "guarded_image.h"
#include "level_scope.h"
#include "resample_oracle.h"
#include "rst_blit.h"

namespace {

uint32_t grey(uint32_t v)
{
    return v * 0x01010101u;
}

} // namespace

TEST(RstResample, MethodChoiceTable)
{
    struct row {
        int32_t sw, sh, dw, dh;
        uint32_t flags;
        oracle_method method;
    };
    const row rows[] = {
        {8, 8, 4, 4, 0, om_mean2},
        {8, 8, 4, 4, 0x200, om_area},
        {6, 6, 4, 4, 0x200, om_cubic},
        {6, 8, 4, 4, 0x200, om_area},
        {9, 5, 4, 4, 0x200, om_area},
        {3, 3, 5, 5, 0, om_bilinear},
        {3, 3, 5, 5, 0x200, om_cubic},
        {8, 3, 4, 6, 0, om_bilinear},
        {8, 3, 4, 6, 0x200, om_cubic},
        {7, 4, 7, 2, 0, om_mean2},
        {7, 4, 7, 2, 0x200, om_area},
        {5, 5, 5, 5, 0x200, om_copy},
        {3, 1, 2, 1, 0, om_mean2},
        {13, 11, 5, 3, 0x200, om_area},
        {13, 11, 5, 3, 0, om_mean2},
        // Several four-pixel steps of the SIMD row and a remainder, at an uneven ratio.
        {61, 23, 17, 9, 0, om_mean2},
        // Enlarging: several destination rows per source row pair, an odd and an even width, the
        // last columns taking the last source column as their own neighbour.
        {7, 5, 23, 17, 0, om_bilinear},
        {13, 9, 40, 11, 0, om_bilinear},
        // n of 256 and more: the exact division on both levels, over long and short runs.
        {600, 3, 2, 2, 0x200, om_area},
        {20, 90, 2, 2, 0x200, om_area},
    };
    for (int32_t level : {0, 2}) {
        level_scope ls(level);
        for (const row &r : rows) {
            for (guarded_image::fence fence : {guarded_image::fence_after, guarded_image::fence_before}) {
                SCOPED_TRACE(testing::Message() << "level " << level << " " << r.sw << "x" << r.sh << " -> " << r.dw
                                                << "x" << r.dh << " flags " << r.flags << " fence " << fence);
                guarded_image src(r.sw, r.sh, 0, 0, fence), dst(r.dw, r.dh, 0, 1);
                src.fill_random((uint32_t)(r.sw * 131 + r.dw * 7 + r.flags));
                int result = -1;
                auto call = [&] {
                    result = rst_resample(&dst.img, 0, 0, r.dw - 1, r.dh - 1, &src.img, r.sw - 1, r.sh - 1, r.flags);
                };
                ASSERT_TRUE(guarded(call));
                EXPECT_EQ(1, result);
                std::vector<uint32_t> want = oracle_resample(src, r.dw, r.dh, r.method, true, true);
                for (int32_t y = 0; y < r.dh; y++)
                    for (int32_t x = 0; x < r.dw; x++)
                        ASSERT_EQ(want[(size_t)y * r.dw + x], dst.at(x, y)) << "pixel " << x << "," << y;
                EXPECT_TRUE(dst.frame_intact());
            }
        }
    }
}

TEST(RstResample, WorkedValues)
{
    for (int32_t level : {0, 2}) {
        level_scope ls(level);
        SCOPED_TRACE(testing::Message() << "level " << level);
        // 4 x 4 onto 2 x 2: each pixel the floor mean of its block, with and without 0x200.
        guarded_image s4(4, 4, 0, 0), d2(2, 2, 0, 0);
        const uint8_t v[4][4] = {{0, 1, 10, 20}, {2, 4, 30, 41}, {255, 255, 7, 8}, {254, 255, 9, 9}};
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                s4.at(x, y) = grey(v[y][x]);
        for (uint32_t flags : {0u, 0x200u}) {
            ASSERT_EQ(1, rst_resample(&d2.img, 0, 0, 1, 1, &s4.img, 3, 3, flags));
            EXPECT_EQ(grey(1), d2.at(0, 0)) << flags;   // 7 / 4
            EXPECT_EQ(grey(25), d2.at(1, 0)) << flags;  // 101 / 4
            EXPECT_EQ(grey(254), d2.at(0, 1)) << flags; // 1019 / 4
            EXPECT_EQ(grey(8), d2.at(1, 1)) << flags;   // 33 / 4
        }
        // 3 columns onto 2 without 0x200: column 0 alone, then the floor mean of columns 1 and 2.
        guarded_image s3(3, 1, 0, 0), d1(2, 1, 0, 0);
        s3.at(0, 0) = grey(9);
        s3.at(1, 0) = grey(100);
        s3.at(2, 0) = grey(201);
        ASSERT_EQ(1, rst_resample(&d1.img, 0, 0, 1, 0, &s3.img, 2, 0, 0));
        EXPECT_EQ(grey(9), d1.at(0, 0));
        EXPECT_EQ(grey(150), d1.at(1, 0));
        // 3 x 1 of 255 onto 1 x 1 with 0x200 (area mean, n = 3): 255 at level 2, 254 below.
        guarded_image white(3, 1, 0, 0), dot(1, 1, 0, 0);
        white.fill(0xFFFFFFFFu);
        ASSERT_EQ(1, rst_resample(&dot.img, 0, 0, 0, 0, &white.img, 2, 0, 0x200));
        EXPECT_EQ(level >= 2 ? 0xFFFFFFFFu : 0xFEFEFEFEu, dot.at(0, 0));
        // 2 x 2 onto 4 x 4 bilinear: (0, 0) is P(0, 0), (1, 0) the floor of the pair's mean,
        // columns 2 and 3 take column 1 (its right neighbour is itself).
        guarded_image s22(2, 2, 0, 0), d44(4, 4, 0, 0);
        s22.at(0, 0) = 0x10203040u;
        s22.at(1, 0) = 0x11FF0041u;
        s22.at(0, 1) = 0x00000000u;
        s22.at(1, 1) = 0xFFFFFFFFu;
        ASSERT_EQ(1, rst_resample(&d44.img, 0, 0, 3, 3, &s22.img, 1, 1, 0));
        EXPECT_EQ(0x10203040u, d44.at(0, 0));
        EXPECT_EQ(0x108F1840u, d44.at(1, 0));
        EXPECT_EQ(0x11FF0041u, d44.at(2, 0));
        EXPECT_EQ(0x11FF0041u, d44.at(3, 0));
        // A uniform source stays as it is under bilinear and the 2 x 2 mean (the area mean too at
        // level 2; below, n = 3 of 255 gives 254, as above).
        guarded_image flat(7, 5, 0, 0), out(3, 2, 0, 0), big(11, 9, 0, 0);
        flat.fill(0x80FF7F01u);
        ASSERT_EQ(1, rst_resample(&out.img, 0, 0, 2, 1, &flat.img, 6, 4, 0));
        ASSERT_EQ(1, rst_resample(&big.img, 0, 0, 10, 8, &flat.img, 6, 4, 0));
        for (int32_t y = 0; y < 2; y++)
            for (int32_t x = 0; x < 3; x++)
                EXPECT_EQ(0x80FF7F01u, out.at(x, y));
        for (int32_t y = 0; y < 9; y++)
            for (int32_t x = 0; x < 11; x++)
                EXPECT_EQ(0x80FF7F01u, big.at(x, y));
    }
}

TEST(RstResample, PartialDrawsMatchTheWholeDraw)
{
    struct row {
        int32_t dw, dh;
        uint32_t flags;
    };
    // 2 x 2 mean at 2x and below, area mean, bicubic reducing and enlarging, bilinear.
    const row rows[] = {{18, 11, 0},     {25, 15, 0}, {18, 11, 0x200}, {8, 5, 0x200},  {25, 15, 0x200},
                        {60, 40, 0x200}, {60, 40, 0}, {50, 12, 0},     {50, 12, 0x200}};
    struct clip {
        int32_t l, t, r, b;
    };
    const clip clips[] = {{0, 0, 1000, 1000}, {3, 2, 9, 7}, {0, 5, 19, 5}, {11, 0, 11, 13}, {-4, -4, 30, 30}};
    const int32_t offsets[][2] = {{0, 0}, {-5, -3}, {4, 2}, {-1, -7}};
    const int32_t sw = 37, sh = 23;
    for (int32_t level : {0, 2}) {
        level_scope ls(level);
        for (const row &r : rows) {
            guarded_image src(sw, sh, 0, 0), whole(r.dw, r.dh, 0, 0);
            src.fill_random((uint32_t)(r.dw * 17 + r.flags));
            ASSERT_EQ(1, rst_resample(&whole.img, 0, 0, r.dw - 1, r.dh - 1, &src.img, sw - 1, sh - 1, r.flags));
            for (const clip &c : clips)
                for (const auto &o : offsets) {
                    SCOPED_TRACE(testing::Message() << "level " << level << " -> " << r.dw << "x" << r.dh << " flags "
                                                    << r.flags << " clip " << c.l << "," << c.t << "," << c.r << ","
                                                    << c.b << " at " << o[0] << "," << o[1]);
                    guarded_image part(20, 14, 0, 1), orig(20, 14, 0, 0);
                    part.fill_random(99);
                    orig.fill_random(99);
                    rst_set_clip(c.l, c.t, c.r, c.b);
                    int result = -1;
                    auto call = [&] {
                        result = rst_resample(&part.img, o[0], o[1], o[0] + r.dw - 1, o[1] + r.dh - 1, &src.img, sw - 1,
                                              sh - 1, r.flags | RST_F_CLIP);
                    };
                    bool ok = guarded(call);
                    rst_set_clip(0, 0, 0, 0);
                    ASSERT_TRUE(ok);
                    EXPECT_EQ(1, result);
                    for (int32_t y = 0; y < 14; y++)
                        for (int32_t x = 0; x < 20; x++) {
                            bool in = x >= c.l && x <= c.r && y >= c.t && y <= c.b && x >= o[0] && x < o[0] + r.dw &&
                                      y >= o[1] && y < o[1] + r.dh;
                            uint32_t want = in ? whole.at(x - o[0], y - o[1]) : orig.at(x, y);
                            ASSERT_EQ(want, part.at(x, y)) << "pixel " << x << "," << y;
                        }
                    EXPECT_TRUE(part.frame_intact());
                }
        }
    }
}

TEST(RstResample, RefusalsAndOversizedWindows)
{
    guarded_image src(8, 8, 0, 0), dst(4, 4, 0, 0);
    src.fill_random(1);
    dst.fill(0x01010101u);
    EXPECT_EQ(0, rst_resample(&dst.img, 0, 0, 3, 3, &src.img, -1, 7, 0));
    EXPECT_EQ(0, rst_resample(&dst.img, 0, 0, 3, 3, &src.img, 7, -1, 0));
    EXPECT_EQ(0, rst_resample(&dst.img, 3, 0, 2, 3, &src.img, 7, 7, 0));
    EXPECT_EQ(3u, rst_get_thread_ctx()->status);
    rst_image none = {};
    none.kind = RST_KIND_MEM;
    EXPECT_EQ(0, rst_resample(&dst.img, 0, 0, 3, 3, &none, 7, 7, 0));
    EXPECT_EQ(0, rst_resample(&none, 0, 0, 3, 3, &src.img, 7, 7, 0));
    EXPECT_EQ(0x01010101u, dst.at(0, 0));
    // A window larger than the source (11 onto 4 from 7 pixels): the last column and row drawn
    // end their spans at index 7, past the source; the means keep their reads inside it.
    guarded_image seven(7, 7, 0, 0);
    seven.fill_random(2);
    for (uint32_t flags : {0u, 0x200u}) {
        int result = -1;
        auto call = [&] { result = rst_resample(&dst.img, 0, 0, 3, 3, &seven.img, 10, 10, flags); };
        ASSERT_TRUE(guarded(call)) << flags;
        EXPECT_EQ(1, result);
    }
    // A huge reduction onto one pixel (a 64-bit step) reads only the source.
    guarded_image wide(300, 2, 0, 0), one(1, 1, 0, 0);
    wide.fill(0x00808080u);
    for (uint32_t flags : {0u, 0x200u}) {
        int result = -1;
        auto call = [&] { result = rst_resample(&one.img, 0, 0, 0, 0, &wide.img, 299, 1, flags); };
        ASSERT_TRUE(guarded(call)) << flags;
        EXPECT_EQ(1, result);
        EXPECT_EQ(0x00808080u, one.at(0, 0));
    }
}
