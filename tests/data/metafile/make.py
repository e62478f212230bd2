#!/usr/bin/env python3
"""Makes the metafile fixtures; run once, the tests need only the results.

hand_*: hand-built metafiles and the pixels they must give (NAME.ppm beside
each). The expected images come from an independent rule: a pixel belongs to
a filled figure when its centre lies inside the figure (even-odd or non-zero
winding), and bitmaps are stretched by sampling the source pixel under each
destination pixel's centre. Everything unpainted is white. They need nothing
but python3.

lo_*: metafiles made by LibreOffice Draw run headless, from the SVG drawings
at the end (shapes, a picture, text). They need
    apt-get install libreoffice-draw-nogui python3-pil

    python3 tests/data/metafile/make.py         # both kinds
    python3 tests/data/metafile/make.py hand    # the hand-built ones only
"""
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE = (255, 255, 255)


def colorref(rgb):
    r, g, b = rgb
    return r | g << 8 | b << 16


# ---- enhanced metafiles ------------------------------------------------------------


class Emf:
    """Records of an enhanced metafile over a 96 pixels-per-inch reference device.

    Sizes are multiples of 24 pixels, whose frames are whole hundredths of a
    millimetre, so that device pixels are exactly the picture's pixels.
    """

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.records = []

    def rec(self, kind, body=b''):
        body += b'\0' * (-len(body) % 4)
        self.records.append(struct.pack('<II', kind, 8 + len(body)) + body)

    def ints(self, kind, *values):
        self.rec(kind, struct.pack('<%dI' % len(values), *[v & 0xFFFFFFFF for v in values]))

    def data(self):
        frame = (0, 0, round(self.w * 2540 / 96), round(self.h * 2540 / 96))
        eof = struct.pack('<IIIII', 14, 20, 0, 16, 20)
        body = b''.join(self.records) + eof
        head = struct.pack('<II4i4iIIIIHHIII', 1, 108, 0, 0, self.w - 1, self.h - 1, *frame,
                           0x464D4520, 0x10000, 108 + len(body), len(self.records) + 2, 8, 0, 0, 0, 0)
        head += struct.pack('<iiiiIIIii', 960, 960, 254, 254, 0, 0, 0, 254000, 254000)
        return head + body


# Record numbers used below.
POLYGON, SETWINDOWEXTEX, SETWINDOWORGEX, SETVIEWPORTEXTEX, SETVIEWPORTORGEX = 3, 9, 10, 11, 12
SETMAPMODE, SETPOLYFILLMODE, SAVEDC, RESTOREDC = 17, 19, 33, 34
SETWORLDTRANSFORM, MODIFYWORLDTRANSFORM, SELECTOBJECT, CREATEBRUSHINDIRECT = 35, 36, 37, 39
RECTANGLE, BITBLT, STRETCHDIBITS, POLYGON16 = 43, 76, 81, 86
NULL_PEN, BLACK_BRUSH = 0x80000008, 0x80000004


def brush(m, index, rgb):
    m.ints(CREATEBRUSHINDIRECT, index, 0, colorref(rgb), 0)
    m.ints(SELECTOBJECT, index)


def polygon32(m, pts):
    m.ints(POLYGON, 0, 0, 0, 0, len(pts), *[c for p in pts for c in p])


def polygon16(m, pts):
    m.rec(POLYGON16, struct.pack('<4iI', 0, 0, 0, 0, len(pts)) + struct.pack('<%dh' % (2 * len(pts)), *[c for p in pts for c in p]))


def dib(width, height, bits, rows, table=()):
    """A packed bitmap (info header, table, bits); rows as stored, bytes each."""
    stride = (width * bits + 31) // 32 * 4
    data = b''.join(bytes(r) + b'\0' * (stride - len(r)) for r in rows)
    head = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(data), 0, 0, len(table), 0)
    return head + b''.join(struct.pack('<I', c) for c in table), data


def stretchdibits(m, dest, dsize, src, ssize, header, bits):
    off_bmi = 80
    body = struct.pack('<4iiiiiiiIIIIIIii', 0, 0, 0, 0, dest[0], dest[1], src[0], src[1], ssize[0], ssize[1],
                       off_bmi, len(header), off_bmi + len(header), len(bits), 0, 0x00CC0020, dsize[0], dsize[1])
    m.rec(STRETCHDIBITS, body + header + bits)


