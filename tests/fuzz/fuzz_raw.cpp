// The fuzz loop: the decoder, built natively with the sanitizers, fed the test DNG writer's files, small
// files of its other forms, the regression files and mutations of them through the calls Develio
// makes. Any report ends the run.
//
// fuzz_raw SECONDS REGRESSION_DIR FINDINGS_DIR [SEED [CASES]]
// Every seed and regression file is run first, unchanged; then mutations until SECONDS have passed
// or, when CASES is given, that many were run (a fixed set of cases, whatever the machine's speed).
// A case that a sanitizer stops, or that runs longer than a case may, ends the run with a non-zero
// exit and stays in FINDINGS_DIR/current; a clean run exits with 0.
#include "libraw.h"

#include <dirent.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "camera_options.h"
#include "dng_writer.h"
#include "fuzz_fields.h"
#include "fuzz_forms.h"
#include "raw_params.h"
#include "test_util.h"

// The program's checks on files it is handed; the fuzz loop's files live in memory only.
int file_exists(const wchar_t *)
{
    return 0;
}
bool test_write_file(const std::wstring &, const void *, size_t)
{
    return false;
}

namespace {

// Longest a case may run: the files are small, so a case this long is a loop that does not end.
const unsigned case_seconds = 20;

std::string findings_dir;

// The case being run is written to FINDINGS_DIR/current before it runs, with its name in
// current.name, and both are removed when the run ends cleanly: what a sanitizer or a fault stopped
// stays there (scripts/fuzz.sh keeps it).
void write_file(const std::string &path, const void *data, size_t size)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f) {
        fwrite(data, 1, size, f);
        fclose(f);
    }
}

void on_alarm(int)
{
    const char text[] = "fuzz: a case ran too long\n";
    (void)!write(2, text, sizeof text - 1);
    _exit(1);
}

// The camera options Develio starts with (doc_reset_camera_options), varied by `r` over the values
// the Camera Setup window accepts, so that the processing paths are fuzzed too.
camera_options options_for(test_xorshift &r, bool vary)
{
    camera_options o = {};
    o.wb_mode = 1;
    for (float &m : o.custom_mul)
        m = 1.0f;
    o.grey_box[2] = o.grey_box[3] = 9999;
    o.quality = 3;
    o.thresholds_auto = 1;
    o.saturation = 4096;
    o.denoise = 64;
    o.ca_red = 1.0001;
    o.ca_blue = 0.9999;
    o.gamma_srgb = 1;
    o.gamma_pow = 2.222;
    o.gamma_toe = 4.5;
    if (!vary)
        return o;
    o.wb_mode = r.next() % 5;
    for (float &m : o.custom_mul)
        m = 0.25f + (float)(r.next() % 1000) / 250.0f;
    for (uint32_t &g : o.grey_box)
        g = r.next() % 80;
    o.highlight_mode = r.next() % 10;
    o.quality = r.next() % 4;
    o.four_color = r.next() % 2;
    o.no_auto_bright = r.next() % 2;
    o.no_stretch_rotate = r.next() % 2;
    o.thresholds_auto = r.next() % 2;
    o.saturation = r.next() % 70000;
    o.denoise = (int32_t)(r.next() % 1000);
    o.median_on = r.next() % 2;
    o.median_passes = (int32_t)(r.next() % 4);
    o.ca_on = r.next() % 2;
    o.ca_red = 0.99 + (r.next() % 200) / 10000.0;
    o.ca_blue = 0.99 + (r.next() % 200) / 10000.0;
    o.gamma_srgb = r.next() % 2;
    o.gamma_pow = 1.0 + (r.next() % 40) / 10.0;
    o.gamma_toe = (r.next() % 100) / 10.0;
    return o;
}

// The decoder's calls of one development as Develio makes them (raw_develop, raw48_take_processed):
// parameters, open from memory, unpack, process, the 16-bit copy. Errors are the decoder's answers
// and end the case; only the sanitizers judge it.
int data_errors;

