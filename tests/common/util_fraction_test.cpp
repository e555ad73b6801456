// Best small fraction: worked values, a brute-force search, and hostile values from RAW files.
#include <gtest/gtest.h>
#include <math.h>
#include <limits>
#include <random>

#include "util_fraction.h"

namespace {

int gcd(int a, int b)
{
    while (b) {
        int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Smallest distance |x - n/d| over every denominator up to max_den (the nearest numerator for each).
double brute_best_error(double x, int max_den)
{
    double best = INFINITY;
    for (int d = 1; d <= max_den; ++d) {
        double n = floor(x * d + 0.5);
        double e = fabs(x - n / d);
        if (e < best)
            best = e;
    }
    return best;
}

} // namespace

TEST(UtilFraction, WorkedValues)
{
    struct frac_case {
        int max_den;
        double x;
        int num, den;
    } cases[] = {
        {1000, 0.5, 1, 2},      {1000, 2.5, 5, 2},        {1000, 30.0, 30, 1},
        {1000, 0.25, 1, 4},     {1000, 0.004, 1, 250},    {1000, 1.0 / 3, 1, 3},
        {1000, M_PI, 355, 113}, {1000, 1.0 / 8000, 0, 1}, // 0/1 lies closer than 1/1000
        {16, 1.5, 3, 2},        {16, 16.0 / 9, 16, 9},    {16, 4.0 / 3, 4, 3},
        {16, 2.35, 33, 14}, // 47/20 needs too large a denominator; 33/14 is off by 1/140
        {1, 0.7, 1, 1},
    };
    for (const frac_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " within " << c.max_den);
        int num = -7, den = -7;
        EXPECT_EQ(1, util_fraction(&num, &den, c.max_den, c.x));
        EXPECT_EQ(c.num, num);
        EXPECT_EQ(c.den, den);
    }
}

TEST(UtilFraction, MatchesBruteForceBestApproximation)
{
    for (int max_den : {16, 1000}) {
        for (unsigned seed = 1; seed <= 400; ++seed) {
            std::mt19937 rng(seed * 7919u + (unsigned)max_den);
            // Exposure-like values (negative powers of ten), ratios near 1 and a few larger numbers.
            double x;
            switch (seed % 4) {
            case 0:
                x = std::uniform_real_distribution<double>(0.0001, 0.1)(rng);
                break;
            case 1:
                x = std::uniform_real_distribution<double>(0.5, 3.0)(rng);
                break;
            case 2:
                x = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
                break;
            default:
                x = std::uniform_real_distribution<double>(1.0, 5000.0)(rng);
                break;
            }
            SCOPED_TRACE(testing::Message() << "seed " << seed << " max_den " << max_den << " x " << x);
            int num = 0, den = 0;
            util_fraction(&num, &den, max_den, x);
            ASSERT_GE(den, 1);
            ASSERT_LE(den, max_den);
            EXPECT_EQ(1, gcd(num, den));
            double err = fabs(x - (double)num / den);
            double best = brute_best_error(x, max_den);
            EXPECT_LE(err, best * (1 + 1e-9) + 1e-15) << num << "/" << den;
        }
    }
}

TEST(UtilFraction, HostileValuesAlwaysReturn)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct hostile_case {
        double x;
        int num, den;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0, 1},
        {inf, 0, 1},
        {-inf, 0, 1},
        {-0.5, 0, 1},
        {0.0, 0, 1},
        {-0.0, 0, 1},
        {1e12, 2147483647, 1},
        {2147483648.0, 2147483647, 1},
        {2147483647.0, 2147483647, 1},
        {1e-300, 0, 1},
        {std::numeric_limits<double>::denorm_min(), 0, 1},
    };
    for (int max_den : {1, 16, 1000, 2147483647}) {
        for (const hostile_case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << " within " << max_den);
            int num = -7, den = -7;
            EXPECT_EQ(1, util_fraction(&num, &den, max_den, c.x));
            EXPECT_EQ(c.num, num);
            EXPECT_EQ(c.den, den);
        }
    }
}

TEST(UtilFraction, LargeLimitsStayInRange)
{
    // With the widest denominator limit the numerators must still fit 32 bits.
    for (double x : {1234567.891, 0.3333333333333, 2147483000.5, 98765.4321}) {
        int num = 0, den = 0;
        util_fraction(&num, &den, 2147483647, x);
        ASSERT_GE(den, 1);
        ASSERT_GE(num, 0);
        EXPECT_NEAR(x, (double)num / den, x * 1e-9) << num << "/" << den;
    }
}
