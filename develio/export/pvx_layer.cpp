// Pixel analysis of a layer (transparency, colour, palette) and the layout of its layer stream.
#include "pvx_layer.h"

#include <string.h>

// Palette lookup: the distinct words found so far, by hash, so that each pixel costs one probe
// instead of a comparison with every entry (256 colours on tens of megapixels would take seconds).
// The result is the same as the linear search: entries in order of first occurrence.
enum { pvx_slots = 1024 };

struct pvx_palette_index {
    uint32_t word[pvx_slots];
    int16_t entry[pvx_slots]; // -1 = free slot
};

static inline uint32_t pvx_slot_of(uint32_t word)
{
    return (word * 0x9E3779B1u) >> 22; // 10 bits
}

// Index of `word` in the palette, adding it when new; -1 when it would be the 257th.
static int pvx_palette_find(pvx_palette_index *ix, pvx_layer_plan *plan, uint32_t word)
{
    uint32_t slot = pvx_slot_of(word);
    while (ix->entry[slot] >= 0) {
        if (ix->word[slot] == word)
            return ix->entry[slot];
        slot = (slot + 1) & (pvx_slots - 1);
    }
    if (plan->palette_count == 256)
        return -1;
    ix->word[slot] = word;
    ix->entry[slot] = (int16_t)plan->palette_count;
    plan->palette[plan->palette_count] = word;
    return (int)plan->palette_count++;
}

// The three scans in one walk over the rows. While the palette holds, each pixel's index goes to
// `indices`, which becomes the index part of the stream if the palette layout wins.
static void pvx_analyse(const uint32_t *pixels, uint32_t width, uint32_t height, uint32_t stride, uint8_t *indices,
                        pvx_layer_plan *plan)
{
    pvx_palette_index ix;
    memset(ix.entry, 0xFF, sizeof ix.entry);
    uint8_t *next_index = indices;
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t *row = pixels + (size_t)stride * y;
        if (!plan->has_transparency) {
            uint32_t any = 0;
            for (uint32_t x = 0; x < width; ++x)
                any |= row[x] >> 24;
            plan->has_transparency = any != 0;
        }
        if (!plan->has_colour) {
            uint32_t any = 0;
            for (uint32_t x = 0; x < width; ++x)
                any |= (row[x] ^ (row[x] >> 8)) & 0xFFFF;
            plan->has_colour = any != 0;
        }
        if (!plan->palette_abandoned) {
            // Runs of one word are common, so the last lookup is remembered.
            uint32_t last_word = row[0];
            int last = pvx_palette_find(&ix, plan, last_word);
            for (uint32_t x = 0; x < width && last >= 0; ++x) {
                if (row[x] != last_word) {
                    last_word = row[x];
                    last = pvx_palette_find(&ix, plan, last_word);
                    if (last < 0)
                        break;
                }
                *next_index++ = (uint8_t)last;
            }
            plan->palette_abandoned = last < 0;
        }
    }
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
