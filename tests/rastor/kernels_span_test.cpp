// Pixel kernels: span and byte runs at every length up to 70 and every alignment, with guards.
#include <gtest/gtest.h>
#include <string.h>

#include <vector>

#include "pixel_oracle.h"
#include "rst_kernels.h"

namespace {

const int32_t guard = 8;

// A row of 70 pixels plus guards, with distinct contents.
std::vector<uint32_t> make_row(uint64_t seed)
{
    std::vector<uint32_t> v(70 + 2 * guard + 4);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = test_pixel(test_mix64(seed * 1000 + i));
    return v;
}

} // namespace

TEST(RstSpans, FillCopyBlendEveryLengthAndAlignment)
{
    const uint32_t colours[] = {0x00123456, 0x01ABCDEF, 0x7E102030, 0x7F405060,
                                0x80708090, 0x81A0B0C0, 0xFEFFFFFF, 0xFF000000};
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (int32_t offset = 0; offset < 4; ++offset) {
            for (int32_t n = -1; n <= 70; ++n) {
                std::vector<uint32_t> src = make_row((uint64_t)n * 7 + offset);
                uint32_t *base = nullptr;
                int32_t x1 = guard + offset, x2 = x1 + n - 1;
                for (uint32_t colour : colours) {
                    std::vector<uint32_t> fill = make_row(99), want = fill;
                    for (int32_t x = x1; x <= x2; ++x)
                        want[x] = colour;
                    base = fill.data();
                    rst_k_fill_span(base, colour, x1, x2);
                    ASSERT_EQ(want, fill) << "fill n " << n << " offset " << offset << " level " << level;

                    std::vector<uint32_t> blend = make_row(5), bwant = blend;
                    for (int32_t x = x1; x <= x2; ++x)
                        bwant[x] = oracle::over(bwant[x], colour);
                    rst_k_blend_span(blend.data(), colour, x1, x2);
                    ASSERT_EQ(bwant, blend) << std::hex << "blend colour " << colour << std::dec << " n " << n
                                            << " offset " << offset << " level " << level;
                }
                std::vector<uint32_t> dst = make_row(3), cwant = dst;
                for (int32_t x = x1; x <= x2; ++x)
                    cwant[x] = src[x];
                rst_k_copy_span(dst.data(), src.data(), x1, x2);
                ASSERT_EQ(cwant, dst) << "copy n " << n << " offset " << offset << " level " << level;
            }
        }
    }
}

TEST(RstSpans, LongSpansAndFullRows)
{
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (int32_t n : {100, 257, 1000, 4099}) {
            std::vector<uint32_t> row(n + 2, 0xAAAAAAAA);
            rst_k_fill_span(row.data(), 0x11223344, 1, n);
            EXPECT_EQ(0xAAAAAAAAu, row[0]);
            EXPECT_EQ(0xAAAAAAAAu, row[n + 1]);
            for (int32_t x = 1; x <= n; ++x)
                ASSERT_EQ(0x11223344u, row[x]) << x;
            rst_k_blend_span(row.data(), 0x80000000, 1, n);
            for (int32_t x = 1; x <= n; ++x)
                ASSERT_EQ(oracle::over(0x11223344, 0x80000000), row[x]) << x;
            EXPECT_EQ(0xAAAAAAAAu, row[n + 1]);
        }
    }
}

TEST(RstSpans, ByteRunsEveryLengthAndAlignment)
{
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (uint32_t n = 0; n <= 200; n += n < 70 ? 1 : 13) {
            for (uint32_t doff = 0; doff < 16; ++doff) {
                for (uint32_t soff = 0; soff < 16; soff += n <= 70 ? 1 : 5) {
                    uint8_t src[256 + 64], dst[256 + 64], want[256 + 64];
                    for (size_t i = 0; i < sizeof src; ++i) {
                        src[i] = (uint8_t)(i * 37 + n);
                        dst[i] = want[i] = (uint8_t)(i * 11 + 5);
                    }
                    // 16-byte aligned starting points, then the offsets under test.
                    uint8_t *d = dst + ((16 - ((uintptr_t)dst & 15)) & 15) + 16 + doff;
                    uint8_t *s = src + ((16 - ((uintptr_t)src & 15)) & 15) + 16 + soff;
                    size_t at = (size_t)(d - dst);
                    memcpy(want + at, s, n);
                    rst_k_copy_bytes(d, s, n);
                    ASSERT_EQ(0, memcmp(want, dst, sizeof dst))
                        << "copy n " << n << " dst " << doff << " src " << soff << " level " << level;
                    memset(want + at, 0, n);
                    rst_k_zero_bytes(d, n);
                    ASSERT_EQ(0, memcmp(want, dst, sizeof dst))
                        << "zero n " << n << " at " << doff << " level " << level;
                }
            }
        }
    }
}
