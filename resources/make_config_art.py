#!/usr/bin/env python3
"""Draws Config's art at build time: its own icon, one document icon per kind of file it associates, and
the check-box strip of the associations list.
Usage: make_config_art.py <output folder>"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_art import bmp24, icon_file, write_files  # noqa: E402

# Band colour of each document kind, as (r, g, b).
KINDS = {
    "doc_pvx.ico": (40, 110, 200),   # the suite's own images
    "doc_image.ico": (90, 160, 90),  # other images
    "doc_jpeg.ico": (220, 140, 40),
    "doc_gif.ico": (170, 80, 170),
    "doc_j2k.ico": (200, 70, 70),
    "doc_raw.ico": (60, 60, 70),
}


def document(band):
    """A page with a folded top-right corner and a coloured band across its lower half."""
    def pixel(x, y):
        left, right, top, bottom, fold = 5, 26, 2, 29, 7
        if not (left <= x <= right and top <= y <= bottom):
            return (0, 0, 0, 0)
        if x - (right - fold) > y - top:  # cut corner
            return (0, 0, 0, 0)
        edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
        if edge:
            return (70, 70, 80, 255)
        if 16 <= y <= 25 and left + 2 <= x <= right - 2:
            return band + (255,)
        return (250, 250, 250, 255)
    return pixel


def config_icon(x, y):
    """Config's icon: a gear-like ring of eight teeth around a hub, in the suite's blue."""
    dx, dy = x - 15.5, y - 15.5
    r = (dx * dx + dy * dy) ** 0.5
    angle = math.atan2(dy, dx)
    tooth = math.cos(8 * angle) > 0.2
    if r <= 5:
        return (250, 250, 250, 255)
    if r <= 11 or (r <= 15 and tooth):
        shade = int(150 - 40 * (dy / 16))
        return (30, shade, 210, 255)
    return (0, 0, 0, 0)


def check_strip(x, y):
    """32 x 16: the ticked box in columns 0..15, the empty box in 16..31; white is left as the background."""
    cx = x % 16
    if cx in (1, 14) and 1 <= y <= 14 or y in (1, 14) and 1 <= cx <= 14:
        return (90, 100, 110)
    if x < 16:
        # The tick: a short stroke down to (6, 11) and a long one up to (12, 4).
        if 4 <= cx <= 6 and abs(y - (cx + 5)) <= 1:
            return (20, 90, 20)
        if 6 <= cx <= 12 and abs(y - (11 - (cx - 6) * 7 / 6)) <= 1:
            return (20, 90, 20)
    return (255, 255, 255)


def main():
    files = {name: icon_file(1, 32, document(band)) for name, band in KINDS.items()}
    files["config.ico"] = icon_file(1, 32, config_icon)
    files["strip.bmp"] = bmp24(32, 16, check_strip)
    write_files(sys.argv[1], files)


if __name__ == "__main__":
    main()
