// The metadata block that travels with the image: a 4096-byte "MARK" block of UTF-8 key=value
// text, or a "META" container of tagged chunks.
//
// Layouts (little-endian, carried byte for byte into pvx files and the clipboard):
//   plain:     0 tag (4 ASCII bytes), 4 zero-terminated UTF-8 text (4092 bytes, zeros after it)
//   container: 0 "META", 4 u32, 8 u32, 12 chunk_bytes N (signed), 16 N bytes of chunks
//              (u32 tag, u32 size, size bytes of data)
#pragma once
#include <windows.h>
#include <stdint.h>

enum : uint32_t {
    META_TAG_MARK = 0x4B52414D, // "MARK"
    META_TAG_META = 0x4154454D, // "META"
    META_PLAIN_SIZE = 4096,
    META_PLAIN_DATA = 4092,
};

// Reference to one block's data; a local of its user.
struct meta_ref {
    uint32_t tag;  // in: tag wanted or to be created
    HGLOBAL block; // in for size and find, out for create: a fixed global block (handle = address)
    uint8_t *data; // out: first data byte
    uint32_t size; // out: bytes available at data
};

// Allocates a zero-filled plain block with ref->tag. Returns 1, or 0 with block none.
// The block is freed with GlobalFree by its owner.
int meta_block_create(meta_ref *ref);
// Bytes of the block to copy: 0 without ref or block; 16 + chunk_bytes for a container (a
// negative count as 0, never more than the block holds); 4096 for any other block.
uint32_t meta_block_size(const meta_ref *ref);
// Finds ref->tag: in a plain block its text area when the block's tag is ref->tag, in a container
// the data of the first chunk with that tag. Returns 1 with data and size set (size never reaches
// past the block's allocation), else 0 with data null.
int meta_block_find(meta_ref *ref);
