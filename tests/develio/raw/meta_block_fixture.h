// Metadata blocks built byte by byte for tests: "META" containers with chunks as given, hostile
// counts and sizes included.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <vector>

struct meta_test_chunk {
    const char *tag;           // 4 characters
    uint32_t size;             // as written into the chunk header
    std::vector<uint8_t> data; // bytes written after the header
};

// A container block: "META", two words, the chunk count, then the chunks; the block holds alloc
// bytes (at least what is written), zero after them. Freed with GlobalFree.
HGLOBAL meta_test_container(int32_t chunk_bytes, const std::vector<meta_test_chunk> &chunks, size_t alloc = 0);
