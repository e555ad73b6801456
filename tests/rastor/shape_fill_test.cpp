// Triangles and ellipses: worked spans, vertex order, clipping, radial weights, far-off shapes.
#include <gtest/gtest.h>
#include <algorithm>

#include "rst_core.h"
#include "rst_kernels.h"
#include "rst_shapes.h"
#include "shape_test_util.h"

namespace {

// Pixels of rows given as inclusive spans, row r = first_row + index.
pixel_set spans(int first_row, std::initializer_list<std::pair<int, int>> rows)
{
    pixel_set out;
    int y = first_row;
    for (const auto &s : rows) {
        for (int x = s.first; x <= s.second; ++x)
            out.insert({x, y});
        ++y;
    }
    return out;
}

} // namespace

TEST(ShapeTriangle, WorkedSpansInEveryVertexOrder)
{
    clip_reset cr;
    rst_set_clip(0, 0, 1000, 1000);
    const pixel_set want = spans(0, {{0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}});
    // A second triangle with slanted edges on both sides and fractional crossings.
    const int tri[2][6] = {{0, 0, 4, 0, 0, 4}, {7, 1, 2, 12, 13, 9}};
    pixel_set reference[2];
    for (int t = 0; t < 2; ++t) {
        int v[3] = {0, 1, 2};
        int order = 0;
        do {
            SCOPED_TRACE(testing::Message() << "triangle " << t << " order " << order++);
            guarded_image g(16, 16, 0, shape_frame);
            const int *p = tri[t];
            expect_fp_kept("triangle", [&] {
                EXPECT_EQ(1, rst_fill_triangle_solid(&g.img, p[2 * v[0]], p[2 * v[0] + 1], p[2 * v[1]], p[2 * v[1] + 1],
                                                     p[2 * v[2]], p[2 * v[2] + 1], 5));
            });
            pixel_set got = g.changed(0);
            if (reference[t].empty())
                reference[t] = got;
            EXPECT_EQ(reference[t], got);
            EXPECT_TRUE(g.frame_intact());
        } while (std::next_permutation(v, v + 3));
    }
    EXPECT_EQ(want, reference[0]);
    EXPECT_GT(reference[1].size(), 40u);
}

TEST(ShapeTriangle, RejectionClipAndBlend)
{
    clip_reset cr;
    guarded_image g(16, 16, 0, shape_frame);
    rst_set_clip(0, 0, 1000, 1000);
    EXPECT_EQ(0, rst_fill_triangle_solid(&g.img, -9, 0, -1, 5, -3, 9, 5));
    EXPECT_EQ(0, rst_fill_triangle_solid(&g.img, 16, 0, 20, 5, 30, 9, 5));
    EXPECT_EQ(0, rst_fill_triangle_solid(&g.img, 0, 16, 5, 20, 9, 30, 5));
    EXPECT_TRUE(g.changed(0).empty());
    // The clip rectangle holds whatever the caller wants: triangles have no flags word.
    rst_set_clip(2, 1, 3, 2);
    EXPECT_EQ(1, rst_fill_triangle_solid(&g.img, 0, 0, 4, 0, 0, 4, 5));
    EXPECT_EQ((pixel_set{{2, 1}, {3, 1}, {2, 2}}), g.changed(0));
    g.fill(0x00FFFFFFu);
    rst_set_clip(0, 0, 1000, 1000);
    uint32_t once = 0x00FFFFFFu;
    rst_k_px_blend(&once, 0x80000000u);
    EXPECT_EQ(1, rst_fill_triangle(&g.img, 0, 0, 4, 0, 0, 4, 0x80000000u));
    EXPECT_EQ(once, g.at(0, 0));
    EXPECT_EQ(once, g.at(0, 4));
    EXPECT_EQ(0x00FFFFFFu, g.at(1, 4));
}

