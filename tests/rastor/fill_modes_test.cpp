// The mode fill: worked examples and every mode against its byte rule on both paths.
#include <gtest/gtest.h>

#include "pixel_oracle.h"
#include "rst_fill.h"
#include "rst_kernels.h"

namespace {

// The mode table, byte by byte; the colour-space modes compose the conversion kernels as the
// table says (the conversions themselves are checked against their formulas elsewhere).
uint32_t mode_oracle(uint32_t p, uint32_t c, int32_t mode, int32_t x, int32_t y)
{
    using namespace oracle;
    uint32_t r = 0;
    switch (mode) {
    case 1:
        return p | c;
    case 2:
        return p & c;
    case 3:
        return p ^ c;
    case 4:
        return add(p, c);
    case 5:
        return sub(p, c);
    case 6:
        return burn(p, c);
    case 7:
        return multiply(p, c);
    case 8: {
        const int32_t delta[3] = {-65, -72, -80};
        for (int i = 0; i < 3; ++i)
            r |= (uint32_t)(((int32_t)byte(p, i) + delta[i] + 256) % 256) << (8 * i);
        return r | (p & 0xFF000000);
    }
    case 9:
        for (int i = 0; i < 3; ++i)
            r |= clamp255((int64_t)byte(p, i) + byte(c, i) - 128) << (8 * i);
        return r | (c & 0xFF000000);
    case 10:
        return rst_k_hls_to_rgb((rst_k_rgb_to_hls(c) & 0xFFFFFF00) | (rst_k_rgb_to_hls(p) & 0xFF));
    case 11:
        return ycc_to_rgb((rgb_to_ycc(c) & 0xFF00FFFF) | (rgb_to_ycc(p) & 0x00FF0000));
    case 12:
        return luminosity(p, c);
    case 13:
        for (int i = 0; i < 3; ++i) {
            uint32_t q = 255 - byte(p, i);
            r |= (255 - (((q + (q >> 7)) * (255 - byte(c, i))) >> 8)) << (8 * i);
        }
        return r | (c & 0xFF000000);
    case 15:
        return mix(checker(x, y), p, wt(c >> 24));
    default:
        return c;
    }
}

uint32_t mode_px(uint32_t p, uint32_t c, int32_t mode, int32_t x = 0, int32_t y = 0)
{
    guarded_image g(x + 1, y + 1, p);
    rst_fill_rect_mode(&g.img, x, y, x, y, c, mode, 0);
    EXPECT_TRUE(g.frame_intact());
    return g.at(x, y);
}

} // namespace

TEST(RstFillModes, WorkedExamples)
{
    struct {
        uint32_t pixel, colour;
        int32_t mode;
        uint32_t want;
    } rows[] = {
        {0x00102030, 0x80FF8000, 9, 0x808F2000},  {0x12345678, 0x00000000, 8, 0x12E40E37},
        {0x12345678, 0xFFABCDEF, 8, 0x12E40E37},  {0x00000000, 0x80000000, 15, 0x007E7E7E},
        {0x00000000, 0xFF000000, 15, 0x00000000}, {0x00000000, 0x00000000, 15, 0x00FFFFFF},
        {0x00000000, 0x00000000, 13, 0x00000000}, {0x00808080, 0x00808080, 13, 0x00C0C0C0},
        {0xC0123456, 0x00FFFFFF, 2, 0x00123456},  {0x40808080, 0xD0C0C010, 4, 0xFFFFFF90},
        {0x40808080, 0x50C0C010, 5, 0x00000070},  {0x40808080, 0x11C0C0C0, 6, 0x11414141},
        {0x00646464, 0x00FFFFFF, 7, 0x00636363},  {0x00FF0000, 0x80808080, 12, 0x80FF3432},
        {0x11223344, 0x99887766, 0, 0x99887766},  {0x11223344, 0x99887766, 14, 0x99887766},
        {0x11223344, 0x99887766, 16, 0x99887766}, {0x11223344, 0x99887766, -1, 0x99887766},
        {0x11223344, 0x0F0F0F0F, 1, 0x1F2F3F4F},  {0x11223344, 0x0F0F0F0F, 3, 0x1E2D3C4B},
    };
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &r : rows)
            EXPECT_EQ(r.want, mode_px(r.pixel, r.colour, r.mode))
                << std::hex << "pixel " << r.pixel << " colour " << r.colour << std::dec << " mode " << r.mode
                << " level " << level;
    }
    // Hue and saturation of the colour, lightness of the pixel: pure red over mid grey.
    level_scope scope(0);
    EXPECT_EQ(rst_k_hls_to_rgb(0x0000FF80), mode_px(0x00808080, 0x00FF0000, 10));
    // Chroma: luma of the pixel, chroma of the colour; a grey colour over a grey pixel keeps it.
    EXPECT_EQ(0x00404040u, mode_px(0x00404040, 0x00C0C0C0, 11));
}

// At least a million (pixel, colour, T) cases per mode: rows of 67 pixels at every alignment,
// a new colour per row, plain path, SSE2 path and the byte rule agreeing at every pixel.
TEST(RstFillModes, PathsMatchFormula)
{
    const int32_t w = 67, h = 4, per_fill = w * h;
    const int fills = 1000000 / per_fill + 1;
    for (int32_t mode = -1; mode <= 16; ++mode) {
        int failures = 0;
        for (int f = 0; f < fills && failures < 5; ++f) {
            uint64_t seed = test_mix64(((uint64_t)(mode + 1) << 40) | (uint64_t)f);
            uint32_t colour = test_pixel(seed);
            int32_t x1 = (int32_t)(seed >> 40) % 5, y1 = (int32_t)(seed >> 50) % 3;
            guarded_image plain(w + 5, h + 3, 0), simd(w + 5, h + 3, 0);
            for (int32_t y = 0; y < h + 3; ++y)
                for (int32_t x = 0; x < w + 5; ++x)
                    plain.at(x, y) = simd.at(x, y) = test_pixel(test_mix64(seed + (uint64_t)(y * 1000 + x)));
            std::vector<uint32_t> before = plain.pixels();
            {
                level_scope scope(0);
                rst_fill_rect_mode(&plain.img, x1, y1, x1 + w - 1, y1 + h - 1, colour, mode, 0);
                rst_cpu_level = 2;
                rst_fill_rect_mode(&simd.img, x1, y1, x1 + w - 1, y1 + h - 1, colour, mode, 0);
            }
            for (int32_t y = 0; y < h + 3 && failures < 5; ++y) {
                for (int32_t x = 0; x < w + 5; ++x) {
                    uint32_t p = before[(size_t)y * (w + 5) + x];
                    bool inside = x >= x1 && x < x1 + w && y >= y1 && y < y1 + h;
                    uint32_t want = inside ? mode_oracle(p, colour, mode, x, y) : p;
                    if (plain.at(x, y) != want || simd.at(x, y) != want) {
                        ++failures;
                        ADD_FAILURE() << "mode " << mode << " fill " << f << " at " << x << "," << y << std::hex
                                      << ": pixel " << p << " colour " << colour << " want " << want << " plain "
                                      << plain.at(x, y) << " sse2 " << simd.at(x, y);
                        break;
                    }
                }
            }
            ASSERT_TRUE(plain.frame_intact() && simd.frame_intact()) << "mode " << mode;
        }
    }
}
