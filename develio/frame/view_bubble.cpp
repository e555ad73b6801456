// The in-view notification: a stand-in for showing texts (it keeps the last one until the
// notification picture is built), the notification's state and its slide-out curve.
#include "view_bubble.h"

#include <math.h>
#include <wchar.h>
#include <windows.h>

wchar_t view_bubble_text[1024];
rst_image view_bubble_image;
uint32_t view_bubble_expiry;

int view_show_bubble(const wchar_t *text, int ms)
{
    (void)ms;
    wcsncpy(view_bubble_text, text ? text : L"", 1023);
    view_bubble_text[1023] = 0;
    return 1;
}

int view_bubble_slide_ms()
{
    return (int)((view_bubble_image.width + 20) * 20 / 3);
}

int view_bubble_slide_offset()
{
    // A fifth-power curve: leaves quickly, then creeps out over the last pixels.
    const uint32_t rem = view_bubble_expiry - GetTickCount();
    const double pw = view_bubble_image.width, s = pw + 20.0;
    const double x = floor(pow(0.15 * rem / s, 5.0) * s) - pw;
    return x > 20.0 ? 20 : (int)x;
}
