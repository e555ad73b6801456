// The lifecycle Develio's tool windows share: create, replace an older instance, fade, dock, close.
#include "tool_window.h"

#include "app_help.h"
#include "app_state.h"
#include "bubble_window.h"
#include "main_window.h"
#include "util_window.h"
#include "xlat_ui.h"

HWND toolwin_create(int dialog_id, HWND owner, DLGPROC proc)
{
    return CreateDialogParamW(app_instance, MAKEINTRESOURCEW(dialog_id), owner, proc, 0);
}

void toolwin_init(toolwin *tw, HWND window)
{
    if (*tw->handle && *tw->handle != window && IsWindow(*tw->handle))
        DestroyWindow(*tw->handle);
    *tw->handle = window;
    xlat_dialog(window);
}

void toolwin_fade_start(toolwin *tw, HWND window)
{
    fader_state *f = &tw->fader;
    *f = {};
    f->window = window;
    f->timer_id = TOOLWIN_TIMER;
    f->full_alpha = 255;
    f->dim_alpha = 128;
    f->keep_while_hovered = (tw->flags & TOOLWIN_KEEP_WHILE_HOVERED) ? 1 : 0;
    f->fade_off = app_settings.transparency_off ? 1 : 0;
    fader_start(f);
}

void toolwin_center(HWND window)
{
    wnd_center_on(IsWindow(app_main_window) ? app_main_window : GetParent(window), window);
}

INT_PTR toolwin_result(HWND window, LONG_PTR result)
{
    SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
    return TRUE;
}

bool toolwin_message(toolwin *tw, HWND window, UINT message, INT_PTR *result)
{
    switch (message) {
    case WM_DESTROY:
        fader_stop(&tw->fader);
        if (*tw->handle == window)
            *tw->handle = nullptr;
        *result = 0;
        return true;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
        fader_wake(&tw->fader);
        // The curves control shows the tooltip; the window around it hides it.
        if (tw->flags & TOOLWIN_HIDES_TOOLTIP)
            bubble_hide();
        *result = 0;
        return true;
    case WM_TIMER:
        // Every timer of the window steps the fader, whatever its id: a window with a second timer
        // (Mark-up) fades that much faster, as it is meant to.
        tw->fader.fade_off = app_settings.transparency_off;
        fader_tick(&tw->fader);
        *result = TRUE;
        return true;
    case msg_dock:
        if (!(tw->flags & TOOLWIN_DOCKS))
            return false;
        if (IsWindow(app_workspace_window))
            app_dock_tool_window(window);
        else
            toolwin_center(window);
        *result = toolwin_result(window, 0);
        return true;
    case WM_HELP:
        if (!(tw->flags & TOOLWIN_HELP_KEY))
            return false;
        help_open_page(tw->help_page, window);
        *result = toolwin_result(window, TRUE);
        return true;
    }
    return false;
}
