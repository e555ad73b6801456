// Rectangle fills: the plain fill, the blend fill and the arithmetic modes over whole images, at
// the plain and the SSE2 level, beside memset / memcpy of the same bytes (the bandwidth floor).
#include <windows.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

#include "rst_core.h"
#include "rst_fill.h"
#include "timing.h"

namespace {

struct job {
    rst_image img;
    uint32_t *spare;
    int32_t mode;
};

void fill(void *a)
{
    job *j = static_cast<job *>(a);
    rst_fill_rect(&j->img, 0, 0, (int32_t)j->img.width - 1, (int32_t)j->img.height - 1, 0x00336699, 0);
}

void blend(void *a)
{
    job *j = static_cast<job *>(a);
    rst_fill_rect_blend(&j->img, 0, 0, (int32_t)j->img.width - 1, (int32_t)j->img.height - 1, 0x80336699, 0);
}

void mode(void *a)
{
    job *j = static_cast<job *>(a);
    rst_fill_rect_mode(&j->img, 0, 0, (int32_t)j->img.width - 1, (int32_t)j->img.height - 1, 0x40336699, j->mode, 0);
}

void do_memset(void *a)
{
    job *j = static_cast<job *>(a);
    memset(j->img.pixels, 0x5A, (size_t)j->img.width * j->img.height * 4);
}

void do_memcpy(void *a)
{
    job *j = static_cast<job *>(a);
    memcpy(j->img.pixels, j->spare, (size_t)j->img.width * j->img.height * 4);
}

} // namespace

int main()
{
    rst_init();
    const int32_t detected = rst_cpu_level;
    printf("rectangle fills (best of several runs; detected cpu level %d)\n", (int)detected);
    const int32_t sizes[][2] = {{1920, 1080}, {4096, 4096}};
    const struct {
        int32_t mode;
        const char *name;
    } modes[] = {{4, "add"}, {5, "subtract"}, {6, "burn"}, {7, "multiply"}, {13, "screen"}};
    for (auto &s : sizes) {
        size_t bytes = (size_t)s[0] * s[1] * 4;
        job j = {};
        j.img.width = j.img.stride = (uint32_t)s[0];
        j.img.height = (uint32_t)s[1];
        j.img.kind = RST_KIND_MEM;
        j.img.pixels = static_cast<uint32_t *>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        j.spare = static_cast<uint32_t *>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (!j.img.pixels || !j.spare) {
            printf("out of memory for %dx%d\n", s[0], s[1]);
            return 1;
        }
        memset(j.img.pixels, 0x33, bytes);
        memset(j.spare, 0x44, bytes);
        const int reps = s[0] > 2000 ? 5 : 20;
        double set = bench_best_ms(do_memset, &j, reps), cpy = bench_best_ms(do_memcpy, &j, reps);
        double plain[16] = {}, blend_plain = 0;
        for (int32_t level : {0, 2}) {
            rst_cpu_level = level;
            char name[80];
            snprintf(name, sizeof name, "rst_fill_rect %dx%d level %d", s[0], s[1], level);
            bench_report(name, bench_best_ms(fill, &j, reps), "memset", set, "ms");
            snprintf(name, sizeof name, "rst_fill_rect_blend %dx%d level %d", s[0], s[1], level);
            double b = bench_best_ms(blend, &j, reps);
            bench_report(name, b, "memcpy", cpy, "ms");
            if (level == 0)
                blend_plain = b;
            else
                bench_report("  blend fill, SSE2 against plain", b, "plain path", blend_plain, "ms");
            for (auto &m : modes) {
                j.mode = m.mode;
                snprintf(name, sizeof name, "mode %d (%s) %dx%d level %d", m.mode, m.name, s[0], s[1], level);
                double t = bench_best_ms(mode, &j, reps);
                bench_report(name, t, level ? "plain path" : "memcpy", level ? plain[m.mode] : cpy, "ms");
                plain[m.mode] = t;
            }
        }
        rst_cpu_level = detected;
        VirtualFree(j.img.pixels, 0, MEM_RELEASE);
        VirtualFree(j.spare, 0, MEM_RELEASE);
    }
    printf("targets: fills within 1.5x of memset; SSE2 blend fill at most 0.33x of plain\n");
    rst_shutdown();
    return 0;
}
