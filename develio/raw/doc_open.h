// Opening a RAW file as the document, and developing the document's file.
#pragma once

// Makes path (at most 259 characters) the document: a fresh decoder object, the path kept in
// view_state.raw_path, then raw_develop. Returns 1 when the file was opened and developed and
// rendered, 0 otherwise (the previous path, picture and title stay). A path that names no file
// changes nothing and shows nothing; one that names a device, pipe or anything else that is not a
// file on a disk (file_open_disk) changes nothing and shows doc_not_disk_text.
int doc_open_file(const wchar_t *path);
extern const wchar_t doc_not_disk_text[];

// Develops view_state.raw_path with the camera options into view_state.raw48_image, builds a
// new metadata block and renders the display image. Every step is shown as a status text. The
// file is read through file_open_disk. Damaged pixel data that the decoder reads past fails the
// development with the decoder's data-error text. Returns 1 on success, 0 otherwise. When a
// fault cut the last development short, the document first gets a new decoder object.
int raw_develop();

// Called at the end of every development that succeeded, to show the document's mark-up text: the
// windows layer installs the Mark-up window's opener here (markup_install); while none is installed,
// nothing is shown.
extern int (*raw_markup_hook)();

// Gives the document a new decoder object (none when it cannot be made). The old one is destroyed,
// unless a fault cut a development short while it worked: it is then left alone and never used again.
void raw_new_processor();
