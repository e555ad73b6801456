// RAW development of a generated 24-megapixel DNG: the whole development against the decoder's
// own calls with the same parameters in the same run (target at most 1.3x), where the rest of the
// time goes, and the peak memory of one development per pixel, each way measured in a fresh
// process of this program.
#include "libraw.h"
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include "adj_curves.h"
#include "adj_render.h"
#include "camera_options.h"
#include "dng_writer.h"
#include "doc_open.h"
#include "raw_decoder.h"
#include "raw_develop.h"
#include "raw_develop_testing.h"
#include "raw_params.h"
#include "raw_take.h"
#include "rst_core.h"
#include "test_util.h"
#include "timing.h"
#include "view_state.h"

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

// Child mode: one development of `path` ("libraw": the decoder's calls alone; "develio": the
// program's whole opening) in a fresh process, its time in milliseconds and the growth of the
// working set at its peak in bytes, written to `out`. The working set is taken rather than private bytes: under Wine
// the latter do not follow the C runtime's heap, which holds most of the decoder's buffers.
static int measure_peak(const char *which, const std::wstring &path, const std::wstring &out)
{
    rst_init();
    adj_curves_reset_luts();
    doc_reset_camera_options();
    PROCESS_MEMORY_COUNTERS before = {}, after = {};
    before.cb = after.cb = sizeof(before);
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before));
    // A running program has drawn its status texts before any file is opened; the font set-up of
    // the first text drawn belongs to its start, not to the development.
    if (strcmp(which, "develio") == 0)
        doc_show_status(L"RAW\n");
    double t0 = bench_now_ms();
    if (strcmp(which, "libraw") == 0) {
        LibRaw *lr = new LibRaw();
        decoder_only_ms(lr, path);
        delete lr;
    } else if (!doc_open_file(path.c_str())) {
        return 1;
    }
    double ms = bench_now_ms() - t0;
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after));
    FILE *f = _wfopen(out.c_str(), L"w");
    if (!f)
        return 1;
    fprintf(f, "%.3f %llu\n", ms, (unsigned long long)(after.PeakWorkingSetSize - before.WorkingSetSize));
    fclose(f);
    return 0;
}

// Runs this program in child mode and reads its two figures; false when it failed.
static bool child_run(const char *which, const std::wstring &dir, const std::wstring &path, double *ms, double *peak)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring result = dir + L"\\peak.txt";
    DeleteFileW(result.c_str());
    std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --peak " + std::wstring(which, which + strlen(which)) + L" \"" +
                       path + L"\" \"" + result + L"\"";
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(exe, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    unsigned long long ws = 0;
    double t = 0;
    FILE *f = _wfopen(result.c_str(), L"r");
    if (!f)
        return false;
    bool ok = fscanf(f, "%lf %llu", &t, &ws) == 2;
    fclose(f);
    *ms = t;
    *peak = (double)ws;
    return ok;
}

static std::wstring widen(const char *s)
{
    wchar_t w[MAX_PATH * 2] = {};
    MultiByteToWideChar(CP_ACP, 0, s, -1, w, MAX_PATH * 2);
    return w;
}

struct file_arg {
    const std::wstring *path;
};

// The file's bytes read whole into memory through the system, as a floor for the decoder's reads.
static void read_whole(void *p)
{
    const std::wstring &path = *((file_arg *)p)->path;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size;
    GetFileSizeEx(h, &size);
    void *buf = VirtualAlloc(nullptr, (SIZE_T)size.QuadPart, MEM_COMMIT, PAGE_READWRITE);
    DWORD got = 0;
    if (buf)
        ReadFile(h, buf, (DWORD)size.QuadPart, &got, nullptr);
    CloseHandle(h);
    if (buf)
        VirtualFree(buf, 0, MEM_RELEASE);
}

