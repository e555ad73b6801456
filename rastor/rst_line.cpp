// One-pixel lines: stored, composited, or combined by a raster mode.
#include "rst_shapes.h"
#include "rst_shape_util.h"
#include "rst_kernels.h"

enum line_paint { LINE_STORE, LINE_BLEND };

static int64_t abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

static bool in_box(const rst_box &b, int64_t x, int64_t y)
{
    return x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
}

static void paint_px(const rst_image *img, int64_t x, int64_t y, uint32_t c, line_paint how)
{
    uint32_t *p = rst_row(img, y) + x;
    if (how == LINE_STORE)
        *p = c;
    else
        rst_k_px_blend(p, c);
}

static int line_draw(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c, uint32_t flags,
                     line_paint how)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    const rst_box b = rst_shape_box(img, ctx, (flags & RST_F_CLIP) != 0);
    const int64_t w = img->width, h = img->height;
    if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w) || (y1 < 0 && y2 < 0) || (y1 >= h && y2 >= h))
        return 0;

    if (x1 == x2 && y1 == y2) {
        if (!in_box(b, x1, y1))
            return 0;
        paint_px(img, x1, y1, c, how);
        return 1;
    }
    if (y1 == y2) {
        if (y1 < b.ymin || y1 > b.ymax)
            return 0;
        int64_t xa = x1 < x2 ? x1 : x2, xb = x1 < x2 ? x2 : x1;
        if (xa < b.xmin)
            xa = b.xmin;
        if (xb > b.xmax)
            xb = b.xmax;
        if (xb < xa)
            return 0;
        uint32_t *row = rst_row(img, y1);
        if (how == LINE_STORE)
            rst_k_fill_span(row, c, (int32_t)xa, (int32_t)xb);
        else
            rst_k_blend_span(row, c, (int32_t)xa, (int32_t)xb);
        return (int)(xb - xa + 1);
    }
    if (x1 == x2) {
        if (x1 < b.xmin || x1 > b.xmax)
            return 0;
        int64_t ya = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
        if (ya < b.ymin)
            ya = b.ymin;
        if (yb > b.ymax)
            yb = b.ymax;
        if (yb < ya)
            return 0;
        for (int64_t y = ya; y <= yb; ++y)
            paint_px(img, x1, y, c, how);
        return (int)(yb - ya + 1);
    }

    // Slanted: pushed deltas, and each step placed by its signed offset from the start point so
    // that a line drawn leftward or upward walks toward its end point too.
    int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y2 - y1;
    dx += dx > 0 ? 1 : -1;
    dy += dy > 0 ? 1 : -1;
    if (abs64(dx) > abs64(dy)) {
        int64_t span = (int64_t)x2 - x1;
        int64_t lo = span < 0 ? span : 0, hi = span < 0 ? 0 : span;
        if (lo < b.xmin - x1)
            lo = b.xmin - x1;
        if (hi > b.xmax - x1)
            hi = b.xmax - x1;
        for (int64_t o = lo; o <= hi; ++o) {
            int64_t y = y1 + rst_muldiv_trunc(o, dy, dx);
            if (y >= b.ymin && y <= b.ymax)
                paint_px(img, x1 + o, y, c, how);
        }
        return rst_saturate_count(abs64(dx));
    }
    int64_t span = (int64_t)y2 - y1;
    int64_t lo = span < 0 ? span : 0, hi = span < 0 ? 0 : span;
    if (lo < b.ymin - y1)
        lo = b.ymin - y1;
    if (hi > b.ymax - y1)
        hi = b.ymax - y1;
    for (int64_t o = lo; o <= hi; ++o) {
        int64_t x = x1 + rst_muldiv_trunc(o, dx, dy);
        if (x >= b.xmin && x <= b.xmax)
            paint_px(img, x, y1 + o, c, how);
    }
    return rst_saturate_count(abs64(dy));
}

int rst_draw_line(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value, uint32_t flags)
{
    return line_draw(img, x1, y1, x2, y2, value, flags, LINE_STORE);
}

int rst_draw_line_blend(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, uint32_t flags)
{
    if ((colour >> 24) == 0)
        return rst_draw_line(img, x1, y1, x2, y2, colour, flags);
    return line_draw(img, x1, y1, x2, y2, colour, flags, LINE_BLEND);
}
