// The decoder's parallel code gives the same 16-bit picture on one thread as on many, at every
// demosaic quality (a race in a shared buffer would change pixels from run to run).
#include <gtest/gtest.h>
#include "libraw.h"
#include <windows.h>
#include <string.h>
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
