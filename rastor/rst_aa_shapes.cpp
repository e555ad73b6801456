// Anti-aliased thick lines (blended or subtracted) and the radial ellipse by subtraction.
#include "rst_aa.h"
#include "rst_aa_scan.h"
#include "rst_fpu_guard.h"
#include "rst_kernels.h"
#include "rst_shape_util.h"

#include <math.h>

static void thick_composite(uint32_t *row, const rst_aa_row &r, int64_t p_lo, int64_t p_hi, uint32_t colour, bool sub)
{
    const uint32_t q = 256 - rst_weight(colour >> 24);
    for (int64_t px = p_lo; px <= p_hi; ++px) {
        const uint32_t cov = r.cov[px];
        if (cov == 0)
            continue;
        if (sub) {
            uint32_t d = row[px];
            rst_k_px_sub(&d, colour);
            row[px] = cov >= 64 ? d : rst_mix(row[px], d, 4 * cov);
        } else {
            const uint32_t f = 4 * cov < 256 ? 4 * cov : 256;
            row[px] = rst_mix(row[px], colour, (q * f) >> 8);
        }
    }
}

static int thick_line(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint32_t colour,
                      bool sub)
{
    rst_get_thread_ctx()->status = RST_ST_OK;
    rst_fpu_guard setup(RST_FPU_NEAREST);
    int64_t X1 = 8 * (int64_t)x1 + 4, Y1 = 8 * (int64_t)y1 + 4;
    int64_t X2 = 8 * (int64_t)x2 + 4, Y2 = 8 * (int64_t)y2 + 4;
    if (Y2 < Y1) {
        int64_t t = X1;
        X1 = X2;
        X2 = t;
        t = Y1;
        Y1 = Y2;
        Y2 = t;
    }
    // A negative width would turn the caps inside out; it draws as width 0.
    const int64_t W = width > 0 ? 8 * (int64_t)width : 0;
    float r = (float)W / 2.0f, r2 = r * r;
    const int64_t h = (W + 1) >> 1;
    float X1f = (float)X1, Y1f = (float)Y1, X2f = (float)X2, Y2f = (float)Y2;
    float dx = (float)(X2 - X1), dy = (float)(Y2 - Y1);
    float theta = atan2f(dy, dx);
    rst_fpu_settle(r, r2, X1f, Y1f, X2f, Y2f, dx, dy, theta);

    uint8_t buffer[RST_AA_COLS];
    rst_aa_row cr;
    rst_aa_begin(&cr, buffer, img);
    rst_fpu_guard fpu(RST_FPU_CHOP);
    const float half_pi = 1.5707964f;
    const float ox = r * cosf(theta - half_pi), oy = r * sinf(theta - half_pi);
    const int64_t right_b = 8 * cr.cols - 1, bottom_b = 8 * (int64_t)img->height - 1;
    const int64_t sy_first = Y1 - h > 0 ? Y1 - h : 0;
    const int64_t sy_last = Y2 + h < bottom_b ? Y2 + h : bottom_b;
    const float cap_x[2] = {X1f, X2f}, cap_y[2] = {Y1f + 0.5f, Y2f + 0.5f};
    for (int64_t sy = sy_first; sy <= sy_last; ++sy) {
        const float syf = (float)sy;
        int64_t lo = 9999999, hi = -9999999;
        if (Y1 != Y2 && sy >= Y1 && sy <= Y2) {
            int64_t xc = rst_trunc_f((float)(sy - Y1) * dx / dy + X1f, X1);
            lo = xc < lo ? xc : lo;
            hi = xc > hi ? xc : hi;
        }
        for (int i = 0; i < 2; ++i) {
            const float e = syf - cap_y[i];
            if (fabsf(e) <= r) {
                const float k = sqrtf(fabsf(r2 - e * e));
                int64_t a = rst_trunc_f(cap_x[i] - k, lo), b = rst_trunc_f(cap_x[i] + k, hi);
                lo = a < lo ? a : lo;
                hi = b > hi ? b : hi;
            }
        }
        if (Y1 != Y2) {
            if (syf >= Y1f - oy && syf <= Y2f - oy) {
                int64_t a = rst_trunc_f((syf - (Y1f - oy)) * dx / dy + (X1f - ox), lo);
                lo = a < lo ? a : lo;
            }
            if (syf >= Y1f + oy && syf <= Y2f + oy) {
                int64_t b = rst_trunc_f((syf - (Y1f + oy)) * dx / dy + X1f + ox, hi);
                hi = b > hi ? b : hi;
            }
        }
        if (hi >= 0 && hi >= lo) {
            const int64_t a = lo > 0 ? lo : 0, b = hi < right_b ? hi : right_b;
            if (b >= a)
                rst_aa_add(&cr, a, b);
            rst_aa_extend(&cr, lo, hi);
        }
        if ((sy & 7) == 7 || sy == Y2 + h) {
            int64_t p_lo = cr.ext_lo >> 3, p_hi = cr.ext_hi >> 3;
            if (p_lo < 0)
                p_lo = 0;
            if (p_hi > cr.cols - 1)
                p_hi = cr.cols - 1;
            if (p_hi >= p_lo)
                thick_composite(rst_row(img, sy >> 3), cr, p_lo, p_hi, colour, sub);
            rst_aa_next_row(&cr);
        }
    }
    return 1;
}

