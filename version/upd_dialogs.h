// Version's visible side: the update notice with its information picture, and the progress window.
#pragma once
#include <windows.h>
#include <limits.h>
#include <stdint.h>
#include "file_util.h" // FILE_PATH_CHARS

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
// within UPD_PICTURE_MAX_BYTES and it all arrived within upd_deadline.fetch_ms().
int upd_download_to_temp(const wchar_t *url, wchar_t *path);
// Reads the body of an open kdsinet.dll connection in pieces of UPD_PICTURE_CHUNK bytes into file. Stops at
// a count of 0 or below; fails on a count above the piece asked for, a write that is not whole, a total
// above UPD_PICTURE_MAX_BYTES, or *stop (when given) found set after a read. Returns 1 when at least one
// byte was stored and nothing failed.
enum { UPD_PICTURE_CHUNK = 4096 };
struct upd_inet;
int upd_store_body(const upd_inet &inet, void *handle, HANDLE file, const volatile LONG *stop = nullptr);
// 1 when data starts like a BMP, JPEG or GIF file.
int pic_has_known_signature(uint32_t count, const void *data);
// The width and height that a BMP (core or later info header; a negative height counts as its size), GIF
// (logical screen, widened by image descriptors reaching beyond it) or JPEG (first frame header) file
// declares, read from its headers without decoding. Returns 0, both 0, when they cannot be read or are 0.
int pic_header_size(uint32_t count, const void *data, int *width, int *height);
// Most pixels a picture may declare: the notice shows it at its own size on one screen, and a picture of
// 2560 x 1600 stays under it; decoded at 32 bits the loader's bitmap and its copy stay within 32 MB.
enum { UPD_PICTURE_MAX_PIXELS = 4 * 1024 * 1024 };
// Decodes a BMP, JPEG or GIF file or memory block into a bitmap (caller deletes), or null. The picture's
// declared size is read first: one whose header cannot be read, that declares more than
// UPD_PICTURE_MAX_PIXELS pixels, or is wider than max_width or higher than max_height, is never handed
// to the system's loader.
HBITMAP pic_from_file(const wchar_t *path, int max_width = INT_MAX, int max_height = INT_MAX);
HBITMAP pic_from_memory(uint32_t count, const void *data, int max_width = INT_MAX, int max_height = INT_MAX);
