#!/usr/bin/env python3
"""Draws the programs' binary art at build time: icon, cursor and bitmaps, written as .ico, .cur
and .bmp files. Usage: make_art.py <output folder>"""
import math
import os
import struct
import sys


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP file; pixel(x, y) gives (r, g, b) with y = 0 at the top."""
    row_bytes = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return header + info + data


def dib32_with_mask(size, pixel):
    """The image part of an icon or cursor entry: a 32-bit bottom-up DIB (height doubled) and an
    all-zero AND mask; pixel(x, y) gives (r, g, b, a)."""
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in range(size - 1, -1, -1):
        for x in range(size):
            r, g, b, a = pixel(x, y)
            xor += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    return info + bytes(xor) + b"\0" * (mask_row * size)


def icon_file(kind, size, pixel, hotspot=(0, 0)):
    image = dib32_with_mask(size, pixel)
    if kind == 1:
        planes, bits = 1, 32
    else:
        planes, bits = hotspot
    head = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, planes, bits, len(image), 6 + 16)
    return head + entry + image


def app_icon(x, y):
    """A lens-like disc with a highlight: the program's icon."""
    cx = cy = 15.5
    d = math.hypot(x - cx, y - cy)
    if d > 15:
        return (0, 0, 0, 0)
    if d > 13:
        return (40, 40, 48, 255)
    t = d / 13
    r = int(30 + 60 * (1 - t))
    g = int(90 + 100 * (1 - t))
    b = int(160 + 90 * (1 - t))
    if math.hypot(x - 11, y - 10) < 3.5:
        r, g, b = 235, 240, 250
    return (r, g, b, 255)


def app_cursor(x, y):
    """A cross-hair with a dark outline; hot spot in its middle."""
    c = 15
    on_line = (abs(x - c) <= 0 and 3 <= abs(y - c) <= 11) or (abs(y - c) <= 0 and 3 <= abs(x - c) <= 11)
    near = (abs(x - c) <= 1 and 2 <= abs(y - c) <= 12) or (abs(y - c) <= 1 and 2 <= abs(x - c) <= 12)
    if on_line:
        return (255, 255, 255, 255)
    if near:
        return (0, 0, 0, 255)
    return (0, 0, 0, 0)


def status_strip(x, y):
    """The status bar's 200 x 28 strip (layout fixed by the status bar's drawing code)."""
    base = 236 - int(y * 1.6)  # vertical gradient; the two leftmost columns repeat over the bar
    r = g = base
    b = min(255, base + 6)
    if y == 0:
        return (170, 170, 176)
    # divider with a grip of dots, columns 30 to 45
    if x in (30, 31) and 3 <= y <= 24:
        return (150, 150, 156) if x == 30 else (255, 255, 255)
    if 35 <= x <= 45 and 6 <= y <= 21 and x % 3 == 0 and y % 3 == 0:
        return (120, 120, 128)
    # the zoom indicator's box, columns 61 to 120, rows 2 to 26
    if 61 <= x <= 120 and 2 <= y <= 26:
        if x in (61, 120) or y in (2, 26):
            return (128, 128, 136)
        if x >= 109:  # last 12 columns: an up arrow above a down arrow
            cx = 114.5
            if 6 <= y <= 11 and abs(x - cx) <= (y - 6):
                return (70, 70, 80)
            if 17 <= y <= 22 and abs(x - cx) <= (22 - y):
                return (70, 70, 80)
            return (226, 226, 232)
        return (250, 250, 252)
    # a maker's mark: a small ring
    d = math.hypot(x - 150, y - 14)
    if 5 <= d <= 7:
        return (110, 130, 170)
    # size grip in the bottom-right corner
    gx, gy = 199 - x, 27 - y
    if gx >= 1 and gy >= 1 and gx + gy <= 12 and gx % 4 == 1 and gy % 4 == 1:
        return (120, 120, 128)
    return (r, g, b)


def about_banner(x, y):
    """The About box's 400 x 96 banner."""
    t = x / 399
    r = int(20 + 40 * t)
    g = int(40 + 60 * t)
    b = int(90 + 110 * t)
    if 20 <= y <= 75 and math.hypot(x - 48, y - 48) < 28:
        return (230, 236, 245)
    return (r, g, b)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "develio.ico": icon_file(1, 32, app_icon),
        "develio.cur": icon_file(2, 32, app_cursor, hotspot=(15, 15)),
        "status.bmp": bmp24(200, 28, status_strip),
        "about.bmp": bmp24(400, 96, about_banner),
    }
    for name, data in files.items():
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
