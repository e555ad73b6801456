// Shapes: far-off lines against the same line inside the image, anti-aliased and radial shapes
// against the solid ellipse over the same box, and the soft blur against a plain pass over the pixels.
#include <windows.h>
#include <stdio.h>

#include "rst_aa.h"
#include "rst_core.h"
#include "rst_shapes.h"
#include "timing.h"

namespace {

rst_image img;
const int reps = 200;

void line_inside(void *)
{
    for (int i = 0; i < reps; ++i)
        rst_draw_line(&img, 0, 0, 511, 300, (uint32_t)i, 0);
}

// The same direction with both ends a billion pixels away: the walk is cut to the image first.
void line_far(void *)
{
    for (int i = 0; i < reps; ++i)
        rst_draw_line(&img, -(1 << 30), -(1 << 30), 1 << 30, (1 << 30) - 10, (uint32_t)i, 0);
}

void line_mode_far(void *)
{
    for (int i = 0; i < reps; ++i)
        rst_draw_line_mode(&img, -(1 << 30), -(1 << 30), 1 << 30, (1 << 30) - 10, 0x00010101u, 3, 0);
}

void ellipse_solid(void *)
{
    for (int i = 0; i < 20; ++i)
        rst_fill_ellipse_solid(&img, 50, 50, 449, 349, (uint32_t)i);
}

void ellipse_radial(void *)
{
    for (int i = 0; i < 20; ++i)
        rst_fill_ellipse_radial(&img, 50, 50, 449, 349, 0x00FFFFFFu, (uint32_t)i);
}

void round_rect_solid(void *)
{
    for (int i = 0; i < 20; ++i)
        rst_fill_round_rect_aa_solid(&img, 50, 50, 449, 349, 12, 12, (uint32_t)i);
}

void thick_line(void *)
{
    for (int i = 0; i < 20; ++i)
        rst_draw_thick_line_aa(&img, 20, 30, 480, 400, 3, 0x40000000u);
}

void blur(void *)
{
    rst_blur_soft(&img, 511, 511);
}

void plain_pass(void *)
{
    // Four byte reads and writes per pixel, both ways, rows then columns: the blur's memory traffic.
    volatile uint32_t *p = img.pixels;
    for (int pass = 0; pass < 4; ++pass)
        for (uint32_t i = 0; i < img.width * img.height; ++i)
            p[i] = p[i] + 1;
}

} // namespace

int main()
{
    rst_init();
    printf("shapes on a 512 x 512 image (best of several runs)\n");
    rst_image_create(&img, 512, 512);
    rst_lock(&img, 0);
    bench_report("200 lines, ends at +-2^30", bench_best_ms(line_far, nullptr, 10), "200 lines inside the image",
                 bench_best_ms(line_inside, nullptr, 10), "ms");
    bench_report("200 XOR lines, ends at +-2^30", bench_best_ms(line_mode_far, nullptr, 10),
                 "200 lines inside the image", bench_best_ms(line_inside, nullptr, 10), "ms");
    const double solid = bench_best_ms(ellipse_solid, nullptr, 10);
    bench_report("20 radial ellipses 400x300", bench_best_ms(ellipse_radial, nullptr, 10), "20 solid ellipses", solid,
                 "ms");
    bench_report("20 anti-aliased round rects 400x300", bench_best_ms(round_rect_solid, nullptr, 10),
                 "20 solid ellipses", solid, "ms");
    bench_report("20 thick lines, width 3", bench_best_ms(thick_line, nullptr, 10), "20 solid ellipses", solid, "ms");
    const double plain = bench_best_ms(plain_pass, nullptr, 10);
    rst_unlock(&img, 0);
    bench_report("soft blur 512x512", bench_best_ms(blur, nullptr, 10), "plain four passes", plain, "ms");
    rst_image_free(&img);
    return 0;
}
