// Pixel kernels: per-pixel combines, colour-space conversions, span and byte runs.
//
// Every kernel has a plain path and an SSE2 path, chosen on each call by rst_cpu_level (SSE2 at
// level 2 or more); both give the same bytes. Kernels check nothing and keep no state: pointers
// must be valid and spans must lie inside their rows (x1, x2 inclusive; x2 < x1 is empty).
//
// Pixels are 0xTTRRGGBB words with a transparency T (0 solid, 255 clear); as a weight a
// transparency counts wt(T) = T + (T >> 7) on 0..256.
#pragma once
#include <stdint.h>

// Per-pixel combines: the pixel is changed in place by the colour.
void rst_k_px_blend(uint32_t *pixel, uint32_t colour);      // colour over pixel by the colour's T
void rst_k_px_behind(uint32_t *pixel, uint32_t colour);     // colour under pixel by the pixel's T
void rst_k_px_blend_avg(uint32_t *pixel, uint32_t colour);  // mixed by the mean of both weights
void rst_k_px_multiply(uint32_t *pixel, uint32_t colour);   // channels multiplied; T of colour
void rst_k_px_burn(uint32_t *pixel, uint32_t colour);       // max(0, p + c - 255); T of colour
void rst_k_px_add(uint32_t *pixel, uint32_t colour);        // saturating add of all four bytes
void rst_k_px_sub(uint32_t *pixel, uint32_t colour);        // saturating subtract of all four bytes
void rst_k_px_luminosity(uint32_t *pixel, uint32_t colour); // Y and T of colour, Cr and Cb of pixel

// Colour spaces. An HLS word holds H in the red byte, S in the green byte, L in the blue byte;
// a YCbCr word holds Y in the red byte, Cr in the green byte, Cb in the blue byte (both chroma
// values offset by 128). The T byte is carried through unchanged.
uint32_t rst_k_rgb_to_hls(uint32_t pixel);
uint32_t rst_k_hls_to_rgb(uint32_t hls);
int32_t rst_k_hue_to_rgb(int32_t lo, int32_t hi, int32_t hue); // on the internal 0..24,000 scale
uint32_t rst_k_rgb_to_ycc(uint32_t pixel);
uint32_t rst_k_ycc_to_rgb(uint32_t ycc);
uint32_t rst_k_swap_rb(uint32_t pixel);

// Runs of pixels and bytes.
void rst_k_fill_span(uint32_t *row, uint32_t value, int32_t x1, int32_t x2);
void rst_k_copy_span(uint32_t *dst_row, const uint32_t *src_row, int32_t x1, int32_t x2);
void rst_k_blend_span(uint32_t *row, uint32_t colour, int32_t x1, int32_t x2);
void rst_k_zero_bytes(void *p, uint32_t n);
void rst_k_copy_bytes(void *dst, const void *src, uint32_t n); // front to back; ranges must not overlap

// Weight of a transparency on 0..256.
static inline uint32_t rst_weight(uint32_t t)
{
    return t + (t >> 7);
}

// base + floor((other - base) * f / 256) on each of the four bytes, f in 0..256: the one rounding
// rule of every compositing kernel, gradient and mix (f 0 gives base, 256 gives other exactly).
// Two channels ride in one 32-bit word; a negative low channel borrows from the high one and the
// borrow cancels in the final addition, so unsigned wrap-around gives the per-byte floor.
static inline uint32_t rst_mix(uint32_t base, uint32_t other, uint32_t f)
{
    const uint32_t m = 0x00FF00FFu;
    uint32_t b0 = base & m, b1 = (base >> 8) & m;
    uint32_t lo = ((((other & m) - b0) * f) >> 8) + b0;
    uint32_t hi = (((((other >> 8) & m) - b1) * f) >> 8) + b1;
    return (lo & m) | ((hi << 8) & 0xFF00FF00u);
}
