// Coded pictures that hold less than the area they fill, and sample shifts past a sample's width:
// damaged data, refused with the decoder's damaged-data text; the intact files of the same kinds open.
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

#include "develop_fixture.h"
#include "dialog_driver.h"
#include "doc_open.h"
#include "dng_camera_tiff.h"
#include "dng_ljpeg.h"
#include "dng_sliced.h"
#include "dng_writer.h"
#include "status_record.h"
#include "test_deadline.h"
#include "test_util.h"
#include "view_state.h"

namespace {

const wchar_t damaged[] = L"RAW ERROR\nCorrupted data or unexpected EOF";

class RawDamagedFrames : public ::testing::Test {
protected:
    develio_resources resources; // the Mark-up window's template
    status_record status;
    std::wstring dir, good;

    void SetUp() override
    {
        dir = test_make_temp_dir(L"frames");
        develop_open_windows();
        dng_options opt = dng_options_default();
        opt.width = 64;
        opt.height = 48;
        good = write(L"good.dng", dng_build(opt));
    }
    void TearDown() override
    {
        develop_close_windows();
        test_remove_tree(dir);
    }
    std::wstring write(const wchar_t *name, const std::vector<uint8_t> &bytes)
    {
        return develop_write_file(dir, name, bytes);
    }
    // Opens bytes as the user would; a file that never finishes fails the run instead of hanging it.
    int open(const std::vector<uint8_t> &bytes)
    {
        const std::wstring path = write(L"case.raw", bytes);
        status.clear();
        test_process_deadline deadline("opening a damaged coded picture", 60);
        return doc_open_file(path.c_str());
    }
    // The file was refused with the damaged-data text, nothing said it loaded, and the document
    // still opens a good file.
    void expect_refused_as_damaged(const std::vector<uint8_t> &bytes)
    {
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(open(bytes), 0);
        const std::vector<std::wstring> &t = status.texts;
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[t.size() - 2], damaged);
        EXPECT_EQ(t.back(), L"LOADER\nLoading FAILED!!...");
        for (const std::wstring &s : t)
            EXPECT_EQ(s.find(L"successfully"), std::wstring::npos) << std::string(s.begin(), s.end());
        EXPECT_EQ(doc_open_file(good.c_str()), 1);
    }
};

// A small block of the writer's picture as one lossless-JPEG stream.
std::vector<uint8_t> ljpeg_block(const dng_options &opt, uint32_t width, uint32_t rows)
{
    std::vector<uint16_t> samples((size_t)width * rows);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x)
            samples[(size_t)y * width + x] = dng_pattern_sample(opt, x, y);
    return dng_ljpeg_encode(samples.data(), width, rows, width);
}

// The same block restarting every 8 rows; with `end_at` set, the restart marker RST<end_at - 1>
// is an end-of-image marker instead (the data of the later intervals stays).
std::vector<uint8_t> ljpeg_restarting(const dng_options &opt, uint32_t width, uint32_t rows, int end_at = 0)
{
    std::vector<uint16_t> samples((size_t)width * rows);
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < width; ++x)
            samples[(size_t)y * width + x] = dng_pattern_sample(opt, x, y);
    std::vector<uint8_t> stream = dng_ljpeg_encode(samples.data(), width, rows, width, 8);
    if (end_at) {
        // Coded data never holds 0xFF followed by anything but 0, so this is the marker itself.
        const uint8_t rst[] = {0xFF, (uint8_t)(0xD0 + end_at - 1)};
        auto at = std::search(stream.begin(), stream.end(), rst, rst + 2);
        if (at == stream.end())
            return {};
        at[1] = 0xD9;
    }
    return stream;
}

dng_options camera(uint32_t width, uint32_t height)
{
    dng_options opt = dng_options_default();
    opt.width = width;
    opt.height = height;
    return opt;
}

