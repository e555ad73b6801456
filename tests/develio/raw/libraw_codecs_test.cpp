// LibRaw's optional codecs through Develio's development: deflate-compressed floating-point DNGs
// develop to exactly the picture stored uncompressed, lossy (JPEG) DNGs to it within the JPEG's error.
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <vector>
#include <jpeglib.h>

#include "develop_fixture.h"
#include "dialog_driver.h"
#include "dng_codecs.h"
#include "dng_writer.h"
#include "test_util.h"

namespace {

class LibRawCodecs : public ::testing::Test {
protected:
    develio_resources resources; // the Mark-up window's template
    std::wstring dir;
    void SetUp() override { dir = test_make_temp_dir(L"codecs"); }
    void TearDown() override { test_remove_tree(dir); }

    developed_picture develop(const wchar_t *name, const dng_options &opt)
    {
        std::vector<uint8_t> file = dng_build(opt);
        EXPECT_FALSE(file.empty()) << "the writer refused the options";
        std::wstring path = dir + L"\\" + name;
        EXPECT_TRUE(test_write_file(path, file.data(), file.size()));
        return develop_with_develio(path);
    }
};

// Every sample of the file before compression, row by row.
std::vector<uint16_t> all_samples(const dng_options &opt)
{
    const size_t per_row = (size_t)opt.width * (opt.linear_rgb ? 3 : 1);
    std::vector<uint16_t> s(per_row * opt.height);
    for (uint32_t y = 0; y < opt.height; ++y)
        dng_row_samples(opt, y, &s[y * per_row]);
    return s;
}

struct DeflateCase {
    const char *layout; // "cfa", "rgb" or "mono"
    uint16_t bits, predictor;
};

void PrintTo(const DeflateCase &c, std::ostream *os)
{
    *os << c.layout << " " << c.bits << "-bit float, predictor " << c.predictor;
}

class LibRawDeflate : public LibRawCodecs, public ::testing::WithParamInterface<DeflateCase> {};

// The floats hold the integer samples exactly (half floats the values they can hold), so the
// decoder must arrive at the uncompressed file's numbers and develop them alike.
TEST_P(LibRawDeflate, DevelopsAsTheUncompressedFile)
{
    const DeflateCase tc = GetParam();
    dng_options opt = dng_options_default();
    opt.width = 300; // tiles of 128 x 64: three across, four down, the last ones cut
    opt.height = 200;
    opt.tile_width = 128;
    opt.tile_length = 64;
    opt.linear_rgb = !strcmp(tc.layout, "rgb");
    opt.monochrome = !strcmp(tc.layout, "mono");
    // A white level inside the range the decoder keeps floating-point levels unscaled in.
    opt.white_level = 16383;
    std::vector<uint16_t> samples = all_samples(opt);
    if (tc.bits == 16)
        for (uint16_t &v : samples)
            v = dng_half_round(v);
    opt.samples = samples.data();

    developed_picture plain = develop(L"plain.dng", opt);
    opt.compression = DNG_DEFLATE;
    opt.float_bits = tc.bits;
    opt.predictor = tc.predictor;
    developed_picture packed = develop(L"deflate.dng", opt);

    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(packed.ok) << "the deflate file was not developed";
    ASSERT_EQ(packed.width, plain.width);
    ASSERT_EQ(packed.height, plain.height);
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < plain.raw48.size(); ++i)
        if (packed.raw48[i] != plain.raw48[i] && !differ++)
            first = i;
    EXPECT_EQ(differ, 0u) << "first at sample " << first << ": " << packed.raw48[first] << " against "
                          << plain.raw48[first];
    EXPECT_TRUE(packed.display == plain.display);
}

INSTANTIATE_TEST_SUITE_P(Forms, LibRawDeflate,
                         ::testing::Values(DeflateCase{"cfa", 32, 3}, DeflateCase{"cfa", 24, 34894},
                                           DeflateCase{"cfa", 16, 34895}, DeflateCase{"rgb", 32, 34894},
                                           DeflateCase{"rgb", 16, 3}, DeflateCase{"mono", 24, 34895}));

