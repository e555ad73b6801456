// Files in folders that others can write to: where an open file really lies, new files made and checked
// on their handle, deleting through a handle of the name itself, and the write that replaces a file by a
// rename once the new one is whole. Names compare as text_equal_nocase.
#pragma once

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
// Deletes the file or folder open as handle (opened with DELETE access): the entry it is, whatever
// name now leads to it. 1 when it is marked for deletion (gone once every handle to it is closed), else 0.
int file_delete_by_handle(void *handle);
// Opens path itself for deleting (DELETE and FILE_READ_ATTRIBUTES, every sharing allowed): a link or a
// junction at the name is opened as itself, never followed, and a folder opens too. Returns the handle
// (the caller closes it) or INVALID_HANDLE_VALUE with the system's error set.
void *file_open_for_delete(const wchar_t *path);
// Deletes path when it is a plain file lying at path (file_handle_is_plain_at with one_name), through a
// handle of the name itself, so that a link or a linked folder on the way never makes it delete anything
// else. 0 when something else is there (a link, a folder, a file that lies elsewhere, a second name when
// one_name); 1 when the file was deleted or nothing could be opened at path (missing, or held without
// sharing).
int file_delete_plain_at(const wchar_t *path, int one_name);
