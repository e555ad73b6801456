// Version's visible side: the update notice with its information picture, and the progress window.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "file_util.h" // FILE_PATH_CHARS

// Largest information picture that is fetched or decoded.
enum { UPD_PICTURE_MAX_BYTES = 8 * 1024 * 1024 };

// Dialog procedures of the notice (run modally; ends with 1 for DOWNLOAD, 0 for Ignore) and of the
// progress window (modeless; every WM_SETTEXT becomes a list line).
INT_PTR CALLBACK upd_notice_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK upd_progress_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Where the notice puts its controls for a picture of w x h, from the sizes it reads back.
struct upd_notice_sizes {
    int picture_w, picture_h;
    int download_w, download_h, ignore_w, ignore_h, icon_h;
    int client_w, client_h; // the client size after it was set to upd_notice_client_size
};
struct upd_notice_places {
    POINT download, ignore, icon, picture;
};
SIZE upd_notice_client_size(int picture_w, int picture_h, int download_h);
upd_notice_places upd_notice_layout(const upd_notice_sizes &sizes);

// The temporary file's name for the picture at url: "_kds_infopage_" and the address's last part (after its
// last '/' or '\'), or "temp.bin" when there is none. Returns 0 when that last part holds any character
// outside [A-Za-z0-9._-] or the name would exceed 259 characters.
int upd_picture_file_name(const wchar_t *url, wchar_t *name);
// Fetches url (a web address, checked) into the temporary folder; path (FILE_PATH_CHARS characters) receives the
// file's path. Returns 1 when at least one byte was stored, every write was whole and the picture stayed
// within UPD_PICTURE_MAX_BYTES.
int upd_download_to_temp(const wchar_t *url, wchar_t *path);
// Reads the body of an open kdsinet.dll connection in pieces of UPD_PICTURE_CHUNK bytes into file. Stops at
// a count of 0 or below; fails on a count above the piece asked for, a write that is not whole, or a total
// above UPD_PICTURE_MAX_BYTES. Returns 1 when at least one byte was stored and nothing failed.
enum { UPD_PICTURE_CHUNK = 4096 };
struct upd_inet;
int upd_store_body(const upd_inet &inet, void *handle, HANDLE file);
// 1 when data starts like a BMP, JPEG or GIF file.
int pic_has_known_signature(uint32_t count, const void *data);
// Decodes a BMP, JPEG or GIF file or memory block into a bitmap (caller deletes), or null.
HBITMAP pic_from_file(const wchar_t *path);
HBITMAP pic_from_memory(uint32_t count, const void *data);
