// Best small fraction of a real number, for exposure times and aspect ratios.
#pragma once

// Writes to *num_out / *den_out the fraction closest to x whose denominator is at most max_den (taken as
// 1 when smaller). A value that is not finite, zero or negative gives 0/1; a value of 2^31 or more gives
// 2147483647/1. Always returns 1.
int util_fraction(int *num_out, int *den_out, int max_den, double x);
