// The fuzz loop's seed record, and the seeds in the decoder's file forms other than the DNG.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "fuzz_fields.h"

// The kinds of field (bits 1 << fuzz_field_kind) a form holds: a TIFF's directories hold all three,
// the other containers' tables counts and offsets.
enum : unsigned {
    FUZZ_FIELDS_TABLE = 1u << FUZZ_COUNT | 1u << FUZZ_OFFSET,
    FUZZ_FIELDS_TIFF = FUZZ_FIELDS_TABLE | 1u << FUZZ_ENTRY,
};

struct fuzz_seed {
    std::string name;
    std::vector<uint8_t> bytes;
    unsigned fields = 0; // what its maker wrote, which fuzz_fields must find in it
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
