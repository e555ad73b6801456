// Adjustment stage: display conversion per pixel against a plain 6-byte-in, 4-byte-out pass
// (the memory-bandwidth floor; target at most 2x), and the fine table build by point count
// (target under 5 ms at 20 points) against the draft build.
#include <windows.h>
#include <stdio.h>
#include <stdint.h>
#include <initializer_list>
#include "adj_curves.h"
#include "adj_render.h"
#include "raw_image.h"
#include "rst_core.h"
#include "timing.h"

struct render_arg {
    raw48_image *src;
    rst_image *dst;
};

static void run_render(void *p)
{
    render_arg *a = (render_arg *)p;
    adj_render_display(a->src, a->dst);
}

// Reads the three samples and writes one word per pixel, with as little work as a pass can do.
static void run_floor(void *p)
{
    render_arg *a = (render_arg *)p;
    const uint8_t *base = (const uint8_t *)a->src->pixels;
    uint32_t *out = a->dst->pixels;
    for (uint32_t y = 0; y < a->src->height; y++) {
        const uint16_t *s = (const uint16_t *)(base + (size_t)y * a->src->stride);
        uint32_t *d = out + (size_t)y * a->dst->stride;
        for (uint32_t x = 0; x < a->src->width; x++, s += 3)
            d[x] = ((uint32_t)(s[0] >> 8) << 16) | ((uint32_t)(s[1] >> 8) << 8) | (uint32_t)(s[2] >> 8);
    }
}

static void bench_render(uint32_t w, uint32_t h)
{
    raw48_image src{w, h, w * 6, GlobalAlloc(GMEM_FIXED, (SIZE_T)w * h * 6)};
    if (!src.pixels) {
        printf("no memory for %ux%u\n", w, h);
        return;
    }
    // A photograph-like picture: smooth gradients per channel with a little noise, so the table
    // look-ups see the locality of real images rather than random levels.
    uint16_t *s = (uint16_t *)src.pixels;
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t noise = (seed >> 20) & 255;
            uint16_t *p = s + ((size_t)y * w + x) * 3;
            p[0] = (uint16_t)(((uint64_t)x * 60000 / w) + noise);
            p[1] = (uint16_t)(((uint64_t)y * 60000 / h) + noise);
            p[2] = (uint16_t)(((uint64_t)(x + y) * 30000 / (w + h)) + noise);
        }
    rst_image dst{};
    render_arg a{&src, &dst};
    adj_sharpness = 0.0;
    run_render(&a); // creates the display image
    rst_lock(&dst, 0);
    double floor_ms = bench_best_ms(run_floor, &a, 3);
    rst_unlock(&dst, 0);
    double px = (double)w * h;
    char name[96];
    // One thread shows the kernel against the single-threaded pass; the default count is what
    // the program does (bands of rows on every processor, at most 8).
    for (int threads : {1, 0})
        for (double level : {0.0, 0.5}) {
            adj_render_threads = threads;
            adj_sharpness = level;
            double ms = bench_best_ms(run_render, &a, 3);
            snprintf(name, sizeof(name), "render %.0f MP, sharpness %.1f, %s (ns/pixel)", px / 1e6, level,
                     threads == 1 ? "1 thread" : "bands");
            bench_report(name, ms * 1e6 / px, "6-in 4-out pass", floor_ms * 1e6 / px, "ns");
        }
    adj_render_threads = 0;
    adj_sharpness = 0.0;
    rst_image_free(&dst);
    GlobalFree(src.pixels);
}

struct build_arg {
    int fine;
};

static void run_build(void *p)
{
    adj_curves_build_lut16(((build_arg *)p)->fine);
}

static void bench_build(int points)
{
    for (int c = 0; c < 3; c++) {
        adj_curve_reset(&curve_set[c]);
        for (int i = 0; i < points - 2; i++) {
            curve_set[c].points[2 + i].x = 12 + i * 12;
            curve_set[c].points[2 + i].y = (i * 97 + c * 31) % 256;
            curve_set[c].added++;
        }
    }
    build_arg fine{1}, draft{0};
    double fine_ms = bench_best_ms(run_build, &fine, 5);
    double draft_ms = bench_best_ms(run_build, &draft, 5);
    char name[96];
    snprintf(name, sizeof(name), "fine table build, %d points (ms)", points);
    bench_report(name, fine_ms, "draft build", draft_ms, "ms");
}

int main()
{
    rst_init();
    adj_curves_reset_luts();
    bench_render(4000, 3000);
    bench_render(6000, 4000);
    bench_render(8660, 5774);
    for (int points : {2, 5, 20})
        bench_build(points);
    for (int c = 0; c < 3; c++)
        adj_curve_reset(&curve_set[c]);
    rst_shutdown();
    return 0;
}
