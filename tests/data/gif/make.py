#!/usr/bin/env python3
"""Makes the GIF fixtures and their reference decodings.

Run from anywhere with Debian's python3 (python3-pil), ImageMagick and
gifsicle installed; CI only reads the files it leaves:
    python3 tests/data/gif/make.py

Files:
- pil_*, im_*, gs_*: written by Pillow, ImageMagick and gifsicle (animations
  with each disposal method, local tables, interlaced and transparent frames,
  gifsicle -O3 frame differences, 1-bit images).
- lzw_*: code streams written by this script's own coder where no tool writes
  them (deferred clear codes, no leading clear code, data after the end code,
  a minimum code size below the table's bits, indices past the table).
- bad_base.gif: an intact two-frame file; bad/bad_*.gif: damaged files cut or
  changed from it.
- ref/NAME.K.ppm: frame K of NAME composed over the frames before it: frame 0
  fills the screen with the background colour (the frame's palette at the
  screen's background index); a frame before K with disposal 2 fills its
  rectangle with that colour instead of being drawn, one with disposal 3 is
  not drawn; a frame's transparent index leaves the pixel alone, except when
  frame 0 itself is wanted. Each frame's indices come from Pillow decoding
  that frame alone, so the composition checks our LZW coder, interlacing and
  clipping against another decoder; and every frame equals Pillow's own
  frame sequence except where PILLOW_DIFFERS says why not.
- ref/frames.txt: "NAME FRAMES" per readable file.
"""
import os
import random
import shutil
import struct
import subprocess
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REF = os.path.join(HERE, "ref")
BAD = "bad"  # the damaged files, below HERE


# ---- reading GIF structure ----------------------------------------------------

def read_blocks(data, pos):
    """Sub-blocks from pos; returns (payload, position after the terminator)."""
    out = bytearray()
    while True:
        n = data[pos]
        pos += 1
        if n == 0:
            return bytes(out), pos
        out += data[pos:pos + n]
        pos += n


def parse(data):
    assert data[:3] == b"GIF"
    sw, sh, packed, bg, _ = struct.unpack("<HHBBB", data[6:13])
    pos = 13
    gpal = [0] * 256
    gbits = (packed & 7) + 1
    if packed & 0x80:
        n = 1 << gbits
        for i in range(n):
            r, g, b = data[pos + 3 * i:pos + 3 * i + 3]
            gpal[i] = r << 16 | g << 8 | b
        pos += 3 * n
    frames = []
    gce = (0, 0)
    while pos < len(data):
        b = data[pos]
        pos += 1
        if b == 0x21:
            label = data[pos]
            pos += 1
            payload, pos = read_blocks(data, pos)
            if label == 0xF9 and len(payload) >= 4:
                gce = (payload[0], payload[3])
        elif b == 0x2C:
            left, top, w, h, ip = struct.unpack("<HHHHB", data[pos:pos + 9])
            pos += 9
            pal = list(gpal)
            pbytes = None
            if ip & 0x80:
                pal = [0] * 256
                n = 1 << ((ip & 7) + 1)
                for i in range(n):
                    r, g, b2 = data[pos + 3 * i:pos + 3 * i + 3]
                    pal[i] = r << 16 | g << 8 | b2
                pbytes = data[pos:pos + 3 * n]
                pos += 3 * n
            m = data[pos]
            start = pos
            pos += 1
            _, pos = read_blocks(data, pos)
            frames.append(dict(left=left, top=top, w=w, h=h, interlaced=bool(ip & 0x40), pal=pal,
                               gce_packed=gce[0], transparent=gce[1], m=m, lzw=data[start:pos]))
            gce = (0, 0)
        else:
            break
    return dict(w=sw, h=sh, bg=bg, frames=frames)


def frame_indices(f):
    """The frame's indices as Pillow decodes the frame alone."""
    w, h = f["w"], f["h"]
    # A colourful table keeps Pillow in palette mode, so pixels are indices.
    table = b"".join(bytes((i, 255 - i, (i * 7) & 255)) for i in range(256))
    gif = (b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, 0, 0) + table +
           b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0x40 if f["interlaced"] else 0) +
           f["lzw"] + b"\x3b")
    im = Image.open(__import__("io").BytesIO(gif))
    im.load()
    assert im.mode == "P", im.mode
    assert im.size == (w, h)
    return list(im.getdata())


