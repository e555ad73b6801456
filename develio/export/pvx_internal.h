// Helpers shared by the pvx writer's files; not for use outside develio/export.
#pragma once
#include <stdint.h>

#include "rst_kernels.h"

// The one place where the pvx code copies bytes (literals, pieces): the engine's byte-copy
// kernel. Source and destination never overlap here.
static inline void pvx_copy_bytes(uint8_t *dst, const uint8_t *src, uint32_t n)
{
    rst_k_copy_bytes(dst, src, n);
}

// Output of the byte-token codecs: a null `out` only counts.
struct pvx_byte_sink {
    uint8_t *out;
    uint32_t capacity;
    uint32_t size;
};

// True when `n` more bytes fit within the capacity.
static inline bool pvx_sink_room(const pvx_byte_sink *s, uint32_t n)
{
    return (uint64_t)s->size + n <= s->capacity;
}

static inline void pvx_sink_byte(pvx_byte_sink *s, uint8_t b)
{
    if (s->out)
        s->out[s->size] = b;
    s->size += 1;
}

static inline void pvx_sink_u32(pvx_byte_sink *s, uint32_t v)
{
    if (s->out) {
        s->out[s->size] = (uint8_t)v;
        s->out[s->size + 1] = (uint8_t)(v >> 8);
        s->out[s->size + 2] = (uint8_t)(v >> 16);
        s->out[s->size + 3] = (uint8_t)(v >> 24);
    }
    s->size += 4;
}

static inline void pvx_sink_bytes(pvx_byte_sink *s, const uint8_t *src, uint32_t n)
{
    if (s->out)
        pvx_copy_bytes(s->out + s->size, src, n);
    s->size += n;
}
