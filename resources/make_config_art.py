#!/usr/bin/env python3
"""Draws Config's document icons at build time, one .ico per kind of file it associates.
Usage: make_config_art.py <output folder>"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_art import icon_file  # noqa: E402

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


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, band in KINDS.items():
        data = icon_file(1, 32, document(band))
        path = os.path.join(out, name)
        try:
            with open(path, "rb") as f:
                if f.read() == data:
                    continue
        except OSError:
            pass
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
