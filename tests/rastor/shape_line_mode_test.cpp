// Lines by raster mode: worked pixel sets, each pixel combined once, clipping, far-off ends.
#include <gtest/gtest.h>

#include "rst_core.h"
#include "rst_shapes.h"
#include "shape_test_util.h"

TEST(ShapeLine, ModeLines)
{
    {
        guarded_image g(8, 8, 0, shape_frame);
        rst_draw_line_mode(&g.img, 0, 0, 3, 1, 0x00FF0000u, 14, 0);
        EXPECT_EQ((pixel_set{{0, 0}, {1, 0}, {2, 0}, {3, 1}}), g.changed(0));
    }
    {
        // Six points, the first two on (0, 0): XOR-ing a pixel twice would restore it.
        guarded_image g(8, 8, 0, shape_frame);
        EXPECT_EQ(7, rst_draw_line_mode(&g.img, 0, 0, 4, 4, 0x00FFFFFFu, 3, 0));
        EXPECT_EQ((pixel_set{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}), g.changed(0));
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(0x00FFFFFFu, g.at(i, i));
    }
    {
        // Mode 8 stores the colour on lines; mode 0 is the plain line.
        guarded_image g(8, 8, 0x12345678u, shape_frame);
        EXPECT_EQ(3, rst_draw_line_mode(&g.img, 1, 2, 3, 2, 0x00ABCDEFu, 8, 0));
        EXPECT_EQ(0x00ABCDEFu, g.at(2, 2));
        EXPECT_EQ(4, rst_draw_line_mode(&g.img, 0, 0, 3, 1, 0x00000001u, 0, 0));
        EXPECT_EQ(0x00000001u, g.at(2, 1));
    }
    {
        // Straight mode lines are cut to the drawable area; there is no quick rejection.
        guarded_image g(8, 8, 0, shape_frame);
        rst_set_clip(2, 0, 5, 7);
        EXPECT_EQ(4, rst_draw_line_mode(&g.img, -10, 3, 20, 3, 0x00000010u, 1, RST_F_CLIP));
        EXPECT_EQ((pixel_set{{2, 3}, {3, 3}, {4, 3}, {5, 3}}), g.changed(0));
        EXPECT_EQ(0, rst_draw_line_mode(&g.img, 6, 0, 6, 7, 0x00000010u, 1, RST_F_CLIP));
        rst_set_clip(0, 0, 0, 0);
        EXPECT_TRUE(g.frame_intact());
    }
}

TEST(ShapeLineMode, FarOffEndsFinishAndStayInside)
{
    const int32_t big = 1 << 30;
    const int32_t ends[][4] = {
        {-big, -big, big, big},
        {big, -big, -big, big},
        {-big, 3, big, 5},
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {INT32_MAX, 0, INT32_MIN, 9},
        {-big, 10, 10, -big},
        {0, 0, big, 1},
    };
    guarded_image g(32, 32, 0, shape_frame);
    for (const auto &e : ends) {
        SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " " << e[2] << "," << e[3]);
        rst_draw_line_mode(&g.img, e[0], e[1], e[2], e[3], 0x01u, 3, 0);
        rst_draw_line_mode(&g.img, e[0], e[1], e[2], e[3], 0x01u, 1, RST_F_CLIP);
        EXPECT_TRUE(g.frame_intact());
    }
    // The diagonal through the whole range meets each pixel of the image's diagonal once.
    g.fill(0);
    rst_draw_line_mode(&g.img, -big, -big, big, big, 0x00FFFFFFu, 3, 0);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(0x00FFFFFFu, g.at(i, i)) << i;
    EXPECT_EQ(32u, g.changed(0).size());
}
