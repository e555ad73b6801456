// Rectangle fills: rectangle preparation (corner order, flags, clip rectangle, image bounds) for
// every rectangle operation, the plain and the blend fill.
#include <gtest/gtest.h>
#include <limits.h>

#include "pixel_oracle.h"
#include "rst_fill.h"

namespace {

const int32_t W = 16, H = 12;
const uint32_t background = 0x00204060;

struct rect_case {
    const char *name;
    int32_t x1, y1, x2, y2;
    uint32_t flags;
    int32_t clip[4];
    int32_t want[4]; // inclusive rectangle that changes; want[0] > want[2] for none
};

const rect_case rect_cases[] = {
    {"sorted", 2, 3, 5, 7, 0, {0, 0, 0, 0}, {2, 3, 5, 7}},
    {"reversed corners", 5, 5, 2, 2, 0, {0, 0, 0, 0}, {2, 2, 5, 5}},
    {"mixed corners", 2, 9, 6, 1, 0, {0, 0, 0, 0}, {2, 1, 6, 9}},
    {"exclusive", 5, 5, 2, 2, RST_F_EXCLUSIVE, {0, 0, 0, 0}, {2, 2, 4, 4}},
    {"exclusive single point", 2, 2, 2, 2, RST_F_EXCLUSIVE, {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"single point", 2, 2, 2, 2, 0, {0, 0, 0, 0}, {2, 2, 2, 2}},
    {"left of the image", -5, 1, -1, 3, 0, {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"below the image", 0, 12, 3, 40, 0, {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"covering the image", -10, -10, 100, 100, 0, {0, 0, 0, 0}, {0, 0, 15, 11}},
    {"over the right edge", 14, 0, 20, 0, 0, {0, 0, 0, 0}, {14, 0, 15, 0}},
    {"clip", 0, 0, 15, 11, RST_F_CLIP, {3, 4, 8, 6}, {3, 4, 8, 6}},
    {"clip not asked for", 1, 1, 2, 2, 0, {3, 4, 8, 6}, {1, 1, 2, 2}},
    {"clip given reversed is empty", 0, 0, 15, 11, RST_F_CLIP, {8, 6, 3, 4}, {1, 0, 0, 0}},
    {"clip beyond the image", 0, 0, 15, 11, RST_F_CLIP, {-5, -5, 50, 50}, {0, 0, 15, 11}},
    {"exclusive then clip", 12, 8, 0, 0, RST_F_EXCLUSIVE | RST_F_CLIP, {5, 5, 20, 20}, {5, 5, 11, 7}},
    {"clip then image", 10, 2, 30, 3, RST_F_CLIP, {12, 0, 40, 40}, {12, 2, 15, 3}},
    {"exclusive at the bottom of the range", INT_MIN, INT_MIN, INT_MIN, 3, RST_F_EXCLUSIVE, {0, 0, 0, 0}, {1, 0, 0, 0}},
    {"whole range", INT_MIN, 0, INT_MAX, 0, 0, {0, 0, 0, 0}, {0, 0, 15, 0}},
    {"exclusive over the whole range",
     INT_MIN,
     INT_MIN,
     INT_MAX,
     INT_MAX,
     RST_F_EXCLUSIVE,
     {0, 0, 0, 0},
     {0, 0, 15, 11}},
};

typedef int (*rect_op)(rst_image *, int32_t, int32_t, int32_t, int32_t, uint32_t);

// Each rectangle operation with arguments that change every pixel it reaches.
int op_fill(rst_image *i, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t f)
{
    return rst_fill_rect(i, a, b, c, d, 0x00ABCDEF, f);
}
int op_mode(rst_image *i, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t f)
{
    return rst_fill_rect_mode(i, a, b, c, d, 0x00010101, RST_MODE_ADD, f);
}
int op_blend(rst_image *i, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t f)
{
    return rst_fill_rect_blend(i, a, b, c, d, 0x80FFFFFF, f);
}
int op_gradient(rst_image *i, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t f)
{
    return rst_fill_rect_gradient4(i, a, b, c, d, 0x00FFFF00, 0x00FFFF01, 0x00FFFF02, 0x00FFFF03, f);
}
int op_gradient_blend(rst_image *i, int32_t a, int32_t b, int32_t c, int32_t d, uint32_t f)
{
    return rst_fill_rect_gradient4_blend(i, a, b, c, d, 0x01FFFFFF, 0x01FFFFF0, 0x01FFFF0F, 0x01FFF0FF, f);
}

} // namespace

TEST(RstFillRect, PreparationChangesExactlyTheRectangle)
{
    const struct {
        const char *name;
        rect_op op;
    } ops[] = {{"fill", op_fill},
               {"mode", op_mode},
               {"blend", op_blend},
               {"gradient", op_gradient},
               {"gradient blend", op_gradient_blend}};
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &op : ops) {
            for (const rect_case &c : rect_cases) {
                rst_set_clip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
                guarded_image g(W, H, background);
                int got = op.op(&g.img, c.x1, c.y1, c.x2, c.y2, c.flags);
                bool empty = c.want[0] > c.want[2];
                EXPECT_EQ(empty ? 0 : 1, got) << op.name << ": " << c.name;
                EXPECT_TRUE(g.frame_intact()) << op.name << ": " << c.name;
                for (int32_t y = 0; y < H; ++y) {
                    for (int32_t x = 0; x < W; ++x) {
                        bool inside = !empty && x >= c.want[0] && x <= c.want[2] && y >= c.want[1] && y <= c.want[3];
                        ASSERT_EQ(inside, g.at(x, y) != background)
                            << op.name << ": " << c.name << " at " << x << "," << y << " level " << level;
                    }
                }
                EXPECT_EQ(1u, rst_get_thread_ctx()->status) << op.name << ": " << c.name;
            }
        }
    }
}

TEST(RstFillRect, FillStoresTheWordAndNothingOnAnEmptyImage)
{
    guarded_image g(5, 3, 0);
    EXPECT_EQ(1, rst_fill_rect(&g.img, 0, 0, 4, 2, 0xFE123456, 0));
    for (uint32_t p : g.pixels())
        EXPECT_EQ(0xFE123456u, p);
    rst_image none = {};
    EXPECT_EQ(0, rst_fill_rect(&none, 0, 0, 10, 10, 1, 0));
    EXPECT_EQ(0, rst_fill_rect_mode(&none, 0, 0, 10, 10, 1, 3, 0));
    EXPECT_EQ(0, rst_fill_rect_blend(&none, 0, 0, 10, 10, 0x80000000, 0));
    EXPECT_EQ(0, rst_fill_rect_gradient4(&none, 0, 0, 10, 10, 1, 2, 3, 4, 0));
    EXPECT_EQ(0, rst_fill_rect_gradient4_blend(&none, 0, 0, 10, 10, 1u << 24, 2, 3, 4, 0));
    EXPECT_EQ(0, rst_add_gradient4(&none, 10, 10, 1, 2, 3, 4));
}

TEST(RstFillRect, BlendFill)
{
    struct {
        uint32_t colour, flags;
    } rows[] = {{0x00336699, 0}, {0x00336699, RST_F_FORCE_BLEND}, {0xFF336699, 0}, {0x80336699, 0},
                {0x01336699, 0}, {0x7F336699, RST_F_FORCE_BLEND}};
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &r : rows) {
            guarded_image g(37, 3, 0);
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 37; ++x)
                    g.at(x, y) = test_pixel(test_mix64((uint64_t)(y * 37 + x)));
            std::vector<uint32_t> before = g.pixels();
            EXPECT_EQ(1, rst_fill_rect_blend(&g.img, 36, 2, 0, 0, r.colour, r.flags));
            std::vector<uint32_t> after = g.pixels();
            for (size_t i = 0; i < before.size(); ++i)
                ASSERT_EQ(oracle::over(before[i], r.colour), after[i]) << std::hex << r.colour << " at " << i;
            EXPECT_TRUE(g.frame_intact());
        }
    }
    // The worked examples: a solid colour is stored, a clear one leaves the pixels.
    guarded_image g(2, 1, 0x80102030);
    rst_fill_rect_blend(&g.img, 0, 0, 0, 0, 0x00336699, 0);
    rst_fill_rect_blend(&g.img, 1, 0, 1, 0, 0xFF336699, 0);
    EXPECT_EQ(0x00336699u, g.at(0, 0));
    EXPECT_EQ(0x80102030u, g.at(1, 0));
}

