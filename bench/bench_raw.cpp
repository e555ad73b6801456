// RAW development of a generated 24-megapixel DNG: the whole development against the decoder's
// own calls with the same parameters (the wrapper's share; target under 10%), and peak memory
// per pixel.
#include "libraw.h"
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <string>
#include "adj_curves.h"
#include "camera_options.h"
#include "dng_writer.h"
#include "doc_open.h"
#include "raw_params.h"
#include "rst_core.h"
#include "test_util.h"
#include "timing.h"
#include "view_state.h"

static double peak_mb()
{
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc));
    return pmc.PeakPagefileUsage / 1048576.0;
}

// The decoder's calls alone, as a Reload makes them: on a kept object, recycled first.
static double decoder_only_ms(LibRaw *lr, const std::wstring &path)
{
    double t0 = bench_now_ms();
    lr->recycle();
    raw_set_params(&lr->imgdata.params, &view_state.camera_options);
    int err = 0;
    if (lr->open_file(path.c_str()) == 0 && lr->unpack() == 0 && lr->dcraw_process() == 0) {
        libraw_processed_image_t *img = lr->dcraw_make_mem_image(&err);
        LibRaw::dcraw_clear_mem(img);
    }
    lr->recycle_datastream();
    return bench_now_ms() - t0;
}

int main()
{
    rst_init();
    adj_curves_reset_luts();
    doc_reset_camera_options();
    std::wstring dir = test_make_temp_dir(L"benchraw");
    std::wstring path = dir + L"\\bench24.dng";
    dng_options opt = dng_options_default();
    opt.width = 6000;
    opt.height = 4000;
    if (!dng_write_file(path, opt)) {
        printf("cannot write the test file\n");
        return 1;
    }
    double px = (double)opt.width * opt.height;

    double base_mb = peak_mb();
    double t0 = bench_now_ms();
    int ok = doc_open_file(path.c_str());
    double whole_ms = bench_now_ms() - t0;
    double dev_peak_mb = peak_mb() - base_mb;
    if (!ok) {
        printf("development failed\n");
        return 1;
    }
    // Reloads against the decoder's calls alone, alternating, best of three each: the machine's
    // load varies over runs this long.
    LibRaw *lr = new LibRaw();
    decoder_only_ms(lr, path);
    double reload_ms = 1e300, lib_ms = 1e300;
    for (int i = 0; i < 3; i++) {
        double t = decoder_only_ms(lr, path);
        if (t < lib_ms)
            lib_ms = t;
        t0 = bench_now_ms();
        raw_develop();
        t = bench_now_ms() - t0;
        if (t < reload_ms)
            reload_ms = t;
    }
    delete lr;

    bench_report("doc_open_file, 24 MP (ms)", whole_ms, "decoder calls alone", lib_ms, "ms");
    bench_report("raw_develop again, 24 MP (ms)", reload_ms, "decoder calls alone", lib_ms, "ms");
    printf("wrapper share of the development: %.1f%% (target under 10%%)\n", 100.0 * (reload_ms - lib_ms) / reload_ms);
    printf("peak memory growth: %.0f MB, %.1f bytes per pixel\n", dev_peak_mb, dev_peak_mb * 1048576.0 / px);
    test_remove_tree(dir);
    rst_shutdown();
    return 0;
}
