#!/usr/bin/python3
"""Makes the PNG test files and their reference decodings.

Run once from this folder with Debian's python3 (python3-pil), ImageMagick and
pngcheck installed, giving the built rasteron-tool for the files of our own writer:
    /usr/bin/python3 make.py ../../../build/test/imaging/cli/rasteron-tool

good/ours_*.png  files our writer made, passed by pngcheck and decoded by Pillow
                 to the pixels they were made from (the 24-bit ones) at fixture time.
good/NAME.png    files the reader must load; good/NAME.ppm is Pillow's decoding
                 reduced to what the reader keeps (8-bit R, G, B: the high byte
                 of 16-bit samples, alpha dropped).
bad/NAME.png     damaged or unsupported files.
manifest.txt     one line per file: NAME RESULT [key=value ...], where RESULT
                 is ok, EInvalidImage or EReadError, and the keys give what the
                 load reports (bits, color, indexed, interlaced, transparent,
                 back = GFXtra32::back_color in hex). A refused file ends with
                 reason=TEXT: what the refusal's reason says (to the line's end).
"""
import io
import os
import random
import struct
import subprocess
import sys
import zlib

from PIL import Image

SIG = b"\x89PNG\r\n\x1a\n"
ADAM7 = [(8, 0, 8, 0), (8, 0, 8, 4), (8, 4, 4, 0), (4, 0, 4, 2), (4, 2, 2, 0), (2, 0, 2, 1), (2, 1, 1, 0)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

manifest = []


def chunk(kind, data, crc=None):
    if crc is None:
        crc = zlib.crc32(kind + data)
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc & 0xFFFFFFFF)


def chunks_of(png):
    """[(type, data)] of a PNG file."""
    out, i = [], 8
    while i < len(png):
        n = struct.unpack(">I", png[i:i + 4])[0]
        out.append((png[i + 4:i + 8], png[i + 8:i + 8 + n]))
        i += 12 + n
    return out


def assemble(parts):
    return SIG + b"".join(chunk(k, d) for k, d in parts)


# ---- a PNG writer of our own, for what the usual tools do not write ----------

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def filter_row(kind, row, prior, bpp):
    out = bytearray(len(row))
    for i, x in enumerate(row):
        a = row[i - bpp] if i >= bpp else 0
        b = prior[i]
        c = prior[i - bpp] if i >= bpp else 0
        pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out[i] = (x - pred) & 0xFF
    return bytes(out)


def pack(samples, depth):
    """Samples (ints) to bytes, most significant bits first."""
    if depth == 8:
        return bytes(samples)
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc = bits = 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def raw_data(pixels, w, h, depth, ctype, interlace, filters):
    """pixels[y][x] is a tuple of samples. filters: a filter type per row, cycled."""
    ch = CHANNELS[ctype]
    bpp = max(1, depth * ch // 8)
    passes = ADAM7 if interlace else [(1, 0, 1, 0)]
    out, n = bytearray(), 0
    for rs, r0, cs, c0 in passes:
        xs = range(c0, w, cs)
        if not xs:
            continue
        prior = None
        for y in range(r0, h, rs):
            row = pack([s for x in xs for s in pixels[y][x]], depth)
            prior = prior or bytes(len(row))
            kind = filters[n % len(filters)]
            n += 1
            out += bytes([kind]) + filter_row(kind, row, prior, bpp)
            prior = row
    return bytes(out)


def make(w, h, depth, ctype, pixels, interlace=0, filters=(0, 1, 2, 3, 4), before=(), after=(),
         plte=None, idat_size=None, raw=None, level=9):
    data = zlib.compress(raw if raw is not None else raw_data(pixels, w, h, depth, ctype, interlace, filters), level)
    parts = [(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, ctype, 0, 0, interlace))]
    if plte is not None:
        parts.append((b"PLTE", bytes(plte)))
    parts += list(before)
    size = idat_size or len(data)
    parts += [(b"IDAT", data[i:i + size]) for i in range(0, len(data), size)]
    parts += list(after) + [(b"IEND", b"")]
    return assemble(parts)


