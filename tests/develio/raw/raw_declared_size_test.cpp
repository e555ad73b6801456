// Pictures a file declares beyond the development's limit are refused before anything is unpacked;
// a development that stops at any step leaves the decoder holding nothing of the file.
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
#include "dng_writer.h"
#include "raw_decoder.h"
#include "raw_take.h"
#include "seam_scope.h"
#include "status_bar.h"
#include "status_record.h"
#include "test_util.h"
#include "view_state.h"

namespace {

const wchar_t too_large[] = L"RAW ERROR\nImage too large (over 100 megapixels or 65536 pixels a side)";

// One tiled form of the writer at a size.
dng_options tiled(dng_compression form, uint32_t width, uint32_t height, uint32_t tile = 256)
{
    dng_options opt = dng_options_default();
    opt.compression = form;
    opt.tile_width = opt.tile_length = tile;
    opt.linear_rgb = form == DNG_LOSSY; // the lossy form holds three samples a pixel, the others a CFA
    opt.width = width;
    opt.height = height;
    return opt;
}

const char *form_name(dng_compression form)
{
    return form == DNG_LOSSLESS_JPEG ? "lossless JPEG" : form == DNG_DEFLATE ? "deflate" : "lossy";
}

class RawDeclaredSize : public ::testing::Test {
protected:
    develio_resources resources; // the Mark-up window's template
    status_record status;
    std::vector<std::wstring> &texts = status.texts;
    std::wstring dir;

    void SetUp() override
    {
        dir = test_make_temp_dir(L"declared");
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
    // The document holding a small picture, opened twice so that what the first development sets up
    // for the program's life (the decoder's tables, the runtime's first allocations) is in place:
    // then what the process holds, the measure a failed file must not raise.
    size_t committed_with_a_picture()
    {
        develop_open_windows();
        dng_options opt = dng_options_default();
        opt.width = 64;
        opt.height = 48;
        std::wstring path = write(L"small.dng", dng_build(opt));
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(doc_open_file(path.c_str()), 1);
        return test_private_committed_bytes();
    }
    // The texts from the decoder's first step on.
    std::vector<std::wstring> texts_from_loading() const
    {
        auto at = std::find(texts.begin(), texts.end(), L"RAW\nLoading file to raw processor... ");
        return std::vector<std::wstring>(at, texts.end());
    }
};

// The document's decoder holds no picture buffer: neither the raw data nor the working image.
bool decoder_holds_nothing()
{
    const LibRaw *lr = view_state.raw_processor;
    return lr && !lr->imgdata.rawdata.raw_alloc && !lr->imgdata.image;
}

// What the process holds beyond `before`, in megabytes.
double grown_mb(size_t before)
{
    size_t after = test_private_committed_bytes();
    return after > before ? (double)(after - before) / (1 << 20) : 0.0;
}

// Files of tens of kilobytes, every entry of their tile tables pointing at one valid tile, declare
// pictures beyond 100 megapixels: unpacked, each filled a raw buffer of hundreds of megabytes and
// processing developed it for most of a minute before the picture was refused, and the decoder kept
// those buffers. Refused on the sizes the decoder reads from the file, nothing is unpacked: the
// development never reaches its unpacking step, and the process holds what it held before.
TEST_F(RawDeclaredSize, AHugeDeclaredPictureIsRefusedBeforeUnpacking)
{
    struct {
        dng_compression form;
        uint32_t width, height;
    } cases[] = {
        {DNG_LOSSLESS_JPEG, 11000, 10000},
        {DNG_DEFLATE, 12000, 9600},
        {DNG_LOSSY, 10400, 10400},
    };
    const size_t before = committed_with_a_picture();
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message() << form_name(c.form) << " " << c.width << " x " << c.height);
        std::vector<uint8_t> file = dng_build_one_tile_repeated(tiled(c.form, c.width, c.height));
        ASSERT_FALSE(file.empty());
        ASSERT_LT(file.size(), 200000u) << "not the small file the fault is about";
        texts.clear();
        EXPECT_EQ(doc_open_file(write(L"huge.dng", file).c_str()), 0);
        const std::vector<std::wstring> steps = {L"RAW\nLoading file to raw processor... ", too_large,
                                                 L"LOADER\nLoading FAILED!!..."};
        EXPECT_EQ(texts_from_loading(), steps);
        EXPECT_EQ(view_state.raw48_image.pixels, nullptr);
        EXPECT_TRUE(decoder_holds_nothing());
        EXPECT_LT(grown_mb(before), 8.0);
    }
}

