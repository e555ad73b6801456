// The seeds of the decoder's fuzz runs: the test DNG writer's files of every form, the other forms'
// files, the TIFF ones again big-endian; and the check that the field finder still sees their fields.
#pragma once
#include <string>
#include <vector>

#include "fuzz_forms.h"

// Small pictures of every form the DNG writer makes, and the damaged files it writes for error paths.
std::vector<fuzz_seed> fuzz_writer_seeds();

// The writer's seeds, fuzz_form_seeds, and every little-endian TIFF among them re-stored big-endian
// (named "be-" and the original's name): each parser reads both orders.
std::vector<fuzz_seed> fuzz_all_seeds();

// The bytes of the file at path; empty when it cannot be read.
std::vector<uint8_t> fuzz_read_file(const std::string &path);

// The seeds whose fields fuzz_fields does not find as their forms hold them (fuzz_seed::fields), one
// line each naming the seed and the kind missed. Empty when it finds them all: the mutations of counts,
// lengths and offsets then reach every form; a finder broken for one form would silently turn them off.
std::vector<std::string> fuzz_fields_missed(const std::vector<fuzz_seed> &seeds);
