// One case of the decoder's fuzz runs as a file: the camera file's bytes, then a short trailer that
// chooses the development's options and the decoder's thread count.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

#include "camera_options.h"
#include "test_util.h"

// The trailer, the case's last FUZZ_TRAILER_BYTES bytes:
//   [choice: 1] [options seed: 4, least significant first] [FUZZ_TRAILER_MAGIC: 4]
// choice bits 0-1: 0 for the options Develio starts with, else options drawn from the seed
// (fuzz_camera_options); bits 2-3: 3 for FUZZ_MANY_THREADS threads, else one. Random choice bytes
// give each a quarter of the cases, as the mutator's own draws do. The decoder never sees the
// trailer, and the mutations change the file's bytes before it and keep it (a cut shortens the
// file, not the trailer), so a case minimised by libFuzzer keeps the options it failed with.
// Bytes that do not end with the magic are a camera file as a whole, developed as Develio opens it:
// the start options on one thread. The regression files are such files, and so are the made seeds.
enum : size_t { FUZZ_TRAILER_BYTES = 9 };
enum : uint32_t { FUZZ_TRAILER_MAGIC = 0x6F53444Bu }; // "KDSo" as stored
// The thread count of a case run in parallel: CR3's four planes each get one.
enum : int { FUZZ_MANY_THREADS = 4 };

struct fuzz_case {
    size_t file_size;         // the camera file: the case's first file_size bytes
    bool has_trailer;
    bool start_options;       // the options Develio starts with
    uint32_t options_seed;    // otherwise drawn from this
    int threads;              // 1 or FUZZ_MANY_THREADS
    camera_options options;
};

// The case that `data` holds.
fuzz_case fuzz_case_read(const uint8_t *data, size_t size);

// A trailer of the given choice byte and options seed.
void fuzz_case_put_trailer(std::vector<uint8_t> &trailer, uint8_t choice, uint32_t options_seed);

// A trailer drawn by r (a quarter start options, a quarter FUZZ_MANY_THREADS threads).
std::vector<uint8_t> fuzz_case_draw_trailer(test_xorshift &r);

// "options of Develio's start" or "options from seed N", and "N thread(s)": how a case is named in
// the runs' logs.
void fuzz_case_describe(const fuzz_case &c, char *text, size_t text_size);
