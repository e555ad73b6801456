// Message boxes and file dialogs through one seam.
#include "util_modal.h"

static int wnd_system_message_box(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags)
{
    return MessageBoxW(owner, text, title, flags);
}

static BOOL wnd_system_open_file(OPENFILENAMEW *ofn)
{
    return GetOpenFileNameW(ofn);
}

static BOOL wnd_system_save_file(OPENFILENAMEW *ofn)
{
    return GetSaveFileNameW(ofn);
}

static DWORD wnd_system_dialog_error(void)
{
    return CommDlgExtendedError();
}

const wnd_modal_calls wnd_modal_system = {wnd_system_message_box, wnd_system_open_file, wnd_system_save_file,
                                          wnd_system_dialog_error};
wnd_modal_calls wnd_modal = wnd_modal_system;

int wnd_message_box(HWND owner, const wchar_t *text, const wchar_t *title, UINT flags)
{
    return wnd_modal.message_box(owner, text, title, flags);
}

BOOL wnd_open_file_dialog(OPENFILENAMEW *ofn)
{
    return wnd_modal.open_file(ofn);
}

BOOL wnd_save_file_dialog(OPENFILENAMEW *ofn)
{
    return wnd_modal.save_file(ofn);
}

DWORD wnd_file_dialog_error(void)
{
    return wnd_modal.dialog_error();
}
