// The processed picture written in bands is the decoder's own copy, sample for sample: every
// orientation (the eight flips, so rows and columns of a quarter turn), grey and colour, with and
// without automatic brightness, at several band counts and with a padded stride.
#include <gtest/gtest.h>
#include "raw_decoder.h"
#include <windows.h>
#include <string.h>
#include <string>
#include <vector>
#include "dng_writer.h"
#include "test_util.h"

namespace {

struct decoder_case {
    uint16_t orientation; // TIFF orientation 1..8: the decoder's flips 0, 1, 3, 2, 4, 6, 7, 5
    bool monochrome;
    int no_auto_bright;
    int threads; // copy_threads: 0 the default, else the band count
};

const decoder_case decoder_cases[] = {
    {1, false, 0, 0}, {2, false, 0, 3}, {3, false, 1, 8}, {4, true, 0, 2}, {5, false, 0, 5},
    {6, false, 0, 8}, {7, true, 1, 3},  {8, false, 0, 7}, {6, true, 0, 1}, {8, false, 1, 0},
};

// Fills a buffer of `rows` rows of `stride` bytes with a marker, so that bytes beyond each row
// show whether they were written.
std::vector<uint8_t> marked(int stride, int rows)
{
    return std::vector<uint8_t>((size_t)stride * rows, 0xA5);
}

} // namespace

TEST(RawDecoder, BandedCopyIsTheDecodersOwnCopy)
{
    std::wstring dir = test_make_temp_dir(L"rawdec");
    for (const decoder_case &tc : decoder_cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << tc.orientation << (tc.monochrome ? " grey" : " colour")
                                        << " no_auto_bright " << tc.no_auto_bright << " threads " << tc.threads);
        dng_options opt = dng_options_default();
        opt.width = 61; // odd and unequal sides: a quarter turn that swapped the wrong ones shows
        opt.height = 38;
        opt.orientation = tc.orientation;
        opt.monochrome = tc.monochrome;
        opt.fill = dng_fill_textured;
        std::wstring path = dir + L"\\case.dng";
        ASSERT_TRUE(dng_write_file(path, opt));

        raw_decoder lr;
        lr.imgdata.params.output_bps = 16;
        lr.imgdata.params.no_auto_bright = tc.no_auto_bright;
        ASSERT_EQ(lr.open_file(path.c_str()), LIBRAW_SUCCESS);
        ASSERT_EQ(lr.unpack(), LIBRAW_SUCCESS);
        EXPECT_EQ(lr.copy_processed(nullptr, 0), LIBRAW_OUT_OF_ORDER_CALL) << "before processing";
        ASSERT_EQ(lr.dcraw_process(), LIBRAW_SUCCESS);
        int w = 0, h = 0, colors = 0, bps = 0;
        lr.get_mem_image_format(&w, &h, &colors, &bps);
        ASSERT_EQ(colors, tc.monochrome ? 1 : 3);
        ASSERT_EQ(tc.orientation >= 5 ? h : w, 61);
        int stride = w * colors * 2 + 6;

        // Ours first, so that its curve is not one the decoder's copy left behind.
        raw_copy_threads = tc.threads;
        std::vector<uint8_t> ours = marked(stride, h);
        ASSERT_EQ(lr.copy_processed(ours.data(), stride), LIBRAW_SUCCESS);
        raw_copy_threads = 0;
        std::vector<uint8_t> theirs = marked(stride, h);
        ASSERT_EQ(lr.copy_mem_image(theirs.data(), stride, 0), LIBRAW_SUCCESS);

        size_t first = 0;
        while (first < ours.size() && ours[first] == theirs[first])
            first++;
        EXPECT_EQ(first, ours.size()) << "first difference at row " << first / stride << ", byte " << first % stride;
        EXPECT_EQ(ours[(size_t)stride - 1], 0xA5) << "padding written";
        bool lit = false;
        for (size_t i = 0; i < ours.size() && !lit; i++)
            lit = ours[i] != 0 && ours[i] != 0xA5;
        EXPECT_TRUE(lit) << "a blank picture proves nothing";
    }
    raw_copy_threads = 0;
    test_remove_tree(dir);
}
