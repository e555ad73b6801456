// The colour histogram of the display image and the workspace timer's step.
#include <math.h>
#include <string.h>

#include "fault_guard.h"
#include "rst_fill.h"
#include "rst_shapes.h"
#include "view_bubble.h"
#include "view_paint.h"
#include "view_state.h"

enum { VIEW_HISTOGRAM_SIZE = 258 };

void view_histogram_count(const uint32_t *pixels, uint32_t stride, uint32_t w, uint32_t h, uint32_t counts[3][256])
{
    // A coarse grid of at most 256 x 128 samples keeps this cheap enough for every timer tick.
    const uint32_t sx = (w >> 8) + 1, sy = (h >> 7) + 1;
    for (uint32_t y = 0; y < h; y += sy) {
        const uint32_t *row = pixels + (size_t)stride * y;
        for (uint32_t x = 0; x < w; x += sx) {
            const uint32_t p = row[x];
            ++counts[0][(p >> 16) & 0xFF];
            ++counts[1][(p >> 8) & 0xFF];
            ++counts[2][p & 0xFF];
        }
    }
}

int view_histogram_bar(uint32_t count, uint32_t max)
{
    // Square root, so that thin populations still show against a dominant level.
    const float q = (float)count / (float)(max ? max : 1);
    return (int)(sqrt((double)q) * 255.0 + 0.5);
}

static uint32_t view_counts[3][256];

static void view_histogram_body(void *)
{
    rst_image *pic = &view_state.histogram_image;
    if (!rst_image_is_valid(pic))
        rst_image_create(pic, VIEW_HISTOGRAM_SIZE, VIEW_HISTOGRAM_SIZE);
    memset(view_counts, 0, sizeof view_counts);
    rst_image *img = &view_state.display_image;
    if (rst_lock(img, 0)) {
        view_histogram_count(img->pixels, img->stride, img->width, img->height, view_counts);
        rst_unlock(img, 0);
    }
    uint32_t max = 0;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            if (view_counts[c][i] > max)
                max = view_counts[c][i];
    if (!max)
        max = 1;
    if (rst_lock(pic, 0)) {
        rst_fill_rect(pic, 0, 0, VIEW_HISTOGRAM_SIZE - 1, VIEW_HISTOGRAM_SIZE - 1, 0x00000000, 0);
        static const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c) {
                const int bar = view_histogram_bar(view_counts[c][i], max);
                rst_draw_line_mode(pic, i + 1, 255 - bar, i + 1, 255, colours[c], RST_MODE_OR, 0);
            }
        rst_unlock(pic, 0);
    }
    view_paint(&view_state.histogram_panel, false);
}

int view_update_histogram()
{
    // An image released under the sampler ends the update quietly; the next tick tries again.
    fault_call_guarded(view_histogram_body, nullptr, nullptr);
    return 1;
}

int view_timer_tick()
{
    RECT client;
    HWND window = view_state.workspace_window;
    if (window && GetClientRect(window, &client) && !EqualRect(&client, &view_last_client))
        view_paint(nullptr, true);
    view_update_histogram();
    if (rst_image_is_valid(&view_bubble_image)) {
        view_paint(&view_state.bubble_rect, true);
        return 20;
    }
    return 500;
}
