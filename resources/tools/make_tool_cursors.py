#!/usr/bin/env python3
"""Writes the sixteen tool cursors (32 x 32 monochrome CUR with their masks):
CROSS, CROSSPLU, CROSSMIN, CROSSOK, FILL, HAND, MHAND, ROTATE, SPRAY,
AIRBRUSH, WAND, WANDPLU, WANDMIN, PIPETTE, OPENHAND and CLOSHAND. Each figure
is drawn in black from lines, discs and rings; every pixel next to it becomes
white, so the cursor shows on any image; the rest is see-through. The hot
spot is where the tool acts. Run it from this folder; the files are committed
and written again byte for byte."""
import math
import os
import sys

# The cursor file writer is the kit's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "kit"))
from make_kit_resources import cur_mono  # noqa: E402

SIZE = 32


class Figure:
    def __init__(self):
        self.ink = set()

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink.add((x, y))

    def line(self, x1, y1, x2, y2):
        n = max(abs(x2 - x1), abs(y2 - y1), 1)
        for i in range(n + 1):
            self.dot(round(x1 + (x2 - x1) * i / n), round(y1 + (y2 - y1) * i / n))

    def poly(self, *points):
        for (a, b), (c, d) in zip(points, points[1:]):
            self.line(a, b, c, d)

    def ring(self, cx, cy, r, start=0, stop=360):
        steps = max(8, int(r * 8))
        for i in range(steps + 1):
            a = math.radians(start + (stop - start) * i / steps)
            self.dot(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)))

    def disc(self, cx, cy, r):
        for y in range(SIZE):
            for x in range(SIZE):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.5:
                    self.dot(x, y)

    def box(self, x1, y1, x2, y2):
        for y in range(y1, y2 + 1):
            self.line(x1, y, x2, y)

    def rows(self):
        out = []
        for y in range(SIZE):
            row = ""
            for x in range(SIZE):
                if (x, y) in self.ink:
                    row += "X"
                elif any((x + dx, y + dy) in self.ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                    row += "."
                else:
                    row += " "
            out.append(row)
        return out


def cross(f):
    # A cross-hair with its centre open, so the pixel under it shows.
    f.line(15, 4, 15, 12)
    f.line(15, 18, 15, 26)
    f.line(4, 15, 12, 15)
    f.line(18, 15, 26, 15)


def plus(f, x, y):
    f.line(x - 3, y, x + 3, y)
    f.line(x, y - 3, x, y + 3)


def minus(f, x, y):
    f.line(x - 3, y, x + 3, y)


def tick(f, x, y):
    f.poly((x - 3, y), (x - 1, y + 2), (x + 3, y - 2))


def wand(f):
    f.line(8, 8, 28, 28)
    f.line(9, 8, 29, 28)
    for a in range(0, 360, 45):
        r = 5 if a % 90 == 0 else 3
        f.line(5, 5, round(5 + r * math.cos(math.radians(a))), round(5 - r * math.sin(math.radians(a))))


def hand(f, closed):
    # Palm and thumb; fingers up when open, curled when closed.
    f.poly((9, 18), (9, 26), (12, 30), (22, 30), (25, 26), (25, 16))
    if closed:
        for x in (11, 15, 19, 23):
            f.poly((x - 2, 18), (x - 2, 14), (x + 1, 14), (x + 1, 18))
        f.line(9, 18, 25, 18)
    else:
        for x, top in ((11, 6), (15, 4), (19, 5), (23, 8)):
            f.poly((x - 2, 18), (x - 2, top), (x + 1, top), (x + 1, 18))
        f.poly((9, 22), (5, 17), (3, 18), (9, 26))


def pointing_hand(f):
    f.poly((12, 16), (12, 2), (15, 2), (15, 14))
    f.poly((15, 12), (18, 12), (18, 14))
    f.poly((18, 13), (21, 13), (21, 15))
    f.poly((21, 14), (24, 14), (24, 26), (21, 30), (12, 30), (6, 22), (8, 20), (12, 23), (12, 16))


def move_hand(f):
    hand(f, False)
    # Arrows left and right: the selection moves with the hand.
    f.poly((1, 12), (4, 9), (4, 15), (1, 12))
    f.poly((30, 12), (27, 9), (27, 15), (30, 12))


def rotate(f):
    f.ring(15, 15, 10, 30, 330)
    x, y = round(15 + 10 * math.cos(math.radians(30))), round(15 - 10 * math.sin(math.radians(30)))
    f.poly((x - 5, y), (x, y), (x, y + 5))
    f.dot(15, 15)


def fill(f):
    # A tipped bucket pouring onto the hot spot at its lower left.
    f.poly((10, 8), (22, 4), (28, 16), (16, 24), (10, 8))
    f.line(16, 6, 25, 20)
    f.poly((10, 8), (6, 12), (4, 20), (2, 28))
    f.disc(2, 29, 1)


def spray(f):
    f.poly((14, 12), (24, 12), (24, 30), (14, 30), (14, 12))
    f.poly((16, 12), (16, 8), (22, 8), (22, 12))
    f.poly((17, 8), (17, 6), (14, 6))
    for x, y in ((2, 2), (6, 3), (3, 6), (9, 5), (6, 8), (1, 10), (10, 9), (4, 12)):
        f.dot(x, y)


def airbrush(f):
    f.poly((2, 2), (6, 4), (24, 22), (22, 24), (4, 6), (2, 2))
    f.poly((16, 14), (20, 10), (23, 13), (19, 17))
    f.line(23, 23, 29, 29)


def pipette(f):
    f.poly((1, 30), (3, 26), (17, 12), (20, 15), (6, 29), (1, 30))
    f.line(15, 10, 22, 17)
    f.disc(24, 7, 4)


CURSORS = [
    ("CROSS", [cross], (15, 15)),
    ("CROSSPLU", [cross, lambda f: plus(f, 26, 26)], (15, 15)),
    ("CROSSMIN", [cross, lambda f: minus(f, 26, 26)], (15, 15)),
    ("CROSSOK", [cross, lambda f: tick(f, 26, 26)], (15, 15)),
    ("FILL", [fill], (2, 29)),
    ("HAND", [pointing_hand], (13, 2)),
    ("MHAND", [move_hand], (16, 18)),
    ("ROTATE", [rotate], (15, 15)),
    ("SPRAY", [spray], (5, 6)),
    ("AIRBRUSH", [airbrush], (2, 2)),
    ("WAND", [wand], (5, 5)),
    ("WANDPLU", [wand, lambda f: plus(f, 26, 8)], (5, 5)),
    ("WANDMIN", [wand, lambda f: minus(f, 26, 8)], (5, 5)),
    ("PIPETTE", [pipette], (1, 30)),
    ("OPENHAND", [lambda f: hand(f, False)], (16, 18)),
    ("CLOSHAND", [lambda f: hand(f, True)], (16, 20)),
]


def main():
    os.makedirs("cursor", exist_ok=True)
    for name, parts, hot in CURSORS:
        f = Figure()
        for part in parts:
            part(f)
        with open(os.path.join("cursor", name + ".cur"), "wb") as out:
            out.write(cur_mono(f.rows(), hot))


if __name__ == "__main__":
    main()
