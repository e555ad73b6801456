// Codes 0x13, 0x23, 0x03 (rank codes in groups of 4, 2 and one by one) and 4 (flag bits) of the pvx
// format, with the bit writer they share.
#include "pvx_codecs.h"
#include "pvx_internal.h"

#include <algorithm>

// Bit stream writer: bits go low bit first; whole bytes are stored (never OR-ed into the buffer), so
// the last byte's spare bits are always zero and the same input gives the same stream.
struct pvx_bit_sink {
    uint8_t *out;
    uint32_t capacity;
    uint32_t bytes; // whole bytes emitted
    uint64_t acc;   // pending bits, fewer than 8 between calls
    uint32_t pending;
};

static inline uint64_t pvx_bits_used(const pvx_bit_sink *s)
{
    return (uint64_t)s->bytes * 8 + s->pending;
}

// Bytes that the stream would take with `more` bits added.
static inline uint64_t pvx_bits_size(const pvx_bit_sink *s, uint32_t more)
{
    return (pvx_bits_used(s) + more + 7) >> 3;
}

// At most 57 bits per call.
static inline void pvx_bits_put(pvx_bit_sink *s, uint64_t value, uint32_t count)
{
    s->acc |= value << s->pending;
    s->pending += count;
    while (s->pending >= 8) {
        if (s->out)
            s->out[s->bytes] = (uint8_t)s->acc;
        s->bytes += 1;
        s->acc >>= 8;
        s->pending -= 8;
    }
}

static uint32_t pvx_bits_finish(pvx_bit_sink *s)
{
    if (s->pending) {
        if (s->out)
            s->out[s->bytes] = (uint8_t)s->acc;
        s->bytes += 1;
        s->acc = 0;
        s->pending = 0;
    }
    return s->bytes;
}

static void pvx_count_bytes(const uint8_t *in, uint32_t n, uint32_t counts[256])
{
    for (int v = 0; v < 256; ++v)
        counts[v] = 0;
    for (uint32_t i = 0; i < n; ++i)
        counts[in[i]] += 1;
}

// Ranks by falling count, ties to the smaller value (so absent values come last, ascending).
static void pvx_rank_table(const uint8_t *in, uint32_t n, uint8_t by_rank[256], uint8_t rank_of[256])
{
    uint32_t counts[256];
    pvx_count_bytes(in, n, counts);
    // One key per value: count above, the value's complement below, so a plain descending sort
    // (in place, nothing allocated) orders by count and then by ascending value.
    uint64_t keys[256];
    for (int v = 0; v < 256; ++v)
        keys[v] = ((uint64_t)counts[v] << 8) | (uint64_t)(255 - v);
    std::sort(keys, keys + 256, [](uint64_t a, uint64_t b) { return a > b; });
    for (int r = 0; r < 256; ++r) {
        uint8_t v = (uint8_t)(255 - (keys[r] & 0xFF));
        by_rank[r] = v;
        rank_of[v] = (uint8_t)r;
    }
}

static inline uint32_t pvx_bit_length(uint32_t v)
{
    uint32_t len = 0;
    while (v) {
        ++len;
        v >>= 1;
    }
    return len;
}

// Shared start of the rank codes: the table, or false when 256 bytes do not fit.
static bool pvx_rank_start(pvx_bit_sink *s, const uint8_t *in, uint32_t n, uint8_t rank_of[256])
{
    uint8_t by_rank[256];
    pvx_rank_table(in, n, by_rank, rank_of);
    if (s->capacity < 256)
        return false;
    if (s->out)
        pvx_copy_bytes(s->out, by_rank, 256);
    s->bytes = 256;
    return true;
}

static inline bool pvx_rank_over_budget(const pvx_bit_sink *s, uint32_t n)
{
    return pvx_bits_size(s, 0) >= (uint64_t)n + 16;
}

// Groups of `group` ranks (4 or 2): 3 bits k - 1, then each rank in k bits, k the bit length of the
// largest. The last group reads past the block's end; a decoder drops those values by the known size.
static uint32_t pvx_pack_rank_groups(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n, uint32_t group)
{
    pvx_bit_sink s = {out, capacity, 0, 0, 0};
    uint8_t rank_of[256];
    if (!pvx_rank_start(&s, in, n, rank_of))
        return 0;
    for (uint32_t i = 0; i < n; i += group) {
        if (pvx_rank_over_budget(&s, n))
            return 0;
        uint32_t ranks[4];
        uint32_t all = 0;
        for (uint32_t t = 0; t < group; ++t) {
            ranks[t] = rank_of[in[i + t]];
            all |= ranks[t];
        }
        uint32_t k = all ? pvx_bit_length(all) : 1;
        if (pvx_bits_size(&s, 3 + group * k) > capacity)
            return 0;
        pvx_bits_put(&s, k - 1, 3);
        for (uint32_t t = 0; t < group; ++t)
            pvx_bits_put(&s, ranks[t], k);
    }
    return pvx_bits_finish(&s);
}

uint32_t pvx_pack_rank4(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n)
{
    return pvx_pack_rank_groups(out, capacity, in, n, 4);
}

uint32_t pvx_pack_rank2(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n)
{
    return pvx_pack_rank_groups(out, capacity, in, n, 2);
}

uint32_t pvx_pack_rank1(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n)
{
    pvx_bit_sink s = {out, capacity, 0, 0, 0};
    uint8_t rank_of[256];
    if (!pvx_rank_start(&s, in, n, rank_of))
        return 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (pvx_rank_over_budget(&s, n))
            return 0;
        uint32_t r = rank_of[in[i]];
        uint32_t c = r < 4 ? 0 : r < 16 ? 1 : r < 64 ? 2 : 3;
        if (pvx_bits_size(&s, 2 + 2 * c + 2) > capacity)
            return 0;
        pvx_bits_put(&s, c | (r << 2), 2 + 2 * c + 2);
    }
    return pvx_bits_finish(&s);
}

uint32_t pvx_pack_flagbit(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n)
{
    uint32_t counts[256];
    pvx_count_bytes(in, n, counts);
    uint32_t m = 0;
    for (uint32_t v = 1; v < 256; ++v)
        if (counts[v] > counts[m])
            m = v;
    uint64_t body = ((uint64_t)9 * n - (uint64_t)8 * counts[m] + 7) / 8;
    if (body > n)
        return n + 255;
    uint32_t size = (uint32_t)(1 + body);
    // Every code but the last starts below n + 16 bytes, so only the capacity can stop this codec.
    if (size > capacity)
        return 0;
    if (!out)
        return size;
    pvx_bit_sink s = {out, capacity, 1, 0, 0};
    out[0] = (uint8_t)m;
    for (uint32_t i = 0; i < n; ++i) {
        if (in[i] == m)
            pvx_bits_put(&s, 1, 1);
        else
            pvx_bits_put(&s, (uint64_t)in[i] << 1, 9);
    }
    return pvx_bits_finish(&s);
}

pvx_codec_fn pvx_codec_for_id(uint8_t id)
{
    switch (id) {
    case PVX_CODEC_RLE:
        return pvx_pack_rle;
    case PVX_CODEC_DELTA_RLE:
        return pvx_pack_delta_rle;
    case PVX_CODEC_RANK4:
        return pvx_pack_rank4;
    case PVX_CODEC_RANK2:
        return pvx_pack_rank2;
    case PVX_CODEC_RANK1:
        return pvx_pack_rank1;
    case PVX_CODEC_FLAGBIT:
        return pvx_pack_flagbit;
    default:
        return nullptr;
    }
}