# ---- reference decodings -------------------------------------------------------

def reference(png):
    """Pillow's decoding as 8-bit RGB bytes."""
    im = Image.open(io.BytesIO(png))
    im.load()
    if im.mode in ("I", "I;16", "I;16B"):
        px = [v >> 8 for v in im.getdata()]
        return Image.frombytes("L", im.size, bytes(px)).convert("RGB")
    if im.mode in ("LA", "La"):
        return im.getchannel(0).convert("RGB")
    if im.mode == "RGBA":
        return im.convert("RGB")  # Pillow drops alpha without blending
    return im.convert("RGB")


def save(folder, name, png, result="ok", ref=True, ref_png=None, **keys):
    os.makedirs(folder, exist_ok=True)
    with open(f"{folder}/{name}.png", "wb") as f:
        f.write(png)
    if result == "ok" and ref:
        im = reference(ref_png or png)
        with open(f"{folder}/{name}.ppm", "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % im.size + im.tobytes())
    reason = keys.pop("reason", None)
    assert (reason is None) == (result == "ok"), name
    fields = " ".join(f"{k}={v}" for k, v in keys.items())
    if reason:
        fields += f" reason={reason}"
    manifest.append(f"{folder}/{name} {result} {fields.strip()}".rstrip())


def header_keys(png, transparent=0, back=None):
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunks_of(png)[0][1])
    assert transparent or ctype == 3 or all(k != b"tRNS" for k, _ in chunks_of(png)), "an unexpected tRNS"
    keys = dict(width=w, height=h, bits=depth * (3 if ctype in (2, 6) else 1) + (depth if ctype & 4 else 0),
                color=int(bool(ctype & 2)), indexed=int(bool(ctype & 1)), interlaced=interlace,
                transparent=transparent)
    if back is not None:
        keys["back"] = "%06x" % back
    return keys


def im_convert(src_png, *args):
    return subprocess.run(["convert", "png:-", *args, "-define", "png:exclude-chunks=date,time", "png:-"], input=src_png, stdout=subprocess.PIPE,
                          check=True).stdout


def ihdr(png):
    return struct.unpack(">IIBBBBB", chunks_of(png)[0][1])


# ---- the pictures ----------------------------------------------------------------

rng = random.Random(1)
W, H = 19, 13  # odd sizes: partial bytes at low depths and uneven Adam7 passes


