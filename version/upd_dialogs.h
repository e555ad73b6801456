// Version's visible side: the update notice with its information picture, and the progress window.
#pragma once
#include <windows.h>
#include <limits.h>
#include <stdint.h>
#include "file_util.h" // FILE_PATH_CHARS
#include "upd_picture_header.h"

// Largest information picture that is fetched or decoded.
enum { UPD_PICTURE_MAX_BYTES = 8 * 1024 * 1024 };

// Dialog procedures of the notice (run modally; ends with 1 for DOWNLOAD, 0 for Ignore) and of the
// progress window (modeless; every WM_SETTEXT becomes a list line). Both are handed to the system as
// wnd_guarded_dialog<proc>.
INT_PTR CALLBACK upd_notice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK upd_progress_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The fault handler Version installs as wnd_fault_handler: it sets upd_dialog_faulted and ends the dialog
// that faulted. The check then stops as after any other fault inside it: nothing more is shown or
// started, and the answer is -99.
struct fault_info;
void upd_dialog_fault(const fault_info *info, HWND dialog, UINT message);
extern int upd_dialog_faulted;

// Where the notice puts its controls for a picture of w x h, from the sizes it reads back.
struct upd_notice_sizes {
    int picture_w, picture_h;
    int download_w, download_h, ignore_w, ignore_h, icon_w, icon_h;
    int caption_w;          // least client width at which the caption's text is shown whole
    int client_w, client_h; // the client size after it was set to upd_notice_client_size
};
struct upd_notice_places {
    POINT download, ignore, icon, picture;
};
// The client size for the picture: (w + 20) x (h + bh + 30), the picture with a 10-pixel margin and the
// button row below it. A picture too narrow for that row widens it to the least width at which the icon,
// Ignore and DOWNLOAD stand side by side (icon_w + ignore_w + download_w + 30) and the caption is whole.
SIZE upd_notice_client_size(const upd_notice_sizes &sizes);
upd_notice_places upd_notice_layout(const upd_notice_sizes &sizes);

// The temporary file's name for the picture at url: "_kds_infopage_" and the address's last part (after its
// last '/' or '\'), or "temp.bin" when there is none. Returns 0 when that last part holds any character
// outside [A-Za-z0-9._-] or the name would exceed 259 characters.
int upd_picture_file_name(const wchar_t *url, wchar_t *name);
// Fetches url (a web address, checked) into the temporary folder; path (FILE_PATH_CHARS characters) receives the
// file's path. Returns 1 when at least one byte was stored, every write was whole, the picture stayed
// within UPD_PICTURE_MAX_BYTES, its reply stated its length and it all arrived within
// upd_deadline.fetch_ms().
int upd_download_to_temp(const wchar_t *url, wchar_t *path);
// Reads the body of an open kdsinet.dll connection in pieces of UPD_PICTURE_CHUNK bytes into file. Stops at
// a count of 0; fails on a count below 0 (the library reports the body broken) or above the piece asked
// for, a write that is not whole, a total above UPD_PICTURE_MAX_BYTES, a body whose end is not confirmed
// (upd_body_check: a total other than announced, the size inet_GetSize gave, or no size at all), or *stop
// (when given) found set after a read. Returns 1 when at least one byte was stored and nothing failed.
enum { UPD_PICTURE_CHUNK = 4096 };
struct upd_inet;
int upd_store_body(const upd_inet &inet, void *handle, HANDLE file, int announced, const volatile LONG *stop = nullptr);
// Decodes a BMP, JPEG or GIF file or memory block into a bitmap (caller deletes), or null. The headers
// are read first: a picture that pic_header_bounded refuses, or that is wider than max_width or higher
// than max_height, is never handed to the system's loader. The loader runs on a thread of its own under
// upd_deadline.fetch_ms(); a picture not decoded by then is none.
HBITMAP pic_from_file(const wchar_t *path, int max_width = INT_MAX, int max_height = INT_MAX);
HBITMAP pic_from_memory(uint32_t count, const void *data, int max_width = INT_MAX, int max_height = INT_MAX);
