// The pvx writer: files that the independent reader (tests/tools/pvx_read.py) reads back after this
// program ran, plus the bytes the format fixes, checked here.
#include <gtest/gtest.h>

#include "pvx_test_util.h"
#include "test_util.h"

#include <math.h>
#include <string.h>

namespace {

uint32_t grey(uint32_t g)
{
    return (g & 255) * 0x010101u;
}

// A colour word per index: distinct for every index below 65,536, never grey.
uint32_t colour_word(uint32_t i)
{
    return (i & 255) << 16 | ((i * 5 + 1) & 255) << 8 | (i >> 8);
}

using rng = test_xorshift;

pvx_test_image gradient_grey(uint32_t w, uint32_t h)
{
    pvx_test_image img = pvx_test_make_image(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            img.at(x, y) = grey(x * 7 + y * 3);
    return img;
}

// Every pixel one of `count` colour words, each of them used; `transparent` adds a T to each word.
pvx_test_image counted_colours(uint32_t count, bool transparent)
{
    pvx_test_image img = pvx_test_make_image(40, 32);
    uint32_t k = 0;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 40; ++x, ++k) {
            uint32_t i = (k * 37) % count;
            img.at(x, y) = colour_word(i) | (transparent ? ((i * 11 + 3) & 255) << 24 : 0);
        }
    return img;
}

// Rows of runs of 16 pixels, each run one of four grey levels: run-length coding leaves a stream of
// few distinct bytes, which a further pass shrinks again.
pvx_test_image grey_runs(uint32_t w, uint32_t h)
{
    pvx_test_image img = pvx_test_make_image(w, h);
    rng r = {12345};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; x += 16) {
            uint32_t level = 10 + 10 * (r.next() % 4);
            for (uint32_t t = 0; t < 16 && x + t < w; ++t)
                img.at(x + t, y) = grey(level);
        }
    return img;
}

pvx_test_image noise_colour(uint32_t w, uint32_t h, uint32_t seed)
{
    pvx_test_image img = pvx_test_make_image(w, h);
    rng r = {seed};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            img.at(x, y) = r.next() & 0xFFFFFF;
    return img;
}

pvx_test_image photo_colour(uint32_t w, uint32_t h)
{
    pvx_test_image img = pvx_test_make_image(w, h);
    rng r = {777};
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            double base = 110 + 60 * sin(x / 23.0) * cos(y / 17.0);
            uint32_t b = (uint32_t)(base + 20 + r.next() % 4), g = (uint32_t)(base + r.next() % 4),
                     red = (uint32_t)(base + 40 * sin((x + y) / 40.0) + 50 + r.next() % 4);
            img.at(x, y) = (red & 255) << 16 | (g & 255) << 8 | (b & 255);
        }
    return img;
}

std::string read_case_file(const char *name)
{
    return test_read_file(pvx_test_case_dir() + L"\\" + pvx_test_widen(name) + L".pvx");
}

const char *const creator_line = "File created by Kaldris Draw KDS 3.66.02, Sep  5 2011";

// ---- layouts -----------------------------------------------------------------------------------------

struct layout_case {
    const char *name;
    pvx_test_image (*make)();
    const char *expect; // what the reader must find besides the pixels
};

const layout_case layout_cases[] = {
    {"grey_opaque", [] { return gradient_grey(64, 48); }, "mode=1\nplanes=1\n"},
    {"grey_transparent",
     [] {
         pvx_test_image img = gradient_grey(64, 48);
         for (uint32_t y = 0; y < 48; ++y)
             for (uint32_t x = 0; x < 64; ++x)
                 if ((x + y) % 5 == 0)
                     img.at(x, y) |= (x * 4u & 255) << 24;
         return img;
     },
     "mode=1\nplanes=2\n"},
    // A grey image of few words is still written as grey planes.
    {"grey_few_words",
     [] {
         pvx_test_image img = pvx_test_make_image(30, 20);
         for (uint32_t y = 0; y < 20; ++y)
             for (uint32_t x = 0; x < 30; ++x)
                 img.at(x, y) = grey(x < 15 ? 40 : 200);
         return img;
     },
     "mode=1\nplanes=1\n"},
    {"colour_256_words", [] { return counted_colours(256, false); }, "mode=2\nplanes=1\n"},
    {"colour_257_words", [] { return counted_colours(257, false); }, "mode=0\nplanes=3\n"},
    {"palette_transparent", [] { return counted_colours(200, true); }, "mode=2\nplanes=1\n"},
    {"colour_transparent_257", [] { return counted_colours(257, true); }, "mode=0\nplanes=4\n"},
    {"one_pixel",
     [] {
         pvx_test_image img = pvx_test_make_image(1, 1);
         img.at(0, 0) = 0x80FF0000u;
         return img;
     },
     "mode=2\nplanes=1\nchunks=1\nraw_sizes=1025\n"},
    // Exactly 65,536 bytes of stream: one piece.
    {"grey_256x256_no_meta", [] { return gradient_grey(256, 256); }, "mode=1\nplanes=1\nchunks=1\nraw_sizes=65536\n"},
    // Random pixels shrink under no codec: every piece is stored as it is.
    {"noise", [] { return noise_colour(96, 96, 99); }, "mode=0\nplanes=3\nuncompressed=1\n"},
};