def compose(info, k, indices):
    W, H = info["w"], info["h"]
    canvas = [0] * (W * H)
    frames = info["frames"]
    for i in range(k + 1):
        f = frames[i]
        pal = f["pal"]
        bgc = pal[info["bg"]]
        if i == 0:
            canvas = [bgc] * (W * H)
        disposal = (f["gce_packed"] >> 2) & 7
        rect = [(x, y) for y in range(f["top"], min(H, f["top"] + f["h"]))
                for x in range(f["left"], min(W, f["left"] + f["w"]))]
        if i < k and disposal == 2:
            for x, y in rect:
                canvas[y * W + x] = bgc
            continue
        if i < k and disposal == 3:
            continue
        trans = f["transparent"] if (f["gce_packed"] & 1) and k != 0 else None
        idx = indices[i]
        for x, y in rect:
            v = idx[(y - f["top"]) * f["w"] + (x - f["left"])]
            if v != trans:
                canvas[y * W + x] = pal[v]
    return canvas


def write_ppm(path, w, h, pixels):
    with open(path, "wb") as fp:
        fp.write(b"P6\n%d %d\n255\n" % (w, h))
        fp.write(bytes(c for p in pixels for c in (p >> 16 & 255, p >> 8 & 255, p & 255)))


# ---- our own code streams -----------------------------------------------------

def lzw_encode(indices, m, initial_clear=True, defer=None):
    """The codes and their widths. defer: None clears as soon as the
    dictionary is full; a number keeps the full dictionary for that many codes
    before the clear; -1 never clears. Widths follow the decoder, which adds
    its entry one code after the encoder does."""
    clear, end = 1 << m, (1 << m) + 1
    out = []
    width = m + 1
    dec_next = clear + 2  # the decoder's next free code
    dec_fresh = True
    enc_table = {}
    enc_next = clear + 2
    full_run = 0

    def emit(code):
        nonlocal width, dec_next, dec_fresh
        out.append((code, width))
        if code == clear:
            width, dec_next, dec_fresh = m + 1, clear + 2, True
            return
        if code == end:
            return
        if dec_fresh:
            dec_fresh = False
            return
        if dec_next < 4096:
            dec_next += 1
            if dec_next == (1 << width) and width < 12:
                width += 1

    if initial_clear:
        emit(clear)
    prefix = None
    for k in indices:
        if prefix is None:
            prefix = (k,)
            continue
        s = prefix + (k,)
        if s in enc_table:
            prefix = s
            continue
        emit(enc_table[prefix] if len(prefix) > 1 else prefix[0])
        if enc_next < 4096:
            enc_table[s] = enc_next
            enc_next += 1
        else:
            full_run += 1
            if defer is not None and defer >= 0 and full_run > defer:
                emit(clear)
                enc_table = {}
                enc_next = clear + 2
                full_run = 0
        prefix = (k,)
    emit(enc_table[prefix] if len(prefix) > 1 else prefix[0])
    emit(end)
    return out


def pack(codes, tail=b""):
    acc = nbits = 0
    data = bytearray()
    for code, width in codes:
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            data.append(acc & 255)
            acc >>= 8
            nbits -= 8
    if nbits:
        data.append(acc & 255)
    return bytes(data) + tail


def sub_blocks(data, terminator=True, size=255):
    out = bytearray()
    for i in range(0, len(data), size):
        chunk = data[i:i + size]
        out.append(len(chunk))
        out += chunk
    if terminator:
        out.append(0)
    return bytes(out)


def table_bytes(pal, bits):
    return b"".join(bytes((p >> 16 & 255, p >> 8 & 255, p & 255)) for p in pal[:1 << bits])