dng_options tiled(dng_compression form, uint32_t width, uint32_t height, uint32_t tile)
{
    dng_options opt = camera(width, height);
    opt.compression = form;
    opt.linear_rgb = form == DNG_LOSSY;
    opt.tile_width = opt.tile_length = tile;
    return opt;
}

// A lossless-JPEG frame fills the picture (a camera's TIFF, sliced or not) or its DNG tile from its
// own header's rows and columns, which nothing compared with the area: frames of a few samples in a
// declared picture of up to 100 megapixels, and data that ends at an end-of-image marker long before
// the frame's last row, developed to a black picture that "loaded successfully".
TEST_F(RawDamagedFrames, ALosslessFrameThatHoldsLessThanItsAreaIsDamagedData)
{
    const dng_options huge = camera(9984, 9984);
    std::vector<uint8_t> ends_early = ljpeg_block(huge, 2, 1); // one sample of each component
    ASSERT_TRUE(dng_ljpeg_declare(ends_early, 9984, 9984));
    dng_options tile_sliver = tiled(DNG_LOSSLESS_JPEG, 9984, 9984, 256);
    tile_sliver.frame_width = tile_sliver.frame_height = 8;
    dng_options tile_row_short = tiled(DNG_LOSSLESS_JPEG, 120, 80, 32), tile_column_short = tile_row_short;
    tile_row_short.frame_width = 32;
    tile_row_short.frame_height = 31;
    tile_column_short.frame_width = 30;
    tile_column_short.frame_height = 32;
    const dng_options small = camera(64, 48);
    std::vector<uint8_t> small_marker = ljpeg_block(small, 64, 48);
    ASSERT_TRUE(dng_jpeg_end_midway(small_marker.data(), small_marker.size()));

    struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"9984 x 9984 TIFF, an 8 x 8 frame", dng_sliced_tiff_around(huge, ljpeg_block(huge, 8, 8))},
        {"9984 x 9984 TIFF, a whole frame ending after one sample", dng_sliced_tiff_around(huge, ends_early)},
        {"9984 x 9984 DNG, every tile entry naming one 8 x 8 frame", dng_build_one_tile_repeated(tile_sliver)},
        {"10002 x 1344 sliced TIFF, an 8 x 8 frame",
         dng_sliced_tiff_around(camera(10002, 1344), ljpeg_block(camera(10002, 1344), 8, 8), 2, 3334, 3334)},
        {"256 x 192 TIFF, 64 samples", dng_sliced_tiff_around(camera(256, 192), ljpeg_block(camera(256, 192), 8, 8))},
        {"64 x 48 TIFF, a frame one row short", dng_sliced_tiff_around(small, ljpeg_block(small, 64, 47))},
        {"64 x 48 TIFF, a frame two columns short", dng_sliced_tiff_around(small, ljpeg_block(small, 62, 48))},
        {"64 x 48 sliced TIFF, slices one row short",
         dng_sliced_tiff_around(small, ljpeg_block(small, 64, 47), 2, 16, 32)},
        {"64 x 48 TIFF, an end marker halfway", dng_sliced_tiff_around(small, small_marker)},
        {"64 x 48 TIFF restarting every 8 rows, an end marker in place of the third restart",
         dng_sliced_tiff_around(small, ljpeg_restarting(small, 64, 48, 3))},
        {"DNG tiles one row short", dng_build(tile_row_short)},
        {"DNG tiles two columns short", dng_build(tile_column_short)},
        {"DNG, the first row of tiles declaring 8 rows",
         dng_damaged_tiles(tiled(DNG_LOSSLESS_JPEG, 120, 80, 32), DNG_TILE_SHORT_STREAMS, 8)},
        {"DNG, tile 5 ending at a marker halfway",
         dng_damaged_tiles(tiled(DNG_LOSSLESS_JPEG, 120, 80, 32), DNG_TILE_STREAM_ENDS, 5)},
        {"DNG, the last tile ending at a marker halfway",
         dng_damaged_tiles(tiled(DNG_LOSSLESS_JPEG, 120, 80, 32), DNG_TILE_STREAM_ENDS, 11)},
        // A point transform past the frame's precision left fewer than no bits, and the decoder
        // shifted by that (the sanitizer build reports it on the regression file).
        {"DNG, a point transform of 5 bits off a precision of 2",
         dng_damaged_tiles(tiled(DNG_LOSSLESS_JPEG, 120, 80, 32), DNG_TILE_POINT_TRANSFORM, 5)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_as_damaged(c.bytes);
    }
}

