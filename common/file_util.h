// File-system tests and folder creation, and shortcut (.lnk) resolution. Paths are UTF-16 strings in
// buffers of FILE_PATH_CHARS characters, the terminator included.
#pragma once

enum { FILE_PATH_CHARS = 260 };

// 1 when path (3 to 259 characters; trailing blanks and separators ignored) names an existing folder.
int file_is_directory(const wchar_t *path);
// 1 when path (3 to 259 characters) names an existing file that can be opened for shared reading.
int file_exists(const wchar_t *path);
// Creates every missing folder named by a prefix of path that ends before a separator; the part after
// the last separator is never created. Failures are ignored. Returns path.
const wchar_t *file_make_dirs(const wchar_t *path);
inline wchar_t *file_make_dirs(wchar_t *path)
{
    file_make_dirs((const wchar_t *)path);
    return path;
}
// Reads the target of the shortcut lnk_path into out_target (at most 256 characters written, terminator
// included). Returns 1 when a non-empty target was obtained; otherwise 0 and out_target is untouched.
// out_target and lnk_path may be the same buffer. Initialises COM around its own work.
int file_resolve_shortcut(wchar_t *out_target, const wchar_t *lnk_path);
