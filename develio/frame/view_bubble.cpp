// Workspace notification stand-in: keeps the text until the notification painter is built.
#include "view_bubble.h"
#include <wchar.h>

wchar_t view_bubble_text[1024];

int view_show_bubble(const wchar_t *text, int ms)
{
    (void)ms;
    wcsncpy(view_bubble_text, text ? text : L"", 1023);
    view_bubble_text[1023] = 0;
    return 1;
}
