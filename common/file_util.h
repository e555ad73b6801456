// File-system tests, folder creation, safe writes in shared folders, and shortcut (.lnk) resolution. Paths are UTF-16
// strings in buffers of FILE_PATH_CHARS characters, the terminator included.
#pragma once

enum { FILE_PATH_CHARS = 260 };

// 1 when path (3 to 259 characters; trailing blanks and separators ignored) names an existing folder.
int file_is_directory(const wchar_t *path);
// 1 when path (3 to 259 characters) names an existing file on a disk that file_open_disk opens.
int file_exists(const wchar_t *path);

// What file_open_disk found.
enum file_open_status {
    FILE_OPEN_OK,       // a file on a disk, open
    FILE_OPEN_MISSING,  // nothing that could be opened (missing, no access, a folder, a bad length)
    FILE_OPEN_NOT_DISK, // a device, pipe or mailslot, or anything else that is not a file on a disk
};
// Opens path (3 to 259 characters) for shared reading when it names a file on a disk, a local one
// or one on a network share. Device and raw namespaces (\\.\, \\?\, \??\ in either slash) and the
// pipes and mailslots of any host are refused before anything is opened, so no server at the other
// end is ever reached; whatever still opens as something other than a disk file (NUL, COM1, a
// console) is closed again and refused. Should a pipe answer all the same, it gets identification
// rights only: it cannot act as the caller. The path stays UTF-16 throughout, with no code-page
// conversion that could turn a look-alike character into a separator. Returns the handle (the
// caller closes it) or INVALID_HANDLE_VALUE; *status (when given) says which.
void *file_open_disk(const wchar_t *path, int *status);
// What file_open_disk finds at path (a file_open_status), the file closed again.
int file_disk_status(const wchar_t *path);
// Files in folders that others can write to (file_safe.cpp). Names compare as text_equal_nocase.
// 1 when path names an entry directly inside folder: the folder (trailing separators ignored), one
// separator, and one non-empty name without another separator. path may be a final path as
// GetFinalPathNameByHandleW gives it (\\?\ or \\?\UNC\ in front); folder is a path without that prefix.
int file_path_inside(const wchar_t *path, const wchar_t *folder);
// 1 when the file or folder open as handle really is the entry path names: its final path, links
// resolved, lies directly inside the final path of path's folder, under path's last name. A link that
// the system followed on opening fails this, and so does a short name as the last name.
int file_handle_lies_at(void *handle, const wchar_t *path);
// file_handle_lies_at for a plain file: not a folder, not a reparse point (a link or a junction), and,
// when one_name is set, with no second name (a hard link that shares another file's data).
int file_handle_is_plain_at(void *handle, const wchar_t *path, int one_name);
// Makes path as a new file, open for writing with DELETE, FILE_READ_ATTRIBUTES and access besides:
// never a file that exists, never through a link placed at the name, and checked on its handle to be a
// plain file with one name lying at path (one that is not is removed again). Returns the handle (the
// caller closes it) or INVALID_HANDLE_VALUE with the system's error set (ERROR_FILE_EXISTS when the
// name is taken, ERROR_ACCESS_DENIED when the check failed).
void *file_create_new(const wchar_t *path, unsigned long access);
// Renames the whole, flushed file temp over path, whatever path was. On failure temp is deleted, path
// is as it was, and the system's error of the rename is kept. 1 on success, else 0.
int file_put_in_place(const wchar_t *temp, const wchar_t *path);
// Writes size bytes as the file `name` (a plain name) in folder (created when missing) without writing
// through anything planted there: "<name>.new" is made by file_create_new, checked to lie in folder
// itself (not where a linked folder on the way leads), written and flushed, then put in place by
// file_put_in_place. On failure the old file is as it was and the new one is gone. 1 on success, else 0.
int file_replace_bytes(const wchar_t *folder, const wchar_t *name, const void *bytes, unsigned long size);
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
// A target that fills the 256 characters may have been cut short, naming another file: it is refused.
// Only a file on a disk is read as a shortcut (through file_open_disk): a device, pipe or mailslot
// named lnk_path is never opened, whatever its name ends in. The target is only read, never opened;
// whoever opens it checks it as any other path.
int file_resolve_shortcut(wchar_t *out_target, const wchar_t *lnk_path);
// When the name part of path ends in ".lnk" (compared with case), path is replaced by the shortcut's
// target. 0 when it is a shortcut that could not be followed (path then stays as it was), else 1.
int file_follow_shortcut(wchar_t *path);
