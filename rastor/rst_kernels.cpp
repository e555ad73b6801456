// Pixel kernels, plain paths and the per-call choice of path: combines, span and byte runs.
//
// Rounding rules (the SSE2 paths reproduce them bit for bit):
// - Over, behind and average weight compute base + floor((other - base) * w / 256) on every byte
//   (rst_mix), with w on 0..256. Over: base is the colour with T 0, other the pixel, w = wt(cT),
//   so T becomes floor(pT * wt(cT) / 256). Behind: base the colour, other the pixel with T 0,
//   w = 256 - wt(pT). Average: as behind with w = (wt(pT) + wt(cT)) >> 1.
//   Weight 0 stores the colour and weight 256 keeps the pixel before any arithmetic; only the
//   average kernel's 256 differs from its formula (the pixel's T is kept, not cleared).
// - Multiply: ((p + (p >> 7)) * c) >> 8 per colour byte, so a white pixel passes c exactly.
// - Burn max(0, p + c - 255), add min(255, p + c), subtract max(0, p - c); burn and multiply
//   take T from the colour, add and subtract saturate T too.
#include "rst_kernels.h"

#include <assert.h>
#include <intrin.h>
#include <string.h>

#include "rst_core.h"
#include "rst_kernels_sse2.h"

static inline bool rst_use_sse2()
{
    return rst_cpu_level >= 2;
}

static inline uint32_t plain_byte_op_add(uint32_t p, uint32_t c)
{
    uint32_t s = p + c;
    return s > 255 ? 255 : s;
}

static inline uint32_t plain_byte_op_sub(uint32_t p, uint32_t c)
{
    return p > c ? p - c : 0;
}

static inline uint32_t plain_byte_op_burn(uint32_t p, uint32_t c)
{
    return p + c > 255 ? p + c - 255 : 0;
}

static inline uint32_t plain_byte_op_multiply(uint32_t p, uint32_t c)
{
    return ((p + (p >> 7)) * c) >> 8;
}

// Applies op to the bytes selected by `bytes` (bit i = byte i) and keeps the colour's byte elsewhere.
template <uint32_t (*op)(uint32_t, uint32_t)> static inline uint32_t plain_bytes(uint32_t p, uint32_t c, int bytes)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i) {
        uint32_t pb = (p >> (8 * i)) & 0xFF, cb = (c >> (8 * i)) & 0xFF;
        r |= ((bytes >> i) & 1 ? op(pb, cb) : cb) << (8 * i);
    }
    return r;
}

void rst_k_px_blend(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_blend_sse2(pixel, colour);
    uint32_t t = rst_weight(colour >> 24);
    if (t == 0)
        *pixel = colour;
    else if (t != 256)
        *pixel = rst_mix(colour & 0x00FFFFFFu, *pixel, t);
}

void rst_k_px_behind(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_behind_sse2(pixel, colour);
    uint32_t w = 256 - rst_weight(*pixel >> 24);
    if (w == 0)
        *pixel = colour;
    else if (w != 256)
        *pixel = rst_mix(colour, *pixel & 0x00FFFFFFu, w);
}

void rst_k_px_blend_avg(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_blend_avg_sse2(pixel, colour);
    uint32_t w = (rst_weight(*pixel >> 24) + rst_weight(colour >> 24)) >> 1;
    if (w == 0)
        *pixel = colour;
    else if (w != 256)
        *pixel = rst_mix(colour, *pixel & 0x00FFFFFFu, w);
}

void rst_k_px_multiply(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_multiply_sse2(pixel, colour);
    *pixel = plain_bytes<plain_byte_op_multiply>(*pixel, colour, 7);
}

void rst_k_px_burn(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_burn_sse2(pixel, colour);
    *pixel = plain_bytes<plain_byte_op_burn>(*pixel, colour, 7);
}

void rst_k_px_add(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_add_sse2(pixel, colour);
    *pixel = plain_bytes<plain_byte_op_add>(*pixel, colour, 15);
}

