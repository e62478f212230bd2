#!/usr/bin/env python3
"""Writes the About panel's picture, picture/ABOUT.png: 436 x 337, the
program's name on a painted background, and in the top right corner, inside
the hot spot (x 314 to 436, y 4 to 16), the home-page mark. The start-up's
splash paints the hot spot over in the top-left pixel's colour, so that
corner keeps the background's first colour.
Plain Python (zlib for the PNG), no imaging package needed. Run it from
anywhere; the file is committed."""
import math
import os
import struct
import zlib

W, H = 436, 337

# A 5 x 7 font of the characters used, one string of 7 rows per character.
FONT = {
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'B': ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'D': ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'G': ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    'I': ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    'K': ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    'L': ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'N': ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    'O': ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    'P': ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'S': ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    'T': ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    'U': ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    'V': ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    'W': ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    'X': ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    'Y': ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ' ': ["00000"] * 7,
}

px = [[(0, 0, 0)] * W for _ in range(H)]


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t + 0.5) for i in range(3))


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def rect(x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(x, y, c)


def text(x, y, s, scale, c, shadow=None):
    for ch in s:
        rows = FONT[ch]
        for r, row in enumerate(rows):
            for k, bit in enumerate(row):
                if bit == '1':
                    if shadow:
                        rect(x + k * scale + 2, y + r * scale + 2, x + (k + 1) * scale + 1, y + (r + 1) * scale + 1,
                             shadow)
                    rect(x + k * scale, y + r * scale, x + (k + 1) * scale - 1, y + (r + 1) * scale - 1, c)
        x += 6 * scale


def width(s, scale):
    return len(s) * 6 * scale - scale


# Background: a deep blue sky to violet, with soft paint swirls.
TOP, BOTTOM = (16, 32, 88), (72, 24, 96)
for y in range(H):
    row = mix(TOP, BOTTOM, y / (H - 1))
    for x in range(W):
        px[y][x] = row
for i, colour in enumerate([(230, 60, 60), (250, 190, 40), (60, 190, 90), (60, 140, 240)]):
    cx, cy, r = 90 + i * 85, 250, 34
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            d = math.hypot(x - cx, (y - cy) * 1.3)
            if d <= r:
                put(x, y, mix(px[y][x], colour, 0.85 if d < r - 2 else 0.4))
# A brush stroke under the name.
for x in range(40, 396):
    y = int(168 + 10 * math.sin(x / 38.0))
    for dy in range(-3, 4):
        put(x, y + dy, mix(px[y + dy][x], (250, 250, 250), 0.7 - abs(dy) * 0.15))

name = "PIXMORA"
text((W - width(name, 9)) // 2, 80, name, 9, (255, 255, 255), shadow=(8, 8, 40))
sub = "RASTER PAINT PROGRAM"
text((W - width(sub, 2)) // 2, 188, sub, 2, (220, 220, 255))
ver = "VERSION 1.0"
text((W - width(ver, 1)) // 2, 306, ver, 1, (200, 200, 230))

# The home-page mark inside the hot spot: a house and "HOME PAGE".
HS_LEFT, HS_TOP, HS_RIGHT, HS_BOTTOM = 314, 4, 435, 16
rect(HS_LEFT, HS_TOP, HS_RIGHT, HS_BOTTOM, (40, 70, 150))
rect(HS_LEFT, HS_TOP, HS_RIGHT, HS_TOP, (120, 150, 220))
rect(HS_LEFT, HS_BOTTOM, HS_RIGHT, HS_BOTTOM, (10, 20, 60))
for k in range(5):  # the roof
    rect(HS_LEFT + 6 - k, HS_TOP + 2 + k, HS_LEFT + 6 + k, HS_TOP + 2 + k, (250, 210, 80))
rect(HS_LEFT + 3, HS_TOP + 7, HS_LEFT + 9, HS_TOP + 11, (250, 210, 80))
rect(HS_LEFT + 5, HS_TOP + 9, HS_LEFT + 7, HS_TOP + 11, (40, 70, 150))
label = "HOME PAGE"
text(HS_LEFT + 14 + (HS_RIGHT - HS_LEFT - 14 - width(label, 1)) // 2, HS_TOP + 3, label, 1, (255, 255, 255))


def png(path):
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(data)


here = os.path.dirname(os.path.abspath(__file__))
os.makedirs(os.path.join(here, 'picture'), exist_ok=True)
png(os.path.join(here, 'picture', 'ABOUT.png'))
