// Compression passes of one piece: size every enabled codec, run the smallest, repeat.
#include "pvx_compress.h"
#include "pvx_codecs.h"

#include <string.h>

struct pvx_codec_set {
    uint32_t count;
    uint8_t ids[6];
};

static const pvx_codec_set pvx_level_sets[4] = {
    {3, {PVX_CODEC_RLE, PVX_CODEC_DELTA_RLE, PVX_CODEC_RANK4}},
    {1, {PVX_CODEC_RLE}},
    {5, {PVX_CODEC_RLE, PVX_CODEC_DELTA_RLE, PVX_CODEC_RANK4, PVX_CODEC_RANK2, PVX_CODEC_RANK1}},
    {6, {PVX_CODEC_RLE, PVX_CODEC_DELTA_RLE, PVX_CODEC_RANK4, PVX_CODEC_RANK2, PVX_CODEC_RANK1, PVX_CODEC_FLAGBIT}},
};

static const pvx_codec_set *pvx_set_of_level(uint8_t level)
{
    return level >= 1 && level <= 3 ? &pvx_level_sets[level] : &pvx_level_sets[0];
}

// Some codecs read up to 3 bytes past the data; those are kept zero so that the spare bits and bytes
// they leave in the stream never carry what an earlier pass or piece left in the buffer.
static const uint32_t pvx_overread = 3;

uint32_t pvx_compress_piece(uint8_t *work[2], uint32_t capacity, uint32_t n, uint8_t level, uint8_t ids[16],
                            const uint8_t **payload)
{
    const pvx_codec_set *set = pvx_set_of_level(level);
    memset(ids, 0, 16);
    uint8_t *cur = work[0];
    uint8_t *other = work[1];
    for (int pass = 0; pass < 15; ++pass) {
        memset(cur + n, 0, pvx_overread);
        uint32_t sizes[6];
        int64_t best = 2 * (int64_t)n;
        for (uint32_t c = 0; c < set->count; ++c) {
            sizes[c] = pvx_codec_for_id(set->ids[c])(nullptr, capacity, cur, n);
            if (sizes[c] && (int64_t)sizes[c] < best)
                best = sizes[c];
        }
        if (best >= (int64_t)n)
            break;
        uint32_t c = 0;
        while (sizes[c] != (uint32_t)best)
            ++c;
        uint32_t written = pvx_codec_for_id(set->ids[c])(other, capacity, cur, n);
        if (written != (uint32_t)best)
            break; // cannot happen: both modes run the same encoding; the data stays as it was
        ids[pass] = set->ids[c];
        n = written;
        uint8_t *t = cur;
        cur = other;
        other = t;
    }
    *payload = cur;
    return n;
}
