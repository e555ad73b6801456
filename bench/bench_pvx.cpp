// Benchmark of the pvx writer: throughput and file size beside zlib on the same layer stream in 64 KiB
// pieces, and the pixel analysis (palette scan) beside a plain copy of the pixels.
#include "timing.h"

#include "pvx_layer.h"
#include "pvx_writer.h"
#include "rst_core.h"
#include "test_util.h"

#include <zlib.h>

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <vector>

namespace {

enum image_kind { photo_image, flat_image, noise_image, palette_image };
const char *const kind_names[] = {"photo", "flat", "noise", "palette"};

using rng = test_xorshift;

// Width and height of a 4:3 image of about `megapixels`.
void dimensions(double megapixels, uint32_t *w, uint32_t *h)
{
    *h = (uint32_t)sqrt(megapixels * 1e6 * 3 / 4);
    *w = (uint32_t)(megapixels * 1e6 / *h);
}

std::vector<uint32_t> make_image(image_kind kind, uint32_t w, uint32_t h)
{
    std::vector<uint32_t> px((size_t)w * h);
    rng r = {2024};
    double cx[64];
    for (int i = 0; i < 64; ++i)
        cx[i] = sin(i / 10.0);
    for (uint32_t y = 0; y < h; ++y) {
        uint32_t *row = px.data() + (size_t)y * w;
        double sy = sin(y / 97.0);
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t word;
            switch (kind) {
            case photo_image: {
                // Smooth tones across the frame, colour casts and a little sensor grain.
                double base = 118 + 70 * sy * cx[(x / 37) & 63] + 25 * cx[((x + y) / 11) & 63];
                uint32_t grain = r.next();
                int b = (int)(base + 18) + (int)(grain & 3), g = (int)base + (int)(grain >> 2 & 3),
                    red = (int)(base - 10 + 30 * sy) + (int)(grain >> 4 & 3);
                word = (uint32_t)(red & 255) << 16 | (uint32_t)(g & 255) << 8 | (uint32_t)(b & 255);
                break;
            }
            case flat_image:
                word = x < w / 2 ? 0x00406080u : 0x00F0E0D0u;
                break;
            case noise_image:
                word = r.next() & 0xFFFFFF;
                break;
            default: // 256 colours in bands
                word = ((x / 13 + y / 7) & 255) * 0x00010305u & 0xFFFFFF;
                break;
            }
            row[x] = word;
        }
    }
    return px;
}

pvx_layer_desc layer_of(std::vector<uint32_t> &px, uint32_t w, uint32_t h)
{
    pvx_layer_desc layer;
    memset(&layer, 0, sizeof layer);
    layer.image.kind = RST_KIND_MEM;
    layer.image.bits_per_pixel = 32;
    layer.image.width = w;
    layer.image.height = h;
    layer.image.stride = w;
    layer.image.pixels = px.data();
    return layer;
}

struct write_job {
    const pvx_layer_desc *layer;
    const wchar_t *path;
    int result;
};

void run_write(void *arg)
{
    write_job *j = (write_job *)arg;
    pvx_save_options opt = {};
    j->result = pvx_write_file(j->layer, j->path, &opt);
}

struct zlib_job {
    const uint8_t *stream;
    size_t size;
    int level;
    std::vector<uint8_t> out;
    size_t packed;
};

void run_zlib(void *arg)
{
    zlib_job *j = (zlib_job *)arg;
    j->packed = 0;
    for (size_t at = 0; at < j->size; at += 65536) {
        uLong n = (uLong)(j->size - at < 65536 ? j->size - at : 65536);
        uLongf room = (uLongf)j->out.size();
        compress2(j->out.data(), &room, j->stream + at, n, j->level);
        j->packed += room < n ? room : n; // a piece that does not shrink would be stored as it is
    }
}

struct scan_job {
    const uint32_t *px;
    uint32_t w, h;
    std::vector<uint8_t> *stream;
    pvx_layer_plan plan;
};

void run_scan(void *arg)
{
    scan_job *j = (scan_job *)arg;
    pvx_build_layer_stream(j->px, j->w, j->h, j->w, j->stream->data(), &j->plan);
}

struct copy_job {
    const uint32_t *px;
    size_t count;
    std::vector<uint32_t> *dst;
};

void run_copy(void *arg)
{
    copy_job *j = (copy_job *)arg;
    memcpy(j->dst->data(), j->px, j->count * 4);
}

