#!/usr/bin/env python3
"""Writes the tool palette's 43 button pictures: 28 x 28, 24-bit BMP, one file
per variant in bitmap/, named as the palette loads them (BRUSH1.bmp ...),
the standard bar's Undo and Redo pictures (UNDOBTN, REDOBTN, 16 x 16) and
the image window's status-bar toggles (AABTN anti-alias, IBBTN instant
brush, 10 x 10).
Magenta is see-through: the buttons take the bottom-left pixel's colour as
their transparent colour, so every picture leaves that pixel magenta.
Plain Python, no imaging package needed. Run it from anywhere; the files are
committed."""
import math
import os
import struct

SIZE = 28
KEY = (255, 0, 255)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)
LIGHT = (192, 192, 192)
WHITE = (255, 255, 255)
RED = (192, 0, 0)
BLUE = (0, 0, 192)
GREEN = (0, 128, 0)
YELLOW = (224, 192, 0)
BROWN = (128, 64, 0)


class Glyph:
    def __init__(self):
        self.px = [[KEY] * SIZE for _ in range(SIZE)]

    def put(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c, dash=0):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err, n = dx + dy, 0
        while True:
            if not dash or (n // dash) % 2 == 0:
                self.put(x0, y0, c)
            n += 1
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c, closed=True, dash=0):
        ends = pts + [pts[0]] if closed else pts
        for (a, b), (p, q) in zip(ends, ends[1:]):
            self.line(a, b, p, q, c, dash)

    def fill_poly(self, pts, c):
        # Pixel centres inside by the even-odd rule.
        for y in range(SIZE):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(SIZE):
                    if a <= x + 0.5 < b:
                        self.put(x, y, c)

    def rect(self, x0, y0, x1, y1, c, dash=0):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c, dash=dash)

    def fill_rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def ellipse(self, cx, cy, rx, ry, c, fill=None):
        # A ring one pixel wide between the radii less and more half a pixel.
        def inside(x, y, grow):
            return ((x + 0.5 - cx) / (rx + grow)) ** 2 + ((y + 0.5 - cy) / (ry + grow)) ** 2 <= 1
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(x, y, 0.5):
                    self.put(x, y, c if not inside(x, y, -0.6) else fill if fill is not None else KEY)

    def write(self, path, size=SIZE):
        # size < SIZE keeps the top left square.
        row = size * 3
        pad = (4 - row % 4) % 4
        data = b"".join(b"".join(struct.pack("<BBB", b, g, r) for r, g, b in self.px[y][:size]) + b"\0" * pad
                        for y in reversed(range(size)))
        info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
        with open(path, "wb") as f:
            f.write(head + info + data)


def brush_round(d):
    g = Glyph()
    r = d / 2
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + 0.5 - 14) ** 2 + (y + 0.5 - 14) ** 2 <= r * r:
                g.put(x, y, BLACK)
    return g


def brush_square(d):
    g = Glyph()
    lo = 14 - d // 2
    g.fill_rect(lo, lo, lo + d - 1, lo + d - 1, BLACK)
    return g


def pencil(g):
    # A pencil lying from the top right to its tip at the bottom left.
    body = [(17, 3), (23, 9), (11, 21), (5, 15)]
    g.fill_poly(body, YELLOW)
    g.poly(body, BLACK)
    tip = [(5, 15), (11, 21), (3, 23)]
    g.fill_poly(tip, LIGHT)
    g.poly(tip, BLACK)
    g.line(17, 3, 23, 9, RED)
    g.line(18, 3, 24, 9, RED)


def pen(kind):
    g = Glyph()
    pencil(g)
    # Its trace: a wavy line, dots, or a single dot.
    if kind == 1:
        for x in range(3, 25):
            g.put(x, 25 - round(1.5 * math.sin(x / 3)), BLUE)
    elif kind == 2:
        for x in range(3, 25, 4):
            g.fill_rect(x, 24, x + 1, 25, BLUE)
    else:
        g.fill_rect(12, 24, 14, 25, BLUE)
    return g


