// Pixel kernels: HLS and YCbCr conversions, by worked examples, path agreement over every input,
// and round trips.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "pixel_oracle.h"
#include "rst_kernels.h"

TEST(RstColor, WorkedExamples)
{
    struct {
        uint32_t (*f)(uint32_t);
        uint32_t in, want;
    } rows[] = {
        {rst_k_rgb_to_hls, 0x00FF0000, 0x0000FF80}, {rst_k_rgb_to_hls, 0x0000FF00, 0x0055FF80},
        {rst_k_rgb_to_hls, 0x000000FF, 0x00AAFF80}, {rst_k_rgb_to_hls, 0x00808080, 0x00AA0080},
        {rst_k_rgb_to_hls, 0x00FFFFFF, 0x00AA00FF}, {rst_k_rgb_to_hls, 0x00000000, 0x00AA0000},
        {rst_k_rgb_to_hls, 0x7F123456, 0x7F95A734}, {rst_k_hls_to_rgb, 0x0000FF80, 0x00FF0101},
        {rst_k_hls_to_rgb, 0x00AA0080, 0x00808080}, {rst_k_hls_to_rgb, 0x7F95A734, 0x7F123456},
        {rst_k_rgb_to_ycc, 0x00FF0000, 0x004CFF54}, {rst_k_ycc_to_rgb, 0x004CFF54, 0x00FE0000},
        {rst_k_rgb_to_ycc, 0x00FFFFFF, 0x00FF8080}, {rst_k_ycc_to_rgb, 0x00FF8080, 0x00FFFFFF},
        {rst_k_rgb_to_ycc, 0x00808080, 0x00808080}, {rst_k_rgb_to_ycc, 0xA5000000, 0xA5008080},
    };
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &r : rows)
            EXPECT_EQ(r.want, r.f(r.in)) << std::hex << r.in << " level " << level;
        // The internal scale: a sixth of the circle is 4,000, the span rises and falls over it.
        EXPECT_EQ(4100, rst_k_hue_to_rgb(100, 4100, 8000));
        EXPECT_EQ(4100, rst_k_hue_to_rgb(100, 4100, 4000));
        EXPECT_EQ(2100, rst_k_hue_to_rgb(100, 4100, 2000 - 24000));
        EXPECT_EQ(2100, rst_k_hue_to_rgb(100, 4100, 14000 + 24000));
        EXPECT_EQ(100, rst_k_hue_to_rgb(100, 4100, 20000));
    }
}

// Every 24-bit colour and every HLS and YCbCr word: both paths give the same words, and the YCbCr
// kernels give the fixed-point formulas.
TEST(RstColor, PathsAgreeOnEveryInput)
{
    int failures = 0;
    for (uint32_t v = 0; v < 0x1000000 && failures < 5; ++v) {
        uint32_t in = v | (v & 0xFF) << 24;
        uint32_t a[4], b[4];
        {
            level_scope scope(0);
            a[0] = rst_k_rgb_to_hls(in), a[1] = rst_k_hls_to_rgb(in), a[2] = rst_k_rgb_to_ycc(in),
            a[3] = rst_k_ycc_to_rgb(in);
            rst_cpu_level = 2;
            b[0] = rst_k_rgb_to_hls(in), b[1] = rst_k_hls_to_rgb(in), b[2] = rst_k_rgb_to_ycc(in),
            b[3] = rst_k_ycc_to_rgb(in);
        }
        uint32_t ya = oracle::rgb_to_ycc(in), yb = oracle::ycc_to_rgb(in);
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2] || a[3] != b[3] || a[2] != ya || a[3] != yb) {
            ++failures;
            ADD_FAILURE() << std::hex << "input " << in << ": hls " << a[0] << "/" << b[0] << " rgb " << a[1] << "/"
                          << b[1] << " ycc " << a[2] << "/" << b[2] << " (" << ya << ") back " << a[3] << "/" << b[3]
                          << " (" << yb << ")";
        }
    }
}

// Round trips. Greys come back exactly through HLS. Otherwise the error per channel is bounded by
// the quantisation of the stored values: through YCbCr, Y is rounded (1/2) and Cr, Cb floored
// (below 1), weighed by at most 1.772 in the way back and rounded again, under 3; through HLS a
// half step of the 8-bit hue (47 of 4,000 per sixth) moves a channel by up to 282 of 24,000 (3),
// half steps of S and L and the rounding of each stage add under 3 more.
TEST(RstColor, RoundTrips)
{
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (uint32_t g = 0; g < 256; ++g) {
            uint32_t grey = 0x3C000000 | g * 0x010101;
            EXPECT_EQ(grey, rst_k_hls_to_rgb(rst_k_rgb_to_hls(grey))) << g;
        }
        int worst_hls = 0, worst_ycc = 0;
        for (uint32_t v = 0; v < 0x1000000; v += level ? 7 : 1) {
            uint32_t h = rst_k_hls_to_rgb(rst_k_rgb_to_hls(v)), y = rst_k_ycc_to_rgb(rst_k_rgb_to_ycc(v));
            for (int i = 0; i < 3; ++i) {
                int dh = abs((int)oracle::byte(h, i) - (int)oracle::byte(v, i));
                int dy = abs((int)oracle::byte(y, i) - (int)oracle::byte(v, i));
                worst_hls = dh > worst_hls ? dh : worst_hls;
                worst_ycc = dy > worst_ycc ? dy : worst_ycc;
            }
        }
        EXPECT_LE(worst_ycc, 2) << "level " << level;
        EXPECT_LE(worst_hls, 5) << "level " << level;
        printf("round-trip worst channel error, level %d: HLS %d, YCbCr %d\n", level, worst_hls, worst_ycc);
    }
}
