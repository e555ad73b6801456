// Test images and case files for the pvx writer tests.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

#include "pvx_writer.h"

// Pixels of a plain-memory image; rows are `stride` words apart, the padding filled with junk so that
// a writer that reads it shows.
struct pvx_test_image {
    uint32_t width = 0, height = 0, stride = 0;
    std::vector<uint32_t> words;
    uint32_t &at(uint32_t x, uint32_t y) { return words[(size_t)y * stride + x]; }
};

pvx_test_image pvx_test_make_image(uint32_t width, uint32_t height, uint32_t pad = 3);

// A layer description over `img` (a kind-2 record) with an empty name and no metadata.
pvx_layer_desc pvx_test_layer(pvx_test_image &img);

// Folder of the read-back cases, emptied at its first use in a run. The reader on the Linux side
// checks every case in it after the test program ended.
std::wstring pvx_test_case_dir();

// Writes CASE.pvx through pvx_write_file and, beside it, what the reader must find: CASE.pixels
// (tight pixel words), CASE.meta and CASE.expect (the given key=value lines). Returns
// pvx_write_file's result.
int pvx_test_write_case(const char *name, const pvx_layer_desc &layer, pvx_save_options *options,
                        const std::string &expect);

// Writes only the expectation files of CASE, for a CASE.pvx written by other code.
void pvx_test_write_expectation(const char *name, const pvx_layer_desc &layer, const std::string &expect);

std::wstring pvx_test_widen(const char *s);

// Sets the codec level for one scope.
struct pvx_level_scope {
    uint8_t saved;
    explicit pvx_level_scope(uint8_t level) : saved(pvx_codec_level) { pvx_codec_level = level; }
    ~pvx_level_scope() { pvx_codec_level = saved; }
};