def line(cont):
    g = Glyph()
    if cont:
        g.poly([(3, 23), (10, 6), (17, 20), (24, 4)], BLACK, closed=False)
        for x, y in [(3, 23), (10, 6), (17, 20), (24, 4)]:
            g.fill_rect(x - 1, y - 1, x + 1, y + 1, BLUE)
    else:
        g.line(4, 23, 23, 4, BLACK)
        g.line(5, 23, 24, 4, BLACK)
    return g


def spline(cont):
    g = Glyph()
    pts = []
    for i in range(41):
        t = i / 40
        x = 3 + 21 * t
        y = 14 - 10 * math.sin(2 * math.pi * t)
        pts.append((round(x), round(y)))
    g.poly(pts, BLACK, closed=False)
    if cont:
        g.poly([(round(3 + 21 * t / 20), round(22 + 3 * math.sin(math.pi * t / 10))) for t in range(21)], BLUE,
               closed=False)
    return g


def rect(filled, square):
    g = Glyph()
    box = (6, 6, 21, 21) if square else (3, 8, 24, 19)
    if filled:
        g.fill_rect(*box, BLUE)
    g.rect(*box, BLACK)
    return g


def circle(filled, ellipse):
    g = Glyph()
    rx, ry = (11, 7) if ellipse else (9, 9)
    g.ellipse(14, 14, rx, ry, BLACK, fill=BLUE if filled else None)
    return g


def fill_shape(poly):
    g = Glyph()
    if poly:
        pts = [(4, 22), (9, 4), (23, 9), (18, 15), (24, 23)]
    else:
        pts = [(round(14 + (9 + 3 * math.sin(3 * a)) * math.cos(a)), round(14 + (9 + 3 * math.sin(3 * a)) * math.sin(a)))
               for a in [i * 2 * math.pi / 36 for i in range(36)]]
    g.fill_poly(pts, GREEN)
    g.poly(pts, BLACK)
    return g


def spray(air):
    g = Glyph()
    # The can.
    g.fill_rect(14, 10, 22, 25, LIGHT)
    g.rect(14, 10, 22, 25, BLACK)
    g.fill_rect(16, 6, 20, 9, GREY)
    g.rect(16, 6, 20, 9, BLACK)
    g.line(15, 7, 13, 7, BLACK)
    # The mist, regular dots for the spray, a soft cloud for the airbrush.
    dots = [(3, 3), (6, 5), (2, 8), (9, 7), (5, 10), (8, 2), (11, 4), (3, 13), (7, 14), (10, 11)]
    for x, y in dots:
        g.put(x, y, RED)
    if air:
        for x, y in dots:
            g.put(x + 1, y, RED)
            g.put(x, y + 1, RED)
    return g


def bucket(pattern):
    g = Glyph()
    body = [(5, 12), (14, 3), (24, 13), (15, 22)]
    g.fill_poly(body, LIGHT)
    g.poly(body, BLACK)
    g.line(9, 8, 19, 18, BLACK)
    # The paint running out.
    paint = RED
    g.fill_rect(3, 13, 5, 22, paint)
    g.fill_rect(2, 23, 6, 25, paint)
    if pattern:
        for y in range(13, 26):
            for x in range(2, 7):
                if (x + y) % 2 and g.px[y][x] == paint:
                    g.put(x, y, YELLOW)
    return g


def text():
    g = Glyph()
    g.fill_poly([(12, 3), (16, 3), (24, 24), (20, 24), (14, 8), (8, 24), (4, 24)], BLACK)
    g.fill_rect(9, 16, 19, 18, BLACK)
    return g