void develop(const std::vector<uint8_t> &file, const camera_options &opt)
{
    LibRaw *lr = new LibRaw();
    data_errors = 0;
    lr->set_dataerror_handler([](void *, const char *, const int) { data_errors++; }, nullptr);
    raw_set_params(&lr->imgdata.params, &opt);
    LibRaw_buffer_datastream stream(const_cast<uint8_t *>(file.data()), file.size());
    // As in Develio: a failed open ends the development, and so do a fatal code and damaged data.
    bool ok = lr->open_datastream(&stream) == LIBRAW_SUCCESS;
    ok = ok && !LIBRAW_FATAL_ERROR(lr->unpack()) && data_errors == 0;
    ok = ok && !LIBRAW_FATAL_ERROR(lr->dcraw_process()) && data_errors == 0;
    int w = 0, h = 0, colors = 0, bps = 0;
    if (ok)
        lr->get_mem_image_format(&w, &h, &colors, &bps);
    // Develio's own limits on the picture it takes (raw_take.cpp).
    if (ok && bps == 16 && (colors == 3 || colors == 1) && w > 0 && h > 0 && w <= 65536 && h <= 65536 &&
        (uint64_t)w * h <= 100000000) {
        std::vector<uint8_t> out((size_t)w * h * colors * 2);
        lr->copy_mem_image(out.data(), w * colors * 2, 0);
    }
    lr->recycle_datastream();
    lr->recycle();
    delete lr;
}

std::vector<uint8_t> read_file(const std::string &path)
{
    std::vector<uint8_t> b;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return b;
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
    return b;
}

// Small pictures of every form the writer makes, and the damaged files it writes for error paths.
std::vector<fuzz_seed> writer_seeds()
{
    std::vector<fuzz_seed> s;
    dng_options o = dng_options_default();
    o.width = 64;
    o.height = 48;
    s.push_back({"rggb.dng", dng_build(o)});
    dng_options odd = o;
    odd.width = 37;
    odd.height = 23;
    odd.orientation = 6;
    odd.black_level = 512;
    odd.white_level = 4095;
    odd.fill = dng_fill_textured;
    s.push_back({"odd-rotated.dng", dng_build(odd)});
    dng_options grey = o;
    grey.monochrome = true;
    grey.orientation = 3;
    s.push_back({"grey.dng", dng_build(grey)});
    uint8_t pattern36[36];
    for (int i = 0; i < 36; i++)
        pattern36[i] = (uint8_t)((i / 6 + i) % 3);
    dng_options p36 = o;
    p36.cfa_pattern = pattern36;
    p36.cfa_pattern_count = 36;
    s.push_back({"pattern36.dng", dng_build(p36)});
    s.push_back({"lossless-damaged.dng", dng_damaged_lossless(o)});
    // Red bright, green and blue nearly black: a white balance from the picture's own greys
    // gives multipliers tens of thousands of times apart.
    dng_options cast = o;
    cast.fill = [](void *, uint32_t, uint32_t, int color) -> uint16_t { return color == 0 ? 48000 : 1; };
    s.push_back({"colour-cast.dng", dng_build(cast)});
    // The tiled forms, each through its own decoder: lossless JPEG, deflate and lossy JPEG.
    dng_options tiles = o;
    tiles.compression = DNG_LOSSLESS_JPEG;
    tiles.tile_width = tiles.tile_length = 16;
    s.push_back({"lossless-tiles.dng", dng_build(tiles)});
    dng_options rgb = o;
    rgb.linear_rgb = true;
    rgb.tile_width = rgb.tile_length = 16;
    rgb.compression = DNG_DEFLATE;
    rgb.float_bits = 16;
    rgb.predictor = 34894;
    s.push_back({"deflate-half.dng", dng_build(rgb)});
    dng_options flt = tiles;
    flt.compression = DNG_DEFLATE;
    s.push_back({"deflate-float.dng", dng_build(flt)});
    rgb.compression = DNG_LOSSY;
    s.push_back({"lossy.dng", dng_build(rgb)});
    // A lossy tile whose JPEG header is gone: the decoder's error path, and what it releases.
    std::vector<uint8_t> damaged = dng_build(rgb);
    const std::vector<size_t> at = dng_pixel_data_offsets(rgb);
    if (at.size() > 1)
        memset(damaged.data() + at[1], 0, 4);
    s.push_back({"lossy-damaged.dng", damaged});
    // And one whose tile is empty.
    damaged = dng_build(rgb);
    for (size_t i = 8 + 2; i + 12 <= damaged.size() && i < 8 + 2 + 12 * 64; i += 12)
        if (damaged[i] == (325 & 0xFF) && damaged[i + 1] == (325 >> 8)) { // TileByteCounts
            uint32_t counts = fuzz_get(damaged, i + 8, 4, false);
            if (counts + 8 <= damaged.size())
                fuzz_put_le(damaged, counts + 4, 0, 4);
            break;
        }
    s.push_back({"lossy-empty-tile.dng", damaged});
    // An opcode list the lossy decoder walks: an opcode it skips, a polynomial map for each plane.
    const std::vector<uint8_t> list = dng_opcode_list(rgb.width, rgb.height, 3);
    dng_options mapped = rgb;
    mapped.opcode_list = list.data();
    mapped.opcode_list_bytes = (uint32_t)list.size();
    s.push_back({"lossy-opcodes.dng", dng_build(mapped)});
    for (const fuzz_seed &f : s)
        if (f.bytes.empty())
            fprintf(stderr, "fuzz: the writer made no %s\n", f.name.c_str());
    return s;
}