TEST(PvxWriter, LayoutsReadBack)
{
    for (const layout_case &c : layout_cases) {
        SCOPED_TRACE(c.name);
        pvx_test_image img = c.make();
        pvx_layer_desc layer = pvx_test_layer(img);
        pvx_save_options opt = {};
        EXPECT_EQ(pvx_test_write_case(c.name, layer, &opt, c.expect), 1);
        EXPECT_EQ(opt.status, 1u);
    }
}

TEST(PvxWriter, MetadataFollowsThePixels)
{
    pvx_test_image img = gradient_grey(256, 256);
    pvx_layer_desc layer = pvx_test_layer(img);
    const uint8_t one = 0x5A;
    layer.meta = &one;
    layer.meta_size = 1;
    pvx_save_options opt = {};
    // 65,537 bytes of stream: a second piece of one byte.
    EXPECT_EQ(pvx_test_write_case("grey_256x256_one_meta_byte", layer, &opt, "chunks=2\nraw_sizes=65536,1\n"), 1);

    // A metadata block as the program keeps it: "MARK" and key=value lines in 4,096 bytes.
    pvx_test_image photo = photo_colour(300, 200);
    pvx_layer_desc with_meta = pvx_test_layer(photo);
    std::vector<uint8_t> block(4096, 0);
    const char text[] = "MARKMake=Test\r\nModel=Bench\r\nISO=200\r\n";
    memcpy(block.data(), text, sizeof text - 1);
    with_meta.meta = block.data();
    with_meta.meta_size = (uint32_t)block.size();
    EXPECT_EQ(pvx_test_write_case("photo_with_mark_block", with_meta, &opt, "mode=0\nplanes=3\n"), 1);
}

TEST(PvxWriter, LevelsAndRepeatedPasses)
{
    struct level_case {
        const char *name;
        uint8_t level;
        const char *codecs;
        const char *passes; // run-length alone cannot shrink its own output again
    } cases[] = {
        {"level_0_passes", 0, "1,2,0x13", "2"},           {"level_1_passes", 1, "1", "1"},
        {"level_2_passes", 2, "1,2,0x13,0x23,0x03", "2"}, {"level_3_passes", 3, "1,2,0x13,0x23,0x03,4", "2"},
        {"level_9_passes", 9, "1,2,0x13", "2"},
    };
    pvx_test_image img = grey_runs(256, 512);
    for (const level_case &c : cases) {
        SCOPED_TRACE(c.name);
        pvx_level_scope scope(c.level);
        pvx_layer_desc layer = pvx_test_layer(img);
        pvx_save_options opt = {};
        std::string expect =
            std::string("mode=1\nplanes=1\nchunks=2\nmin_passes=") + c.passes + "\ncodecs=" + c.codecs + "\n";
        EXPECT_EQ(pvx_test_write_case(c.name, layer, &opt, expect), 1);
    }
    // Rank codes in pairs win where two rare bytes sit side by side among four common ones, one by one
    // where a rare byte follows every three common ones; both only from level 2 on.
    struct rank_case {
        const char *name;
        uint8_t level;
        uint32_t period, rare_from;
        const char *expect;
    } rank_cases[] = {
        {"level_2_rank_pairs", 2, 8, 6, "uses=0x23\n"},
        {"level_2_rank_single", 2, 4, 3, "uses=0x03\n"},
        {"level_0_rank_single", 0, 4, 3, "codecs=1,2,0x13\n"},
    };
    for (const rank_case &c : rank_cases) {
        SCOPED_TRACE(c.name);
        pvx_level_scope scope(c.level);
        pvx_test_image img = pvx_test_make_image(200, 100);
        rng r = {99};
        uint32_t k = 0;
        for (uint32_t y = 0; y < 100; ++y)
            for (uint32_t x = 0; x < 200; ++x, ++k)
                img.at(x, y) = grey(k % c.period >= c.rare_from ? r.next() : 0x40 + 0x10 * (r.next() % 4));
        pvx_layer_desc layer = pvx_test_layer(img);
        pvx_save_options opt = {};
        EXPECT_EQ(pvx_test_write_case(c.name, layer, &opt, c.expect), 1);
    }

    // Flag bits win on a block where one byte dominates and the rest is noise.
    pvx_level_scope scope(3);
    pvx_test_image sparse = pvx_test_make_image(128, 128);
    rng r = {4242};
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 128; ++x)
            sparse.at(x, y) = grey(r.next() % 3 == 0 ? r.next() : 0x80);
    pvx_layer_desc layer = pvx_test_layer(sparse);
    pvx_save_options opt = {};
    EXPECT_EQ(pvx_test_write_case("level_3_flag_bits", layer, &opt, "mode=1\nplanes=1\n"), 1);
    std::string file = read_case_file("level_3_flag_bits");
    // The data chunk follows the header, the creator note and the 92-byte layer chunk; its first codec
    // id sits 12 bytes into it.
    ASSERT_GT(file.size(), 20u);
    size_t data_chunk = 16 + ((uint8_t)file[18] | (uint8_t)file[19] << 8) + 92;
    ASSERT_LT(data_chunk + 28, file.size());
    EXPECT_EQ((uint8_t)file[data_chunk], 0x02);
    EXPECT_EQ((uint8_t)file[data_chunk + 12], 0x04);
}

