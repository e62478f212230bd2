#!/usr/bin/env python3
"""Writes the FRM fixtures: one small file per pixel layout (versions 0 to 4),
each with a trailer, built byte by byte from the format's tables. The decoded
pixels they must give are written out by hand in tests/imaging/frm_test.cpp.

Run from anywhere: python3 tests/data/frm/make.py
"""
import os
import struct

def frm(version, width, height, pixels, trailer):
    return b"FRM" + bytes([version]) + struct.pack("<HH", width, height) + pixels + trailer

def words(ws):
    return b"".join(struct.pack("<H", w) for w in ws)

# Version 0: 12-bit colours (red bits 0-3, green 4-7, blue 8-11) and, from
# 0x4000 up, marked entries: red = high byte - 0x40, green = low 7 bits,
# top byte 0x20 with bit 7 set, else 0x10.
v0 = frm(0, 3, 2, words([0x0ABC, 0x3FFF, 0x4185, 0x4105, 0x7FFF, 0x0000]),
         struct.pack("<hh", -3, 7) + words([0x0F00, 0x30F1]))

# Version 1: 5-5-5 (red bits 10-14, green 5-9, blue 0-4); bit 15 carries nothing.
v1 = frm(1, 3, 2, words([0x7FFF, 0x8000, 0x7C00, 0x83E0, 0x0421, 0x4210]),
         struct.pack("<hh", 100, -100) + words([0x7C1F, 0x8001]))

# Version 2: bytes red, green, blue, flag.
v2 = frm(2, 2, 1, bytes([0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x80, 0x00]),
         struct.pack("<hh", 1, 2) + bytes([1, 2, 3, 0x80, 4, 5, 6, 0]))

# Version 3: bytes red, green, blue.
v3 = frm(3, 3, 1, bytes([0x10, 0x20, 0x30, 0xFE, 0xDC, 0xBA, 0, 0, 0]),
         struct.pack("<hh", 0, -1) + bytes([9, 8, 7, 6, 5, 4]))

# Version 4: the 32-bit pixel as it lies in memory (blue, green, red, flag).
v4 = frm(4, 2, 2, struct.pack("<IIII", 0x01020304, 0xFF000000, 0x00ABCDEF, 0x80FFFFFF),
         struct.pack("<hhII", 5, 6, 0x11223344, 0x00556677))

# Version 4, 64 x 48 white, with two blocks whose flag bytes carry the
# program's own marks: a blue one with the region bit (0x02000000) at
# columns 4-15, rows 4-15, and a red one with the selection bit (0x04000000)
# at columns 48-59, rows 4-15.
def flag_blocks():
    pixels = []
    for y in range(48):
        for x in range(64):
            p = 0x00FFFFFF
            if 4 <= y <= 15 and 4 <= x <= 15:
                p = 0x020000FF
            elif 4 <= y <= 15 and 48 <= x <= 59:
                p = 0x04FF0000
            pixels.append(p)
    return frm(4, 64, 48, struct.pack("<%dI" % len(pixels), *pixels),
               struct.pack("<hhII", 0, 0, 0x00000000, 0x00FFFFFF))

os.chdir(os.path.dirname(os.path.abspath(__file__)))
for name, data in [("v0.frm", v0), ("v1.frm", v1), ("v2.frm", v2), ("v3.frm", v3), ("v4.frm", v4),
                   ("flag_blocks.frm", flag_blocks())]:
    with open(name, "wb") as f:
        f.write(data)
