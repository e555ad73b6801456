// Where a file's counts, lengths and offsets lie, per form, and a little-endian TIFF re-stored
// big-endian.
#include "fuzz_fields.h"

#include <string.h>
#include <set>

#include "fuzz_forms.h"

namespace {

// Enough of a file's directories for mutations to reach all the small files hold.
const int max_directories = 32;

bool inside(const std::vector<uint8_t> &b, size_t at, size_t bytes)
{
    return at <= b.size() && bytes <= b.size() - at;
}

void add(std::vector<fuzz_field> &out, const std::vector<uint8_t> &b, size_t at, int bytes, bool be,
         fuzz_field_kind kind)
{
    if (inside(b, at, (size_t)bytes))
        out.push_back({at, (uint8_t)bytes, be, kind});
}

// Bytes of one value of a TIFF field type (0 for an unknown type).
size_t type_bytes(uint32_t type)
{
    static const uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < sizeof sizes ? sizes[type] : 0;
}

// Bytes of one element that the byte order turns: a rational is two longs.
size_t element_bytes(uint32_t type)
{
    return type == 5 || type == 10 ? 4 : type_bytes(type);
}

bool links_directory(uint32_t tag)
{
    return tag == 330 || tag == 34665 || tag == 34853 || tag == 40965; // sub-IFDs, Exif, GPS, interoperability
}

// Calls visit(directory, entry count) for each directory of the TIFF at `base` (byte order `be`)
// reached through the header, the links and the tags that lead to directories, each once.
template <class Visit> void tiff_walk(const std::vector<uint8_t> &b, size_t base, bool be, Visit visit)
{
    std::vector<size_t> todo = {base + fuzz_get(b, base + 4, 4, be)};
    std::set<size_t> seen;
    while (!todo.empty() && (int)seen.size() < max_directories) {
        const size_t dir = todo.back();
        todo.pop_back();
        if (!inside(b, dir, 2) || !seen.insert(dir).second)
            continue;
        const uint32_t n = fuzz_get(b, dir, 2, be);
        visit(dir, n);
        for (uint32_t i = 0; i < n && inside(b, dir + 2 + 12 * i, 12); i++) {
            const size_t e = dir + 2 + 12 * i;
            const uint32_t tag = fuzz_get(b, e, 2, be), type = fuzz_get(b, e + 2, 2, be);
            const uint32_t count = fuzz_get(b, e + 4, 4, be);
            if (!links_directory(tag) || (type != 4 && type != 13))
                continue;
            if (count == 1)
                todo.push_back(base + fuzz_get(b, e + 8, 4, be));
            else
                for (uint32_t k = 0; k < count && k < 8; k++) {
                    const size_t at = base + fuzz_get(b, e + 8, 4, be) + 4 * k;
                    if (inside(b, at, 4))
                        todo.push_back(base + fuzz_get(b, at, 4, be));
                }
        }
        const size_t link = dir + 2 + 12 * (size_t)n;
        if (inside(b, link, 4) && fuzz_get(b, link, 4, be))
            todo.push_back(base + fuzz_get(b, link, 4, be));
    }
}

void tiff_fields(std::vector<fuzz_field> &out, const std::vector<uint8_t> &b, size_t base, bool be)
{
    add(out, b, base + 4, 4, be, FUZZ_OFFSET);
    tiff_walk(b, base, be, [&](size_t dir, uint32_t n) {
        add(out, b, dir, 2, be, FUZZ_COUNT);
        for (uint32_t i = 0; i < n; i++) {
            const size_t e = dir + 2 + 12 * i;
            add(out, b, e, 12, be, FUZZ_ENTRY);
            add(out, b, e + 4, 4, be, FUZZ_COUNT);
            add(out, b, e + 8, 4, be, FUZZ_OFFSET);
        }
        add(out, b, dir + 2 + 12 * (size_t)n, 4, be, FUZZ_OFFSET);
    });
}

// The medium-format back's directory: "IIII" or "MMMM", the directory's place at 8, its count, then
// entries of tag, type, length and value (or where the value lies).
void back_fields(std::vector<fuzz_field> &out, const std::vector<uint8_t> &b)
{
    const bool be = b[0] == 'M';
    add(out, b, 8, 4, be, FUZZ_OFFSET);
    const size_t dir = fuzz_get(b, 8, 4, be);
    if (!inside(b, dir, 8))
        return;
    add(out, b, dir, 4, be, FUZZ_COUNT);
    const uint32_t n = fuzz_get(b, dir, 4, be);
    for (uint32_t i = 0; i < n && inside(b, dir + 8 + 16 * i, 16); i++) {
        add(out, b, dir + 8 + 16 * i + 8, 4, be, FUZZ_COUNT);
        add(out, b, dir + 8 + 16 * i + 12, 4, be, FUZZ_OFFSET);
    }
}

// Boxes of a big-endian size and a name, those that hold boxes walked into; the sample tables'
// counts and sizes too.
void box_fields(std::vector<fuzz_field> &out, const std::vector<uint8_t> &b, size_t at, size_t end, int depth)
{
    static const char *const holders[] = {"moov", "trak", "mdia", "minf", "stbl"};
    while (depth < 8 && at + 8 <= end && inside(b, at, 8)) {
        const uint32_t size = fuzz_get(b, at, 4, true);
        add(out, b, at, 4, true, FUZZ_COUNT);
        if (size < 8 || at + size > end)
            return;
        const char *name = (const char *)b.data() + at + 4;
        for (const char *h : holders)
            if (!memcmp(name, h, 4))
                box_fields(out, b, at + 8, at + size, depth + 1);
        if (!memcmp(name, "stsd", 4)) { // a count of descriptions, then the raw one: 82 bytes, then boxes
            add(out, b, at + 12, 4, true, FUZZ_COUNT);
            if (at + 24 <= at + size && !memcmp(b.data() + at + 20, "CRAW", 4)) {
                add(out, b, at + 16, 4, true, FUZZ_COUNT);
                box_fields(out, b, at + 16 + 8 + 82, at + size, depth + 1);
            }
        }
        if (!memcmp(name, "stsz", 4) || !memcmp(name, "co64", 4)) {
            add(out, b, at + 12, 4, true, FUZZ_COUNT);
            add(out, b, at + 16, 4, true, FUZZ_COUNT);
            add(out, b, at + 20, 4, true, FUZZ_OFFSET);
        }
        at += size;
    }
}

// The CIFF heap: where its record table lies (the heap's last four bytes), the record count, and
// each record's length and offset.
void ciff_fields(std::vector<fuzz_field> &out, const std::vector<uint8_t> &b)
{
    const size_t heap = fuzz_get(b, 2, 4, false);
    add(out, b, 2, 4, false, FUZZ_OFFSET);
    add(out, b, b.size() - 4, 4, false, FUZZ_OFFSET);
    const size_t table = heap + fuzz_get(b, b.size() - 4, 4, false);
    if (!inside(b, table, 2))
        return;
    add(out, b, table, 2, false, FUZZ_COUNT);
    const uint32_t n = fuzz_get(b, table, 2, false);
    for (uint32_t i = 0; i < n && inside(b, table + 2 + 10 * i, 10); i++) {
        add(out, b, table + 2 + 10 * i + 2, 4, false, FUZZ_COUNT);
        add(out, b, table + 2 + 10 * i + 6, 4, false, FUZZ_OFFSET);
    }
}

} // namespace

