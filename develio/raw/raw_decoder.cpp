// The processed picture written out in bands of rows: the decoder's own copy is one loop on one
// thread, and on a fresh block most of its time goes into the system handing out pages, which
// several processors do at once.
#include "raw_decoder.h"
#include <stdint.h>
#include "util_bands.h"

int raw_copy_threads = 0;

struct raw_copy_job {
    const ushort (*image)[4];
    const ushort *curve;
    unsigned char *dst;
    int64_t stride;            // bytes
    int width, height, colors; // as written, after a quarter turn
    // Source pixel of written (row, col): origin + row * row_step + col * col_step.
    int64_t origin, row_step, col_step;
};

static void raw_copy_band(void *ctx, uint32_t index, uint32_t count)
{
    const raw_copy_job *job = (const raw_copy_job *)ctx;
    int first = (int)util_band_start((uint64_t)job->height, index, count);
    int end = (int)util_band_start((uint64_t)job->height, index + 1, count);
    for (int row = first; row < end; row++) {
        ushort *out = (ushort *)(job->dst + row * job->stride);
        int64_t s = job->origin + row * job->row_step;
        for (int col = 0; col < job->width; col++, s += job->col_step)
            for (int c = 0; c < job->colors; c++)
                *out++ = job->curve[job->image[s][c]];
    }
}

// The decoder's pixel index of an output position: a quarter turn swaps row and column, then
// each flip mirrors one of them, on the stored size.
static int64_t raw_flip_index(int flip, int height, int width, int64_t row, int64_t col)
{
    if (flip & 4) {
        int64_t t = row;
        row = col;
        col = t;
    }
    if (flip & 2)
        row = height - 1 - row;
    if (flip & 1)
        col = width - 1 - col;
    return row * width + col;
}

int raw_decoder::copy_processed(void *dst, int stride)
{
    if ((imgdata.progress_flags & LIBRAW_PROGRESS_THUMB_MASK) < LIBRAW_PROGRESS_PRE_INTERPOLATE || !imgdata.image)
        return LIBRAW_OUT_OF_ORDER_CALL;
    if (imgdata.params.output_bps != 16)
        return copy_mem_image(dst, stride, 0);

    // The output curve exactly as the decoder's copy sets it: the white point from the histogram
    // unless automatic brightness is off.
    if (libraw_internal_data.output_data.histogram) {
        int perc, val, total, t_white = 0x2000, c;
        perc = imgdata.sizes.width * imgdata.sizes.height * imgdata.params.auto_bright_thr;
        if (libraw_internal_data.internal_output_params.fuji_width)
            perc /= 2;
        if (!((imgdata.params.highlight & ~2) || imgdata.params.no_auto_bright))
            for (t_white = c = 0; c < imgdata.idata.colors; c++) {
                for (val = 0x2000, total = 0; --val > 32;)
                    if ((total += libraw_internal_data.output_data.histogram[c][val]) > perc)
                        break;
                if (t_white < val)
                    t_white = val;
            }
        gamma_curve(imgdata.params.gamm[0], imgdata.params.gamm[1], 2, (t_white << 3) / imgdata.params.bright);
    }

    int flip = imgdata.sizes.flip, h = imgdata.sizes.height, w = imgdata.sizes.width;
    raw_copy_job job;
    job.image = imgdata.image;
    job.curve = imgdata.color.curve;
    job.dst = (unsigned char *)dst;
    job.stride = stride;
    job.width = flip & 4 ? h : w;
    job.height = flip & 4 ? w : h;
    job.colors = imgdata.idata.colors;
    job.origin = raw_flip_index(flip, h, w, 0, 0);
    job.col_step = raw_flip_index(flip, h, w, 0, 1) - job.origin;
    job.row_step = raw_flip_index(flip, h, w, 1, 0) - job.origin;
    uint32_t bands = util_band_count((uint64_t)w * h, UTIL_BAND_MIN_PIXELS, (uint64_t)job.height, raw_copy_threads);
    return util_run_bands(bands, raw_copy_band, &job) ? LIBRAW_SUCCESS : LIBRAW_UNSPECIFIED_ERROR;
}
