// Pixel kernels: span fill, span copy and span blend over whole images, at the plain and the
// SSE2 level, beside memset / memcpy of the same bytes (the bandwidth floor).
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "rst_core.h"
#include "rst_kernels.h"
#include "timing.h"

namespace {

struct job {
    uint32_t *dst, *src;
    int32_t w, h;
    uint32_t colour;
};

void fill_rows(void *a)
{
    job *j = static_cast<job *>(a);
    for (int32_t y = 0; y < j->h; ++y)
        rst_k_fill_span(j->dst + (size_t)y * j->w, j->colour, 0, j->w - 1);
}

void copy_rows(void *a)
{
    job *j = static_cast<job *>(a);
    for (int32_t y = 0; y < j->h; ++y)
        rst_k_copy_span(j->dst + (size_t)y * j->w, j->src + (size_t)y * j->w, 0, j->w - 1);
}

void blend_rows(void *a)
{
    job *j = static_cast<job *>(a);
    for (int32_t y = 0; y < j->h; ++y)
        rst_k_blend_span(j->dst + (size_t)y * j->w, j->colour, 0, j->w - 1);
}

void do_memset(void *a)
{
    job *j = static_cast<job *>(a);
    memset(j->dst, 0x5A, (size_t)j->w * j->h * 4);
}

void do_memcpy(void *a)
{
    job *j = static_cast<job *>(a);
    memcpy(j->dst, j->src, (size_t)j->w * j->h * 4);
}

void *alloc_pixels(size_t n)
{
    void *p = VirtualAlloc(nullptr, n * 4, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (p)
        memset(p, 0x33, n * 4);
    return p;
}

} // namespace

int main()
{
    rst_init();
    const int32_t detected = rst_cpu_level;
    printf("pixel kernels (best of several runs; detected cpu level %d)\n", (int)detected);
    const int32_t sizes[][2] = {{1920, 1080}, {4096, 4096}};
    for (auto &s : sizes) {
        size_t n = (size_t)s[0] * s[1];
        job j = {static_cast<uint32_t *>(alloc_pixels(n)), static_cast<uint32_t *>(alloc_pixels(n)), s[0], s[1],
                 0x80336699};
        if (!j.dst || !j.src) {
            printf("out of memory for %dx%d\n", s[0], s[1]);
            return 1;
        }
        const int reps = s[0] > 2000 ? 5 : 20;
        double set = bench_best_ms(do_memset, &j, reps), cpy = bench_best_ms(do_memcpy, &j, reps);
        double blend_plain = 0;
        for (int32_t level : {0, 2}) {
            rst_cpu_level = level;
            char name[80];
            snprintf(name, sizeof name, "fill span %dx%d level %d", s[0], s[1], level);
            bench_report(name, bench_best_ms(fill_rows, &j, reps), "memset", set, "ms");
            snprintf(name, sizeof name, "copy span %dx%d level %d", s[0], s[1], level);
            bench_report(name, bench_best_ms(copy_rows, &j, reps), "memcpy", cpy, "ms");
            snprintf(name, sizeof name, "blend span %dx%d level %d", s[0], s[1], level);
            double blend = bench_best_ms(blend_rows, &j, reps);
            bench_report(name, blend, "memcpy", cpy, "ms");
            if (level == 0)
                blend_plain = blend;
            else
                bench_report("  blend span, SSE2 against plain", blend, "plain path", blend_plain, "ms");
        }
        rst_cpu_level = detected;
        VirtualFree(j.dst, 0, MEM_RELEASE);
        VirtualFree(j.src, 0, MEM_RELEASE);
    }
    printf("targets: fills and copies within 1.5x of memset / memcpy; SSE2 blend at most 0.33x of plain\n");
    rst_shutdown();
    return 0;
}
