// Hands the camera options to the RAW decoder's processing parameters.
#pragma once
#include "libraw.h"

struct camera_options;

// The decoder's use_camera_matrix: its default takes a file's embedded colour matrix with the
// camera's white balance (and for every DNG); ALWAYS takes it whatever the white balance.
enum { RAW_CAMERA_MATRIX_DEFAULT = 1, RAW_CAMERA_MATRIX_ALWAYS = 3 };

// Sets the parameters RAW development uses (16-bit output, white balance, highlight mode, gamma,
// embedded colour matrix, thresholds, median passes, aberration, quality, dead-pixel and dark-frame files); every other
// parameter keeps its value. The two file paths are handed over only when the file exists and
// the path converts to the ANSI code page exactly (no best-fit substitutes); they point into
// buffers of this module that stay valid until the next call.
void raw_set_params(libraw_output_params_t *params, const camera_options *opt);

// The path in the ANSI code page into out (out_bytes, zero-filled first). 1 when every character
// converted exactly and the result fits with its terminator; otherwise 0 and out stays empty.
int raw_path_to_ansi(const wchar_t *path, char *out, int out_bytes);
