// The layer analysis against an oracle written from its rules (transparency, colour, palette in
// order of first occurrence, given up at the 257th word), on the plain and the SSE2 path, over
// widths 1..67 and runs of every length, so that the four-pixel steps meet their heads and tails.
#include <gtest/gtest.h>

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

struct level_scope {
    int32_t saved = rst_cpu_level;
    explicit level_scope(int32_t level) { rst_cpu_level = level; }
    ~level_scope() { rst_cpu_level = saved; }
};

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
                for (int32_t level : {0, 2}) {
                    level_scope scope(level);
                    std::vector<uint8_t> stream(px.size() * 5 + 1024, 0xCD);
                    pvx_layer_plan plan;
                    pvx_build_layer_stream(px.data(), width, height, width, stream.data(), &plan);
                    SCOPED_TRACE(testing::Message() << "width " << width << " height " << height << " colours "
                                                    << colours << " kind " << kind << " level " << level);
                    ASSERT_EQ(want.transparency, plan.has_transparency);
                    ASSERT_EQ(want.colour, plan.has_colour);
                    ASSERT_EQ(want.abandoned, plan.palette_abandoned);
                    if (want.abandoned)
                        continue;
                    ASSERT_EQ(want.palette.size(), plan.palette_count);
                    ASSERT_EQ(0, memcmp(want.palette.data(), plan.palette, want.palette.size() * 4));
                    if (plan.mode == PVX_MODE_PALETTE) {
                        ++cases;
                        ASSERT_EQ(0, memcmp(want.indices.data(), stream.data() + 1024, want.indices.size()));
                    }
                }
            }
    EXPECT_GT(cases, 0) << "no case reached the palette layout";
}
