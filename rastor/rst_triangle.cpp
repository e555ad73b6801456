// Filled triangles, stored or composited, cut to the thread's clip rectangle.
#include "rst_shapes.h"
#include "rst_shape_util.h"
#include "rst_kernels.h"
#include "rst_fpu_guard.h"

namespace {

struct tri_edge {
    int64_t xa, ya, xb, yb;
    double recip; // 1 / (yb - ya), 0 for a horizontal edge
};

} // namespace

// Each edge runs downward whatever the vertex order, so its crossings (and with them the pixel
// set) cannot depend on which vertex came first.
static tri_edge make_edge(int32_t xa, int32_t ya, int32_t xb, int32_t yb)
{
    if (ya > yb || (ya == yb && xa > xb)) {
        int32_t t = xa;
        xa = xb;
        xb = t;
        t = ya;
        ya = yb;
        yb = t;
    }
    tri_edge e = {xa, ya, xb, yb, 0.0};
    if (ya != yb)
        e.recip = 1.0 / (double)((int64_t)yb - ya);
    return e;
}

static int64_t min3(int64_t a, int64_t b, int64_t c)
{
    int64_t m = a < b ? a : b;
    return m < c ? m : c;
}

static int64_t max3(int64_t a, int64_t b, int64_t c)
{
    int64_t m = a > b ? a : b;
    return m > c ? m : c;
}

static int triangle_fill(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                         uint32_t c, bool blend)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_fpu_guard fpu(RST_FPU_NEAREST); // the crossings round half-way up only on exact arithmetic
    const rst_box b = rst_shape_box(img, ctx, true);
    const int64_t w = img->width, h = img->height;
    int64_t ytop = min3(y1, y2, y3), ybottom = max3(y1, y2, y3);
    if (ytop > 999999)
        ytop = 999999;
    if (ybottom < -999999)
        ybottom = -999999;
    if (ytop >= h || ybottom < 0)
        return 0;
    if (x1 < 0 && x2 < 0 && x3 < 0)
        return 0;
    if (x1 > w - 1 && x2 > w - 1 && x3 > w - 1)
        return 0;

    const tri_edge edges[3] = {make_edge(x1, y1, x2, y2), make_edge(x2, y2, x3, y3), make_edge(x3, y3, x1, y1)};
    const int64_t y_first = ytop > b.ymin ? ytop : b.ymin;
    const int64_t y_last = ybottom < b.ymax ? ybottom : b.ymax;
    for (int64_t y = y_first; y <= y_last; ++y) {
        int64_t left = 999999, right = -999999;
        for (const tri_edge &e : edges) {
            if (y < e.ya || y > e.yb)
                continue;
            int64_t xl, xr;
            if (e.ya == e.yb) {
                xl = e.xa;
                xr = e.xb;
            } else {
                double t = (double)(y - e.ya) * (double)(e.xb - e.xa) * e.recip + 0.5 + (double)e.xa;
                xl = xr = rst_trunc_d(t, 0);
            }
            if (xl < left)
                left = xl;
            if (xr > right)
                right = xr;
        }
        if (left > right)
            continue;
        if ((left < b.xmin && right < b.xmin) || (left > b.xmax && right > b.xmax))
            continue;
        if (left < b.xmin)
            left = b.xmin;
        if (right > b.xmax)
            right = b.xmax;
        uint32_t *row = rst_row(img, y);
        if (blend)
            rst_k_blend_span(row, c, (int32_t)left, (int32_t)right);
        else
            rst_k_fill_span(row, c, (int32_t)left, (int32_t)right);
    }
    return 1;
}

int rst_fill_triangle_solid(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                            uint32_t value)
{
    return triangle_fill(img, x1, y1, x2, y2, x3, y3, value, false);
}

int rst_fill_triangle(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                      uint32_t colour)
{
    if ((colour >> 24) == 0)
        return rst_fill_triangle_solid(img, x1, y1, x2, y2, x3, y3, colour);
    return triangle_fill(img, x1, y1, x2, y2, x3, y3, colour, true);
}