int main(int argc, char **argv)
{
    if (argc == 5 && strcmp(argv[1], "--peak") == 0)
        return measure_peak(argv[2], widen(argv[3]), widen(argv[4]));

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
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    printf("RAW development, %dx%d DNG, %lu processors (best of three, alternating)\n", opt.width, opt.height,
           si.dwNumberOfProcessors);

    doc_show_status(L"RAW\n"); // as in the child mode: the program's start, not the development
    double t0 = bench_now_ms();
    int ok = doc_open_file(path.c_str());
    double whole_ms = bench_now_ms() - t0;
    if (!ok) {
        printf("development failed\n");
        return 1;
    }
    // Reloads against the decoder's calls alone, alternating, best of three each: the machine's
    // load varies over runs this long.
    raw_decoder *lr = new raw_decoder();
    decoder_only_ms(lr, path);
    double reload_ms = 1e300, lib_ms = 1e300, own_ms = 0, own_of_ms = 0;
    for (int i = 0; i < 3; i++) {
        double t = decoder_only_ms(lr, path);
        if (t < lib_ms)
            lib_ms = t;
        t0 = bench_now_ms();
        raw_develop();
        t = bench_now_ms() - t0;
        if (t < reload_ms) {
            reload_ms = t;
            // Within this one development: the time outside the decoder's calls.
            own_ms = t - raw_decoder_seconds * 1000.0;
            own_of_ms = t;
        }
    }

    // The decoder's stages, and the program's own steps on top of them.
    double open_ms = 1e300, unpack_ms = 1e300, process_ms = 1e300, mem_ms = 1e300, take_ms = 1e300;
    for (int i = 0; i < 2; i++) {
        lr->recycle();
        raw_set_params(&lr->imgdata.params, &view_state.camera_options);
        double a = bench_now_ms();
        lr->open_file(path.c_str());
        double b = bench_now_ms();
        lr->unpack();
        double c = bench_now_ms();
        lr->dcraw_process();
        double d = bench_now_ms();
        int err = 0;
        libraw_processed_image_t *img = lr->dcraw_make_mem_image(&err);
        double e = bench_now_ms();
        LibRaw::dcraw_clear_mem(img);
        raw48_image taken = {};
        double f = bench_now_ms();
        raw48_take_processed(lr, &taken, nullptr);
        double g = bench_now_ms();
        raw48_release(&taken);
        lr->recycle_datastream();
        open_ms = b - a < open_ms ? b - a : open_ms;
        unpack_ms = c - b < unpack_ms ? c - b : unpack_ms;
        process_ms = d - c < process_ms ? d - c : process_ms;
        mem_ms = e - d < mem_ms ? e - d : mem_ms;
        take_ms = g - f < take_ms ? g - f : take_ms;
    }
    delete lr;
    file_arg fa = {&path};
    double read_ms = bench_best_ms(read_whole, &fa, 3);
    struct render_arg {
        static void run(void *) { adj_render_display(&view_state.raw48_image, &view_state.display_image); }
    };
    double render_ms = bench_best_ms(render_arg::run, nullptr, 3);

    bench_report("doc_open_file, 24 MP (ms)", whole_ms, "decoder calls alone", lib_ms, "ms");
    bench_report("raw_develop again, 24 MP (ms)", reload_ms, "decoder calls alone", lib_ms, "ms");
    printf("target: at most 1.3x the decoder's calls, under 1500 ms on 8 processors\n");
    printf("wrapper share, measured inside the fastest development (time outside the decoder's calls): "
           "%.1f ms of %.1f ms, %.1f%%\n",
           own_ms, own_of_ms, 100.0 * own_ms / own_of_ms);
    printf("decoder stages (ms): open %.1f, unpack %.1f (the whole file read by the system alone: %.1f), "
           "process %.1f, memory image %.1f\n",
           open_ms, unpack_ms, read_ms, process_ms, mem_ms);
    printf("program's own steps (ms): 16-bit image written from the decoder %.1f (in place of the memory image), "
           "display conversion %.1f\n",
           take_ms, render_ms);

    double lib_peak = 0, dev_peak = 0, lib_first = 0, dev_first = 0;
    if (child_run("libraw", dir, path, &lib_first, &lib_peak) &&
        child_run("develio", dir, path, &dev_first, &dev_peak)) {
        bench_report("first development in a new process (ms)", dev_first, "decoder calls alone", lib_first, "ms");
        bench_report("peak working set growth (bytes/pixel)", dev_peak / px, "decoder calls alone", lib_peak / px, "B");
    } else {
        printf("first development and peak memory: the measuring process failed\n");
    }
    test_remove_tree(dir);
    rst_shutdown();
    return 0;
}
