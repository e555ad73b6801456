// A file developed by Develio's own open command, with its 16-bit and display pictures kept for comparison.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// What one development left: the 16-bit image (three samples a pixel) and the display image's
// pixel words, both row by row without padding. Empty pictures after a failed development.
struct developed_picture {
    int ok;
    uint32_t width, height;
    std::vector<uint16_t> raw48;
    std::vector<uint32_t> display;
};

// Opens path as the user would (doc_open_file) with the default camera options, identity curves
// and no sharpening, keeps the pictures and puts the document state back to empty. Needs the
// program's resources loaded (develio_resources) for the Mark-up window the development opens.
developed_picture develop_with_develio(const std::wstring &path);

// Writes bytes as the file `name` in the folder dir and returns its path; a failed write fails the test.
std::wstring develop_write_file(const std::wstring &dir, const wchar_t *name, const std::vector<uint8_t> &bytes);

// Frees what the document holds (the 16-bit pixels, the decoder object, the display and histogram
// images, the metadata block) and zeroes view_state: the one way tests start and leave a document.
void develop_clear_document();
// Before a development: a cleared document, the starting camera options, curves and sharpness, and a
// stand-in main window (app_main_window).
void develop_open_windows();
// After a development: hides the tooltip bubble, clears the document, destroys the Mark-up window the
// development opened and the stand-in main window (app_main_window).
void develop_close_windows();
