// The corner flood fill: shapes that keep or stop it, a comb deeper than the first stack, and
// random pictures against a breadth-first oracle.
#include <gtest/gtest.h>
#include <string.h>

#include <deque>
#include <vector>

#include "pixel_oracle.h"
#include "rst_fill.h"

namespace {

const uint32_t filled = 0xFFFFFFFF;

// Breadth-first search over four neighbours from (0, 0): what the fill must produce.
std::vector<uint32_t> flood_oracle(std::vector<uint32_t> px, int32_t w, int32_t h)
{
    uint32_t seed = px[0];
    if (seed == filled)
        return px;
    std::deque<std::pair<int32_t, int32_t>> q;
    q.push_back({0, 0});
    px[0] = filled;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        const int32_t d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto &v : d) {
            int32_t nx = x + v[0], ny = y + v[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || px[(size_t)ny * w + nx] != seed)
                continue;
            px[(size_t)ny * w + nx] = filled;
            q.push_back({nx, ny});
        }
    }
    return px;
}

// Draws rows of characters: '.' the background colour, '#' a wall, 'o' another colour.
// g is as wide as a row and as tall as the list.
void draw_picture(guarded_image &g, const std::vector<const char *> &rows)
{
    for (int32_t y = 0; y < g.h; ++y)
        for (int32_t x = 0; x < g.w; ++x)
            g.at(x, y) = rows[y][x] == '.' ? 0x00336699 : rows[y][x] == '#' ? 0x00000000 : 0x80336699;
}

} // namespace

TEST(RstFlood, Shapes)
{
    const std::vector<std::vector<const char *>> shapes = {
        {"....", "....", "...."},                                           // uniform: everything
        {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}, // ring: inside kept
        {"..#....", "..#....", "###....", "...#...", "....#..", "...#.#."}, // diagonal gaps not crossed
        {".#.#.#.", ".#.#.#.", ".......", "#.#.#.#", ".......", "o.o.o.o"}, // alternating runs above and below
        {"o...", "...."},                                                   // a seed of another colour
        {"."},
    };
    for (auto &shape : shapes) {
        guarded_image g((int32_t)strlen(shape[0]), (int32_t)shape.size());
        draw_picture(g, shape);
        std::vector<uint32_t> want = flood_oracle(g.pixels(), g.w, g.h);
        rst_flood_clear_corner(&g.img);
        EXPECT_EQ(want, g.pixels()) << shape[0];
        EXPECT_TRUE(g.frame_intact());
    }
    guarded_image done(3, 3, filled);
    done.at(1, 1) = 5;
    rst_flood_clear_corner(&done.img);
    EXPECT_EQ(5u, done.at(1, 1));
    rst_image none = {};
    rst_flood_clear_corner(&none);
}

// Random two- and three-colour pictures: every background pixel joined to the corner is filled,
// every other pixel kept.
TEST(RstFlood, RandomPicturesMatchSearch)
{
    for (uint32_t seed = 0; seed < 3000; ++seed) {
        uint64_t r = test_mix64(seed);
        int32_t w = 1 + (int32_t)(r % 40), h = 1 + (int32_t)((r >> 8) % 30);
        uint32_t walls = 20 + (uint32_t)((r >> 16) % 50); // percent
        guarded_image g(w, h, 0);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                uint64_t v = test_mix64(r + (uint64_t)(y * 64 + x));
                g.at(x, y) = v % 100 < walls ? ((v >> 8) & 1 ? 0x00000000 : 0x00FFFFFF) : 0x00808080;
            }
        }
        std::vector<uint32_t> want = flood_oracle(g.pixels(), w, h);
        rst_flood_clear_corner(&g.img);
        ASSERT_EQ(want, g.pixels()) << "seed " << seed << " size " << w << "x" << h;
        ASSERT_TRUE(g.frame_intact()) << seed;
    }
}

// A spine along the top with a tooth below every other column: one span pushes a pair per tooth,
// far more than the fill's first 4,096, and every tooth must still be filled.
TEST(RstFlood, CombDeeperThanTheFirstStack)
{
    const int32_t w = 20001, h = 5;
    guarded_image g(w, h, 0x00808080);
    for (int32_t y = 1; y < h; ++y)
        for (int32_t x = 1; x < w; x += 2)
            g.at(x, y) = 0x00000000;
    rst_flood_clear_corner(&g.img);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            ASSERT_EQ(y > 0 && (x & 1) ? 0u : filled, g.at(x, y)) << x << "," << y;
    EXPECT_TRUE(g.frame_intact());
}
