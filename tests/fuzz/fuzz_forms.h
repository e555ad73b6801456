// The fuzz loop's seed record, and the seeds in the decoder's file forms other than the DNG.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct fuzz_seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

// `v` stored in `bytes` bytes at `at`, least significant first (put_le) or most significant first
// (put_be); the bytes must be there.
void fuzz_put_le(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes);
void fuzz_put_be(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes);

// Small files, each of a form that leads the decoder to another of its readers: TIFF files of the
// makers' kinds (no DNG version) whose compression, sample width, size and camera select their
// packed and compressed decoders, containers known by their first bytes, and a file known by its
// size alone. Their pixel data is a pattern or noise: what matters is the decoder each reaches.
std::vector<fuzz_seed> fuzz_form_seeds();
