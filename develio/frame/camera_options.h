// The user's camera options for RAW development (not saved; every start begins with defaults).
#pragma once
#include <stdint.h>

#include "file_util.h" // FILE_PATH_CHARS

// The most 3x3 median passes a development runs. Each pass costs about a second at 24 MP, and repeated
// passes settle fast: the tenth moves a pixel by a few 16-bit levels on average, 0.4 % of what the
// first moved and less than one step of the 8-bit display (measured on noise and on smooth pictures
// with noise). More passes only hold the program up; the largest count the edit takes, for decades.
enum { CAMERA_MEDIAN_PASSES_MAX = 10 };

struct camera_options {
    uint32_t wb_mode;        // 0 none, 1 camera, 2 whole-image average, 3 grey box, 4 custom
    float custom_mul[4];     // red, green, second green, blue
    uint32_t grey_box[4];    // x, y, width, height in sensor pixels
    uint32_t highlight_mode; // 0 clip, 1 unclip, 2 blend, 3..9 rebuild at that level
    uint32_t quality;        // 0 bilinear, 1 VNG, 2 PPG, 3 AHD
    uint32_t four_color;     // interpolate RGGB as four colours
    uint32_t no_auto_bright;
    uint32_t no_stretch_rotate;
    uint32_t use_embedded_matrix; // the file's own colour matrix whatever the white balance
    uint32_t thresholds_auto;     // saturation and denoise chosen by the decoder
    uint32_t saturation;          // white level when thresholds_auto is 0
    int32_t denoise;              // wavelet denoise threshold when thresholds_auto is 0
    uint8_t median_on;
    int32_t median_passes; // at most CAMERA_MEDIAN_PASSES_MAX; none below 1
    uint8_t ca_on;
    double ca_red, ca_blue; // chromatic-aberration scale of the red and blue layers
    uint8_t gamma_srgb;     // standard gamma instead of gamma_pow and gamma_toe
    double gamma_pow, gamma_toe;
    wchar_t dead_pixels_path[FILE_PATH_CHARS];
    wchar_t dark_frame_path[FILE_PATH_CHARS];
};

// Zeroes the document's camera options (view_state.camera_options), then sets the defaults.
void doc_reset_camera_options();
