// Creation and size of metadata blocks.
#include "meta_block.h"
#include <string.h>

static uint32_t meta_read_u32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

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
    b[0] = (uint8_t)ref->tag;
    b[1] = (uint8_t)(ref->tag >> 8);
    b[2] = (uint8_t)(ref->tag >> 16);
    b[3] = (uint8_t)(ref->tag >> 24);
    ref->data = b + 4;
    ref->size = META_PLAIN_DATA;
    return 1;
}

uint32_t meta_block_size(const meta_ref *ref)
{
    if (!ref || !ref->block)
        return 0;
    const uint8_t *b = (const uint8_t *)ref->block;
    SIZE_T held = GlobalSize(ref->block);
    uint64_t size = META_PLAIN_SIZE;
    if (held >= 16 && meta_read_u32(b) == META_TAG_META) {
        // The count comes from outside; a negative one or one beyond the block would make
        // callers copy memory that is not part of it.
        int32_t chunk_bytes = (int32_t)meta_read_u32(b + 12);
        size = 16u + (uint64_t)(chunk_bytes < 0 ? 0 : chunk_bytes);
    }
    return (uint32_t)(size > held ? held : size);
}