def build_gif(w, h, gpal, gbits, frames, bg=0, version=b"89a"):
    """frames: dicts with left, top, w, h, indices or raw, m, and optional gce,
    lpal/lbits, interlaced, tail (bytes after the end code), no_end, no_term."""
    out = bytearray(b"GIF" + version)
    packed = (0x80 | 0x70 | (gbits - 1)) if gpal else 0x70
    out += struct.pack("<HHBBB", w, h, packed, bg, 0)
    if gpal:
        out += table_bytes(gpal, gbits)
    for f in frames:
        if "gce" in f:
            out += b"\x21\xf9\x04" + bytes((f["gce"][0], 0, 0, f["gce"][1])) + b"\x00"
        ip = 0x40 if f.get("interlaced") else 0
        if "lpal" in f:
            ip |= 0x80 | (f["lbits"] - 1)
        out += b"\x2c" + struct.pack("<HHHHB", f["left"], f["top"], f["w"], f["h"], ip)
        if "lpal" in f:
            out += table_bytes(f["lpal"], f["lbits"])
        if "raw" in f:
            out += f["raw"]
            continue
        rows = f["indices"]
        if f.get("interlaced"):
            order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, f["h"], step)]
            rows = [v for y in order for v in f["indices"][y * f["w"]:(y + 1) * f["w"]]]
        codes = lzw_encode(rows, f["m"], f.get("initial_clear", True), f.get("defer"))
        if f.get("no_end"):
            codes = codes[:-1]
        out += bytes((f["m"],)) + sub_blocks(pack(codes), terminator=False)
        if f.get("tail"):
            out += sub_blocks(f["tail"], terminator=False)
        out += b"\x00"
    out += b"\x3b"
    return bytes(out)


# ---- sources --------------------------------------------------------------------

def palette(n, seed):
    rnd = random.Random(seed)
    return [rnd.randrange(1 << 24) for _ in range(n)] + [0] * (256 - n)


