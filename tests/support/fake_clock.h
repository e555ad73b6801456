// A played clock for the programs' time_clock: a performance counter and a tick count set by the test.
#pragma once
#include <stdint.h>

#include "seam_scope.h"
#include "util_time.h"

// The played machine. has_counter false plays one without a performance counter (frequency and counter
// then fail). Every counter reading first moves counter on by counter_step, then reports it; the tick
// count reads ticks.
struct fake_clock_values {
    bool has_counter;
    uint64_t frequency;
    uint64_t counter;
    uint64_t counter_step;
    uint32_t ticks;
};
extern fake_clock_values fake_clock;

// For the life of the record time_clock reads fake_clock: the whole clock, the performance counter alone
// (frequency and counter), or the tick count alone; the calls not played stay the machine's. fake_clock
// starts as a 1000-per-second counter at 0, not moving, and a tick count of 0.
struct fake_clock_scope {
    enum parts { whole_clock, counter_only, ticks_only };
    explicit fake_clock_scope(parts played = whole_clock);
    seam_scope<time_clock_calls> seam{time_clock};
};
