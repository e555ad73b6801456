// Display conversion: filter strength, the two-neighbour filter against a direct oracle, the
// worked cases, and the refusals that keep the conversion inside both images.
#include <gtest/gtest.h>
#include <random>
#include <string.h>
#include <vector>
#include "adj_curves.h"
#include "adj_render.h"
#include "raw_image.h"
#include "rst_core.h"

namespace {

// A 16-bit image in a fixed global block, as RAW development keeps it.
struct test_raw48 {
    raw48_image img{};
    explicit test_raw48(uint32_t w, uint32_t h, uint32_t extra_stride = 0)
    {
        img.width = w;
        img.height = h;
        img.stride = w * 6 + extra_stride;
        img.pixels = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, (SIZE_T)img.stride * h);
    }
    ~test_raw48() { GlobalFree(img.pixels); }
    uint16_t *at(uint32_t x, uint32_t y) { return (uint16_t *)((uint8_t *)img.pixels + y * img.stride) + 3 * x; }
    void set(uint32_t x, uint32_t y, uint16_t r, uint16_t g, uint16_t b)
    {
        uint16_t *p = at(x, y);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
};

class AdjRender : public ::testing::Test {
protected:
    rst_image dst{};
    void SetUp() override
    {
        adj_curves_reset_luts();
        adj_sharpness = 0.0;
    }
    void TearDown() override
    {
        rst_image_free(&dst);
        adj_curves_reset_luts();
        adj_sharpness = 0.0;
        adj_render_threads = 0;
    }
    uint32_t px(uint32_t x, uint32_t y) const { return dst.pixels[y * dst.stride + x]; }
};

TEST(AdjFilterStrength, WorkedLevels)
{
    struct {
        double level;
        int32_t k;
    } cases[] = {{0.0, 0}, {0.002, 0}, {0.0024, 0}, {0.01, 8}, {0.25, 1024}, {0.5, 2896}, {1.0, 8192}};
    for (auto &c : cases)
        EXPECT_EQ(adj_filter_strength(c.level), c.k) << c.level;
}

TEST_F(AdjRender, UniformImageIsUnchangedAtEveryLevel)
{
    test_raw48 src(5, 4);
    for (uint32_t y = 0; y < 4; y++)
        for (uint32_t x = 0; x < 5; x++)
            src.set(x, y, 51400, 25700, 1000);
    for (double level : {0.0, 0.01, 0.5, 1.0}) {
        adj_sharpness = level;
        ASSERT_EQ(adj_render_display(&src.img, &dst), 1);
        for (uint32_t y = 0; y < 4; y++)
            for (uint32_t x = 0; x < 5; x++)
                ASSERT_EQ(px(x, y), 0x00C96404u) << level << " at " << x << "," << y; // 201, 100, 4
    }
}

// At level 1.0 the filter is c' = 2L + 2U - 3c; worked by hand on a 2 x 2 red channel with
// identity tables ((c' + 128) >> 8, capped at 255):
//   (0,0) 1000: its own neighbours, 1000 -> 4
//   (1,0) 40000: L 1000, U itself -> -38000, clamped 0 -> 0
//   (0,1) 60000: L itself, U 1000 -> -58000, clamped 0 -> 0
//   (1,1) 100: L 60000, U 40000 -> 199700, clamped 65535 -> 255
TEST_F(AdjRender, HandWorkedFilterWithClamping)
{
    test_raw48 src(2, 2);
    src.set(0, 0, 1000, 0, 0);
    src.set(1, 0, 40000, 0, 0);
    src.set(0, 1, 60000, 0, 0);
    src.set(1, 1, 100, 0, 0);
    adj_sharpness = 1.0;
    ASSERT_EQ(adj_render_display(&src.img, &dst), 1);
    EXPECT_EQ(px(0, 0), 4u << 16);
    EXPECT_EQ(px(1, 0), 0u);
    EXPECT_EQ(px(0, 1), 0u);
    EXPECT_EQ(px(1, 1), 255u << 16);
}

// Direct form of the filter: neighbours read from the source (the pixel itself at the left and
// top edges), the shift flooring.
uint32_t oracle_pixel(test_raw48 &src, uint32_t x, uint32_t y, int32_t k)
{
    uint32_t out = 0;
    for (int s = 0; s < 3; s++) {
        int32_t c = src.at(x, y)[s];
        int32_t L = src.at(x ? x - 1 : x, y)[s];
        int32_t U = src.at(x, y ? y - 1 : y)[s];
        int64_t v = c;
        if (k > 0) {
            int64_t num = (int64_t)(L + U - 2 * c) * k + 2048;
            int64_t q = num / 4096;
            if (num % 4096 != 0 && num < 0)
                q--;
            v = c + q;
            v = v < 0 ? 0 : (v > 65535 ? 65535 : v);
        }
        int ch = s == 0 ? ADJ_RED : (s == 1 ? ADJ_GREEN : ADJ_BLUE);
        out |= (uint32_t)curve_lut8[ch][v] << (16 - 8 * s);
    }
    return out;
}

TEST_F(AdjRender, RandomImagesMatchTheDirectFilter)
{
    for (uint32_t seed = 1; seed <= 40; seed++) {
        std::mt19937 rng(seed);
        // Tables that show every bit of the filtered sample's low byte, different per channel.
        for (int c = 0; c < 3; c++)
            for (int v = 0; v < ADJ_LUT_SIZE; v++)
                curve_lut8[c][v] = (uint8_t)((v + c * 37) ^ (v >> 8));
        uint32_t w = 1 + rng() % 67, h = 1 + rng() % 9;
        test_raw48 src(w, h, (rng() % 2) * 10);
        const uint16_t special[] = {0, 1, 32767, 32768, 65534, 65535};
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
                for (int s = 0; s < 3; s++)
                    src.at(x, y)[s] = (rng() % 3) ? (uint16_t)rng() : special[rng() % 6];
        const double levels[] = {0.0, 0.01, 0.25, 0.5, 0.77, 1.0};
        adj_sharpness = levels[seed % 6];
        int32_t k = adj_filter_strength(adj_sharpness);
        ASSERT_EQ(adj_render_display(&src.img, &dst), 1);
        ASSERT_EQ(dst.width, w);
        ASSERT_EQ(dst.height, h);
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
                ASSERT_EQ(px(x, y), oracle_pixel(src, x, y, k)) << "seed " << seed << " at " << x << "," << y;
    }
}

// Rows converted in bands on several threads: every band's first row still takes the source row
// above it as its upper neighbour, so the words are the oracle's at any band count.
TEST_F(AdjRender, BandsOnSeveralThreadsGiveTheOracleWords)
{
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < ADJ_LUT_SIZE; v++)
            curve_lut8[c][v] = (uint8_t)((v * 3 + c * 11) ^ (v >> 8));
    std::mt19937 rng(7);
    test_raw48 src(45, 23, 6);
    for (uint32_t y = 0; y < src.img.height; y++)
        for (uint32_t x = 0; x < src.img.width; x++)
            src.set(x, y, (uint16_t)rng(), (uint16_t)rng(), (uint16_t)rng());
    adj_sharpness = 0.77;
    const int32_t k = adj_filter_strength(adj_sharpness);
    for (int threads : {1, 2, 3, 8, 40}) {
        adj_render_threads = threads;
        rst_image_free(&dst);
        ASSERT_EQ(adj_render_display(&src.img, &dst), 1) << threads;
        for (uint32_t y = 0; y < src.img.height; y++)
            for (uint32_t x = 0; x < src.img.width; x++)
                ASSERT_EQ(px(x, y), oracle_pixel(src, x, y, k)) << threads << " threads at " << x << "," << y;
    }
    // A picture large enough for the automatic count.
    adj_render_threads = 0;
    test_raw48 big(700, 400);
    for (uint32_t y = 0; y < 400; y++)
        for (uint32_t x = 0; x < 700; x++)
            big.set(x, y, (uint16_t)(x * 93 + y), (uint16_t)(y * 161), (uint16_t)rng());
    ASSERT_EQ(adj_render_display(&big.img, &dst), 1);
    for (uint32_t y = 0; y < 400; y += 3)
        for (uint32_t x = 0; x < 700; x += 7)
            ASSERT_EQ(px(x, y), oracle_pixel(big, x, y, k)) << "at " << x << "," << y;
}

