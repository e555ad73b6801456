// Pixel analysis of a layer (transparency, colour, palette) and the layout of its layer stream.
#include "pvx_layer.h"
#include "pvx_layer_rows.h"

#include "rst_core.h"
#include "util_bands.h"

#include <stdlib.h>
#include <string.h>

uint32_t pvx_row_flags_plain(const uint32_t *row, uint32_t width)
{
    uint32_t all_t = 0, all_c = 0;
    for (uint32_t x = 0; x < width; ++x) {
        all_t |= row[x];
        all_c |= row[x] ^ (row[x] >> 8);
    }
    return pvx_flags_of(all_t, all_c);
}

bool pvx_row_indices_plain(const uint32_t *row, uint32_t width, pvx_walk *walk, pvx_layer_plan *plan)
{
    uint32_t word = walk->word, all_t = 0, all_c = 0;
    int index = walk->index;
    uint8_t *out = walk->out;
    bool held = true;
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        all_t |= p;
        all_c |= p ^ (p >> 8);
        if (p != word) {
            word = p;
            index = pvx_palette_find(&walk->ix, plan, word);
            if (index < 0) {
                held = false;
                break;
            }
        }
        *out++ = (uint8_t)index;
    }
    walk->word = word;
    walk->index = index;
    walk->out = out;
    walk->all_words |= all_t;
    walk->all_shifted_xor |= all_c;
    return held;
}

// The three scans in one walk over rows first_row .. end_row - 1, into `plan` (zero-filled by the
// caller). While the palette holds, each pixel's index goes to `indices` (the first row's first
// pixel), which becomes the index part of the stream if the palette layout wins, and the flags come
// from the same reads; after that the flags are scanned alone until both are known.
static void pvx_analyse_rows(const uint32_t *pixels, uint32_t width, uint32_t first_row, uint32_t end_row,
                             uint32_t stride, uint8_t *indices, bool simd, pvx_layer_plan *plan)
{
    if (width == 0 || first_row >= end_row)
        return;
    pvx_walk walk;
    memset(&walk, 0, sizeof walk);
    memset(walk.ix.entry, 0xFF, sizeof walk.ix.entry);
    walk.out = indices;
    walk.word = pixels[(size_t)stride * first_row];
    walk.index = pvx_palette_find(&walk.ix, plan, walk.word);
    for (uint32_t y = first_row; y < end_row; ++y) {
        const uint32_t *row = pixels + (size_t)stride * y;
        uint32_t flags;
        if (!plan->palette_abandoned) {
            bool held =
                simd ? pvx_row_indices_sse2(row, width, &walk, plan) : pvx_row_indices_plain(row, width, &walk, plan);
            plan->palette_abandoned = !held;
            // A row cut short by the 257th word still has its flags scanned whole.
            flags = held ? pvx_flags_of(walk.all_words, walk.all_shifted_xor)
                         : (simd ? pvx_row_flags_sse2(row, width) : pvx_row_flags_plain(row, width));
        } else if (!plan->has_transparency || !plan->has_colour) {
            flags = simd ? pvx_row_flags_sse2(row, width) : pvx_row_flags_plain(row, width);
        } else {
            break;
        }
        plan->has_transparency |= (flags & 1) != 0;
        plan->has_colour |= (flags & 2) != 0;
    }
}

int pvx_scan_threads = 0;

// The layer cut into bands of rows, each analysed with a palette of its own; the palettes are then
// merged in band order and the bands' indices mapped to the merged palette.
struct pvx_scan_job {
    const uint32_t *pixels;
    uint32_t width, height, stride;
    uint8_t *indices;
    bool simd;
    pvx_layer_plan bands[UTIL_MAX_BANDS];
    uint8_t map[UTIL_MAX_BANDS][256]; // a band's palette entry -> the merged palette's
};

static void pvx_scan_band(void *ctx, uint32_t index, uint32_t count)
{
    pvx_scan_job *job = (pvx_scan_job *)ctx;
    uint32_t first = (uint32_t)util_band_start(job->height, index, count);
    uint32_t end = (uint32_t)util_band_start(job->height, index + 1, count);
    pvx_analyse_rows(job->pixels, job->width, first, end, job->stride, job->indices + (size_t)first * job->width,
                     job->simd, &job->bands[index]);
}

static void pvx_map_band(void *ctx, uint32_t index, uint32_t count)
{
    pvx_scan_job *job = (pvx_scan_job *)ctx;
    if (index == 0) // the first band's palette begins the merged one: its indices stand as they are
        return;
    const uint8_t *map = job->map[index];
    uint8_t *p = job->indices + util_band_start(job->height, index, count) * job->width;
    uint8_t *end = job->indices + util_band_start(job->height, index + 1, count) * job->width;
    for (; p < end; ++p)
        *p = map[*p];
}

