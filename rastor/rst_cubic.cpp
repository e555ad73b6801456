// Bicubic kernel: separable cubic convolution inside a 4 x 4 block, fixed-point pass and dispatch.
#include "rst_blit.h"

#include "rst_blit_map.h"

// f(x/256) over four 8-bit samples in 8.8 fixed point. The powers of x are truncated to 1/256
// and the half is rounded up, which is why this path can sit a level away from the float one.
static inline uint32_t rst_cubic_fixed_byte(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t x, int32_t x2,
                                            int32_t x3)
{
    int32_t a = p3 + p1 - p2 - p0;
    int32_t b = p0 - p1 - a;
    int32_t c = p2 - p0;
    int32_t v = a * x3 + b * x2 + c * x + 256 * p1 + 128;
    v = v < 0 ? 0 : (v > 65535 ? 65535 : v);
    return (uint32_t)(v >> 8);
}

uint32_t rst_cubic1d_fixed(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, int32_t x)
{
    int32_t x2 = (x * x) >> 8, x3 = (x2 * x) >> 8;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8)
        out |= rst_cubic_fixed_byte((p0 >> sh) & 255, (p1 >> sh) & 255, (p2 >> sh) & 255, (p3 >> sh) & 255, x, x2, x3)
               << sh;
    return out;
}

uint32_t rst_k_cubic4x4(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t p4, uint32_t p5, uint32_t p6,
                        uint32_t p7, uint32_t p8, uint32_t p9, uint32_t p10, uint32_t p11, uint32_t p12, uint32_t p13,
                        uint32_t p14, uint32_t p15, int32_t x, int32_t y)
{
    // Rows first, each row's result an 8-bit value per byte, then down the four results.
    if (rst_cpu_level >= 2)
        return rst_cubic1d_sse2(rst_cubic1d_sse2(p0, p1, p2, p3, x), rst_cubic1d_sse2(p4, p5, p6, p7, x),
                                rst_cubic1d_sse2(p8, p9, p10, p11, x), rst_cubic1d_sse2(p12, p13, p14, p15, x), y);
    return rst_cubic1d_fixed(rst_cubic1d_fixed(p0, p1, p2, p3, x), rst_cubic1d_fixed(p4, p5, p6, p7, x),
                             rst_cubic1d_fixed(p8, p9, p10, p11, x), rst_cubic1d_fixed(p12, p13, p14, p15, x), y);
}