uint64_t file_size(const wchar_t *path)
{
    WIN32_FILE_ATTRIBUTE_DATA fa;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &fa))
        return 0;
    return (uint64_t)fa.nFileSizeHigh << 32 | fa.nFileSizeLow;
}

void bench_image(image_kind kind, double megapixels, const wchar_t *path)
{
    uint32_t w, h;
    dimensions(megapixels, &w, &h);
    std::vector<uint32_t> px = make_image(kind, w, h);
    pvx_layer_desc layer = layer_of(px, w, h);
    int reps = megapixels > 2 ? 1 : 3;

    // The layer stream itself, for zlib to work on.
    std::vector<uint8_t> stream((size_t)w * h * 5 + 1024);
    scan_job scan = {px.data(), w, h, &stream, {}};
    run_scan(&scan);
    double stream_mb = (double)scan.plan.pixel_bytes / 1e6;

    write_job wj = {&layer, path, 0};
    double t_pvx = bench_best_ms(run_write, &wj, reps);
    double pvx_bytes = (double)file_size(path);

    zlib_job z1 = {stream.data(), (size_t)scan.plan.pixel_bytes, 1, std::vector<uint8_t>(compressBound(65536)), 0};
    zlib_job z6 = {stream.data(), (size_t)scan.plan.pixel_bytes, 6, std::vector<uint8_t>(compressBound(65536)), 0};
    double t_z1 = bench_best_ms(run_zlib, &z1, reps);
    double t_z6 = bench_best_ms(run_zlib, &z6, reps);

    char name[96];
    printf("-- %s %.0f MP (%ux%u, mode %d, stream %.1f MB)%s\n", kind_names[kind], megapixels, w, h, scan.plan.mode,
           stream_mb, wj.result == 1 ? "" : "  WRITE FAILED");
    snprintf(name, sizeof name, "pvx_write_handle %s %.0fMP", kind_names[kind], megapixels);
    bench_report(name, stream_mb / (t_pvx / 1000), "zlib-1", stream_mb / (t_z1 / 1000), "MB/s");
    bench_report(name, stream_mb / (t_pvx / 1000), "zlib-6", stream_mb / (t_z6 / 1000), "MB/s");
    snprintf(name, sizeof name, "pvx file size %s %.0fMP", kind_names[kind], megapixels);
    bench_report(name, pvx_bytes / 1e6, "zlib-1", (double)z1.packed / 1e6, "MB");
    bench_report(name, pvx_bytes / 1e6, "zlib-6", (double)z6.packed / 1e6, "MB");
}

void bench_scan(double megapixels)
{
    uint32_t w, h;
    dimensions(megapixels, &w, &h);
    std::vector<uint32_t> px = make_image(palette_image, w, h);
    std::vector<uint8_t> stream((size_t)w * h * 5 + 1024);
    std::vector<uint32_t> copy(px.size());
    scan_job scan = {px.data(), w, h, &stream, {}};
    copy_job cj = {px.data(), px.size(), &copy};
    double t_copy = bench_best_ms(run_copy, &cj, 3);
    run_scan(&scan);
    double mb = (double)px.size() * 4 / 1e6;
    char name[96];
    printf("-- palette scan, %u colours on %.0f MP (target at least 0.5x memcpy)\n", scan.plan.palette_count,
           megapixels);
    // On one thread, and in bands of rows as the writer runs it.
    for (int threads : {1, 0}) {
        pvx_scan_threads = threads;
        double t_scan = bench_best_ms(run_scan, &scan, 3);
        snprintf(name, sizeof name, "layer analysis + stream %.0fMP, %s", megapixels, threads ? "1 thread" : "bands");
        bench_report(name, mb / (t_scan / 1000), "memcpy of the pixels", mb / (t_copy / 1000), "MB/s");
    }
    pvx_scan_threads = 0;
}

} // namespace

// With the argument "scan", only the pixel analysis is measured.
int main(int argc, char **argv)
{
    bool scan_only = argc > 1 && strcmp(argv[1], "scan") == 0;
    rst_init();
    wchar_t tmp[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    swprintf(path, MAX_PATH, L"%sbench_pvx_%lu.pvx", tmp, GetCurrentProcessId());
    printf("pvx writer at codec level %d; zlib %s on the same layer stream in 64 KiB pieces\n", pvx_codec_level,
           zlibVersion());
    const double sizes[] = {1, 12, 24};
    for (double mp : sizes)
        for (image_kind kind : {photo_image, flat_image, noise_image})
            if (!scan_only)
                bench_image(kind, mp, path);
    bench_scan(24);
    DeleteFileW(path);
    return 0;
}
