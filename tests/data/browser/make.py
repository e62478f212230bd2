#!/usr/bin/env python3
"""Writes golden.px, a thumbnail cache "browser.px" of two entries, from the
file's layout alone: one index block of 128 entries of 284 bytes, the
continuation word, then one slot of 120 x 90 RGB bytes per entry.
Run once: python3 make.py (standard library only)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
BLOCK = 128 * 284 + 4
SLOT = 120 * 90 * 3


def entry(name, time, size, tw, th, iw, ih):
    raw = name.encode()
    return struct.pack("<B259sIIiiii", 1, raw + b"\0" * (259 - len(raw)), time, size, tw, th, iw, ih)


def slot(tw, th, pixel):
    data = bytearray(SLOT)
    for y in range(th):
        for x in range(tw):
            at = (y * 120 + x) * 3
            data[at:at + 3] = bytes(pixel(x, y))
    return bytes(data)


# The tests' two thumbnails: "A.BMP" 3 x 2 of a 640 x 427 image, and "a.bmp"
# 120 x 1 of a 1000 x 1 image.
def first(x, y):
    return (10 * x + 1, 20 * y + 2, 30 + x + y)


def second(x, y):
    return (x, 255 - x, (2 * x) & 255)


index = entry("A.BMP", 1700000000, 2049, 3, 2, 640, 427) + entry("a.bmp", 1234567890, 5, 120, 1, 1000, 1)
index += bytes(BLOCK - len(index))  # the other entries free, continuation word 0
with open(os.path.join(HERE, "golden.px"), "wb") as f:
    f.write(index + slot(3, 2, first) + slot(120, 1, second))
