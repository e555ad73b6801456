// Metadata blocks: a new "MARK" block's bytes and size; container sizes and the chunk walk,
// hostile counts included; the Mark-up text in and out of a block.
#include <gtest/gtest.h>
#include <windows.h>
#include <string.h>
#include <string>
#include <vector>
#include "markup_text.h"
#include "meta_block.h"
#include "meta_block_fixture.h"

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

static meta_ref ref_for(HGLOBAL h, const char *tag)
{
    meta_ref ref = {};
    memcpy(&ref.tag, tag, 4);
    ref.block = h;
    ref.data = (uint8_t *)1; // the search clears it when it fails
    return ref;
}

TEST(MetaBlock, FindInPlainAndContainerBlocks)
{
    meta_ref made = {};
    made.tag = META_TAG_MARK;
    ASSERT_EQ(meta_block_create(&made), 1);
    meta_ref ref = ref_for(made.block, "MARK");
    ASSERT_EQ(meta_block_find(&ref), 1);
    EXPECT_EQ(ref.data, (uint8_t *)made.block + 4);
    EXPECT_EQ(ref.size, 4092u);
    ref = ref_for(made.block, "TEXT");
    EXPECT_EQ(meta_block_find(&ref), 0);
    EXPECT_EQ(ref.data, nullptr);
    GlobalFree(made.block);

    // The worked example: a chunk of another tag (10 bytes), then "MARK" claiming 100 bytes in a
    // chunk area of 50: what remains after both headers and the first chunk is 50 - 8 - 10 - 8.
    HGLOBAL h = meta_test_container(50, {{"XTRA", 10, std::vector<uint8_t>(10, 7)}, {"MARK", 100, {'h', 'i'}}}, 200);
    ref = ref_for(h, "MARK");
    EXPECT_EQ(meta_block_size(&ref), 66u);
    ASSERT_EQ(meta_block_find(&ref), 1);
    EXPECT_EQ(ref.data, (uint8_t *)h + 16 + 8 + 10 + 8);
    EXPECT_EQ(ref.size, 24u);
    ref = ref_for(h, "XTRA");
    ASSERT_EQ(meta_block_find(&ref), 1);
    EXPECT_EQ(ref.data, (uint8_t *)h + 24);
    EXPECT_EQ(ref.size, 10u);
    ref = ref_for(h, "NONE");
    EXPECT_EQ(meta_block_find(&ref), 0);
    EXPECT_EQ(ref.data, nullptr);
    GlobalFree(h);

    EXPECT_EQ(meta_block_find(nullptr), 0);
    meta_ref none = ref_for(nullptr, "MARK");
    EXPECT_EQ(meta_block_find(&none), 0);
    EXPECT_EQ(none.data, nullptr);
}

TEST(MetaBlock, HostileChunkSizesStopTheWalkInsideTheBlock)
{
    {
        // A size near 2^32 would wrap an unsigned count that is subtracted before it is compared,
        // and the walk would go on 4 GB further (or, on 32 bits, back into the same chunk).
        HGLOBAL h = meta_test_container(64, {{"XTRA", 0xFFFFFFF8u, {}}, {"MARK", 4, {'a', 'b', 'c', 0}}}, 96);
        meta_ref ref = ref_for(h, "MARK");
        EXPECT_EQ(meta_block_find(&ref), 0);
        EXPECT_EQ(ref.data, nullptr);
        GlobalFree(h);
    }
    {
        // Chunks below 8 bytes hold no header.
        HGLOBAL h = meta_test_container(7, {{"MARK", 0, {}}}, 64);
        meta_ref ref = ref_for(h, "MARK");
        EXPECT_EQ(meta_block_find(&ref), 0);
        GlobalFree(h);
    }
    {
        // A count far beyond the block: the matching chunk is cut to what the block holds.
        HGLOBAL h = meta_test_container(1000000, {{"MARK", 5000, {'x'}}}, 64);
        meta_ref ref = ref_for(h, "MARK");
        ASSERT_EQ(meta_block_find(&ref), 1);
        EXPECT_EQ(ref.data, (uint8_t *)h + 24);
        EXPECT_EQ(ref.size, (uint32_t)GlobalSize(h) - 24);
        ref = ref_for(h, "NONE"); // and a search for another tag ends at the block's end
        EXPECT_EQ(meta_block_find(&ref), 0);
        GlobalFree(h);
    }
}

static HGLOBAL new_mark_block()
{
    meta_ref ref = {};
    ref.tag = META_TAG_MARK;
    EXPECT_EQ(meta_block_create(&ref), 1);
    return ref.block;
}
static std::string block_text(HGLOBAL h)
{
    return std::string((const char *)h + 4);
}

