// Thousands of random shapes, many with extreme coordinates, against a guard band: every
// operation must finish at once (its loops cut to the image) and write nothing outside it.
#include <gtest/gtest.h>

#include "rst_aa.h"
#include "rst_core.h"
#include "rst_shapes.h"
#include "shape_test_util.h"

namespace {

struct rng {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    int32_t coord()
    {
        static const int32_t extreme[] = {INT32_MIN,      INT32_MAX,     -(1 << 30),    1 << 30, (1 << 30) + 7,
                                          -(1 << 30) - 5, INT32_MIN + 1, INT32_MAX - 1, -1,      0,
                                          65535,          65536};
        uint32_t k = next() % 4;
        if (k == 0)
            return extreme[next() % (sizeof extreme / sizeof extreme[0])];
        if (k == 1)
            return (int32_t)(next() % 2001) - 1000;
        return (int32_t)(next() % 60) - 14;
    }
};

} // namespace

TEST(ShapeRandom, ExtremeCoordinatesStayInside)
{
    guarded_image g(37, 29, 0x00FFFFFFu, 16);
    rst_set_clip(-5, 3, 30, 40);
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        rng r = {seed};
        for (int i = 0; i < 12; ++i) {
            int32_t c[6];
            for (int32_t &v : c)
                v = r.coord();
            const uint32_t colour = r.next() * 2654435761u;
            const uint32_t flags = (r.next() & 1) ? (uint32_t)RST_F_CLIP : 0u;
            const int32_t small = (int32_t)(r.next() % 12) - 2;
            SCOPED_TRACE(testing::Message() << "seed " << seed << " shape " << i);
            switch (i) {
            case 0:
                rst_draw_line(&g.img, c[0], c[1], c[2], c[3], colour, flags);
                break;
            case 1:
                rst_draw_line_blend(&g.img, c[0], c[1], c[2], c[3], colour, flags);
                break;
            case 2:
                rst_draw_line_mode(&g.img, c[0], c[1], c[2], c[3], colour, (int32_t)(r.next() % 16), flags);
                rst_draw_rect(&g.img, c[0], c[1], c[2], c[3], colour, flags);
                break;
            case 3:
                rst_draw_rect_blend(&g.img, c[0], c[1], c[2], c[3], colour, flags);
                break;
            case 4:
                rst_fill_triangle(&g.img, c[0], c[1], c[2], c[3], c[4], c[5], colour);
                break;
            case 5:
                rst_fill_ellipse_solid(&g.img, c[0], c[1], c[2], c[3], colour);
                break;
            case 6:
                rst_fill_ellipse_radial(&g.img, c[0], c[1], c[2], c[3], colour, ~colour);
                break;
            case 7:
                rst_fill_round_rect_aa(&g.img, c[0], c[1], c[2], c[3], small, c[4] % 50, colour, ~colour, 0, colour,
                                       flags);
                break;
            case 8:
                rst_fill_round_rect_aa_solid(&g.img, c[0], c[1], c[2], c[3], c[4], small, colour);
                break;
            case 9:
                rst_draw_thick_line_aa(&g.img, c[0], c[1], c[2], c[3], small, colour);
                break;
            case 10:
                rst_draw_thick_line_sub(&g.img, c[0], c[1], c[2], c[3], c[4] % 40, colour);
                break;
            default:
                rst_fill_ellipse_radial_sub(&g.img, c[0], c[1], c[2], c[3], colour, ~colour);
                break;
            }
            ASSERT_TRUE(g.frame_intact());
        }
    }
    rst_set_clip(0, 0, 0, 0);
}
