// Codes 1 and 2 of the pvx format: run-length and delta run-length byte tokens.
#include "pvx_codecs.h"
#include "pvx_internal.h"

// Runs, smooth stretches and literal searches never reach further than this.
static const uint32_t pvx_span_max = 0x20000;

// Gives up once the output has reached the block's size plus 16 (checked before every token).
static bool pvx_over_budget(const pvx_byte_sink *s, uint32_t n)
{
    return (uint64_t)s->size >= (uint64_t)n + 16;
}

// Writes a literal of `len` bytes from in[i]; returns how far the input advances, 0 when it does not
// fit. Literals of 1 or 2 bytes are stored as three (the following bytes, past the block's end at its
// tail): the shortest literal token holds three, and a decoder only sees the correct bytes.
static uint32_t pvx_emit_literal(pvx_byte_sink *s, const uint8_t *in, uint32_t i, uint32_t len)
{
    if (len > 128) {
        if (!pvx_sink_room(s, 5 + len))
            return 0;
        pvx_sink_byte(s, 0x01);
        pvx_sink_u32(s, len);
        pvx_sink_bytes(s, in + i, len);
        return len;
    }
    if (len < 3)
        len = 3;
    if (!pvx_sink_room(s, 1 + len))
        return 0;
    pvx_sink_byte(s, (uint8_t)(len - 1));
    pvx_sink_bytes(s, in + i, len);
    return len;
}

static uint32_t pvx_finish(pvx_byte_sink *s, uint32_t n)
{
    if (pvx_over_budget(s, n) || !pvx_sink_room(s, 1))
        return 0;
    pvx_sink_byte(s, 0x00);
    return s->size;
}

// Literal length for code 1: up to the first place where three equal bytes start (four when that
// place is within the first four bytes), ending at the latest 4 bytes before the block's end.
static uint32_t pvx_rle_literal_len(const uint8_t *in, uint32_t i, uint32_t n)
{
    uint32_t rem = n - i;
    if (rem < 6)
        return rem;
    uint32_t j = 0;
    while (i + 4 + j < n && j < pvx_span_max) {
        const uint8_t *p = in + i + j;
        if (p[0] == p[1] && p[1] == p[2] && (j > 3 || p[3] == p[0]))
            break;
        ++j;
    }
    return j;
}

uint32_t pvx_pack_rle(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n)
{
    pvx_byte_sink s = {out, capacity, 0};
    uint32_t i = 0;
    while (i < n) {
        if (pvx_over_budget(&s, n))
            return 0;
        uint32_t limit = n - i < pvx_span_max ? n - i : pvx_span_max;
        uint32_t r = 1;
        while (r < limit && in[i + r] == in[i])
            ++r;
        if (r >= 3) {
            if (!pvx_sink_room(&s, r > 128 ? 6 : 2))
                return 0;
            if (r > 128) {
                pvx_sink_byte(&s, 0x80);
                pvx_sink_u32(&s, r);
            } else {
                pvx_sink_byte(&s, (uint8_t)((r - 1) | 0x80));
            }
            pvx_sink_byte(&s, in[i]);
            i += r;
            continue;
        }
        uint32_t advance = pvx_emit_literal(&s, in, i, pvx_rle_literal_len(in, i, n));
        if (!advance)
            return 0;
        i += advance;
    }
    return pvx_finish(&s, n);
}

static inline bool pvx_smooth_step(uint8_t a, uint8_t b)
{
    return (a > b ? a - b : b - a) < 8;
}

// Literal length for code 2: up to and including the first byte from which six smooth steps follow,
// ending at the latest 11 bytes before the block's end; the rest of a block shorter than 16 bytes
// goes whole.
static uint32_t pvx_delta_literal_len(const uint8_t *in, uint32_t i, uint32_t n)
{
    uint32_t rem = n - i;
    if (rem < 16)
        return rem;
    uint32_t j = 0;
    while (i + 12 + j < n && j + 1 < pvx_span_max) {
        const uint8_t *p = in + i + j;
        bool smooth = true;
        for (int k = 0; k < 6 && smooth; ++k)
            smooth = pvx_smooth_step(p[k], p[k + 1]);
        if (smooth)
            break;
        ++j;
    }
    return j + 1;
}

uint32_t pvx_pack_delta_rle(uint8_t *out, uint32_t capacity, const uint8_t *in, uint32_t n)
{
    pvx_byte_sink s = {out, capacity, 0};
    uint32_t i = 0;
    while (i < n) {
        if (pvx_over_budget(&s, n))
            return 0;
        uint32_t limit = n - i < pvx_span_max ? n - i : pvx_span_max;
        uint32_t run = 1;
        while (run < limit && pvx_smooth_step(in[i + run - 1], in[i + run]))
            ++run;
        uint32_t e = run & ~1u;
        if (e >= 6) {
            if (!pvx_sink_room(&s, (e > 128 ? 5 : 1) + 1 + e / 2))
                return 0;
            if (e > 128) {
                pvx_sink_byte(&s, 0x80);
                pvx_sink_u32(&s, e);
            } else {
                pvx_sink_byte(&s, (uint8_t)((e - 1) | 0x80));
            }
            const uint8_t *x = in + i;
            pvx_sink_byte(&s, x[0]);
            // The last high nibble takes the step to the byte after the stretch; decoders drop it.
            for (uint32_t k = 0; k < e / 2; ++k) {
                uint8_t lo = (uint8_t)((x[2 * k + 1] - x[2 * k] + 7) & 15);
                uint8_t hi = (uint8_t)((x[2 * k + 2] - x[2 * k + 1] + 7) & 15);
                pvx_sink_byte(&s, (uint8_t)(lo | (hi << 4)));
            }
            i += e;
            continue;
        }
        uint32_t advance = pvx_emit_literal(&s, in, i, pvx_delta_literal_len(in, i, n));
        if (!advance)
            return 0;
        i += advance;
    }
    return pvx_finish(&s, n);
}
