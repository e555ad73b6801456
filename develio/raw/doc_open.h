// Opening a RAW file as the document, and developing the document's file.
#pragma once

// Makes path (at most 259 characters) the document: a fresh decoder object, the path kept in
// view_state.raw_path, then raw_develop. Returns 1 when the file was opened and developed and
// rendered, 0 otherwise (the previous path, picture and title stay). A path that names no file
// changes nothing and shows nothing.
int doc_open_file(const wchar_t *path);

// Develops view_state.raw_path with the camera options into view_state.raw48_image, builds a
// new metadata block and renders the display image. Every step is shown as a status text.
// Returns 1 on success, 0 otherwise.
int raw_develop();