TEST(MarkupText, NonAsciiTextRoundTripsThroughTheBlock)
{
    HGLOBAL h = new_mark_block();
    // An umlaut (2 bytes), a euro sign (3 bytes) and a character outside the BMP (a surrogate
    // pair, 4 bytes), each compared with its UTF-8 bytes written out by hand.
    const wchar_t *text = L"exif.artist=J\u00fcrgen M\u00fcller;\r\nprice=5\u20ac;\r\nmood=\U0001F600;\r\n";
    ASSERT_EQ(markup_text_store(h, text), MARKUP_STORED);
    EXPECT_EQ(block_text(h),
              "exif.artist=J\xC3\xBCrgen M\xC3\xBCller;\r\nprice=5\xE2\x82\xAC;\r\nmood=\xF0\x9F\x98\x80;\r\n");
    std::vector<wchar_t> back(MARKUP_TEXT_CHARS, L'?');
    ASSERT_EQ(markup_text_load(h, back.data()), 1);
    EXPECT_STREQ(back.data(), text);
    EXPECT_EQ(back[wcslen(text) + 1], 0); // the buffer is zero-filled

    // A shorter text leaves no trace of the longer one.
    ASSERT_EQ(markup_text_store(h, L"a=1;"), MARKUP_STORED);
    for (int i = 8; i < 4096; i++)
        ASSERT_EQ(((uint8_t *)h)[i], 0) << i;
    GlobalFree(h);
}

TEST(MarkupText, ALongTextIsCutOnACodePointBoundaryInsideTheBlock)
{
    // The block holds 4091 text bytes and the terminator. Each case: ASCII padding, then one
    // character of n UTF-8 bytes, then more ASCII; the cut falls before the character when it
    // would reach past byte 4091.
    struct {
        size_t pad;
        const wchar_t *ch;
        size_t ch_bytes;
        size_t tail;
    } cases[] = {
        {4091, L"", 0, 0},           {4090, L"", 0, 5},       {4090, L"\u00fc", 2, 0},     {4089, L"\u00fc", 2, 3},
        {4089, L"\u20ac", 3, 0},     {4088, L"\u20ac", 3, 0}, {4088, L"\U0001F600", 4, 0}, {4087, L"\U0001F600", 4, 9},
        {4086, L"\U0001F600", 4, 1}, {32000, L"", 0, 0},
    };
    for (auto &c : cases) {
        std::wstring text(c.pad, L'a');
        text += c.ch;
        text += std::wstring(c.tail, L'b');
        size_t whole = c.pad + c.ch_bytes + c.tail;
        size_t want = whole <= 4091 ? whole : c.pad + c.ch_bytes <= 4091 ? 4091 : c.pad <= 4091 ? c.pad : 4091;
        SCOPED_TRACE(testing::Message() << c.pad << " + " << c.ch_bytes << " + " << c.tail);
        HGLOBAL h = new_mark_block();
        memset((uint8_t *)h + 4, 'z', 4092); // stale bytes that the store must clear
        EXPECT_EQ(markup_text_store(h, text.c_str()), whole <= 4091 ? MARKUP_STORED : MARKUP_CUT);
        const uint8_t *b = (const uint8_t *)h;
        EXPECT_EQ(memcmp(b, "MARK", 4), 0);
        EXPECT_EQ(strlen((const char *)b + 4), want);
        for (size_t i = 4 + want; i < 4096; i++)
            ASSERT_EQ(b[i], 0) << i;
        // What is kept decodes back to the start of the text.
        std::vector<wchar_t> back(MARKUP_TEXT_CHARS);
        ASSERT_EQ(markup_text_load(h, back.data()), 1);
        std::wstring got(back.data());
        EXPECT_EQ(got, text.substr(0, got.size()));
        GlobalFree(h);
    }
}

TEST(MarkupText, BlocksWithoutRoomForTheTextAreLeftAlone)
{
    wchar_t out[8] = L"keep";
    EXPECT_EQ(markup_text_store(nullptr, L"x"), MARKUP_NOT_STORED);
    EXPECT_EQ(markup_text_load(nullptr, out), 0);
    EXPECT_STREQ(out, L"keep");

    // A container without "MARK" is neither read nor written.
    HGLOBAL h = meta_test_container(12, {{"XTRA", 4, {1, 2, 3, 4}}});
    std::vector<uint8_t> before((uint8_t *)h, (uint8_t *)h + GlobalSize(h));
    EXPECT_EQ(markup_text_store(h, L"x"), MARKUP_NOT_STORED);
    EXPECT_EQ(std::vector<uint8_t>((uint8_t *)h, (uint8_t *)h + GlobalSize(h)), before);
    GlobalFree(h);

    // A "MARK" chunk of 0 bytes has no room for a terminator; one of 3 unterminated bytes reads
    // as those three characters.
    h = meta_test_container(8, {{"MARK", 0, {}}});
    EXPECT_EQ(markup_text_store(h, L"x"), MARKUP_NOT_STORED);
    GlobalFree(h);
    h = meta_test_container(19, {{"MARK", 3, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}}});
    std::vector<wchar_t> back(MARKUP_TEXT_CHARS);
    ASSERT_EQ(markup_text_load(h, back.data()), 1);
    EXPECT_STREQ(back.data(), L"abc");
    EXPECT_EQ(markup_text_store(h, L"xyz"), MARKUP_CUT); // two bytes and the terminator
    EXPECT_EQ(memcmp((uint8_t *)h + 24, "xy\0d", 4), 0);
    GlobalFree(h);
}

} // namespace
