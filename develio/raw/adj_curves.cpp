// Tone curves: natural cubic spline evaluation and the 16-bit and 8-bit lookup tables.
#include "adj_curves.h"
#include <math.h>
#include <string.h>

#define ADJ_IDENTITY_CURVE                                                                                             \
    {                                                                                                                  \
        {{0, 0}, {255, 255}}, 0, -1                                                                                    \
    }
curve_channel curve_set[3] = {ADJ_IDENTITY_CURVE, ADJ_IDENTITY_CURVE, ADJ_IDENTITY_CURVE};
#undef ADJ_IDENTITY_CURVE
uint32_t curve_channel_mask = 7;
uint16_t curve_lut16[3][ADJ_LUT_SIZE];
uint8_t curve_lut8[3][ADJ_LUT_SIZE];

// The f64 nearest 255/65535: table entry i is the curve taken at i times this.
static const double adj_lut_x_step = 0.0038910505836575876;
static const double adj_sixth = 0.16666666666666666;
static const double adj_third = 0.3333333333333333;

// A channel's points sorted by x, with interval widths and the spline's second derivatives.
struct adj_spline {
    int n;
    double x[ADJ_CURVE_MAX_POINTS], y[ADJ_CURVE_MAX_POINTS];
    double h[ADJ_CURVE_MAX_POINTS]; // h[i] = x[i] - x[i-1], 0.01 for a zero width
    double m[ADJ_CURVE_MAX_POINTS];
    double last_x; // N: the span that every interval's samples are spread over
};

void adj_curve_reset(curve_channel *c)
{
    memset(c->points, 0, sizeof(c->points));
    c->points[1].x = 255;
    c->points[1].y = 255;
    c->added = 0;
}

static void adj_spline_solve(const curve_channel *c, adj_spline *s)
{
    // A count beyond the array would read past the points; the control never stores one.
    uint32_t added = c->added > (uint32_t)ADJ_CURVE_MAX_ADDED ? (uint32_t)ADJ_CURVE_MAX_ADDED : c->added;
    int n = (int)added + 2;
    curve_point p[ADJ_CURVE_MAX_POINTS];
    memcpy(p, c->points, sizeof(curve_point) * n);

    // Neighbour exchanges only on a strictly greater left x, so points of equal x keep their
    // stored order and the curve does not depend on how the sort is written.
    for (int pass = 0; pass < n - 1; pass++) {
        bool swapped = false;
        for (int i = 0; i + 1 < n; i++) {
            if (p[i].x > p[i + 1].x) {
                curve_point t = p[i];
                p[i] = p[i + 1];
                p[i + 1] = t;
                swapped = true;
            }
        }
        if (!swapped)
            break;
    }

    s->n = n;
    for (int i = 0; i < n; i++) {
        s->x[i] = p[i].x;
        s->y[i] = p[i].y;
        s->m[i] = 0.0;
    }
    s->h[0] = 0.0;
    for (int i = 1; i < n; i++) {
        s->h[i] = s->x[i] - s->x[i - 1];
        if (s->h[i] == 0.0)
            s->h[i] = 0.01;
    }
    s->last_x = s->x[n - 1];
    if (n <= 2)
        return;

    double l[ADJ_CURVE_MAX_POINTS], d[ADJ_CURVE_MAX_POINTS], u[ADJ_CURVE_MAX_POINTS], r[ADJ_CURVE_MAX_POINTS];
    for (int i = 1; i <= n - 2; i++) {
        l[i] = s->h[i] * adj_sixth;
        d[i] = (s->h[i] + s->h[i + 1]) * adj_third;
        u[i] = s->h[i + 1] * adj_sixth;
        r[i] = (s->y[i + 1] - s->y[i]) / s->h[i + 1] - (s->y[i] - s->y[i - 1]) / s->h[i];
    }
    for (int i = 2; i <= n - 2; i++) {
        double f = l[i] / d[i - 1];
        d[i] = d[i] - u[i - 1] * f;
        r[i] = r[i] - f * r[i - 1];
    }
    s->m[n - 2] = r[n - 2] / d[n - 2];
    for (int i = n - 3; i >= 1; i--)
        s->m[i] = (r[i] - u[i] * s->m[i + 1]) / d[i];
}

