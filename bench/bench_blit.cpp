// Scaled blits and resampling at the workspace's sizes, beside pixman's scaled composite of the
// same sizes (measured natively by scripts/bench.sh in the same run and passed in the
// environment as KDS_PIXMAN_BASELINE, "case filter ms" entries separated by ';').
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "rst_blit.h"
#include "rst_core.h"
#include "timing.h"

namespace {

struct bench_case {
    const char *name;
    const char *closest; // pixman's closest filter
    int32_t sw, sh, dw, dh;
    int kind; // 0 resample, 1 resample with RST_F_QUALITY, 2 stretched copy
    int reps;
};

struct run_arg {
    rst_image *dst, *src;
    const bench_case *c;
};

void run_case(void *a)
{
    run_arg *r = static_cast<run_arg *>(a);
    const bench_case *c = r->c;
    if (c->kind == 2)
        rst_stretch_copy(r->dst, 0, 0, c->dw - 1, c->dh - 1, r->src, 0, 0, c->sw - 1, c->sh - 1, RST_F_CLIP);
    else
        rst_resample(r->dst, 0, 0, c->dw - 1, c->dh - 1, r->src, c->sw - 1, c->sh - 1,
                     c->kind == 1 ? RST_F_CLIP | RST_F_QUALITY : (uint32_t)RST_F_CLIP);
}

void fill_random(rst_image *img)
{
    uint32_t *p = rst_lock(img, 0);
    uint32_t x = 0x2545F491u;
    for (uint32_t y = 0; y < img->height; y++)
        for (uint32_t i = 0; i < img->width; i++) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            p[(size_t)y * img->stride + i] = x;
        }
    rst_unlock(img, 0);
}

// The pixman figure for a case and filter, or a negative value when it was not measured.
double pixman_ms(const char *name, const char *filter)
{
    const char *env = getenv("KDS_PIXMAN_BASELINE");
    if (!env)
        return -1;
    char want[96];
    snprintf(want, sizeof want, "%s %s ", name, filter);
    const char *p = strstr(env, want);
    return p ? atof(p + strlen(want)) : -1;
}

} // namespace

int main()
{
    rst_init();
    printf("scaled blits (best of several runs; cpu level %d; workspace target 16 ms)\n", (int)rst_cpu_level);
    // The workspace: a 6000 x 4000 picture fitted to a 1920 x 1080 view, zooms 2, 4 and 8
    // onto the view, and the resizes of whole images.
    const bench_case cases[] = {
        {"fit_2x2_mean", "bilinear", 6000, 4000, 1620, 1080, 0, 5},
        {"bilinear_zoom2", "bilinear", 960, 540, 1920, 1080, 0, 10},
        {"bilinear_zoom4", "bilinear", 480, 270, 1920, 1080, 0, 10},
        {"nearest_zoom8", "nearest", 240, 135, 1920, 1080, 2, 10},
        {"bicubic_4x", "separable-cubic", 512, 512, 2048, 2048, 1, 3},
        {"area_mean_10x", "separable-box", 4000, 3000, 400, 300, 1, 5},
    };
    rst_set_clip(0, 0, 100000, 100000);
    for (const bench_case &c : cases) {
        rst_image src = {}, dst = {};
        if (!rst_image_create(&src, c.sw, c.sh) || !rst_image_create(&dst, c.dw, c.dh)) {
            printf("%s: images could not be made\n", c.name);
            continue;
        }
        fill_random(&src);
        run_arg arg = {&dst, &src, &c};
        double ms = bench_best_ms(run_case, &arg, c.reps);
        char name[96];
        snprintf(name, sizeof name, "%s %dx%d->%dx%d", c.name, c.sw, c.sh, c.dw, c.dh);
        int32_t level = rst_cpu_level;
        rst_cpu_level = 0;
        double plain = bench_best_ms(run_case, &arg, c.reps);
        rst_cpu_level = level;
        double base = pixman_ms(c.name, c.closest);
        if (base > 0) {
            char bname[64];
            snprintf(bname, sizeof bname, "pixman %s", c.closest);
            bench_report(name, ms, bname, base, "ms");
            static const char *const others[] = {"nearest", "bilinear"};
            for (const char *f : others) {
                double other = pixman_ms(c.name, f);
                if (other > 0 && strcmp(f, c.closest) != 0)
                    printf("%-44s %12s     (pixman %s: %.4f ms, ratio %.2fx)\n", "", "", f, other, ms / other);
            }
        } else {
            bench_report(name, ms, "workspace target", 16.0, "ms");
        }
        printf("%-44s %12.4f ms  (plain path, cpu level 0)\n", "", plain);
        rst_image_free(&src);
        rst_image_free(&dst);
    }
    return 0;
}
