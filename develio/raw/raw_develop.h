// Developing the document's file: the decoder's steps, the 16-bit image, the metadata block and the
// display image, each step shown as a status text.
#pragma once

// Develops view_state.raw_path with the camera options into view_state.raw48_image, builds a
// new metadata block and renders the display image. Every step is shown as a status text. The
// file is read through file_open_disk. Damaged pixel data that the decoder reads past fails the
// development with the decoder's data-error text; a picture the file declares beyond the size the
// development takes (raw48_check_declared) is refused before anything is unpacked. Returns 1 on
// success, 0 otherwise; either way the decoder keeps nothing of the file. When a fault cut the
// last development short, the document first gets a new decoder object.
int raw_develop();

// Called at the end of every development that succeeded, to show the document's mark-up text: the
// windows layer installs the Mark-up window's opener here (markup_install); while none is installed,
// nothing is shown.
extern int (*raw_markup_hook)();

// Gives the document a new decoder object (none when it cannot be made). The old one is destroyed,
// unless a fault cut a development short while it worked: it is then left alone and never used again.
void raw_new_processor();

// Shows a status text as workspace notification (3500 ms) and in the status bar.
void doc_show_status(const wchar_t *text);
