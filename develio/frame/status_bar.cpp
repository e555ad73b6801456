// The status bar's entry points (text and progress) and its pure layout: error words, percent,
// progress length, text split, zoom text and the zoom indicator's zones.
#include "status_bar.h"

#include <stdio.h>
#include <wchar.h>

#include "app_state.h"
#include "util_text.h"

uint8_t status_error_flag;
int32_t status_progress_percent;
uint32_t status_progress_tick;

static void status_observe_nothing(const wchar_t *) {}
const status_observer_calls status_observer_system = {status_observe_nothing};
status_observer_calls status_observer = status_observer_system;

bool status_text_is_error(const wchar_t *text)
{
    const wchar_t *words[] = {L"error", L"warning", L"fail", L"::App!"};
    for (const wchar_t *w : words)
        if (text_find_nocase(text, w))
            return true;
    return false;
}

int status_set_text(const wchar_t *text)
{
    status_observer.text(text ? text : L"");
    HWND bar = app_status_window;
    if (!bar || !IsWindow(bar))
        return 0;
    status_error_flag = text && status_text_is_error(text) ? 1 : 0;
    SetWindowTextW(bar, text ? text : L"");
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    return 1;
}

int32_t status_percent(int done, int total)
{
    if (total == 0)
        return STATUS_NO_PROGRESS;
    const double p = (double)done / total * 100.0 + 0.5;
    if (p >= 2147483647.0)
        return INT32_MAX;
    if (p <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)p;
}

int status_set_progress(int done, int total)
{
    HWND bar = app_status_window;
    if (!bar || !IsWindow(bar))
        return 0;
    SendMessageW(bar, msg_status_progress, 0, (LPARAM)status_percent(done, total));
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    return 1;
}

int status_progress_length(int w, int32_t percent)
{
    return (int)(((int64_t)(w - 208) * percent + 50) / 100);
}

bool status_progress_expired(uint32_t now, uint32_t last)
{
    const int32_t age = (int32_t)(now - last);
    return age < 0 || age > 2000;
}

void status_split_text(const wchar_t *raw, wchar_t *buf, const wchar_t **title, const wchar_t **body)
{
    size_t n = 0;
    for (const wchar_t *p = raw ? raw : L""; *p && n < STATUS_TEXT_CHARS - 1; ++p) {
        if (*p == L'\t') {
            for (const wchar_t *q = L" | "; *q && n < STATUS_TEXT_CHARS - 1; ++q)
                buf[n++] = *q;
        } else {
            buf[n++] = *p;
        }
    }
    buf[n] = 0;
    *title = buf;
    *body = buf + n;
    // The first LF and the first CR are cut out; the body runs from after them to the next break.
    wchar_t *cut = wcspbrk(buf, L"\r\n");
    if (!cut)
        return;
    wchar_t *b = cut;
    bool lf = false, cr = false;
    while ((*b == L'\n' && !lf) || (*b == L'\r' && !cr)) {
        (*b == L'\n' ? lf : cr) = true;
        *b++ = 0;
    }
    wchar_t *end = wcspbrk(b, L"\r\n");
    if (end)
        *end = 0;
    *body = b;
}

void status_zoom_text(wchar_t *out, int out_chars, double zoom)
{
    if (out_chars < 1)
        return;
    const int n = out_chars < 64 ? out_chars : 64;
    _snwprintf(out, (size_t)n - 1, L"%.f%%", zoom * 100.0);
    out[n - 1] = 0;
}

RECT status_indicator_rect(int w)
{
    RECT r = {w - 139, 2, w - 79, 26};
    return r;
}

int status_indicator_zone(int w, int x, int y)
{
    const RECT r = status_indicator_rect(w);
    const POINT p = {x, y};
    if (!PtInRect(&r, p))
        return STATUS_ZONE_NONE;
    if (x >= r.right - 12)
        return y <= (r.top + r.bottom) / 2 ? STATUS_ZONE_ZOOM_IN : STATUS_ZONE_ZOOM_OUT;
    return STATUS_ZONE_MENU;
}
