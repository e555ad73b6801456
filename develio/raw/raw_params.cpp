// The camera options as the RAW decoder's processing parameters.
#include "raw_params.h"
#include <windows.h>
#include <string.h>
#include "camera_options.h"
#include "file_util.h"

// The decoder keeps the two pointers and opens the files during processing, after recycling the
// previous file; these buffers outlive any decoder use.
static char raw_bad_pixels_path[FILE_PATH_CHARS * 2];
static char raw_dark_frame_path[FILE_PATH_CHARS * 2];

int raw_path_to_ansi(const wchar_t *path, char *out, int out_bytes)
{
    memset(out, 0, out_bytes);
    if (!path || !path[0])
        return 0;
    // Without WC_NO_BEST_FIT_CHARS a look-alike such as a fullwidth reverse solidus becomes a
    // real separator, naming another file than the user chose.
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, out, out_bytes, nullptr, &lossy);
    if (n <= 0 || lossy) {
        memset(out, 0, out_bytes);
        return 0;
    }
    return 1;
}

static char *raw_existing_path(const wchar_t *path, char *buf, int buf_bytes)
{
    if (!path[0] || !file_exists(path))
        return nullptr;
    return raw_path_to_ansi(path, buf, buf_bytes) ? buf : nullptr;
}

void raw_set_params(libraw_output_params_t *p, const camera_options *o)
{
    p->output_bps = 16;

    p->use_auto_wb = 0;
    p->use_camera_wb = 0;
    p->greybox[0] = 0;
    p->greybox[1] = 0;
    p->greybox[2] = 9999;
    p->greybox[3] = 9999;
    for (int i = 0; i < 4; i++)
        p->user_mul[i] = 1.0f;
    switch (o->wb_mode) {
    case 1:
        p->use_camera_wb = 1;
        break;
    case 2:
        p->use_auto_wb = 1;
        break;
    case 3:
        for (int i = 0; i < 4; i++)
            p->greybox[i] = o->grey_box[i];
        p->use_auto_wb = 1;
        break;
    case 4:
        // The decoder wants red, green, blue, second green; the options hold red, green,
        // second green, blue.
        p->user_mul[0] = o->custom_mul[0];
        p->user_mul[1] = o->custom_mul[1];
        p->user_mul[2] = o->custom_mul[3];
        p->user_mul[3] = o->custom_mul[2];
        break;
    default:
        break;
    }

    p->highlight = o->highlight_mode <= 9 ? (int)o->highlight_mode : 0;
    if (o->gamma_srgb) {
        p->gamm[0] = 1.0 / 2.2222;
        p->gamm[1] = 4.5;
    } else {
        p->gamm[0] = 1.0 / o->gamma_pow;
        p->gamm[1] = o->gamma_toe;
    }
    p->no_auto_bright = (int)o->no_auto_bright;
    // The decoder object lives from one development to the next, so the unticked choice sets the
    // decoder's own default again rather than leaving the last value.
    p->use_camera_matrix = o->use_embedded_matrix ? RAW_CAMERA_MATRIX_ALWAYS : RAW_CAMERA_MATRIX_DEFAULT;
    p->use_fuji_rotate = o->no_stretch_rotate ? 0 : 1;
    p->four_color_rgb = (int)o->four_color;
    p->user_qual = (int)o->quality;
    if (o->thresholds_auto) {
        p->user_sat = -1;
        p->threshold = 0.0f;
    } else {
        p->user_sat = (int)o->saturation;
        p->threshold = (float)o->denoise;
    }
    // The record may hold any count; the decoder gets one it finishes in reasonable time.
    int passes = o->median_on ? o->median_passes : 0;
    p->med_passes = passes < 0 ? 0 : passes > CAMERA_MEDIAN_PASSES_MAX ? CAMERA_MEDIAN_PASSES_MAX : passes;
    if (o->ca_on) {
        p->aber[0] = o->ca_red;
        p->aber[2] = o->ca_blue;
    } else {
        p->aber[0] = 1.0;
        p->aber[2] = 1.0;
    }
    p->bad_pixels = raw_existing_path(o->dead_pixels_path, raw_bad_pixels_path, sizeof(raw_bad_pixels_path));
    p->dark_frame = raw_existing_path(o->dark_frame_path, raw_dark_frame_path, sizeof(raw_dark_frame_path));
}