// A floating-point file's raw picture is held once. Its loader's own buffer replaced the integer
// raw buffer that unpacking had made, without freeing it: until the decoder was recycled it held
// that buffer as well (24 MP: 48 MB more at the peak of every development). Unpacked, the decoder
// holds the picture converted to one 16-bit sample a pixel (the floats are freed by the conversion)
// and small tables: about one raw buffer, where the lost one made two. Developing the file again
// and again then leaves the process's memory where it was: without a leak, what stays is what the
// heap keeps of small blocks for reuse, which does not grow with the number of developments and is
// far below a few raw buffers (blocks of this size go back to the system when freed); a buffer
// lost by each would make 20 of them.
TEST_F(LibRawCodecs, AFloatFileIsHeldOnceAndLeavesNoMemoryBehind)
{
    dng_options opt = dng_options_default();
    opt.width = 1024;
    opt.height = 768;
    opt.compression = DNG_DEFLATE;
    std::vector<uint8_t> file = dng_build(opt);
    std::wstring path = dir + L"\\float.dng";
    ASSERT_TRUE(test_write_file(path, file.data(), file.size()));
    const double raw_buffer = (double)opt.width * (opt.height + 8) * 2; // as unpacking sizes it

    LibRaw *lr = new LibRaw;
    ASSERT_EQ(lr->open_buffer(file.data(), file.size()), LIBRAW_SUCCESS);
    const size_t opened = test_private_committed_bytes();
    ASSERT_EQ(lr->unpack(), LIBRAW_SUCCESS);
    const size_t unpacked = test_private_committed_bytes();
    ASSERT_NE(lr->imgdata.rawdata.raw_image, nullptr); // converted to integers
    const double held = unpacked > opened ? (double)(unpacked - opened) : 0.0;
    EXPECT_GT(held, 0.9 * raw_buffer);
    EXPECT_LT(held, 1.5 * raw_buffer) << "holds " << held / raw_buffer << " raw buffers";
    delete lr;

    // The first developments set up what lives as long as the program (the decoder's and the
    // runtime's first-use allocations).
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(develop_with_develio(path).ok);
    // What one reading sees also holds what the heap keeps of a block just freed or what the decoder's
    // worker threads have not given back yet, which varies with the machine's load; a leak grows with
    // every development, so the least of the first three readings is compared with the least of the
    // last three.
    const int rounds = 20, readings = 3;
    size_t before = SIZE_MAX, after = SIZE_MAX;
    for (int i = 0; i < rounds; ++i) {
        ASSERT_TRUE(develop_with_develio(path).ok) << "development " << i;
        const size_t now = test_private_committed_bytes();
        if (i < readings)
            before = std::min(before, now);
        if (i >= rounds - readings)
            after = std::min(after, now);
    }
    const double grown = after > before ? (double)(after - before) : 0.0;
    EXPECT_LT(grown, 3.0 * raw_buffer) << "grew by " << grown / raw_buffer << " raw buffers over " << rounds
                                       << " developments";
}

// The codec's own error on the picture: the largest and the mean difference between the 8-bit
// levels handed to the encoder, tile by tile as the writer cuts them, and those the library decodes
// back.
struct codec_error {
    int worst;
    double mean;
};

codec_error jpeg_round_trip_error(const dng_options &opt, const std::vector<uint16_t> &samples)
{
    const uint32_t tw = opt.tile_width, tl = opt.tile_length;
    std::vector<uint8_t> tile((size_t)tw * tl * 3), row(tw * 3);
    codec_error e = {0, 0};
    double total = 0;
    size_t n = 0;
    for (uint32_t y0 = 0; y0 < opt.height; y0 += tl)
        for (uint32_t x0 = 0; x0 < opt.width; x0 += tw) {
            for (uint32_t y = 0; y < tl; ++y)
                for (uint32_t x = 0; x < tw; ++x)
                    for (uint32_t c = 0; c < 3; ++c) {
                        size_t at =
                            ((size_t)std::min(y0 + y, opt.height - 1) * opt.width + std::min(x0 + x, opt.width - 1)) *
                                3 +
                            c;
                        tile[((size_t)y * tw + x) * 3 + c] = dng_srgb_encode(samples[at]);
                    }
            std::vector<uint8_t> stream = dng_tile_jpeg(tile.data(), tw, tl, opt.jpeg_quality);
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr jerr;
            cinfo.err = jpeg_std_error(&jerr);
            jpeg_create_decompress(&cinfo);
            jpeg_mem_src(&cinfo, stream.data(), (unsigned long)stream.size());
            jpeg_read_header(&cinfo, TRUE);
            jpeg_start_decompress(&cinfo);
            while (cinfo.output_scanline < cinfo.output_height) {
                // Only what lies inside the picture counts.
                uint32_t y = cinfo.output_scanline;
                JSAMPROW p = row.data();
                jpeg_read_scanlines(&cinfo, &p, 1);
                for (uint32_t i = 0; y0 + y < opt.height && i < tw * 3 && x0 + i / 3 < opt.width; ++i) {
                    int d = abs((int)row[i] - (int)tile[(size_t)y * tw * 3 + i]);
                    e.worst = std::max(e.worst, d);
                    total += d;
                    ++n;
                }
            }
            jpeg_finish_decompress(&cinfo);
            jpeg_destroy_decompress(&cinfo);
        }
    e.mean = n ? total / n : 0;
    return e;
}

