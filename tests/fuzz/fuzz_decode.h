// One development as Develio makes it, for the native fuzz builds: the decoder behind the program's
// memory stream, with the camera options the Camera Setup window can give.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "camera_options.h"
#include "test_util.h"

// The camera options Develio starts with (doc_reset_camera_options), or, with `vary`, values drawn
// by `r` over those the Camera Setup window accepts, so that the processing paths are fuzzed too.
camera_options fuzz_camera_options(test_xorshift &r, bool vary);

// Pictures above this many pixels are unpacked, up to Develio's own limit (raw48_check_declared),
// but processed at half size, and those still above it after halving not at all: a file of a few
// kilobytes declaring 100 megapixels spends minutes in the sanitizers' processing of nothing, and
// the processing of a large picture is the same arithmetic as that of a small one. Unpacking is
// what reads the file, so the camera seeds of real sizes are read whole.
enum : uint64_t { FUZZ_PROCESS_PIXELS = 16000000 };

// The decoder's calls of one development as raw_develop makes them, on `threads` threads (the
// decoder's parallel loops and the copy's bands): parameters, open from the memory stream, the
// declared size checked, unpack watched for data beyond the file, process, and the take-over of the
// processed picture. Errors are the decoder's answers and end the case; only the sanitizers judge it.
// Returns how far the development went.
enum fuzz_reach {
    FUZZ_NOT_UNPACKED,   // refused at open or by its declared size
    FUZZ_UNPACKED,       // not processed: damaged data, or too large to process even at half size
    FUZZ_PROCESSED_HALF, // processed at half size
    FUZZ_PROCESSED,      // processed as asked
};
fuzz_reach fuzz_develop(const uint8_t *data, size_t size, const camera_options &opt, int threads);
