#!/usr/bin/env python3
"""Writes the kit's bitmaps and cursors: the spin button's arrows KITSPINUP and
KITSPINDOWN (6 x 6 monochrome BMP, black arrows on white) and the cursors
KIT_HANDCUR and KIT_DRAGCUR (32 x 32 monochrome CUR with their masks), and
the check list box's CHECK_IMAGES (96 x 39, 16 colours: 6 x 3 cells of 16 x 13;
rows check box, radio button, check mark; columns unchecked, checked, grayed,
then the same disabled; magenta is see-through), the calendars' arrows PREV2,
PREV1, NEXT1 and NEXT2 (16 colours, black on silver), the date edit's
DEDITBMP (28 x 12, 16 colours: a calendar page, normal and disabled) and the
file and folder edits' FEDITBMP (14 x 12, 16 colours: an open folder on silver, the corner
colour being see-through).
Run it from this folder; the files are committed."""
import struct

# "#" black, "." white.
UP = ["..##..",
      ".####.",
      "######",
      "..##..",
      "..##..",
      "..##.."]

# X black, . white, blank see-through; the hot spot is marked by its place.
HAND = ["     XX         ",
        "    X..X        ",
        "    X..X        ",
        "    X..X        ",
        "    X..XXX      ",
        "    X..X..XXX   ",
        "XXX X..X..X..XX ",
        "X..XX..X..X..X.X",
        "X...X........X.X",
        " X..X..........X",
        "  X............X",
        "  X...........X ",
        "   X..........X ",
        "   X.........X  ",
        "    X........X  ",
        "    XXXXXXXXXX  "]
HAND_HOT = (5, 0)

DRAG = ["X               ",
        "XX              ",
        "X.X             ",
        "X..X            ",
        "X...X           ",
        "X....X          ",
        "X.....X         ",
        "X......X        ",
        "X....XXXX       ",
        "X.XX.X          ",
        "XX X..X         ",
        "X  X..X         ",
        "    X..X XXXXXXX",
        "    X..X X.....X",
        "     XX  X.....X",
        "         XXXXXXX"]
DRAG_HOT = (0, 0)


def bmp_mono(rows):
    h, w = len(rows), len(rows[0])
    stride = (w + 31) // 32 * 4
    data = b""
    for row in reversed(rows):  # bottom-up
        bits = 0
        for x, ch in enumerate(row):
            if ch != "#":  # palette entry 1 is white
                bits |= 1 << (stride * 8 - 1 - x)
        data += bits.to_bytes(stride, "big")
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(data), 2835, 2835, 2, 2)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + palette + data


def cur_mono(rows, hot, size=32):
    rows = [r.ljust(size) for r in rows] + [" " * size] * (size - len(rows))
    stride = size // 8
    xor = b""
    mask = b""
    for row in reversed(rows):
        xbits = mbits = 0
        for x, ch in enumerate(row):
            bit = 1 << (size - 1 - x)
            if ch == " ":
                mbits |= bit
            elif ch == ".":
                xbits |= bit
        xor += xbits.to_bytes(stride, "big")
        mask += mbits.to_bytes(stride, "big")
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    image = info + palette + xor + mask
    head = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 2, 0, hot[0], hot[1], len(image), 6 + 16)
    return head + entry + image