// A lossy file is the uncompressed picture in sRGB levels through JPEG. Developed, it may differ
// from the uncompressed file by what the codec lost, and by nothing like a misplaced tile or colour.
TEST_F(LibRawCodecs, LossyDevelopsAsTheUncompressedFileWithinTheCodecsError)
{
    dng_options opt = dng_options_default();
    opt.linear_rgb = true; // 600 x 400 in tiles of 256: three across, two down, the last ones cut
    std::vector<uint16_t> samples = all_samples(opt);
    // The decoder takes the brightest sample for white when it lies above three quarters of white.
    // The codec's overshoot at the picture's edges must not cross that line, or the two files would
    // be brightened differently: the picture stays within half of white.
    for (uint16_t &v : samples)
        v = (uint16_t)(v * 3 / 4);
    opt.samples = samples.data();

    const codec_error codec = jpeg_round_trip_error(opt, samples);
    ASSERT_GT(codec.worst, 0) << "the codec lost nothing: the comparison would not show its error";

    developed_picture plain = develop(L"plain.dng", opt);
    opt.compression = DNG_LOSSY;
    developed_picture lossy = develop(L"lossy.dng", opt);
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(lossy.ok) << "the lossy file was not developed";
    ASSERT_EQ(lossy.width, plain.width);
    ASSERT_EQ(lossy.height, plain.height);

    // The stored levels are 8-bit sRGB, which the output's gamma curve nearly undoes, so an error
    // of e levels there is about e levels of the display before the development brightens the
    // picture and the camera matrix mixes the three channels' errors into each: together they
    // scale it by less than four. Both sides round once.
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < plain.display.size(); ++i)
        for (int s = 0; s < 24; s += 8) {
            int d = abs((int)((lossy.display[i] >> s) & 255) - (int)((plain.display[i] >> s) & 255));
            worst = std::max(worst, d);
            total += d;
        }
    const double mean = total / (plain.display.size() * 3);
    EXPECT_LE(worst, 4 * codec.worst + 2) << "codec error " << codec.worst;
    EXPECT_LE(mean, 4 * codec.mean + 0.5) << "codec error " << codec.mean << " on average";
}

// The JPEG library stops on a tile that is no JPEG stream by unwinding out of its own code: the
// development fails with the decoder's error text instead of a fault, and the program goes on.
TEST_F(LibRawCodecs, ALossyTileThatIsNoJpegStreamIsRefused)
{
    dng_options opt = dng_options_default();
    opt.linear_rgb = true;
    opt.compression = DNG_LOSSY;
    std::vector<uint8_t> file = dng_build(opt);
    // The first tile's start-of-image marker: the first FF D8 FF after the directories.
    static const uint8_t soi[] = {0xFF, 0xD8, 0xFF};
    auto at = std::search(file.begin() + 8, file.end(), soi, soi + 3);
    ASSERT_TRUE(at != file.end());
    at[0] = at[1] = 0;
    std::wstring path = dir + L"\\damaged.dng";
    ASSERT_TRUE(test_write_file(path, file.data(), file.size()));
    EXPECT_FALSE(develop_with_develio(path).ok);

    // The same decoder code serves the next file as before.
    opt.compression = DNG_UNCOMPRESSED;
    EXPECT_TRUE(develop(L"whole.dng", opt).ok);
}

} // namespace
