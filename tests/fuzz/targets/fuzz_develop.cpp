// The develop target: the decoder as Develio builds it, behind the program's memory stream, through the
// calls and camera options of a development. Its mutator is the structure-aware one of the fuzz loop,
// mixed with libFuzzer's own, so that coverage decides which of their cases are kept.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

#include "fuzz_decode.h"
#include "fuzz_mutate.h"
#include "fuzz_seeds.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

// A field finder that no longer sees a form's fields would leave its counts and offsets unmutated
// without a word: the run stops before it starts instead.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::vector<std::string> missed = fuzz_fields_missed(fuzz_all_seeds());
    for (const std::string &m : missed)
        fprintf(stderr, "fuzz: the field finder misses a field the seed holds: %s\n", m.c_str());
    if (!missed.empty())
        exit(2);
    return 0;
}

static uint32_t case_hash(const uint8_t *data, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; i++)
        h = (h ^ data[i]) * 16777619u;
    return h;
}

// The options come from the case's own bytes, so that a case runs alike every time it is run: one
// case in four with the options Develio starts with, the others with options drawn from its hash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    test_xorshift r = {case_hash(data, size) | 1};
    const bool vary = r.next() % 4 != 0;
    fuzz_develop(data, size, fuzz_camera_options(r, vary));
    return 0;
}

static size_t structured(uint8_t *data, size_t size, size_t max_size, test_xorshift &r)
{
    std::vector<uint8_t> b(data, data + size);
    for (uint32_t n = 1 + r.next() % 4; n-- > 0;)
        fuzz_mutate(b, r);
    if (b.size() > max_size)
        b.resize(max_size);
    if (!b.empty())
        memcpy(data, b.data(), b.size());
    return b.size();
}

// Half the changes are the structure-aware mutations alone, a quarter libFuzzer's own (bytes, the
// dictionary, the comparisons it saw), a quarter both in turn.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed)
{
    test_xorshift r = {seed | 1};
    switch (r.next() % 4) {
    case 0:
    case 1:
        return structured(data, size, max_size, r);
    case 2:
        return LLVMFuzzerMutate(data, size, max_size);
    default:
        return LLVMFuzzerMutate(data, structured(data, size, max_size, r), max_size);
    }
}
