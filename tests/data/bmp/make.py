#!/usr/bin/python3
"""Makes the bitmap fixtures of this folder and their reference decodings.

Each NAME.bmp comes with NAME.ppm: the pixels Pillow decodes from that file,
as 8-bit RGB. Files are written by ImageMagick (BMP2 = core header, BMP3 =
40-byte header, BMP = 124-byte header), netpbm's ppmtobmp (OS/2 core and
Windows headers) and Pillow; the variants none of them writes (top-down rows,
RLE4, run-length escapes, uncommon bit fields) are put together below from
the same sources. Where Pillow refuses a variant ImageMagick decodes the
reference; files whose escapes the two read differently from the format's
rules (runs across row ends, deltas) are compared with the image they were put
together from.

Run from anywhere: /usr/bin/python3 tests/data/bmp/make.py
"""
import io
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


def run(*args):
    subprocess.run(args, check=True)


def reference(name, expect=None):
    """Stores the reference decoding of NAME.bmp as NAME.ppm: Pillow's, or
    ImageMagick's where Pillow refuses the variant, or the image the file was
    put together from (expect) where the file holds what neither reads alike."""
    path = out(name + ".bmp")
    if expect is not None:
        im = expect
    else:
        try:
            im = Image.open(path)
            im.load()
        except Exception:
            ppm = tmp(name + ".ppm")
            run("convert", path, "ppm:" + ppm)
            im = Image.open(ppm)
            print(name, ": reference by ImageMagick")
    im.convert("RGB").save(out(name + ".ppm"))


# ---- sources ---------------------------------------------------------------

rnd = random.Random(1234)


def rgb_source(w, h):
    im = Image.new("RGB", (w, h))
    im.putdata([(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)) for _ in range(w * h)])
    return im


def palette_source(w, h, colours, runs):
    """A P image whose rows mix runs, alternations and noise."""
    im = Image.new("P", (w, h))
    pal = []
    for i in range(colours):
        pal += [(i * 53 + 17) % 256, (i * 101 + 5) % 256, (i * 29 + 200) % 256]
    im.putpalette(pal + [0] * (768 - len(pal)))
    data = []
    for y in range(h):
        x = 0
        while x < w:
            kind = rnd.randrange(3) if runs else 2
            n = min(w - x, rnd.randrange(1, 12))
            a, b = rnd.randrange(colours), rnd.randrange(colours)
            for k in range(n):
                data.append(a if kind == 0 else (a if k % 2 == 0 else b) if kind == 1
                            else rnd.randrange(colours))
            x += n
    im.putdata(data)
    return im


rgb = rgb_source(13, 7)
rgb.save(tmp("rgb.png"))
rgb.save(tmp("rgb.ppm"))
pal256 = palette_source(21, 9, 200, True)
pal256.save(tmp("pal256.png"))
pal16 = palette_source(13, 7, 16, True)
pal16.save(tmp("pal16.png"))
pal16.convert("RGB").save(tmp("pal16.ppm"))
mono = palette_source(37, 5, 2, True)
mono.save(tmp("mono.png"))
mono.convert("RGB").save(tmp("mono.ppm"))

# ---- ImageMagick -----------------------------------------------------------

run("convert", tmp("rgb.png"), "BMP2:" + out("im_core_24.bmp"))
run("convert", tmp("rgb.png"), "BMP3:" + out("im_info_24.bmp"))
run("convert", tmp("rgb.png"), "BMP:" + out("im_v5_24.bmp"))
run("convert", tmp("pal256.png"), "-type", "palette", "-compress", "None", "BMP3:" + out("im_info_8.bmp"))
run("convert", tmp("pal256.png"), "-type", "palette", "-compress", "RLE", "BMP3:" + out("im_rle8.bmp"))
run("convert", tmp("pal16.png"), "-type", "palette", "BMP3:" + out("im_rle8_pal16.bmp"))
run("convert", tmp("mono.png"), "-type", "bilevel", "BMP3:" + out("im_info_1.bmp"))
run("convert", tmp("rgb.png"), "-define", "bmp:subtype=RGB565", "BMP:" + out("im_v5_565.bmp"))
run("convert", tmp("rgb.png"), "-define", "bmp:subtype=RGB555", "BMP:" + out("im_v5_555.bmp"))
run("convert", tmp("rgb.png"), "-alpha", "on", "-define", "bmp:subtype=ARGB4444", "BMP:" + out("im_v5_4444.bmp"))
run("convert", tmp("rgb.png"), "-alpha", "on", "-channel", "A", "-fx", "0.5",
    "BMP:" + out("im_v5_argb32.bmp"))
