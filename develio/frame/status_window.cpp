// The status bar window: the textured strip with the current status text (title line in the
// text font, message line in the body font).
#include "app_state.h"
#include "app_windows.h"
#include "rst_core.h"

static void status_paint(HWND window, HDC dc)
{
    RECT rc;
    GetClientRect(window, &rc);
    rst_image *tex = &status_texture;
    if (rst_image_is_valid(tex) && tex->width >= 2) {
        // The strip's two leftmost columns are the background; the whole strip sits at the right.
        int right_start = rc.right - (int)tex->width;
        for (int x = 0; x < right_start; x += 2)
            rst_blit_to_dc(dc, x, 0, x + 1, rc.bottom - 1, tex, 0, 0, 1, (int32_t)tex->height - 1);
        rst_blit_to_dc(dc, right_start, 0, rc.right - 1, rc.bottom - 1, tex, 0, 0, (int32_t)tex->width - 1,
                       (int32_t)tex->height - 1);
    } else {
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    }
    wchar_t text[1024];
    int n = GetWindowTextW(window, text, 1024);
    if (n <= 0)
        return;
    wchar_t *message = wcschr(text, L'\n');
    if (message)
        *message++ = 0;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    RECT line = {8, 0, rc.right - 220, rc.bottom};
    HGDIOBJ old = SelectObject(dc, ui_font_text ? ui_font_text : GetStockObject(DEFAULT_GUI_FONT));
    SIZE title_size = {};
    GetTextExtentPoint32W(dc, text, (int)wcslen(text), &title_size);
    DrawTextW(dc, text, -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (message) {
        SelectObject(dc, ui_font_body ? ui_font_body : GetStockObject(DEFAULT_GUI_FONT));
        line.left += title_size.cx + 12;
        DrawTextW(dc, message, -1, &line, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    SelectObject(dc, old);
}

LRESULT CALLBACK statusbar_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(window, message, wparam, lparam);
        InvalidateRect(window, nullptr, FALSE);
        return r;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        status_paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
