// Benchmark helpers: a high-resolution clock and a figure printed beside its baseline.
#pragma once
#include <stdint.h>

double bench_now_ms();

// Runs fn(arg) `reps` times and returns the best time of one run, in milliseconds.
double bench_best_ms(void (*fn)(void *), void *arg, int reps);

// Prints "name: value unit  (baseline name: value unit, ratio x)".
void bench_report(const char *name, double value, const char *baseline_name, double baseline, const char *unit);
