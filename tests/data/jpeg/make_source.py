#!/usr/bin/env python3
"""Writes a deterministic photo-like test picture as a binary PPM (or PGM).

usage: make_source.py WIDTH HEIGHT OUT.ppm [grey]
Smooth colour gradients, soft round shapes, a hard black-and-white edge, a
fine texture and noise: enough to give every kind of coefficient and to drive
samples past 0 and 255 after decoding.
"""
import math
import sys


def main():
    w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    grey = len(sys.argv) > 4 and sys.argv[4] == "grey"
    seed = 12345
    data = bytearray()
    for y in range(h):
        for x in range(w):
            fx, fy = x / max(w - 1, 1), y / max(h - 1, 1)
            r = 40 + 180 * fx
            g = 60 + 150 * fy
            b = 200 - 160 * fx * fy
            # soft discs
            for cx, cy, rad, col in ((0.3, 0.35, 0.22, (250, 20, 30)), (0.72, 0.6, 0.25, (20, 40, 240))):
                d = math.hypot(fx - cx, fy - cy) / rad
                if d < 1.0:
                    a = 1.0 - d * d
                    r, g, b = (r * (1 - a) + col[0] * a, g * (1 - a) + col[1] * a, b * (1 - a) + col[2] * a)
            # hard edge: a black bar with a white bar beside it
            if 0.55 < fy < 0.8 and 0.05 < fx < 0.3:
                r = g = b = 0 if fx < 0.18 else 255
            # texture and noise
            t = 18 * math.sin(x * 1.3) * math.cos(y * 0.9)
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            n = (seed >> 16) % 25 - 12
            px = [max(0, min(255, int(v + t + n))) for v in (r, g, b)]
            if grey:
                data.append((px[0] * 77 + px[1] * 150 + px[2] * 29) >> 8)
            else:
                data.extend(px)
    with open(out, "wb") as f:
        f.write(b"%s\n%d %d\n255\n" % (b"P5" if grey else b"P6", w, h))
        f.write(data)


if __name__ == "__main__":
    main()
