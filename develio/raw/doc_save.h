// The document's files chosen by the user (open and save dialogs) and saving the display image as pvx.
#pragma once
#include <windows.h>

#include "file_util.h" // FILE_PATH_CHARS

// Every path buffer here is UTF-16 of FILE_PATH_CHARS characters, the terminator included.

// Asks for a RAW file to open, starting at path (a file or a folder). Returns 1 with the choice in
// path (a shortcut named ".lnk" replaced by its target when it resolves), or 0 when the user cancelled
// (path unchanged).
int doc_open_dialog(wchar_t *path, HWND owner);

// Asks for the pvx file to save to, starting at path (a file or a folder), else at the document's RAW
// path with ".pvx". Returns 1 with the choice in path, or 0 when the user cancelled or the name holds no
// "." (path unchanged). A dialog that fails (a name longer than the buffer) is told as a failed save
// (doc_save_error_text) and gives 0 too. A shortcut chosen here is kept as the name, never followed.
// When the ".pvx" form of the choice names another file that exists, the user confirms replacing it or
// chooses again.
int doc_save_dialog(wchar_t *path, HWND owner);

// Saves the display image with the document's metadata block as a one-layer pvx file. path is made to
// end in ".pvx" in place first. The file is written by pvx_write_file: beside the target under a
// temporary name and put in the target's place only once it is whole, so a failed save leaves any
// previous file as it was. The temporary name is short enough for every target path that fits
// FILE_PATH_CHARS.
// Returns 1 and sets view_state.save_path, or 0 (save_path unchanged); both are shown as status texts,
// a failure with its reason (doc_save_error_text).
int doc_save_pvx(wchar_t *path);

// The status text of a save that failed with the system's error code `error`: "SAVE ERROR", then
// "Image Not Saved!!" and the reason in the user's terms (ERROR_FILENAME_EXCED_RANGE: the ".pvx" form
// is too long; a general reason for codes not told apart).
const wchar_t *doc_save_error_text(DWORD error);

// The ".pvx" form of path in place: the file part is the text after the last '\' or '/'; from its last
// "." on it is replaced by ".pvx", or ".pvx" is appended when it holds none. Returns 1, or 0 with path
// unchanged when the result would not fit FILE_PATH_CHARS.
int doc_pvx_extension(wchar_t *path);
