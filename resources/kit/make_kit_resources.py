#!/usr/bin/env python3
"""Writes the kit's bitmaps and cursors: the spin button's arrows KITSPINUP and
KITSPINDOWN (6 x 6 monochrome BMP, black arrows on white) and the cursors
KIT_HANDCUR and KIT_DRAGCUR (32 x 32 monochrome CUR with their masks).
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


def main():
    down = list(reversed(UP))
    with open("bitmap/KITSPINUP.bmp", "wb") as f:
        f.write(bmp_mono(UP))
    with open("bitmap/KITSPINDOWN.bmp", "wb") as f:
        f.write(bmp_mono(down))
    with open("cursor/KIT_HANDCUR.cur", "wb") as f:
        f.write(cur_mono(HAND, HAND_HOT))
    with open("cursor/KIT_DRAGCUR.cur", "wb") as f:
        f.write(cur_mono(DRAG, DRAG_HOT))


if __name__ == "__main__":
    main()
