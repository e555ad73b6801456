#!/usr/bin/env python3
"""Reads pvx files on its own, for the tests: walks the chunks, undoes each piece's codecs, and rebuilds
each layer's pixels and metadata. It shares nothing with the writer: it follows the file format alone.

  pvx_read.py FILE...        prints what each file holds
  pvx_read.py --check DIR    checks every case that the writer tests left in DIR: CASE.pvx against
                             CASE.expect (key=value lines), CASE.pixels (tight little-endian pixel words,
                             top row first) and CASE.meta (the metadata block, absent when there is none)
"""
import os
import struct
import sys


class PvxError(Exception):
    pass


# ---- codecs, undone --------------------------------------------------------------------------------

def undo_runs(data, smooth):
    """Codes 1 (smooth=False) and 2 (smooth=True): byte tokens up to the end code 0x00."""
    out = bytearray()
    i = 0

    def take(count):
        nonlocal i
        if i + count > len(data):
            raise PvxError("token runs past the end of its stream")
        part = data[i:i + count]
        i += count
        return part

    while True:
        c = take(1)[0]
        if c == 0x00:
            return bytes(out)
        if c == 0x01:
            length = struct.unpack("<I", take(4))[0]
            out += take(length)
        elif c <= 0x7F:
            out += take(c + 1)
        elif c == 0x81:
            raise PvxError("token 0x81 is never written")
        else:
            length = struct.unpack("<I", take(4))[0] if c == 0x80 else (c & 0x7F) + 1
            if not smooth:
                out += take(1) * length
                continue
            if length % 2:
                raise PvxError("odd smooth stretch")
            x = take(1)[0]
            values = [x]
            for b in take(length // 2):
                for nibble in (b & 15, b >> 4):
                    x = (x + nibble - 7) & 0xFF
                    values.append(x)
            out += bytes(values[:length])


class BitReader:
    def __init__(self, data, start_bit):
        self.data = data
        self.pos = start_bit
        self.end = len(data) * 8

    def fits(self, count):
        return self.pos + count <= self.end

    def read(self, count):
        v = 0
        for k in range(count):
            p = self.pos + k
            v |= ((self.data[p >> 3] >> (p & 7)) & 1) << k
        self.pos += count
        return v


def undo_rank_groups(data, group):
    """Codes 0x13 (group 4) and 0x23 (group 2)."""
    if len(data) < 256:
        raise PvxError("rank table cut short")
    table = data[:256]
    bits = BitReader(data, 2048)
    out = bytearray()
    while bits.fits(3):
        save = bits.pos
        k = bits.read(3) + 1
        if not bits.fits(group * k):
            bits.pos = save
            break
        for _ in range(group):
            out.append(table[bits.read(k)])
    return bytes(out)


def undo_rank_single(data):
    """Code 0x03: 2 bits of class c, then the rank in 2c + 2 bits."""
    if len(data) < 256:
        raise PvxError("rank table cut short")
    table = data[:256]
    bits = BitReader(data, 2048)
    out = bytearray()
    while bits.fits(2):
        c = bits.read(2)
        if not bits.fits(2 * c + 2):
            break
        out.append(table[bits.read(2 * c + 2)])
    return bytes(out)


def undo_flag_bits(data):
    """Code 4: byte m, then a bit 1 for m or a bit 0 and 8 bits of the byte."""
    if not data:
        raise PvxError("flag-bit stream is empty")
    m = data[0]
    bits = BitReader(data, 8)
    out = bytearray()
    while bits.fits(1):
        if bits.read(1):
            out.append(m)
        elif bits.fits(8):
            out.append(bits.read(8))
        else:
            break
    return bytes(out)


UNDO = {
    0x01: lambda d: undo_runs(d, False),
    0x02: lambda d: undo_runs(d, True),
    0x13: lambda d: undo_rank_groups(d, 4),
    0x23: lambda d: undo_rank_groups(d, 2),
    0x03: undo_rank_single,
    0x04: undo_flag_bits,
}


def undo_piece(payload, ids, raw_size):
    data = payload
    for cid in reversed(ids):
        if cid not in UNDO:
            raise PvxError("unknown codec id 0x%02X" % cid)
        data = UNDO[cid](data)
    if len(data) < raw_size:
        raise PvxError("piece decodes to %d bytes, needs %d" % (len(data), raw_size))
    return data[:raw_size]


# ---- the file ---------------------------------------------------------------------------------------

def read_pvx(blob):
    if len(blob) < 16 or blob[:4] != b"_PVX":
        raise PvxError("no _PVX header")
    header_size, format_word, kind = struct.unpack_from("<III", blob, 4)
    if header_size != 16 or format_word != 0x00030010 or kind not in (1, 2, 3):
        raise PvxError("bad header %d %08X %d" % (header_size, format_word, kind))
    f = {"kind": kind, "note": None, "layers": [], "size": len(blob)}
    pos = 16
    layer = None
    while True:
        if pos + 4 > len(blob):
            raise PvxError("file ends without an end chunk")
        ctype, zero, length = struct.unpack_from("<BBH", blob, pos)
        if zero != 0:
            raise PvxError("chunk head at %d has a non-zero second byte" % pos)
        if ctype == 0xFF:
            if length != 4:
                raise PvxError("end chunk length %d" % length)
            if pos + 4 != len(blob):
                raise PvxError("%d bytes after the end chunk" % (len(blob) - pos - 4))
            break
        if pos + length > len(blob):
            raise PvxError("chunk at %d runs past the file" % pos)
        if ctype == 0xFE:
            f["note"] = blob[pos + 4:pos + length]
            pos += length
        elif ctype == 0x01:
            if length != 92:
                raise PvxError("layer chunk length %d" % length)
            left, top, width, height, mode, planes, reserved, w1, w2 = struct.unpack_from("<hhHHBBHHH", blob, pos + 4)
            name_units = struct.unpack_from("<32H", blob, pos + 20)
            meta_size, meta_offset = struct.unpack_from("<II", blob, pos + 84)
            if reserved != 0 or name_units[31] != 0:
                raise PvxError("layer chunk reserved field or 32nd name character not zero")
            name = "".join(chr(u) for u in name_units).split("\0")[0]
            layer = {"left": left, "top": top, "width": width, "height": height, "mode": mode, "planes": planes,
                     "word1": w1, "word2": w2, "name": name, "name_units": name_units, "meta_size": meta_size,
                     "meta_offset": meta_offset, "pieces": [], "stream": bytearray()}
            f["layers"].append(layer)
            pos += 92
        elif ctype == 0x02:
            if length != 28 or layer is None:
                raise PvxError("data chunk of length %d (or before any layer)" % length)
            payload_size, raw_size = struct.unpack_from("<II", blob, pos + 4)
            ids = list(blob[pos + 12:pos + 28])
            if ids[15] != 0:
                raise PvxError("16th codec id not zero")
            used = ids[:ids.index(0)]
            if any(ids[len(used):]):
                raise PvxError("codec ids after a zero")
            if not 1 <= raw_size <= 65536:
                raise PvxError("raw size %d" % raw_size)
            payload = blob[pos + 28:pos + 28 + payload_size]
            if len(payload) != payload_size:
                raise PvxError("payload runs past the file")
            if not used and payload_size != raw_size:
                raise PvxError("uncompressed piece with payload %d != raw %d" % (payload_size, raw_size))
            layer["pieces"].append({"raw_size": raw_size, "payload_size": payload_size, "ids": used})
            layer["stream"] += undo_piece(payload, used, raw_size)
            pos += 28 + payload_size
        else:
            raise PvxError("unknown chunk type 0x%02X at %d" % (ctype, pos))
    for ly in f["layers"]:
        rebuild_layer(ly)
    return f


def rebuild_layer(ly):
    """Pixel words (0xTTRRGGBB, top row first) and the metadata block from the layer stream."""
    for p in ly["pieces"][:-1]:
        if p["raw_size"] != 65536:
            raise PvxError("a piece before the last is not 65,536 bytes")
    stream = bytes(ly["stream"])
    area = ly["width"] * ly["height"]
    mode, planes = ly["mode"], ly["planes"]
    if mode == 0 and planes in (3, 4):
        pixel_bytes = area * planes
    elif mode == 1 and planes in (1, 2):
        pixel_bytes = area * planes
    elif mode == 2 and planes == 1:
        pixel_bytes = 1024 + area
    else:
        raise PvxError("mode %d with %d planes" % (mode, planes))
    if len(stream) != pixel_bytes + ly["meta_size"]:
        raise PvxError("layer stream holds %d bytes, expected %d" % (len(stream), pixel_bytes + ly["meta_size"]))
    if ly["meta_size"]:
        if ly["meta_offset"] != pixel_bytes:
            raise PvxError("metadata offset %d, pixels end at %d" % (ly["meta_offset"], pixel_bytes))
        ly["meta"] = stream[ly["meta_offset"]:ly["meta_offset"] + ly["meta_size"]]
    else:
        if ly["meta_offset"] != 0:
            raise PvxError("metadata offset without metadata")
        ly["meta"] = b""

    def plane(k):
        return stream[area * k:area * (k + 1)]

    if mode == 0:
        b, g, r = plane(0), plane(1), plane(2)
        t = plane(3) if planes == 4 else bytes(area)
        words = [b[i] | g[i] << 8 | r[i] << 16 | t[i] << 24 for i in range(area)]
    elif mode == 1:
        y = plane(0)
        t = plane(1) if planes == 2 else bytes(area)
        words = [y[i] * 0x010101 | t[i] << 24 for i in range(area)]
    else:
        palette = struct.unpack_from("<256I", stream, 0)
        words = [palette[i] for i in stream[1024:1024 + area]]
        ly["palette"] = list(palette)
    ly["pixels"] = words


# ---- checking the writer tests' cases ---------------------------------------------------------------

def read_expect(path):
    exp = {}
    with open(path, "r", encoding="utf-8") as fh:
        for line in fh:
            line = line.rstrip("\r\n")
            if line:
                key, _, value = line.partition("=")
                exp[key] = value
    return exp


def check_case(base):
    exp = read_expect(base + ".expect")
    with open(base + ".pvx", "rb") as fh:
        f = read_pvx(fh.read())
    problems = []

    def want(what, got, expected):
        if got != expected:
            problems.append("%s: %r, expected %r" % (what, got, expected))

    want("layers", len(f["layers"]), 1)
    if not f["layers"]:
        return problems
    ly = f["layers"][0]
    for key in ("kind",):
        if key in exp:
            want(key, f[key], int(exp[key], 0))
    for key in ("left", "top", "width", "height", "mode", "planes", "word1", "word2"):
        if key in exp:
            want(key, ly[key], int(exp[key], 0))
    if "name" in exp:
        want("name", ly["name"], exp["name"])
    if "chunks" in exp:
        want("data chunks", len(ly["pieces"]), int(exp["chunks"], 0))
    if "raw_sizes" in exp:
        want("raw sizes", [p["raw_size"] for p in ly["pieces"]], [int(v, 0) for v in exp["raw_sizes"].split(",")])
    if exp.get("uncompressed") == "1":
        want("codec ids", [p["ids"] for p in ly["pieces"] if p["ids"]], [])
    if "codecs" in exp:
        allowed = {int(v, 0) for v in exp["codecs"].split(",")}
        used = {c for p in ly["pieces"] for c in p["ids"]}
        if not used <= allowed:
            problems.append("codec ids %s outside the level's set %s" % (sorted(used), sorted(allowed)))
    if "uses" in exp:
        used = {c for p in ly["pieces"] for c in p["ids"]}
        for v in exp["uses"].split(","):
            if int(v, 0) not in used:
                problems.append("codec 0x%02X never used (used: %s)" % (int(v, 0), sorted(used)))
    if "min_passes" in exp:
        most = max(len(p["ids"]) for p in ly["pieces"])
        if most < int(exp["min_passes"]):
            problems.append("no piece took %s passes (most: %d)" % (exp["min_passes"], most))
    if "note" in exp:
        if f["note"] is None or exp["note"].encode("ascii") not in f["note"]:
            problems.append("creator note lacks %r" % exp["note"])

    with open(base + ".pixels", "rb") as fh:
        raw = fh.read()
    expected_words = list(struct.unpack("<%dI" % (len(raw) // 4), raw))
    if ly["pixels"] != expected_words:
        bad = next(i for i in range(min(len(ly["pixels"]), len(expected_words)) + 1)
                   if i >= len(ly["pixels"]) or i >= len(expected_words) or ly["pixels"][i] != expected_words[i])
        problems.append("pixels differ from pixel %d on" % bad)
    # The layout the pixels call for: a palette for colour of at most 256 words, else colour planes
    # for colour, else grey planes; a transparency plane where any pixel has a transparency.
    colour = any((w ^ (w >> 8)) & 0xFFFF for w in expected_words)
    transparency = any(w >> 24 for w in expected_words)
    if colour and len(set(expected_words)) <= 256:
        want("layout (mode, planes)", (ly["mode"], ly["planes"]), (2, 1))
    elif colour:
        want("layout (mode, planes)", (ly["mode"], ly["planes"]), (0, 4 if transparency else 3))
    else:
        want("layout (mode, planes)", (ly["mode"], ly["planes"]), (1, 2 if transparency else 1))
    if ly["mode"] == 2:
        # Entries in order of first occurrence, the first pixel's word first; unused entries zero.
        order = list(dict.fromkeys(expected_words))
        want("palette", ly["palette"], order + [0] * (256 - len(order)))
    meta_path = base + ".meta"
    expected_meta = b""
    if os.path.exists(meta_path):
        with open(meta_path, "rb") as fh:
            expected_meta = fh.read()
    want("metadata", ly["meta"], expected_meta)
    return problems


def check_dir(folder):
    cases = sorted(n[:-len(".expect")] for n in os.listdir(folder) if n.endswith(".expect"))
    if not cases:
        print("no pvx cases found in %s" % folder)
        return 1
    failed = 0
    for case in cases:
        base = os.path.join(folder, case)
        try:
            problems = check_case(base)
        except (PvxError, OSError, struct.error, ValueError) as e:
            problems = ["unreadable: %s" % e]
        if problems:
            failed += 1
            print("FAIL %s" % case)
            for p in problems:
                print("    " + p)
        else:
            print("ok   %s" % case)
    print("%d of %d pvx cases read back correctly" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


def describe(path):
    with open(path, "rb") as fh:
        f = read_pvx(fh.read())
    print("%s: kind %d, %d bytes" % (path, f["kind"], f["size"]))
    for ly in f["layers"]:
        print("  layer %r at %d,%d, %dx%d, mode %d, %d planes, metadata %d bytes at %d, %d pieces" % (
            ly["name"], ly["left"], ly["top"], ly["width"], ly["height"], ly["mode"], ly["planes"],
            ly["meta_size"], ly["meta_offset"], len(ly["pieces"])))
        for p in ly["pieces"]:
            print("    raw %6d payload %6d ids %s" % (p["raw_size"], p["payload_size"],
                                                    " ".join("%02X" % c for c in p["ids"]) or "-"))


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check_dir(argv[2])
    if len(argv) < 2:
        print(__doc__)
        return 2
    for path in argv[1:]:
        describe(path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
