// Tiling of the status-bar texture.
#include <gtest/gtest.h>

#include "pixel_oracle.h"
#include "rst_fill.h"

namespace {

// Installs a texture of distinct pixels as the status texture for the life of the object.
struct texture_scope {
    guarded_image tex;
    rst_image saved;
    texture_scope(int32_t w, int32_t h) : tex(w, h, 0), saved(status_texture)
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                tex.at(x, y) = 0x01000000u * (uint32_t)y + (uint32_t)x;
        status_texture = tex.img;
    }
    ~texture_scope() { status_texture = saved; }
};

const uint32_t untouched = 0x00ABCDEF;

} // namespace

TEST(RstStatusTexture, TilesTheTopRowsInsideTheClip)
{
    texture_scope t(200, 28);
    struct {
        int32_t w, h, x_end;
        int32_t clip[4];
        int result;
        int32_t want[4]; // drawn rectangle; want[0] > want[2] for none
    } rows[] = {
        {8, 10, 7, {0, 0, 100, 100}, 1, {0, 0, 7, 9}},  {8, 40, 7, {0, 0, 100, 100}, 1, {0, 0, 7, 27}},
        {8, 40, 3, {0, 0, 100, 100}, 1, {0, 0, 3, 27}}, {8, 40, 100, {-5, -5, 100, 100}, 1, {0, 0, 7, 27}},
        {8, 40, 7, {2, 1, 5, 3}, 1, {2, 1, 5, 3}},      {8, 10, -1, {0, 0, 100, 100}, 0, {1, 0, 0, 0}},
        {8, 10, 7, {0, 0, 0, 0}, 1, {0, 0, 0, 0}},
    };
    for (auto &r : rows) {
        guarded_image g(r.w, r.h, untouched);
        rst_set_clip(r.clip[0], r.clip[1], r.clip[2], r.clip[3]);
        EXPECT_EQ(r.result, rst_tile_status_texture(&g.img, r.x_end)) << r.x_end;
        for (int32_t y = 0; y < r.h; ++y) {
            for (int32_t x = 0; x < r.w; ++x) {
                bool drawn = x >= r.want[0] && x <= r.want[2] && y >= r.want[1] && y <= r.want[3];
                // Only the first two columns of the texture repeat across.
                ASSERT_EQ(drawn ? 0x01000000u * (uint32_t)y + (uint32_t)(x % 2) : untouched, g.at(x, y))
                    << x << "," << y << " x_end " << r.x_end;
            }
        }
        EXPECT_TRUE(g.frame_intact());
    }
    guarded_image g(8, 10, untouched);
    rst_set_clip(0, 0, 100, 100);
    rst_tile_status_texture(&g.img, 7);
    EXPECT_EQ(t.tex.at(1, 5), g.at(3, 5));
}

TEST(RstStatusTexture, ShortTextureRepeatsItsRows)
{
    texture_scope t(1, 5);
    guarded_image g(4, 30, untouched);
    rst_set_clip(0, 0, 100, 100);
    EXPECT_EQ(1, rst_tile_status_texture(&g.img, 3));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 4; ++x)
            ASSERT_EQ(y < 28 ? 0x01000000u * (uint32_t)(y % 5) : untouched, g.at(x, y)) << x << "," << y;
}

TEST(RstStatusTexture, MissingOrEmptyTextureDrawsNothing)
{
    rst_set_clip(0, 0, 100, 100);
    rst_image saved = status_texture;
    status_texture = rst_image();
    guarded_image g(4, 4, untouched);
    EXPECT_EQ(0, rst_tile_status_texture(&g.img, 3));
    {
        // A texture record with pixels but no columns has nothing to repeat.
        texture_scope t(2, 2);
        status_texture.width = 0;
        EXPECT_EQ(0, rst_tile_status_texture(&g.img, 3));
    }
    for (uint32_t p : g.pixels())
        EXPECT_EQ(untouched, p);
    rst_image none = {};
    EXPECT_EQ(0, rst_tile_status_texture(&none, 3));
    status_texture = saved;
}