// ---- header, kinds, position and name ----------------------------------------------------------------

TEST(PvxWriter, HeaderAndCreatorNote)
{
    pvx_test_image img = gradient_grey(8, 8);
    pvx_layer_desc layer = pvx_test_layer(img);
    pvx_save_options opt = {};
    ASSERT_EQ(pvx_test_write_case("header", layer, &opt, "kind=1\n"), 1);
    std::string f = read_case_file("header");
    const uint8_t header[16] = {'_', 'P', 'V', 'X', 16, 0, 0, 0, 0x10, 0, 3, 0, 1, 0, 0, 0};
    ASSERT_GT(f.size(), 24u);
    EXPECT_EQ(memcmp(f.data(), header, 16), 0);
    EXPECT_EQ((uint8_t)f[16], 0xFE);
    EXPECT_EQ((uint8_t)f[17], 0x00);
    size_t note_len = (uint8_t)f[18] + ((uint8_t)f[19] << 8) - 4;
    std::string note = f.substr(20, note_len);
    EXPECT_EQ(note.substr(0, 2), "\r\n");
    std::string tail = std::string("\r\n") + creator_line + "\r\n\r\n";
    ASSERT_GE(note.size(), tail.size() + 4);
    EXPECT_EQ(note.substr(note.size() - tail.size()), tail);
    EXPECT_EQ(note.find('\0'), std::string::npos);
    const uint8_t layer_head[4] = {0x01, 0x00, 92, 0x00};
    EXPECT_EQ(memcmp(f.data() + 20 + note_len, layer_head, 4), 0);
    const uint8_t end[4] = {0xFF, 0x00, 0x04, 0x00};
    EXPECT_EQ(memcmp(f.data() + f.size() - 4, end, 4), 0);
}

TEST(PvxWriter, KindSelectorAndLayerWords)
{
    struct kind_case {
        const char *name;
        uint8_t selector;
        const char *expect;
    } cases[] = {
        {"kind_selector_0", 0, "kind=1\nword1=0x1234\nword2=0\n"},
        {"kind_selector_1", 1, "kind=3\nword1=0x1234\nword2=0\n"},
        {"kind_selector_2", 2, "kind=2\nword1=0x1234\nword2=0xBEEF\n"},
        {"kind_selector_7", 7, "kind=1\nword1=0x1234\nword2=0\n"},
    };
    pvx_test_image img = counted_colours(20, false);
    for (const kind_case &c : cases) {
        SCOPED_TRACE(c.name);
        pvx_layer_desc layer = pvx_test_layer(img);
        layer.layer_word_1 = 0x1234;
        layer.layer_word_2 = 0xBEEF;
        pvx_save_options opt = {};
        opt.kind_selector = c.selector;
        EXPECT_EQ(pvx_test_write_case(c.name, layer, &opt, c.expect), 1);
    }
}