def cut(kind):
    g = Glyph()
    if kind == 1:
        g.rect(3, 5, 24, 22, BLACK, dash=2)
    elif kind == 2:
        g.rect(3, 5, 24, 22, BLACK, dash=2)
        for x, y in [(3, 5), (24, 5), (3, 22), (24, 22), (13, 5), (13, 22), (3, 13), (24, 13)]:
            g.fill_rect(x - 1, y - 1, x + 1, y + 1, BLUE)
    elif kind == 3:
        pts = [(round(14 + (10 + 2 * math.sin(4 * a)) * math.cos(a)), round(13 + (8 + 2 * math.cos(3 * a)) * math.sin(a)))
               for a in [i * 2 * math.pi / 60 for i in range(60)]]
        for i, (x, y) in enumerate(pts):
            if (i // 3) % 2 == 0:
                g.put(x, y, BLACK)
    elif kind == 4:
        g.poly([(4, 22), (9, 4), (23, 9), (18, 15), (24, 23)], BLACK, dash=2)
    else:
        # The magic wand with its sparkle.
        g.line(4, 24, 17, 11, BLACK)
        g.line(5, 24, 18, 11, BLACK)
        g.line(4, 23, 17, 10, GREY)
        for dx, dy in [(0, -4), (0, 4), (-4, 0), (4, 0), (-3, -3), (3, 3), (3, -3), (-3, 3)]:
            g.line(20, 8, 20 + dx, 8 + dy, YELLOW)
        g.put(20, 8, RED)
    return g


def clone():
    g = Glyph()
    # A rubber stamp.
    g.fill_rect(11, 3, 16, 12, BROWN)
    g.rect(11, 3, 16, 12, BLACK)
    g.fill_rect(5, 13, 22, 18, GREY)
    g.rect(5, 13, 22, 18, BLACK)
    g.fill_rect(4, 21, 23, 24, RED)
    return g


def get_col():
    g = Glyph()
    # A pipette, bulb top right, tip bottom left, with a drop.
    g.fill_poly([(18, 4), (23, 9), (21, 11), (16, 6)], BLACK)
    body = [(15, 8), (19, 12), (8, 23), (4, 19)]
    g.fill_poly(body, WHITE)
    g.poly(body, BLACK)
    g.line(5, 20, 7, 22, BLUE)
    g.fill_rect(2, 23, 4, 25, BLUE)
    return g


def ch_col():
    g = Glyph()
    g.fill_rect(2, 2, 12, 12, RED)
    g.rect(2, 2, 12, 12, BLACK)
    g.fill_rect(15, 15, 25, 25, BLUE)
    g.rect(15, 15, 25, 25, BLACK)
    # An arrow from the red square to the blue one.
    g.line(8, 16, 13, 21, BLACK)
    g.poly([(13, 21), (13, 17), (9, 21)], BLACK)
    g.line(19, 11, 14, 6, BLACK)
    g.poly([(14, 6), (14, 10), (18, 6)], BLACK)
    return g


def grid():
    g = Glyph()
    for v in range(3, 26, 5):
        g.line(v, 3, v, 23, GREY)
        g.line(3, v, 23, v, GREY)
    g.fill_rect(9, 9, 12, 12, BLUE)
    return g


def move():
    g = Glyph()
    g.line(13, 3, 13, 24, BLACK)
    g.line(14, 3, 14, 24, BLACK)
    g.line(3, 13, 24, 13, BLACK)
    g.line(3, 14, 24, 14, BLACK)
    for tip, side in [((13.5, 2), (0, 1)), ((13.5, 25), (0, -1)), ((2, 13.5), (1, 0)), ((25, 13.5), (-1, 0))]:
        x, y = tip
        dx, dy = side
        pts = [(x, y), (x + 4 * dx + 4 * dy, y + 4 * dy + 4 * dx), (x + 4 * dx - 4 * dy, y + 4 * dy - 4 * dx)]
        g.fill_poly([(px + 0.5, py + 0.5) for px, py in pts], BLACK)
    return g


def clear():
    g = Glyph()
    # A blank sheet with a red cross over it.
    g.fill_rect(5, 3, 22, 24, WHITE)
    g.rect(5, 3, 22, 24, BLACK)
    g.line(9, 8, 18, 19, RED)
    g.line(10, 8, 19, 19, RED)
    g.line(18, 8, 9, 19, RED)
    g.line(19, 8, 10, 19, RED)
    return g


GLYPHS = {
    "BRUSH1": lambda: brush_round(14),
    "BRUSH11": lambda: brush_round(3),
    "BRUSH12": lambda: brush_round(6),
    "BRUSH13": lambda: brush_round(9),
    "BRUSH14": lambda: brush_round(20),
    "BRUSH2": lambda: brush_square(12),
    "BRUSH21": lambda: brush_square(2),
    "BRUSH22": lambda: brush_square(5),
    "BRUSH23": lambda: brush_square(8),
    "BRUSH24": lambda: brush_square(18),
    "PEN1": lambda: pen(1),
    "PEN2": lambda: pen(2),
    "PEN3": lambda: pen(3),
    "LINE1": lambda: line(False),
    "LINE2": lambda: line(True),
    "SPLINE1": lambda: spline(False),
    "SPLINE2": lambda: spline(True),
    "RECT1": lambda: rect(True, False),
    "RECT2": lambda: rect(False, False),
    "RECT3": lambda: rect(True, True),
    "RECT4": lambda: rect(False, True),
    "CRC1": lambda: circle(False, False),
    "CRC2": lambda: circle(True, False),
    "CRC3": lambda: circle(False, True),
    "CRC4": lambda: circle(True, True),
    "FILLDRAW": lambda: fill_shape(False),
    "FILLPOLY": lambda: fill_shape(True),
    "SPRAY1": lambda: spray(False),
    "SPRAY2": lambda: spray(True),
    "FILL1": lambda: bucket(False),
    "FILL2": lambda: bucket(True),
    "TEXT": text,
    "CUT1": lambda: cut(1),
    "CUT2": lambda: cut(2),
    "CUT3": lambda: cut(3),
    "CUT4": lambda: cut(4),
    "CUT5": lambda: cut(5),
    "CLONE": clone,
    "GETCOL": get_col,
    "CHCOL": ch_col,
    "GRID": grid,
    "MOVE": move,
    "CLEAR": clear,
}


BAR_SIZE = 16


def undo_arrow(redo):
    # A hooked arrow in the top left 16 x 16: back to the left, or on to the right.
    g = Glyph()
    pts = [(3, 9), (4, 7), (6, 5), (9, 4), (12, 5), (13, 7), (13, 10), (11, 12)]
    if redo:
        pts = [(15 - x, y) for x, y in pts]
    g.poly(pts, BLUE, closed=False)
    g.poly([(x, y + 1) for x, y in pts], BLUE, closed=False)
    head = [(1, 5), (6, 10), (1, 10)]
    if redo:
        head = [(15 - x, y) for x, y in head]
    g.fill_poly(head, BLUE)
    return g


BAR_GLYPHS = {
    "UNDOBTN": lambda: undo_arrow(False),
    "REDOBTN": lambda: undo_arrow(True),
}


TOGGLE_SIZE = 10


def anti_alias_toggle():
    # A slanted stroke whose edges fade to grey: smoothed drawing.
    g = Glyph()
    for i in range(8):
        x, y = 1 + i, 8 - i
        g.put(x, y, BLACK)
        g.put(x + 1, y, GREY)
        g.put(x, y - 1, LIGHT)
    return g


def instant_brush_toggle():
    # An outline cut straight into a brush: a dashed box with a filled corner.
    g = Glyph()
    g.poly([(1, 1), (8, 1), (8, 8), (1, 8)], BLACK, dash=2)
    for y in range(5, 8):
        for x in range(5, 8):
            g.put(x, y, BLUE)
    return g


TOGGLE_GLYPHS = {
    "AABTN": anti_alias_toggle,
    "IBBTN": instant_brush_toggle,
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bitmap")
    os.makedirs(out, exist_ok=True)
    for name, make in GLYPHS.items():
        g = make()
        g.put(0, SIZE - 1, KEY)  # the see-through colour
        g.write(os.path.join(out, name + ".bmp"))
    for name, make in BAR_GLYPHS.items():
        g = make()
        g.put(0, BAR_SIZE - 1, KEY)
        g.write(os.path.join(out, name + ".bmp"), BAR_SIZE)
    for name, make in TOGGLE_GLYPHS.items():
        g = make()
        g.put(0, TOGGLE_SIZE - 1, KEY)
        g.write(os.path.join(out, name + ".bmp"), TOGGLE_SIZE)


if __name__ == "__main__":
    main()
