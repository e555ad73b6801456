// Finding a program in one folder only, and opening a page of the suite's compiled help file.
#pragma once
#include <windows.h>
#include <stddef.h>

// Found paths of the help viewer and the help file hold at most this many characters, terminator included.
enum { UTIL_HELP_PATH_CHARS = 256 };

// Looks for name in folder only, never along the search path (SearchPathW with that folder). out receives
// the full path in out_chars characters. 1 when found and it fits, else 0.
int util_find_in_folder(const wchar_t *folder, const wchar_t *name, wchar_t *out, DWORD out_chars);

// Where the help viewer "hh.exe" is looked for. util_help_viewer starts as util_help_viewer_system (the
// Windows folder, GetSystemWindowsDirectoryW); tests put another folder there and restore the record
// afterwards.
struct util_help_viewer_calls {
    UINT(WINAPI *folder)(wchar_t *out, UINT chars);
};
extern util_help_viewer_calls util_help_viewer;
extern const util_help_viewer_calls util_help_viewer_system;

// The viewer's parameter text: chm_path, "::/", page. 1 when the whole text fits out (out_chars characters
// with the terminator); otherwise 0 and out empty, never a cut text.
int util_help_parameters(const wchar_t *chm_path, const wchar_t *page, wchar_t *out, size_t out_chars);

// Opens page of "Help.chm" from chm_folder (only there) with "hh.exe" from the viewer folder (only there),
// maximised. Without the viewer, a notice, then the help file itself is opened at its start page. Failures
// are told in translated message boxes owned by owner. 1 when the viewer or the help file was started.
int util_open_help(const wchar_t *chm_folder, const wchar_t *page, HWND owner);
