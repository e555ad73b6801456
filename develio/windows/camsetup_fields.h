// The Camera Setup window's controls as plain data, and their mapping to and from the camera
// options: loading formats the record, storing reads the texts back and refuses values the RAW
// decoder cannot use.
#pragma once
#include <stdint.h>
#include "camera_options.h"

// Edit controls, in the order of camsetup_edit_ids.
enum camsetup_edit {
    CS_GREY_X,
    CS_GREY_Y,
    CS_GREY_W,
    CS_GREY_H,
    CS_MUL_RED,
    CS_MUL_GREEN,
    CS_MUL_GREEN2,
    CS_MUL_BLUE,
    CS_GAMMA_POW,
    CS_GAMMA_TOE,
    CS_SATURATION,
    CS_DENOISE,
    CS_MEDIAN_PASSES,
    CS_CA_RED,
    CS_CA_BLUE,
    CS_DEAD_PIXELS,
    CS_DARK_FRAME,
    CS_EDIT_COUNT
};
// Check boxes, in the order of camsetup_check_ids.
enum camsetup_check {
    CS_EMBEDDED_MATRIX,
    CS_NO_AUTO_BRIGHT,
    CS_NO_STRETCH,
    CS_FOUR_COLOR,
    CS_MEDIAN,
    CS_ABERRATION,
    CS_SRGB,
    CS_THRESHOLDS_AUTO,
    CS_CHECK_COUNT
};
extern const int camsetup_edit_ids[CS_EDIT_COUNT];
extern const int camsetup_check_ids[CS_CHECK_COUNT];

enum {
    CS_TEXT_CHARS = FILE_PATH_CHARS + 1, // an edit's text as read: one more, so a path too long shows as such
    CS_HIGHLIGHT_MODES = 10,             // "0 - Clip" .. "9 - Rebuild, H/9"
};
extern const wchar_t *const camsetup_highlight_texts[CS_HIGHLIGHT_MODES];

struct camsetup_controls {
    int wb;      // selected white-balance radio: 0 none .. 4 custom; -1 none selected
    int quality; // selected quality radio: 0 bilinear .. 3 AHD; -1 none selected
    uint8_t checks[CS_CHECK_COUNT];
    int highlight_item;                    // load: the list item to select (-1: none)
    wchar_t highlight_text[CS_TEXT_CHARS]; // store: the combo box's text
    wchar_t edits[CS_EDIT_COUNT][CS_TEXT_CHARS];
};

// Record to controls; highlight_text is not set.
void camsetup_load(const camera_options *opt, camsetup_controls *c);
// Controls to record. A value that does not parse as the field's number, or that the decoder
// cannot use, is refused and the field keeps its previous value. Returns the number of fields
// refused.
int camsetup_store(const camsetup_controls *c, camera_options *opt);
// Whether edit e is enabled with the check states of c.
bool camsetup_edit_enabled(const camsetup_controls *c, int e);

// Number readers of the window: leading blanks, then the leading number of the text.
// Unsigned: digits only; no digits give 0. 0 when the number does not fit 32 bits.
int camsetup_parse_u32(const wchar_t *text, uint32_t *out);
// Signed: an optional sign, then digits. 0 when the number does not fit 32 bits.
int camsetup_parse_i32(const wchar_t *text, int32_t *out);
// Decimal: the longest leading decimal number (0.0 when there is none). 0 when it is not finite.
int camsetup_parse_double(const wchar_t *text, double *out);