// A fault in a band converted on another thread is caught there and fails the conversion; the
// other bands' rows are written.
TEST_F(AdjRender, AFaultInABandOnAnotherThreadFailsTheConversion)
{
    test_raw48 src(64, 64);
    for (uint32_t y = 0; y < 64; y++)
        for (uint32_t x = 0; x < 64; x++)
            src.set(x, y, (uint16_t)(x * 1000), (uint16_t)(y * 1000), 500);
    uint8_t *block = (uint8_t *)VirtualAlloc(nullptr, 64 * 64 * 4, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    ASSERT_NE(block, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(block, 4096, PAGE_READONLY, &old)); // rows 0..15: the first band
    dst.width = 64;
    dst.height = 64;
    dst.stride = 64;
    dst.pixels = (uint32_t *)block;
    dst.kind = RST_KIND_MEM;
    adj_render_threads = 4;
    EXPECT_EQ(adj_render_display(&src.img, &dst), 0);
    EXPECT_EQ(dst.lock_count, 0);
    EXPECT_EQ(px(5, 63), oracle_pixel(src, 5, 63, 0));
    EXPECT_EQ(px(5, 16), oracle_pixel(src, 5, 16, 0));
    memset(&dst, 0, sizeof dst);
    VirtualFree(block, 0, MEM_RELEASE);
}

TEST_F(AdjRender, DisplayImageIsMadeOrRemadeAtTheSourceSize)
{
    test_raw48 src(7, 3);
    ASSERT_EQ(adj_render_display(&src.img, &dst), 1); // from an all-zero record
    EXPECT_EQ(dst.width, 7u);
    EXPECT_EQ(dst.height, 3u);
    ASSERT_EQ(rst_image_create(&dst, 20, 20), 1);
    ASSERT_EQ(adj_render_display(&src.img, &dst), 1);
    EXPECT_EQ(dst.width, 7u);
    EXPECT_EQ(dst.height, 3u);
    EXPECT_EQ(dst.lock_count, 0);
}

TEST_F(AdjRender, RefusesSourcesItCannotConvertSafely)
{
    rst_image_create(&dst, 4, 4);
    dst.pixels[0] = 0x123456;
    EXPECT_EQ(adj_render_display(nullptr, &dst), 0);
    test_raw48 ok(4, 4);
    EXPECT_EQ(adj_render_display(&ok.img, nullptr), 0);

    raw48_image none{4, 4, 24, nullptr};
    EXPECT_EQ(adj_render_display(&none, &dst), 0);

    test_raw48 narrow(4, 4);
    narrow.img.stride = 4 * 6 - 2; // rows overlap: fewer than three samples per pixel
    EXPECT_EQ(adj_render_display(&narrow.img, &dst), 0);

    test_raw48 short_block(4, 4);
    short_block.img.height = 5; // claims a row the block does not hold
    EXPECT_EQ(adj_render_display(&short_block.img, &dst), 0);

    // A side over the engine's limit would make a smaller display image; nothing is touched.
    test_raw48 wide(65537, 1);
    ASSERT_NE(wide.img.pixels, nullptr);
    EXPECT_EQ(adj_render_display(&wide.img, &dst), 0);
    EXPECT_EQ(dst.width, 4u);
    EXPECT_EQ(dst.pixels[0], 0x123456u);
}

} // namespace

