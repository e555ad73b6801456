// The tooltip bubble's window: showing and hiding, the text message, drawing into the back buffer.
#include <windows.h>
#include <wchar.h>

#include "app_state.h"
#include "bubble_window.h"
#include "fader.h"
#include "fault_guard.h"
#include "font_util.h"
#include "picture_paint.h"
#include "rect_util.h"
#include "rst_aa.h"
#include "rst_fill.h"
#include "rst_image_ops.h"
#include "xlat_ui.h"
#include "wnd_guard.h"

fader_state bubble_fader;
rst_image bubble_back_image;
wchar_t bubble_title[BUBBLE_TEXT_CHARS];
wchar_t bubble_body[BUBBLE_TEXT_CHARS];
POINT bubble_last_cursor;
HWND bubble_anchor_window;
bubble_font_set bubble_fonts;

// The one text buffer a msg_bubble_text may point at: title, line feed, message, as bubble_show cut them.
static wchar_t bubble_request[2 * BUBBLE_TEXT_CHARS];
// Set while bubble_show sends its own message, with the thread that sends it.
static bool bubble_sending;
static DWORD bubble_sender_thread;

enum { BUBBLE_TIMER = 2, BUBBLE_FULL_ALPHA = 240 };

const wchar_t *bubble_accepted_text(LPARAM lparam)
{
    // Any other address could come from anywhere, another process included: reading it is not safe.
    if (lparam == 0 || lparam != (LPARAM)bubble_request || !bubble_sending ||
        bubble_sender_thread != GetCurrentThreadId())
        return nullptr;
    return bubble_request;
}

int bubble_show(const wchar_t *text)
{
    bool exists = app_bubble_window && IsWindow(app_bubble_window);
    if (!text || !text[0]) {
        if (!exists)
            return 0;
        SendMessageW(app_bubble_window, msg_bubble_text, 0, 0);
        return 1;
    }
    if (!exists) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = wnd_guarded<bubble_wndproc>;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Vitrelle_Bubble";
        RegisterClassW(&wc); // already registered: fine
        app_bubble_window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOPMOST, L"Vitrelle_Bubble", nullptr, WS_POPUP, 0,
                                            0, 32, 32, nullptr, nullptr, wc.hInstance, nullptr);
        if (!app_bubble_window)
            return 0;
    }
    wchar_t title[BUBBLE_TEXT_CHARS], body[BUBBLE_TEXT_CHARS];
    bubble_split_text(text, title, body);
    if (body[0])
        _snwprintf(bubble_request, 2 * BUBBLE_TEXT_CHARS, L"%s\n%s", title, body);
    else
        wcscpy(bubble_request, title);
    bubble_request[2 * BUBBLE_TEXT_CHARS - 1] = 0;
    bool was_sending = bubble_sending;
    DWORD was_thread = bubble_sender_thread;
    bubble_sending = true;
    bubble_sender_thread = GetCurrentThreadId();
    SendMessageW(app_bubble_window, msg_bubble_text, 0, (LPARAM)bubble_request);
    bubble_sending = was_sending;
    bubble_sender_thread = was_thread;
    return 1;
}

int bubble_hide()
{
    if (!app_bubble_window || !IsWindow(app_bubble_window))
        return 0;
    ShowWindow(app_bubble_window, SW_HIDE);
    return 1;
}

// Made once for the window: the bubble is laid out again on every move of the pointer over the picture.
static void bubble_make_fonts(bubble_font_set *f)
{
    const wchar_t *face = font_ui_face();
    f->title = font_create(font_ui_height(16), false, face, false, false, true);
    f->hint = font_create(font_ui_height(14), false, face, false, false, true);
    f->body = font_create(font_ui_height(14), false, face, true, false, true);
}

static void bubble_delete_fonts(bubble_font_set *f)
{
    HFONT *all[] = {&f->title, &f->hint, &f->body};
    for (HFONT *h : all)
        if (*h)
            DeleteObject(*h), *h = nullptr;
}

