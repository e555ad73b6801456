// The Camera Setup window's controls as plain data, to and from the camera options.
#include "camsetup_fields.h"
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include "develio_res.h"

const int camsetup_edit_ids[CS_EDIT_COUNT] = {
    IDC_CS_GREY_X,        IDC_CS_GREY_Y,   IDC_CS_GREY_W,    IDC_CS_GREY_H,      IDC_CS_MUL_RED,    IDC_CS_MUL_GREEN,
    IDC_CS_MUL_GREEN2,    IDC_CS_MUL_BLUE, IDC_CS_GAMMA_POW, IDC_CS_GAMMA_TOE,   IDC_CS_SATURATION, IDC_CS_DENOISE,
    IDC_CS_MEDIAN_PASSES, IDC_CS_CA_RED,   IDC_CS_CA_BLUE,   IDC_CS_DEAD_PIXELS, IDC_CS_DARK_FRAME,
};
const int camsetup_check_ids[CS_CHECK_COUNT] = {
    IDC_CS_EMBEDDED_MATRIX, IDC_CS_NO_AUTO_BRIGHT, IDC_CS_NO_STRETCH, IDC_CS_FOUR_COLOR,
    IDC_CS_MEDIAN,          IDC_CS_ABERRATION,     IDC_CS_SRGB,       IDC_CS_THRESHOLDS_AUTO,
};
const wchar_t *const camsetup_highlight_texts[CS_HIGHLIGHT_MODES] = {
    L"0 - Clip",         L"1 - Unclip",       L"2 - Blend",        L"3 - Rebuild, H/3", L"4 - Rebuild, H/4",
    L"5 - Rebuild, H/5", L"6 - Rebuild, H/6", L"7 - Rebuild, H/7", L"8 - Rebuild, H/8", L"9 - Rebuild, H/9",
};

static const wchar_t *camsetup_skip_blanks(const wchar_t *s)
{
    while (*s == L' ' || *s == L'\t')
        s++;
    return s;
}

int camsetup_parse_u32(const wchar_t *text, uint32_t *out)
{
    const wchar_t *s = camsetup_skip_blanks(text);
    uint64_t v = 0;
    for (; *s >= L'0' && *s <= L'9'; s++) {
        v = v * 10 + (uint64_t)(*s - L'0');
        if (v > 0xFFFFFFFFu)
            return 0;
    }
    *out = (uint32_t)v;
    return 1;
}