for n in ["im_core_24", "im_info_24", "im_v5_24", "im_info_8", "im_rle8", "im_rle8_pal16",
          "im_info_1", "im_v5_565", "im_v5_555", "im_v5_4444", "im_v5_argb32"]:
    reference(n)

# ---- netpbm ----------------------------------------------------------------

for hdr in ["os2", "windows"]:
    for bpp, src in [(1, "mono"), (4, "pal16"), (8, "pal16"), (24, "rgb")]:
        name = "pbm_%s_%d" % (hdr, bpp)
        with open(out(name + ".bmp"), "wb") as f:
            subprocess.run(["ppmtobmp", "-" + hdr, "-bpp", str(bpp), tmp(src + ".ppm")],
                           stdout=f, stderr=subprocess.DEVNULL, check=True)
        reference(name)

# ---- Pillow ----------------------------------------------------------------

rgba = rgb.convert("RGBA")
rgba.putalpha(Image.new("L", rgb.size, 1))  # a fourth byte of 1 in every pixel
rgba.save(out("pil_32.bmp"))
pal256.save(out("pil_8.bmp"))
mono.convert("1").save(out("pil_1.bmp"))
for n in ["pil_32", "pil_8", "pil_1"]:
    reference(n)

# ---- put together ----------------------------------------------------------


def bmp_file(width, height, bits, compression, pixels, table=b"", masks=None, used=0, header=40):
    info = struct.pack("<IiiHHIIiiII", header, width, height, 1, bits, compression, len(pixels),
                       2835, 2835, used, 0)
    if header > 40:
        extra = struct.pack("<III", *masks) if masks else b""
        info += extra + b"\0" * (header - 40 - len(extra))
        masks = None
    if masks:
        info += struct.pack("<III", *masks)
    offset = 14 + len(info) + len(table)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + table + pixels


def rows_bgr(im, top_down):
    w, h = im.size
    px = im.load()
    rows = []
    for y in range(h):
        row = b"".join(bytes((px[x, y][2], px[x, y][1], px[x, y][0])) for x in range(w))
        rows.append(row + b"\0" * (-len(row) % 4))
    return b"".join(rows if top_down else rows[::-1])


def write(name, data, expect=None):
    with open(out(name + ".bmp"), "wb") as f:
        f.write(data)
    reference(name, expect)


# Top-down 24-bit rows (negative height).
write("top_down_24", bmp_file(13, -7, 24, 0, rows_bgr(rgb, True)))


def pixels32(im, fn):
    w, h = im.size
    px = im.load()
    rows = [b"".join(struct.pack("<I", fn(*px[x, y])) for x in range(w)) for y in range(h)]
    return b"".join(rows[::-1])


# 32-bit bit fields in red, green, blue byte order, and 10-10-10 fields (from the source).
write("bf32_rgb", bmp_file(13, 7, 32, 3, pixels32(rgb, lambda r, g, b: r | g << 8 | b << 16 | 0x7F000000),
                           masks=(0xFF, 0xFF00, 0xFF0000)))
write("bf32_101010", bmp_file(13, 7, 32, 3,
                              pixels32(rgb, lambda r, g, b: (r << 22) | (g << 12) | (b << 2) | 3),
                              masks=(0x3FF00000, 0xFFC00, 0x3FF)), rgb)
# Masks kept inside a 108-byte header, with a 32-bit layout the general path reads.
write("v4_bf32_xbgr", bmp_file(13, 7, 32, 3, pixels32(rgb, lambda r, g, b: r << 8 | g << 16 | b << 24),
                               masks=(0xFF00, 0xFF0000, 0xFF000000), header=108), rgb)

# 8-bit table entries.
pal = pal16.getpalette()[:48]
table16 = b"".join(bytes((pal[3 * i + 2], pal[3 * i + 1], pal[3 * i], 0)) for i in range(16))
idx = list(pal16.getdata())
w, h = pal16.size


def rle8_rows(rows, eol_after_full=True):
    """RLE8 of rows (bottom row first): a run or a literal group, then end of line."""
    data = b""
    for row in rows:
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and row[x + n] == row[x] and n < 255:
                n += 1
            if n >= 2 or len(row) - x < 3:
                data += bytes((n, row[x]))
                x += n
            else:
                m = min(len(row) - x, 5)
                data += bytes((0, m)) + bytes(row[x:x + m]) + (b"\0" if m % 2 else b"")
                x += m
        if eol_after_full:
            data += b"\0\0"
    return data + b"\0\1"


