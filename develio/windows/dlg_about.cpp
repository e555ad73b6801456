// The About box (resource 119, Help > About): logo bitmap 121 and credits scrolling upward, drawn with the
// raster engine.
#include "dlg_about.h"

#include "app_state.h"
#include "develio_res.h"
#include "font_util.h"
#include "picture_paint.h"
#include "rst_blit.h"
#include "rst_fill.h"
#include "rst_image_ops.h"
#include "util_window.h"
#include "xlat_table.h"
#include "xlat_ui.h"

rst_image about_backdrop;
rst_image about_canvas;
rst_image about_credits;
int32_t about_tick;

const wchar_t about_credits_text[] = L" Kaldris Draw KDS Develio \n"
                                     L" ver. 3.66.02 (\"Nivose\", Sep  5 2011) \n"
                                     L"\n"
                                     L" Engine: \n"
                                     L" Rastor2 (win32/x86-32/sse2; Jan'11) \n"
                                     L"  \n"
                                     L" Design and code: \n"
                                     L" the Kaldris Draw team \n"
                                     L"\n"
                                     L" Contact: \n"
                                     L" Kaldris Draw, support desk \n"
                                     L"\n"
                                     L" (c) 2011 Kaldris Draw. \n"
                                     L" All rights reserved. ";

int32_t about_period(const rst_image *credits, int32_t h)
{
    // Without credits (or with a short backdrop) the sum can reach 0 or below; a period of 1 keeps the
    // modulo defined.
    int32_t p = (int32_t)credits->height + h - ABOUT_LOGO_ROWS;
    return p < 1 ? 1 : p;
}

void about_compose(rst_image *canvas, rst_image *backdrop, rst_image *credits, int32_t tick)
{
    const int32_t w = (int32_t)backdrop->width, h = (int32_t)backdrop->height;
    const int32_t y = tick % about_period(credits, h) - h + ABOUT_LOGO_ROWS;
    rst_image_copy(canvas, backdrop);
    // Source columns 0..w-9 onto the w-8 canvas columns 4..w-5: the credits keep their scale.
    rst_blit_mode(canvas, 4, ABOUT_LOGO_ROWS, w - 5, h + 23, credits, y, w - 9, y + h - 73, RST_BLIT_OVER | RST_F_CLIP);
    if (rst_lock(canvas, 0)) {
        rst_fill_rect_gradient4_blend(canvas, 0, ABOUT_LOGO_ROWS, w - 1, ABOUT_LOGO_ROWS + 30, 0x00000000, 0x00000000,
                                      0xFF000000, 0xFF000000, 0);
        rst_fill_rect_gradient4_blend(canvas, 0, h - 31, w - 1, h - 1, 0xFF000000, 0xFF000000, 0x00000000, 0x00000000,
                                      0);
        rst_unlock(canvas, 0);
    }
}

static HFONT about_font()
{
    return font_create(80, true, font_ui_face(), false, false, false);
}

// Draws the credits large, white on black, then clears the black round them and scales them to the
// window's width.
static void about_make_credits(int32_t w, int32_t h)
{
    const UINT format = DT_CENTER | DT_NOPREFIX;
    HFONT font = about_font();
    RECT size = {0, 0, 5 * w, 3 * h / 2};
    rst_image measure = {};
    if (rst_image_create(&measure, 5 * w, 3 * h / 2)) {
        HDC dc = nullptr;
        if (rst_get_dc(&measure, &dc)) {
            HGDIOBJ old = SelectObject(dc, font);
            xlat_draw_text(dc, &size, about_credits_text, format | DT_CALCRECT);
            SelectObject(dc, old);
            rst_release_dc(&measure, &dc);
        }
        rst_image_free(&measure);
    }
    int32_t cw = size.right - size.left + 32, ch = size.bottom - size.top + 32;
    if (rst_image_create(&about_credits, cw, ch)) {
        HDC dc = nullptr;
        if (rst_get_dc(&about_credits, &dc)) {
            HGDIOBJ old = SelectObject(dc, font);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            OffsetRect(&size, 16, 16);
            xlat_draw_text(dc, &size, about_credits_text, format);
            SelectObject(dc, old);
            rst_release_dc(&about_credits, &dc);
        }
        rst_flood_clear_corner(&about_credits);
        const int32_t nw = w - 8;
        if (nw > 0 && about_credits.width > 0)
            rst_image_resize(&about_credits, nw, (int32_t)((int64_t)about_credits.height * nw / about_credits.width),
                             2);
    }
    DeleteObject(font);
}

static void about_free()
{
    rst_image_free(&about_backdrop);
    rst_image_free(&about_canvas);
    rst_image_free(&about_credits);
}

static BOOL about_init(HWND dialog)
{
    if (xlat_is_active())
        xlat_dialog(dialog);
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(app_instance, MAKEINTRESOURCEW(IDB_ABOUT_BANNER), IMAGE_BITMAP, 0, 0, LR_DEFAULTSIZE));
    if (!bitmap)
        return FALSE;
    rst_image logo = {};
    rst_image_from_hbitmap(&logo, bitmap);
    DeleteObject(bitmap);
    const int32_t w = (int32_t)logo.width;
    if (w > 0 && rst_image_create(&about_backdrop, w, w)) {
        if (rst_lock(&about_backdrop, 0)) {
            rst_fill_rect(&about_backdrop, 0, 0, w - 1, w - 1, 0, 0);
            rst_unlock(&about_backdrop, 0);
        }
        rst_stretch_copy(&about_backdrop, 0, 0, w - 1, (int32_t)logo.height - 1, &logo, 0, 0, w - 1,
                         (int32_t)logo.height - 1, 0);
    }
    rst_image_free(&logo);
    rst_image_copy(&about_canvas, &about_backdrop);
    about_make_credits((int32_t)about_backdrop.width, (int32_t)about_backdrop.height);

    wnd_set_client_size(dialog, (int)about_backdrop.width, (int)about_backdrop.height);
    wnd_center_on(IsWindow(app_main_window) ? app_main_window : GetParent(dialog), dialog);
    SetWindowTextW(dialog, L"About Kaldris Draw KDS Develio");
    SetTimer(dialog, ABOUT_TIMER, ABOUT_TIMER_MS, nullptr);
    about_tick = 0;
    ShowWindow(dialog, SW_SHOW);
    return TRUE;
}

// The picture of the moment, composed for the area about to be painted only.
static void about_prepare(const RECT *area)
{
    rst_set_clip(area->left, area->top, area->right - 1, area->bottom - 1);
    about_compose(&about_canvas, &about_backdrop, &about_credits, about_tick);
}

INT_PTR CALLBACK dlg_about_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    (void)lparam;
    switch (message) {
    case WM_INITDIALOG:
        return about_init(dialog);
    case WM_TIMER:
        if (wparam == ABOUT_TIMER) {
            ++about_tick;
            InvalidateRect(dialog, nullptr, FALSE);
            SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            UpdateWindow(dialog);
        }
        return TRUE;
    case WM_PAINT:
        picture_paint(dialog, rst_image_is_valid(&about_backdrop) ? &about_canvas : nullptr, about_prepare);
        return TRUE;
    case WM_ERASEBKGND:
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, LOWORD(wparam));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        KillTimer(dialog, ABOUT_TIMER);
        about_free();
        return TRUE;
    default:
        break;
    }
    return FALSE;
}
