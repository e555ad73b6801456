// Filled ellipses: one value, or a radial mix from the centre colour to the rim colour.
#include "rst_shapes.h"
#include "rst_shape_util.h"
#include "rst_kernels.h"
#include "rst_fpu_guard.h"

#include <math.h>

namespace {

// The inscribed ellipse of a sorted rectangle, in single precision.
struct ellipse_geom {
    float cx, cy, rx2, ry2;
};

} // namespace

static ellipse_geom ellipse_setup(int32_t *x1, int32_t *y1, int32_t *x2, int32_t *y2)
{
    if (*x1 > *x2) {
        int32_t t = *x1;
        *x1 = *x2;
        *x2 = t;
    }
    if (*y1 > *y2) {
        int32_t t = *y1;
        *y1 = *y2;
        *y2 = t;
    }
    ellipse_geom g;
    g.cx = (float)((int64_t)*x1 + *x2) / 2.0f;
    g.cy = (float)((int64_t)*y1 + *y2) / 2.0f;
    float rx = (float)((int64_t)*x2 - *x1 + 1) / 2.0f;
    float ry = (float)((int64_t)*y2 - *y1 + 1) / 2.0f;
    g.rx2 = rx * rx;
    g.ry2 = ry * ry;
    return g;
}

// Span of row y cut to the image; false when nothing of it is left.
static bool ellipse_span(const ellipse_geom &g, const rst_image *img, int64_t y, int64_t *xa, int64_t *xb)
{
    float d = fabsf((float)y - g.cy);
    float s = sqrtf((1.0f - d * d / g.ry2) * g.rx2);
    *xa = rst_trunc_f(g.cx - s + 0.5f, 1);
    *xb = rst_trunc_f(g.cx + s + 0.5f, 0);
    if (*xa < 0)
        *xa = 0;
    if (*xb > (int64_t)img->width - 1)
        *xb = (int64_t)img->width - 1;
    return *xb >= *xa;
}

int rst_fill_ellipse_solid(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t value)
{
    rst_get_thread_ctx()->status = RST_ST_OK;
    rst_fpu_guard fpu(RST_FPU_NEAREST);
    const ellipse_geom g = ellipse_setup(&x1, &y1, &x2, &y2);
    const int64_t y_first = y1 > 0 ? y1 : 0;
    const int64_t y_last = (int64_t)y2 < (int64_t)img->height - 1 ? (int64_t)y2 : (int64_t)img->height - 1;
    for (int64_t y = y_first; y <= y_last; ++y) {
        int64_t xa, xb;
        if (ellipse_span(g, img, y, &xa, &xb))
            rst_k_fill_span(rst_row(img, y), value, (int32_t)xa, (int32_t)xb);
    }
    return 1;
}

int rst_fill_ellipse_radial(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t inner,
                            uint32_t outer)
{
    if (inner == outer)
        return rst_fill_ellipse_solid(img, x1, y1, x2, y2, inner);
    rst_get_thread_ctx()->status = RST_ST_OK;
    rst_fpu_guard setup(RST_FPU_NEAREST);
    ellipse_geom g = ellipse_setup(&x1, &y1, &x2, &y2);
    rst_fpu_settle(g.cx, g.cy, g.rx2, g.ry2);
    const int64_t y_first = y1 > 0 ? y1 : 0;
    const int64_t y_last = (int64_t)y2 < (int64_t)img->height - 1 ? (int64_t)y2 : (int64_t)img->height - 1;
    if (y_last < y_first)
        return 0;

    rst_fpu_guard fpu(RST_FPU_CHOP);
    const float scale = 16777216.0f;
    for (int64_t y = y_first; y <= y_last; ++y) {
        int64_t xa, xb;
        if (!ellipse_span(g, img, y, &xa, &xb))
            continue;
        const float ey = (float)y - g.cy;
        const float v = scale * (ey * ey) / g.ry2;
        uint32_t *row = rst_row(img, y);
        for (int64_t x = xa; x <= xb; ++x) {
            const float ex = (float)x + 0.5f - g.cx;
            int64_t w = rst_trunc_f(sqrtf(scale * (ex * ex) / g.rx2 + v), 4096);
            if (w > 4096)
                w = 4096;
            row[x] = rst_mix(inner, outer, (uint32_t)(w >> 4));
        }
    }
    return 1;
}
