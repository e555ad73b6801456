// The structure-aware mutations: what a damaged or hostile file changes, where its form keeps it.
#include "fuzz_mutate.h"

#include <string.h>

#include "fuzz_fields.h"
#include "fuzz_forms.h"

namespace {

// The values that break parsers: ends of ranges, the file's own size, sizes of the fields.
uint32_t odd_value(test_xorshift &r, size_t file_size)
{
    static const uint32_t values[] = {0,   1,   2,      3,      4,      6,       9,          16,          36,
                                      255, 256, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    switch (r.next() % 3) {
    case 0:
        return values[r.next() % (sizeof values / sizeof values[0])];
    case 1:
        return (uint32_t)file_size - 4 + r.next() % 9;
    default:
        return r.next();
    }
}

// What a count or a length is pushed to: more than any file holds, ends of ranges, and
// multiples of the file's size.
uint32_t huge_value(test_xorshift &r, size_t file_size, int bytes)
{
    static const uint32_t longs[] = {0xFFFFFFFFu, 0xFFFFFFFEu, 0x80000000u, 0x7FFFFFFF, 0x40000000,
                                     0x06A5D5EB,  0x01000000,  0x00FFFFFF,  0x00100000};
    static const uint32_t shorts[] = {0xFFFF, 0xFFFE, 0x8000, 0x7FFF, 0x4000, 0x1000};
    if (bytes == 2)
        return r.next() % 4 ? shorts[r.next() % (sizeof shorts / sizeof shorts[0])] : 0x100 + r.next() % 0xFF00;
    switch (r.next() % 3) {
    case 0:
        return longs[r.next() % (sizeof longs / sizeof longs[0])];
    case 1:
        return (uint32_t)file_size * (2 + r.next() % 1000);
    default:
        return 1u << (16 + r.next() % 16) | r.next() % 65536;
    }
}

} // namespace

void fuzz_mutate(std::vector<uint8_t> &b, test_xorshift &r)
{
    if (b.empty())
        return;
    const std::vector<fuzz_field> fields = fuzz_fields(b);
    std::vector<fuzz_field> of[3];
    for (const fuzz_field &f : fields)
        of[f.kind].push_back(f);
    const std::vector<fuzz_field> &counts = of[FUZZ_COUNT], &offsets = of[FUZZ_OFFSET], &entries = of[FUZZ_ENTRY];
    switch (r.next() % 10) {
    case 0: // bit flips
        for (uint32_t n = 1 + r.next() % 8; n-- > 0;)
            b[r.next() % b.size()] ^= (uint8_t)(1u << (r.next() % 8));
        break;
    case 1: // bytes set to edge values
        for (uint32_t n = 1 + r.next() % 4; n-- > 0;)
            b[r.next() % b.size()] = (uint8_t)(uint8_t[]){0, 0xFF, 0x7F, 0x80, 1}[r.next() % 5];
        break;
    case 2: // truncation
        b.resize(r.next() % (b.size() + 1));
        break;
    case 3: // a count or a length, often far beyond what the file holds
        if (!counts.empty()) {
            const fuzz_field &f = counts[r.next() % counts.size()];
            const uint32_t v = r.next() % 4 ? huge_value(r, b.size(), f.bytes) : odd_value(r, b.size());
            fuzz_put(b, f.at, v, f.bytes, f.big_endian);
        }
        break;
    case 4: // an offset: the file's end, beyond it, or anywhere
        if (!offsets.empty()) {
            const fuzz_field &f = offsets[r.next() % offsets.size()];
            fuzz_put(b, f.at, odd_value(r, b.size()), f.bytes, f.big_endian);
        }
        break;
    case 5: // an entry's type
        if (!entries.empty()) {
            const fuzz_field &f = entries[r.next() % entries.size()];
            fuzz_put(b, f.at + 2, r.next() % 20, 2, f.big_endian);
        }
        break;
    case 6: // an entry's tag: another entry's
        if (entries.size() > 1) {
            const fuzz_field &f = entries[r.next() % entries.size()], &g = entries[r.next() % entries.size()];
            fuzz_put(b, f.at, fuzz_get(b, g.at, 2, g.big_endian), 2, f.big_endian);
        }
        break;
    case 7: { // a word anywhere, in either order, far beyond what the file holds
        const int bytes = r.next() % 2 ? 4 : 2;
        if (b.size() >= (size_t)bytes)
            fuzz_put(b, (r.next() % (b.size() - bytes + 1)) & ~(size_t)1, huge_value(r, b.size(), bytes), bytes,
                     r.next() % 2);
        break;
    }
    default: // pixel data dropped: a strip or tile emptied, or its bytes zeroed
        for (const fuzz_field &f : entries) {
            const uint32_t tag = fuzz_get(b, f.at, 2, f.big_endian);
            if ((tag == 279 || tag == 325) && r.next() % 2)
                fuzz_put(b, f.at + 8, 0, 4, f.big_endian);
            if ((tag == 273 || tag == 324) && r.next() % 2) {
                size_t at = fuzz_get(b, f.at + 8, 4, f.big_endian);
                if (at < b.size())
                    memset(b.data() + at, 0, (b.size() - at) / (1 + r.next() % 4));
            }
        }
        break;
    }
}
