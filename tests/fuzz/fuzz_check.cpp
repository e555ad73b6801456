// Checks of the decoder's fuzz runs themselves, run by scripts/fuzz.sh before them: a case's trailer is
// read as its layout says, the draws give the shares they promise, and a development reaches as far as
// the size of its picture allows. A fault here would leave the runs fuzzing less than they say, with
// no finding to show it. Exits with 1 and a line per failed check.
#include <stdio.h>
#include <string.h>
#include <vector>

#include "dng_writer.h"
#include "fuzz_case.h"
#include "fuzz_decode.h"

namespace {

int failures;

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_check: %s\n", what);
        failures++;
    }
}

bool same_options(const camera_options &a, const camera_options &b)
{
    return memcmp(&a, &b, sizeof a) == 0;
}

// The trailer's layout, byte by byte as fuzz_case.h gives it, over files with and without one.
void check_trailer()
{
    const std::vector<uint8_t> file = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 2, 3};
    test_xorshift none = {1};
    const camera_options start = fuzz_camera_options(none, false);

    struct row {
        const char *what;
        std::vector<uint8_t> tail; // after the file
        size_t file_size;          // 0: the whole input
        bool start_options;
        uint32_t options_seed;
        int threads;
    };
    const uint8_t m[4] = {'K', 'D', 'S', 'o'};
    const row rows[] = {
        {"a file without a trailer", {}, 0, true, 0, 1},
        {"choice 0: start options, one thread", {0x00, 1, 0, 0, 0, m[0], m[1], m[2], m[3]}, 11, true, 1, 1},
        {"choice 1: drawn options", {0x01, 0x78, 0x56, 0x34, 0x12, m[0], m[1], m[2], m[3]}, 11, false, 0x12345678, 1},
        {"choice 3: drawn options", {0x03, 9, 0, 0, 0, m[0], m[1], m[2], m[3]}, 11, false, 9, 1},
        {"choice 0x0C: start options, several threads", {0x0C, 9, 0, 0, 0, m[0], m[1], m[2], m[3]}, 11, true, 9, 4},
        {"choice 0x0E: drawn options, several threads", {0x0E, 9, 0, 0, 0, m[0], m[1], m[2], m[3]}, 11, false, 9, 4},
        {"choice 0x08: start options, one thread", {0x08, 9, 0, 0, 0, m[0], m[1], m[2], m[3]}, 11, true, 9, 1},
        {"choice 0xF0: only bits 0-3 count", {0xF0, 9, 0, 0, 0, m[0], m[1], m[2], m[3]}, 11, true, 9, 1},
        {"a magic that is not last", {0x01, 9, 0, 0, 0, m[0], m[1], m[2], m[3], 0}, 0, true, 0, 1},
        {"a magic one byte off", {0x01, 9, 0, 0, 0, m[0], m[1], m[2], 'O'}, 0, true, 0, 1},
    };
    for (const row &r : rows) {
        std::vector<uint8_t> b = file;
        b.insert(b.end(), r.tail.begin(), r.tail.end());
        const fuzz_case c = fuzz_case_read(b.data(), b.size());
        char what[160];
        snprintf(what, sizeof what, "trailer: %s", r.what);
        const size_t want_size = r.file_size ? r.file_size : b.size();
        check(c.file_size == want_size && c.has_trailer == (r.file_size != 0), what);
        check(c.start_options == r.start_options && c.threads == r.threads, what);
        if (r.file_size)
            check(c.options_seed == r.options_seed, what);
        check(same_options(c.options, start) == r.start_options, what);
    }
    // Only the magic, shorter than a trailer: a file of four bytes.
    const fuzz_case c = fuzz_case_read(m, sizeof m);
    check(c.file_size == 4 && !c.has_trailer && c.threads == 1, "trailer: four bytes of magic alone");

    // Written and read back; the same seed chooses the same options, another seed others.
    std::vector<uint8_t> t1, t2, b1 = file, b2 = file;
    fuzz_case_put_trailer(t1, 0x0D, 77);
    fuzz_case_put_trailer(t2, 0x0D, 78);
    b1.insert(b1.end(), t1.begin(), t1.end());
    b2.insert(b2.end(), t2.begin(), t2.end());
    const fuzz_case c1 = fuzz_case_read(b1.data(), b1.size()), c1again = fuzz_case_read(b1.data(), b1.size());
    const fuzz_case c2 = fuzz_case_read(b2.data(), b2.size());
    check(c1.file_size == file.size() && !c1.start_options && c1.threads == 4 && c1.options_seed == 77,
          "trailer: written and read back");
    check(same_options(c1.options, c1again.options) && !same_options(c1.options, c2.options),
          "trailer: the options follow the seed");
}

// The draws: a quarter of the cases on several threads, a quarter with the start options, each
// independent of the other.
void check_shares()
{
    test_xorshift r = {12345};
    const int n = 40000;
    int many = 0, start = 0, both = 0;
    for (int i = 0; i < n; i++) {
        const std::vector<uint8_t> t = fuzz_case_draw_trailer(r);
        const fuzz_case c = fuzz_case_read(t.data(), t.size());
        check(c.has_trailer && c.file_size == 0, "draw: a trailer alone is an empty file");
        many += c.threads > 1;
        start += c.start_options;
        both += c.threads > 1 && c.start_options;
    }
    check(many > n * 23 / 100 && many < n * 27 / 100, "draw: a quarter of the cases on several threads");
    check(start > n * 23 / 100 && start < n * 27 / 100, "draw: a quarter of the cases with the start options");
    check(both > n * 5 / 100 && both < n * 7 / 100, "draw: threads and options drawn apart");
}

uint16_t flat(void *, uint32_t x, uint32_t y, int)
{
    return (uint16_t)(4000 + (x ^ y) % 64);
}

// How far a development goes by its picture's size: in full up to FUZZ_PROCESS_PIXELS, at half size
// above (a mosaic's sides halve), not processed where half size does not shrink the picture. (A
// mosaic above four times the bound is not processed either; its 64 megapixels would take this
// check half a minute under the sanitizers.)
void check_reach()
{
    struct row {
        const char *what;
        uint32_t width, height;
        bool linear_rgb;
        fuzz_reach reach;
    };
    const row rows[] = {
        {"a small mosaic picture", 64, 48, false, FUZZ_PROCESSED},
        {"a mosaic picture just over the bound", 4100, 4000, false, FUZZ_PROCESSED_HALF},
        {"a picture of whole pixels just over the bound", 4100, 4000, true, FUZZ_UNPACKED},
    };
    test_xorshift none = {1};
    const camera_options start = fuzz_camera_options(none, false);
    for (const row &r : rows) {
        dng_options o = dng_options_default();
        o.width = r.width;
        o.height = r.height;
        o.linear_rgb = r.linear_rgb;
        o.fill = flat;
        const std::vector<uint8_t> dng = dng_build(o);
        char what[160];
        snprintf(what, sizeof what, "reach: %s", r.what);
        check(fuzz_develop(dng.data(), dng.size(), start, 1) == r.reach, what);
    }
}

} // namespace

int main()
{
    check_trailer();
    check_shares();
    check_reach();
    if (failures)
        return 1;
    printf("fuzz_check: the trailer, the draws and the reach by size are as the runs rely on\n");
    return 0;
}
