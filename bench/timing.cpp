// Benchmark helpers.
#include "timing.h"

#include <windows.h>
#include <stdio.h>

#include "util_time.h"

double bench_now_ms()
{
    static uint64_t origin = time_now();
    return time_elapsed_seconds(origin, time_now()) * 1000.0;
}

double bench_best_ms(void (*fn)(void *), void *arg, int reps)
{
    double best = 1e300;
    for (int i = 0; i < reps; ++i) {
        double t0 = bench_now_ms();
        fn(arg);
        double t = bench_now_ms() - t0;
        if (t < best)
            best = t;
    }
    return best;
}

void bench_report(const char *name, double value, const char *baseline_name, double baseline, const char *unit)
{
    double ratio = baseline > 0 ? value / baseline : 0.0;
    printf("%-44s %12.4f %-3s  (baseline %s: %.4f %s, ratio %.2fx)\n", name, value, unit, baseline_name, baseline, unit,
           ratio);
    fflush(stdout);
}