// A strip whose stream the decoder cannot start fills no sample at all: the loaders returned at
// once, and the picture, left black, "loaded successfully" (a fuzz case: a sliced 10002 x 1344
// picture whose strip began at an end marker). A table of no codes decoded every sample from no
// bits, so its data never ran out. Each row is refused before a sample is written.
TEST_F(RawDamagedFrames, AStripWithNoStreamTheDecoderCanStartIsDamagedData)
{
    const dng_options small = camera(64, 48);
    // The whole frame, with its table of codes taken out (its marker renamed to one the start skips).
    std::vector<uint8_t> no_tables = ljpeg_block(small, 64, 48);
    const uint8_t dht[] = {0xFF, 0xC4};
    auto at = std::search(no_tables.begin(), no_tables.end(), dht, dht + 2);
    ASSERT_NE(at, no_tables.end());
    at[1] = 0xE1;
    std::vector<uint8_t> whole = ljpeg_block(small, 64, 48);
    // The whole frame with a table of no codes: its 16 counts zero, and its first value byte a class
    // no table has, so that the segment holds this one table.
    std::vector<uint8_t> no_codes = whole;
    at = std::search(no_codes.begin(), no_codes.end(), dht, dht + 2);
    ASSERT_LT(at - no_codes.begin() + 5 + 16, (ptrdiff_t)no_codes.size());
    std::fill(at + 5, at + 5 + 16, 0);
    at[5 + 16] = 0xFF;
    struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"64 x 48 TIFF, the strip at an end marker", dng_sliced_tiff_around(small, {0xFF, 0xD9})},
        {"64 x 48 TIFF, a strip of zeros", dng_sliced_tiff_around(small, std::vector<uint8_t>(whole.size(), 0))},
        {"64 x 48 TIFF, a frame without its table of codes", dng_sliced_tiff_around(small, no_tables)},
        {"64 x 48 TIFF, a whole frame whose table has no codes", dng_sliced_tiff_around(small, no_codes)},
        {"10002 x 1344 sliced TIFF, the strip at an end marker",
         dng_sliced_tiff_around(camera(10002, 1344), {0xFF, 0xD9}, 2, 3334, 3334)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_as_damaged(c.bytes);
    }
    // The same TIFF around the whole stream opens.
    EXPECT_EQ(open(dng_sliced_tiff_around(small, whole)), 1);
}

