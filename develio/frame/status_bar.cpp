// Status bar stand-in: keeps the last text and progress until the status bar window is built.
#include "status_bar.h"

#include <windows.h>
#include <wchar.h>

#include "app_state.h"

wchar_t status_last_text[1024];
int status_last_done, status_last_total;
void (*status_text_observer)(const wchar_t *text);

int status_set_text(const wchar_t *text)
{
    const wchar_t *t = text ? text : L"";
    wcsncpy(status_last_text, t, 1023);
    status_last_text[1023] = 0;
    if (status_text_observer)
        status_text_observer(t);
    // The status window shows its own window text (title line, newline, message line).
    if (app_status_window) {
        SetWindowTextW(app_status_window, status_last_text);
        UpdateWindow(app_status_window);
    }
    return 1;
}

int status_set_progress(int done, int total)
{
    status_last_done = done;
    status_last_total = total;
    return 1;
}
