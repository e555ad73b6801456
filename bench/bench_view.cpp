// Workspace painter: composition of a whole client over a 6000 x 4000 picture at every zoom, the copy
// to the window apart, and a 100-step pan; beside a plain fill of the same client as the baseline.
#include <windows.h>
#include <stdio.h>

#include "app_state.h"
#include "rst_core.h"
#include "rst_fill.h"
#include "timing.h"
#include "util_window.h"
#include "view_geometry.h"
#include "view_paint.h"
#include "view_state.h"

namespace {

HWND window;

LRESULT CALLBACK bench_wndproc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_ERASEBKGND)
        return 1;
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        view_present(w, dc, &ps.rcPaint);
        EndPaint(w, &ps);
        return 0;
    }
    return DefWindowProcW(w, m, wp, lp);
}

void make_window()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = bench_wndproc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KdsBenchWorkspace";
    RegisterClassW(&wc);
    window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_HSCROLL | WS_VSCROLL, 0, 0, 100, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
    view_state.workspace_window = window;
    app_workspace_window = window;
}

void set_client(int w, int h)
{
    SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    RECT c;
    GetClientRect(window, &c);
    SetWindowPos(window, nullptr, 0, 0, w + (w - c.right), h + (h - c.bottom),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void compose(void *)
{
    view_paint(nullptr, false);
}

void plain_fill(void *)
{
    rst_image *bb = &view_back_buffer;
    RECT c;
    GetClientRect(window, &c);
    if (rst_lock(bb, 0)) {
        rst_fill_rect(bb, 0, 0, c.right - 1, c.bottom - 1, 0x00485460, 0);
        rst_unlock(bb, 0);
    }
}

void copy_out(void *)
{
    HDC dc = GetDC(window);
    RECT c;
    GetClientRect(window, &c);
    view_present(window, dc, &c);
    ReleaseDC(window, dc);
}

// A moderately busy picture: gradients with some fine detail, so the filters have work to do.
void make_picture()
{
    rst_image *img = &view_state.display_image;
    rst_image_create(img, 6000, 4000);
    uint32_t *px = rst_lock(img, 0);
    if (!px)
        return;
    for (uint32_t y = 0; y < 4000; ++y)
        for (uint32_t x = 0; x < 6000; ++x)
            px[(size_t)img->stride * y + x] = ((x / 24) & 0xFF) << 16 | ((y / 16) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    rst_unlock(img, 0);
}

} // namespace

int main()
{
    rst_init();
    make_window();
    make_picture();
    view_state.view_zoom = 1.0;
    view_update_histogram();
    printf("workspace painter, 6000 x 4000 picture (best of several runs; target: composition under 8 ms "
           "at 1920 x 1080)\n");
    const int sizes[][2] = {{1280, 720}, {1920, 1080}, {3840, 2160}};
    const double zooms[] = {0.05, -1.0, 0.5, 0.98, 1.0, 2.0, 8.0, 64.0}; // -1: fit
    for (const auto &s : sizes) {
        set_client(s[0], s[1]);
        view_paint(nullptr, false);
        const double base = bench_best_ms(plain_fill, nullptr, 10);
        for (double z : zooms) {
            for (int show = 0; show < 2; ++show) {
                app_settings.show_pixels = (uint8_t)show;
                view_state.view_zoom = z > 0 ? z : view_fit_zoom(s[0], s[1], 6000, 4000);
                view_center_image();
                char name[96];
                snprintf(name, sizeof name, "compose %dx%d zoom %.4g%s%s", s[0], s[1], view_state.view_zoom,
                         z > 0 ? "" : " (fit)", show ? " pixels" : "");
                bench_report(name, bench_best_ms(compose, nullptr, 5), "plain client fill", base, "ms");
            }
        }
        char name[96];
        snprintf(name, sizeof name, "copy to window %dx%d", s[0], s[1]);
        bench_report(name, bench_best_ms(copy_out, nullptr, 5), "plain client fill", base, "ms");
    }

    // A pan at 100 %: 100 steps of 24 view pixels, each composed and shown.
    set_client(1920, 1080);
    app_settings.show_pixels = 0;
    view_state.view_zoom = 1.0;
    view_center_image();
    const double base = bench_best_ms(plain_fill, nullptr, 10);
    const double t0 = bench_now_ms();
    for (int i = 0; i < 100; ++i) {
        view_state.view_scroll_x += 24.0;
        view_paint(nullptr, false);
        copy_out(nullptr);
    }
    const double pan_ms = bench_now_ms() - t0;
    bench_report("pan 1920x1080, 100 steps (frames/s)", 100000.0 / pan_ms, "frames/s of plain fill", 1000.0 / base,
                 "fps");
    rst_shutdown();
    return 0;
}
