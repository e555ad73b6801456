// Workspace zoom: the step table, the zoom command with its anchors, the two fits and the animation.
#include "view_geometry.h"

#include <math.h>

#include "app_state.h"
#include "rst_core.h"
#include "util_time.h"
#include "view_paint.h"
#include "view_state.h"

const double view_zoom_steps[VIEW_ZOOM_STEP_COUNT] = {0.01, 0.02, 0.03, 0.05, 0.07, 0.1,  0.2,  0.3,  0.5,  0.7, 1.0,
                                                      2.0,  3.0,  4.0,  5.0,  8.0,  10.0, 16.0, 24.0, 32.0, 64.0};
double view_zoom_frame_ms = 5.0;

// The whole animation, interpolation included, stays within this budget.
static const double view_zoom_budget_ms = 150.0;
// A clock that stops advancing would otherwise keep the interpolating loop going for ever.
static const int view_zoom_frame_cap = 4096;

double view_clamp_zoom(double zoom, double fallback)
{
    if (!(zoom == zoom))
        return fallback;
    return zoom < VIEW_ZOOM_MIN ? VIEW_ZOOM_MIN : zoom > VIEW_ZOOM_MAX ? VIEW_ZOOM_MAX : zoom;
}

double view_zoom_target(double zoom, int mode, double factor)
{
    switch (mode) {
    case VIEW_ZOOM_STEP_IN:
        for (int i = 0; i < VIEW_ZOOM_STEP_COUNT; ++i)
            if (view_zoom_steps[i] > zoom * 1.001)
                return view_zoom_steps[i];
        return zoom;
    case VIEW_ZOOM_STEP_OUT:
        for (int i = VIEW_ZOOM_STEP_COUNT - 1; i >= 0; --i)
            if (view_zoom_steps[i] < zoom * 0.999)
                return view_zoom_steps[i];
        return zoom;
    case VIEW_ZOOM_TO_FACTOR:
        return view_clamp_zoom(factor, zoom);
    default:
        return 1.0;
    }
}

bool view_zoom_differs(double a, double b, double ratio)
{
    return a / b >= ratio || b / a >= ratio;
}

double view_fit_zoom(int client_w, int client_h, uint32_t image_w, uint32_t image_h)
{
    const double fx = fabs((client_w - 32.0) / image_w), fy = fabs((client_h - 32.0) / image_h);
    return view_clamp_zoom(fx < fy ? fx : fy, 1.0);
}

double view_fit_snapped_zoom(int client_w, int client_h, uint32_t image_w, uint32_t image_h)
{
    const double fx = fabs((client_w - 48.0) / image_w), fy = fabs((client_h - 48.0) / image_h);
    const double m = fx < fy ? fx : fy;
    double target = m;
    for (int i = VIEW_ZOOM_STEP_COUNT - 1; i >= 0; --i)
        if (m >= view_zoom_steps[i]) {
            target = view_zoom_steps[i];
            break;
        }
    return view_clamp_zoom(target, 1.0);
}

// Every frame of a zoom change, the fits' included, is shown on the status bar's zoom indicator too:
// the bar is drawn from the zoom only when something repaints it.
static void view_show_zoom()
{
    if (app_status_window) {
        InvalidateRect(app_status_window, nullptr, FALSE);
        UpdateWindow(app_status_window);
    }
}

