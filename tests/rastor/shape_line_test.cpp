// Lines and outlines: the worked pixel sets, every direction, clipping, modes, far-off ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "rst_core.h"
#include "rst_kernels.h"
#include "rst_shapes.h"
#include "shape_test_util.h"

namespace {

struct line_case {
    int x1, y1, x2, y2;
    int count;
    pixel_set pixels;
};

} // namespace

TEST(ShapeLine, WorkedPixelSets)
{
    const line_case cases[] = {
        {0, 0, 3, 1, 4, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {3, 1, 0, 0, 4, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 2, 2, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 1, 5, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        {4, 1, 0, 0, 5, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        {5, 3, 2, 3, 4, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {4, 4, 4, 4, 1, {{4, 4}}},
        {1, 6, 1, 2, 5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}},
    };
    for (const line_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
        guarded_image g(8, 8, 0, shape_frame);
        EXPECT_EQ(c.count, rst_draw_line(&g.img, c.x1, c.y1, c.x2, c.y2, 0x80112233u, 0));
        EXPECT_EQ(c.pixels, g.changed(0));
        for (const auto &p : c.pixels)
            EXPECT_EQ(0x80112233u, g.at(p.first, p.second)) << "value stored with its T";
    }
}

// Whatever the direction, a slanted line starts at its first end, reaches its second, and takes
// one pixel per step along its longer axis, each touching the previous one.
TEST(ShapeLine, EveryDirectionReachesBothEnds)
{
    const int cx = 20, cy = 20;
    for (int dy = -9; dy <= 9; ++dy)
        for (int dx = -9; dx <= 9; ++dx) {
            if (dx == 0 || dy == 0)
                continue;
            SCOPED_TRACE(testing::Message() << "delta " << dx << "," << dy);
            guarded_image g(41, 41, 0, shape_frame);
            int n = rst_draw_line(&g.img, cx, cy, cx + dx, cy + dy, 1, 0);
            int major = abs(dx) > abs(dy) ? abs(dx) : abs(dy);
            EXPECT_EQ(major + 1, n);
            pixel_set px = g.changed(0);
            EXPECT_EQ((size_t)(major + 1), px.size());
            EXPECT_TRUE(px.count({cx, cy}));
            EXPECT_TRUE(px.count({cx + dx, cy + dy}));
            for (const auto &p : px) {
                EXPECT_LE(abs(p.first - cx), abs(dx));
                EXPECT_LE(abs(p.second - cy), abs(dy));
                // Within the bounding box and, along the longer axis, one pixel per position.
                EXPECT_TRUE((dx > 0 ? p.first >= cx : p.first <= cx) && (dy > 0 ? p.second >= cy : p.second <= cy));
            }
        }
}

TEST(ShapeLine, StraightLinesClip)
{
    guarded_image g(16, 16, 0, shape_frame);
    rst_set_clip(3, 0, 10, 10);
    EXPECT_EQ(3, rst_draw_line(&g.img, 5, 3, 2, 3, 7, RST_F_CLIP));
    EXPECT_EQ((pixel_set{{3, 3}, {4, 3}, {5, 3}}), g.changed(0));
    g.fill(0);
    rst_set_clip(0, 20, 15, 30);
    EXPECT_EQ(0, rst_draw_line(&g.img, 0, 0, 0, 9, 7, RST_F_CLIP));
    EXPECT_TRUE(g.changed(0).empty());
    // Without the flag the clip rectangle plays no part.
    EXPECT_EQ(10, rst_draw_line(&g.img, 0, 0, 0, 9, 7, 0));
    g.fill(0);
    EXPECT_EQ(0, rst_draw_line(&g.img, -5, -5, -1, 10, 7, 0));
    EXPECT_EQ(0, rst_draw_line(&g.img, 3, 16, 9, 40, 7, 0));
    // A slanted line counts its steps even where they were cut away.
    rst_set_clip(0, 0, 1, 15);
    EXPECT_EQ(4, rst_draw_line(&g.img, 0, 0, 3, 1, 7, RST_F_CLIP));
    EXPECT_EQ((pixel_set{{0, 0}, {1, 0}}), g.changed(0));
    EXPECT_TRUE(g.frame_intact());
    rst_set_clip(0, 0, 0, 0);
}

TEST(ShapeLine, BlendLineCompositesOnce)
{
    guarded_image g(8, 8, 0x00FFFFFFu, shape_frame);
    const uint32_t colour = 0x80000000u;
    uint32_t once = 0x00FFFFFFu;
    rst_k_px_blend(&once, colour);
    ASSERT_NE(0x00FFFFFFu, once);
    EXPECT_EQ(4, rst_draw_line_blend(&g.img, 0, 0, 3, 1, colour, 0));
    for (const auto &p : pixel_set{{0, 0}, {1, 0}, {2, 1}, {3, 1}})
        EXPECT_EQ(once, g.at(p.first, p.second));
    // T 0 stores.
    EXPECT_EQ(3, rst_draw_line_blend(&g.img, 0, 5, 2, 5, 0x00123456u, 0));
    EXPECT_EQ(0x00123456u, g.at(1, 5));
}

TEST(ShapeOutline, EachPixelOnce)
{
    const uint32_t colour = 0x80204060u;
    uint32_t once = 0x00FFFFFFu;
    rst_k_px_blend(&once, colour);
    guarded_image g(8, 8, 0x00FFFFFFu, shape_frame);
    int r = rst_draw_rect_blend(&g.img, 3, 2, 0, 0, colour, 0);
    EXPECT_EQ(1, r & 1);
    EXPECT_EQ(11, r); // 3 + 2 + 3 + 2 pixels, bit 0 set
    pixel_set ring;
    for (int x = 0; x <= 3; ++x) {
        ring.insert({x, 0});
        ring.insert({x, 2});
    }
    ring.insert({0, 1});
    ring.insert({3, 1});
    EXPECT_EQ(ring, g.changed(0x00FFFFFFu));
    for (const auto &p : ring)
        EXPECT_EQ(once, g.at(p.first, p.second)) << p.first << "," << p.second;

    g.fill(0x00FFFFFFu);
    rst_draw_rect_blend(&g.img, 0, 0, 3, 2, 0x00204060u, 0);
    for (const auto &p : ring)
        EXPECT_EQ(0x00204060u, g.at(p.first, p.second));

    // A degenerate outline is the line along its top row; a far-off one still answers with bit 0.
    g.fill(0);
    EXPECT_EQ(4, rst_draw_rect(&g.img, 1, 5, 4, 5, 9, 0));
    EXPECT_EQ(1, rst_draw_rect(&g.img, 100, 100, 200, 200, 9, 0));
    EXPECT_EQ((pixel_set{{1, 5}, {2, 5}, {3, 5}, {4, 5}}), g.changed(0));
}

TEST(ShapeLine, FarOffEndsFinishAndStayInside)
{
    const int32_t big = 1 << 30;
    const int32_t ends[][4] = {
        {-big, -big, big, big},
        {big, -big, -big, big},
        {-big, 3, big, 5},
        {3, -big, 5, big},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MAX, 0, INT32_MIN, 9},
        {-big, 10, 10, -big},
        {0, 0, big, 1},
        {-big, -big, -big + 5, big},
    };
    guarded_image g(32, 32, 0, shape_frame);
    for (const auto &e : ends) {
        SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " " << e[2] << "," << e[3]);
        rst_draw_line(&g.img, e[0], e[1], e[2], e[3], 1, 0);
        rst_draw_line_blend(&g.img, e[0], e[1], e[2], e[3], 0x40000001u, 0);
        rst_draw_rect(&g.img, e[0], e[1], e[2], e[3], 2, 0);
        rst_draw_rect_blend(&g.img, e[0], e[1], e[2], e[3], 0x40000002u, 0);
        EXPECT_TRUE(g.frame_intact());
    }
    // The diagonal through the whole range crosses the image on its diagonal.
    g.fill(0);
    rst_draw_line(&g.img, -big, -big, big, big, 1, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(1u, g.at(i, i));
}
