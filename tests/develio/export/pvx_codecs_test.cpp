// Block codecs of the pvx format: the worked examples, and properties over many sizes and kinds of block.
#include <gtest/gtest.h>

#include "test_util.h"
#include "pvx_codecs.h"
#include "pvx_oracle.h"

#include <windows.h>
#include <math.h>
#include <string.h>
#include <vector>

namespace {

typedef std::vector<uint8_t> bytes;

// The bytes that follow every block in these tests, where the formats say a codec reads past the end.
const uint8_t after[3] = {0xA1, 0xA2, 0xA3};

bytes with_tail(const bytes &block)
{
    bytes b = block;
    b.insert(b.end(), after, after + 3);
    return b;
}

bytes repeat(size_t n, uint8_t v)
{
    return bytes(n, v);
}

bytes ramp(size_t n, uint8_t first)
{
    bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (uint8_t)(first + i);
    return b;
}

bytes cat(bytes a, const bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sets `count` bits of `value` at bit position `pos`, low bit first.
void put_bits(bytes &b, size_t pos, uint32_t value, int count)
{
    for (int k = 0; k < count; ++k, ++pos)
        if (value >> k & 1)
            b[pos >> 3] |= (uint8_t)(1u << (pos & 7));
}

// 300 zeros followed by 100 ones, the block of the rank and flag-bit examples.
bytes zeros_then_ones()
{
    return cat(repeat(300, 0), repeat(100, 1));
}

bytes rank4_expected()
{
    bytes b(344, 0);
    for (int r = 0; r < 256; ++r)
        b[r] = (uint8_t)r; // counts 300, 100, then absent values in ascending order
    for (int g = 75; g < 100; ++g)
        put_bits(b, 2048 + 7 * g, 0x0F << 3, 7); // k - 1 = 0, then four ranks of 1
    return b;
}

bytes flagbit_expected()
{
    bytes b(151, 0);
    b[0] = 0;
    size_t pos = 8;
    for (int i = 0; i < 300; ++i)
        put_bits(b, pos++, 1, 1);
    for (int i = 0; i < 100; ++i, pos += 9)
        put_bits(b, pos, 0x01 << 1, 9);
    return b;
}

// A block of more than 132 bytes with no three equal bytes in a row.
bytes no_triples(size_t n)
{
    bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (uint8_t)(i * 37 + (i >> 3));
    return b;
}

bytes long_literal_expected(const bytes &in)
{
    size_t n = in.size();
    bytes out = {0x01, (uint8_t)(n - 4), (uint8_t)((n - 4) >> 8), 0, 0};
    out.insert(out.end(), in.begin(), in.end() - 4);
    out.push_back(0x03);
    out.insert(out.end(), in.end() - 4, in.end());
    out.push_back(0x00);
    return out;
}

struct worked_case {
    const char *what;
    pvx_codec_fn codec;
    bytes in;
    bytes expected; // empty: the codec gives up (size 0)
    uint32_t size;  // the size both modes must return
};

std::vector<worked_case> worked_cases()
{
    bytes tail_delta = repeat(9, 0x88);
    tail_delta.push_back((uint8_t)(8 | (((0xA1 - 19 + 7) & 15) << 4)));
    bytes r20 = cat(cat({0x93, 0x00}, tail_delta), {0x00});
    bytes r21 = cat(cat({0x93, 0x00}, repeat(10, 0x88)), {0x02, 20, 0xA1, 0xA2, 0x00});
    bytes lit = no_triples(200);
    bytes random_block(1000);
    for (size_t i = 0; i < random_block.size(); ++i)
        random_block[i] = (uint8_t)((i * 2654435761u) >> 13);
    return {
        {"rle: five 0x41", pvx_pack_rle, repeat(5, 0x41), {0x84, 0x41, 0x00}, 3},
        {"rle: 200 x 0x41", pvx_pack_rle, repeat(200, 0x41), {0x80, 0xC8, 0, 0, 0, 0x41, 0x00}, 7},
        {"rle: 0x41..0x47",
         pvx_pack_rle,
         ramp(7, 0x41),
         {0x02, 0x41, 0x42, 0x43, 0x03, 0x44, 0x45, 0x46, 0x47, 0x00},
         10},
        {"rle: 41 42 takes the byte after", pvx_pack_rle, {0x41, 0x42}, {0x02, 0x41, 0x42, 0xA1, 0x00}, 5},
        {"rle: long literal, n + 7", pvx_pack_rle, lit, long_literal_expected(lit), 207},
        {"delta: ramp of 20", pvx_pack_delta_rle, ramp(20, 0), r20, 13},
        {"delta: ramp of 21", pvx_pack_delta_rle, ramp(21, 0), r21, 17},
        {"rank4: 300 zeros, 100 ones", pvx_pack_rank4, zeros_then_ones(), rank4_expected(), 344},
        {"flagbit: 300 zeros, 100 ones", pvx_pack_flagbit, zeros_then_ones(), flagbit_expected(), 151},
        {"rank1: 300 zeros, 100 ones gives up", pvx_pack_rank1, zeros_then_ones(), {}, 0},
        {"rank4: 240 bytes gives up", pvx_pack_rank4, repeat(240, 0), {}, 0},
        {"rank2: 240 bytes gives up", pvx_pack_rank2, ramp(240, 0), {}, 0},
        {"rank1: 240 bytes gives up", pvx_pack_rank1, repeat(240, 7), {}, 0},
        {"flagbit: no shrink gives n + 255", pvx_pack_flagbit, random_block, {}, 1255},
    };
}

TEST(PvxCodecs, WorkedExamples)
{
    for (const worked_case &c : worked_cases()) {
        SCOPED_TRACE(c.what);
        bytes in = with_tail(c.in);
        uint32_t n = (uint32_t)c.in.size();
        uint32_t capacity = n + 2048;
        bytes out(capacity, 0x5A);
        EXPECT_EQ(c.codec(nullptr, capacity, in.data(), n), c.size);
        uint32_t size = c.codec(out.data(), capacity, in.data(), n);
        EXPECT_EQ(size, c.size);
        if (!c.expected.empty()) {
            ASSERT_EQ(size, c.expected.size());
            EXPECT_EQ(bytes(out.begin(), out.begin() + size), c.expected);
        }
    }
}

// ---- properties over sizes and kinds of block -------------------------------------------------------

using pvx_rng = test_xorshift;

enum block_kind { random_kind, flat_kind, ramp_kind, photo_kind };

bytes make_block(block_kind kind, uint32_t n, uint32_t seed)
{
    pvx_rng rng = {seed * 2654435761u + 1};
    bytes b(n);
    for (uint32_t i = 0; i < n; ++i) {
        switch (kind) {
        case random_kind:
            b[i] = (uint8_t)rng.next();
            break;
        case flat_kind:
            b[i] = 0x37;
            break;
        case ramp_kind:
            b[i] = (uint8_t)(i / 3);
            break;
        case photo_kind: {
            // One plane of a photograph: smooth tone with grain, rows of 512 that repeat the curve.
            double x = (double)(i % 512), y = (double)(i / 512);
            double tone = 120 + 70 * sin(x / 61.0) * cos(y / 37.0) + 20 * sin((x + y) / 9.0);
            b[i] = (uint8_t)(tone + (int)(rng.next() % 5) - 2);
            break;
        }
        }
    }
    return b;
}

// A block placed so that the three bytes after it end exactly at a page the process cannot touch: a
// read further past the block faults.
struct guarded_block {
    uint8_t *base = nullptr;
    size_t total = 0;
    uint8_t *data = nullptr;
    guarded_block(const bytes &content)
    {
        size_t need = content.size() + 3;
        size_t pages = (need + 4095) / 4096;
        total = (pages + 1) * 4096;
        base = (uint8_t *)VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD old;
        VirtualProtect(base + pages * 4096, 4096, PAGE_NOACCESS, &old);
        data = base + pages * 4096 - need;
        memcpy(data, content.data(), content.size());
        memset(data + content.size(), 0, 3);
    }
    ~guarded_block() { VirtualFree(base, 0, MEM_RELEASE); }
};

// Index of the first byte in [from, to) that is no longer 0xCD, or -1.
long first_touched(const bytes &b, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (b[i] != 0xCD)
            return (long)i;
    return -1;
}

struct codec_entry {
    const char *name;
    uint8_t id;
    pvx_codec_fn fn;
};

const codec_entry all_codecs[] = {
    {"rle", 0x01, pvx_pack_rle},     {"delta_rle", 0x02, pvx_pack_delta_rle}, {"rank4", 0x13, pvx_pack_rank4},
    {"rank2", 0x23, pvx_pack_rank2}, {"rank1", 0x03, pvx_pack_rank1},         {"flagbit", 0x04, pvx_pack_flagbit},
};

TEST(PvxCodecs, SizesMatchStreamsDecodeAndCapacityHolds)
{
    const uint32_t sizes[] = {1, 2, 3, 5, 6, 7, 16, 17, 240, 241, 4096, 65535, 65536};
    const block_kind kinds[] = {random_kind, flat_kind, ramp_kind, photo_kind};
    const char *kind_names[] = {"random", "flat", "ramp", "photo"};
    const size_t guard = 64;
    for (uint32_t n : sizes) {
        for (block_kind kind : kinds) {
            bytes content = make_block(kind, n, n + 7 * kind);
            guarded_block in(content);
            for (const codec_entry &c : all_codecs) {
                SCOPED_TRACE(testing::Message() << c.name << " on " << kind_names[kind] << " block of " << n);
                uint32_t capacity = n + 2048;
                uint32_t size = c.fn(nullptr, capacity, in.data, n);
                bytes out(capacity + guard, 0xCD);
                ASSERT_EQ(c.fn(out.data(), capacity, in.data, n), size);
                EXPECT_EQ(first_touched(out, capacity, out.size()), -1) << "written past the capacity";
                if ((c.id == 0x13 || c.id == 0x23 || c.id == 0x03) && n <= 240) {
                    EXPECT_EQ(size, 0u) << "the rank table alone reaches the give-up size";
                }
                if (c.id == 0x04 && size == n + 255) {
                    // Flag bits cannot shrink this block: nothing is written.
                    EXPECT_EQ(first_touched(out, 0, capacity), -1);
                    continue;
                }
                if (size == 0)
                    continue;
                EXPECT_EQ(first_touched(out, size, capacity), -1) << "written past the stream";

                // A buffer full of other bytes gives the same stream: bits are stored, not merged.
                bytes dirty(capacity, 0xFF);
                ASSERT_EQ(c.fn(dirty.data(), capacity, in.data, n), size);
                EXPECT_TRUE(memcmp(dirty.data(), out.data(), size) == 0);

                bool ok = false;
                bytes back = oracle_undo(c.id, out.data(), size, &ok);
                ASSERT_TRUE(ok);
                ASSERT_GE(back.size(), n);
                if (c.id == 0x01 || c.id == 0x02) {
                    EXPECT_LE(back.size(), n + 2u);
                }
                EXPECT_TRUE(memcmp(back.data(), content.data(), n) == 0) << "decoded block differs";

                // One byte less than the stream needs: the codec gives up and keeps within the capacity.
                if (size > 1) {
                    bytes tight(size - 1 + guard, 0xCD);
                    EXPECT_EQ(c.fn(tight.data(), size - 1, in.data, n), 0u);
                    EXPECT_EQ(c.fn(nullptr, size - 1, in.data, n), 0u);
                    EXPECT_EQ(first_touched(tight, size - 1, tight.size()), -1) << "written past a tight capacity";
                }
            }
        }
    }
}

// The rank table orders by count, ties to the smaller value, absent values last in ascending order.
TEST(PvxCodecs, RankTableOrder)
{
    bytes in;
    for (int v : {9, 200, 9, 5, 200, 9, 7})
        in.push_back((uint8_t)v);
    while (in.size() < 2000)
        in.push_back(5); // 5 becomes the most frequent
    bytes padded = with_tail(in);
    bytes out(in.size() + 2048, 0);
    ASSERT_GT(pvx_pack_rank2(out.data(), (uint32_t)out.size(), padded.data(), (uint32_t)in.size()), 0u);
    // 5: 1994, 9: 3, 200: 2, 7: 1, then 0, 1, 2, 3, 4, 6, 8, 10...
    const uint8_t head[] = {5, 9, 200, 7, 0, 1, 2, 3, 4, 6, 8, 10};
    EXPECT_TRUE(memcmp(out.data(), head, sizeof head) == 0);
    EXPECT_EQ(out[255], 255);
}

} // namespace
