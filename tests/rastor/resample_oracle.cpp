// Per-byte oracles of bilinear, bicubic, 2 x 2 mean and area mean over the scaled mapping.
#include "resample_oracle.h"

#include "rst_blit.h"

namespace {

struct axis {
    int s;
    int64_t step;
};

axis make_axis(int64_t ns, int64_t nd)
{
    axis a = {10, 10};
    do {
        a.s++;
        a.step = (ns << a.s) / nd;
    } while (a.s < 24 && (nd - 1) * a.step < 0x20000000);
    return a;
}

int32_t pos(const axis &a, int64_t k)
{
    return (int32_t)((k * a.step) >> a.s);
}
int32_t frac(const axis &a, int64_t k)
{
    return (int32_t)(((k * a.step) >> (a.s - 8)) & 255);
}
int32_t end_of(const axis &a, int64_t k)
{
    return (int32_t)((((k + 1) * a.step) >> a.s) - 1);
}
uint32_t byte_of(uint32_t v, int i)
{
    return (v >> (8 * i)) & 255;
}
int32_t clampi(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

} // namespace

std::vector<uint32_t> oracle_resample(const guarded_image &src, int32_t n_dx, int32_t n_dy, oracle_method method,
                                      bool end_conv, bool area_float)
{
    const int32_t w = (int32_t)src.img.width, h = (int32_t)src.img.height;
    const axis ax = make_axis(w, n_dx), ay = make_axis(h, n_dy);
    std::vector<uint32_t> out((size_t)n_dx * n_dy);
    for (int32_t y = 0; y < n_dy; y++)
        for (int32_t x = 0; x < n_dx; x++) {
            uint32_t r = 0;
            if (method == om_copy) {
                r = src.at(pos(ax, x), pos(ay, y));
            } else if (method == om_bilinear || method == om_cubic) {
                int32_t sx = pos(ax, x), sy = pos(ay, y), fx = frac(ax, x), fy = frac(ay, y);
                if (method == om_bilinear) {
                    int32_t sx1 = sx + 1 < w ? sx + 1 : sx, sy1 = sy + 1 < h ? sy + 1 : sy;
                    int32_t w11 = (fx * fy) >> 8, w10 = fx - w11, w01 = fy - w11, w00 = 256 - fx - fy + w11;
                    for (int i = 0; i < 4; i++) {
                        int32_t v =
                            (int32_t)byte_of(src.at(sx, sy), i) * w00 + (int32_t)byte_of(src.at(sx1, sy), i) * w10 +
                            (int32_t)byte_of(src.at(sx, sy1), i) * w01 + (int32_t)byte_of(src.at(sx1, sy1), i) * w11;
                        r |= (uint32_t)(v / 256) << (8 * i);
                    }
                } else {
                    uint32_t p[16];
                    for (int j = 0; j < 4; j++)
                        for (int i = 0; i < 4; i++)
                            p[j * 4 + i] = src.at(clampi(sx - 1 + i, 0, w - 1), clampi(sy - 1 + j, 0, h - 1));
                    r = rst_k_cubic4x4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p[10], p[11], p[12],
                                       p[13], p[14], p[15], fx, fy);
                }
            } else {
                int32_t e = end_conv ? end_of(ax, x) : pos(ax, x), f = end_conv ? end_of(ay, y) : pos(ay, y);
                int32_t p = x == 0 ? -1 : (end_conv ? end_of(ax, x - 1) : pos(ax, x - 1));
                int32_t q = y == 0 ? -1 : (end_conv ? end_of(ay, y - 1) : pos(ay, y - 1));
                if (method == om_mean2) {
                    int32_t m = (p + e + 1) >> 1, n = (q + f + 1) >> 1;
                    m = m < 0 ? 0 : m;
                    n = n < 0 ? 0 : n;
                    for (int i = 0; i < 4; i++) {
                        uint32_t v = byte_of(src.at(m, n), i) + byte_of(src.at(e, n), i) + byte_of(src.at(m, f), i) +
                                     byte_of(src.at(e, f), i);
                        r |= (v / 4) << (8 * i);
                    }
                } else {
                    uint32_t cnt = (uint32_t)((e - p) * (f - q));
                    if (cnt < 2) {
                        r = src.at(e, f);
                    } else {
                        for (int i = 0; i < 4; i++) {
                            uint64_t sum = 0;
                            for (int32_t yy = q + 1; yy <= f; yy++)
                                for (int32_t xx = p + 1; xx <= e; xx++)
                                    sum += byte_of(src.at(xx, yy), i);
                            uint64_t v = area_float && rst_cpu_level >= 2 ? sum / cnt
                                         : cnt < 256                      ? ((65536 / cnt) * sum) >> 16
                                                                          : sum / cnt;
                            r |= (uint32_t)v << (8 * i);
                        }
                    }
                }
            }
            out[(size_t)y * n_dx + x] = r;
        }
    return out;
}
