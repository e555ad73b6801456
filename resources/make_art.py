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


def bmp8(width, height, palette, index):
    """A bottom-up 8-bit BMP file with the given palette of (r, g, b); index(x, y) gives the palette
    entry with y = 0 at the top."""
    row_bytes = (width + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytes(index(x, y) for x in range(width))
        rows.append(row + b"\0" * (row_bytes - width))
    data = b"".join(rows)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + b"\0" * 4 * (256 - len(palette))
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(data), 3780, 3780, 256, 0)
    return header + info + colours + data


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


# The About banner's wordmark: each letter a set of strokes in a box one unit high (y down), drawn as
# round-capped lines. Arcs are laid out as short segments.
def _arc(cx, cy, rx, ry, a0, a1, steps=24):
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


_GLYPHS = {
    "D": (0.78, [[(0, 0), (0, 1)], [(0, 0), (0.28, 0)] + _arc(0.28, 0.5, 0.5, 0.5, -90, 90) + [(0, 1)]]),
    "E": (0.62, [[(0.62, 0), (0, 0), (0, 1), (0.62, 1)], [(0, 0.5), (0.5, 0.5)]]),
    "V": (0.78, [[(0, 0), (0.39, 1), (0.78, 0)]]),
    "L": (0.58, [[(0, 0), (0, 1), (0.58, 1)]]),
    "I": (0.0, [[(0, 0), (0, 1)]]),
    "O": (0.9, [_arc(0.45, 0.5, 0.45, 0.5, 0, 360, 48)]),
}


def _wordmark_segments(word, left, top, height, gap):
    segs = []
    x = left
    for ch in word:
        width, strokes = _GLYPHS[ch]
        for line in strokes:
            for (x0, y0), (x1, y1) in zip(line, line[1:]):
                segs.append((x + x0 * height, top + y0 * height, x + x1 * height, top + y1 * height))
        x += (width + gap) * height
    return segs


def _segment_distance(px, py, seg):
    x0, y0, x1, y1 = seg
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy
    t = 0.0 if n == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / n))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


_WORD = _wordmark_segments("DEVELIO", 112, 24, 36, 0.34)


def _word_coverage(x, y):
    """Anti-aliased coverage (0..1) of the wordmark's 4.5-pixel strokes at pixel (x, y)."""
    if not (104 <= x <= 380 and 16 <= y <= 68):
        return 0.0
    d = min(_segment_distance(x + 0.5, y + 0.5, s) for s in _WORD)
    return max(0.0, min(1.0, 2.25 + 0.5 - d))


def _mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def about_banner(x, y):
    """The About box's 400 x 96 banner: a lens with its aperture beside the program's name on a night-blue
    ground."""
    t = x / 399
    ground = (int(14 + 30 * t), int(26 + 50 * t), int(62 + 96 * t - 20 * (y / 95)))
    # the lens: a rim, dark glass with a six-bladed aperture, and a highlight
    cx, cy = 52.5, 47.5
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    colour = ground
    if d < 37:
        rim = 37 - d
        if d > 32:
            colour = _mix((150, 160, 180), (235, 238, 245), min(1.0, rim / 2.5))
        else:
            a = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
            # distance to the hexagonal opening's edge along this direction
            sector = (a + math.pi / 6) % (math.pi / 3) - math.pi / 6
            opening = 14 / math.cos(sector)
            if d < opening:
                colour = _mix((120, 190, 255), (30, 70, 150), d / opening)
            else:
                blade = int((a + math.pi) / (math.pi / 3)) % 2
                shade = 40 + 18 * blade + int(20 * (d - opening) / (32 - opening + 1e-6))
                colour = (shade - 10, shade, shade + 18)
            if math.hypot(x + 0.5 - (cx - 10), y + 0.5 - (cy - 11)) < 5:
                colour = _mix(colour, (255, 255, 255), 0.75)
        # a soft edge against the ground
        if d > 36:
            colour = _mix(ground, colour, 37 - d)
    # a thin rule under the name
    if y == 74 and 112 <= x <= 372:
        colour = _mix(colour, (150, 180, 230), 0.6)
    cover = _word_coverage(x, y)
    if cover > 0:
        colour = _mix(colour, (245, 248, 255), cover)
    return colour


def markup_picture(x, y):
    """The Mark-up window's 24 x 24 picture: a page with a folded corner and lines of text, on the
    dialog's face colour."""
    face = (240, 240, 240)
    if not (4 <= x <= 19 and 2 <= y <= 21):
        return face
    fold = (x - 14) - (y - 2)  # the corner above the diagonal from (14, 2) to (19, 7) is cut off
    if x >= 14 and y <= 7:
        if fold > 0:
            return face
        if fold == 0 or x == 14 or y == 7:
            return (96, 104, 120)
        return (208, 214, 226)
    if x in (4, 19) or y in (2, 21):
        return (96, 104, 120)
    if y in (6, 9, 12, 15, 18) and 7 <= x <= (16 if y % 2 else 12):
        return (60, 110, 190)
    return (255, 255, 255)


def version_icon(x, y):
    """Version's icon: a round badge with an upward arrow."""
    d = math.hypot(x - 15.5, y - 15.5)
    if d > 15:
        return (0, 0, 0, 0)
    if d > 13:
        return (30, 70, 40, 255)
    arrow = (abs(x - 15.5) <= (y - 6) * 0.9 and 6 <= y <= 15) or (abs(x - 15.5) <= 2.5 and 15 <= y <= 25)
    if arrow:
        return (245, 250, 245, 255)
    t = d / 13
    return (int(40 + 40 * (1 - t)), int(130 + 80 * (1 - t)), int(60 + 40 * (1 - t)), 255)


LOGO_PALETTE = [(255, 255, 255), (212, 220, 232), (150, 168, 196), (60, 84, 130), (20, 36, 70)]


def version_logo(x, y):
    """The progress window's 64 x 20 logo: a shaded bar with three rising steps."""
    if x in (0, 63) or y in (0, 19):
        return 2
    for i, (left, top) in enumerate(((8, 12), (18, 8), (28, 4))):
        if left <= x < left + 8 and top <= y <= 15:
            return 4 if i == 2 else 3
    if 40 <= x <= 58 and y in (6, 10, 14):
        return 3
    return 1 if y < 10 else 0


def write_files(out, files):
    """Writes each named file into out (made when missing), leaving files that already hold the same
    bytes untouched so that the build does not recompile resources needlessly."""
    os.makedirs(out, exist_ok=True)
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


def main():
    files = {
        "develio.ico": icon_file(1, 32, app_icon),
        "develio.cur": icon_file(2, 32, app_cursor, hotspot=(15, 15)),
        "status.bmp": bmp24(200, 28, status_strip),
        "about.bmp": bmp24(400, 96, about_banner),
        "markup.bmp": bmp24(24, 24, markup_picture),
        "version.ico": icon_file(1, 32, version_icon),
        "logo.bmp": bmp8(64, 20, LOGO_PALETTE, version_logo),
    }
    write_files(sys.argv[1], files)


if __name__ == "__main__":
    main()
