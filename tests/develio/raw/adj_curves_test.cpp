// Tone curves: worked values, identity tables, and the one-walk table build against a literal
// per-sample evaluation written here from the curve rules.
#include <gtest/gtest.h>
#include <math.h>
#include <random>
#include <vector>
#include "adj_curves.h"

namespace {

// Restores identity curves and tables around every test: the curve set is global state.
class AdjCurves : public ::testing::Test {
protected:
    void SetUp() override { reset_all(); }
    void TearDown() override { reset_all(); }
    static void reset_all()
    {
        for (int c = 0; c < 3; c++)
            adj_curve_reset(&curve_set[c]);
        adj_curves_reset_luts();
    }
    static void add_point(int channel, int x, int y)
    {
        curve_channel &c = curve_set[channel];
        c.points[2 + c.added].x = x;
        c.points[2 + c.added].y = y;
        c.added++;
    }
};

// Literal evaluation: sort, solve the natural spline, walk the samples from the first point
// until one lies beyond x, interpolate linearly between the last two samples.
double oracle_eval(const curve_channel &ch, int fine, double x)
{
    x = x < 0 ? 0 : (x > 255 ? 255 : x);
    struct P {
        double x, y;
    };
    std::vector<P> p;
    for (uint32_t i = 0; i < ch.added + 2; i++)
        p.push_back({(double)ch.points[i].x, (double)ch.points[i].y});
    size_t n = p.size();
    for (size_t pass = 0; pass + 1 < n; pass++) {
        bool any = false;
        for (size_t i = 0; i + 1 < n; i++)
            if (p[i].x > p[i + 1].x) {
                std::swap(p[i], p[i + 1]);
                any = true;
            }
        if (!any)
            break;
    }
    std::vector<double> h(n, 0.0), M(n, 0.0), l(n), d(n), u(n), r(n);
    for (size_t i = 1; i < n; i++) {
        h[i] = p[i].x - p[i - 1].x;
        if (h[i] == 0)
            h[i] = 0.01;
    }
    if (n > 2) {
        for (size_t i = 1; i <= n - 2; i++) {
            l[i] = h[i] * 0.16666666666666666;
            d[i] = (h[i] + h[i + 1]) * 0.3333333333333333;
            u[i] = h[i + 1] * 0.16666666666666666;
            r[i] = (p[i + 1].y - p[i].y) / h[i + 1] - (p[i].y - p[i - 1].y) / h[i];
        }
        for (size_t i = 2; i <= n - 2; i++) {
            double m = l[i] / d[i - 1];
            d[i] = d[i] - u[i - 1] * m;
            r[i] = r[i] - m * r[i - 1];
        }
        M[n - 2] = r[n - 2] / d[n - 2];
        for (size_t i = n - 3; i >= 1; i--)
            M[i] = (r[i] - u[i] * M[i + 1]) / d[i];
    }
    double N = p[n - 1].x;
    int step = fine ? 1 : 64;
    double X0 = p[0].x, Y0 = p[0].y, v = x;
    bool done = false;
    for (size_t i = 1; i < n && !done; i++)
        for (int j = 1; j <= N; j += step) {
            double t = j * h[i] / N, a = h[i] - t, xs = p[i - 1].x + t;
            double q0 = p[i - 1].y - t * (a + h[i]) * M[i - 1] * 0.16666666666666666;
            double q1 = p[i].y - (t + h[i]) * M[i] * a * 0.16666666666666666;
            double ys = (a * q0 + q1 * t) * (1.0 / h[i]);
            v = Y0 + (ys - Y0) * (x - X0) / (xs - X0);
            if (xs > x) {
                done = true;
                break;
            }
            X0 = xs;
            Y0 = ys;
        }
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

uint16_t oracle_lut16(const curve_channel &ch, int fine, int i)
{
    return (uint16_t)floor(oracle_eval(ch, fine, i * 0.0038910505836575876) * 257.0 + 0.5);
}

TEST_F(AdjCurves, IdentityCurvesGiveIdentityTablesInBothModes)
{
    for (int fine = 0; fine <= 1; fine++) {
        adj_curves_build_lut16(fine);
        adj_curves_build_lut8();
        for (int c = 0; c < 3; c++)
            for (int v = 0; v < ADJ_LUT_SIZE; v++) {
                ASSERT_EQ(curve_lut16[c][v], v) << "fine " << fine << " channel " << c;
                ASSERT_EQ(curve_lut8[c][v], v >= 65408 ? 255 : (v + 128) >> 8);
            }
    }
    // The boundaries of the 8-bit rounding.
    struct {
        int v, out;
    } cases[] = {{0, 0}, {127, 0}, {128, 1}, {383, 1}, {384, 2}, {65151, 254}, {65152, 255}, {65535, 255}};
    for (auto &c : cases)
        EXPECT_EQ(curve_lut8[ADJ_GREEN][c.v], c.out) << c.v;
}

TEST_F(AdjCurves, AddedPointWorkedValues)
{
    add_point(ADJ_RED, 128, 192);
    EXPECT_EQ(adj_curve_eval(ADJ_RED, 1, 128.0), 192.0);
    EXPECT_NEAR(adj_curve_eval(ADJ_RED, 0, 128.0), 191.915769, 1e-6);
    EXPECT_NEAR(adj_curve_eval(ADJ_RED, 1, 250.0), 253.767745, 1e-6);
    EXPECT_EQ(adj_curve_eval(ADJ_RED, 0, 250.0), 255.0);
    // Other channels stay straight lines; out-of-range x is evaluated at the nearest end.
    EXPECT_NEAR(adj_curve_eval(ADJ_GREEN, 1, 100.0), 100.0, 1e-9);
    EXPECT_EQ(adj_curve_eval(ADJ_RED, 1, -5.0), adj_curve_eval(ADJ_RED, 1, 0.0));
    EXPECT_EQ(adj_curve_eval(ADJ_RED, 0, 300.0), adj_curve_eval(ADJ_RED, 0, 255.0));
    // A channel outside 0..2 is the clamped identity.
    EXPECT_EQ(adj_curve_eval(3, 1, 77.5), 77.5);
    EXPECT_EQ(adj_curve_eval(3, 0, -5.0), 0.0);
    EXPECT_EQ(adj_curve_eval(-1, 0, 300.0), 255.0);
}

TEST_F(AdjCurves, PointsAtTheSameXStayFiniteAndInRange)
{
    add_point(ADJ_BLUE, 128, 250);
    add_point(ADJ_BLUE, 128, 5);
    add_point(ADJ_BLUE, 255, 0);
    for (int fine = 0; fine <= 1; fine++) {
        for (double x = 0; x <= 255; x += 0.25) {
            double v = adj_curve_eval(ADJ_BLUE, fine, x);
            ASSERT_TRUE(v >= 0.0 && v <= 255.0) << x << " -> " << v;
        }
        adj_curves_build_lut16(fine);
        for (int i = 0; i < ADJ_LUT_SIZE; i += 7)
            ASSERT_EQ(curve_lut16[ADJ_BLUE][i], oracle_lut16(curve_set[ADJ_BLUE], fine, i)) << i;
    }
}

// Random curves of 2 to 20 points per channel, biased toward repeated x values and the ends.
void random_curve(std::mt19937 &rng, curve_channel *c, int points)
{
    adj_curve_reset(c);
    c->points[0].y = (int)(rng() % 256);
    c->points[1].y = (int)(rng() % 256);
    int last_x = 128;
    for (int i = 0; i < points - 2; i++) {
        int x;
        switch (rng() % 5) {
        case 0:
            x = last_x;
            break; // same x as the previous added point
        case 1:
            x = (rng() % 2) ? 0 : 255;
            break; // on an end point
        default:
            x = (int)(rng() % 256);
        }
        last_x = x;
        c->points[2 + i].x = x;
        c->points[2 + i].y = (int)(rng() % 256);
        c->added++;
    }
}

TEST_F(AdjCurves, TableBuildEqualsPerSampleEvaluation)
{
    for (int points = 2; points <= 20; points++) {
        uint32_t seed = 1000u + (uint32_t)points;
        std::mt19937 rng(seed);
        for (int c = 0; c < 3; c++)
            random_curve(rng, &curve_set[c], c == 0 ? points : 2 + (int)(rng() % 19));
        for (int fine = 0; fine <= 1; fine++) {
            adj_curves_build_lut16(fine);
            // Every entry for the largest curves in fine mode (the costly case); a seeded
            // stride through the table elsewhere keeps the literal reference affordable.
            int stride = (points == 20 && fine) ? 1 : 53;
            for (int c = 0; c < 3; c++)
                for (int i = (int)(seed % stride); i < ADJ_LUT_SIZE; i += stride) {
                    uint16_t want = oracle_lut16(curve_set[c], fine, i);
                    ASSERT_EQ(curve_lut16[c][i], want)
                        << "seed " << seed << " channel " << c << " fine " << fine << " entry " << i;
                    if (i % 1009 == 0) {
                        double v = adj_curve_eval(c, fine, i * 0.0038910505836575876);
                        ASSERT_EQ(want, (uint16_t)floor(v * 257.0 + 0.5));
                    }
                }
            ASSERT_EQ(curve_lut16[ADJ_BLUE][0], oracle_lut16(curve_set[ADJ_BLUE], fine, 0));
            ASSERT_EQ(curve_lut16[ADJ_BLUE][65535], oracle_lut16(curve_set[ADJ_BLUE], fine, 65535));
        }
    }
}

TEST_F(AdjCurves, ResetLutsKeepsPointsAndRestoresIdentity)
{
    add_point(ADJ_GREEN, 64, 200);
    adj_curves_build_lut16(1);
    adj_curves_build_lut8();
    ASSERT_NE(curve_lut16[ADJ_GREEN][16448], 16448); // x = 64.0 maps to 200 * 257
    EXPECT_EQ(curve_lut16[ADJ_GREEN][16448], 200 * 257);
    EXPECT_EQ(adj_curves_reset_luts(), 1);
    EXPECT_EQ(curve_set[ADJ_GREEN].added, 1u);
    EXPECT_EQ(curve_set[ADJ_GREEN].points[2].x, 64);
    for (int v = 0; v < ADJ_LUT_SIZE; v += 255) {
        EXPECT_EQ(curve_lut16[ADJ_GREEN][v], v);
        EXPECT_EQ(curve_lut8[ADJ_GREEN][v], v >= 65408 ? 255 : (v + 128) >> 8);
    }
}

} // namespace
