// The develop target: the decoder as Develio builds it, behind the program's memory stream, through the
// calls and camera options of a development. Its mutator is the structure-aware one of the fuzz loop,
// mixed with libFuzzer's own, so that coverage decides which of their cases are kept.
//
// A case is a camera file and a trailer that chooses its options and thread count (fuzz_case.h). With
// FUZZ_DESCRIBE set in the environment, each case given is named (its size, options and threads)
// and not developed.
#include <sanitizer/allocator_interface.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <atomic>
#include <string>
#include <vector>

#include "fuzz_case.h"
#include "fuzz_decode.h"
#include "fuzz_mutate.h"
#include "fuzz_seeds.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t max_size);

// Blocks allocated and freed on every thread. libFuzzer looks for a leak after a case that leaves
// blocks held, but a block a worker thread lost can still look reachable then, through what that
// thread's stack held, and be found only by the check at the run's end, which names no case. So the
// cases on several threads that leave blocks held are written to the folder FUZZ_HELD_DIR names
// (the last 16, as held-0 .. held-15): scripts/fuzz.sh names them when the run's end finds a leak.
static std::atomic<uint64_t> blocks_allocated, blocks_freed;
static const char *held_dir;
static unsigned held_count;

static void count_malloc(const volatile void *, size_t)
{
    blocks_allocated.fetch_add(1, std::memory_order_relaxed);
}

static void count_free(const volatile void *)
{
    blocks_freed.fetch_add(1, std::memory_order_relaxed);
}

static void keep_held(const uint8_t *data, size_t size)
{
    char path[4096];
    snprintf(path, sizeof path, "%s/held-%u", held_dir, held_count++ % 16);
    if (FILE *f = fopen(path, "wb")) {
        if (size)
            fwrite(data, 1, size, f);
        fclose(f);
    }
}

// A field finder that no longer sees a form's fields would leave its counts and offsets unmutated
// without a word: the run stops before it starts instead.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const std::vector<std::string> missed = fuzz_fields_missed(fuzz_all_seeds());
    for (const std::string &m : missed)
        fprintf(stderr, "fuzz: the field finder misses a field the seed holds: %s\n", m.c_str());
    if (!missed.empty())
        exit(2);
    held_dir = getenv("FUZZ_HELD_DIR");
    __sanitizer_install_malloc_and_free_hooks(count_malloc, count_free);
    return 0;
}

// The case's trailer chooses the options and the thread count (fuzz_case.h): a case runs alike every
// time it is run, and a file without one is developed as Develio opens it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz_case c = fuzz_case_read(data, size);
    if (getenv("FUZZ_DESCRIBE")) {
        char text[96];
        fuzz_case_describe(c, text, sizeof text);
        printf("fuzz_develop: %zu bytes of camera file, %s\n", c.file_size, text);
        return 0;
    }
    const uint64_t held = blocks_allocated.load() - blocks_freed.load();
    fuzz_develop(data, c.file_size, c.options, c.threads);
    if (held_dir && c.threads > 1 && blocks_allocated.load() - blocks_freed.load() > held)
        keep_held(data, size);
    return 0;
}

static void structured(std::vector<uint8_t> &b, test_xorshift &r)
{
    for (uint32_t n = 1 + r.next() % 4; n-- > 0;)
        fuzz_mutate(b, r);
}

// The mutations change the camera file and keep its trailer; one change in eight draws a new trailer
// instead, and a file without one (a seed, a regression file) gets one. Of the file's changes, half
// are the structure-aware mutations alone, a quarter libFuzzer's own (bytes, the dictionary, the
// comparisons it saw), a quarter both in turn, so that coverage decides which of their cases are kept.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t max_size, unsigned int seed)
{
    if (max_size <= FUZZ_TRAILER_BYTES)
        return LLVMFuzzerMutate(data, size, max_size);
    test_xorshift r = {seed | 1};
    const fuzz_case c = fuzz_case_read(data, size);
    std::vector<uint8_t> trailer(data + c.file_size, data + size);
    std::vector<uint8_t> file(data, data + c.file_size);
    const size_t max_file = max_size - FUZZ_TRAILER_BYTES;
    if (!c.has_trailer || r.next() % 8 == 0) {
        trailer = fuzz_case_draw_trailer(r);
    } else {
        const uint32_t way = r.next() % 4;
        if (way != 2)
            structured(file, r);
        if (way >= 2) {
            const size_t now = file.size() < max_file ? file.size() : max_file;
            file.resize(max_file);
            file.resize(LLVMFuzzerMutate(file.data(), now, max_file));
        }
    }
    if (file.size() > max_file)
        file.resize(max_file);
    file.insert(file.end(), trailer.begin(), trailer.end());
    memcpy(data, file.data(), file.size());
    return file.size();
}
