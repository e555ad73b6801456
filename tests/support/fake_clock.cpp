// The played clock's calls.
#include "fake_clock.h"

fake_clock_values fake_clock;

static int fake_clock_frequency(uint64_t *out)
{
    *out = fake_clock.frequency;
    return fake_clock.has_counter;
}

static int fake_clock_counter(uint64_t *out)
{
    fake_clock.counter += fake_clock.counter_step;
    *out = fake_clock.counter;
    return fake_clock.has_counter;
}

static uint32_t fake_clock_ticks(void)
{
    return fake_clock.ticks;
}

fake_clock_scope::fake_clock_scope(parts played)
{
    fake_clock = {true, 1000, 0, 0, 0};
    if (played != ticks_only) {
        time_clock.frequency = fake_clock_frequency;
        time_clock.counter = fake_clock_counter;
    }
    if (played != counter_only)
        time_clock.ticks = fake_clock_ticks;
}
