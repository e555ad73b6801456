// Defaults of the camera options.
#include "camera_options.h"
#include "view_state.h"
#include <string.h>

void doc_reset_camera_options()
{
    camera_options *o = &view_state.camera_options;
    memset(o, 0, sizeof(*o));
    o->wb_mode = 1;
    for (int i = 0; i < 4; i++)
        o->custom_mul[i] = 1.0f;
    o->grey_box[2] = 9999;
    o->grey_box[3] = 9999;
    o->quality = 3;
    o->thresholds_auto = 1;
    o->saturation = 4096;
    o->denoise = 64;
    o->ca_red = 1.0001;
    o->ca_blue = 0.9999;
    o->gamma_srgb = 1;
    o->gamma_pow = 2.222;
    o->gamma_toe = 4.5;
}