// The same builders with frames that fill their areas (and a stream that restarts between its
// intervals) open, to the picture of the writer's own file: the refusals above come from the
// shortfall alone.
TEST_F(RawDamagedFrames, FramesThatFillTheirAreasOpen)
{
    const dng_options small = camera(64, 48);
    ASSERT_EQ(doc_open_file(write(L"rows.tif", dng_build_sliced_tiff(small, 0, 0, 0)).c_str()), 1);
    const raw48_image &r = view_state.raw48_image;
    const std::vector<uint8_t> tiff((const uint8_t *)r.pixels, (const uint8_t *)r.pixels + (size_t)r.stride * r.height);
    EXPECT_EQ(doc_open_file(write(L"around.tif", dng_sliced_tiff_around(small, ljpeg_block(small, 64, 48))).c_str()),
              1);
    ASSERT_EQ(r.width * r.height, 64u * 48u);
    EXPECT_EQ(memcmp(r.pixels, tiff.data(), tiff.size()), 0);
    EXPECT_EQ(
        doc_open_file(write(L"restarts.tif", dng_sliced_tiff_around(small, ljpeg_restarting(small, 64, 48))).c_str()),
        1);
    ASSERT_EQ(r.width * r.height, 64u * 48u);
    EXPECT_EQ(memcmp(r.pixels, tiff.data(), tiff.size()), 0);

    const dng_compression forms[] = {DNG_LOSSLESS_JPEG, DNG_LOSSY, DNG_DEFLATE};
    for (dng_compression form : forms) {
        SCOPED_TRACE(form);
        dng_options opt = tiled(form, 120, 80, 32);
        ASSERT_EQ(doc_open_file(write(L"whole.dng", dng_build(opt)).c_str()), 1);
        const std::vector<uint8_t> whole((const uint8_t *)r.pixels,
                                         (const uint8_t *)r.pixels + (size_t)r.stride * r.height);
        opt.frame_width = opt.frame_height = 32;
        ASSERT_EQ(doc_open_file(write(L"framed.dng", dng_build(opt)).c_str()), 1);
        EXPECT_EQ(memcmp(r.pixels, whole.data(), whole.size()), 0);
    }
}

// The other coded tiles: a lossy tile whose picture is smaller than its tile, or whose data ends at a
// marker before its last scanline, was left black or grey; a deflate tile that inflates to fewer
// bytes than its rows took the rest from whatever its buffer held.
TEST_F(RawDamagedFrames, LossyAndDeflateTilesThatHoldLessThanTheirTilesAreDamagedData)
{
    dng_options lossy_rows = tiled(DNG_LOSSY, 120, 80, 32), lossy_columns = lossy_rows;
    lossy_rows.frame_width = 32;
    lossy_rows.frame_height = 16;
    lossy_columns.frame_width = 16;
    lossy_columns.frame_height = 32;
    dng_options deflate_rows = tiled(DNG_DEFLATE, 120, 80, 32);
    deflate_rows.frame_width = 32;
    deflate_rows.frame_height = 31;
    struct {
        const char *name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"lossy tiles half as tall", dng_build(lossy_rows)},
        {"lossy tiles half as wide", dng_build(lossy_columns)},
        {"lossy, tile 5 ending at a marker halfway",
         dng_damaged_tiles(tiled(DNG_LOSSY, 120, 80, 32), DNG_TILE_STREAM_ENDS, 5)},
        {"deflate tiles one row short", dng_build(deflate_rows)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        expect_refused_as_damaged(c.bytes);
    }
}

// The unpacked loader shifts each 16-bit sample right by its flags. A maker's compression code of
// 32767 sets the flags of the packed 12-bit loader (80) and, when the samples are 16 bits wide,
// switches to the unpacked loader, which kept them: every sample became 0 (the shift is undefined in
// C++), a black picture that "loaded successfully". The same samples under compression 1, or under
// 32769 (a shift by 1), develop.
TEST_F(RawDamagedFrames, AShiftPastTheSampleWidthIsDamagedData)
{
    const dng_options opt = camera(64, 48);
    const raw48_image &r = view_state.raw48_image;
    const uint16_t developed[] = {1, 32769};
    for (uint16_t compression : developed) {
        SCOPED_TRACE(compression);
        ASSERT_EQ(doc_open_file(write(L"plain.tif", dng_build_camera_tiff(opt, compression)).c_str()), 1);
        ASSERT_EQ(r.width * r.height, 64u * 48u);
        uint32_t lit = 0;
        for (size_t i = 0; i < (size_t)r.width * r.height * 3; ++i)
            lit += ((const uint16_t *)r.pixels)[i] > 1000;
        EXPECT_GT(lit, r.width * r.height); // the writer's pattern, not a black picture
    }
    expect_refused_as_damaged(dng_build_camera_tiff(opt, 32767));
}

} // namespace