// The check reads what the decoder will allocate and make: at the limit a picture is let through,
// a row more is refused, and so are the sides the decoder itself still accepts. Only opened here.
TEST_F(RawDeclaredSize, TheDeclaredSizeIsCheckedAgainstTheLimit)
{
    // The image's part of a raw picture with a margin of 10 rows above it.
    static const uint32_t below_margin[4] = {10, 0, 10010, 10000};
    // Areas that run 5 rows past the raw picture's bottom, or 5 columns past its right edge: the
    // decoder keeps the raw sides as declared, and unpacking widens the buffer by the margin.
    static const uint32_t past_bottom[4] = {10, 0, 10005, 10000};
    static const uint32_t past_right[4] = {0, 10, 10000, 10005};
    struct {
        uint32_t width, height;
        const uint32_t *active_area;
        double stretch; // DefaultScale's vertical part (the horizontal one 1), or 0 for none
        uint32_t image_height;
        raw_take_result want;
    } cases[] = {
        {10000, 10000, nullptr, 0, 10000, RAW_TAKE_OK},        // 100 megapixels exactly
        {10000, 10001, nullptr, 0, 10001, RAW_TAKE_TOO_LARGE}, // a row more
        {46000, 23000, nullptr, 0, 23000, RAW_TAKE_TOO_LARGE}, // a raw buffer of 2 GB, within the decoder's own bounds
        {600, 400, nullptr, 0, 400, RAW_TAKE_OK},
        // The picture made is at the limit, but unpacking fills the whole raw picture.
        {10000, 10010, below_margin, 0, 10000, RAW_TAKE_TOO_LARGE},
        // Raw sides and picture within the limit, the widened buffer over it.
        {10000, 10000, past_bottom, 0, 9995, RAW_TAKE_TOO_LARGE},
        {10000, 10000, past_right, 0, 10000, RAW_TAKE_TOO_LARGE},
        // 60 megapixels unpacked, stretched to twice their height by processing.
        {10000, 6000, nullptr, 2, 6000, RAW_TAKE_TOO_LARGE},
        {10000, 5000, nullptr, 2, 5000, RAW_TAKE_OK},
    };
    LibRaw lr;
    for (auto &c : cases) {
        testing::Message trace;
        trace << c.width << " x " << c.height;
        if (c.active_area)
            trace << " with the area " << c.active_area[0] << ", " << c.active_area[1] << ", " << c.active_area[2]
                  << ", " << c.active_area[3];
        SCOPED_TRACE(trace << (c.stretch ? " stretched" : ""));
        dng_options opt = tiled(DNG_LOSSLESS_JPEG, c.width, c.height);
        opt.active_area = c.active_area;
        if (c.stretch) {
            opt.default_scale[0] = 1;
            opt.default_scale[1] = c.stretch;
        }
        std::vector<uint8_t> file = dng_build_one_tile_repeated(opt);
        ASSERT_FALSE(file.empty());
        ASSERT_EQ(lr.open_buffer(file.data(), file.size()), LIBRAW_SUCCESS);
        ASSERT_EQ(lr.imgdata.sizes.raw_width, c.width);
        ASSERT_EQ(lr.imgdata.sizes.raw_height, c.height);
        ASSERT_EQ(lr.imgdata.sizes.height, c.image_height);
        ASSERT_DOUBLE_EQ(lr.imgdata.sizes.pixel_aspect, c.stretch ? 1 / c.stretch : 1);
        EXPECT_EQ(raw48_check_declared(&lr), c.want);
        lr.recycle();
    }
}

// A picture within the limit whose tiles all repeat one tile is a picture: it develops to its
// declared size, and away from its edges it repeats with the tile's period across and down.
TEST_F(RawDeclaredSize, ARepeatedTileWithinTheLimitDevelops)
{
    for (dng_compression form : {DNG_LOSSLESS_JPEG, DNG_DEFLATE, DNG_LOSSY}) {
        SCOPED_TRACE(form_name(form));
        const uint32_t w = 1000, h = 700, period = 256;
        std::vector<uint8_t> file = dng_build_one_tile_repeated(tiled(form, w, h));
        ASSERT_FALSE(file.empty());
        developed_picture p = develop_with_develio(write(L"repeated.dng", file));
        ASSERT_TRUE(p.ok);
        ASSERT_EQ(p.width, w);
        ASSERT_EQ(p.height, h);
        const uint32_t margin = 8; // what a demosaic reads around a pixel, and the picture's borders
        size_t differ = 0;
        bool varied = false;
        for (uint32_t y = margin; y + margin < h; ++y)
            for (uint32_t x = margin; x + margin < w; ++x) {
                const uint16_t *s = &p.raw48[((size_t)y * w + x) * 3];
                if (x + period + margin < w && memcmp(s, s + period * 3, 6))
                    ++differ;
                if (y + period + margin < h && memcmp(s, s + (size_t)period * w * 3, 6))
                    ++differ;
                varied |= s[1] != p.raw48[((size_t)margin * w + margin) * 3 + 1];
            }
        EXPECT_EQ(differ, 0u);
        EXPECT_TRUE(varied) << "the developed picture is flat";
    }
}

// The one tile cut short, so that every tile's data runs out: the lossless and deflate loaders fail
// inside unpacking, the lossy one reads past the cut, and the development refuses its data after
// unpacking, where the decoder kept its buffers (48 MB of raw data and more) until the next file was
// opened. Either way the decoder holds no buffer afterwards, and the process no more than before the
// file. Large tiles keep the JPEG library's warnings about the cut data few.
TEST_F(RawDeclaredSize, AFileRefusedWhileOrAfterUnpackingLeavesNoMemoryHeld)
{
    const uint32_t w = 6000, h = 4000;
    const double raw_buffer_mb = (double)w * h * 2 / (1 << 20);
    const size_t before = committed_with_a_picture();
    for (dng_compression form : {DNG_LOSSLESS_JPEG, DNG_DEFLATE, DNG_LOSSY}) {
        SCOPED_TRACE(form_name(form));
        std::vector<uint8_t> file = dng_build_one_tile_repeated(tiled(form, w, h, 1024));
        ASSERT_GT(file.size(), 2000u);
        file.resize(file.size() - 1000);
        texts.clear();
        EXPECT_EQ(doc_open_file(write(L"cut.dng", file).c_str()), 0);
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"RAW\nUnpacking image... "), texts.end())
            << "refused before unpacking: the decoder allocated nothing to give back";
        EXPECT_EQ(texts.back(), L"LOADER\nLoading FAILED!!...");
        EXPECT_TRUE(decoder_holds_nothing());
        EXPECT_LT(grown_mb(before), raw_buffer_mb / 6);
    }
}

} // namespace
