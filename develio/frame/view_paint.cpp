// The workspace painter: back-buffer upkeep, the repaint rectangle, the image layer and the order of
// the layers; the copy to the window at WM_PAINT.
#include "view_paint.h"

#include "app_state.h"
#include "rect_util.h"
#include "rst_blit.h"
#include "rst_fill.h"
#include "rst_shapes.h"
#include "util_time.h"
#include "view_bubble.h"
#include "view_paint_parts.h"
#include "view_state.h"

rst_image view_back_buffer;
RECT view_last_client;

static const uint32_t view_background = 0x00485460;

bool view_repaint_rect(const RECT *area, const RECT *client, const RECT *bubble, RECT *out)
{
    RECT p = *client;
    if (area) {
        if (IsRectEmpty(area))
            return false;
        p = *area;
        // Very thin areas (a caret, a one-pixel marker) get room for the filters' neighbours.
        if (p.right - p.left < 4) {
            p.left -= 4;
            p.right += 4;
        }
        if (p.bottom - p.top < 4) {
            p.top -= 4;
            p.bottom += 4;
        }
    }
    if (bubble) {
        RECT b = *bubble;
        rect_union(&p, &b, &p);
    }
    rect_inflate(&p, 2, 2);
    RECT c = *client;
    if (!rect_intersect(&p, &c, out))
        return false;
    return out->right > out->left && out->bottom > out->top;
}

bool view_fit_back_buffer(rst_image *bb, int w, int h, bool *ok)
{
    *ok = true;
    if (rst_image_is_valid(bb) && rst_image_refresh(bb)) {
        const int bw = (int)bb->width, bh = (int)bb->height;
        if (w <= bw && bw <= w + 32 && h <= bh && bh <= h + 32)
            return false;
    }
    rst_image_free(bb);
    *ok = rst_image_create(bb, w + 32, h + 32) == 1;
    return true;
}

// The background over the whole buffer, or around the image's view rectangle when the image is
// drawn: the image is stored over every pixel of that rectangle, so a fill beneath it would only
// be overwritten.
static void view_fill_background(rst_image *bb, const RECT *image_view)
{
    const int64_t w = (int64_t)bb->width - 1, h = (int64_t)bb->height - 1;
    if (!image_view) {
        rst_fill_rect(bb, 0, 0, (int32_t)w, (int32_t)h, view_background, RST_F_CLIP);
        return;
    }
    const int64_t l = image_view->left, t = image_view->top, r = image_view->right, b = image_view->bottom;
    const int64_t bands[4][4] = {{0, 0, w, t - 1}, {0, b + 1, w, h}, {0, t, l - 1, b}, {r + 1, t, w, b}};
    for (const auto &band : bands) {
        // Limited to the buffer; an empty band is skipped, as a fill takes its corners in any order.
        const int64_t x1 = band[0] < 0 ? 0 : band[0], y1 = band[1] < 0 ? 0 : band[1];
        const int64_t x2 = band[2] > w ? w : band[2], y2 = band[3] > h ? h : band[3];
        if (x1 <= x2 && y1 <= y2)
            rst_fill_rect(bb, (int32_t)x1, (int32_t)y1, (int32_t)x2, (int32_t)y2, view_background, RST_F_CLIP);
    }
}

// The image with its outline, scaled onto its view rectangle; filtered below 99 % or without Show
// Pixels, hard pixel edges otherwise.
static void view_draw_image(rst_image *bb, const RECT *iv)
{
    rst_image *img = &view_state.display_image;
    const int32_t w = (int32_t)img->width, h = (int32_t)img->height;
    rst_draw_rect_blend(bb, iv->left - 1, iv->top - 1, iv->right + 1, iv->bottom + 1, 0xCC000000, RST_F_CLIP);
    if (view_zoom_sign() < 0 || !app_settings.show_pixels)
        rst_resample(bb, iv->left, iv->top, iv->right, iv->bottom, img, w - 1, h - 1, RST_F_CLIP);
    else
        rst_stretch_copy(bb, iv->left, iv->top, iv->right, iv->bottom, img, 0, 0, w - 1, h - 1, RST_F_CLIP);
}