// Merging in band order keeps the order of first occurrence: every word a band adds first occurs
// in that band, after every word of the bands before it. A band that gave up its palette had more
// than 256 words, so the layer has too; its first 256 hold every word the merged palette can still
// take, so the merged palette is the one a single walk would have.
static void pvx_merge_bands(pvx_scan_job *job, uint32_t count, pvx_layer_plan *plan)
{
    pvx_palette_index ix;
    memset(ix.entry, 0xFF, sizeof ix.entry);
    for (uint32_t b = 0; b < count; ++b) {
        const pvx_layer_plan *band = &job->bands[b];
        plan->has_transparency |= band->has_transparency;
        plan->has_colour |= band->has_colour;
        for (uint32_t e = 0; e < band->palette_count && !plan->palette_abandoned; ++e) {
            int merged = pvx_palette_find(&ix, plan, band->palette[e]);
            plan->palette_abandoned = merged < 0;
            job->map[b][e] = (uint8_t)merged;
        }
        plan->palette_abandoned |= band->palette_abandoned;
    }
}

static void pvx_analyse(const uint32_t *pixels, uint32_t width, uint32_t height, uint32_t stride, uint8_t *indices,
                        pvx_layer_plan *plan)
{
    const bool simd = rst_cpu_level >= 2;
    uint32_t count = util_band_count((uint64_t)width * height, UTIL_BAND_MIN_PIXELS, height, pvx_scan_threads);
    if (count > 1) {
        pvx_scan_job *job = (pvx_scan_job *)calloc(1, sizeof(pvx_scan_job));
        if (job) {
            job->pixels = pixels;
            job->width = width;
            job->height = height;
            job->stride = stride;
            job->indices = indices;
            job->simd = simd;
            bool done = util_run_bands(count, pvx_scan_band, job) != 0;
            if (done) {
                pvx_merge_bands(job, count, plan);
                if (plan->has_colour && !plan->palette_abandoned)
                    done = util_run_bands(count, pvx_map_band, job) != 0;
            }
            free(job);
            if (done)
                return;
            // A fault in a band: the analysis again on this thread, where it meets the caller's guard.
            memset(plan, 0, sizeof *plan);
        }
    }
    pvx_analyse_rows(pixels, width, 0, height, stride, indices, simd, plan);
}

void pvx_build_layer_stream(const uint32_t *pixels, uint32_t width, uint32_t height, uint32_t stride, uint8_t *stream,
                            pvx_layer_plan *plan)
{
    memset(plan, 0, sizeof *plan);
    uint64_t area = (uint64_t)width * height;
    pvx_analyse(pixels, width, height, stride, stream + 1024, plan);

    if (plan->has_colour && !plan->palette_abandoned) {
        plan->mode = PVX_MODE_PALETTE;
        plan->plane_count = 1;
        for (uint32_t e = 0; e < 256; ++e) {
            uint32_t word = e < plan->palette_count ? plan->palette[e] : 0;
            stream[4 * e] = (uint8_t)word;
            stream[4 * e + 1] = (uint8_t)(word >> 8);
            stream[4 * e + 2] = (uint8_t)(word >> 16);
            stream[4 * e + 3] = (uint8_t)(word >> 24);
        }
        plan->pixel_bytes = 1024 + area;
        return;
    }

    uint8_t *plane[4];
    if (plan->has_colour) {
        plan->mode = PVX_MODE_COLOUR;
        plan->plane_count = plan->has_transparency ? 4 : 3;
        for (int b = 0; b < 4; ++b)
            plane[b] = stream + area * b;
    } else {
        plan->mode = PVX_MODE_GREY;
        plan->plane_count = plan->has_transparency ? 2 : 1;
        plane[0] = stream;
        plane[3] = stream + area;
    }
    plan->pixel_bytes = area * plan->plane_count;

    bool colour = plan->mode == PVX_MODE_COLOUR;
    bool transparency = plan->has_transparency;
    size_t k = 0;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t *row = pixels + (size_t)stride * y;
        for (uint32_t x = 0; x < width; ++x, ++k) {
            uint32_t p = row[x];
            plane[0][k] = (uint8_t)p;
            if (colour) {
                plane[1][k] = (uint8_t)(p >> 8);
                plane[2][k] = (uint8_t)(p >> 16);
            }
            if (transparency)
                plane[3][k] = (uint8_t)(p >> 24);
        }
    }
}