TEST(PvxWriter, PositionClampedAndNameCut)
{
    pvx_test_image img = gradient_grey(10, 10);
    pvx_layer_desc layer = pvx_test_layer(img);
    layer.left = -40000;
    layer.top = 40000;
    const wchar_t *forty = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    wcsncpy(layer.name, forty, 31); // the record holds 32 characters; a longer name is cut by its maker
    layer.name[31] = L'Z';          // not terminated: the writer still stores 31 and a zero
    pvx_save_options opt = {};
    EXPECT_EQ(pvx_test_write_case("position_and_long_name", layer, &opt,
                                  "left=-32000\ntop=32000\nname=ABCDEFGHIJKLMNOPQRSTUVWXYZabcde\n"),
              1);
    layer.left = 123;
    layer.top = -45;
    memset(layer.name, 0, sizeof layer.name);
    wcscpy(layer.name, L"Layer 1");
    EXPECT_EQ(pvx_test_write_case("position_and_name", layer, &opt, "left=123\ntop=-45\nname=Layer 1\n"), 1);
}

// ---- determinism -------------------------------------------------------------------------------------

TEST(PvxWriter, SameImageSameFile)
{
    pvx_test_image img = photo_colour(320, 240);
    pvx_layer_desc layer = pvx_test_layer(img);
    pvx_save_options opt = {};
    ASSERT_EQ(pvx_test_write_case("same_first", layer, &opt, "mode=0\n"), 1);
    {
        // Another image in between, so that the second write gets memory the first one used.
        pvx_test_image other = noise_colour(400, 300, 5);
        pvx_layer_desc other_layer = pvx_test_layer(other);
        ASSERT_EQ(pvx_test_write_case("same_between", other_layer, &opt, ""), 1);
    }
    ASSERT_EQ(pvx_test_write_case("same_second", layer, &opt, "mode=0\n"), 1);
    std::string a = read_case_file("same_first"), b = read_case_file("same_second");
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
}

// The bytes that a literal takes past the end of a piece are zero, not what the buffer held from the
// piece before: the second piece (100 x 0x41, 0x42) is run-length coded as E3 41, then 02 42 and the
// two bytes past the end, then the end code.
TEST(PvxWriter, NoStaleBytesPastAPiece)
{
    pvx_test_image img = pvx_test_make_image(256, 256);
    rng r = {31337};
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            img.at(x, y) = grey(1 + r.next() % 255); // never zero, and shrinks under no codec
    pvx_layer_desc layer = pvx_test_layer(img);
    uint8_t meta[101];
    memset(meta, 0x41, 100);
    meta[100] = 0x42;
    layer.meta = meta;
    layer.meta_size = sizeof meta;
    pvx_save_options opt = {};
    ASSERT_EQ(pvx_test_write_case("stale_bytes", layer, &opt, "chunks=2\nraw_sizes=65536,101\n"), 1);
    std::string f = read_case_file("stale_bytes");
    const uint8_t tail[28 + 7 + 4] = {0x02, 0, 28, 0, 7, 0, 0, 0, 101,  0,    0,    0,    0x01, 0, 0, 0,    0, 0, 0, 0,
                                      0,    0, 0,  0, 0, 0, 0, 0, 0xE3, 0x41, 0x02, 0x42, 0,    0, 0, 0xFF, 0, 4, 0};
    ASSERT_GT(f.size(), sizeof tail);
    EXPECT_EQ(memcmp(f.data() + f.size() - sizeof tail, tail, sizeof tail), 0);
}

} // namespace

namespace {

// The program's own kind of image: a DIB section made by the engine, locked and unlocked by the writer.
TEST(PvxWriter, EngineImage)
{
    rst_image img = {};
    ASSERT_EQ(rst_image_create(&img, 77, 33), 1);
    ASSERT_NE(rst_lock(&img, 0), nullptr);
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x)
            img.pixels[(size_t)y * img.stride + x] = (x * 3) << 16 | (y * 7) << 8 | (x ^ y);
    rst_unlock(&img, 0);
    pvx_layer_desc layer;
    memset(&layer, 0, sizeof layer);
    layer.image = img;
    pvx_save_options opt = {};
    EXPECT_EQ(pvx_test_write_case("engine_image", layer, &opt, "mode=0\nplanes=3\n"), 1);
    EXPECT_EQ(opt.status, 1u);
    EXPECT_EQ(img.lock_count, 0);
    rst_image_free(&img);
}

} // namespace
