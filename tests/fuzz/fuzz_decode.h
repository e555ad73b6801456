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

// The pictures a fuzz case may declare, raw and developed. Develio takes up to 100 megapixels, but a
// file of a few kilobytes declaring that many spends minutes in the sanitizers' processing of
// nothing; the sizes between are the same arithmetic with smaller numbers.
enum : uint64_t { FUZZ_MAX_PIXELS = 16000000 };

// The decoder's calls of one development as raw_develop makes them: parameters, open from the memory
// stream, unpack watched for data beyond the file, process, the 16-bit copy. Errors are the
// decoder's answers and end the case; only the sanitizers judge it.
void fuzz_develop(const uint8_t *data, size_t size, const camera_options &opt);
