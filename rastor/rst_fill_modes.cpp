// The mode fill: sixteen raster and blend modes applied to every pixel of a rectangle.
//
// Byte rules (p pixel, c colour; the SSE2 rows of rst_fill_modes_sse2.cpp give the same words):
//   0, 14, other  c                       8  R-80, G-72, B-65 modulo 256; T of p
//   1, 2, 3       p OR / AND / XOR c      9  clamp(p + c - 128); T of c
//   4, 5          add / subtract kernels  10 lightness of p with hue, saturation and T of c
//   6, 7          burn / multiply kernels 11 luma of p with chroma and T of c; 12 the reverse
//   13 screen     255 - ((q + (q >> 7)) * (255 - c) >> 8), q = 255 - p; T of c
//   15 checker    the checkerboard entry at (x, y) mixed toward p by wt(cT), all four bytes
#include <assert.h>

#include "rst_fill.h"
#include "rst_internal.h"
#include "rst_kernels.h"
#include "rst_kernels_sse2.h"

static inline uint32_t clamp_offset(uint32_t p, uint32_t c)
{
    int32_t v = (int32_t)p + (int32_t)c - 128;
    return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v;
}

static inline uint32_t screen_byte(uint32_t p, uint32_t c)
{
    uint32_t q = 255 - p;
    return 255 - (((q + (q >> 7)) * (255 - c)) >> 8);
}

template <uint32_t (*op)(uint32_t, uint32_t)> static inline uint32_t colour_bytes_t_of_c(uint32_t p, uint32_t c)
{
    uint32_t r = c & 0xFF000000u;
    for (int i = 0; i < 24; i += 8)
        r |= op((p >> i) & 0xFF, (c >> i) & 0xFF) << i;
    return r;
}

void rst_mode_prepare(rst_mode_op *op, uint32_t colour, int32_t mode)
{
    op->colour = colour;
    op->mode = mode;
    op->conv = 0;
    if (mode == RST_MODE_HUE_SAT)
        op->conv = rst_k_rgb_to_hls(colour);
    else if (mode == RST_MODE_CHROMA || mode == RST_MODE_LUMINOSITY)
        op->conv = rst_k_rgb_to_ycc(colour);
}

uint32_t rst_mode_apply(const rst_mode_op *op, uint32_t p, int32_t x, int32_t y)
{
    uint32_t c = op->colour;
    switch (op->mode) {
    case RST_MODE_OR:
        return p | c;
    case RST_MODE_AND:
        return p & c;
    case RST_MODE_XOR:
        return p ^ c;
    case RST_MODE_ADD:
        rst_k_px_add(&p, c);
        return p;
    case RST_MODE_SUB:
        rst_k_px_sub(&p, c);
        return p;
    case RST_MODE_BURN:
        rst_k_px_burn(&p, c);
        return p;
    case RST_MODE_MULTIPLY:
        rst_k_px_multiply(&p, c);
        return p;
    case RST_MODE_SHIFT:
        // -80, -72, -65 modulo 256 added per byte, the carries kept out of the neighbours.
        return (((p & 0x00FF00FFu) + 0x00B000BFu) & 0x00FF00FFu) | (((p & 0x0000FF00u) + 0x0000B800u) & 0x0000FF00u) |
               (p & 0xFF000000u);
    case RST_MODE_OFFSET:
        return colour_bytes_t_of_c<clamp_offset>(p, c);
    case RST_MODE_HUE_SAT:
        return rst_k_hls_to_rgb((op->conv & 0xFFFFFF00u) | (rst_k_rgb_to_hls(p) & 0xFFu));
    case RST_MODE_CHROMA:
        return rst_k_ycc_to_rgb((op->conv & 0xFF00FFFFu) | (rst_k_rgb_to_ycc(p) & 0x00FF0000u));
    case RST_MODE_LUMINOSITY:
        return rst_k_ycc_to_rgb((op->conv & 0xFFFF0000u) | (rst_k_rgb_to_ycc(p) & 0x0000FFFFu));
    case RST_MODE_SCREEN:
        return colour_bytes_t_of_c<screen_byte>(p, c);
    case RST_MODE_CHECKER: {
        uint32_t q = rst_checker[(y & 15) * 16 + (x & 15)];
        return q == p ? p : rst_mix(q, p, rst_weight(c >> 24));
    }
    default:
        return c;
    }
}

int rst_fill_rect_mode(rst_image *img, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t mode,
                       uint32_t flags)
{
    rst_thread_ctx *ctx = rst_get_thread_ctx();
    ctx->status = RST_ST_OK;
    rst_rect r;
    if (!rst_prepare_rect(img, ctx, x1, y1, x2, y2, flags & (RST_F_EXCLUSIVE | RST_F_CLIP), &r))
        return 0;
    assert((uint32_t)r.x2 < img->width && (uint32_t)r.y2 < img->height);
    bool store = mode < RST_MODE_OR || (mode > RST_MODE_SCREEN && mode != RST_MODE_CHECKER);
    if (store) {
        for (int32_t y = r.y1; y <= r.y2; ++y)
            rst_k_fill_span(rst_row(img, y), colour, r.x1, r.x2);
        return 1;
    }
    if (rst_cpu_level >= 2 && rst_mode_row_sse2(rst_row(img, r.y1), r.x1, r.x2, r.y1, colour, mode)) {
        for (int32_t y = r.y1 + 1; y <= r.y2; ++y)
            rst_mode_row_sse2(rst_row(img, y), r.x1, r.x2, y, colour, mode);
        return 1;
    }
    rst_mode_op op;
    rst_mode_prepare(&op, colour, mode);
    for (int32_t y = r.y1; y <= r.y2; ++y) {
        uint32_t *row = rst_row(img, y);
        for (int32_t x = r.x1; x <= r.x2; ++x)
            row[x] = rst_mode_apply(&op, row[x], x, y);
    }
    return 1;
}
