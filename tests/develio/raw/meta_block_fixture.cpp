// Metadata blocks built byte by byte for tests.
#include "meta_block_fixture.h"
#include <string.h>

static void put_u32(std::vector<uint8_t> &b, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

HGLOBAL meta_test_container(int32_t chunk_bytes, const std::vector<meta_test_chunk> &chunks, size_t alloc)
{
    std::vector<uint8_t> b = {'M', 'E', 'T', 'A'};
    put_u32(b, 0x11111111);
    put_u32(b, 0x22222222);
    put_u32(b, (uint32_t)chunk_bytes);
    for (const meta_test_chunk &c : chunks) {
        b.insert(b.end(), c.tag, c.tag + 4);
        put_u32(b, c.size);
        b.insert(b.end(), c.data.begin(), c.data.end());
    }
    HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, alloc > b.size() ? alloc : b.size());
    memcpy(h, b.data(), b.size());
    return h;
}
