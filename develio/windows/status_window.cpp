// The status bar window: the textured strip with the progress bar, the status text (title in the
// text font, message in the body font), the zoom text and the zoom indicator, composed in a back
// buffer; the indicator's arrows step the zoom and its number opens the "Zoom" popup (menu 122).
#include <windows.h>
#include <windowsx.h>
#include <wchar.h>

#include "app_state.h"
#include "app_windows.h"
#include "bubble_window.h"
#include "develio_res.h"
#include "guifx.h"
#include "rect_util.h"
#include "rst_aa.h"
#include "rst_blit.h"
#include "rst_core.h"
#include "rst_fill.h"
#include "rst_shapes.h"
#include "status_bar.h"
#include "util_time.h"
#include "util_window.h"
#include "view_geometry.h"
#include "view_paint.h"
#include "view_state.h"
#include "xlat_ui.h"

static rst_image status_backbuf;

static const UINT status_text_format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_WORD_ELLIPSIS;

static void status_select(HDC dc, HFONT font)
{
    SelectObject(dc, font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
}

static int status_text_width(HDC dc, const wchar_t *text)
{
    RECT r = {0, 0, 0, 0};
    xlat_draw_text(dc, &r, text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.right - r.left;
}

// Title and message, centred left of the indicator area; returns the separator mark's x, or -1
// when there is no message.
static int status_draw_text(HWND window, HDC dc, int w)
{
    wchar_t raw[STATUS_TEXT_READ_CHARS], buf[STATUS_TEXT_CHARS];
    raw[0] = 0;
    GetWindowTextW(window, raw, STATUS_TEXT_READ_CHARS);
    const wchar_t *title, *body;
    status_split_text(raw, buf, &title, &body);
    const bool error = status_error_flag != 0;

    status_select(dc, ui_font_text);
    const int tw = status_text_width(dc, title);
    int bw = 0;
    if (*body) {
        status_select(dc, ui_font_body);
        bw = status_text_width(dc, body);
    }
    const int total = *body ? tw + bw + 4 : tw;
    int x0 = (w - total - 188) / 2;
    if (x0 < 0)
        x0 = 0;

    RECT r;
    rect_set_ordered(&r, x0 + 6, 0, w - 176, STATUS_BAR_HEIGHT);
    status_select(dc, ui_font_text);
    SetTextColor(dc, error ? RGB(0xC0, 0x40, 0x40) : RGB(0x40, 0x60, 0xC0));
    xlat_draw_text(dc, &r, title, status_text_format);
    if (!*body)
        return -1;
    const int left = x0 + 6 + tw + 16;
    rect_set_ordered(&r, left, 0, w - 176, STATUS_BAR_HEIGHT);
    status_select(dc, ui_font_body);
    SetTextColor(dc, error ? RGB(0xC0, 0x80, 0x40) : RGB(0x80, 0x40, 0xA0));
    xlat_draw_text(dc, &r, body, status_text_format);
    return left - 11;
}

static void status_draw_zoom_text(HDC dc, int w)
{
    wchar_t text[64];
    status_zoom_text(text, 64, view_state.view_zoom);
    status_select(dc, ui_font_text);
    SetTextColor(dc, RGB(0x99, 0x99, 0xCC));
    RECT r = {w - 139, 4, w - 95, 24};
    xlat_draw_text(dc, &r, text, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// A raised button under the pointer, pressed while the left button is down.
static void status_draw_hover(HWND window, rst_image *bb, int w)
{
    const RECT ind = status_indicator_rect(w);
    POINT cur;
    if (!GetCursorPos(&cur) || !ScreenToClient(window, &cur) || !PtInRect(&ind, cur) || !rst_lock(bb, 0))
        return;
    const bool pressed = GetAsyncKeyState(VK_LBUTTON) != 0;
    const int32_t light = pressed ? RST_MODE_SUB : RST_MODE_ADD, dark = pressed ? RST_MODE_ADD : RST_MODE_SUB;
    const uint32_t c = 0x808080;
    rst_draw_line_mode(bb, ind.left, ind.top, ind.right - 1, ind.top, c, light, RST_F_CLIP);
    rst_draw_line_mode(bb, ind.left, ind.top, ind.left, ind.bottom - 1, c, light, RST_F_CLIP);
    rst_draw_line_mode(bb, ind.left, ind.bottom - 1, ind.right - 1, ind.bottom - 1, c, dark, RST_F_CLIP);
    rst_draw_line_mode(bb, ind.right - 1, ind.top, ind.right - 1, ind.bottom - 1, c, dark, RST_F_CLIP);
    rst_unlock(bb, 0);
}

static void status_draw_progress(rst_image *bb, int w, int h)
{
    const int32_t percent = status_progress_percent;
    if (percent < 1 || percent > 100)
        return;
    if (rst_lock(bb, 0)) {
        const int len = status_progress_length(w, percent);
        rst_fill_round_rect_aa(bb, 23, 2, w - 183, h - 4, 4, 4, 0xC08080C0, 0xC08080C0, 0xC08080C0, 0xC08080C0,
                               RST_F_CLIP);
        rst_fill_round_rect_aa(bb, 24, 3, 24 + len, h - 5, 4, 4, 0x00FFFFE0, 0x00FFE0E0, 0x00CFCF00, 0x00CF0000,
                               RST_F_CLIP);
        rst_fill_round_rect_aa(bb, 25, 4, w - 185, 12, 2, 2, 0x66FFFFFF, 0x66FFFFFF, 0xCCFFFFFF, 0xCCFFFFFF,
                               RST_F_CLIP);
        rst_unlock(bb, 0);
    }
    // A complete bar is shown once.
    if (percent == 100)
        status_progress_percent = 0;
}

static void status_paint(HWND window, HDC screen, RECT update)
{
    RECT rc;
    GetClientRect(window, &rc);
    const int w = rc.right, h = rc.bottom;
    if (w < 4 || h < 4 || w > VIEW_CLIENT_MAX || h > VIEW_CLIENT_MAX)
        return;
    rst_image *bb = &status_backbuf;
    bool made_ok = true;
    if (view_fit_back_buffer(bb, w, h, &made_ok)) {
        if (!made_ok)
            return;
        update = rc;
    }
    if (IsRectEmpty(&update))
        update = rc;
    RECT area = update;
    rect_inflate(&area, 1, 1);
    rst_set_clip(area.left, area.top, area.right, area.bottom);

    // The strip's first two columns repeat over the bar; the whole strip sits at its right end.
    rst_tile_status_texture(bb, w - 200);
    rst_stretch_copy(bb, w - 200, 0, w - 1, STATUS_BAR_HEIGHT - 1, &status_texture, 0, 0, 199, STATUS_BAR_HEIGHT - 1,
                     RST_F_CLIP);
    status_draw_progress(bb, w, h);

    int mark_x = -1;
    HDC dc = nullptr;
    if (rst_get_dc(bb, &dc)) {
        HGDIOBJ old_font = GetCurrentObject(dc, OBJ_FONT);
        SetBkMode(dc, TRANSPARENT);
        mark_x = status_draw_text(window, dc, w);
        status_draw_zoom_text(dc, w);
        SelectObject(dc, old_font);
        rst_release_dc(bb, &dc);
    }
    status_draw_hover(window, bb, w);
    if (mark_x >= 0 && mark_x <= 65535 && rst_lock(bb, 0)) {
        const uint32_t shade = status_error_flag ? 0x00004040 : 0x00404000;
        rst_fill_rect_mode(bb, mark_x, h / 2 - 3, mark_x + 5, h / 2 + 2, shade, RST_MODE_SUB, RST_F_CLIP);
        rst_unlock(bb, 0);
    }

    RECT out;
    if (rect_intersect(&area, &rc, &out) && out.right > out.left && out.bottom > out.top && rst_image_is_valid(bb))
        rst_blit_to_dc(screen, out.left, out.top, out.right - 1, out.bottom - 1, bb, out.left, out.top, out.right - 1,
                       out.bottom - 1);
}

// A progress that has had no news for 2 s goes, on the bar and on the taskbar.
static void status_timer(HWND window)
{
    if (status_progress_percent == 0 || !status_progress_expired(time_clock.ticks(), status_progress_tick))
        return;
    status_progress_percent = 0;
    InvalidateRect(window, nullptr, FALSE);
    wnd_set_taskbar_progress(0, 100);
}

static void status_button_up(HWND window, int x, int y)
{
    bubble_hide();
    RECT rc;
    GetClientRect(window, &rc);
    const int zone = status_indicator_zone(rc.right, x, y);
    if (zone == STATUS_ZONE_ZOOM_IN || zone == STATUS_ZONE_ZOOM_OUT) {
        if (!app_settings.effects_off)
            guifx_explode_at(window, status_indicator_rect(rc.right).right - 5, y);
        view_zoom_command(zone == STATUS_ZONE_ZOOM_IN ? VIEW_ZOOM_STEP_IN : VIEW_ZOOM_STEP_OUT,
                          VIEW_ANCHOR_CLIENT_CENTER, 0.0);
    } else if (zone == STATUS_ZONE_MENU) {
        app_track_popup_menu(IDR_ZOOM_POPUP);
    }
}

LRESULT CALLBACK statusbar_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        SetTimer(window, 1, 1000, nullptr);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        rst_image_free(&status_backbuf);
        KillTimer(window, 1);
        break;
    case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        status_paint(window, dc, ps.rcPaint);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_TIMER:
        status_timer(window);
        return 0;
    case WM_NCHITTEST: {
        // The main window's size grip lies beneath the bar's bottom-right corner.
        POINT p = {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
        if (wnd_in_grip(window, p, APP_GRIP_SIZE))
            return HTTRANSPARENT;
        break;
    }
    case WM_MOUSEMOVE: {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        RECT rc;
        GetClientRect(window, &rc);
        if (status_indicator_zone(rc.right, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)) != STATUS_ZONE_NONE)
            bubble_show(L"Zoom Level Indicator");
        else
            bubble_hide();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        bubble_hide();
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        status_button_up(window, GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam));
        return 0;
    case msg_status_progress:
        status_progress_percent = (int32_t)lparam;
        status_progress_tick = time_clock.ticks();
        InvalidateRect(window, nullptr, FALSE);
        wnd_set_taskbar_progress(status_progress_percent, 100);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
