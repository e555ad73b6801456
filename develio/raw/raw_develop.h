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

// What the last development said of the camera options' dark frame and dead-pixel file that the decoder
// did not apply ("RAW WARNING\n", then for each such file its name and why: it cannot be read, it is
// not a 16-bit picture of the camera's size, its picture data is cut short, ...). Shown as the
// development's last status text, after the success text (the picture is kept, the development
// succeeds); empty when every file named was applied (a named file that is missing is passed over in
// silence) and after a failed development.
enum { RAW_UNAPPLIED_CHARS = 1024 };
extern wchar_t raw_unapplied_text[RAW_UNAPPLIED_CHARS];

// Called at the end of every development that succeeded, to show the document's mark-up text: the
// windows layer installs the Mark-up window's opener here (markup_install); while none is installed,
// nothing is shown.
extern int (*raw_markup_hook)();

// Gives the document a new decoder object (none when it cannot be made). The old one is destroyed,
// unless a fault cut a development short while it worked: it is then left alone and never used again.
void raw_new_processor();

// Shows a status text as workspace notification (3500 ms) and in the status bar.
void doc_show_status(const wchar_t *text);
