// The decoder's parallel code gives the same 16-bit picture on one thread as on many, at every
// demosaic quality (a race in a shared buffer would change pixels from run to run), and gives back
// what its threads took when their work fails.
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <string.h>
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>
#ifdef KDS_LIBRAW_OPENMP
#include <omp.h>
#endif
#include "dng_writer.h"
#include "test_util.h"

namespace {

std::vector<uint8_t> develop(const std::wstring &path, int quality, int threads)
{
#ifdef KDS_LIBRAW_OPENMP
    omp_set_num_threads(threads);
#else
    (void)threads;
#endif
    LibRaw lr;
    lr.imgdata.params.user_qual = quality;
    lr.imgdata.params.output_bps = 16;
    std::vector<uint8_t> out;
    if (lr.open_file(path.c_str()) != 0 || lr.unpack() != 0 || lr.dcraw_process() != 0)
        return out;
    int err = 0;
    libraw_processed_image_t *img = lr.dcraw_make_mem_image(&err);
    if (!img)
        return out;
    out.assign(img->data, img->data + img->data_size);
    LibRaw::dcraw_clear_mem(img);
    return out;
}

std::string read_plane_leak_file()
{
    return test_read_file(test_bin_dir() + L"\\fixtures\\regressions\\cr3-plane-leak.raw");
}

void put_be(std::string &b, size_t at, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = (char)(v >> (8 * (bytes - 1 - i)));
}

// The plane-leak file's picture made whole and cut into cols x rows tiles of 22 x 22 samples a plane
// (the smallest tile the decoder takes), one wavelet level, every sub-band empty: each plane then
// decodes to black without reading any data, taking one block for each of its tiles. In the file, the
// image header's fields start at 0xD2 and the picture's data box at 0x126.
std::string many_tile_file(const std::string &base, int cols, int rows)
{
    const size_t header = 0xD2, data_box = 0x126;
    std::string b = base.substr(0, data_box);
    put_be(b, header + 8, 44 * cols, 4); // width and height of the Bayer picture, twice a plane's
    put_be(b, header + 12, 44 * rows, 4);
    put_be(b, header + 16, 44, 4); // tile width and height, likewise
    put_be(b, header + 20, 44, 4);
    b[header + 26] = 0x01; // no colour transform, one wavelet level
    std::string tiles;
    auto field = [&tiles](uint32_t tag, uint32_t size, uint32_t word) {
        const size_t at = tiles.size();
        tiles.append(12, '\0');
        put_be(tiles, at, tag, 2);
        put_be(tiles, at + 2, 8, 2);
        put_be(tiles, at + 4, size, 4);
        put_be(tiles, at + 8, word, 4);
    };
    for (int t = 0; t < cols * rows; ++t) {
        field(0xFF01, 0, (uint32_t)t << 16); // tile t, no data
        for (uint32_t plane = 0; plane < 4; ++plane) {
            field(0xFF02, 0, plane << 28);
            for (uint32_t band = 0; band < 4; ++band) // one level: four sub-bands
                field(0xFF03, 0, band << 28);
        }
    }
    put_be(b, header + 28, (uint32_t)tiles.size(), 4);
    const size_t box = b.size();
    b.append(8, '\0');
    put_be(b, box, (uint32_t)(8 + tiles.size()), 4);
    b.replace(box + 4, 4, "mdat");
    return b + tiles;
}

// Decodes the file rounds times after a few decodes that set up what the threads and the runtime
// keep, and returns by how many the blocks in use rose. A reading taken right after a decode may
// also hold blocks that the runtime gives back a moment later, so the least of the first three
// readings is compared with the least of the last three.
long blocks_gained_over(const std::string &file, int rounds, bool decodes)
{
    auto decode = [&file, decodes]() {
        LibRaw *lr = new LibRaw;
        EXPECT_EQ(lr->open_buffer((void *)file.data(), file.size()), LIBRAW_SUCCESS); // only read
        const int unpacked = lr->unpack();
        EXPECT_EQ(unpacked == LIBRAW_SUCCESS, decodes) << "unpack gave " << unpacked;
        delete lr;
    };
    for (int i = 0; i < 3; ++i)
        decode();
    const int readings = 3;
    size_t first = SIZE_MAX, last = SIZE_MAX;
    for (int i = 0; i < rounds; ++i) {
        decode();
        const size_t now = test_heap_live_blocks();
        EXPECT_NE(now, SIZE_MAX) << "the heap could not be walked";
        if (i < readings)
            first = std::min(first, now);
        if (i >= rounds - readings)
            last = std::min(last, now);
    }
    return (long)last - (long)first;
}

// The file decoded `rounds_one` times on one thread and `rounds_many` times on each other number of
// threads given leaves no more heap blocks in use than before; the thread count is put back after.
void expect_no_blocks_gained(const std::string &file, std::initializer_list<int> thread_counts, int rounds_one,
                             int rounds_many, bool decodes)
{
#ifdef KDS_LIBRAW_OPENMP
    const int was = omp_get_max_threads();
#endif
    for (int threads : thread_counts) {
#ifdef KDS_LIBRAW_OPENMP
        omp_set_num_threads(threads);
#endif
        const int rounds = threads == 1 ? rounds_one : rounds_many;
        EXPECT_EQ(blocks_gained_over(file, rounds, decodes), 0)
            << "blocks stayed behind after " << rounds << " decodes on " << threads << " threads";
    }
#ifdef KDS_LIBRAW_OPENMP
    omp_set_num_threads(was);
#endif
}

} // namespace

