// Opening a RAW file as the document.
#pragma once

// Makes path (at most 259 characters) the document: a fresh decoder object, the path kept in
// view_state.raw_path, then raw_develop. Returns 1 when the file was opened and developed and
// rendered, 0 otherwise (the previous path, picture and title stay). A path that names no file
// changes nothing and shows nothing; one that names a device, pipe or anything else that is not a
// file on a disk (file_open_disk) changes nothing and shows doc_not_disk_text.
int doc_open_file(const wchar_t *path);
extern const wchar_t doc_not_disk_text[];