def picture(w=W, h=H):
    """RGBA: gradients with some noise and a few flat areas, so every filter matters."""
    im = Image.new("RGBA", (w, h))
    for y in range(h):
        for x in range(w):
            r = (x * 255 // max(1, w - 1))
            g = (y * 255 // max(1, h - 1))
            b = (r ^ g) if (x // 4 + y // 3) % 2 else 128
            noise = rng.randrange(-12, 13)
            a = 255 if x < w // 2 else (x * 37 + y * 11) & 0xFF
            im.putpixel((x, y), (max(0, min(255, r + noise)), g, b, a))
    return im


def samples(png):
    """pixels[y][x] as sample tuples at the file's depth (16-bit colour rebuilt from 8 bits)."""
    w, h, depth, ctype = ihdr(png)[:4]
    im = Image.open(io.BytesIO(png))
    if ctype == 3:
        return [[(im.getpixel((x, y)),) for x in range(w)] for y in range(h)]
    mode = {0: "L", 2: "RGB", 4: "LA", 6: "RGBA"}[ctype]
    if im.mode in ("I", "I;16", "I;16B"):
        return [[(im.getpixel((x, y)),) for x in range(w)] for y in range(h)]
    im = im.convert(mode)
    scale = (lambda v: v * 257) if depth == 16 else (lambda v: v >> (8 - depth))
    px = [[im.getpixel((x, y)) for x in range(w)] for y in range(h)]
    return [[tuple(scale(v) for v in (p if isinstance(p, tuple) else (p,))) for p in r] for r in px]


def to_png(im, **kw):
    buf = io.BytesIO()
    im.save(buf, "PNG", **kw)
    return buf.getvalue()


def main():
    base = picture()
    good = "good"

    # Every colour type and bit depth. Pillow writes what it can; ImageMagick the rest.
    pil = {
        "g1": base.convert("L").convert("1"),
        "g8": base.convert("L"),
        "rgb8": base.convert("RGB"),
        "rgba8": base,
        "ga8": base.convert("LA"),
    }
    for name, im in pil.items():
        png = to_png(im)
        save(good, name, png, **header_keys(png))
    g16 = Image.frombytes("I;16", base.size, b"".join(struct.pack("<H", v * 257 + (v & 7)) for v in
                                                      base.convert("L").getdata()))
    png = to_png(g16)
    assert ihdr(png)[2:4] == (16, 0), ihdr(png)
    save(good, "g16", png, **header_keys(png))
    for colors, bits in ((2, 1), (4, 2), (16, 4), (256, 8)):
        im = base.convert("RGB").quantize(colors=colors, dither=Image.Dither.NONE)
        png = to_png(im, bits=bits)
        assert ihdr(png)[2:4] == (bits, 3), (bits, ihdr(png))
        save(good, f"p{bits}", png, **header_keys(png))

    src = to_png(base)
    src_rgb = to_png(base.convert("RGB"))  # no alpha: ImageMagick would keep it as a tRNS
    magick = {
        "g2": ["-colorspace", "Gray", "-depth", "2", "-define", "png:bit-depth=2", "-define", "png:color-type=0"],
        "g4": ["-colorspace", "Gray", "-depth", "4", "-define", "png:bit-depth=4", "-define", "png:color-type=0"],
        "rgb16": ["-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=2"],
        "rgba16": ["-depth", "16", "-define", "png:bit-depth=16", "-define", "png:color-type=6"],
        "ga16": ["-colorspace", "Gray", "-depth", "16", "-define", "png:bit-depth=16", "-define",
                 "png:color-type=4"],
    }
    want = {"g2": (2, 0), "g4": (4, 0), "rgb16": (16, 2), "rgba16": (16, 6), "ga16": (16, 4)}
    for name, args in magick.items():
        png = im_convert(src if name in ("rgba16", "ga16") else src_rgb, *args)
        assert ihdr(png)[2:4] == want[name], (name, ihdr(png))
        save(good, name, png, **header_keys(png))

    # Interlaced: every colour type and depth again, written with Adam7 by ImageMagick.
    for name in ["g1", "g2", "g4", "g8", "g16", "rgb8", "rgb16", "p1", "p2", "p4", "p8", "ga8", "ga16",
                 "rgba8", "rgba16"]:
        with open(f"{good}/{name}.png", "rb") as f:
            plain = f.read()
        depth, ctype = ihdr(plain)[2:4]
        args = ["-interlace", "PNG", "-define", f"png:bit-depth={depth}", "-define", f"png:color-type={ctype}"]
        if ctype == 3:
            args = ["-interlace", "PNG", "-define", "png:preserve-colormap=true"]
        png = im_convert(plain, *args)
        if ihdr(png)[2:5] != (depth, ctype, 1):
            # ImageMagick chose a layout of its own: write the same samples ourselves.
            png = make(W, H, depth, ctype, samples(plain), interlace=1,
                       plte=Image.open(io.BytesIO(plain)).getpalette() if ctype == 3 else None)
        save(good, f"{name}i", png, **header_keys(png))

    # Each filter type on its own, at several pixel sizes.
    for filt in range(5):
        png = im_convert(src_rgb, "-quality", f"9{filt}", "-define", "png:color-type=2", "-define", "png:bit-depth=8")
        save(good, f"f{filt}_rgb8", png, **header_keys(png))
    rgba = [[base.getpixel((x, y)) for x in range(W)] for y in range(H)]
    for filt in (1, 3, 4):
        px16 = [[tuple(v * 257 ^ (x * 3 + y) for v in p) for x, p in enumerate(r)] for y, r in enumerate(rgba)]
        png = make(W, H, 16, 6, px16, filters=(filt,))
        save(good, f"f{filt}_rgba16", png, **header_keys(png))
        grey = [[(p[0] >> 7,) for p in r] for r in rgba]
        png = make(W, H, 1, 0, grey, filters=(filt,))
        save(good, f"f{filt}_g1", png, **header_keys(png))

    # Small and thin images; width 1 leaves Adam7 passes 2, 4 and 6 empty.
    for (w, h) in ((1, 1), (1, 9), (9, 1), (3, 2)):
        px = [[(rng.randrange(256), rng.randrange(256), rng.randrange(256)) for _ in range(w)] for _ in range(h)]
        for il in (0, 1):
            png = make(w, h, 8, 2, px, interlace=il)
            save(good, f"size{w}x{h}{'i' if il else ''}", png, **header_keys(png))

    # Palette sizes: a PLTE shorter than the depth allows (missing entries are black).
    px = [[((x + y) % 4,) for x in range(W)] for y in range(H)]
    short = make(W, H, 2, 3, px, plte=[255, 0, 0, 0, 255, 0])
    # Pillow's view of indices past the PLTE is its own; ours is black, made here.
    save(good, "p2_short_plte", short, ref=False, **header_keys(short))
    colours = {0: (255, 0, 0), 1: (0, 255, 0)}
    with open(f"{good}/p2_short_plte.ppm", "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (W, H) + bytes(c for r in px for (i,) in r for c in colours.get(i, (0, 0, 0))))
    px8 = [[(rng.randrange(3),) for x in range(W)] for y in range(H)]
    png = make(W, H, 8, 3, px8, plte=[10, 20, 30, 40, 50, 60, 70, 80, 90])
    save(good, "p8_3colours", png, **header_keys(png))

    # Transparency and background: palette tRNS, grey and colour tRNS, bKGD before and after.
    pal = [0, 0, 0, 200, 10, 20, 30, 40, 50]
    tr = [(b"tRNS", bytes([255, 0, 0]))]
    png = make(W, H, 8, 3, px8, plte=pal, before=tr)
    save(good, "trns_palette", png, **header_keys(png, 1, 0xC80A14))
    png = make(W, H, 8, 3, px8, plte=pal, before=[(b"tRNS", bytes([255, 128]))])
    save(good, "trns_palette_partial", png, **header_keys(png, 0, 0))
    png = make(W, H, 8, 3, px8, plte=pal, before=[(b"bKGD", b"\x02")])
    save(good, "bkgd_palette", png, **header_keys(png, 0, 0x1E2832))
    png = make(W, H, 8, 3, px8, plte=pal, before=tr + [(b"bKGD", b"\x02")])
    save(good, "trns_then_bkgd", png, **header_keys(png, 1, 0xC80A14))
    png = make(W, H, 8, 3, px8, plte=pal, before=[(b"bKGD", b"\x02")] + tr)
    save(good, "bkgd_then_trns", png, **header_keys(png, 1, 0xC80A14))
    g2 = [[((x * y) % 4,) for x in range(W)] for y in range(H)]
    png = make(W, H, 2, 0, g2, before=[(b"tRNS", b"\x00\x02")])
    save(good, "trns_grey2", png, **header_keys(png, 1, 0xAAAAAA))
    g16px = [[(x * 3000 + y,) for x in range(W)] for y in range(H)]
    png = make(W, H, 16, 0, g16px, before=[(b"bKGD", b"\x12\x34")])
    save(good, "bkgd_grey16", png, **header_keys(png, 0, 0x121212))
    rgb = [[p[:3] for p in r] for r in rgba]
    png = make(W, H, 8, 2, rgb, before=[(b"tRNS", b"\x00\x11\x00\x22\x00\x33")])
    save(good, "trns_rgb8", png, **header_keys(png, 1, 0x112233))
    rgb16 = [[tuple(v * 257 for v in p) for p in r] for r in rgb]
    png = make(W, H, 16, 2, rgb16, before=[(b"bKGD", b"\xAB\xCD\x12\x34\x56\x78")])
    save(good, "bkgd_rgb16", png, **header_keys(png, 0, 0xAB1256))

    # Chunks the reader passes over: gAMA (no correction), text, PLTE in a colour
    # image, an unknown chunk with a wrong CRC, a chunk before IHDR's... IHDR stays first.
    png = make(W, H, 8, 2, rgb, plte=[1, 2, 3], before=[(b"gAMA", struct.pack(">I", 100000)),
                                                         (b"tEXt", b"Comment\0hello")])
    save(good, "ancillary", png, **header_keys(png))
    raw = bytearray(png)
    at = raw.index(b"tEXt") + 4 + len(b"Comment\0hello")
    raw[at] ^= 0xFF  # the text chunk's CRC: skipped untested
    # Pillow refuses the damaged text chunk; the pixels are those of the intact file.
    save(good, "text_bad_crc", bytes(raw), ref_png=png, **header_keys(png))

    # Compressed data over many IDAT chunks: one byte each, and with empty chunks among them.
    png = make(W, H, 8, 6, rgba, idat_size=1)
    save(good, "idat_1byte", png, **header_keys(png))
    parts = chunks_of(make(W, H, 8, 2, rgb, idat_size=50, interlace=1))
    spread = []
    for k, d in parts:
        spread.append((k, d))
        if k == b"IDAT":
            spread.append((b"IDAT", b""))
    png = assemble(spread)
    save(good, "idat_empty_between", png, **header_keys(png))
    # Stored (uncompressed) deflate blocks and fixed-code blocks.
    rawrows = raw_data(rgb, W, H, 8, 2, 0, (0, 1, 2, 3, 4))
    png = make(W, H, 8, 2, rgb, raw=rawrows, level=0)
    save(good, "deflate_stored", png, **header_keys(png))
    co = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_FIXED)
    fixed = co.compress(rawrows) + co.flush()
    png = assemble([(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)), (b"IDAT", fixed), (b"IEND", b"")])
    save(good, "deflate_fixed", png, **header_keys(png))

    # ---- damaged and unsupported ----------------------------------------------------
    bad = "bad"
    ok = make(W, H, 8, 2, rgb, idat_size=200)
    okp = make(W, H, 4, 3, [[((x + y) % 16,) for x in range(W)] for y in range(H)], plte=list(range(48)),
               before=[(b"tRNS", b"\xFF\x00"), (b"bKGD", b"\x01")])

    def flip_crc(png, kind, nth=0):
        raw, i, seen = bytearray(png), 8, 0
        while True:
            n = struct.unpack(">I", raw[i:i + 4])[0]
            if raw[i + 4:i + 8] == kind:
                if seen == nth:
                    raw[i + 8 + n] ^= 0x01
                    return bytes(raw)
                seen += 1
            i += 12 + n

    def replace(png, kind, data):
        return assemble([(k, data if k == kind else d) for k, d in chunks_of(png)])

    n_idat = sum(1 for k, _ in chunks_of(ok) if k == b"IDAT")
    assert n_idat >= 3, n_idat
    save(bad, "crc_ihdr", flip_crc(ok, b"IHDR"), "EInvalidImage", reason="bad IHDR CRC")
    save(bad, "crc_plte", flip_crc(okp, b"PLTE"), "EInvalidImage", reason="bad PLTE CRC")
    save(bad, "crc_trns", flip_crc(okp, b"tRNS"), "EInvalidImage", reason="bad tRNS CRC")
    okp_opaque = assemble([(k, d) for k, d in chunks_of(okp) if k != b"tRNS"])
    save(bad, "crc_bkgd", flip_crc(okp_opaque, b"bKGD"), "EInvalidImage", reason="bad bKGD CRC")
    save(bad, "crc_idat_first", flip_crc(ok, b"IDAT", 0), "EInvalidImage", reason="bad IDAT CRC")
    save(bad, "crc_idat_last", flip_crc(ok, b"IDAT", n_idat - 1), "EInvalidImage", reason="bad IDAT CRC")
    # Cut in the signature, after it, in IHDR, before IDAT, in the compressed
    # data, in its Adler-32 and in the last IDAT's CRC.
    for cut, reason in ((4, "file ends in the signature"), (8, "file ends before IHDR"), (20, "file ends in IHDR"),
                        (33, "file ends before IDAT"), (len(ok) // 2, "compressed data ends early"),
                        (len(ok) - 20, "compressed data ends early"), (len(ok) - 14, "file ends in IDAT")):
        save(bad, f"truncated_{cut}", ok[:cut], "EReadError", reason=reason)
    save(bad, "no_idat", assemble([(k, d) for k, d in chunks_of(ok) if k != b"IDAT"]), "EReadError",
         reason="file ends before IDAT")
    save(bad, "no_plte", assemble([(k, d) for k, d in chunks_of(okp) if k != b"PLTE"]), "EReadError",
         reason="file ends before PLTE")
    rows = bytearray(raw_data(rgb, W, H, 8, 2, 0, (0,)))
    rows[(W * 3 + 1) * 5] = 5  # row 5's filter type
    save(bad, "filter_type_5", make(W, H, 8, 2, rgb, raw=bytes(rows)), "EInvalidImage", reason="row filter 5 in row 5")
    short_rows = raw_data(rgb, W, H - 2, 8, 2, 0, (1,))
    save(bad, "too_few_rows", make(W, H, 8, 2, rgb, raw=short_rows), "EInvalidImage",
         reason=f"deflate data ends after {(H - 2) * (W * 3 + 1)} bytes")
    # Rows 3 bytes short: read as whole rows, a pixel byte lands where row 3's
    # filter type belongs before the data runs out.
    narrow = raw_data([r[:-1] for r in rgb], W - 1, H, 8, 2, 0, (2,))
    save(bad, "rows_too_short", make(W, H, 8, 2, rgb, raw=narrow), "EInvalidImage", reason="row filter 163 in row 3")
    data = b"".join(d for k, d in chunks_of(ok) if k == b"IDAT")
    for name, z, reason in (("zlib_header", b"\x78\x9D" + data[2:], "bad zlib header check"),
                            ("zlib_dictionary", b"\x78\xBB" + data[2:], "zlib preset dictionary"),
                            ("zlib_method", b"\x79\x9C" + data[2:], "zlib method 9"),
                            ("adler", data[:-1] + bytes([data[-1] ^ 1]), "bad Adler-32")):
        png = assemble([(b"IHDR", chunks_of(ok)[0][1]), (b"IDAT", z), (b"IEND", b"")])
        save(bad, name, png, "EInvalidImage", reason=reason)
    # The compressed data interrupted by another chunk.
    png = assemble([(b"IHDR", chunks_of(ok)[0][1]), (b"IDAT", data[:40]), (b"tEXt", b"a\0b"),
                    (b"IDAT", data[40:]), (b"IEND", b"")])
    save(bad, "idat_interrupted", png, "EInvalidImage", reason="image data ends at a tEXt chunk")
    # Lengths: above 2^31 - 1 in a chunk the reader skips and in IDAT; wrong-sized chunks.
    big = struct.pack(">I", 0x80000000)
    i = ok.index(b"IDAT") - 4
    save(bad, "length_2g_idat", ok[:i] + big + ok[i + 4:], "EInvalidImage", reason="IDAT chunk length 2147483648")
    i = okp.index(b"bKGD") - 4
    save(bad, "length_2g_skipped", okp[:i] + struct.pack(">I", 0xFFFFFFF4) + okp[i + 4:], "EInvalidImage",
         reason="bKGD chunk length 4294967284")
    save(bad, "plte_not_triples", replace(okp, b"PLTE", bytes(47)), "EInvalidImage", reason="PLTE of 47 bytes")
    save(bad, "plte_too_long", replace(okp, b"PLTE", bytes(771)), "EInvalidImage", reason="PLTE of 771 bytes")
    save(bad, "trns_too_long", replace(okp, b"tRNS", bytes(257)), "EInvalidImage", reason="tRNS of 257 bytes")
    save(bad, "trns_grey_too_long", make(W, H, 2, 0, g2, before=[(b"tRNS", bytes(7))]), "EInvalidImage",
         reason="tRNS of 7 bytes")
    save(bad, "bkgd_too_long", replace(okp_opaque, b"bKGD", bytes(7)), "EInvalidImage", reason="bKGD of 7 bytes")
    # After a tRNS that marked transparency a bKGD is skipped unread, so its length does not matter.
    png = replace(okp, b"bKGD", bytes(7))
    save(good, "bkgd_skipped_after_trns", png, **header_keys(png, 1, 0x030405))
    save(bad, "ihdr_short", replace(ok, b"IHDR", chunks_of(ok)[0][1][:12]), "EInvalidImage", reason="short IHDR")
    # Headers the reader refuses (TestStream gives -1).
    for name, (depth, ctype, comp, filt, il, reason) in {
            "colour_type_1": (8, 1, 0, 0, 0, "colour type 1"), "colour_type_5": (8, 5, 0, 0, 0, "colour type 5"),
            "colour_type_7": (8, 7, 0, 0, 0, "colour type 7"),
            "rgb_depth_4": (4, 2, 0, 0, 0, "depth 4 for colour type 2"),
            "palette_depth_16": (16, 3, 0, 0, 0, "depth 16 for colour type 3"),
            "grey_depth_3": (3, 0, 0, 0, 0, "depth 3 for colour type 0"),
            "compression_1": (8, 2, 1, 0, 0, "compression method 1"),
            "filter_method_1": (8, 2, 0, 1, 0, "filter method 1"),
            "interlace_2": (8, 2, 0, 0, 2, "interlace method 2")
    }.items():
        save(bad, name, replace(ok, b"IHDR", struct.pack(">IIBBBBB", W, H, depth, ctype, comp, filt, il)),
             "EInvalidImage", refused=1, reason=reason)
    for name, (w, h, reason) in {"width_0": (0, H, "width 0"), "height_0": (W, 0, "height 0"),
                                 "width_2g": (0x80000000, 1, "width 2147483648")}.items():
        save(bad, name, replace(ok, b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)), "EInvalidImage",
             refused=1, reason=reason)

    # Our writer's files: sound to pngcheck, and Pillow sees the pixels we wrote.
    tool = sys.argv[1]
    with open("source.ppm", "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % base.size + base.convert("RGB").tobytes())
    for name, args in {"ours_rgb": [], "ours_rgb_i": ["interlaced=1"], "ours_p8": ["bits=8"],
                       "ours_p4_i": ["bits=4", "interlaced=1"], "ours_p2": ["bits=2"],
                       "ours_p1_i": ["bits=1", "interlaced=1"]}.items():
        subprocess.run([tool, "encode", "source.ppm", f"{good}/{name}.png", *args], check=True)
        subprocess.run(["pngcheck", "-q", f"{good}/{name}.png"], check=True)
        with open(f"{good}/{name}.png", "rb") as f:
            png = f.read()
        if not args or args == ["interlaced=1"]:
            assert reference(png).tobytes() == base.convert("RGB").tobytes(), name
        save(good, name, png, **header_keys(png, back=None if "bits" in str(args) else 0))
    os.remove("source.ppm")

    with open("manifest.txt", "w") as f:
        f.write("\n".join(manifest) + "\n")
    # pngcheck agrees that the loadable files are sound, but for those bent on purpose.
    bent = {"text_bad_crc", "ancillary", "bkgd_skipped_after_trns"}
    names = [n.split()[0] for n in manifest if n.startswith("good/")]
    subprocess.run(["pngcheck", "-q"] + [f"{n}.png" for n in names if n.split("/")[1] not in bent], check=True)


if __name__ == "__main__":
    main()
