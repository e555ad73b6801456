// Where a file's counts, lengths and offsets lie, for the fuzz loop's mutations, and a
// little-endian TIFF re-stored big-endian.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

enum fuzz_field_kind {
    FUZZ_COUNT,  // a count of entries or values, or a length: what a parser loops over
    FUZZ_OFFSET, // where something else lies
    FUZZ_ENTRY,  // a TIFF directory entry's start: tag (2 bytes), type (2), count (4), value (4)
};

struct fuzz_field {
    size_t at;
    uint8_t bytes; // 2 or 4 (12 for an entry)
    bool big_endian;
    fuzz_field_kind kind;
};

// The value of `bytes` bytes at `at` in the given order; the bytes must be there.
uint32_t fuzz_get(const std::vector<uint8_t> &b, size_t at, int bytes, bool big_endian);
void fuzz_put(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes, bool big_endian);

// The fields of the structures the file's form holds, in either byte order: every TIFF found in
// it (at its start, whatever its magic, or embedded with the usual one), with its directories'
// counts, entries and links, the Exif, interoperability and sub-directories included; a
// medium-format back's directory; the sizes and counts of a box container's boxes; a CIFF heap's
// record table. Only fields whose bytes lie inside the file.
std::vector<fuzz_field> fuzz_fields(const std::vector<uint8_t> &b);

// The little-endian TIFF `b` (any magic) with its header, directories and their values re-stored
// most significant byte first; pixel data stays as it was. Empty when `b` is no little-endian TIFF.
std::vector<uint8_t> fuzz_big_endian(const std::vector<uint8_t> &b);
