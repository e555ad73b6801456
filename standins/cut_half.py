#!/usr/bin/env python3
"""Copies the first half of a file: a DLL cut short, which still holds its headers and export table."""
import sys


def main(source, target):
    data = open(source, "rb").read()
    open(target, "wb").write(data[:len(data) // 2])


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
