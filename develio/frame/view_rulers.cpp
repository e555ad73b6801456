// The workspace rulers: bands, the image's extent, ticks, centre marks, view-centre arrows and shadows.
#include <math.h>

#include "rst_fill.h"
#include "rst_shapes.h"
#include "view_paint.h"
#include "view_paint_parts.h"
#include "view_state.h"

static const uint32_t view_ruler_dark = 0x80607790, view_ruler_light = 0x80B0C7E0;
static const uint32_t view_ruler_line = 0xA0404060, view_extent_outline = 0xE0000000;
static const uint32_t view_tick_colour = 0xA00040D0, view_centre_colour = 0xA0FF40FF;
static const uint32_t view_arrow_colour = 0xA0000040, view_shadow_near = 0xD000003F, view_shadow_far = 0xFF00003F;

void view_tick_spacing(double zoom, double *step, int *thickness)
{
    double s = 10.0 * zoom;
    while (s < 2.0)
        s *= 10.0;
    *step = s;
    const int tk = (int)(zoom + 0.2) - 1;
    *thickness = tk < 0 ? 0 : tk;
}

// Ticks along one ruler, from the image's first column (row) `start` to its last `end`, numbered
// from the image edge so that every tenth is long. Only ticks that can touch the visible span
// lo..hi are walked: at high zooms the image edge may lie hundreds of thousands of pixels away.
// draw(pos, long_tick) paints one.
template <typename Draw>
static void view_ticks(int start, int end, int skip_upto, int centre, double step, int tk, int lo, int hi, Draw draw)
{
    if (end <= start)
        return;
    const int from = (lo - tk > skip_upto + 1 ? lo - tk : skip_upto + 1) - 1;
    double first = floor((from - (double)start) / step) - 1.0;
    if (first < 0)
        first = 0;
    for (double n = first;; n += 1.0) {
        const double pos = start + n * step;
        if (!(pos < end))
            break;
        const int x = view_trunc(pos + 0.5);
        if (x > hi)
            break;
        if (x <= skip_upto || x == centre || x == end)
            continue;
        draw(x, fmod(n, 10.0) == 0.0);
    }
}

void view_draw_rulers(const view_frame *f)
{
    rst_image *bb = &view_back_buffer;
    const int w = f->w, h = f->h;
    const int rx0 = f->x0 > 16 ? f->x0 : 16, ry0 = f->y0 > 16 ? f->y0 : 16;

    rst_fill_rect_gradient4_blend(bb, 16, 0, w, 15, view_ruler_dark, view_ruler_dark, view_ruler_light,
                                  view_ruler_light, RST_F_CLIP);
    rst_fill_rect_blend(bb, 16, 16, w, 16, view_ruler_line, RST_F_CLIP);
    if (f->xr > rx0) {
        rst_draw_rect_blend(bb, rx0 - 1, 1, f->xr + 1, 12, view_extent_outline, RST_F_CLIP);
        rst_fill_rect_gradient4_blend(bb, rx0, 2, f->xr, 11, 0x60FFFFFF, 0x60FFFFFF, 0x80FFFFFF, 0x80FFFFFF,
                                      RST_F_CLIP);
    }
    rst_fill_rect_gradient4_blend(bb, 0, 16, 15, h, view_ruler_dark, view_ruler_light, view_ruler_dark,
                                  view_ruler_light, RST_F_CLIP);
    rst_fill_rect_blend(bb, 16, 17, 16, h, view_ruler_line, RST_F_CLIP);
    if (f->yb > ry0) {
        rst_draw_rect_blend(bb, 1, ry0 - 1, 12, f->yb + 1, view_extent_outline, RST_F_CLIP);
        rst_fill_rect_gradient4_blend(bb, 2, ry0, 11, f->yb, 0x60FFFFFF, 0x80FFFFFF, 0x60FFFFFF, 0x80FFFFFF,
                                      RST_F_CLIP);
    }
    rst_fill_rect_gradient4_blend(bb, 0, 0, 15, 15, view_ruler_dark, view_ruler_dark, view_ruler_dark, view_ruler_light,
                                  RST_F_CLIP);

    if (!(view_state.view_zoom >= 0.0001))
        view_state.view_zoom = 1.0;
    double step;
    int tk;
    view_tick_spacing(view_state.view_zoom, &step, &tk);
    view_ticks(f->x0, f->xr, rx0, f->xc, step, tk, f->p.left, f->p.right, [&](int x, bool long_tick) {
        rst_fill_rect_blend(bb, x, long_tick ? 4 : 6, x + tk, long_tick ? 9 : 7, view_tick_colour, RST_F_CLIP);
    });
    view_ticks(f->y0, f->yb, ry0, f->yc, step, tk, f->p.top, f->p.bottom, [&](int y, bool long_tick) {
        rst_fill_rect_blend(bb, long_tick ? 4 : 6, y, long_tick ? 9 : 7, y + tk, view_tick_colour, RST_F_CLIP);
    });

    rst_fill_rect_blend(bb, f->xc, 2, f->xc + tk, 12, view_centre_colour, RST_F_CLIP);
    rst_fill_rect_blend(bb, 2, f->yc, 12, f->yc + tk, view_centre_colour, RST_F_CLIP);
    rst_fill_triangle(bb, f->cx - 5, 0, f->cx + 5, 0, f->cx, 5, view_arrow_colour);
    rst_fill_triangle(bb, 0, f->cy - 5, 0, f->cy + 5, 5, f->cy, view_arrow_colour);

    rst_fill_rect_gradient4_blend(bb, 17, 17, 24, h, view_shadow_near, view_shadow_far, view_shadow_near,
                                  view_shadow_far, RST_F_CLIP);
    rst_fill_rect_gradient4_blend(bb, 17, 17, w, 24, view_shadow_near, view_shadow_near, view_shadow_far,
                                  view_shadow_far, RST_F_CLIP);
}