TEST(RawParallel, OneThreadAndManyGiveTheSamePicture)
{
#ifndef KDS_LIBRAW_OPENMP
    GTEST_SKIP() << "the decoder is built single-threaded";
#else
    std::wstring dir = test_make_temp_dir(L"rawpar");
    dng_options opt = dng_options_default();
    opt.width = 1300; // more than two of the demosaic's 512-pixel tiles across and down
    opt.height = 1100;
    opt.fill = dng_fill_textured; // tiles meet on detail
    std::wstring path = dir + L"\\par.dng";
    ASSERT_TRUE(dng_write_file(path, opt));
    const int all = omp_get_num_procs() > 1 ? omp_get_num_procs() : 4;
    for (int quality = 0; quality <= 3; quality++) {
        std::vector<uint8_t> one = develop(path, quality, 1);
        ASSERT_EQ(one.size(), (size_t)1300 * 1100 * 6) << "quality " << quality;
        std::vector<uint8_t> many = develop(path, quality, all);
        ASSERT_EQ(one.size(), many.size());
        size_t first = 0;
        while (first < one.size() && one[first] == many[first])
            first++;
        EXPECT_EQ(first, one.size()) << "quality " << quality << ": first difference at byte " << first;
    }
    omp_set_num_threads(all);
    test_remove_tree(dir);
#endif
}

// A wavelet-coded file whose four planes all fail. The planes decode on threads of their own and take
// their buffers from one memory pool of the picture; a block that two planes registered in the pool
// at the same moment lost its entry and stayed behind. Whether two planes meet there is up to the
// threads, so the file is decoded many times on as many threads as planes and more, and the blocks
// in use must not rise. Under Wine the planes' threads seldom meet at that moment: without a lock on
// the pool only some runs of this test lose a block. The picture of many tiles below loses blocks
// from the same pool on every run.
TEST(RawParallel, FailedPlanesGiveBackTheirBuffersOnAnyNumberOfThreads)
{
    const std::string file = read_plane_leak_file();
    ASSERT_EQ(file.size(), 407u) << "the regression file did not reach the test's folder";
#ifdef KDS_LIBRAW_OPENMP
    expect_no_blocks_gained(file, {1, 4, std::max(8, omp_get_num_procs())}, 20, 400, false);
#else
    expect_no_blocks_gained(file, {1}, 20, 400, false);
#endif
}

// The decoder keeps the blocks of a picture's wavelet planes in a table of 511 entries, whose last
// entry keeps the one block that a full table refused before the decoding fails. A picture of 14 x 13
// tiles needs 182 blocks a plane: held until the end, three planes filled the table, and the block
// the fourth plane was refused found the last entry taken and stayed behind, on one thread as on
// many. A plane's blocks serve one tile at a time, so such a picture decodes whole.
TEST(RawParallel, APictureOfManyTilesDecodesAndGivesBackEveryBlock)
{
    const std::string file = many_tile_file(read_plane_leak_file(), 14, 13);
    {
        LibRaw *lr = new LibRaw;
        ASSERT_EQ(lr->open_buffer((void *)file.data(), file.size()), LIBRAW_SUCCESS); // only read
        EXPECT_EQ(lr->unpack(), LIBRAW_SUCCESS);
        EXPECT_EQ(lr->imgdata.sizes.raw_width, 14 * 44);
        EXPECT_EQ(lr->imgdata.sizes.raw_height, 13 * 44);
        // Empty sub-bands are a picture of one level throughout.
        const ushort *raw = lr->imgdata.rawdata.raw_image;
        const size_t n = (size_t)lr->imgdata.sizes.raw_width * lr->imgdata.sizes.raw_height;
        EXPECT_TRUE(raw && (size_t)std::count(raw, raw + n, raw[0]) == n) << "no picture, or not one level";
        delete lr;
    }
#ifdef KDS_LIBRAW_OPENMP
    expect_no_blocks_gained(file, {1, 4}, 8, 8, true);
#else
    expect_no_blocks_gained(file, {1}, 8, 8, true);
#endif
}