# The 16-colour palette of CHECK_IMAGES, as (red, green, blue).
PALETTE16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
             (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
             (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREEN, SILVER, GREY, MAGENTA, WHITE = 0, 2, 7, 8, 13, 15
CELL_W, CELL_H = 16, 13


def check_pixels(x0, y0, put, colour):
    """A check mark 7 wide and 3 thick with its bottom at y0 + 6."""
    for i, dy in enumerate([2, 3, 4, 3, 2, 1, 0]):
        for t in range(3):
            put(x0 + i, y0 + dy + t, colour)


def check_cell(kind, state, disabled):
    cell = [[MAGENTA] * CELL_W for _ in range(CELL_H)]

    def put(x, y, c):
        if 0 <= x < CELL_W and 0 <= y < CELL_H:
            cell[y][x] = c
    face = SILVER if disabled or state == 2 else WHITE
    mark = GREY if disabled or state == 2 else (GREEN if kind == 2 else BLACK)
    if kind == 0:  # a 13 x 13 box: grey top and left, white bottom and right
        for y in range(13):
            for x in range(1, 14):
                edge_tl = x == 1 or y == 0
                edge_br = x == 13 or y == 12
                put(x, y, GREY if edge_tl else WHITE if edge_br else
                    BLACK if x == 2 or y == 1 else SILVER if x == 12 or y == 11 else face)
        if state:
            check_pixels(4, 3, put, mark)
    elif kind == 1:  # a circle of radius 6 round (7, 6)
        for y in range(13):
            for x in range(1, 14):
                d = (x - 7) ** 2 + (y - 6) ** 2
                if d <= 36:
                    put(x, y, face)
                if 25 <= d <= 38:
                    put(x, y, GREY if (x + y) < 13 else SILVER)
        if state:
            for y in range(13):
                for x in range(16):
                    if (x - 7) ** 2 + (y - 6) ** 2 <= 4:
                        put(x, y, mark)
    elif state:  # a bare check mark
        check_pixels(4, 3, put, mark)
    return cell


def bmp_16(rows):
    h, w = len(rows), len(rows[0])
    stride = (w + 7) // 8 * 4
    data = b""
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, c in enumerate(row):
            line[x // 2] |= c << (0 if x % 2 else 4)
        data += bytes(line)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE16)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(data), 2835, 2835, 16, 16)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return head + info + palette + data


# The open folder of FEDITBMP: K black, D olive, Y yellow, W white, blank silver.
FOLDER = ["              ",
          " KKKK         ",
          "KWYWYK        ",
          "KYWYWYKKKKKK  ",
          "KWYDYDYDYDYK  ",
          "KYDYKKKKKKKKKK",
          "KDYKYYYYYYYYYK",
          "KYKYYYYYYYYYK ",
          "KDKYYYYYYYYK  ",
          "KKYYYYYYYYK   ",
          "KKKKKKKKKKK   ",
          "              "]


def folder_image():
    colour = {" ": SILVER, "K": BLACK, "D": 3, "Y": 11, "W": WHITE}
    return [[colour[ch] for ch in row] for row in FOLDER]


def check_images():
    rows = []
    for kind in range(3):
        cells = [check_cell(kind, col % 3, col >= 3) for col in range(6)]
        for y in range(CELL_H):
            rows.append(sum((cells[c][y] for c in range(6)), []))
    return rows


# The calendars' arrows: "#" black, "." the silver face (see-through).
PREV1 = ["....#.",
         "...##.",
         "..###.",
         ".####.",
         "..###.",
         "...##.",
         "....#."]
PREV2 = ["....#...#.",
         "...##..##.",
         "..###.###.",
         ".########.",
         "..###.###.",
         "...##..##.",
         "....#...#."]

# A calendar page: "#" outline, "r" the red header, "w" the white page,
# "d" the day marks, "." the face.
PAGE = ["..............",
        ".############.",
        ".#rrrrrrrrrr#.",
        ".#rrrrrrrrrr#.",
        ".############.",
        ".#wdwdwdwdww#.",
        ".#wwwwwwwwww#.",
        ".#wdwdwdwdww#.",
        ".#wwwwwwwwww#.",
        ".#wdwdwdwwww#.",
        ".############.",
        ".............."]
RED = 9


def glyph_rows(picture, colours):
    return [[colours[ch] for ch in row] for row in picture]


def dedit_rows():
    normal = glyph_rows(PAGE, {"#": BLACK, "r": RED, "w": WHITE, "d": GREY, ".": SILVER})
    # Disabled: grey lines with a white highlight down and right of them.
    disabled = [[SILVER] * len(PAGE[0]) for _ in PAGE]
    for y, row in enumerate(PAGE):
        for x, ch in enumerate(row):
            if ch in "#d":
                if y + 1 < len(PAGE) and x + 1 < len(row):
                    disabled[y + 1][x + 1] = WHITE
    for y, row in enumerate(PAGE):
        for x, ch in enumerate(row):
            if ch in "#d":
                disabled[y][x] = GREY
    return [normal[y] + disabled[y] for y in range(len(PAGE))]


def main():
    down = list(reversed(UP))
    with open("bitmap/KITSPINUP.bmp", "wb") as f:
        f.write(bmp_mono(UP))
    with open("bitmap/KITSPINDOWN.bmp", "wb") as f:
        f.write(bmp_mono(down))
    with open("bitmap/CHECK_IMAGES.bmp", "wb") as f:
        f.write(bmp_16(check_images()))
    arrows = {"PREV1": PREV1, "PREV2": PREV2,
              "NEXT1": [row[::-1] for row in PREV1], "NEXT2": [row[::-1] for row in PREV2]}
    for name, picture in arrows.items():
        with open("bitmap/%s.bmp" % name, "wb") as f:
            f.write(bmp_16(glyph_rows(picture, {"#": BLACK, ".": SILVER})))
    with open("bitmap/DEDITBMP.bmp", "wb") as f:
        f.write(bmp_16(dedit_rows()))
    with open("bitmap/FEDITBMP.bmp", "wb") as f:
        f.write(bmp_16(folder_image()))
    with open("cursor/KIT_HANDCUR.cur", "wb") as f:
        f.write(cur_mono(HAND, HAND_HOT))
    with open("cursor/KIT_DRAGCUR.cur", "wb") as f:
        f.write(cur_mono(DRAG, DRAG_HOT))


if __name__ == "__main__":
    main()