// With the clip rectangle a draw changes what the same draw without it changes inside the
// rectangle, and nothing outside: the gradients stay anchored to their own corners.
TEST(RstFillRect, ClippedDrawEqualsUnclippedInsideTheClip)
{
    const int32_t cw = 32, ch = 24, clip[4] = {5, 6, 20, 15};
    const struct {
        const char *name;
        int (*op)(rst_image *, uint32_t);
    } ops[] = {
        {"gradient",
         [](rst_image *i, uint32_t f) {
             return rst_fill_rect_gradient4(i, -7, -3, 40, 30, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x80FFFFFF, f);
         }},
        {"gradient blend",
         [](rst_image *i, uint32_t f) {
             return rst_fill_rect_gradient4_blend(i, 40, 30, -7, -3, 0x40FF0000, 0x0000FF00, 0xC00000FF, 0x80FFFFFF, f);
         }},
        {"checker mode",
         [](rst_image *i, uint32_t f) { return rst_fill_rect_mode(i, 1, 1, 30, 22, 0x60000000, 15, f); }},
        {"screen mode",
         [](rst_image *i, uint32_t f) { return rst_fill_rect_mode(i, 1, 1, 30, 22, 0x60808080, 13, f); }},
        {"blend", [](rst_image *i, uint32_t f) { return rst_fill_rect_blend(i, 0, 0, 31, 23, 0x60808080, f); }},
    };
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &op : ops) {
            guarded_image whole(cw, ch, 0), clipped(cw, ch, 0);
            for (int32_t y = 0; y < ch; ++y)
                for (int32_t x = 0; x < cw; ++x)
                    whole.at(x, y) = clipped.at(x, y) = test_pixel(test_mix64(1000 + y * cw + x));
            std::vector<uint32_t> before = whole.pixels();
            rst_set_clip(clip[0], clip[1], clip[2], clip[3]);
            EXPECT_EQ(1, op.op(&whole.img, 0));
            EXPECT_EQ(1, op.op(&clipped.img, RST_F_CLIP));
            for (int32_t y = 0; y < ch; ++y) {
                for (int32_t x = 0; x < cw; ++x) {
                    bool inside = x >= clip[0] && x <= clip[2] && y >= clip[1] && y <= clip[3];
                    ASSERT_EQ(inside ? whole.at(x, y) : before[(size_t)y * cw + x], clipped.at(x, y))
                        << op.name << " at " << x << "," << y << " level " << level;
                }
            }
            EXPECT_TRUE(clipped.frame_intact());
        }
    }
}