# ---- plain metafiles -----------------------------------------------------------------


class Wmf:
    def __init__(self, placeable=None):
        self.placeable = placeable  # (left, top, right, bottom, inch) or None
        self.records = []

    def rec(self, function, *words, raw=b''):
        body = struct.pack('<%dH' % len(words), *[w & 0xFFFF for w in words]) + raw
        body += b'\0' * (len(body) % 2)
        self.records.append(struct.pack('<IH', 3 + len(body) // 2, function) + body)

    def data(self):
        body = b''.join(self.records) + struct.pack('<IH', 3, 0)
        largest = max(len(r) for r in self.records) // 2
        head = struct.pack('<HHHIHIH', 1, 9, 0x0300, (18 + len(body)) // 2, 4, largest, 0)
        out = head + body
        if self.placeable:
            l, t, r, b, inch = self.placeable
            p = struct.pack('<IH4hHI', 0x9AC6CDD7, 0, l, t, r, b, inch, 0)
            check = 0
            for i in range(0, 20, 2):
                check ^= struct.unpack_from('<H', p, i)[0]
            out = p + struct.pack('<H', check) + out
        return out


def wmf_colorref(rgb):
    c = colorref(rgb)
    return [c & 0xFFFF, c >> 16]


# ---- the independent rule ------------------------------------------------------------


def inside(polys, x, y, winding):
    """Whether (x, y) is inside; edges count from their top end, excluding the bottom."""
    w = 0
    for poly in polys:
        n = len(poly)
        for i in range(n):
            (x0, y0), (x1, y1) = poly[i], poly[(i + 1) % n]
            if y0 == y1:
                continue
            d = 1
            if y0 > y1:
                (x0, y0), (x1, y1), d = (x1, y1), (x0, y0), -1
            if y0 <= y < y1 and x0 + (y - y0) * (x1 - x0) / (y1 - y0) <= x:
                w += d
    return w != 0 if winding else w % 2 == 1


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[WHITE] * w for _ in range(h)]

    def fill(self, polys, rgb, winding=False):
        for j in range(self.h):
            for i in range(self.w):
                if inside(polys, i + 0.5, j + 0.5, winding):
                    self.px[j][i] = rgb

    def ppm(self):
        return b'P6\n%d %d\n255\n' % (self.w, self.h) + bytes(c for row in self.px for p in row for c in p)


def write(name, data, canvas):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)
    with open(os.path.join(HERE, os.path.splitext(name)[0] + '.ppm'), 'wb') as f:
        f.write(canvas.ppm())


def star(cx, cy, r):
    return [(round(cx + r * math.sin(k * 4 * math.pi / 5)), round(cy - r * math.cos(k * 4 * math.pi / 5)))
            for k in range(5)]


def apply(m, pts):
    """A transform (m11, m12, m21, m22, dx, dy) on points."""
    return [(x * m[0] + y * m[2] + m[4], x * m[1] + y * m[3] + m[5]) for x, y in pts]


# ---- the files ------------------------------------------------------------------------


def hand_rect():
    m, c = Emf(48, 24), Canvas(48, 24)
    brush(m, 1, (255, 0, 0))
    m.ints(SELECTOBJECT, NULL_PEN)
    m.ints(RECTANGLE, 5, 5, 25, 20)
    c.fill([[(5, 5), (25, 5), (25, 20), (5, 20)]], (255, 0, 0))
    write('hand_rect.emf', m.data(), c)


def hand_polygon():
    m, c = Emf(72, 48), Canvas(72, 48)
    brush(m, 1, (0, 0, 255))
    m.ints(SELECTOBJECT, NULL_PEN)
    left, right = star(18, 25, 20), star(54, 25, 20)
    polygon16(m, left)  # the default rule leaves the centre out
    m.ints(SETPOLYFILLMODE, 2)
    polygon32(m, right)
    c.fill([left], (0, 0, 255))
    c.fill([right], (0, 0, 255), winding=True)
    write('hand_polygon.emf', m.data(), c)


def hand_mapping():
    # Logical units of 1/1000 of the picture mapped by window and viewport;
    # a saved state whose changes the restore undoes; a world transform.
    w, h = 48, 24
    m, c = Emf(w, h), Canvas(w, h)
    m.ints(SETMAPMODE, 8)
    m.ints(SETWINDOWEXTEX, 1000, 1000)
    m.ints(SETVIEWPORTEXTEX, w, h)
    m.ints(SELECTOBJECT, NULL_PEN)
    brush(m, 1, (255, 0, 0))
    m.ints(SAVEDC)
    m.ints(SETWINDOWORGEX, -500, 0)
    m.ints(SELECTOBJECT, BLACK_BRUSH)
    m.ints(RECTANGLE, 0, 0, 250, 500)  # at x 500..750 of the picture
    c.fill([[(500 * w / 1000, 0), (750 * w / 1000, 0), (750 * w / 1000, 500 * h / 1000), (500 * w / 1000, 500 * h / 1000)]],
           (0, 0, 0))
    m.ints(RESTOREDC, -1)
    tri = [(100, 300), (400, 300), (250, 900)]
    polygon32(m, tri)
    c.fill([[(x * w / 1000, y * h / 1000) for x, y in tri]], (255, 0, 0))
    xf = (0.5, 0.0, 0.0, 0.5, 500.0, 100.0)  # half size, moved by (500, 100)
    m.rec(SETWORLDTRANSFORM, struct.pack('<6f', *xf))
    quad = [(0, 0), (700, 100), (800, 1400), (100, 1200)]
    brush(m, 2, (0, 160, 0))
    polygon32(m, quad)
    c.fill([[(x * w / 1000, y * h / 1000) for x, y in apply(xf, quad)]], (0, 160, 0))
    m.rec(MODIFYWORLDTRANSFORM, struct.pack('<6fI', 0, 0, 0, 0, 0, 0, 1))
    write('hand_mapping.emf', m.data(), c)


def hand_bitmap():
    w, h = 24, 24
    m, c = Emf(w, h), Canvas(w, h)
    # A 4 x 3 palette bitmap, bottom row first, drawn twice its size at (2, 2).
    table = [0x000000, 0xFF0000, 0x00FF00, 0x0000FF]
    stored = [[1, 2, 3, 0], [2, 3, 0, 1], [3, 0, 1, 2]]
    head, bits = dib(4, 3, 8, stored, table)
    stretchdibits(m, (2, 2), (8, 6), (0, 0), (4, 3), head, bits)
    rgb = {i: ((t >> 16) & 255, (t >> 8) & 255, t & 255) for i, t in enumerate(table)}
    for j in range(6):
        for i in range(8):
            c.px[2 + j][2 + i] = rgb[stored[2 - j // 2][i // 2]]
    # A 3 x 2 top-down 24-bit bitmap mirrored left to right (negative width),
    # stretched to 6 x 4 at (12 .. 17, 2 .. 5).
    top = [(255, 128, 0), (0, 128, 255), (128, 0, 128)], [(10, 20, 30), (200, 100, 50), (60, 250, 90)]
    rows = [[v for p in row for v in (p[2], p[1], p[0])] for row in top]
    head, bits = dib(3, -2, 24, rows)
    stretchdibits(m, (18, 2), (-6, 4), (0, 0), (3, 2), head, bits)
    for j in range(4):
        for i in range(6):
            c.px[2 + j][12 + i] = top[j // 2][2 - i // 2]
    # No bitmap: the brush painted over a rectangle (a pattern copy).
    brush(m, 1, (255, 255, 0))
    m.rec(BITBLT, struct.pack('<4i4iI2i6fIIIIII', 0, 0, 0, 0, 3, 11, 6, 3, 0x00F00021, 0, 0,
                              1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0))
    for j in range(11, 14):
        for i in range(3, 9):
            c.px[j][i] = (255, 255, 0)
    write('hand_bitmap.emf', m.data(), c)


def hand_plain():
    # No placeable header: the window the records set gives the size. A
    # polygon with a hole, then an object slot freed and taken again.
    m, c = Wmf(), Canvas(40, 30)
    m.rec(0x020B, 0, 0)                      # window origin (y, x)
    m.rec(0x020C, 30, 40)                    # window extent (y, x)
    m.rec(0x02FC, 0, *wmf_colorref((0, 128, 0)), 0)   # brush -> slot 0
    m.rec(0x012D, 0)
    m.rec(0x02FA, 5, 0, 0, *wmf_colorref((0, 0, 0)))  # null pen -> slot 1
    m.rec(0x012D, 1)
    outer, hole = [(2, 2), (38, 2), (38, 28), (2, 28)], [(10, 10), (20, 10), (20, 20), (10, 20)]
    m.rec(0x0538, 2, 4, 4, *[v for p in outer + hole for v in p])
    c.fill([outer, hole], (0, 128, 0))
    m.rec(0x01F0, 0)                          # free slot 0
    m.rec(0x02FC, 0, *wmf_colorref((0, 0, 255)), 0)   # blue brush -> slot 0 again
    m.rec(0x012D, 0)
    m.rec(0x041B, 8, 36, 3, 30)              # rectangle: bottom, right, top, left
    c.fill([[(30, 3), (36, 3), (36, 8), (30, 8)]], (0, 0, 255))
    write('hand_plain.wmf', m.data(), c)


def hand_placeable():
    # Twips: a 720 x 480 box at 1440 units per inch is 48 x 32 pixels.
    m, c = Wmf((0, 0, 720, 480, 1440)), Canvas(48, 32)
    m.rec(0x020B, 0, 0)
    m.rec(0x020C, 480, 720)
    m.rec(0x02FC, 0, *wmf_colorref((200, 0, 200)), 0)
    m.rec(0x012D, 0)
    m.rec(0x02FA, 5, 0, 0, 0, 0)
    m.rec(0x012D, 1)
    tri = [(60, 60), (660, 120), (300, 450)]
    m.rec(0x0324, 3, *[v for p in tri for v in p])
    c.fill([[(x / 15, y / 15) for x, y in tri]], (200, 0, 200))
    write('hand_placeable.wmf', m.data(), c)


# ---- LibreOffice's files ----------------------------------------------------------------

LO_SHAPES = """<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="150px" viewBox="0 0 200 150">
  <rect x="10" y="10" width="80" height="50" fill="#ff0000" stroke="#000000" stroke-width="2"/>
  <ellipse cx="150" cy="40" rx="35" ry="25" fill="#00ff00" stroke="none"/>
  <polygon points="20,140 60,80 100,140" fill="#0000ff"/>
  <polyline points="120,90 150,140 180,90" fill="none" stroke="#ff00ff" stroke-width="6"/>
</svg>
"""

# PICTURE stands for the picture's PNG file in base64.
LO_PICTURE = """<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="120px" height="100px" viewBox="0 0 120 100">
  <rect x="0" y="0" width="120" height="100" fill="#ffff00"/>
  <image x="20" y="10" width="64" height="64" preserveAspectRatio="none" xlink:href="data:image/png;base64,PICTURE"/>
</svg>
"""

LO_TEXT = """<svg xmlns="http://www.w3.org/2000/svg" width="160px" height="60px" viewBox="0 0 160 60">
  <rect x="0" y="0" width="160" height="60" fill="#c0c0ff"/>
  <text x="10" y="45" font-family="Liberation Sans" font-size="36" fill="#000000">Hello</text>
</svg>
"""


def libreoffice():
    from PIL import Image

    with tempfile.TemporaryDirectory() as tmp:
        # An 8 x 8 picture: red top-left and bottom-right quarters, blue the others.
        im = Image.new('RGB', (8, 8))
        for y in range(8):
            for x in range(8):
                im.putpixel((x, y), (255, 0, 0) if (x < 4) == (y < 4) else (0, 0, 255))
        im.save(os.path.join(tmp, 'pic.png'))
        pic = base64.b64encode(open(os.path.join(tmp, 'pic.png'), 'rb').read()).decode()
        drawings = {'lo_shapes': LO_SHAPES, 'lo_picture': LO_PICTURE.replace('PICTURE', pic), 'lo_text': LO_TEXT}
        for name, svg in drawings.items():
            source = os.path.join(tmp, name + '.svg')
            with open(source, 'w') as f:
                f.write(svg)
            for ext in ('emf', 'wmf'):
                subprocess.run(['soffice', '--headless', '--convert-to', ext, '--outdir', tmp, source],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
                shutil.copy(os.path.join(tmp, name + '.' + ext), HERE)


if __name__ == '__main__':
    hand_rect()
    hand_polygon()
    hand_mapping()
    hand_bitmap()
    hand_plain()
    hand_placeable()
    if sys.argv[1:] != ['hand']:
        libreoffice()
