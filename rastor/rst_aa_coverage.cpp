// Coverage rows of the anti-aliased shapes, and the rounded rectangles scanned with them.
#include "rst_aa.h"
#include "rst_aa_scan.h"
#include "rst_fpu_guard.h"
#include "rst_kernels.h"
#include "rst_shape_util.h"

#include <math.h>

void rst_aa_begin(rst_aa_row *r, uint8_t *buffer, const rst_image *img)
{
    r->cov = buffer;
    r->cols = img->width < (uint32_t)RST_AA_COLS ? (int64_t)img->width : (int64_t)RST_AA_COLS;
    rst_k_zero_bytes(buffer, RST_AA_COLS);
    r->ext_lo = 9999999;
    r->ext_hi = -9999999;
}

void rst_aa_add(rst_aa_row *r, int64_t left, int64_t right)
{
    int64_t pl = left >> 3, pr = right >> 3;
    if (pl == pr) {
        r->cov[pl] = (uint8_t)(r->cov[pl] + (right - left + 1));
        return;
    }
    r->cov[pl] = (uint8_t)(r->cov[pl] + (8 - (left & 7)));
    for (int64_t p = pl + 1; p < pr; ++p)
        r->cov[p] = (uint8_t)(r->cov[p] + 8);
    r->cov[pr] = (uint8_t)(r->cov[pr] + ((right & 7) + 1));
}

void rst_aa_extend(rst_aa_row *r, int64_t left, int64_t right)
{
    if (left < r->ext_lo)
        r->ext_lo = left;
    if (right > r->ext_hi)
        r->ext_hi = right;
}

void rst_aa_next_row(rst_aa_row *r)
{
    rst_k_zero_bytes(r->cov, (uint32_t)r->cols);
    r->ext_lo = 9999999;
    r->ext_hi = -9999999;
}

namespace {

enum rr_kind { RR_GRADIENT, RR_BUBBLE, RR_SOLID };

struct rr_job {
    rr_kind kind;
    int32_t x1, y1, x2, y2, rx, ry;
    uint32_t c_tl, c_tr, c_bl, c_br; // the one colour of RR_SOLID in c_tl
    bool clip;
};

} // namespace

static uint32_t gradient_at(const rr_job &j, uint32_t fx, uint32_t fy)
{
    return rst_mix(rst_mix(j.c_tl, j.c_tr, fx), rst_mix(j.c_bl, j.c_br, fx), fy);
}

static void rr_composite(const rr_job &j, const rst_aa_row &r, uint32_t *row, int64_t p_lo, int64_t p_hi, int64_t sy,
                         int64_t X1, int64_t X2, int64_t Y1, int64_t Y2)
{
    const uint32_t fy = (uint32_t)(((sy - Y1) * 256) / (Y2 - Y1));
    for (int64_t px = p_lo; px <= p_hi; ++px) {
        const uint32_t cov = r.cov[px];
        if (j.kind == RR_SOLID) {
            row[px] = cov >= 64 ? j.c_tl : rst_mix(row[px], j.c_tl, 4 * cov);
            continue;
        }
        int64_t num = (8 * px - X1) * 256;
        uint32_t fx = num <= 0 ? 0 : (uint32_t)(num / (X2 - X1));
        if (fx > 256)
            fx = 256;
        const uint32_t c = gradient_at(j, fx, fy);
        if (j.kind == RR_BUBBLE) {
            row[px] = cov >= 64 ? c : rst_mix(row[px], c, 4 * cov);
            continue;
        }
        const uint32_t a = ((cov * (255 - (c >> 24)) + 127) * 257) >> 16;
        const uint32_t solid = c & 0x00FFFFFFu;
        row[px] = a == 64 ? solid : rst_mix(row[px], solid, 4 * a);
    }
}