uint32_t fuzz_get(const std::vector<uint8_t> &b, size_t at, int bytes, bool big_endian)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; i++)
        v |= (uint32_t)b[at + i] << (8 * (big_endian ? bytes - 1 - i : i));
    return v;
}

void fuzz_put(std::vector<uint8_t> &b, size_t at, uint32_t v, int bytes, bool big_endian)
{
    if (big_endian)
        fuzz_put_be(b, at, v, bytes);
    else
        fuzz_put_le(b, at, v, bytes);
}

std::vector<fuzz_field> fuzz_fields(const std::vector<uint8_t> &b)
{
    std::vector<fuzz_field> out;
    if (b.size() < 16)
        return out;
    if (!memcmp(b.data(), "IIII", 4) || !memcmp(b.data(), "MMMM", 4))
        back_fields(out, b);
    else if ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M'))
        tiff_fields(out, b, 0, b[0] == 'M'); // the makers' TIFFs have magics of their own
    if (!memcmp(b.data() + 6, "HEAPCCDR", 8))
        ciff_fields(out, b);
    if (!memcmp(b.data() + 4, "ftyp", 4))
        box_fields(out, b, 0, b.size(), 0);
    for (size_t at = 1; at + 8 <= b.size(); at++) // TIFFs inside other containers
        if (!memcmp(b.data() + at, "II*\0", 4) || !memcmp(b.data() + at, "MM\0*", 4))
            tiff_fields(out, b, at, b[at] == 'M');
    return out;
}

std::vector<uint8_t> fuzz_big_endian(const std::vector<uint8_t> &b)
{
    if (b.size() < 8 || b[0] != 'I' || b[1] != 'I')
        return {};
    std::vector<uint8_t> out = b;
    out[0] = out[1] = 'M';
    fuzz_put_be(out, 2, fuzz_get(b, 2, 2, false), 2);
    fuzz_put_be(out, 4, fuzz_get(b, 4, 4, false), 4);
    // Read from the little-endian original, written into the copy.
    auto turn = [&](size_t at, size_t bytes) {
        if (inside(b, at, bytes))
            for (size_t k = 0; k < bytes; k++)
                out[at + k] = b[at + bytes - 1 - k];
    };
    tiff_walk(b, 0, false, [&](size_t dir, uint32_t n) {
        turn(dir, 2);
        for (uint32_t i = 0; i < n && inside(b, dir + 2 + 12 * i, 12); i++) {
            const size_t e = dir + 2 + 12 * i;
            const uint32_t type = fuzz_get(b, e + 2, 2, false), count = fuzz_get(b, e + 4, 4, false);
            turn(e, 2);
            turn(e + 2, 2);
            turn(e + 4, 4);
            const size_t unit = element_bytes(type);
            const uint64_t bytes = (uint64_t)type_bytes(type) * count;
            size_t at = e + 8;
            if (bytes > 4) {
                turn(e + 8, 4);
                at = fuzz_get(b, e + 8, 4, false);
            }
            if (unit > 1 && inside(b, at, bytes))
                for (size_t k = 0; k < bytes; k += unit)
                    turn(at + k, unit);
        }
        turn(dir + 2 + 12 * (size_t)n, 4);
    });
    return out;
}