// Sample j of interval i. Both the single evaluation and the table walk go through here, so
// they compute every sample with the same operations in the same order.
static inline void adj_spline_sample(const adj_spline *s, int i, int j, double *xs, double *ys)
{
    double h = s->h[i];
    double t = j * h / s->last_x;
    double a = h - t;
    double q0 = s->y[i - 1] - t * (a + h) * s->m[i - 1] * adj_sixth;
    double q1 = s->y[i] - (t + h) * s->m[i] * a * adj_sixth;
    *xs = s->x[i - 1] + t;
    *ys = (a * q0 + q1 * t) * (1.0 / h);
}

// The line through (x0, y0) and (x1, y1), taken at x.
static inline double adj_line_at(double x0, double y0, double x1, double y1, double x)
{
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

// A NaN (two samples at the same x) would slip through the range checks and reach the table
// conversion; it counts as 0.
static inline double adj_clamp_level(double v)
{
    if (!(v >= 0.0))
        return 0.0;
    return v > 255.0 ? 255.0 : v;
}

double adj_curve_eval(int channel, int fine, double x)
{
    if (x < 0.0)
        x = 0.0;
    if (x > 255.0)
        x = 255.0;
    if (channel < 0 || channel > 2)
        return x;

    adj_spline s;
    adj_spline_solve(&curve_set[channel], &s);
    int step = fine ? 1 : 64;
    double x0 = s.x[0], y0 = s.y[0];
    double v = x;
    for (int i = 1; i < s.n; i++) {
        for (int j = 1; j <= s.last_x; j += step) {
            double xs, ys;
            adj_spline_sample(&s, i, j, &xs, &ys);
            v = adj_line_at(x0, y0, xs, ys, x);
            if (xs > x)
                return adj_clamp_level(v);
            x0 = xs;
            y0 = ys;
        }
    }
    return adj_clamp_level(v);
}

// One channel's table in a single walk. The answer for x is the line through the first sample
// lying beyond x and the sample before it; as x only grows along the table, the index of that
// first sample never goes back, whatever order the samples come in. Past the last sample the
// last line is extended, as in the single evaluation.
static void adj_build_channel_lut16(int channel, int fine, uint16_t *lut)
{
    enum { MAX_SAMPLES = 1 + (ADJ_CURVE_MAX_POINTS - 1) * 255 };
    static double sx[MAX_SAMPLES], sy[MAX_SAMPLES];
    adj_spline s;
    adj_spline_solve(&curve_set[channel], &s);
    if (s.last_x > 255.0) {
        // Points beyond 255 never come from the curves control; such a curve is still
        // tabulated exactly, only slowly.
        for (int i = 0; i < ADJ_LUT_SIZE; i++)
            lut[i] = (uint16_t)floor(adj_curve_eval(channel, fine, i * adj_lut_x_step) * 257.0 + 0.5);
        return;
    }
    int step = fine ? 1 : 64;

    int count = 0;
    sx[0] = s.x[0];
    sy[0] = s.y[0];
    for (int i = 1; i < s.n; i++)
        for (int j = 1; j <= s.last_x; j += step) {
            count++;
            adj_spline_sample(&s, i, j, &sx[count], &sy[count]);
        }

    int k = 1;
    for (int i = 0; i < ADJ_LUT_SIZE; i++) {
        double x = i * adj_lut_x_step;
        if (x > 255.0)
            x = 255.0;
        while (k <= count && !(sx[k] > x))
            k++;
        double v;
        if (count == 0)
            v = x;
        else {
            int b = k <= count ? k : count;
            v = adj_line_at(sx[b - 1], sy[b - 1], sx[b], sy[b], x);
        }
        lut[i] = (uint16_t)floor(adj_clamp_level(v) * 257.0 + 0.5);
    }
}

void adj_curves_build_lut16(int fine)
{
    for (int c = ADJ_RED; c >= ADJ_BLUE; c--)
        adj_build_channel_lut16(c, fine, curve_lut16[c]);
}

int adj_curves_build_lut8()
{
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < ADJ_LUT_SIZE; v++) {
            unsigned o = (curve_lut16[c][v] + 128u) >> 8;
            curve_lut8[c][v] = (uint8_t)(o > 255 ? 255 : o);
        }
    return 1;
}

int adj_curves_reset_luts()
{
    for (int c = 0; c < 3; c++)
        for (int v = 0; v < ADJ_LUT_SIZE; v++)
            curve_lut16[c][v] = (uint16_t)v;
    return adj_curves_build_lut8();
}