static int round_rect(rst_image *img, rr_job j)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    if (j.x1 > j.x2) {
        int32_t t = j.x1;
        j.x1 = j.x2;
        j.x2 = t;
        uint32_t c = j.c_tl;
        j.c_tl = j.c_tr;
        j.c_tr = c;
        c = j.c_bl;
        j.c_bl = j.c_br;
        j.c_br = c;
    }
    if (j.y1 > j.y2) {
        int32_t t = j.y1;
        j.y1 = j.y2;
        j.y2 = t;
        uint32_t c = j.c_tl;
        j.c_tl = j.c_bl;
        j.c_bl = c;
        c = j.c_tr;
        j.c_tr = j.c_br;
        j.c_br = c;
    }
    if (j.x2 <= j.x1 || j.y2 <= j.y1)
        return 0;
    rst_fpu_guard setup(RST_FPU_NEAREST);

    const int64_t X1 = 8 * (int64_t)j.x1, X2 = 8 * (int64_t)j.x2 + 7;
    const int64_t Y1 = 8 * (int64_t)j.y1, Y2 = 8 * (int64_t)j.y2 + 7;
    // A negative radius would widen the shape beyond its rectangle; it draws square corners.
    const int64_t RX = j.rx > 0 ? 8 * (int64_t)j.rx : 0, RY = j.ry > 0 ? 8 * (int64_t)j.ry : 0;

    uint8_t buffer[RST_AA_COLS];
    rst_aa_row r;
    rst_aa_begin(&r, buffer, img);
    int64_t left_b = 0, top_b = 0, right_b = 8 * r.cols - 1, bottom_b = 8 * (int64_t)img->height - 1;
    if (j.clip) {
        if (ctx->clip_left > 0)
            left_b = 8 * (int64_t)ctx->clip_left;
        if (ctx->clip_top > 0)
            top_b = 8 * (int64_t)ctx->clip_top;
        if (8 * (int64_t)ctx->clip_right + 7 < right_b)
            right_b = 8 * (int64_t)ctx->clip_right + 7;
        if (8 * (int64_t)ctx->clip_bottom + 7 < bottom_b)
            bottom_b = 8 * (int64_t)ctx->clip_bottom + 7;
    }

    float rxf = (float)RX, rx2 = rxf * rxf, ryf = (float)RY, ry2 = ryf * ryf;
    const float bubble_k = 0x1.c71c72p-10f; // 1/576 rounded to nearest
    rst_fpu_settle(rxf, rx2, ryf, ry2);
    rst_fpu_guard fpu(RST_FPU_CHOP);
    int count = 0;
    const int64_t sy_first = Y1 > top_b ? Y1 : top_b;
    // Sub-rows past the bottom bound are whole pixel rows (the bound ends on a row's last
    // sub-row), so stopping there leaves every composited row with exactly its own sub-rows.
    const int64_t sy_last = Y2 < bottom_b ? Y2 : bottom_b;
    for (int64_t sy = sy_first; sy <= sy_last; ++sy) {
        int64_t left = X1, right = X2;
        bool corner = false;
        int64_t d = 0;
        const int64_t ry_span = j.kind == RR_BUBBLE ? 24 : RY;
        if (sy <= Y1 + ry_span) {
            d = Y1 + ry_span - sy;
            corner = true;
        }
        if (sy >= Y2 - ry_span) {
            d = sy - (Y2 - ry_span);
            corner = true;
        }
        if (corner) {
            const float df = (float)d;
            float w;
            if (j.kind == RR_BUBBLE) {
                float q = (1.0f - df * df * bubble_k) * 576.0f;
                w = 24.0f - sqrtf(q > 0.0f ? q : 0.0f);
            } else if (RY == 0) {
                w = 0.0f; // square corner instead of 0 / 0
            } else {
                float q = (1.0f - df * df / ry2) * rx2;
                w = rxf - sqrtf(q > 0.0f ? q : 0.0f);
            }
            left = rst_trunc_f((float)X1 + w + 0.5f, X1);
            right = rst_trunc_f((float)X2 - w + 0.5f, X2);
        }
        if (left < left_b)
            left = left_b;
        if (right > right_b)
            right = right_b;
        if (right >= left) {
            rst_aa_add(&r, left, right);
            rst_aa_extend(&r, left, right);
        }
        ++count;
        if (count == 8 || sy == Y2) {
            int64_t p_lo = r.ext_lo >> 3, p_hi = r.ext_hi >> 3;
            if (p_lo < (left_b >> 3))
                p_lo = left_b >> 3;
            if (p_hi > (right_b >> 3))
                p_hi = right_b >> 3;
            if (p_hi >= p_lo)
                rr_composite(j, r, rst_row(img, sy >> 3), p_lo, p_hi, sy, X1, X2, Y1, Y2);
            rst_aa_next_row(&r);
            count = 0;
        }
    }
    return 1;
}

int rst_fill_round_rect_aa(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx, int32_t ry,
                           uint32_t c_tl, uint32_t c_tr, uint32_t c_bl, uint32_t c_br, uint32_t flags)
{
    rr_job j = {RR_GRADIENT, x1, y1, x2, y2, rx, ry, c_tl, c_tr, c_bl, c_br, (flags & RST_F_CLIP) != 0};
    return round_rect(img, j);
}

int rst_fill_bubble_bg(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    rr_job j = {RR_BUBBLE, x1, y1, x2, y2, 3, 3, 0x00DDDDAAu, 0x00DDDDAAu, 0x00FFEE99u, 0x00FFEE99u, false};
    return round_rect(img, j);
}

int rst_fill_round_rect_aa_solid(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t rx, int32_t ry,
                                 uint32_t colour)
{
    rr_job j = {RR_SOLID, x1, y1, x2, y2, rx, ry, colour, colour, colour, colour, false};
    return round_rect(img, j);
}
