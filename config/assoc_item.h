// Drawing one item of the file associations list.
#pragma once
#include <windows.h>
#include <stdint.h>

struct rst_image;

// Draws the item of dis (its text "extension|description|program|switches|row") off screen in img,
// which is made or re-made at the item's size, and copies it to the item in one piece. Focus-only
// changes draw nothing. 1 when drawn.
int assoc_draw_item(const DRAWITEMSTRUCT *dis, rst_image *img);
