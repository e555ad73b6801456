// One development as Develio makes it, over the program's memory stream.
#include "fuzz_decode.h"

#include "libraw.h"

#include <vector>

#include "raw_decoder.h"
#include "raw_params.h"
#include "raw_stream.h"
#include "raw_take.h"

// The program's checks on files it is handed; a fuzz case lives in memory only.
int file_exists(const wchar_t *)
{
    return 0;
}

// The stream's bytes here are the case's own copy: releasing them only lets go of them.
void raw_stream_release(raw_memory_stream *stream)
{
    stream->data_ = nullptr;
    stream->size_ = stream->pos_ = 0;
    raw_stream_watch(stream, false);
}

camera_options fuzz_camera_options(test_xorshift &r, bool vary)
{
    camera_options o = {};
    o.wb_mode = 1;
    for (float &m : o.custom_mul)
        m = 1.0f;
    o.grey_box[2] = o.grey_box[3] = 9999;
    o.quality = 3;
    o.thresholds_auto = 1;
    o.saturation = 4096;
    o.denoise = 64;
    o.ca_red = 1.0001;
    o.ca_blue = 0.9999;
    o.gamma_srgb = 1;
    o.gamma_pow = 2.222;
    o.gamma_toe = 4.5;
    if (!vary)
        return o;
    o.wb_mode = r.next() % 5;
    for (float &m : o.custom_mul)
        m = 0.25f + (float)(r.next() % 1000) / 250.0f;
    for (uint32_t &g : o.grey_box)
        g = r.next() % 80;
    o.highlight_mode = r.next() % 10;
    o.quality = r.next() % 4;
    o.four_color = r.next() % 2;
    o.no_auto_bright = r.next() % 2;
    o.no_stretch_rotate = r.next() % 2;
    o.thresholds_auto = r.next() % 2;
    o.saturation = r.next() % 70000;
    o.denoise = (int32_t)(r.next() % 1000);
    o.median_on = r.next() % 2;
    o.median_passes = (int32_t)(r.next() % 4);
    o.ca_on = r.next() % 2;
    o.ca_red = 0.99 + (r.next() % 200) / 10000.0;
    o.ca_blue = 0.99 + (r.next() % 200) / 10000.0;
    o.gamma_srgb = r.next() % 2;
    o.gamma_pow = 1.0 + (r.next() % 40) / 10.0;
    o.gamma_toe = (r.next() % 100) / 10.0;
    return o;
}

namespace {

int data_errors;

void count_data_error(void *, const char *, const int)
{
    data_errors++;
}

bool fatal(int code)
{
    return code < -100000;
}

} // namespace

#if KDS_LIBRAW_OPENMP
extern "C" void omp_set_num_threads(int);
#else
static void omp_set_num_threads(int)
{
}
#endif

fuzz_reach fuzz_develop(const uint8_t *data, size_t size, const camera_options &opt, int threads)
{
    omp_set_num_threads(threads);
    raw_copy_threads = threads;
    // As raw_stream_load leaves them: the file's bytes and a terminating 0.
    std::vector<uint8_t> bytes(data, data + size);
    bytes.push_back(0);
    raw_memory_stream stream;
    stream.data_ = bytes.data();
    stream.size_ = size;

    raw_decoder *lr = new raw_decoder();
    data_errors = 0;
    lr->set_dataerror_handler(count_data_error, nullptr);
    raw_set_params(&lr->imgdata.params, &opt);
    // As in Develio: a failed open ends the development, and so do a declared size beyond its limit,
    // a fatal code and damaged data.
    bool ok = lr->open_datastream(&stream) == LIBRAW_SUCCESS && raw48_check_declared(lr) == RAW_TAKE_OK;
    fuzz_reach reach = FUZZ_NOT_UNPACKED;
    if (ok) {
        reach = FUZZ_UNPACKED;
        raw_stream_watch(&stream, true);
        ok = !fatal(lr->unpack());
        raw_stream_watch(&stream, false);
        if (raw_stream_missed_data(&stream))
            data_errors++;
        ok = ok && data_errors == 0;
    }
    // Develio never asks for half size. It halves both sides of a mosaic picture kept as one sample a
    // pixel (raw2image_start); a picture of whole pixels keeps its size.
    const libraw_image_sizes_t &s = lr->imgdata.sizes;
    const libraw_rawdata_t &rd = lr->imgdata.rawdata;
    const uint64_t pixels = (uint64_t)s.width * s.height;
    const bool halves = lr->imgdata.idata.filters && !rd.color3_image && !rd.color4_image && !rd.float3_image &&
                        !rd.float4_image;
    if (pixels > FUZZ_PROCESS_PIXELS) {
        lr->imgdata.params.half_size = 1;
        ok = ok && halves && pixels / 4 <= FUZZ_PROCESS_PIXELS;
    }
    ok = ok && !fatal(lr->dcraw_process()) && data_errors == 0;
    if (ok) {
        reach = lr->imgdata.params.half_size ? FUZZ_PROCESSED_HALF : FUZZ_PROCESSED;
        // Develio's take-over of the picture, limits and bands included (raw_take.cpp).
        raw48_image taken = {};
        if (raw48_take_processed(lr, &taken, nullptr) == RAW_TAKE_OK)
            raw48_release(&taken);
    }
    lr->recycle_datastream();
    lr->recycle();
    delete lr;
    return reach;
}
