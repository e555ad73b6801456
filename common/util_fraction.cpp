// Best small fraction of a real number, for exposure times and aspect ratios.
#include "util_fraction.h"

#include <math.h>
#include <stdint.h>

// The values come from RAW files: the expansion is bounded in steps and every product is formed in 64 bits,
// so a hostile value can neither loop nor overflow.
int util_fraction(int *num_out, int *den_out, int max_den, double x)
{
    int64_t num = 0, den = 1;
    if (max_den < 1)
        max_den = 1;
    const int64_t max_num = 2147483647;
    if (!isfinite(x) || x <= 0.0) {
        num = 0;
        den = 1;
    } else if (x >= 2147483648.0) {
        num = max_num;
        den = 1;
    } else {
        const double target = x;
        int64_t h2 = 0, h1 = 1, k2 = 1, k1 = 0;
        int64_t a = (int64_t)x;
        for (int step = 0; step < 64; ++step) {
            int64_t h = a * h1 + h2, k = a * k1 + k2;
            h2 = h1;
            h1 = h;
            k2 = k1;
            k1 = k;
            if ((double)a == x)
                break;
            x = 1.0 / (x - (double)a);
            if (!(x <= 2147483647.0))
                break;
            a = (int64_t)x;
            if (a * k1 + k2 > max_den || a * h1 + h2 > max_num)
                break;
        }
        // h1/k1 is the last convergent and h2/k2 the one before. The semiconvergent with the largest step
        // that keeps within the limits can lie closer to x than the convergent; whichever is closer wins,
        // the convergent (the smaller denominator) on a tie.
        num = h1;
        den = k1;
        int64_t j = (max_den - k2) / k1;
        if (h1 > 0 && (max_num - h2) / h1 < j)
            j = (max_num - h2) / h1;
        if (j >= 1) {
            int64_t hs = j * h1 + h2, ks = j * k1 + k2;
            double err_conv = fabs(target - (double)h1 / (double)k1);
            double err_semi = fabs(target - (double)hs / (double)ks);
            if (err_semi < err_conv) {
                num = hs;
                den = ks;
            }
        }
    }
    if (num_out)
        *num_out = (int)num;
    if (den_out)
        *den_out = (int)den;
    return 1;
}
