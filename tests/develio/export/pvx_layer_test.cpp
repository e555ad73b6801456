// The layer analysis against an oracle written from its rules (transparency, colour, palette in
// order of first occurrence, given up at the 257th word), on the plain and the SSE2 path, over
// widths 1..67 and runs of every length, so that the four-pixel steps meet their heads and tails,
// in one band and in several (whose palettes are merged).
#include <gtest/gtest.h>

#include "level_scope.h"
#include "test_util.h"
#include "pvx_layer.h"
#include "rst_core.h"

#include <string.h>
#include <vector>

namespace {

using rng = test_xorshift;

struct oracle_plan {
    bool transparency = false, colour = false, abandoned = false;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};

oracle_plan oracle(const std::vector<uint32_t> &px)
{
    oracle_plan o;
    for (uint32_t p : px) {
        o.transparency |= (p >> 24) != 0;
        o.colour |= ((p >> 16) & 255) != ((p >> 8) & 255) || ((p >> 8) & 255) != (p & 255);
        if (o.abandoned)
            continue;
        size_t i = 0;
        while (i < o.palette.size() && o.palette[i] != p)
            ++i;
        if (i == o.palette.size()) {
            if (i == 256) {
                o.abandoned = true;
                continue;
            }
            o.palette.push_back(p);
        }
        o.indices.push_back((uint8_t)i);
    }
    return o;
}

// Runs of random length (1..20) of words drawn from `colours` candidates; a candidate may carry a
// transparency or be grey, as `kind` says.
std::vector<uint32_t> make_pixels(rng &r, size_t count, uint32_t colours, int kind)
{
    std::vector<uint32_t> words(colours);
    for (uint32_t i = 0; i < colours; ++i) {
        uint32_t g = r.next() & 255;
        uint32_t w = kind == 1 ? g * 0x010101u : (r.next() & 0xFFFFFF);
        if (kind == 2 && i % 7 == 3)
            w |= (r.next() % 255 + 1) << 24;
        words[i] = w;
    }
    std::vector<uint32_t> px;
    while (px.size() < count) {
        uint32_t w = words[r.next() % colours];
        for (uint32_t n = r.next() % 20 + 1; n > 0 && px.size() < count; --n)
            px.push_back(w);
    }
    return px;
}

struct threads_scope {
    int saved = pvx_scan_threads;
    explicit threads_scope(int threads) { pvx_scan_threads = threads; }
    ~threads_scope() { pvx_scan_threads = saved; }
};

// The plan and the index part of the stream against the oracle; 1 when the palette layout was
// compared, 0 otherwise (also after a failure, which is recorded).
int expect_plan(const oracle_plan &want, const pvx_layer_plan &plan, const std::vector<uint8_t> &stream)
{
    EXPECT_EQ(want.transparency, plan.has_transparency);
    EXPECT_EQ(want.colour, plan.has_colour);
    EXPECT_EQ(want.abandoned, plan.palette_abandoned);
    // Given up or not, the palette holds the first words in order of first occurrence.
    EXPECT_EQ(want.palette.size(), plan.palette_count);
    if (want.palette.size() != plan.palette_count)
        return 0;
    EXPECT_EQ(0, memcmp(want.palette.data(), plan.palette, want.palette.size() * 4));
    if (want.abandoned || plan.mode != PVX_MODE_PALETTE)
        return 0;
    size_t first = 0;
    while (first < want.indices.size() && want.indices[first] == stream[1024 + first])
        ++first;
    EXPECT_EQ(first, want.indices.size()) << "first wrong index at pixel " << first;
    return 1;
}

} // namespace

TEST(PvxLayerScan, BothPathsMatchTheOracle)
{
    rst_init();
    const uint32_t colour_counts[] = {1, 2, 5, 255, 256, 257, 400};
    int cases = 0;
    for (uint32_t width = 1; width <= 67; width += (width < 12 ? 1 : 5))
        for (uint32_t colours : colour_counts)
            for (int kind = 0; kind < 3; ++kind) {
                rng r = {width * 7919u + colours * 31u + (uint32_t)kind + 1};
                const uint32_t height = 3 + r.next() % 40;
                std::vector<uint32_t> px = make_pixels(r, (size_t)width * height, colours, kind);
                oracle_plan want = oracle(px);
                for (int32_t level : {0, 2})
                    for (int threads : {1, 3, 8}) {
                        level_scope scope(level);
                        threads_scope pin(threads);
                        std::vector<uint8_t> stream(px.size() * 5 + 1024, 0xCD);
                        pvx_layer_plan plan;
                        pvx_build_layer_stream(px.data(), width, height, width, stream.data(), &plan);
                        SCOPED_TRACE(testing::Message()
                                     << "width " << width << " height " << height << " colours " << colours << " kind "
                                     << kind << " level " << level << " threads " << threads);
                        cases += expect_plan(want, plan, stream);
                    }
            }
    EXPECT_GT(cases, 0) << "no case reached the palette layout";
}

// Bands whose words overlap: each band alone holds a palette, together they hold one only when
// the union has at most 256 words, and a later band's new words must follow the earlier bands'
// in the merged palette; one band alone past 256 gives the palette up for the layer.
TEST(PvxLayerScan, BandsMergeTheirPalettesInOrderOfFirstOccurrence)
{
    rst_init();
    const struct {
        uint32_t step;      // how far each band's window of words moves on
        uint32_t window;    // words in a band's window
        uint32_t wide_band; // a band whose window is 300 words, met in order first; 99 for none
    } cases[] = {{40, 120, 99}, {60, 120, 99}, {0, 200, 99}, {20, 100, 2}, {45, 90, 0}, {0, 100, 0}};
    const uint32_t width = 640, bands = 4, rows_per_band = 110; // 281,600 pixels: past the one-band size
    for (const auto &c : cases)
        for (int threads : {0, 4, 3}) {
            test_xorshift r = {c.step * 977u + c.window + c.wide_band};
            std::vector<uint32_t> px;
            for (uint32_t b = 0; b < bands; ++b) {
                uint32_t window = b == c.wide_band ? 300 : c.window;
                // The wide band meets its words in order first, so that its first 256 can hold
                // every word of the other bands: only the band's own giving up tells.
                size_t n = 0;
                for (; b == c.wide_band && n < window; ++n)
                    px.push_back(((b * c.step + (uint32_t)n) * 0x00030507u & 0xFFFFFF) | 0x00000001u);
                while (n < (size_t)width * rows_per_band) {
                    // Each band meets its words in its own random order, so its own indices differ
                    // from the merged ones.
                    uint32_t word = (b * c.step + r.next() % window) * 0x00030507u & 0xFFFFFF;
                    for (uint32_t run = r.next() % 9 + 1; run > 0 && n < (size_t)width * rows_per_band; --run, ++n)
                        px.push_back(word | 0x00000001u);
                }
            }
            const uint32_t height = bands * rows_per_band;
            oracle_plan want = oracle(px);
            SCOPED_TRACE(testing::Message() << "step " << c.step << " window " << c.window << " wide band "
                                            << c.wide_band << " threads " << threads << " (" << want.palette.size()
                                            << " words" << (want.abandoned ? ", given up)" : ")"));
            threads_scope pin(threads);
            for (int32_t level : {0, 2}) {
                level_scope scope(level);
                std::vector<uint8_t> stream(px.size() * 5 + 1024, 0xCD);
                pvx_layer_plan plan;
                pvx_build_layer_stream(px.data(), width, height, width, stream.data(), &plan);
                expect_plan(want, plan, stream);
            }
        }
}
