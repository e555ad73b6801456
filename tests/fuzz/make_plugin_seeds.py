#!/usr/bin/env python3
"""Writes the plugin_exports target's seeds: small DLLs of our own with an export directory that holds
code, a forwarder by name, one by ordinal and one to its own module, as a file and as a mapped image,
for both machines."""
import os
import struct
import sys

SECTION_VA = 0x1000
FILE_ALIGN = 0x200


def export_section(va):
    """The export directory and its tables, laid out from relative address va."""
    names = ["dev_ReadImage", "efx_DoEffect", "flt_LoadImage", "plg_GetInfo"]  # sorted, as the loader wants
    targets = ["seed.dev_ReadImage", "other.#2", "other.flt_LoadImage", None]
    body = bytearray(40)
    functions_at = len(body)
    body += bytes(4 * len(names))
    names_at = len(body)
    body += bytes(4 * len(names))
    ordinals_at = len(body)
    body += bytes(2 * len(names))
    own_at = len(body)
    body += b"seed.dll\0"
    name_rvas, function_rvas = [], []
    for name, target in zip(names, targets):
        name_rvas.append(va + len(body))
        body += name.encode() + b"\0"
    forward_rvas = []
    for target in targets:
        if target:
            forward_rvas.append(va + len(body))
            body += target.encode() + b"\0"
        else:
            forward_rvas.append(None)
    dir_size = len(body)
    code_rva = va + ((len(body) + 15) & ~15)
    body += bytes(code_rva - va - len(body)) + b"\x31\xc0\xc3"  # xor eax, eax; ret
    for i, rva in enumerate(forward_rvas):
        function_rvas.append(rva if rva else code_rva)
    struct.pack_into("<IIHHIIIIIII", body, 0, 0, 0, 0, 0, va + own_at, 1, len(names), len(names),
                     va + functions_at, va + names_at, va + ordinals_at)
    for i in range(len(names)):
        struct.pack_into("<I", body, functions_at + 4 * i, function_rvas[i])
        struct.pack_into("<I", body, names_at + 4 * i, name_rvas[i])
        struct.pack_into("<H", body, ordinals_at + 2 * i, i)
    return bytes(body), dir_size


def pe(machine, image):
    wide = machine == 0x8664
    section, dir_size = export_section(SECTION_VA)
    raw_size = (len(section) + FILE_ALIGN - 1) & ~(FILE_ALIGN - 1)
    optional_size = 240 if wide else 224
    nt = 0x40
    headers_size = FILE_ALIGN
    image_size = SECTION_VA + 0x1000
    out = bytearray(headers_size)
    out[0:2] = b"MZ"
    struct.pack_into("<I", out, 0x3C, nt)
    out[nt:nt + 4] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", out, nt + 4, machine, 1, 0, 0, 0, optional_size, 0x2022 if wide else 0x2102)
    opt = nt + 24
    struct.pack_into("<H", out, opt, 0x20B if wide else 0x10B)
    struct.pack_into("<II", out, opt + 32, 0x1000, FILE_ALIGN)
    struct.pack_into("<II", out, opt + 56, image_size, headers_size)
    dirs = opt + (112 if wide else 96)
    struct.pack_into("<I", out, dirs - 4, 16)
    struct.pack_into("<II", out, dirs, SECTION_VA, dir_size)
    table = opt + optional_size
    out[table:table + 8] = b".edata\0\0"
    struct.pack_into("<IIII", out, table + 8, len(section), SECTION_VA, raw_size, headers_size)
    struct.pack_into("<I", out, table + 36, 0x60000020)
    if image:
        out += bytes(SECTION_VA - len(out))
        out += section + bytes(image_size - SECTION_VA - len(section))
    else:
        out += section + bytes(raw_size - len(section))
    return bytes(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, machine in (("x64", 0x8664), ("x86", 0x14C)):
        for kind, image in (("file", False), ("image", True)):
            with open(os.path.join(folder, f"{kind}-{name}.dll"), "wb") as f:
                f.write(pe(machine, image))


if __name__ == "__main__":
    main(sys.argv[1])
