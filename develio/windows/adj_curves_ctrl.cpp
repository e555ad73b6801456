// The curves control's window class: point editing with the mouse, the tooltip, and the picture.
#include "adj_curves_ctrl.h"

#include <math.h>
#include <stdio.h>

#include "adj_curves.h"
#include "app_state.h"
#include "bubble_window.h"
#include "picture_paint.h"
#include "rst_aa.h"
#include "rst_fill.h"
#include "rst_kernels.h"
#include "rst_shapes.h"
#include "wnd_guard.h"

rst_image adj_curves_picture;
int adj_curves_width;
int adj_curves_height;

// Colours subtracted from the light background: each curve shows in its own colour.
static const uint32_t adj_curve_sub_colour[3] = {0x00FFFF00, 0x00FF00FF, 0x0000FFFF}; // blue, green, red
static const uint32_t adj_grid_colour = 0xC0000000;                                   // black, transparency 192

static int adj_clamp255(int v)
{
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

bool adj_curves_map(int px, int py, int width, int height, int *x, int *y)
{
    if (width <= 0 || height <= 0)
        return false;
    *x = px * 255 / width;
    *y = 255 - py * 255 / height;
    return true;
}

// Index of the first point within reach of (x, y) in stored order, -1 when none.
static int adj_curves_hit(const curve_channel *c, int x, int y)
{
    for (uint32_t i = 0; i < c->added + 2; i++) {
        int dx = c->points[i].x - x, dy = c->points[i].y - y;
        if (sqrt((double)(dx * dx + dy * dy)) < (double)ADJ_CURVES_HIT_RADIUS)
            return (int)i;
    }
    return -1;
}

void adj_curves_press(int x, int y, bool right)
{
    // A press outside the control (the mouse is captured during a drag) lands on the nearest edge.
    x = adj_clamp255(x);
    y = adj_clamp255(y);
    for (int ch = ADJ_BLUE; ch <= ADJ_RED; ch++) {
        if (!(curve_channel_mask & (1u << ch)))
            continue;
        curve_channel *c = &curve_set[ch];
        int hit = adj_curves_hit(c, x, y);
        if (hit < 0) {
            if (c->added < ADJ_CURVE_MAX_ADDED) {
                int at = (int)c->added + 2;
                c->points[at].x = x;
                c->points[at].y = y;
                c->added++;
                c->drag_index = at;
            } else {
                c->drag_index = -1;
            }
        } else if (right) {
            if (hit >= 2) {
                for (uint32_t i = (uint32_t)hit; i + 1 < c->added + 2; i++)
                    c->points[i] = c->points[i + 1];
                c->added--;
            }
            c->drag_index = -1;
        } else {
            c->drag_index = hit;
        }
    }
}

void adj_curves_drag(int x, int y)
{
    x = adj_clamp255(x);
    y = adj_clamp255(y);
    for (curve_channel &c : curve_set) {
        if (c.drag_index >= 0 && c.drag_index < ADJ_CURVE_MAX_POINTS) {
            c.points[c.drag_index].x = x;
            c.points[c.drag_index].y = y;
        }
        // The end points move only up and down.
        c.points[0].x = 0;
        c.points[1].x = 255;
    }
}

void adj_curves_release()
{
    for (curve_channel &c : curve_set)
        c.drag_index = -1;
}

void adj_curves_tip_text(int x, int y, wchar_t *out, int out_chars)
{
    _snwprintf(out, (size_t)out_chars, L"x=%i, y=%i\nInput-Output mapping", x, y);
    out[out_chars - 1] = 0;
}

// The identity diagonal from the lower left to the upper right corner, each pixel blended once.
static void adj_curves_diagonal(rst_image *pic, int w2, int h2)
{
    int steps = w2 - 1 > h2 - 1 ? w2 - 1 : h2 - 1;
    for (int i = 0; i <= steps; i++) {
        int x = steps ? (int)(((int64_t)i * (w2 - 1) + steps / 2) / steps) : 0;
        int y = (h2 - 1) - (steps ? (int)(((int64_t)i * (h2 - 1) + steps / 2) / steps) : 0);
        rst_k_px_blend(&pic->pixels[(size_t)y * pic->stride + x], adj_grid_colour);
    }
}

int adj_curves_draw(rst_image *pic, int width, int height)
{
    if (width <= 0 || height <= 0 || !rst_image_create(pic, 2 * width, 2 * height))
        return 0;
    const int w2 = (int)pic->width, h2 = (int)pic->height;
    if (!rst_lock(pic, 0)) {
        rst_image_free(pic);
        return 0;
    }
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    uint32_t background = (uint32_t)GetRValue(face) << 16 | (uint32_t)GetGValue(face) << 8 | GetBValue(face);
    rst_fill_rect_blend(pic, 0, 0, w2 - 1, h2 - 1, background, 0);
    rst_draw_rect_blend(pic, 0, 0, w2 - 1, h2 - 1, adj_grid_colour, 0);
    rst_draw_line(pic, 1, 0, 1, h2 - 1, 0x00000000, 0);
    rst_draw_line(pic, 0, h2 - 2, w2 - 1, h2 - 2, 0x00000000, 0);
    adj_curves_diagonal(pic, w2, h2);
    const int qx = w2 / 4, qy = h2 / 4;
    for (int i = 1; i <= 3; i++) {
        rst_draw_line_blend(pic, qx * i, 0, qx * i, h2, adj_grid_colour, 0);
        rst_draw_line_blend(pic, 0, qy * i, w2, qy * i, adj_grid_colour, 0);
    }

    int prev_x[3] = {0, 0, 0}, prev_y[3] = {0, 0, 0};
    for (int i = 0; i <= 255; i++) {
        for (int ch = ADJ_BLUE; ch <= ADJ_RED; ch++) {
            double v = adj_curve_eval(ch, 1, (double)i);
            int px = (w2 - 1) * i / 255;
            int py = (int)((255.0 - v) * (h2 - 1) * 0.00392156862745098 + 0.5);
            if (i == 0) {
                prev_x[ch] = px;
                prev_y[ch] = py;
            }
            int line = (curve_channel_mask & (1u << ch)) ? 3 : 1;
            rst_draw_thick_line_sub(pic, px, py, prev_x[ch], prev_y[ch], line, adj_curve_sub_colour[ch]);
            prev_x[ch] = px;
            prev_y[ch] = py;
        }
    }

    for (int ch = ADJ_BLUE; ch <= ADJ_RED; ch++) {
        const curve_channel &c = curve_set[ch];
        bool large = (curve_channel_mask & (1u << ch)) != 0;
        for (uint32_t i = 0; i < c.added + 2 && i < ADJ_CURVE_MAX_POINTS; i++) {
            int r = large ? 6 : 4;
            if ((int)i == c.drag_index)
                r += ch == ADJ_RED ? 2 : 4;
            int cx = (w2 - 1) * c.points[i].x / 255;
            int cy = (h2 - 1) * (255 - c.points[i].y) / 255;
            rst_fill_ellipse_radial_sub(pic, cx - r, cy - r, cx + r, cy + r, adj_curve_sub_colour[ch],
                                        adj_curve_sub_colour[ch]);
        }
    }
    rst_unlock(pic, 0);
    rst_image_resize(pic, w2 / 2, h2 / 2, 2);
    return 1;
}

static LRESULT adj_curves_on_press(HWND window, LPARAM lparam, bool right)
{
    RECT client;
    GetClientRect(window, &client);
    adj_curves_width = client.right - client.left;
    adj_curves_height = client.bottom - client.top;
    int x, y;
    if (!adj_curves_map((short)LOWORD(lparam), (short)HIWORD(lparam), adj_curves_width, adj_curves_height, &x, &y))
        return 0;
    SetCapture(window);
    adj_curves_press(x, y, right);
    PostMessageW(window, msg_curves_changed, 0, 0);
    return 0;
}

static LRESULT adj_curves_on_move(HWND window, WPARAM wparam, LPARAM lparam)
{
    int x, y;
    if (!adj_curves_map((short)LOWORD(lparam), (short)HIWORD(lparam), adj_curves_width, adj_curves_height, &x, &y))
        return 0;
    wchar_t tip[64];
    adj_curves_tip_text(x, y, tip, 64);
    bubble_show(tip);
    if (wparam & MK_LBUTTON) {
        adj_curves_drag(x, y);
        PostMessageW(window, msg_curves_changed, 0, 0);
    }
    return 0;
}

static void adj_curves_on_redraw(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    if (adj_curves_draw(&adj_curves_picture, client.right - client.left, client.bottom - client.top)) {
        adj_curves_width = (int)adj_curves_picture.width;
        adj_curves_height = (int)adj_curves_picture.height;
    }
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

LRESULT CALLBACK adj_curves_disp_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        PostMessageW(window, msg_curves_redraw, 0, 0);
        return 0;
    case WM_DESTROY:
        rst_image_free(&adj_curves_picture);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        picture_paint(window, adj_curves_picture.pixels ? &adj_curves_picture : nullptr);
        return 0;
    case WM_MOUSEMOVE:
        return adj_curves_on_move(window, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        return adj_curves_on_press(window, lparam, message == WM_RBUTTONDOWN);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ReleaseCapture();
        adj_curves_release();
        return 0;
    case msg_curves_changed:
        SendMessageW(window, msg_curves_redraw, 0, 0);
        SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0), (LPARAM)window);
        return 1;
    case msg_curves_redraw:
        adj_curves_on_redraw(window);
        return 1;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

int adj_curves_register()
{
    WNDCLASSW wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = wnd_guarded<adj_curves_disp_proc>;
    wc.hInstance = app_instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"adj_curves_disp";
    RegisterClassW(&wc); // a failed registration is not reported
    // The curve tables start as identity at every program start.
    adj_curves_reset_luts();
    return 1;
}
