// Keys made to collide: 2^blocks distinct strings with one FNV-1a hash (32 bits, the standard start).
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

// FNV-1a over UTF-16 code units from the standard offset basis, written out independently of the
// translator's own hashing.
uint32_t fnv1a_standard(const std::wstring &s);

// 2^blocks different strings, each `prefix` followed by 2 x blocks characters from U+0100 to U+D7FF
// (no blank, no '=', no letter that folds), that all have the same fnv1a_standard. Each block is one
// of two character pairs that lead from the hash state before it to the same state after it, so
// every choice of pairs ends in the same hash.
std::vector<std::wstring> fnv1a_multicollision(const std::wstring &prefix, int blocks);
