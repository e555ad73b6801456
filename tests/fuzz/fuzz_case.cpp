// A fuzz case's trailer: the options and thread count it is developed with.
#include "fuzz_case.h"

#include <stdio.h>

#include "fuzz_decode.h"

static uint32_t get_le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void put_le32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}

fuzz_case fuzz_case_read(const uint8_t *data, size_t size)
{
    fuzz_case c = {};
    c.file_size = size;
    c.start_options = true;
    c.threads = 1;
    if (size >= FUZZ_TRAILER_BYTES && get_le32(data + size - 4) == FUZZ_TRAILER_MAGIC) {
        const uint8_t *t = data + size - FUZZ_TRAILER_BYTES;
        c.file_size = size - FUZZ_TRAILER_BYTES;
        c.has_trailer = true;
        c.start_options = (t[0] & 3) == 0;
        c.options_seed = get_le32(t + 1);
        c.threads = (t[0] >> 2 & 3) == 3 ? FUZZ_MANY_THREADS : 1;
    }
    // A xorshift generator never leaves 0.
    test_xorshift r = {c.options_seed ? c.options_seed : 1};
    c.options = fuzz_camera_options(r, !c.start_options);
    return c;
}

void fuzz_case_put_trailer(std::vector<uint8_t> &trailer, uint8_t choice, uint32_t options_seed)
{
    trailer.assign(FUZZ_TRAILER_BYTES, 0);
    trailer[0] = choice;
    put_le32(&trailer[1], options_seed);
    put_le32(&trailer[5], FUZZ_TRAILER_MAGIC);
}

std::vector<uint8_t> fuzz_case_draw_trailer(test_xorshift &r)
{
    std::vector<uint8_t> t;
    const uint8_t choice = (uint8_t)(r.next() & 15);
    fuzz_case_put_trailer(t, choice, r.next());
    return t;
}

void fuzz_case_describe(const fuzz_case &c, char *text, size_t text_size)
{
    if (c.start_options)
        snprintf(text, text_size, "options of Develio's start, %d thread%s", c.threads, c.threads == 1 ? "" : "s");
    else
        snprintf(text, text_size, "options from seed %u, %d thread%s", c.options_seed, c.threads,
                 c.threads == 1 ? "" : "s");
}