// The notification picture at the place worked out for this paint, or its end: freed by the first
// paint after its time has run out.
static void view_draw_bubble(rst_image *bb, bool shown, const RECT *rect, const RECT *close)
{
    rst_image *pic = &view_bubble_image;
    if (!shown) {
        rst_image_free(pic);
        view_bubble_expiry = 0;
        return;
    }
    view_state.bubble_rect = *rect;
    view_state.bubble_close_rect = *close;
    rst_blit_mode(bb, rect->left, rect->top, rect->right - 1, rect->bottom - 1, pic, 0, (int32_t)pic->width - 1,
                  (int32_t)pic->height - 1, RST_F_CLIP | RST_BLIT_OVER);
}

int view_paint(const RECT *area, bool update_now)
{
    HWND window = view_state.workspace_window;
    RECT client;
    if (!window || !IsWindow(window) || !GetClientRect(window, &client))
        return 0;
    view_last_client = client;
    const int w = client.right - client.left, h = client.bottom - client.top;
    if (w < 4 || h < 4 || w > VIEW_CLIENT_MAX || h > VIEW_CLIENT_MAX)
        return 0;
    bool buffer_ok;
    if (view_fit_back_buffer(&view_back_buffer, w, h, &buffer_ok))
        area = nullptr;
    if (!buffer_ok)
        return 0;

    // A sliding notification is repainted where it was and where it goes now.
    const bool bubble = rst_image_is_valid(&view_bubble_image);
    RECT bubble_now, close_now, bubble_area = view_state.bubble_rect;
    const bool bubble_shown = bubble && view_bubble_rects(time_clock.ticks(), &bubble_now, &close_now);
    if (bubble_shown)
        rect_union(&bubble_area, &bubble_now, &bubble_area);
    RECT p;
    if (!view_repaint_rect(area, &client, bubble ? &bubble_area : nullptr, &p))
        return 0;
    rst_set_clip(p.left, p.top, p.right, p.bottom);

    view_frame f;
    view_frame_setup(&f, w, h, &p);
    rst_image *bb = &view_back_buffer;

    // Without an image the box stands at the client centre, not where the empty image maps, so its
    // own rectangle decides whether this repaint reaches it.
    const bool has_image = rst_image_is_valid(&view_state.display_image);
    RECT grown = f.image_view;
    if (!has_image)
        view_no_image_rect(&f, &grown);
    rect_inflate(&grown, 6, 6);
    RECT pc = p, hit;
    const bool reached = rect_intersect(&grown, &pc, &hit) && hit.right > hit.left && hit.bottom > hit.top;
    const bool draw_image = reached && has_image;
    if (rst_lock(bb, 0)) {
        view_fill_background(bb, draw_image ? &f.image_view : nullptr);
        if (draw_image)
            view_draw_image(bb, &f.image_view);
        rst_unlock(bb, 0);
    }
    if (reached && !has_image)
        view_draw_no_image(&f);

    view_draw_size_text(&f);

    // From here the buffer stays locked until the rulers are done; without it nothing is shown.
    if (!rst_lock(bb, 0))
        return 0;
    if (rst_image_is_valid(&view_state.histogram_image))
        view_draw_histogram_panel(&f);
    if (bubble)
        view_draw_bubble(bb, bubble_shown, &bubble_now, &close_now);
    rst_set_clip(p.left, p.top, p.right, p.bottom);
    view_draw_rulers(&f);
    rst_unlock(bb, 0);

    if (update_now) {
        InvalidateRect(window, &p, TRUE);
        UpdateWindow(window);
    } else {
        InvalidateRect(window, &p, FALSE);
    }
    return 0;
}

void view_present(HWND window, HDC dc, const RECT *area)
{
    RECT client;
    if (!GetClientRect(window, &client))
        return;
    RECT r = area ? *area : client;
    rst_image *bb = &view_back_buffer;
    if (!rst_image_is_valid(bb)) {
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        return;
    }
    // The buffer may lag behind a growing client until the next paint; never read past it.
    RECT have = {0, 0, (LONG)bb->width, (LONG)bb->height}, part;
    if (!IntersectRect(&part, &r, &have))
        return;
    rst_blit_to_dc(dc, part.left, part.top, part.right - 1, part.bottom - 1, bb, part.left, part.top, part.right - 1,
                   part.bottom - 1);
}
