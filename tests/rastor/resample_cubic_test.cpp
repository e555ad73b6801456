// Bicubic kernel: the worked values on both processor paths and where the two paths part.
#include <gtest/gtest.h>

#include "level_scope.h"
#include "rst_blit.h"

namespace {

uint32_t grey(uint32_t v)
{
    return v * 0x01010101u;
}

// One row pattern repeated in all four rows (horizontal) or one column pattern down all four
// columns (vertical), on every byte.
uint32_t cubic_row(const int (&q)[4], int32_t x)
{
    uint32_t a = grey((uint32_t)q[0]), b = grey((uint32_t)q[1]), c = grey((uint32_t)q[2]), d = grey((uint32_t)q[3]);
    return rst_k_cubic4x4(a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d, x, 0);
}

uint32_t cubic_col(const int (&q)[4], int32_t y)
{
    uint32_t a = grey((uint32_t)q[0]), b = grey((uint32_t)q[1]), c = grey((uint32_t)q[2]), d = grey((uint32_t)q[3]);
    return rst_k_cubic4x4(a, a, a, a, b, b, b, b, c, c, c, c, d, d, d, d, 0, y);
}

} // namespace

TEST(RstCubic, WorkedValuesOnBothPaths)
{
    struct row {
        int q[4];
        int32_t x;
        int want_float, want_fixed;
    };
    const row rows[] = {
        {{0, 0, 255, 255}, 64, 64, 64},
        {{0, 0, 255, 255}, 128, 128, 128},
        {{0, 0, 255, 255}, 192, 191, 191},
        {{0, 0, 255, 255}, 255, 254, 254},
        {{0, 100, 200, 255}, 64, 136, 136},
        {{0, 100, 200, 255}, 128, 156, 156},
        {{0, 100, 200, 255}, 192, 172, 172},
        {{0, 255, 0, 255}, 64, 215, 215},
        {{0, 255, 0, 255}, 128, 128, 128},
        {{0, 255, 0, 255}, 192, 40, 40},
        {{0, 255, 0, 255}, 100, 169, 168},
        // 126.5 exactly: the float path rounds the tie to even, the fixed path rounds it up.
        {{0, 0, 253, 253}, 128, 126, 127},
    };
    for (int32_t level : {0, 2}) {
        level_scope ls(level);
        for (const row &r : rows) {
            SCOPED_TRACE(testing::Message() << "level " << level << " pattern " << r.q[0] << "," << r.q[1] << ","
                                            << r.q[2] << "," << r.q[3] << " at " << r.x);
            uint32_t want = grey((uint32_t)(level >= 2 ? r.want_float : r.want_fixed));
            EXPECT_EQ(want, cubic_row(r.q, r.x));
            EXPECT_EQ(want, cubic_col(r.q, r.x));
        }
    }
}

TEST(RstCubic, OvershootClampsAndFixedPointsHold)
{
    const int peak[4] = {0, 255, 255, 0}, dip[4] = {255, 0, 0, 255};
    for (int32_t level : {0, 2}) {
        level_scope ls(level);
        for (int32_t x = 0; x < 256; x += 5) {
            SCOPED_TRACE(testing::Message() << "level " << level << " x " << x);
            EXPECT_EQ(grey(255), cubic_row(peak, x));
            EXPECT_EQ(grey(0), cubic_row(dip, x));
        }
        // x = y = 0 gives row 1, column 1 whatever the neighbours; a flat block stays flat.
        EXPECT_EQ(0x12345678u, rst_k_cubic4x4(1, 2, 3, 4, 5, 0x12345678u, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0));
        for (int32_t x : {0, 1, 77, 128, 255})
            for (int32_t y : {0, 3, 128, 254})
                EXPECT_EQ(0x80C0FF01u,
                          rst_k_cubic4x4(0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u,
                                         0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u,
                                         0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, 0x80C0FF01u, x, y));
    }
}

TEST(RstCubic, BytesAreIndependent)
{
    // Each byte carries its own pattern; T follows the same formula as the colours.
    for (int32_t level : {0, 2}) {
        level_scope ls(level);
        uint32_t a = 0x00FF0000u, b = 0xFF0064FFu, c = 0x00C8FF00u, d = 0xFFFFFFFFu;
        // Bytes (B, G, R, T) per sample: B 0,255,0,255; G 0,100,255,255; R 255,0,200,255; T 0,255,0,255.
        uint32_t got = rst_k_cubic4x4(a, b, c, d, a, b, c, d, a, b, c, d, a, b, c, d, 128, 0);
        EXPECT_EQ(128u, got & 255) << level;
        EXPECT_EQ(128u, got >> 24) << level;
        // G 0, 100, 255, 255 at s = 1/2: a/8 + b/4 + c/2 + d with a = 100, b = -200, c = 255, d = 100
        // is 190 exactly (fixed point: 48,768 >> 8).
        EXPECT_EQ(190u, (got >> 8) & 255) << level;
        // R 255, 0, 200, 255: a = -200, b = 455, c = -55, d = 0 gives 61.25 (fixed point 61.75): 61.
        EXPECT_EQ(61u, (got >> 16) & 255) << level;
    }
}
