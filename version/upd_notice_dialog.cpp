// The update notice: the information picture above the DOWNLOAD and Ignore buttons.
#include "upd_dialogs.h"

#include "upd_check.h"
#include "util_window.h"
#include "version_res.h"
#include "file_util.h" // FILE_PATH_CHARS

SIZE upd_notice_client_size(const upd_notice_sizes &s)
{
    int width = s.picture_w + 20;
    int row = s.icon_w + s.ignore_w + s.download_w + 30;
    if (width < row)
        width = row;
    if (width < s.caption_w)
        width = s.caption_w;
    SIZE size = {width, s.picture_h + s.download_h + 30};
    return size;
}

upd_notice_places upd_notice_layout(const upd_notice_sizes &s)
{
    // The picture 10 pixels inside the left and top edges; below it, 10 pixels from the bottom, the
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

// The least client width that shows the whole caption: its text in the caption font, with room for a
// caption icon and the close box beside it.
static int upd_caption_width(HWND dialog)
{
    wchar_t text[128];
    int n = GetWindowTextW(dialog, text, 128);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (n <= 0 || !SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return 0;
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(dc, text, n, &extent);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    if (font)
        DeleteObject(font);
    return extent.cx + GetSystemMetrics(SM_CXSMICON) + GetSystemMetrics(SM_CXSIZE) + 8;
}

// The sizes of the notice's controls as the template made them, and the caption's least width.
static upd_notice_sizes upd_notice_measure(HWND dialog)
{
    upd_notice_sizes s = {};
    SIZE download = upd_client_size_of(GetDlgItem(dialog, IDC_NOTICE_DOWNLOAD));
    SIZE ignore = upd_client_size_of(GetDlgItem(dialog, IDC_NOTICE_IGNORE));
    SIZE icon = upd_client_size_of(GetDlgItem(dialog, IDC_NOTICE_ICON));
    s.download_w = download.cx;
    s.download_h = download.cy;
    s.ignore_w = ignore.cx;
    s.ignore_h = ignore.cy;
    s.icon_w = icon.cx;
    s.icon_h = icon.cy;
    s.caption_w = upd_caption_width(dialog);
    return s;
}

// The largest picture whose notice, frame included, fits the work area; larger ones are left out like
// a missing one, so that the buttons are never pushed off the screen.
static SIZE upd_notice_room(HWND dialog, const upd_notice_sizes &none)
{
    RECT frame = {0, 0, 0, 0}, work = {};
    AdjustWindowRectEx(&frame, (DWORD)GetWindowLongW(dialog, GWL_STYLE), FALSE,
                       (DWORD)GetWindowLongW(dialog, GWL_EXSTYLE));
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        SetRect(&work, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // Around the picture: its margins and the button row below it. The row's and the caption's least
    // width can only leave no room at all.
    SIZE around = upd_notice_client_size(none);
    SIZE room = {(work.right - work.left) - (frame.right - frame.left) - 20,
                 (work.bottom - work.top) - (frame.bottom - frame.top) - around.cy};
    if ((frame.right - frame.left) + around.cx > work.right - work.left)
        room.cx = 0;
    return room;
}

// Fetches the picture named by the script and lays the notice out around it; 0 leaves the template's
// layout (no picture).
static int upd_notice_show_picture(HWND dialog)
{
    wchar_t path[FILE_PATH_CHARS];
    if (!upd_download_to_temp(upd_script.info, path))
        return 0;
    upd_notice_sizes s = upd_notice_measure(dialog);
    // The picture's declared size is checked against the room before the system decodes it.
    SIZE room = upd_notice_room(dialog, s);
    HBITMAP bitmap = pic_from_file(path, room.cx, room.cy);
    if (!bitmap)
        return 0;
    BITMAP info;
    if (!GetObjectW(bitmap, sizeof info, &info) || info.bmWidth > room.cx || info.bmHeight > room.cy) {
        DeleteObject(bitmap);
        return 0;
    }
    HWND picture = GetDlgItem(dialog, IDC_NOTICE_PICTURE);
    HANDLE previous =
        reinterpret_cast<HANDLE>(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (previous)
        DeleteObject(previous);

    s.picture_w = info.bmWidth;
    s.picture_h = info.bmHeight;
    SIZE want = upd_notice_client_size(s);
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