def pattern(w, h, colors, seed):
    """Stripes, blobs and some noise: compressible but not trivial."""
    rnd = random.Random(seed)
    out = []
    for y in range(h):
        for x in range(w):
            v = ((x // 3 + y // 2) + seed) % colors
            if (x - w // 2) ** 2 + (y - h // 2) ** 2 < (min(w, h) // 3) ** 2:
                v = (v * 7 + 3) % colors
            if rnd.random() < 0.08:
                v = rnd.randrange(colors)
            out.append(v)
    return out


def rgb_frame(w, h, seed):
    im = Image.new("RGB", (w, h))
    rnd = random.Random(seed)
    px = im.load()
    for y in range(h):
        for x in range(w):
            px[x, y] = ((x * 8 + seed * 40) & 255, (y * 10 + seed * 25) & 255, ((x ^ y) * 5) & 255)
    for _ in range(3):
        x0, y0 = rnd.randrange(w), rnd.randrange(h)
        c = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
        for y in range(y0, min(h, y0 + h // 3)):
            for x in range(x0, min(w, x0 + w // 3)):
                px[x, y] = c
    return im


def run(*args):
    subprocess.run(args, check=True)


# ---- the files ------------------------------------------------------------------

def tool_files(tmp):
    made = []
    # Pillow: still images, 1-bit, disposal methods, interlace, transparency.
    rgb_frame(40, 30, 1).quantize(256).save("pil_still.gif")
    made.append("pil_still.gif")
    one = Image.new("1", (33, 17))
    one.putdata([(x * y + x // 3) % 3 == 0 for y in range(17) for x in range(33)])
    one.save("pil_1bit.gif")
    made.append("pil_1bit.gif")
    frames = [rgb_frame(32, 24, s).quantize(16 + 8 * s) for s in range(4)]
    for d in range(4):
        name = "pil_disp%d.gif" % d
        frames[0].save(name, save_all=True, append_images=frames[1:], disposal=d, duration=50, loop=0)
        made.append(name)
    frames[0].save("pil_interlaced.gif", save_all=True, append_images=frames[1:], interlace=True, disposal=[0, 2, 1, 0])
    made.append("pil_interlaced.gif")
    tframes = [rgb_frame(30, 20, s + 5).quantize(32) for s in range(3)]
    tframes[0].save("pil_transparent.gif", save_all=True, append_images=tframes[1:], transparency=3,
                    disposal=[1, 2, 0], duration=40)
    made.append("pil_transparent.gif")

    # ImageMagick: frames placed with -page, each disposal method, interlace.
    for i in range(4):
        rgb_frame(12 + 4 * i, 10 + 2 * i, i + 20).save(os.path.join(tmp, "f%d.png" % i))
    rgb_frame(36, 28, 30).save(os.path.join(tmp, "base.png"))
    f = lambda i: os.path.join(tmp, "f%d.png" % i)
    base = os.path.join(tmp, "base.png")
    for dispose in ("None", "Background", "Previous"):
        name = "im_disp_%s.gif" % dispose.lower()
        run("convert", "-dispose", dispose, "-delay", "10", "-page", "36x28+0+0", base,
            "-page", "+3+2", f(0), "-page", "+15+9", f(1), "-page", "+8+12", f(2), "-page", "+20+1", f(3), name)
        made.append(name)
    still = os.path.join(tmp, "i.png")
    rgb_frame(29, 37, 40).quantize(64).convert("RGB").save(still)
    run("convert", "-interlace", "GIF", still, "im_interlaced_still.gif")
    made.append("im_interlaced_still.gif")
    run("convert", "-interlace", "GIF", "-dispose", "Background", "-page", "36x28+0+0", base, "-page", "+5+3", f(2),
        "-page", "+17+11", f(3), "im_interlaced_anim.gif")
    made.append("im_interlaced_anim.gif")
    run("convert", "-dispose", "None", "-page", "36x28+0+0", base, "(", f(1), "-transparent", "#000000",
        "-fuzz", "30%", "-transparent", "red", ")", "-page", "+4+4", "(", f(3), "-alpha", "set", "-channel", "A",
        "-fx", "(i+j)%3==0?0:1", "+channel", ")", "im_transparent.gif")
    made.append("im_transparent.gif")
    run("convert", "-size", "21x13", "pattern:checkerboard", "-monochrome", "im_1bit.gif")
    made.append("im_1bit.gif")

    # gifsicle: local colour tables from merged inputs, -O3 frame differences,
    # interlace, disposal and transparency options.
    parts = []
    for i in range(4):
        p = os.path.join(tmp, "g%d.gif" % i)
        rgb_frame(28, 20, 50 + i).quantize(8 << (i % 3)).save(p)
        parts.append(p)
    run("gifsicle", "--no-warnings", "-o", "gs_local.gif", "-d", "5", parts[0], "-D", "previous", parts[1],
        "-D", "background", "-p", "6,4", parts[2], "-D", "none", parts[3])
    made.append("gs_local.gif")
    # An animation with small moving changes, then gifsicle's strongest optimiser.
    anim = []
    for i in range(5):
        im = rgb_frame(34, 26, 60).copy()
        px = im.load()
        for y in range(6):
            for x in range(8):
                px[(3 + 5 * i + x) % 34, (4 + 3 * i + y) % 26] = (255, 255 - 40 * i, 0)
        anim.append(im.quantize(64, method=Image.Quantize.MEDIANCUT))
    plain = os.path.join(tmp, "plain.gif")
    anim[0].save(plain, save_all=True, append_images=anim[1:], optimize=False, disposal=1)
    run("gifsicle", "--no-warnings", "-O3", plain, "-o", "gs_O3.gif")
    made.append("gs_O3.gif")
    run("gifsicle", "--no-warnings", "-O3", "-i", plain, "-o", "gs_O3_interlaced.gif")
    made.append("gs_O3_interlaced.gif")
    run("gifsicle", "--no-warnings", "-t", "#000000", "-D", "previous", "-o", "gs_transparent.gif", parts[0],
        parts[1], parts[2])
    made.append("gs_transparent.gif")
    return made


def crafted_files():
    made = []

    def write(name, *args, **kw):
        data = build_gif(*args, **kw)
        # Pillow must read back what this script's coder wrote.
        frames = parse(data)["frames"]
        for f, src in zip(frames, args[4]):
            assert frame_indices(f) == src["indices"], name
        open(name, "wb").write(data)
        made.append(name)

    # Noise fills the dictionary within a few thousand pixels.
    rnd = random.Random(7)
    w, h = 96, 80
    noise = [rnd.randrange(256) for _ in range(w * h)]
    pal = palette(256, 3)
    for name, defer in (("lzw_deferred_clear.gif", 300), ("lzw_never_clear.gif", -1)):
        write(name, w, h, pal, 8, [dict(left=0, top=0, w=w, h=h, indices=noise, m=8, defer=defer)])
    pix = pattern(23, 19, 16, 4)
    write("lzw_no_initial_clear.gif", 23, 19, palette(16, 4), 4, [
        dict(left=0, top=0, w=23, h=19, indices=pix, m=4, initial_clear=False)])
    # A 256-entry table with a minimum code size of 4: valid, the frame uses 16 colours.
    write("lzw_small_code_size.gif", 23, 19, palette(256, 5), 8, [
        dict(left=0, top=0, w=23, h=19, indices=pix, m=4)])
    # Indices 4 to 7 lie past a 4-entry table: black.
    write("lzw_past_table.gif", 17, 9, palette(4, 6), 2, [
        dict(left=0, top=0, w=17, h=9, indices=pattern(17, 9, 8, 6), m=3)], bg=1)
    # Frame 0 carries sub-blocks after its end code, frame 1 has no end code;
    # frame 2 must still be found.
    a, b, c = pattern(20, 14, 4, 1), pattern(10, 6, 4, 2), pattern(8, 8, 4, 3)
    write("lzw_block_walk.gif", 20, 14, palette(4, 8), 2, [
        dict(left=0, top=0, w=20, h=14, indices=a, m=2, tail=b"\x12\x34\x56" * 30),
        dict(left=3, top=2, w=10, h=6, indices=b, m=2, no_end=True),
        dict(left=11, top=5, w=8, h=8, indices=c, m=2)], bg=2)
    # Frames crossing the screen's right and bottom edges, one interlaced.
    d, e = pattern(16, 12, 8, 9), pattern(9, 21, 8, 10)
    write("lzw_clipped.gif", 20, 10, palette(8, 9), 3, [
        dict(left=8, top=4, w=16, h=12, indices=d, m=3),
        dict(left=2, top=3, w=9, h=21, indices=e, m=3, interlaced=True, gce=(0x05, 1)),
        dict(left=25, top=1, w=4, h=4, indices=[1] * 16, m=3)], bg=5)
    # Local tables, transparency and each disposal method, one frame each.
    frames = []
    spots = [(0, 0, 26, 18), (4, 3, 12, 9), (10, 6, 14, 10), (2, 8, 9, 7), (15, 1, 10, 12), (6, 4, 11, 8)]
    gces = [(0x00, 0), (0x09, 2), (0x05, 0), (0x0D, 1), (0x04, 0), (0x01, 3)]
    for i, (x, y, fw, fh) in enumerate(spots):
        fr = dict(left=x, top=y, w=fw, h=fh, indices=pattern(fw, fh, 8, 20 + i), m=3, gce=gces[i])
        if i % 2:
            fr["lpal"], fr["lbits"] = palette(8, 40 + i), 3
        frames.append(fr)
    write("lzw_disposal.gif", 26, 18, palette(8, 30), 3, frames, bg=6)
    # No global table: frames bring local ones.
    write("lzw_local_only.gif", 12, 10, None, 1, [
        dict(left=0, top=0, w=12, h=10, indices=pattern(12, 10, 2, 11), m=2, lpal=palette(2, 12), lbits=1),
        dict(left=2, top=2, w=6, h=5, indices=pattern(6, 5, 32, 13), m=5, lpal=palette(32, 14), lbits=5)], bg=1)
    return made


def damaged_files():
    good = build_gif(48, 32, palette(4, 50), 2, [
        dict(left=0, top=0, w=48, h=32, indices=pattern(48, 32, 4, 51), m=2),
        dict(left=4, top=4, w=6, h=5, indices=pattern(6, 5, 4, 52), m=2)])
    open("bad_base.gif", "wb").write(good)
    head = 13 + 12  # screen descriptor and a 4-entry table
    first_data = head + 10  # the first frame's minimum code size byte
    made = {}

    def frame(m=2, codes=None, w=4, h=3, blocks=None):
        if blocks is None:
            blocks = sub_blocks(pack(codes))
        return (good[:head] + b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0) + bytes((m,)) + blocks + b"\x3b")

    made["bad_signature.gif"] = b"GIX" + good[3:]
    made["bad_short_header.gif"] = good[:10]
    made["bad_short_table.gif"] = good[:head - 5]
    # Cut after the first of the frame's sub-blocks.
    assert good[first_data + 1] == 255
    made["bad_short_data.gif"] = good[:first_data + 2 + 255 + 10]
    made["bad_no_trailer.gif"] = good[:-1]
    made["bad_block.gif"] = good[:head] + b"\x99" + good[head:]
    made["bad_code_size_1.gif"] = frame(m=1, codes=[(2, 2), (0, 2), (1, 2), (3, 2)])
    made["bad_code_size_12.gif"] = frame(m=12, codes=[(4096, 13), (1, 13), (4097, 13)])
    # A code past the next free code: clear, 1, then 9 (next free is 6).
    made["bad_code.gif"] = frame(codes=[(4, 3), (1, 3), (7, 3), (5, 3)])
    # The end code after 2 of 12 pixels.
    made["bad_early_end.gif"] = frame(codes=[(4, 3), (1, 3), (2, 3), (5, 3)])
    # A code above the clear code straight after it.
    made["bad_after_clear.gif"] = frame(codes=[(4, 3), (6, 3), (5, 3)])
    # The terminator while pixels are still needed.
    made["bad_short_blocks.gif"] = frame(blocks=sub_blocks(pack([(4, 3), (1, 3), (2, 3)])))
    # A frame larger than the 16-bit sizes allow nothing; a huge screen must not be
    # allocated blindly: 65535 x 65535.
    made["bad_huge_screen.gif"] = good[:6] + struct.pack("<HH", 65535, 65535) + good[10:]
    os.makedirs(BAD, exist_ok=True)
    for name, data in made.items():
        open(os.path.join(BAD, name), "wb").write(data)
    return ["bad_base.gif"] + sorted(made)


# Where Pillow's own frame sequence composes differently, and why; every
# other frame must equal Pillow's.
PILLOW_DIFFERS = {
    # Disposal 2 of a frame with a transparent index clears to transparent there.
    ("pil_transparent.gif", 2), ("lzw_disposal.gif", 2), ("lzw_disposal.gif", 3), ("lzw_disposal.gif", 4),
    ("lzw_disposal.gif", 5),
    # Disposal 3 of frame 0 keeps frame 0 there; here it restores the background.
    ("im_disp_previous.gif", 1), ("im_disp_previous.gif", 2), ("im_disp_previous.gif", 3),
    ("im_disp_previous.gif", 4),
    # Indices past the table are not black there.
    ("lzw_past_table.gif", 0),
    # Frames past the screen's edge grow the screen there; here they are clipped.
    ("lzw_clipped.gif", 0), ("lzw_clipped.gif", 1), ("lzw_clipped.gif", 2),
}


def pillow_frame(name, k):
    im = Image.open(name)
    im.seek(k)
    return [r << 16 | g << 8 | b for r, g, b in im.convert("RGB").getdata()]


def references(names):
    if os.path.isdir(REF):
        shutil.rmtree(REF)
    os.makedirs(REF)
    manifest = []
    for name in names:
        info = parse(open(name, "rb").read())
        indices = [frame_indices(f) for f in info["frames"]]
        for k in range(len(info["frames"])):
            frame = compose(info, k, indices)
            if (name, k) not in PILLOW_DIFFERS:
                assert pillow_frame(name, k) == frame, (name, k)
            write_ppm(os.path.join(REF, "%s.%d.ppm" % (name, k)), info["w"], info["h"], frame)
        manifest.append("%s %d" % (name, len(info["frames"])))
    open(os.path.join(REF, "frames.txt"), "w").write("\n".join(manifest) + "\n")


def main():
    os.chdir(HERE)
    for folder in (".", BAD):
        if os.path.isdir(folder):
            for old in os.listdir(folder):
                if old.endswith(".gif"):
                    os.remove(os.path.join(folder, old))
    with tempfile.TemporaryDirectory() as tmp:
        readable = tool_files(tmp)
    readable += crafted_files()
    damaged_files()
    references(readable)


if __name__ == "__main__":
    main()