void rst_k_px_sub(uint32_t *pixel, uint32_t colour)
{
    if (rst_use_sse2())
        return rst_k_px_sub_sse2(pixel, colour);
    *pixel = plain_bytes<plain_byte_op_sub>(*pixel, colour, 15);
}

void rst_k_px_luminosity(uint32_t *pixel, uint32_t colour)
{
    // The conversions choose their own path.
    uint32_t yc = rst_k_rgb_to_ycc(colour), yp = rst_k_rgb_to_ycc(*pixel);
    *pixel = rst_k_ycc_to_rgb((yc & 0xFFFF0000u) | (yp & 0x0000FFFFu));
}

uint32_t rst_k_swap_rb(uint32_t p)
{
    if (rst_use_sse2())
        return rst_k_swap_rb_sse2(p);
    return ((p >> 16) & 0xFF) | ((p & 0xFF) << 16) | (p & 0xFF00FF00u);
}

// Spans. The callers clip every span to the image; in debug builds a span that starts before its
// row is caught here (the row's end is not known to the kernel, so the callers assert that side).

void rst_k_fill_span(uint32_t *row, uint32_t value, int32_t x1, int32_t x2)
{
    if (x2 < x1)
        return;
    assert(x1 >= 0);
    uint32_t n = (uint32_t)((int64_t)x2 - x1 + 1);
    uint32_t *p = row + x1;
    // Short runs are not worth aligning; a misaligned row cannot take the wide stores.
    if (n >= 32 && rst_use_sse2() && ((uintptr_t)row & 3) == 0)
        return rst_k_fill_span_sse2(p, value, n);
    if (n >= 32) {
        // One repeated 32-bit store: the processor's string unit fills as fast as memset.
        __stosd(reinterpret_cast<unsigned long *>(p), value, n);
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        p[i] = value;
}

void rst_k_copy_span(uint32_t *dst_row, const uint32_t *src_row, int32_t x1, int32_t x2)
{
    if (x2 < x1)
        return;
    assert(x1 >= 0);
    rst_k_copy_bytes(dst_row + x1, src_row + x1, (uint32_t)((int64_t)x2 - x1 + 1) * 4);
}

void rst_k_blend_span(uint32_t *row, uint32_t colour, int32_t x1, int32_t x2)
{
    if (x2 < x1)
        return;
    assert(x1 >= 0);
    uint32_t n = (uint32_t)((int64_t)x2 - x1 + 1);
    uint32_t *p = row + x1;
    if (rst_use_sse2())
        return rst_k_blend_span_sse2(p, colour, n);
    uint32_t t = rst_weight(colour >> 24);
    if (t == 256)
        return;
    if (t == 0) {
        for (uint32_t i = 0; i < n; ++i)
            p[i] = colour;
        return;
    }
    uint32_t c = colour & 0x00FFFFFFu;
    for (uint32_t i = 0; i < n; ++i)
        p[i] = rst_mix(c, p[i], t);
}

void rst_k_zero_bytes(void *p, uint32_t n)
{
    if (n == 0)
        return;
    if (n < 32) {
        uint8_t *b = static_cast<uint8_t *>(p);
        for (uint32_t i = 0; i < n; ++i)
            b[i] = 0;
        return;
    }
    if (rst_use_sse2())
        return rst_k_zero_bytes_sse2(p, n);
    memset(p, 0, n);
}

void rst_k_copy_bytes(void *dst, const void *src, uint32_t n)
{
    if (n == 0)
        return;
    if (n < 32) {
        uint8_t *d = static_cast<uint8_t *>(dst);
        const uint8_t *s = static_cast<const uint8_t *>(src);
        for (uint32_t i = 0; i < n; ++i)
            d[i] = s[i];
        return;
    }
    if (rst_use_sse2())
        return rst_k_copy_bytes_sse2(dst, src, n);
    memcpy(dst, src, n);
}
