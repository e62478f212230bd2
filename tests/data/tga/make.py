#!/usr/bin/python3
"""Makes the Targa fixtures of this folder and their reference decodings.

Each NAME.tga comes with NAME.ppm: the pixels Pillow decodes from that file,
as 8-bit RGB. Files are written by netpbm's ppmtotga (types 1, 2, 3, 9, 10,
11, bottom-up, a one-byte identifier), ImageMagick and Pillow (top-down and
bottom-up, with and without run-length packets); the variants none of them
writes (rows stored right to left, a colour map that starts past entry 0,
16-bit pixels, packets that run across row ends, grey below 8 bits) are put
together below. Where Pillow cannot read a file the reference is the image
it was put together from.

Run from anywhere: /usr/bin/python3 tests/data/tga/make.py
"""
import os
import random
import struct
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
TMP = tempfile.mkdtemp()


def out(name):
    return os.path.join(HERE, name)


def tmp(name):
    return os.path.join(TMP, name)


def reference(name, expect=None):
    im = expect
    if im is None:
        im = Image.open(out(name + ".tga"))
        im.load()
    im.convert("RGB").save(out(name + ".ppm"))


rnd = random.Random(4321)
W, H = 13, 7
rgb = Image.new("RGB", (W, H))
rgb.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(W * H)])
# Long runs as well, so the run-length writers make run packets.
for y in (1, 4):
    for x in range(W):
        rgb.putpixel((x, y), (10 * y, 200, 30))
rgb.save(tmp("rgb.ppm"))
rgb.save(tmp("rgb.png"))
pal = rgb.quantize(12)
grey = rgb.convert("L")

# ---- netpbm ----------------------------------------------------------------

for name, opts in [("pbm_rgb_rle", ["-rgb"]), ("pbm_rgb", ["-rgb", "-norle"]),
                   ("pbm_cmap_rle", ["-cmap"]), ("pbm_cmap", ["-cmap", "-norle"]),
                   ("pbm_mono_rle", ["-mono"]), ("pbm_mono", ["-mono", "-norle"])]:
    src = tmp("rgb.ppm")
    if "-cmap" in opts:
        pal.convert("RGB").save(tmp("pal.ppm"))
        src = tmp("pal.ppm")
    with open(out(name + ".tga"), "wb") as f:
        subprocess.run(["ppmtotga"] + opts + [src], stdout=f, stderr=subprocess.DEVNULL, check=True)
    reference(name)

# ---- ImageMagick -----------------------------------------------------------

subprocess.run(["convert", tmp("rgb.png"), "TGA:" + out("im_rgb.tga")], check=True)
subprocess.run(["convert", tmp("rgb.png"), "-compress", "RLE", "TGA:" + out("im_rgb_rle.tga")], check=True)
subprocess.run(["convert", tmp("rgb.png"), "-alpha", "on", "-channel", "A", "-fx", "0.25",
                "TGA:" + out("im_rgba.tga")], check=True)
for n in ["im_rgb", "im_rgb_rle", "im_rgba"]:
    reference(n)

# ---- Pillow ----------------------------------------------------------------

rgb.save(out("pil_top_rle.tga"), rle=True, orientation=1)
rgb.save(out("pil_top.tga"), orientation=1)
rgb.save(out("pil_bottom_rle.tga"), rle=True)
rgba = rgb.convert("RGBA")
rgba.putalpha(Image.new("L", rgb.size, 1))
rgba.save(out("pil_rgba_rle.tga"), rle=True)
pal.save(out("pil_pal_rle.tga"), rle=True)
grey.save(out("pil_grey.tga"))
for n in ["pil_top_rle", "pil_top", "pil_bottom_rle", "pil_rgba_rle", "pil_pal_rle", "pil_grey"]:
    reference(n)

# ---- put together ----------------------------------------------------------


def header(image_type, depth, descriptor, map_first=0, map_length=0, map_bits=0, id_len=0,
           width=W, height=H, origin=(0, 0)):
    return struct.pack("<BBBHHBHHHHBB", id_len, 1 if map_length else 0, image_type, map_first,
                       map_length, map_bits, origin[0], origin[1], width, height, depth, descriptor)


