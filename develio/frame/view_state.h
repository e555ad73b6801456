// Develio's single document-and-view record: the workspace's image and geometry and the
// document being developed.
#pragma once
#include <windows.h>
#include "rst_core.h"
#include "raw_image.h"
#include "camera_options.h"

class raw_decoder;

// One static instance, `view_state`, zero-filled at start. Not saved. At exit only
// markup_block is released; images, decoder object and 16-bit pixels go with the process.
struct view_state_record {
    HWND workspace_window;     // copy of app_workspace_window
    rst_image display_image;   // the 32-bit picture rendered from raw48_image; all zero when none
    rst_image histogram_image; // 258 x 258
    double view_scroll_x;      // view pixels
    double view_scroll_y;
    double view_zoom;                   // view pixels per image pixel
    wchar_t raw_path[FILE_PATH_CHARS];  // the RAW file being developed
    wchar_t display_name[64];           // file part of raw_path, at most 63 characters
    wchar_t save_path[FILE_PATH_CHARS]; // the pvx file last saved, empty when none
    HGLOBAL markup_block;               // the image's meta_block, 0 when none
    RECT histogram_panel;
    RECT bubble_rect;
    RECT bubble_close_rect;
    raw48_image raw48_image;
    raw_decoder *raw_processor; // the document's decoder object
    camera_options camera_options;
};

extern view_state_record view_state;
