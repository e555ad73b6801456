// Row steps of the layer analysis, with a plain and an SSE2 path that give the same results.
#pragma once
#include <stdint.h>

#include "pvx_layer.h"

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
static inline int pvx_palette_find(pvx_palette_index *ix, pvx_layer_plan *plan, uint32_t word)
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

// Bit 0: some word had a non-zero byte 3; bit 1: some word had unequal colour bytes. From the OR of
// the words and the OR of each word ^ (word >> 8).
static inline uint32_t pvx_flags_of(uint32_t all_words, uint32_t all_shifted_xor)
{
    return ((all_words >> 24) != 0 ? 1u : 0u) | ((all_shifted_xor & 0xFFFF) != 0 ? 2u : 0u);
}

// Where the palette walk stands between rows: the current run's word and index, the next index
// byte to write, and the OR of the words and of word ^ (word >> 8) seen (for pvx_flags_of).
struct pvx_walk {
    pvx_palette_index ix;
    uint32_t word;
    int index;
    uint8_t *out;
    uint32_t all_words, all_shifted_xor;
};

// The flags of one row.
uint32_t pvx_row_flags_plain(const uint32_t *row, uint32_t width);
uint32_t pvx_row_flags_sse2(const uint32_t *row, uint32_t width);

// Writes one row's palette indices, adding new words to the palette and gathering the row's words
// into the flag ORs. False when a 257th word appears (the walk then stands somewhere in the row).
bool pvx_row_indices_plain(const uint32_t *row, uint32_t width, pvx_walk *walk, pvx_layer_plan *plan);
bool pvx_row_indices_sse2(const uint32_t *row, uint32_t width, pvx_walk *walk, pvx_layer_plan *plan);
