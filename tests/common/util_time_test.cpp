// The clock and both elapsed-time conversions, on a played counter and on the tick count.
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>

#include "fake_clock.h"
#include "util_time.h"

namespace {

// Plays a machine with the given counter frequency (0: no counter) for the life of the fixture.
class TimeTest : public testing::Test {
protected:
    fake_clock_scope clock;
    static void machine(uint64_t frequency)
    {
        fake_clock.frequency = frequency;
        fake_clock.has_counter = frequency != 0;
    }
};

const uint64_t kMax = ~0ull;

} // namespace

TEST_F(TimeTest, ElapsedTable)
{
    struct elapsed_case {
        const char *what;
        uint64_t f; // 0: no performance counter, times are tick-count milliseconds
        uint64_t t0, t1;
        double seconds;
        int ms;
    } cases[] = {
        {"equal stamps", 1000000, 500, 500, 0.0, 0},
        {"one tick", 1000000, 100, 101, 1e-6, 0},
        {"one second", 3579545, 1000, 1000 + 3579545, 1.0, 1000},
        {"1.5 ms rounds up", 1000000, 0, 1500, 0.0015, 2},
        {"1.499 ms rounds down", 1000000, 0, 1499, 0.001499, 1},
        {"counter wrapped", 1000, kMax - 9, 5, 0.014, 14},
        {"beyond 2^52 ticks", 1ull << 40, 0, 5ull << 50, 5120.0, 5120000},
        // 2^22 s = 4,194,304,000 ms, of which the low 32 bits read as an int are 4194304000 - 2^32.
        {"beyond 32 bits of ms", 1ull << 40, 0, 1ull << 62, 4194304.0, -100663296},
        {"ticks, equal", 0, 77, 77, 0.0, 0},
        {"ticks", 0, 1000, 2500, 1.5, 1500},
        {"ticks wrapped", 0, 0xFFFFFF00u, 0x10, 0.271, 271},
        {"ticks of mixed sources", 0, 0, 1ull << 33, 4294967.295, -1},
    };
    for (const elapsed_case &c : cases) {
        SCOPED_TRACE(c.what);
        machine(c.f);
        EXPECT_DOUBLE_EQ(c.seconds, time_elapsed_seconds(c.t0, c.t1));
        EXPECT_EQ(c.ms, time_elapsed_ms(c.t0, c.t1));
    }
}

TEST_F(TimeTest, ZeroFrequencyCountsAsNoCounter)
{
    // A counter that reports a frequency of 0 would divide by zero; the tick rules apply instead.
    fake_clock.frequency = 0;
    fake_clock.has_counter = true;
    EXPECT_DOUBLE_EQ(1.5, time_elapsed_seconds(1000, 2500));
    EXPECT_EQ(1500, time_elapsed_ms(1000, 2500));
}

TEST_F(TimeTest, NowFollowsTheSource)
{
    machine(1000000);
    fake_clock.counter = 0x123456789ABull;
    fake_clock.ticks = 42;
    EXPECT_EQ(0x123456789ABull, time_now());
    machine(0);
    fake_clock.ticks = 0xFFFFFFF0u;
    EXPECT_EQ(0xFFFFFFF0ull, time_now());
}

TEST(TimeSystem, RealClockMovesForward)
{
    uint64_t t0 = time_now();
    Sleep(30);
    uint64_t t1 = time_now();
    double s = time_elapsed_seconds(t0, t1);
    int ms = time_elapsed_ms(t0, t1);
    EXPECT_GE(s, 0.02);
    EXPECT_GE(ms, 20);
    EXPECT_NEAR(s * 1000.0, ms, 1.0);
}