int camsetup_parse_i32(const wchar_t *text, int32_t *out)
{
    const wchar_t *s = camsetup_skip_blanks(text);
    bool negative = *s == L'-';
    if (*s == L'-' || *s == L'+')
        s++;
    uint32_t magnitude = 0;
    if (*s >= L'0' && *s <= L'9') {
        if (!camsetup_parse_u32(s, &magnitude) || magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
            return 0;
    }
    *out = negative ? (int32_t)(0u - magnitude) : (int32_t)magnitude;
    return 1;
}

int camsetup_parse_double(const wchar_t *text, double *out)
{
    // Only the decimal form is taken (no hexadecimal, "inf" or "nan" of the C library), copied out
    // before conversion so that the number ends where the decimal form ends.
    const wchar_t *s = camsetup_skip_blanks(text);
    char number[80];
    size_t n = 0, digits = 0;
    auto take = [&](wchar_t c) {
        if (n + 1 < sizeof(number))
            number[n++] = (char)c;
    };
    if (*s == L'-' || *s == L'+')
        take(*s++);
    for (; *s >= L'0' && *s <= L'9'; s++, digits++)
        take(*s);
    if (*s == L'.') {
        take(*s++);
        for (; *s >= L'0' && *s <= L'9'; s++, digits++)
            take(*s);
    }
    if (!digits) {
        *out = 0.0;
        return 1;
    }
    const wchar_t *e = s;
    if (*e == L'e' || *e == L'E') {
        const wchar_t *d = e + 1;
        if (*d == L'-' || *d == L'+')
            d++;
        if (*d >= L'0' && *d <= L'9') {
            for (; e < d; e++)
                take(*e);
            for (; *e >= L'0' && *e <= L'9'; e++)
                take(*e);
        }
    }
    if (n + 1 >= sizeof(number))
        return 0; // more digits than any value the options hold is written with
    number[n] = 0;
    double v = strtod(number, nullptr);
    if (!isfinite(v))
        return 0;
    *out = v;
    return 1;
}

static void camsetup_format(wchar_t *out, const wchar_t *format, double v)
{
    _snwprintf(out, CS_TEXT_CHARS - 1, format, v);
    out[CS_TEXT_CHARS - 1] = 0;
}

static void camsetup_format_u32(wchar_t *out, uint32_t v)
{
    _snwprintf(out, CS_TEXT_CHARS - 1, L"%u", v);
    out[CS_TEXT_CHARS - 1] = 0;
}

static void camsetup_format_i32(wchar_t *out, int32_t v)
{
    _snwprintf(out, CS_TEXT_CHARS - 1, L"%d", v);
    out[CS_TEXT_CHARS - 1] = 0;
}

static void camsetup_copy_path(wchar_t *out, const wchar_t *path)
{
    size_t n = wcsnlen(path, FILE_PATH_CHARS - 1);
    memcpy(out, path, n * sizeof(wchar_t));
    out[n] = 0;
}

void camsetup_load(const camera_options *o, camsetup_controls *c)
{
    c->wb = o->wb_mode >= 1 && o->wb_mode <= 4 ? (int)o->wb_mode : 0;
    c->quality = o->quality >= 1 && o->quality <= 3 ? (int)o->quality : 0;
    for (int i = 0; i < 4; i++) {
        camsetup_format_u32(c->edits[CS_GREY_X + i], o->grey_box[i]);
        camsetup_format(c->edits[CS_MUL_RED + i], L"%.5g", o->custom_mul[i]);
    }
    c->checks[CS_SRGB] = o->gamma_srgb ? 1 : 0;
    camsetup_format(c->edits[CS_GAMMA_POW], L"%.5g", o->gamma_pow);
    camsetup_format(c->edits[CS_GAMMA_TOE], L"%.5g", o->gamma_toe);
    c->checks[CS_NO_AUTO_BRIGHT] = o->no_auto_bright ? 1 : 0;
    c->checks[CS_EMBEDDED_MATRIX] = o->use_embedded_matrix ? 1 : 0;
    c->checks[CS_NO_STRETCH] = o->no_stretch_rotate ? 1 : 0;
    c->checks[CS_FOUR_COLOR] = o->four_color ? 1 : 0;
    c->checks[CS_THRESHOLDS_AUTO] = o->thresholds_auto ? 1 : 0;
    camsetup_format_i32(c->edits[CS_SATURATION], (int32_t)o->saturation);
    camsetup_format_i32(c->edits[CS_DENOISE], o->denoise);
    c->highlight_item = o->highlight_mode < CS_HIGHLIGHT_MODES ? (int)o->highlight_mode : -1;
    c->checks[CS_MEDIAN] = o->median_on ? 1 : 0;
    camsetup_format_i32(c->edits[CS_MEDIAN_PASSES], o->median_passes);
    c->checks[CS_ABERRATION] = o->ca_on ? 1 : 0;
    camsetup_format(c->edits[CS_CA_RED], L"%.6g", o->ca_red);
    camsetup_format(c->edits[CS_CA_BLUE], L"%.6g", o->ca_blue);
    camsetup_copy_path(c->edits[CS_DEAD_PIXELS], o->dead_pixels_path);
    camsetup_copy_path(c->edits[CS_DARK_FRAME], o->dark_frame_path);
}

// Each reader stores the field only when the text gives a value the decoder can use, and counts
// a refusal otherwise.
static void camsetup_store_u32(const wchar_t *text, uint32_t max, uint32_t *field, int *refused)
{
    uint32_t v;
    if (camsetup_parse_u32(text, &v) && v <= max)
        *field = v;
    else
        ++*refused;
}

static void camsetup_store_double(const wchar_t *text, double min, bool min_inclusive, double *field, int *refused)
{
    double v;
    if (camsetup_parse_double(text, &v) && (min_inclusive ? v >= min : v > min))
        *field = v;
    else
        ++*refused;
}

static void camsetup_store_path(const wchar_t *text, wchar_t *field, int *refused)
{
    // A longer name cut to fit would name another file.
    size_t n = wcsnlen(text, CS_TEXT_CHARS);
    if (n >= FILE_PATH_CHARS) {
        ++*refused;
        return;
    }
    memcpy(field, text, n * sizeof(wchar_t));
    memset(field + n, 0, (FILE_PATH_CHARS - n) * sizeof(wchar_t));
}

int camsetup_store(const camsetup_controls *c, camera_options *o)
{
    int refused = 0;
    o->wb_mode = c->wb >= 1 && c->wb <= 4 ? (uint32_t)c->wb : 0;
    for (int i = 0; i < 4; i++)
        camsetup_store_u32(c->edits[CS_GREY_X + i], 0xFFFFFFFFu, &o->grey_box[i], &refused);
    // Multipliers: 0 is the decoder's "not given"; a negative one is no multiplier.
    for (int i = 0; i < 4; i++) {
        double v = o->custom_mul[i];
        camsetup_store_double(c->edits[CS_MUL_RED + i], 0.0, true, &v, &refused);
        if (v <= FLT_MAX)
            o->custom_mul[i] = (float)v;
        else
            refused++;
    }
    o->quality = c->quality >= 1 && c->quality <= 3 ? (uint32_t)c->quality : 0;
    o->gamma_srgb = c->checks[CS_SRGB] ? 1 : 0;
    // The decoder raises to the power's reciprocal.
    camsetup_store_double(c->edits[CS_GAMMA_POW], 0.0, false, &o->gamma_pow, &refused);
    camsetup_store_double(c->edits[CS_GAMMA_TOE], -DBL_MAX, true, &o->gamma_toe, &refused);
    o->no_auto_bright = c->checks[CS_NO_AUTO_BRIGHT] ? 1 : 0;
    o->use_embedded_matrix = c->checks[CS_EMBEDDED_MATRIX] ? 1 : 0;
    o->no_stretch_rotate = c->checks[CS_NO_STRETCH] ? 1 : 0;
    o->four_color = c->checks[CS_FOUR_COLOR] ? 1 : 0;
    o->thresholds_auto = c->checks[CS_THRESHOLDS_AUTO] ? 1 : 0;
    // Both reach the decoder as signed values.
    camsetup_store_u32(c->edits[CS_SATURATION], 0x7FFFFFFFu, &o->saturation, &refused);
    uint32_t denoise = (uint32_t)o->denoise;
    camsetup_store_u32(c->edits[CS_DENOISE], 0x7FFFFFFFu, &denoise, &refused);
    o->denoise = (int32_t)denoise;
    camsetup_store_u32(c->highlight_text, CS_HIGHLIGHT_MODES - 1, &o->highlight_mode, &refused);
    o->median_on = c->checks[CS_MEDIAN] ? 1 : 0;
    int32_t passes;
    if (camsetup_parse_i32(c->edits[CS_MEDIAN_PASSES], &passes) && passes <= CAMERA_MEDIAN_PASSES_MAX)
        o->median_passes = passes;
    else
        refused++;
    o->ca_on = c->checks[CS_ABERRATION] ? 1 : 0;
    // Scale factors of the red and blue layers: 0 would collapse a layer onto its centre.
    camsetup_store_double(c->edits[CS_CA_RED], 0.0, false, &o->ca_red, &refused);
    camsetup_store_double(c->edits[CS_CA_BLUE], 0.0, false, &o->ca_blue, &refused);
    camsetup_store_path(c->edits[CS_DEAD_PIXELS], o->dead_pixels_path, &refused);
    camsetup_store_path(c->edits[CS_DARK_FRAME], o->dark_frame_path, &refused);
    return refused;
}

bool camsetup_edit_enabled(const camsetup_controls *c, int e)
{
    switch (e) {
    case CS_GAMMA_POW:
    case CS_GAMMA_TOE:
        return !c->checks[CS_SRGB];
    case CS_SATURATION:
    case CS_DENOISE:
        return !c->checks[CS_THRESHOLDS_AUTO];
    case CS_MEDIAN_PASSES:
        return c->checks[CS_MEDIAN] != 0;
    case CS_CA_RED:
    case CS_CA_BLUE:
        return c->checks[CS_ABERRATION] != 0;
    default:
        return true;
    }
}
