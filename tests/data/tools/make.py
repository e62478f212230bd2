#!/usr/bin/env python3
"""Writes fill_drawing.png, the drawing the fill scenario paints on: closed
black outlines on white, and two grey gradients inside outlines of their own.
Run once: python3 make.py (standard library only, and convert for the photo)."""
import struct
import zlib

W, H = 200, 140
WHITE, BLACK = (255, 255, 255), (0, 0, 0)
px = [[WHITE] * W for _ in range(H)]


def box(x1, y1, x2, y2):
    for x in range(x1, x2 + 1):
        px[y1][x] = px[y2][x] = BLACK
    for y in range(y1, y2 + 1):
        px[y][x1] = px[y][x2] = BLACK


def gradient(x1, y1, x2, y2, lo, hi):
    for y in range(y1, y2 + 1):
        for x in range(x1, x2 + 1):
            g = lo + (hi - lo) * (x - x1) // (x2 - x1)
            px[y][x] = (g, g, g)
    box(x1 - 1, y1 - 1, x2 + 1, y2 + 1)


box(5, 5, 45, 35)                      # the solid fill
gradient(55, 5, 135, 35, 40, 240)      # the tolerance fill
gradient(145, 5, 195, 35, 100, 220)    # the tint fill
box(5, 45, 65, 95)                     # the pattern fill

raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


with open("fill_drawing.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
    f.write(chunk(b"IEND", b""))

# A small photograph for the selection tools' scenario: ImageMagick's built-in
# rose, three times its size (Debian package imagemagick).
import subprocess

subprocess.run(["convert", "rose:", "-resize", "300%", "-strip", "-quality", "90", "photo.jpg"], check=True)

# A small patterned picture that the brush transform scenarios take as the
# brush: on white (the background colour, so it turns see-through) a red bar,
# a blue post, a green checker and a black diagonal, lopsided on purpose so
# that every bend, shear, stretch and turn shows.
PW, PH = 30, 20
pat = [[WHITE] * PW for _ in range(PH)]
for x in range(2, 28):
    for y in range(2, 6):
        pat[y][x] = (200, 30, 30)
for x in range(2, 7):
    for y in range(2, 18):
        pat[y][x] = (30, 60, 200)
for y in range(8, 18):
    for x in range(10, 26):
        if (x // 2 + y // 2) % 2 == 0:
            pat[y][x] = (20, 160, 40)
for i in range(20):
    pat[17 - i * 11 // 19][8 + i] = BLACK
raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pat)
with open("brush_pattern.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", PW, PH, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
    f.write(chunk(b"IEND", b""))

# A small patterned picture for the brush transform scenario, 20 x 12 on
# white: a red bar along the top, a blue bar down the left, a green block and
# an orange and black checker at the bottom right, so a turn or a mirror shows.
W, H = 20, 12
RED, BLUE, GREEN, ORANGE = (220, 30, 30), (30, 60, 220), (30, 170, 60), (250, 150, 20)
px = [[WHITE] * W for _ in range(H)]
for y in range(0, 4):
    for x in range(W):
        px[y][x] = RED
for y in range(H):
    for x in range(0, 4):
        px[y][x] = BLUE
for y in range(6, 10):
    for x in range(8, 14):
        px[y][x] = GREEN
for y in range(8, 12):
    for x in range(16, 20):
        px[y][x] = ORANGE if (x // 2 + y // 2) % 2 else BLACK
raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in px)
with open("pattern_brush.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
    f.write(chunk(b"IEND", b""))
