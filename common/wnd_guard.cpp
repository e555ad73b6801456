// The fault guard around window and dialog procedures.
#include "wnd_guard.h"

wnd_fault_handler_fn wnd_fault_handler = nullptr;

namespace {

// Everything the guarded body needs, by pointer: the body itself holds nothing with a destructor.
struct wnd_guarded_call {
    WNDPROC proc;
    DLGPROC dialog_proc;
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result;
};

void wnd_guarded_body(void *arg)
{
    wnd_guarded_call *c = static_cast<wnd_guarded_call *>(arg);
    if (c->proc)
        c->result = c->proc(c->window, c->message, c->wparam, c->lparam);
    else
        c->result = c->dialog_proc(c->window, c->message, c->wparam, c->lparam);
}

LRESULT wnd_run(wnd_guarded_call *c)
{
    fault_info info;
    if (fault_call_guarded(wnd_guarded_body, c, &info))
        return c->result;
    // A paint handler that faulted would fault again at once for the same still-invalid region.
    if (c->message == WM_PAINT && IsWindow(c->window))
        ValidateRect(c->window, nullptr);
    if (wnd_fault_handler)
        wnd_fault_handler(&info, c->window, c->message);
    return 0;
}

} // namespace

LRESULT wnd_call_guarded(WNDPROC proc, HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!wnd_fault_handler)
        return proc(window, message, wparam, lparam);
    wnd_guarded_call c = {proc, nullptr, window, message, wparam, lparam, 0};
    return wnd_run(&c);
}

INT_PTR wnd_call_guarded_dialog(DLGPROC proc, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (!wnd_fault_handler)
        return proc(dialog, message, wparam, lparam);
    wnd_guarded_call c = {nullptr, proc, dialog, message, wparam, lparam, 0};
    return wnd_run(&c);
}
