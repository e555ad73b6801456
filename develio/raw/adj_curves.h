// Tone curves of the adjustment stage and the lookup tables built from them.
#pragma once
#include <stdint.h>

enum {
    ADJ_CURVE_MAX_POINTS = 20,
    ADJ_CURVE_MAX_ADDED = 18,
    ADJ_LUT_SIZE = 65536,
};

// Channel indices of the curve set and of both table sets.
enum { ADJ_BLUE = 0, ADJ_GREEN = 1, ADJ_RED = 2 };

struct curve_point {
    int32_t x; // 0..255
    int32_t y; // 0..255
};

// One channel's curve. points[0] is the left end point (x 0), points[1] the right one (x 255);
// points[2 .. 1 + added] are the added points in the order they were added (not sorted).
struct curve_channel {
    curve_point points[ADJ_CURVE_MAX_POINTS];
    uint32_t added;     // 0..18
    int32_t drag_index; // point being dragged by the curves control, -1 when none
};

// The curve set, indexed ADJ_BLUE, ADJ_GREEN, ADJ_RED. Not saved; starts as identity curves.
extern curve_channel curve_set[3];
// Bit 0 blue, bit 1 green, bit 2 red: the channels the curves control edits and draws large.
extern uint32_t curve_channel_mask;
// Output level (16-bit scale) of every 16-bit input level, per channel (same indices).
extern uint16_t curve_lut16[3][ADJ_LUT_SIZE];
// Display level of every 16-bit input level, derived from curve_lut16.
extern uint8_t curve_lut8[3][ADJ_LUT_SIZE];

// Puts one channel's curve back to the straight line (0,0)-(255,255) without added points.
void adj_curve_reset(curve_channel *c);

// Value of one channel's curve at x (clamped to 0..255), in 0..255. `fine` samples the spline at
// every step, otherwise at every 64th. A channel other than 0..2 returns x clamped.
double adj_curve_eval(int channel, int fine, double x);

// Fills the three curve_lut16 tables from the curves; equal to adj_curve_eval at every entry.
void adj_curves_build_lut16(int fine);
// Fills the three curve_lut8 tables from curve_lut16. Returns 1.
int adj_curves_build_lut8();
// Identity curve_lut16 tables, then adj_curves_build_lut8. The curve points are not touched.
int adj_curves_reset_luts();
