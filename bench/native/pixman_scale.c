/* Baseline for the scaled-blit benchmark: pixman's scaled composite of the workspace's sizes, run natively.
 * Prints one line per figure: "<case> <filter> <ms>", the best of several runs. */
#include <pixman.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static pixman_image_t *make_image(int w, int h, uint32_t seed)
{
    uint32_t *bits = malloc((size_t)w * h * 4);
    uint32_t x = seed | 1;
    for (size_t i = 0; i < (size_t)w * h; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bits[i] = x;
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, w * 4);
}

static void free_image(pixman_image_t *img)
{
    void *bits = pixman_image_get_data(img);
    pixman_image_unref(img);
    free(bits);
}

enum filter { F_NEAREST, F_BILINEAR, F_CUBIC, F_BOX };
static const char *filter_name[] = {"nearest", "bilinear", "separable-cubic", "separable-box"};

static double run(const char *name, int sw, int sh, int dw, int dh, enum filter f, int reps)
{
    pixman_image_t *src = make_image(sw, sh, 12345), *dst = make_image(dw, dh, 777);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed((double)sw / dw), pixman_double_to_fixed((double)sh / dh));
    pixman_image_set_transform(src, &t);
    pixman_fixed_t *params = NULL;
    int n_params = 0;
    if (f == F_NEAREST) {
        pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, NULL, 0);
    } else if (f == F_BILINEAR) {
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, NULL, 0);
    } else {
        pixman_kernel_t k = f == F_CUBIC ? PIXMAN_KERNEL_CUBIC : PIXMAN_KERNEL_BOX;
        pixman_kernel_t r = f == F_CUBIC ? PIXMAN_KERNEL_IMPULSE : PIXMAN_KERNEL_BOX;
        params = pixman_filter_create_separable_convolution(&n_params, pixman_double_to_fixed((double)sw / dw),
                                                            pixman_double_to_fixed((double)sh / dh), r, r, k, k, 4, 4);
        pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n_params);
    }
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    double best = 1e30;
    for (int i = 0; i < reps; i++) {
        double t0 = now_ms();
        pixman_image_composite32(PIXMAN_OP_SRC, src, NULL, dst, 0, 0, 0, 0, 0, 0, dw, dh);
        double ms = now_ms() - t0;
        if (ms < best)
            best = ms;
    }
    printf("%s %s %.3f\n", name, filter_name[f], best);
    free(params);
    free_image(src);
    free_image(dst);
    return best;
}

int main(void)
{
    run("fit_2x2_mean", 6000, 4000, 1620, 1080, F_NEAREST, 5);
    run("fit_2x2_mean", 6000, 4000, 1620, 1080, F_BILINEAR, 5);
    run("bilinear_zoom2", 960, 540, 1920, 1080, F_NEAREST, 10);
    run("bilinear_zoom2", 960, 540, 1920, 1080, F_BILINEAR, 10);
    run("bilinear_zoom4", 480, 270, 1920, 1080, F_NEAREST, 10);
    run("bilinear_zoom4", 480, 270, 1920, 1080, F_BILINEAR, 10);
    run("nearest_zoom8", 240, 135, 1920, 1080, F_NEAREST, 10);
    run("nearest_zoom8", 240, 135, 1920, 1080, F_BILINEAR, 10);
    run("bicubic_4x", 512, 512, 2048, 2048, F_NEAREST, 5);
    run("bicubic_4x", 512, 512, 2048, 2048, F_BILINEAR, 5);
    run("bicubic_4x", 512, 512, 2048, 2048, F_CUBIC, 3);
    run("area_mean_10x", 4000, 3000, 400, 300, F_NEAREST, 5);
    run("area_mean_10x", 4000, 3000, 400, 300, F_BILINEAR, 5);
    run("area_mean_10x", 4000, 3000, 400, 300, F_BOX, 3);
    return 0;
}
