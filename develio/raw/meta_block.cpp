// Creation, size and search of metadata blocks.
#include "meta_block.h"
#include <string.h>

#include "byte_order.h"

int meta_block_create(meta_ref *ref)
{
    if (!ref)
        return 0;
    ref->block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, META_PLAIN_SIZE);
    ref->data = nullptr;
    ref->size = 0;
    if (!ref->block)
        return 0;
    uint8_t *b = (uint8_t *)ref->block;
    le_put32(b, ref->tag);
    ref->data = b + 4;
    ref->size = META_PLAIN_DATA;
    return 1;
}

// Bytes of a container's chunk area: its count read as signed (a negative one holds nothing),
// never more than the block holds after the header. The count comes from outside; trusting it
// would make callers read or copy memory that is not part of the block.
static uint32_t meta_chunk_bytes(const uint8_t *b, SIZE_T held)
{
    int32_t chunk_bytes = (int32_t)le_get32(b + 12);
    uint64_t n = chunk_bytes < 0 ? 0 : (uint64_t)chunk_bytes;
    return (uint32_t)(n > held - 16 ? held - 16 : n);
}

static bool meta_is_container(const uint8_t *b, SIZE_T held)
{
    return held >= 16 && le_get32(b) == META_TAG_META;
}

uint32_t meta_block_size(const meta_ref *ref)
{
    if (!ref || !ref->block)
        return 0;
    const uint8_t *b = (const uint8_t *)ref->block;
    SIZE_T held = GlobalSize(ref->block);
    if (meta_is_container(b, held))
        return 16 + meta_chunk_bytes(b, held);
    return (uint32_t)(held < (SIZE_T)META_PLAIN_SIZE ? held : (SIZE_T)META_PLAIN_SIZE);
}

int meta_block_find(meta_ref *ref)
{
    if (!ref)
        return 0;
    ref->data = nullptr;
    if (!ref->block)
        return 0;
    uint8_t *b = (uint8_t *)ref->block;
    SIZE_T held = GlobalSize(ref->block);
    if (held < 4)
        return 0;
    if (!meta_is_container(b, held)) {
        if (le_get32(b) != ref->tag)
            return 0;
        ref->data = b + 4;
        ref->size = (uint32_t)(held - 4 < (SIZE_T)META_PLAIN_DATA ? held - 4 : (SIZE_T)META_PLAIN_DATA);
        return 1;
    }
    uint32_t remaining = meta_chunk_bytes(b, held);
    uint8_t *p = b + 16;
    while (remaining >= 8) {
        uint32_t tag = le_get32(p);
        uint32_t size = le_get32(p + 4);
        remaining -= 8;
        p += 8;
        if (tag == ref->tag) {
            ref->data = p;
            ref->size = size < remaining ? size : remaining;
            return 1;
        }
        // Compared before subtracting: a size near 2^32 would wrap the unsigned count and send
        // the walk far outside the block.
        if (size > remaining)
            return 0;
        remaining -= size;
        p += size;
    }
    return 0;
}
