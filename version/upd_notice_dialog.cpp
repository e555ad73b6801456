// The update notice: the information picture above the DOWNLOAD and Ignore buttons.
#include "upd_dialogs.h"

#include "upd_check.h"
#include "util_window.h"
#include "version_res.h"
#include "file_util.h" // FILE_PATH_CHARS

SIZE upd_notice_client_size(int picture_w, int picture_h, int download_h)
{
    SIZE size = {picture_w + 20, picture_h + download_h + 30};
    return size;
}

upd_notice_places upd_notice_layout(const upd_notice_sizes &s)
{
    // The picture 10 pixels inside the left, top and right edges; below it, 10 pixels from the bottom, the
    // buttons right-aligned 10 pixels apart and the icon at the left.
    upd_notice_places p;
    p.download = {s.client_w - s.download_w - 10, s.client_h - s.download_h - 10};
    p.ignore = {s.client_w - s.ignore_w - s.download_w - 20, s.client_h - s.ignore_h - 10};
    p.icon = {10, s.client_h - s.icon_h - 10};
    p.picture = {10, 10};
    return p;
}

static SIZE upd_client_size_of(HWND window)
{
    RECT r = {0, 0, 0, 0};
    GetClientRect(window, &r);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
}

static void upd_move(HWND window, POINT at)
{
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fetches the picture named by the script and lays the notice out around it; 0 leaves the template's
// layout (no picture).
static int upd_notice_show_picture(HWND dialog)
{
    wchar_t path[FILE_PATH_CHARS];
    if (!upd_download_to_temp(upd_script.info, path))
        return 0;
    HBITMAP bitmap = pic_from_file(path);
    if (!bitmap)
        return 0;
    // A picture that would push the notice's buttons off the work area is left out like a missing
    // one: the notice it needs, frame included, is measured against the work area.
    BITMAP info;
    SIZE download = upd_client_size_of(GetDlgItem(dialog, IDC_NOTICE_DOWNLOAD));
    bool fits = GetObjectW(bitmap, sizeof info, &info) != 0;
    if (fits) {
        SIZE need = upd_notice_client_size(info.bmWidth, info.bmHeight, download.cy);
        RECT frame = {0, 0, need.cx, need.cy}, work = {};
        AdjustWindowRectEx(&frame, (DWORD)GetWindowLongW(dialog, GWL_STYLE), FALSE,
                           (DWORD)GetWindowLongW(dialog, GWL_EXSTYLE));
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
            SetRect(&work, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        fits = frame.right - frame.left <= work.right - work.left && frame.bottom - frame.top <= work.bottom - work.top;
    }
    if (!fits) {
        DeleteObject(bitmap);
        return 0;
    }
    HWND picture = GetDlgItem(dialog, IDC_NOTICE_PICTURE);
    HANDLE previous =
        reinterpret_cast<HANDLE>(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (previous)
        DeleteObject(previous);

    upd_notice_sizes s;
    s.picture_w = info.bmWidth;
    s.picture_h = info.bmHeight;
    SIZE ignore = upd_client_size_of(GetDlgItem(dialog, IDC_NOTICE_IGNORE));
    SIZE icon = upd_client_size_of(GetDlgItem(dialog, IDC_NOTICE_ICON));
    s.download_w = download.cx;
    s.download_h = download.cy;
    s.ignore_w = ignore.cx;
    s.ignore_h = ignore.cy;
    s.icon_h = icon.cy;
    SIZE want = upd_notice_client_size(s.picture_w, s.picture_h, s.download_h);
    wnd_set_client_size(dialog, want.cx, want.cy);
    SIZE got = upd_client_size_of(dialog);
    s.client_w = got.cx;
    s.client_h = got.cy;

    upd_notice_places p = upd_notice_layout(s);
    upd_move(GetDlgItem(dialog, IDC_NOTICE_DOWNLOAD), p.download);
    upd_move(GetDlgItem(dialog, IDC_NOTICE_IGNORE), p.ignore);
    upd_move(GetDlgItem(dialog, IDC_NOTICE_ICON), p.icon);
    SetWindowPos(picture, nullptr, p.picture.x, p.picture.y, s.picture_w, s.picture_h, SWP_NOZORDER | SWP_NOACTIVATE);
    wnd_center_on(GetWindow(dialog, GW_OWNER), dialog);
    ShowWindow(dialog, SW_SHOW);
    return 1;
}

INT_PTR CALLBACK upd_notice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return upd_notice_show_picture(dialog) ? TRUE : FALSE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDOK:
        case IDC_NOTICE_DOWNLOAD:
            upd_script.download_chosen = 1;
            EndDialog(dialog, 1);
            break;
        case IDCANCEL:
        case IDC_NOTICE_IGNORE:
            EndDialog(dialog, 0);
            break;
        }
        return TRUE;
    case WM_DESTROY: {
        HANDLE bitmap =
            reinterpret_cast<HANDLE>(SendDlgItemMessageW(dialog, IDC_NOTICE_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (bitmap)
            DeleteObject(bitmap);
        return FALSE;
    }
    }
    return FALSE;
}
