// Rectangle helpers on RECT records. Each runs under the fault guard: a null or unusable pointer makes it
// return 0 instead of faulting (a fault can leave the output partly written). An output may be the same
// record as an input.
#pragma once
#include <windows.h>

// Adds 16 to all four coordinates. Returns r, or 0.
RECT *rect_offset16(RECT *r);
// r = (min x, min y, max x, max y) of the two corners. Returns r, or 0.
RECT *rect_set_ordered(RECT *r, int x1, int y1, int x2, int y2);
// Orders r's own corners; r is written only when it changes. Returns r, or 0.
RECT *rect_normalize(RECT *r);
// Normalises a and b in place, then out = the bounding box of both (an empty one gives the other).
// Returns out, or 0.
RECT *rect_union(const RECT *a, const RECT *b, RECT *out);
// Normalises a and b in place, then out = their common part: (0,0,0,0) with success when either is empty,
// (0,0,0,0) and 0 when they are disjoint; touching inputs give a zero-width or zero-height success.
RECT *rect_intersect(const RECT *a, const RECT *b, RECT *out);
// Normalises r, then widens it by dx on the left and right and by dy on the top and bottom. Returns r, or 0.
RECT *rect_inflate(RECT *r, int dx, int dy);