static SIZE bubble_text_size(HDC dc, HFONT font, const wchar_t *text, UINT format)
{
    RECT r = {0, 0, 0, 0};
    HGDIOBJ old = SelectObject(dc, font);
    xlat_draw_text(dc, &r, text, format | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(dc, old);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
}

// Everything the drawing step needs, handed through the fault guard.
struct bubble_draw_job {
    rst_image *img;
    bubble_box box;
    bubble_font_set fonts;
    int hint_width;
};

enum : UINT { BUBBLE_LINE_FORMAT = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX };

static void bubble_draw_text(HDC dc, const bubble_draw_job *job)
{
    const bubble_box &b = job->box;
    SetBkMode(dc, TRANSPARENT);
    wchar_t title[BUBBLE_TEXT_CHARS];
    wcscpy(title, bubble_title);
    wchar_t *tab = wcschr(title, L'\t');
    if (tab)
        *tab = 0;
    HGDIOBJ old = SelectObject(dc, job->fonts.title);
    SetTextColor(dc, RGB(0x99, 0x33, 0x00));
    RECT r = {5, 0, b.w + 10, b.th + 6};
    xlat_draw_text(dc, &r, title, BUBBLE_LINE_FORMAT);
    if (tab) {
        SelectObject(dc, job->fonts.hint);
        SetTextColor(dc, RGB(0x00, 0x33, 0x99));
        RECT h = {b.w + 10 - job->hint_width - 4, 0, b.w + 10, b.th + 6};
        xlat_draw_text(dc, &h, tab + 1, BUBBLE_LINE_FORMAT);
    }
    if (bubble_body[0]) {
        SelectObject(dc, job->fonts.body);
        SetTextColor(dc, RGB(0x33, 0x99, 0x00));
        RECT m = {5, b.th, b.w + 10, b.th + 6 + b.bh};
        xlat_draw_text(dc, &m, bubble_body, DT_NOPREFIX);
    }
    SelectObject(dc, old);
}

static void bubble_draw_body(void *arg)
{
    const bubble_draw_job *job = static_cast<const bubble_draw_job *>(arg);
    rst_image *img = job->img;
    const int W = job->box.width, H = job->box.height;
    if (rst_lock(img, 0)) {
        rst_fill_rect_gradient4(img, 0, 0, W - 1, H - 1, 0x00DDCC99, 0x00DDCC99, 0x00FFCC66, 0x00FFCC66, 0);
        rst_fill_bubble_bg(img, 2, 2, W - 3, H - 3);
        rst_unlock(img, 0);
    }
    rst_blur_soft(img, (int32_t)img->width - 1, (int32_t)img->height - 1);
    HDC dc = nullptr;
    if (rst_get_dc(img, &dc)) {
        bubble_draw_text(dc, job);
        rst_release_dc(img, &dc);
    }
    if (rst_lock(img, 0)) {
        rst_fill_round_rect_aa(img, 3, 3, W - 4, 13, 3, 3, 0x66FFFFFF, 0x66FFFFFF, 0xCCFFFFFF, 0xCCFFFFFF, 0);
        rst_unlock(img, 0);
    }
}

static void bubble_monitor_edges(POINT pt, int *right, int *bottom)
{
    MONITORINFO mi = {};
    mi.cbSize = sizeof mi;
    HMONITOR mon = MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
    if (mon && GetMonitorInfoW(mon, &mi)) {
        *right = mi.rcMonitor.right;
        *bottom = mi.rcMonitor.bottom;
    } else {
        *right = GetSystemMetrics(SM_CXSCREEN);
        *bottom = GetSystemMetrics(SM_CYSCREEN);
    }
}

static void bubble_lay_out(HWND window, const wchar_t *text)
{
    POINT pt = {0, 0};
    fader_calls.cursor_pos(&pt);
    // The pointer has not moved since the last text: whatever arrives now is not about a new place.
    if (pt.x == bubble_last_cursor.x && pt.y == bubble_last_cursor.y)
        return;
    bubble_last_cursor = pt;
    bubble_fader.elapsed_ms = 0;
    bubble_anchor_window = fader_calls.window_at(pt);
    bubble_split_text(text, bubble_title, bubble_body);

    bubble_draw_job job = {};
    job.img = &bubble_back_image;
    job.fonts = bubble_fonts;
    HDC wdc = GetDC(window);
    SIZE ts = bubble_text_size(wdc, job.fonts.title, bubble_title, DT_SINGLELINE);
    SIZE bs = {0, 0};
    if (bubble_body[0])
        bs = bubble_text_size(wdc, job.fonts.body, bubble_body, 0);
    const wchar_t *tab = wcschr(bubble_title, L'\t');
    if (tab)
        job.hint_width = bubble_text_size(wdc, job.fonts.hint, tab + 1, DT_SINGLELINE).cx;
    ReleaseDC(window, wdc);
    job.box = bubble_measure_box(ts.cx, ts.cy, tab != nullptr, bs.cx, bs.cy);
    const int W = job.box.width, H = job.box.height;

    int right = 0, bottom = 0;
    bubble_monitor_edges(pt, &right, &bottom);
    POINT at = bubble_place(pt, job.box, right, bottom);
    SetWindowPos(window, HWND_TOPMOST, at.x, at.y, W, H, SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);

    rst_image *img = &bubble_back_image;
    if (!rst_image_is_valid(img) || !bubble_buffer_fits((int)img->width, (int)img->height, W, H)) {
        SIZE size = bubble_buffer_size(W, H);
        if (!rst_image_resize(img, size.cx, size.cy, 0)) {
            rst_image_free(img);
            rst_image_create(img, size.cx, size.cy);
        }
    }
    if (rst_image_is_valid(img))
        fault_call_guarded(bubble_draw_body, &job, nullptr);

    SetWindowRgn(window, CreateRoundRectRgn(1, 1, W, H, 4, 4), TRUE);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    SendMessageW(window, msg_bubble_wake, 0, 0);
}

LRESULT CALLBACK bubble_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE:
        ShowWindow(window, SW_SHOWNOACTIVATE);
        SetWindowPos(window, nullptr, 100, 100, 140, 14, SWP_NOZORDER | SWP_NOACTIVATE);
        bubble_make_fonts(&bubble_fonts);
        bubble_fader = fader_state{};
        bubble_fader.window = window;
        bubble_fader.timer_id = BUBBLE_TIMER;
        bubble_fader.full_alpha = BUBBLE_FULL_ALPHA;
        bubble_fader.dim_alpha = 0;
        fader_start(&bubble_fader);
        return 0;
    case WM_DESTROY:
        fader_stop(&bubble_fader);
        rst_image_free(&bubble_back_image);
        bubble_delete_fonts(&bubble_fonts);
        if (app_bubble_window == window)
            app_bubble_window = nullptr;
        return 0;
    case WM_SHOWWINDOW:
        if (wparam)
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING | SWP_NOACTIVATE);
        break;
    case WM_PAINT:
        picture_paint(window, rst_image_is_valid(&bubble_back_image) ? &bubble_back_image : nullptr);
        return 0;
    case WM_SETCURSOR:
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_MOUSEMOVE:
        ShowWindow(window, SW_HIDE);
        return 0;
    case WM_TIMER:
        if (wparam == BUBBLE_TIMER) {
            POINT pt = {0, 0};
            fader_calls.cursor_pos(&pt);
            if (fader_calls.window_at(pt) == bubble_anchor_window) {
                bubble_fader.dim_alpha = 0;
                fader_tick(&bubble_fader);
            } else {
                fader_dim_now(&bubble_fader);
            }
        }
        return 0;
    case msg_bubble_text: {
        const wchar_t *text = bubble_accepted_text(lparam);
        if (!text || !text[0]) {
            bubble_fader.elapsed_ms = FADER_DIM_MS;
            fader_dim_now(&bubble_fader);
            bubble_title[0] = 0;
            bubble_body[0] = 0;
        } else {
            bubble_lay_out(window, text);
        }
        return 0;
    }
    case msg_bubble_wake:
        if (bubble_title[0])
            fader_wake(&bubble_fader);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