// The values that break parsers: ends of ranges, the file's own size, sizes of the fields.
uint32_t odd_value(test_xorshift &r, size_t file_size)
{
    static const uint32_t values[] = {0,   1,   2,      3,      4,      6,       9,          16,          36,
                                      255, 256, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    switch (r.next() % 3) {
    case 0:
        return values[r.next() % (sizeof values / sizeof values[0])];
    case 1:
        return (uint32_t)file_size - 4 + r.next() % 9;
    default:
        return r.next();
    }
}

// What a count or a length is pushed to: more than any file holds, ends of ranges, and
// multiples of the file's size.
uint32_t huge_value(test_xorshift &r, size_t file_size, int bytes)
{
    static const uint32_t longs[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFF, 0x40000000,
                                     0x06A5D5EB,  0x01000000,  0x00FFFFFF,  0x00100000};
    static const uint32_t shorts[] = {0xFFFF, 0xFFFE, 0x8000, 0x7FFF, 0x4000, 0x1000};
    if (bytes == 2)
        return r.next() % 4 ? shorts[r.next() % (sizeof shorts / sizeof shorts[0])] : 0x100 + r.next() % 0xFF00;
    switch (r.next() % 3) {
    case 0:
        return longs[r.next() % (sizeof longs / sizeof longs[0])];
    case 1:
        return (uint32_t)file_size * (2 + r.next() % 1000);
    default:
        return 1u << (16 + r.next() % 16) | r.next() % 65536;
    }
}

// One change of the kinds a damaged or hostile file holds. Counts, lengths and offsets are found
// in every form and byte order fuzz_fields knows; a word anywhere stands for the rest.
void mutate(std::vector<uint8_t> &b, test_xorshift &r)
{
    if (b.empty())
        return;
    const std::vector<fuzz_field> fields = fuzz_fields(b);
    std::vector<fuzz_field> of[3];
    for (const fuzz_field &f : fields)
        of[f.kind].push_back(f);
    const std::vector<fuzz_field> &counts = of[FUZZ_COUNT], &offsets = of[FUZZ_OFFSET], &entries = of[FUZZ_ENTRY];
    switch (r.next() % 10) {
    case 0: // bit flips
        for (uint32_t n = 1 + r.next() % 8; n-- > 0;)
            b[r.next() % b.size()] ^= (uint8_t)(1u << (r.next() % 8));
        break;
    case 1: // bytes set to edge values
        for (uint32_t n = 1 + r.next() % 4; n-- > 0;)
            b[r.next() % b.size()] = (uint8_t)(uint8_t[]){0, 0xFF, 0x7F, 0x80, 1}[r.next() % 5];
        break;
    case 2: // truncation
        b.resize(r.next() % (b.size() + 1));
        break;
    case 3: // a count or a length, often far beyond what the file holds
        if (!counts.empty()) {
            const fuzz_field &f = counts[r.next() % counts.size()];
            const uint32_t v = r.next() % 4 ? huge_value(r, b.size(), f.bytes) : odd_value(r, b.size());
            fuzz_put(b, f.at, v, f.bytes, f.big_endian);
        }
        break;
    case 4: // an offset: the file's end, beyond it, or anywhere
        if (!offsets.empty()) {
            const fuzz_field &f = offsets[r.next() % offsets.size()];
            fuzz_put(b, f.at, odd_value(r, b.size()), f.bytes, f.big_endian);
        }
        break;
    case 5: // an entry's type
        if (!entries.empty()) {
            const fuzz_field &f = entries[r.next() % entries.size()];
            fuzz_put(b, f.at + 2, r.next() % 20, 2, f.big_endian);
        }
        break;
    case 6: // an entry's tag: another entry's
        if (entries.size() > 1) {
            const fuzz_field &f = entries[r.next() % entries.size()], &g = entries[r.next() % entries.size()];
            fuzz_put(b, f.at, fuzz_get(b, g.at, 2, g.big_endian), 2, f.big_endian);
        }
        break;
    case 7: { // a word anywhere, in either order, far beyond what the file holds
        const int bytes = r.next() % 2 ? 4 : 2;
        if (b.size() >= (size_t)bytes)
            fuzz_put(b, (r.next() % (b.size() - bytes + 1)) & ~(size_t)1, huge_value(r, b.size(), bytes), bytes,
                     r.next() % 2);
        break;
    }
    default: // pixel data dropped: a strip or tile emptied, or its bytes zeroed
        for (const fuzz_field &f : entries) {
            const uint32_t tag = fuzz_get(b, f.at, 2, f.big_endian);
            if ((tag == 279 || tag == 325) && r.next() % 2)
                fuzz_put(b, f.at + 8, 0, 4, f.big_endian);
            if ((tag == 273 || tag == 324) && r.next() % 2) {
                size_t at = fuzz_get(b, f.at + 8, 4, f.big_endian);
                if (at < b.size())
                    memset(b.data() + at, 0, (b.size() - at) / (1 + r.next() % 4));
            }
        }
        break;
    }
}

void run_case(const std::string &name, const std::vector<uint8_t> &bytes, const camera_options &opt)
{
    write_file(findings_dir + "/current", bytes.data(), bytes.size());
    write_file(findings_dir + "/current.name", name.data(), name.size());
    alarm(case_seconds);
    develop(bytes, opt);
    alarm(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s SECONDS REGRESSION_DIR FINDINGS_DIR [SEED [CASES]]\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    const std::string regressions = argv[2];
    findings_dir = argv[3];
    const uint32_t run_seed = argc > 4 ? (uint32_t)strtoul(argv[4], nullptr, 0) : (uint32_t)time(nullptr);
    const uint64_t max_cases = argc > 5 ? strtoull(argv[5], nullptr, 0) : UINT64_MAX;
    signal(SIGALRM, on_alarm);

    std::vector<fuzz_seed> seeds = writer_seeds();
    const std::vector<fuzz_seed> forms = fuzz_form_seeds();
    seeds.insert(seeds.end(), forms.begin(), forms.end());
    // The TIFF forms again, most significant byte first: each parser reads both orders.
    for (size_t i = 0, n = seeds.size(); i < n; i++) {
        const std::vector<uint8_t> &b = seeds[i].bytes;
        if (b.size() > 8 && (fuzz_get(b, 2, 2, false) == 42 || fuzz_get(b, 2, 2, false) == 0x55)) {
            std::vector<uint8_t> be = fuzz_big_endian(b);
            if (!be.empty())
                seeds.push_back({"be-" + seeds[i].name, be});
        }
    }
    size_t regression_count = 0;
    if (DIR *d = opendir(regressions.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            seeds.push_back({e->d_name, read_file(regressions + "/" + e->d_name)});
            regression_count++;
        }
        closedir(d);
    }
    test_xorshift none = {1};
    const camera_options defaults = options_for(none, false);
    for (const fuzz_seed &s : seeds)
        run_case(s.name, s.bytes, defaults);
    // Each is developed again with every white balance and the highlights rebuilt: the processing
    // paths a file's own values reach beyond the decoder's.
    for (const fuzz_seed &s : seeds)
        for (uint32_t wb = 0; wb < 5; wb++) {
            camera_options o = defaults;
            o.wb_mode = wb;
            o.highlight_mode = 5;
            run_case(s.name, s.bytes, o);
        }
    printf("fuzz: %zu made files and %zu regression files developed\n", seeds.size() - regression_count,
           regression_count);

    // Case i of this run derives everything from (run_seed, i): it can be made again alone.
    timespec t0, t;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    uint64_t cases = 0;
    for (; cases < max_cases; cases++) {
        clock_gettime(CLOCK_MONOTONIC, &t);
        if ((double)(t.tv_sec - t0.tv_sec) + (double)(t.tv_nsec - t0.tv_nsec) / 1e9 >= seconds)
            break;
        test_xorshift r = {run_seed * 2654435761u ^ (uint32_t)(cases * 2246822519u) ^ 0x9E3779B9u};
        if (r.s == 0)
            r.s = 1;
        const fuzz_seed &s = seeds[r.next() % seeds.size()];
        std::vector<uint8_t> b = s.bytes;
        for (uint32_t n = 1 + r.next() % 4; n-- > 0;)
            mutate(b, r);
        char name[96];
        snprintf(name, sizeof name, "seed%u-case%llu-%s", run_seed, (unsigned long long)cases, s.name.c_str());
        run_case(name, b, options_for(r, r.next() % 2));
    }
    remove((findings_dir + "/current").c_str());
    remove((findings_dir + "/current.name").c_str());
    // The time they took, not the budget: a fixed set of cases shows how near its budget it runs.
    clock_gettime(CLOCK_MONOTONIC, &t);
    const double took = (double)(t.tv_sec - t0.tv_sec) + (double)(t.tv_nsec - t0.tv_nsec) / 1e9;
    printf("fuzz: %llu mutated cases in %.0f s of %.0f (seed %u), no finding\n", (unsigned long long)cases, took,
           seconds, run_seed);
    return 0;
}
