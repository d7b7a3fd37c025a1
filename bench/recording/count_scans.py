#!/usr/bin/env python3
"""Counts the scans of each group in a binary recording by walking its block headers only, and checks
that each group's clock index runs on without a gap: the quick check of a long run's file, which would
take minutes to read whole.

Usage: count_scans.py FILE.tvk
"""
import struct
import sys


def count(path):
    blocks, scans, next_index, gaps = {}, {}, {}, 0
    with open(path, "rb") as file:
        if file.read(8)[:6] != b"TVKREC":
            sys.exit(f"{path}: not a binary recording")
        position = 8
        while True:
            file.seek(position)
            header = file.read(16)
            if len(header) < 16:
                break
            kind, length = header[:4].decode("ascii", "replace"), struct.unpack_from("<I", header, 4)[0]
            blocks[kind] = blocks.get(kind, 0) + 1
            if kind == "DATA":
                group, count_, _, _, first = struct.unpack("<IIIIQ", file.read(24))
                if group in next_index and next_index[group] != first:
                    gaps += 1
                next_index[group] = first + count_
                scans[group] = scans.get(group, 0) + count_
            position += 16 + length
    return blocks, scans, gaps


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    blocks, scans, gaps = count(sys.argv[1])
    print("blocks", blocks)
    print("scans per group", scans)
    print("clock index gaps", gaps)