int view_zoom_animate(double target, void (*place)(void *), void *place_arg)
{
    const double start = view_state.view_zoom;
    const double avg = view_zoom_frame_ms;
    int frames = 0;
    const uint64_t t0 = time_now();
    // Slow machines (frames above half the budget) jump straight to the target, and so does every
    // machine with the user's animations switched off.
    const bool effects_off = app_settings.effects_off != 0;
    while (!effects_off && 2.0 * avg <= view_zoom_budget_ms && frames < view_zoom_frame_cap) {
        const double elapsed = time_elapsed_seconds(t0, time_now()) * 1000.0;
        if (elapsed > view_zoom_budget_ms)
            break;
        double f = elapsed / (view_zoom_budget_ms + avg / 2.0);
        f = f < 0.0 ? 0.0 : f > 1.0 ? 1.0 : f;
        view_state.view_zoom = start + (target - start) * f;
        place(place_arg);
        view_paint(nullptr, true);
        view_show_zoom();
        ++frames;
        if (!(elapsed < view_zoom_budget_ms))
            break;
    }
    view_state.view_zoom = target;
    const uint64_t t1 = time_now();
    place(place_arg);
    // The anchor solver stops up to 0.2 px short of its aim when it starts far from it, as it does
    // when no frame led it there (effects off, or frames too slow for the budget); a second
    // placement from there ends where the animation's final frame ends.
    if (frames == 0)
        place(place_arg);
    view_paint(nullptr, true);
    const uint64_t t2 = time_now();
    view_show_zoom();
    // Only the final frame feeds the average: it is the one drawn at the target's full cost.
    view_zoom_frame_ms = avg + (time_elapsed_seconds(t1, t2) * 1000.0 - avg) * 0.5;
    return frames + 1;
}

struct view_anchor_args {
    POINT image;
    POINT view;
};

static void view_place_anchor(void *arg)
{
    const view_anchor_args *a = static_cast<const view_anchor_args *>(arg);
    view_scroll_to_anchor(a->image.x, a->image.y, a->view.x, a->view.y);
}

static void view_place_center(void *)
{
    view_center_image();
}

static RECT view_client()
{
    RECT r = {0, 0, 0, 0};
    if (!view_state.workspace_window || !GetClientRect(view_state.workspace_window, &r))
        SetRectEmpty(&r);
    return r;
}

int view_zoom_command(int mode, int anchor, double factor)
{
    const double zoom = view_state.view_zoom;
    double target = view_zoom_target(zoom, mode, factor);
    rst_image *img = &view_state.display_image;
    rst_image_refresh(img);

    view_anchor_args a;
    if (anchor == VIEW_ANCHOR_IMAGE_CENTER) {
        a.view.x = (LONG)(img->width / 2);
        a.view.y = (LONG)(img->height / 2);
        view_point_to_view(&a.view);
    } else if (anchor == VIEW_ANCHOR_CLIENT_CENTER) {
        const RECT c = view_client();
        a.view.x = (c.left + c.right) / 2;
        a.view.y = (c.top + c.bottom) / 2;
    } else {
        a.view.x = a.view.y = 0;
        if (GetCursorPos(&a.view) && view_state.workspace_window)
            ScreenToClient(view_state.workspace_window, &a.view);
    }
    a.image = a.view;
    view_point_to_image(&a.image);

    target = view_clamp_zoom(target, zoom);
    if (!view_zoom_differs(target, zoom, 1.01))
        return 0;
    view_zoom_animate(target, view_place_anchor, &a);
    return target > zoom ? 1 : -1;
}

int view_zoom_fit()
{
    rst_image *img = &view_state.display_image;
    if (!rst_image_refresh(img))
        return 0;
    const RECT c = view_client();
    const double target = view_fit_zoom(c.right - c.left, c.bottom - c.top, img->width, img->height);
    if (!view_zoom_differs(target, view_state.view_zoom, 1.01))
        return 0;
    view_zoom_animate(target, view_place_center, nullptr);
    return 1;
}

int view_zoom_fit_snapped()
{
    rst_image *img = &view_state.display_image;
    if (!rst_image_refresh(img))
        return 0;
    const RECT c = view_client();
    const double target = view_fit_snapped_zoom(c.right - c.left, c.bottom - c.top, img->width, img->height);
    if (!view_zoom_differs(target, view_state.view_zoom, 1.1)) {
        // The zoom stays, but the scroll belongs to the previous picture (or to none): a new
        // picture would otherwise open wherever that one was left, possibly out of sight.
        view_center_image();
        return 0;
    }
    view_zoom_animate(target, view_place_center, nullptr);
    return 1;
}
