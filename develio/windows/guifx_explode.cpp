// The click effect: the screen round a point magnified outward while it fades, in a popup over it.
#include <windows.h>
#include <math.h>

#include "guifx.h"
#include "fault_guard.h"
#include "picture_paint.h"
#include "rst_blit.h"
#include "rst_fill.h"
#include "rst_shapes.h"
#include "util_time.h"
#include "wnd_guard.h"

enum { EXPLODE_SIZE = 256, EXPLODE_HALF = 128, EXPLODE_SPRITE = 32, EXPLODE_MS = 150 };

static void guifx_clear_transparency(rst_image *img)
{
    if (rst_lock(img, 0)) {
        rst_fill_rect_mode(img, 0, 0, EXPLODE_SIZE - 1, EXPLODE_SIZE - 1, 0x00FFFFFF, RST_MODE_AND, 0);
        rst_unlock(img, 0);
    }
}

void guifx_explode_frame(rst_image *screen, rst_image *sprite, rst_image *frame, double t)
{
    if (t < 0)
        t = 0;
    if (t > 1)
        t = 1;
    // The sprite: the pixels round the point, solid in the middle (while t^5 is small), clear at the rim.
    if (rst_lock(sprite, 0)) {
        rst_fill_rect(sprite, 0, 0, EXPLODE_SPRITE - 1, EXPLODE_SPRITE - 1, 0xFF000000, 0);
        uint32_t inner = (uint32_t)(int)(pow(t, 5) * 255) << 24;
        rst_fill_ellipse_radial(sprite, 0, 0, EXPLODE_SPRITE - 1, EXPLODE_SPRITE - 1, inner, 0xFF000000);
        rst_unlock(sprite, 0);
    }
    rst_add_sprite32(sprite, screen);
    const int s = (int)(t * 112);
    const int lo = EXPLODE_HALF - EXPLODE_SPRITE / 2, hi = EXPLODE_HALF + EXPLODE_SPRITE / 2 - 1;
    rst_stretch_copy(frame, 0, 0, EXPLODE_SIZE - 1, EXPLODE_SIZE - 1, screen, 0, 0, EXPLODE_SIZE - 1, EXPLODE_SIZE - 1,
                     0);
    rst_blit_icon32_scaled(frame, lo - s, lo - s, hi + s, hi + s, sprite);
    guifx_clear_transparency(frame);
}

// The screen area round (x, y) to or from img, through the desktop window's device context.
static void guifx_screen_copy(rst_image *img, int x, int y, bool capture)
{
    HWND desktop = GetDesktopWindow();
    HDC screen = GetDC(desktop);
    if (!screen)
        return;
    HDC dc = nullptr;
    if (rst_get_dc(img, &dc)) {
        if (capture)
            BitBlt(dc, 0, 0, EXPLODE_SIZE, EXPLODE_SIZE, screen, x - EXPLODE_HALF, y - EXPLODE_HALF,
                   SRCCOPY | CAPTUREBLT);
        else
            BitBlt(screen, x - EXPLODE_HALF, y - EXPLODE_HALF, EXPLODE_SIZE, EXPLODE_SIZE, dc, 0, 0, SRCCOPY);
        rst_release_dc(img, &dc);
    }
    ReleaseDC(desktop, screen);
}

static void guifx_show_frame(HWND popup)
{
    InvalidateRect(popup, nullptr, FALSE);
    UpdateWindow(popup);
}

// What the animation works on: the popup, the clicked point on the screen and the three pictures.
struct guifx_run {
    HWND popup;
    POINT at;
    rst_image screen, sprite, frame;
};

// Captures the screen round the point, plays the frames in the popup and puts the screen back. Frames
// follow as fast as they can be drawn; no message is dispatched meanwhile.
static void guifx_animate(void *arg)
{
    guifx_run *run = static_cast<guifx_run *>(arg);
    rst_image_create(&run->screen, EXPLODE_SIZE, EXPLODE_SIZE);
    rst_image_create(&run->frame, EXPLODE_SIZE, EXPLODE_SIZE);
    rst_image_create(&run->sprite, EXPLODE_SPRITE, EXPLODE_SPRITE);
    guifx_screen_copy(&run->screen, run->at.x, run->at.y, true);
    guifx_clear_transparency(&run->screen);
    rst_stretch_copy(&run->frame, 0, 0, EXPLODE_SIZE - 1, EXPLODE_SIZE - 1, &run->screen, 0, 0, EXPLODE_SIZE - 1,
                     EXPLODE_SIZE - 1, 0);

    SetWindowLongPtrW(run->popup, GWLP_USERDATA, (LONG_PTR)&run->frame);
    ShowWindow(run->popup, SW_SHOWNOACTIVATE);
    guifx_show_frame(run->popup);

    const uint64_t t0 = time_now();
    for (;;) {
        double elapsed = time_elapsed_seconds(t0, time_now()) * 1000.0;
        if (elapsed > EXPLODE_MS)
            break;
        guifx_explode_frame(&run->screen, &run->sprite, &run->frame, elapsed / EXPLODE_MS);
        guifx_show_frame(run->popup);
    }
    guifx_screen_copy(&run->screen, run->at.x, run->at.y, false);
}

int guifx_explode_at(HWND window, int x, int y)
{
    POINT at = {x, y};
    ClientToScreen(window, &at);
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = wnd_guarded<guifx_explode_wndproc>;
    wc.hInstance = inst;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = L"guifx_Explode";
    RegisterClassW(&wc); // already registered: fine
    HWND popup = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"guifx_Explode", L"", WS_POPUP, 0, 0, 10, 10,
                                 nullptr, nullptr, inst, nullptr);
    if (!popup || !IsWindow(popup))
        return 0;
    SetWindowPos(popup, nullptr, at.x - EXPLODE_HALF, at.y - EXPLODE_HALF, EXPLODE_SIZE, EXPLODE_SIZE,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    guifx_run run = {popup, at, {}, {}, {}};
    fault_info fault;
    const int finished = fault_call_guarded(guifx_animate, &run, &fault);
    // The popup and the pictures go on every path: a fault caught half-way would otherwise leave the
    // popup on screen, painting from a picture that no longer exists.
    SetWindowLongPtrW(popup, GWLP_USERDATA, 0);
    DestroyWindow(popup);
    rst_image_free(&run.screen);
    rst_image_free(&run.sprite);
    rst_image_free(&run.frame);
    if (!finished)
        fault_raise_again(&fault);
    return finished;
}

LRESULT CALLBACK guifx_explode_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_PAINT:
        picture_paint(window, reinterpret_cast<rst_image *>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return DefWindowProcW(window, message, wparam, lparam);
    }
}
