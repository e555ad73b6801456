// The structure-aware mutations of the decoder's fuzz runs.
#pragma once
#include <stdint.h>
#include <vector>

#include "test_util.h"

// One change of the kinds a damaged or hostile file holds, drawn by r: bits and bytes, a cut, and the
// file's counts, lengths, offsets and entries (in every form and byte order fuzz_fields knows) pushed
// to huge or edge values; a word anywhere stands for the rest. Never makes b longer.
void fuzz_mutate(std::vector<uint8_t> &b, test_xorshift &r);
