// The fuzz loop's seed record, and the seeds in the decoder's file forms other than the DNG.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

struct fuzz_seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Small files, each of a form that leads the decoder to another of its readers: TIFF files of the
// makers' kinds (no DNG version) whose compression, sample width, size and camera select their
// packed and compressed decoders, containers known by their first bytes, and a file known by its
// size alone. Their pixel data is a pattern or noise: what matters is the decoder each reaches.
std::vector<fuzz_seed> fuzz_form_seeds();
