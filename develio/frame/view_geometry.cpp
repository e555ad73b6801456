// Workspace geometry: the record's reset, image/view mappings, scroll bars, anchor solver, centring.
#include "view_geometry.h"

#include <math.h>
#include <string.h>

#include "camera_options.h"
#include "rst_core.h"
#include "util_window.h"
#include "view_paint.h"
#include "view_state.h"

int32_t view_trunc(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

static int32_t view_saturate(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// A zoom that has collapsed (zero or garbage) would divide by zero in every mapping.
static void view_repair_zoom()
{
    if (!(view_state.view_zoom >= 0.0001))
        view_state.view_zoom = 1.0;
}

static RECT view_client_rect()
{
    RECT r = {0, 0, 0, 0};
    if (!view_state.workspace_window || !GetClientRect(view_state.workspace_window, &r))
        SetRectEmpty(&r);
    return r;
}

int view_init_state()
{
    memset(&view_state, 0, sizeof view_state);
    view_state.view_zoom = 1.0;
    view_state.workspace_window = app_workspace_window;
    doc_reset_camera_options();
    view_center_image();
    view_update_histogram();
    return 1;
}

int view_rect_to_view(RECT *r)
{
    const double z = view_state.view_zoom;
    const double ox = VIEW_MARGIN - view_state.view_scroll_x, oy = VIEW_MARGIN - view_state.view_scroll_y;
    const double left = r->left * z + ox, top = r->top * z + oy;
    const double cols = ((double)r->right - r->left + 1) * z, rows = ((double)r->bottom - r->top + 1) * z;
    r->left = view_trunc(left);
    r->top = view_trunc(top);
    r->right = view_trunc(left + cols) - 1;
    r->bottom = view_trunc(top + rows) - 1;
    return 1;
}

int view_point_to_view(POINT *p)
{
    p->x = view_trunc(p->x * view_state.view_zoom + VIEW_MARGIN - view_state.view_scroll_x);
    p->y = view_trunc(p->y * view_state.view_zoom + VIEW_MARGIN - view_state.view_scroll_y);
    return 1;
}

int view_point_to_image(POINT *p)
{
    const double z = view_state.view_zoom;
    p->x = view_trunc(floor((p->x - VIEW_MARGIN + view_state.view_scroll_x) / z));
    p->y = view_trunc(floor((p->y - VIEW_MARGIN + view_state.view_scroll_y) / z));
    return 1;
}

int view_zoom_sign()
{
    if (view_state.view_zoom > 1.01)
        return 1;
    if (view_state.view_zoom < 0.99)
        return -1;
    return 0;
}

bool view_has_image()
{
    return rst_image_is_valid(&view_state.display_image);
}

int32_t view_scroll_units(double scroll)
{
    // The product can pass 2^31 long before the double loses precision.
    if (!(scroll == scroll))
        return 0;
    const double v = scroll * 1024.0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

static void view_bar_axis(int32_t lo, int32_t hi, double zoom, int client, view_bar_figures *out)
{
    const int64_t even = ((int64_t)client + 1) & ~(int64_t)1;
    const int64_t half = even / 2;
    out->min_px = (int64_t)view_trunc(lo * zoom) - half + 23;
    out->max_px = (int64_t)view_trunc(hi * zoom) + half;
    out->page_px = even;
    out->min_units = view_saturate(out->min_px * 1024);
    out->max_units = view_saturate(out->max_px * 1024);
    out->page_units = view_saturate(out->page_px * 1024);
}

void view_bar_layout(uint32_t w, uint32_t h, double zoom, int client_w, int client_h, view_bar_figures *horz,
                     view_bar_figures *vert)
{
    // Ordered corners (0, 0) and (w - 1, h - 1); an empty image gives (-1, -1)-(0, 0).
    const int64_t r = (int64_t)w - 1, b = (int64_t)h - 1;
    view_bar_axis((int32_t)(r < 0 ? r : 0), (int32_t)(r < 0 ? 0 : r), zoom, client_w, horz);
    view_bar_axis((int32_t)(b < 0 ? b : 0), (int32_t)(b < 0 ? 0 : b), zoom, client_h, vert);
}

// 1 when the bar was set, 0 when it already matched, -1 when it could not be read.
static int view_set_bar(HWND window, int bar, const view_bar_figures *f, double scroll)
{
    SCROLLINFO si;
    memset(&si, 0, sizeof si);
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!window || !GetScrollInfo(window, bar, &si))
        return -1;
    if (fabs(si.nPos / 1024.0 - scroll) < 1.0 && si.nPage == (UINT)f->page_units && si.nMin == f->min_units &&
        si.nMax == f->max_units)
        return 0;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = f->min_units;
    si.nMax = f->max_units;
    si.nPage = (UINT)f->page_units;
    si.nPos = si.nTrackPos = view_scroll_units(scroll);
    SetScrollInfo(window, bar, &si, TRUE);
    return 1;
}

int view_update_scrollbars()
{
    view_repair_zoom();
    rst_image *img = &view_state.display_image;
    rst_image_refresh(img);
    const RECT client = view_client_rect();
    view_bar_figures horz, vert;
    view_bar_layout(img->width, img->height, view_state.view_zoom, client.right - client.left,
                    client.bottom - client.top, &horz, &vert);
    HWND window = view_state.workspace_window;
    const int set_h = view_set_bar(window, SB_HORZ, &horz, view_state.view_scroll_x);
    const int set_v = view_set_bar(window, SB_VERT, &vert, view_state.view_scroll_y);
    if (set_v < 0)
        return 0;
    return set_h > 0 || set_v > 0;
}

int view_solve_anchor(double zoom, int image_x, int image_y, int view_x, int view_y, double *scroll_x, double *scroll_y)
{
    // The pixel's centre is aimed at; each pass halves what is left of the error.
    const double k = 1000000.0;
    const double zk = (double)view_trunc(zoom * k);
    const double x0 = zk + view_x, y0 = zk + view_y;
    const double tx = image_x + 0.5, ty = image_y + 0.5;
    int pass = 1;
    for (;; ++pass) {
        const double dx = ((x0 - (VIEW_MARGIN - *scroll_x)) / zoom - k - tx) * zoom * 0.5;
        *scroll_x -= dx;
        const double dy = ((y0 - (VIEW_MARGIN - *scroll_y)) / zoom - k - ty) * zoom * 0.5;
        *scroll_y -= dy;
        if ((pass >= 8 && fabs(dx) < 0.2 && fabs(dy) < 0.2) || pass >= 25)
            break;
    }
    return pass;
}

int view_scroll_to_anchor(int image_x, int image_y, int view_x, int view_y)
{
    view_update_scrollbars();
    view_repair_zoom();
    view_solve_anchor(view_state.view_zoom, image_x, image_y, view_x, view_y, &view_state.view_scroll_x,
                      &view_state.view_scroll_y);
    HWND window = view_state.workspace_window;
    if (window) {
        SCROLLINFO si;
        memset(&si, 0, sizeof si);
        si.cbSize = sizeof si;
        si.fMask = SIF_POS | SIF_TRACKPOS;
        si.nPos = si.nTrackPos = view_scroll_units(view_state.view_scroll_x);
        SetScrollInfo(window, SB_HORZ, &si, TRUE);
        si.nPos = si.nTrackPos = view_scroll_units(view_state.view_scroll_y);
        SetScrollInfo(window, SB_VERT, &si, TRUE);
    }
    return view_update_scrollbars() ? 0 : 1;
}

int view_center_image()
{
    view_update_scrollbars();
    const rst_image *img = &view_state.display_image;
    const int ix = (int)(img->width / 2), iy = (int)(img->height / 2);
    const RECT c = view_client_rect();
    const int vx = (c.left + c.right + 15) / 2, vy = (c.top + c.bottom + 15) / 2;
    if (!view_scroll_to_anchor(ix, iy, vx, vy))
        view_scroll_to_anchor(ix, iy, vx, vy);
    return 1;
}