#include "adj_render_rows.h"

namespace {

// The SSE2 kernel against the plain one at every width 1..67 (head pixel, eight-pixel body,
// tail), with the source at every sample offset and samples biased to the clamping extremes.
TEST(AdjRenderRows, Sse2KernelMatchesPlainKernel)
{
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < ADJ_LUT_SIZE; v++)
            curve_lut8[c][v] = (uint8_t)((v * 7 + c) ^ (v >> 8));
    const uint16_t special[] = {0, 1, 2047, 2048, 32767, 32768, 65534, 65535};
    for (uint32_t width = 1; width <= 67; width++)
        for (uint32_t offset = 0; offset < 3; offset++) {
            std::mt19937 rng(width * 10 + offset);
            std::vector<uint16_t> row(3 * width + 8), above(3 * width + 8);
            for (size_t i = 0; i < row.size(); i++) {
                row[i] = (rng() % 3) ? (uint16_t)rng() : special[rng() % 8];
                above[i] = (rng() % 3) ? (uint16_t)rng() : special[rng() % 8];
            }
            for (int32_t k : {0, 1, 8, 1024, 2896, 8191, 8192}) {
                std::vector<uint32_t> a(width, 0xDEADBEEF), b(width, 0xDEADBEEF);
                adj_render_row_plain(row.data() + offset, above.data() + offset, width, k, a.data());
                adj_render_row_sse2(row.data() + offset, above.data() + offset, width, k, b.data());
                ASSERT_EQ(a, b) << "width " << width << " offset " << offset << " k " << k;
            }
        }
    adj_curves_reset_luts();
}

} // namespace
