// Pixel kernels: the combines, by worked examples and against the byte formulas on both paths.
#include <gtest/gtest.h>
#include <stdio.h>

#include "pixel_oracle.h"
#include "rst_kernels.h"

namespace {

typedef void (*combine_fn)(uint32_t *, uint32_t);

struct combine_kernel {
    const char *name;
    combine_fn kernel;
    uint32_t (*want)(uint32_t, uint32_t);
};

const combine_kernel combines[] = {
    {"over", rst_k_px_blend, oracle::over},
    {"behind", rst_k_px_behind, oracle::behind},
    {"average", rst_k_px_blend_avg, oracle::average},
    {"multiply", rst_k_px_multiply, oracle::multiply},
    {"burn", rst_k_px_burn, oracle::burn},
    {"add", rst_k_px_add, oracle::add},
    {"subtract", rst_k_px_sub, oracle::sub},
    {"luminosity", rst_k_px_luminosity, oracle::luminosity},
};

uint32_t run(combine_fn f, uint32_t p, uint32_t c)
{
    f(&p, c);
    return p;
}

} // namespace

TEST(RstKernels, CombineWorkedExamples)
{
    struct {
        combine_fn f;
        uint32_t pixel, colour, want;
    } rows[] = {
        {rst_k_px_blend, 0x000000FF, 0x80FF0000, 0x007E0080},
        {rst_k_px_blend, 0x40102030, 0x00FFFFFF, 0x00FFFFFF},
        {rst_k_px_blend, 0x40102030, 0xFFFFFFFF, 0x40102030},
        {rst_k_px_blend, 0xFF00FF00, 0x80000000, 0x80008000},
        {rst_k_px_behind, 0xFF00FF00, 0x00FF0000, 0x00FF0000},
        {rst_k_px_behind, 0x00123456, 0x80FF00FF, 0x00123456},
        {rst_k_px_behind, 0x80FFFFFF, 0x00000000, 0x007E7E7E},
        {rst_k_px_blend_avg, 0x00FFFFFF, 0xFF000000, 0x7F7F7F7F},
        {rst_k_px_blend_avg, 0xFF00FF00, 0x00FF0000, 0x007F7F00},
        {rst_k_px_blend_avg, 0x00123456, 0x00ABCDEF, 0x00ABCDEF},
        {rst_k_px_blend_avg, 0xFF123456, 0xFFABCDEF, 0xFF123456},
        {rst_k_px_multiply, 0x00FFFFFF, 0x12808080, 0x12808080},
        {rst_k_px_multiply, 0x00646464, 0x00FFFFFF, 0x00636363},
        {rst_k_px_burn, 0x40808080, 0x11C0C0C0, 0x11414141},
        {rst_k_px_sub, 0x40808080, 0x50C0C010, 0x00000070},
        {rst_k_px_add, 0x40808080, 0xD0C0C010, 0xFFFFFF90},
        {rst_k_px_luminosity, 0x00FF0000, 0x80808080, 0x80FF3432},
    };
    for (int level : {0, 2}) {
        level_scope scope(level);
        for (auto &r : rows)
            EXPECT_EQ(r.want, run(r.f, r.pixel, r.colour))
                << std::hex << "pixel " << r.pixel << " colour " << r.colour << " level " << level;
    }
}

// A million seeded cases per kernel: plain path, SSE2 path and the byte formula agree.
TEST(RstKernels, CombinePathsMatchFormula)
{
    const uint32_t cases = 1000000;
    for (const combine_kernel &k : combines) {
        int failures = 0;
        for (uint32_t i = 0; i < cases && failures < 5; ++i) {
            uint64_t r = test_mix64(((uint64_t)(&k - combines) << 32) | i);
            uint32_t p = test_pixel(r), c = test_pixel(test_mix64(r));
            uint32_t want = k.want(p, c), plain, simd;
            {
                level_scope scope(0);
                plain = run(k.kernel, p, c);
            }
            {
                level_scope scope(2);
                simd = run(k.kernel, p, c);
            }
            if (plain != want || simd != want) {
                ++failures;
                ADD_FAILURE() << k.name << " case " << i << std::hex << ": pixel " << p << " colour " << c << " want "
                              << want << " plain " << plain << " sse2 " << simd;
            }
        }
    }
}

// Every transparency pair meets every weight special case on both paths.
TEST(RstKernels, CombineAllTransparencyPairs)
{
    for (const combine_kernel &k : combines) {
        int failures = 0;
        for (uint32_t tp = 0; tp < 256 && failures < 5; ++tp) {
            for (uint32_t tc = 0; tc < 256; ++tc) {
                uint32_t p = tp << 24 | 0x00C81E64, c = tc << 24 | 0x0037F00A;
                uint32_t want = k.want(p, c);
                level_scope plain_level(0);
                uint32_t a = run(k.kernel, p, c);
                rst_cpu_level = 2;
                uint32_t b = run(k.kernel, p, c);
                if (a != want || b != want) {
                    ++failures;
                    ADD_FAILURE() << k.name << std::hex << " pixel " << p << " colour " << c << " want " << want
                                  << " plain " << a << " sse2 " << b;
                    break;
                }
            }
        }
    }
}

TEST(RstKernels, SwapRedBlue)
{
    for (int level : {0, 2}) {
        level_scope scope(level);
        EXPECT_EQ(0x11443322u, rst_k_swap_rb(0x11223344));
        for (uint32_t i = 0; i < 100000; ++i) {
            uint32_t p = (uint32_t)test_mix64(i);
            ASSERT_EQ(p, rst_k_swap_rb(rst_k_swap_rb(p)));
            ASSERT_EQ(oracle::byte(p, 0), oracle::byte(rst_k_swap_rb(p), 2));
            ASSERT_EQ(p & 0xFF00FF00, rst_k_swap_rb(p) & 0xFF00FF00);
        }
    }
}