TEST(ShapeEllipse, WorkedSpans)
{
    guarded_image g(12, 12, 0, shape_frame);
    expect_fp_kept("solid ellipse", [&] { EXPECT_EQ(1, rst_fill_ellipse_solid(&g.img, 4, 4, 0, 0, 3)); });
    EXPECT_EQ(spans(0, {{1, 4}, {0, 4}, {0, 5}, {0, 4}, {1, 4}}), g.changed(0));
    g.fill(0);
    EXPECT_EQ(1, rst_fill_ellipse_solid(&g.img, 0, 0, 9, 9, 3));
    EXPECT_EQ(spans(0, {{2, 7}, {1, 8}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {1, 8}, {2, 7}}), g.changed(0));
    EXPECT_TRUE(g.frame_intact());
}

TEST(ShapeEllipse, RadialWeights)
{
    guarded_image g(12, 12, 0x11111111u, shape_frame);
    expect_fp_kept("radial ellipse",
                   [&] { EXPECT_EQ(1, rst_fill_ellipse_radial(&g.img, 0, 0, 9, 9, 0x00FFFFFFu, 0x00000000u)); });
    EXPECT_EQ(0x00E6E6E6u, g.at(4, 4));
    EXPECT_EQ(0x00000000u, g.at(9, 4));
    // Same span set as the solid ellipse.
    guarded_image s(12, 12, 0x11111111u, shape_frame);
    rst_fill_ellipse_solid(&s.img, 0, 0, 9, 9, 0x22222222u);
    EXPECT_EQ(s.changed(0x11111111u), g.changed(0x11111111u));
    // Equal colours hand over to the solid ellipse; no row inside gives 0.
    g.fill(0);
    EXPECT_EQ(1, rst_fill_ellipse_radial(&g.img, 0, 0, 4, 4, 7, 7));
    EXPECT_EQ(spans(0, {{1, 4}, {0, 4}, {0, 5}, {0, 4}, {1, 4}}), g.changed(0));
    EXPECT_EQ(0, rst_fill_ellipse_radial(&g.img, 0, 20, 4, 30, 7, 8));
    EXPECT_EQ(0, rst_fill_ellipse_radial(&g.img, 0, -9, 4, -1, 7, 8));
}

// Pixel (3, 0) of the ellipse over (0, 0)-(4, 4) lies where the rounding decides: its weight is
// 255 with every operation truncated, as the ellipse requires, and 256 when rounded to nearest
// (or upward). Worked out apart from the engine with the formula evaluated under each mode.
TEST(ShapeEllipse, RadialWeightsTruncateWhateverTheCallersMode)
{
    guarded_image g(8, 8, 0x11111111u, shape_frame);
    expect_fp_kept("radial ellipse", [&] { rst_fill_ellipse_radial(&g.img, 0, 0, 4, 4, 0x00000000u, 0x00FFFFFFu); });
    EXPECT_EQ(0x00FEFEFEu, g.at(3, 0));
    g.fill(0x11111111u);
    rst_fill_ellipse_radial(&g.img, 0, 0, 4, 4, 0x00000000u, 0x00FFFFFFu);
    EXPECT_EQ(0x00FEFEFEu, g.at(3, 0));
}

TEST(ShapeEllipse, FarOffShapesFinishAndStayInside)
{
    clip_reset cr;
    rst_set_clip(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    const int32_t big = 1 << 30;
    const int32_t boxes[][4] = {
        {-big, -big, big, big}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
        {-big, 5, big, 6},      {5, -big, 6, big},
        {big, big, -big, -big}, {-big, -big, -big + 3, big},
        {20, 20, big, big},
    };
    guarded_image g(24, 24, 0, shape_frame);
    for (const auto &b : boxes) {
        SCOPED_TRACE(testing::Message() << b[0] << "," << b[1] << " " << b[2] << "," << b[3]);
        rst_fill_ellipse_solid(&g.img, b[0], b[1], b[2], b[3], 1);
        expect_fp_kept("radial", [&] { rst_fill_ellipse_radial(&g.img, b[0], b[1], b[2], b[3], 1, 2); });
        rst_fill_triangle_solid(&g.img, b[0], b[1], b[2], b[3], b[0], b[3], 3);
        rst_fill_triangle(&g.img, b[2], b[1], b[0], b[3], b[2], b[3], 0x40000003u);
        EXPECT_TRUE(g.frame_intact());
    }
}
