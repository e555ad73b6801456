// Test helpers for the pixel kernels and fills: byte formulas written straight from the rules of
// the blends and modes (independent of the engine's two-lane and vector arithmetic), seeded
// random inputs; the processor-level switch and the image fixture come with it.
#pragma once
#include <stdint.h>

#include <vector>

#include "guarded_image.h"
#include "level_scope.h"
#include "rst_core.h"

namespace oracle {

inline uint32_t byte(uint32_t w, int i)
{
    return (w >> (8 * i)) & 0xFF;
}

inline uint32_t wt(uint32_t t)
{
    return t + (t >> 7);
}

// floor(a / 256) for any sign.
inline int64_t floor256(int64_t a)
{
    return a >= 0 ? a / 256 : -((-a + 255) / 256);
}

// floor(a / 65536) for any sign.
inline int64_t floor65536(int64_t a)
{
    return a >= 0 ? a / 65536 : -((-a + 65535) / 65536);
}

inline uint32_t clamp255(int64_t v)
{
    return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v;
}

// floor((p * w + c * (256 - w)) / 256) on each byte, with the p or c bytes given.
inline uint32_t weigh(uint32_t p, uint32_t c, uint32_t w)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        r |= (uint32_t)((byte(p, i) * w + byte(c, i) * (256 - w)) / 256) << (8 * i);
    return r;
}

inline uint32_t over(uint32_t p, uint32_t c)
{
    uint32_t t = wt(c >> 24);
    if (t == 0)
        return c;
    if (t == 256)
        return p;
    return weigh(p, c & 0x00FFFFFF, t);
}

inline uint32_t behind(uint32_t p, uint32_t c)
{
    uint32_t w = 256 - wt(p >> 24);
    if (w == 0)
        return c;
    if (w == 256)
        return p;
    return weigh(p & 0x00FFFFFF, c, w);
}

inline uint32_t average(uint32_t p, uint32_t c)
{
    uint32_t w = (wt(p >> 24) + wt(c >> 24)) >> 1;
    if (w == 0)
        return c;
    if (w == 256)
        return p;
    return weigh(p & 0x00FFFFFF, c, w);
}

// a + floor((b - a) * f / 256) on all four bytes.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        r |= (uint32_t)(byte(a, i) + floor256(((int64_t)byte(b, i) - byte(a, i)) * f)) << (8 * i);
    return r;
}

inline uint32_t per_byte(uint32_t p, uint32_t c, uint32_t (*f)(uint32_t, uint32_t), bool t_of_c)
{
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i)
        r |= (i == 3 && t_of_c ? byte(c, 3) : f(byte(p, i), byte(c, i))) << (8 * i);
    return r;
}

inline uint32_t mul_b(uint32_t p, uint32_t c)
{
    return ((p + (p >> 7)) * c) >> 8;
}
inline uint32_t burn_b(uint32_t p, uint32_t c)
{
    return clamp255((int64_t)p + c - 255);
}
inline uint32_t add_b(uint32_t p, uint32_t c)
{
    return clamp255((int64_t)p + c);
}
inline uint32_t sub_b(uint32_t p, uint32_t c)
{
    return clamp255((int64_t)p - c);
}

inline uint32_t multiply(uint32_t p, uint32_t c)
{
    return per_byte(p, c, mul_b, true);
}
inline uint32_t burn(uint32_t p, uint32_t c)
{
    return per_byte(p, c, burn_b, true);
}
inline uint32_t add(uint32_t p, uint32_t c)
{
    return per_byte(p, c, add_b, false);
}
inline uint32_t sub(uint32_t p, uint32_t c)
{
    return per_byte(p, c, sub_b, false);
}

inline uint32_t rgb_to_ycc(uint32_t p)
{
    int64_t r = byte(p, 2), g = byte(p, 1), b = byte(p, 0);
    int64_t y = floor65536(19595 * r + 38470 * g + 7471 * b + 32768);
    int64_t cr = floor65536(32768 * r - 27439 * g - 5329 * b) + 128;
    int64_t cb = floor65536(-11059 * r - 21709 * g + 32768 * b) + 128;
    return (p & 0xFF000000) | clamp255(y) << 16 | clamp255(cr) << 8 | clamp255(cb);
}

inline uint32_t ycc_to_rgb(uint32_t p)
{
    int64_t y = byte(p, 2), cr = (int64_t)byte(p, 1) - 128, cb = (int64_t)byte(p, 0) - 128;
    int64_t r = floor65536(y * 65536 + 91881 * cr + 32768);
    int64_t g = floor65536(y * 65536 - 46802 * cr - 22553 * cb + 32768);
    int64_t b = floor65536(y * 65536 + 116130 * cb + 32768);
    return (p & 0xFF000000) | clamp255(r) << 16 | clamp255(g) << 8 | clamp255(b);
}

inline uint32_t luminosity(uint32_t p, uint32_t c)
{
    return ycc_to_rgb((rgb_to_ycc(c) & 0xFFFF0000) | (rgb_to_ycc(p) & 0x0000FFFF));
}

// The 16 x 16 checkerboard of 4 x 4 squares, white at the origin.
inline uint32_t checker(int32_t x, int32_t y)
{
    return (((x & 15) >> 2) + ((y & 15) >> 2)) % 2 == 0 ? 0x00FFFFFF : 0;
}

} // namespace oracle

// Seeded inputs: case i of a run derives everything from its own number.
inline uint64_t test_mix64(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A pixel word whose T is, half the time, one of the transparencies where the weights turn.
inline uint32_t test_pixel(uint64_t r)
{
    static const uint32_t special[] = {0, 1, 126, 127, 128, 129, 254, 255};
    uint32_t w = (uint32_t)r;
    if ((r >> 32) & 1)
        w = (w & 0x00FFFFFF) | special[(r >> 33) & 7] << 24;
    return w;
}
