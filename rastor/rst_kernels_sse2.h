// SSE2 paths of the pixel kernels and the mode fill; engine-private, reached only through the
// dispatching entry points (rst_kernels.h, rst_fill.h) when rst_cpu_level is 2 or more.
#pragma once
#include <stdint.h>

#include "rst_core.h" // RST_SSE2_ENTRY

RST_SSE2_ENTRY void rst_k_px_blend_sse2(uint32_t *pixel, uint32_t colour);
RST_SSE2_ENTRY void rst_k_px_behind_sse2(uint32_t *pixel, uint32_t colour);
RST_SSE2_ENTRY void rst_k_px_blend_avg_sse2(uint32_t *pixel, uint32_t colour);
RST_SSE2_ENTRY void rst_k_px_multiply_sse2(uint32_t *pixel, uint32_t colour);
RST_SSE2_ENTRY void rst_k_px_burn_sse2(uint32_t *pixel, uint32_t colour);
RST_SSE2_ENTRY void rst_k_px_add_sse2(uint32_t *pixel, uint32_t colour);
RST_SSE2_ENTRY void rst_k_px_sub_sse2(uint32_t *pixel, uint32_t colour);

RST_SSE2_ENTRY uint32_t rst_k_rgb_to_hls_sse2(uint32_t pixel);
RST_SSE2_ENTRY uint32_t rst_k_hls_to_rgb_sse2(uint32_t hls);
RST_SSE2_ENTRY int32_t rst_k_hue_to_rgb_sse2(int32_t lo, int32_t hi, int32_t hue);
RST_SSE2_ENTRY uint32_t rst_k_rgb_to_ycc_sse2(uint32_t pixel);
RST_SSE2_ENTRY uint32_t rst_k_ycc_to_rgb_sse2(uint32_t ycc);
RST_SSE2_ENTRY uint32_t rst_k_swap_rb_sse2(uint32_t pixel);

// n >= 1 pixels from p.
RST_SSE2_ENTRY void rst_k_fill_span_sse2(uint32_t *p, uint32_t value, uint32_t n);
RST_SSE2_ENTRY void rst_k_blend_span_sse2(uint32_t *p, uint32_t colour, uint32_t n);
// n >= 32 bytes.
RST_SSE2_ENTRY void rst_k_zero_bytes_sse2(void *p, uint32_t n);
RST_SSE2_ENTRY void rst_k_copy_bytes_sse2(void *dst, const void *src, uint32_t n);

// Mode fill of row[x1..x2] (x1 <= x2) of image row y for the modes that have a vector form
// (1 to 9, 13, 15); returns false for any other mode, leaving the row untouched.
RST_SSE2_ENTRY bool rst_mode_row_sse2(uint32_t *row, int32_t x1, int32_t x2, int32_t y, uint32_t colour, int32_t mode);
