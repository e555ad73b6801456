// Lines combined with the pixels by a raster mode.
#include "rst_shapes.h"
#include "rst_shape_util.h"
#include "rst_fill.h"

#include <math.h>

static int64_t abs64(int64_t v)
{
    return v < 0 ? -v : v;
}

static bool in_box(const rst_box &b, int64_t x, int64_t y)
{
    return x >= b.xmin && x <= b.xmax && y >= b.ymin && y <= b.ymax;
}

// Range of k in [0, n] whose point start + trunc(k * d / n) may fall in [lo, hi]; a little wide
// on purpose (each point is tested exactly afterwards), never narrow.
static void mode_k_range(int64_t start, int64_t d, int64_t n, int64_t lo, int64_t hi, int64_t *k_lo, int64_t *k_hi)
{
    if (d == 0) {
        if (start < lo || start > hi) {
            *k_lo = 1;
            *k_hi = 0;
        }
        return;
    }
    // Bounds on t = trunc(k * |d| / n), which grows with k.
    int64_t a = abs64(d);
    int64_t t_lo = d > 0 ? lo - start : start - hi;
    int64_t t_hi = d > 0 ? hi - start : start - lo;
    if (t_hi < 0) {
        *k_lo = 1;
        *k_hi = 0;
        return;
    }
    if (t_lo > 0) {
        long double k = floorl((long double)t_lo * (long double)n / (long double)a) - 2;
        if (k > (long double)*k_lo)
            *k_lo = k > (long double)n ? n + 1 : (int64_t)k;
    }
    long double k = ceill((long double)(t_hi + 1) * (long double)n / (long double)a) + 2;
    if (k < (long double)*k_hi)
        *k_hi = k < 0 ? -1 : (int64_t)k;
}

int rst_draw_line_mode(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t mode,
                       uint32_t flags)
{
    if (mode == 0)
        return rst_draw_line(img, x1, y1, x2, y2, colour, flags);
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    const rst_box b = rst_shape_box(img, ctx, (flags & RST_F_CLIP) != 0);
    // The mode fill's numbers, except that lines store the colour under mode 8. Pixels go through
    // the mode fill's own per-pixel form, so lines and fills combine alike, the checker included.
    const int32_t m = mode == RST_MODE_SHIFT ? RST_MODE_STORE2 : mode;

    if (x1 == x2 && y1 == y2) {
        if (!in_box(b, x1, y1))
            return 0;
        rst_mode_op op;
        rst_mode_prepare(&op, colour, m);
        uint32_t *p = rst_row(img, y1) + x1;
        *p = rst_mode_apply(&op, *p, x1, y1);
        return 1;
    }
    if (y1 == y2 || x1 == x2) {
        int64_t xa = x1 < x2 ? x1 : x2, xb = x1 < x2 ? x2 : x1;
        int64_t ya = y1 < y2 ? y1 : y2, yb = y1 < y2 ? y2 : y1;
        if (xa < b.xmin)
            xa = b.xmin;
        if (xb > b.xmax)
            xb = b.xmax;
        if (ya < b.ymin)
            ya = b.ymin;
        if (yb > b.ymax)
            yb = b.ymax;
        if (xb < xa || yb < ya)
            return 0;
        rst_fill_rect_mode(img, (int32_t)xa, (int32_t)ya, (int32_t)xb, (int32_t)yb, colour, m, 0);
        return (int)(y1 == y2 ? xb - xa + 1 : yb - ya + 1);
    }

    const int64_t dx = (int64_t)x2 - x1, dy = (int64_t)y2 - y1;
    float sum = (float)((double)dx * (double)dx + (double)dy * (double)dy);
    int64_t n = rst_trunc_f(sqrtf(sum), 1);
    if (n < 1)
        n = 1;
    int64_t k_lo = 0, k_hi = n;
    mode_k_range(x1, dx, n, b.xmin, b.xmax, &k_lo, &k_hi);
    mode_k_range(y1, dy, n, b.ymin, b.ymax, &k_lo, &k_hi);
    rst_mode_op op;
    rst_mode_prepare(&op, colour, m);
    bool have_last = false;
    int64_t last_x = 0, last_y = 0;
    for (int64_t k = k_lo; k <= k_hi; ++k) {
        int64_t x = x1 + rst_muldiv_trunc(k, dx, n), y = y1 + rst_muldiv_trunc(k, dy, n);
        if (!in_box(b, x, y) || (have_last && x == last_x && y == last_y))
            continue;
        uint32_t *p = rst_row(img, y) + x;
        *p = rst_mode_apply(&op, *p, (int32_t)x, (int32_t)y);
        have_last = true;
        last_x = x;
        last_y = y;
    }
    return rst_saturate_count(n + 2);
}