int rst_draw_thick_line_aa(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                           uint32_t colour)
{
    return thick_line(img, x1, y1, x2, y2, width, colour, false);
}

int rst_draw_thick_line_sub(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                            uint32_t colour)
{
    return thick_line(img, x1, y1, x2, y2, width, colour, true);
}

int rst_fill_ellipse_radial_sub(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t inner,
                                uint32_t outer)
{
    rst_get_thread_ctx()->status = RST_ST_OK;
    if (x1 > x2) {
        int32_t t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y1 > y2) {
        int32_t t = y1;
        y1 = y2;
        y2 = t;
    }
    rst_fpu_guard setup(RST_FPU_NEAREST);
    float cx = (float)((int64_t)x1 + x2) * 0.5f, cy = (float)((int64_t)y1 + y2) * 0.5f;
    const float rx = (float)((int64_t)x2 - x1 + 1) * 0.5f, ry = (float)((int64_t)y2 - y1 + 1) * 0.5f;
    float rx2 = rx * rx, ry2 = ry * ry;
    float k_x = 16777216.0f / rx2, inv_ry2 = 1.0f / ry2;
    rst_fpu_settle(cx, cy, rx2, ry2, k_x, inv_ry2);
    const int64_t y_first = y1 > 0 ? y1 : 0;
    const int64_t y_last = (int64_t)y2 < (int64_t)img->height - 1 ? (int64_t)y2 : (int64_t)img->height - 1;
    if (y_last < y_first)
        return 0;

    rst_fpu_guard fpu(RST_FPU_CHOP);
    const int64_t x_max = (int64_t)img->width - 1;
    for (int64_t y = y_first; y <= y_last; ++y) {
        const float ey = (float)y - cy;
        const float t = ey * ey * inv_ry2;
        const float q = (1.0f - t) * rx2;
        const float hx = sqrtf(q > 0.0f ? q : 0.0f);
        int64_t xa = rst_trunc_f(cx - hx + 0.5f, 1), xb = rst_trunc_f(cx + hx + 0.5f, 0);
        if (xa < 0)
            xa = 0;
        if (xb > x_max)
            xb = x_max;
        const float v = t * 16777216.0f;
        uint32_t *row = rst_row(img, y);
        for (int64_t x = xa; x <= xb; ++x) {
            const float ex = (float)x + 0.5f - cx;
            int64_t w = rst_trunc_f(sqrtf(ex * ex * k_x + v), 4096);
            if (w > 4096)
                w = 4096;
            const uint32_t c = inner == outer ? inner : rst_mix(inner, outer, (uint32_t)(w >> 4));
            rst_k_px_sub(&row[x], c);
        }
    }
    return 1;
}
