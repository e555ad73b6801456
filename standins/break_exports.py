#!/usr/bin/env python3
"""Copies a plug-in DLL with its export directory moved past the end of its image: a damaged plug-in
whose export lookup would read memory that the loaded image does not have."""
import struct
import sys


def main(source, target):
    data = bytearray(open(source, "rb").read())
    nt = struct.unpack_from("<I", data, 0x3C)[0]
    if data[:2] != b"MZ" or data[nt:nt + 4] != b"PE\0\0":
        sys.exit(f"{source}: not a PE file")
    optional = nt + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    dirs = optional + {0x10B: 96, 0x20B: 112}[magic]
    size_of_image = struct.unpack_from("<I", data, optional + 56)[0]
    rva, size = struct.unpack_from("<II", data, dirs)
    if rva == 0:
        sys.exit(f"{source}: has no export directory")
    # Far enough past the end that no neighbouring mapping can make the read land somewhere.
    struct.pack_into("<II", data, dirs, size_of_image + 0x10000000, size)
    open(target, "wb").write(data)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
