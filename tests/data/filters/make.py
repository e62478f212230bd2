#!/usr/bin/env python3
"""Writes the two glyphs packed into the test component with icons:
glyph_a.bmp (a red ring on magenta) and glyph_b.bmp (a blue cross on
magenta), 28 x 28, 24-bit, bottom-up. Run once: python3 make.py (standard
library only)."""
import struct

W = H = 28
MAGENTA, RED, BLUE = (255, 0, 255), (200, 30, 30), (20, 40, 210)


def write_bmp(name, pixel):
    row = (W * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(H - 1, -1, -1):
        line = bytearray()
        for x in range(W):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + data)


def ring(x, y):
    d = (x - 13.5) ** 2 + (y - 13.5) ** 2
    return RED if 64 <= d <= 144 else MAGENTA


def cross(x, y):
    return BLUE if abs(x - y) <= 1 or abs(x + y - 27) <= 1 else MAGENTA


write_bmp("glyph_a.bmp", ring)
write_bmp("glyph_b.bmp", cross)
