// WM_PAINT of a window that shows a picture of its own client size.
#include "picture_paint.h"

#include "rect_util.h"

void picture_paint(HWND window, rst_image *img, void (*prepare)(const RECT *area))
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT area = ps.rcPaint, client;
    GetClientRect(window, &client);
    // The copy is clipped to the update region anyway; the margin spares the callers' rounding of the
    // areas they invalidate.
    if (IsRectEmpty(&area))
        area = client;
    else
        IntersectRect(&area, rect_inflate(&area, 2, 2), &client);
    if (dc && img) {
        if (prepare)
            prepare(&area);
        rst_blit_to_dc(dc, area.left, area.top, area.right - 1, area.bottom - 1, img, area.left, area.top,
                       area.right - 1, area.bottom - 1);
    }
    EndPaint(window, &ps);
}
