// Metadata blocks: a new "MARK" block's bytes and size; container sizes, hostile counts included.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include "meta_block.h"

namespace {

TEST(MetaBlock, NewMarkBlockIsTaggedZeroFilledAnd4096Bytes)
{
    meta_ref ref = {};
    ref.tag = META_TAG_MARK;
    ASSERT_EQ(meta_block_create(&ref), 1);
    const uint8_t *b = (const uint8_t *)ref.block;
    EXPECT_EQ(b[0], 0x4D);
    EXPECT_EQ(b[1], 0x41);
    EXPECT_EQ(b[2], 0x52);
    EXPECT_EQ(b[3], 0x4B);
    EXPECT_EQ(ref.data, b + 4);
    EXPECT_EQ(ref.size, 4092u);
    for (int i = 4; i < 4096; i++)
        ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(meta_block_size(&ref), 4096u);
    GlobalFree(ref.block);
    EXPECT_EQ(meta_block_size(nullptr), 0u);
    meta_ref none = {};
    EXPECT_EQ(meta_block_size(&none), 0u);
}

TEST(MetaBlock, ContainerSizeIsHeaderPlusChunksButNeverBeyondTheBlock)
{
    // want 0 stands for "the whole block as allocated" (the system may round a block up).
    struct {
        int32_t chunk_bytes;
        SIZE_T alloc;
        uint32_t want;
    } cases[] = {
        {40, 56, 56},     {40, 200, 56}, {0, 16, 16}, {-5, 64, 16}, // a negative count has no chunks
        {1000000, 64, 0}, // a count beyond the block would copy foreign memory
    };
    for (auto &c : cases) {
        HGLOBAL h = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, c.alloc);
        uint8_t *b = (uint8_t *)h;
        memcpy(b, "META", 4);
        uint32_t n = (uint32_t)c.chunk_bytes;
        for (int i = 0; i < 4; i++)
            b[12 + i] = (uint8_t)(n >> (8 * i));
        meta_ref ref = {};
        ref.block = h;
        uint32_t want = c.want ? c.want : (uint32_t)GlobalSize(h);
        EXPECT_EQ(meta_block_size(&ref), want) << c.chunk_bytes << " in " << c.alloc;
        GlobalFree(h);
    }
}

} // namespace