def pixel_bytes(p, depth):
    r, g, b = p[:3]
    if depth == 24:
        return bytes((b, g, r))
    if depth == 32:
        return bytes((b, g, r, 0x40))
    v = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3) | 0x8000  # bit 15 set: not a colour
    return struct.pack("<H", v)


def rows_of(im, top_down, right_to_left, depth, as_index=False):
    w, h = im.size
    px = im.load()
    rows = []
    for y in range(h):
        xs = range(w - 1, -1, -1) if right_to_left else range(w)
        rows.append([bytes((px[x, y],)) if as_index else pixel_bytes(px[x, y], depth) for x in xs])
    return rows if top_down else rows[::-1]


def raw(rows):
    return b"".join(b"".join(r) for r in rows)


def rle(rows, across_rows):
    """Run-length packets: runs of equal pixels, else raw packets of up to 5."""
    seqs = [sum(rows, [])] if across_rows else rows
    data = b""
    for s in seqs:
        i = 0
        while i < len(s):
            n = 1
            while i + n < len(s) and s[i + n] == s[i] and n < 128:
                n += 1
            if n >= 2:
                data += bytes((0x80 | (n - 1),)) + s[i]
            else:
                n = 1
                while i + n < len(s) and n < 5 and s[i + n] != s[i + n - 1]:
                    n += 1
                data += bytes((n - 1,)) + b"".join(s[i:i + n])
            i += n
    return data


def write(name, data, expect=None):
    with open(out(name + ".tga"), "wb") as f:
        f.write(data)
    reference(name, expect)


five = rgb.point(lambda v: (v >> 3) << 3 | v >> 5)  # what 5-bit channels widen to

# Rows stored right to left, plain and run-length encoded, bottom-up and top-down.
write("rtl_raw", header(2, 24, 0x10) + raw(rows_of(rgb, False, True, 24)))
write("rtl_rle_top", header(10, 24, 0x30) + rle(rows_of(rgb, True, True, 24), False))
# Packets that continue across row ends, 32-bit pixels with an alpha byte.
write("rle_across_rows", header(10, 32, 0x28) + rle(rows_of(rgb, True, False, 32), True))
# 16-bit pixels with bit 15 set; the reference is the 5-bit widening of the source.
write("rgb16", header(2, 16, 0x20) + raw(rows_of(rgb, True, False, 16)), five)
write("rgb16_rle_rtl", header(10, 16, 0x10) + rle(rows_of(rgb, False, True, 16), True), five)

# A colour map of 8 15-bit entries starting at entry 16; indices outside it are black.
idx = Image.new("L", (W, H))
idx.putdata([rnd.choice([0, 3, 16, 17, 18, 19, 20, 21, 22, 23, 23, 23, 200]) for _ in range(W * H)])
cmap_colours = [(rnd.randrange(32) << 3, rnd.randrange(32) << 3, rnd.randrange(32) << 3) for _ in range(8)]
cmap = b"".join(struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3) for r, g, b in cmap_colours)
expect = Image.new("RGB", (W, H))
for i, v in enumerate(idx.getdata()):
    c = cmap_colours[v - 16] if 16 <= v < 24 else (0, 0, 0)
    expect.putpixel((i % W, i // W), tuple(x | x >> 5 for x in c))
write("cmap_first16", header(9, 8, 0x20, 16, 8, 15, id_len=3) + b"abc" + cmap +
      rle(rows_of(idx, True, False, 8, True), True), expect)

# Grey of 4 bits in bytes: level i of 16 is i * 17.
g4 = Image.new("L", (W, H))
g4.putdata([rnd.randrange(16) for _ in range(W * H)])
write("grey4", header(3, 4, 0x20) + raw(rows_of(g4, True, False, 8, True)), g4.point(lambda v: v * 17))

print("made", len([f for f in os.listdir(HERE) if f.endswith(".tga")]), "files")