rows = [idx[y * w:(y + 1) * w] for y in range(h)][::-1]
write("rle8_no_eol", bmp_file(w, h, 8, 1, rle8_rows(rows, False), table16, used=16))

# RLE8 with a delta and an early end of bitmap: the skipped and the missing
# pixels take entry 0 (from the source, with those pixels set to index 0).
expect = pal16.copy()
ex = expect.load()
data = bytes((3, 5, 2, 6)) + b"\0\2" + bytes((4, 1)) + bytes((4, 7))
# row 0 (bottom): 5 5 5 6 6, then move 4 right and 1 up -> x=9 of row 1.
data += b"\0\0" + bytes((13, 9)) + b"\0\1"
for y in range(h):
    for x in range(w):
        ex[x, y] = 0
for x in range(5):
    ex[x, h - 1] = 5 if x < 3 else 6
for x in range(9, 13):
    ex[x, h - 2] = 7
for x in range(13):
    ex[x, h - 3] = 9
write("rle8_delta_eob", bmp_file(w, h, 8, 1, data, table16, used=16), expect)

# RLE4 of the 16-colour source: alternating runs, literal groups and end of line.
data = b""
for row in rows:
    x = 0
    while x < len(row):
        n = 2 if len(row) - x >= 2 else 1
        while x + n < len(row) and row[x + n] == row[x + n % 2] and n < 255:
            n += 1
        if n >= 4 or len(row) - x < 3:
            data += bytes((n, row[x] << 4 | (row[x + 1] if n > 1 else 0)))
            x += n
        else:
            m = min(len(row) - x, 5)
            nib = row[x:x + m] + [0]
            packed = bytes(nib[k] << 4 | nib[k + 1] for k in range(0, m, 2))
            data += bytes((0, m)) + packed + (b"\0" if len(packed) % 2 else b"")
            x += m
    data += b"\0\0"
data += b"\0\1"
write("rle4", bmp_file(w, h, 4, 2, data, table16, used=16), pal16)

# RLE4 with a delta: row 0 gets 1 2 1 2, then 3 right and 2 up, a run of 10 x 0xAB.
expect = pal16.copy()
ex = expect.load()
for y in range(h):
    for x in range(w):
        ex[x, y] = 0
for x in range(4):
    ex[x, h - 1] = 1 if x % 2 == 0 else 2
for k in range(10):
    ex[7 + k - (13 if 7 + k >= 13 else 0), h - 3 - (1 if 7 + k >= 13 else 0)] = 0xA if k % 2 == 0 else 0xB
data = bytes((4, 0x12)) + b"\0\2" + bytes((3, 2)) + bytes((10, 0xAB)) + b"\0\1"
write("rle4_delta", bmp_file(w, h, 4, 2, data, table16, used=16), expect)

# RLE4 of an odd width (127): each row filled exactly by runs and 3-pixel
# absolute groups (0, 3, two data bytes: already a whole number of words, so no
# pad byte), then end of line. ImageMagick and netpbm decode it as the source;
# Pillow drops the last pixel of every odd group, so it is not the reference.
odd = palette_source(127, 5, 16, True)
odd_rows = []
for y in range(odd.size[1] - 1, -1, -1):
    odd_rows.append([odd.getpixel((x, y)) for x in range(odd.size[0])])
data = b""
for row in odd_rows:
    x = 0
    while x < len(row):
        if len(row) - x >= 3 and rnd.randrange(2):
            data += bytes((0, 3, row[x] << 4 | row[x + 1], row[x + 2] << 4))
            x += 3
        else:
            n = min(len(row) - x, rnd.randrange(1, 9))
            if any(row[x + k] != row[x + k % 2] for k in range(n)):
                n = min(n, 2)
            data += bytes((n, row[x] << 4 | (row[x + 1] if n > 1 else 0)))
            x += n
    data += b"\0\0"
data += b"\0\1"
odd_table = b"".join(bytes((odd.getpalette()[3 * i + 2], odd.getpalette()[3 * i + 1], odd.getpalette()[3 * i], 0))
                     for i in range(16))
write("rle4_odd_width", bmp_file(127, 5, 4, 2, data, odd_table, used=16), odd)
for tool in (["convert", out("rle4_odd_width.bmp"), "-depth", "8", "ppm:-"], ["bmptopnm", out("rle4_odd_width.bmp")]):
    got = Image.open(io.BytesIO(subprocess.run(tool, check=True, capture_output=True).stdout)).convert("RGB")
    assert got.tobytes() == odd.convert("RGB").tobytes(), tool[0] + " reads rle4_odd_width otherwise"

print("made", len([f for f in os.listdir(HERE) if f.endswith(".bmp")]), "files")
