#!/usr/bin/env bash
# Makes the JPEG fixtures. Run once, from anywhere; needs python3,
# libjpeg-turbo-progs (cjpeg, djpeg) and ImageMagick (convert, for CMYK).
#   *.jpg        the files the reader's tests load
#   bad/*.jpg    kinds the reader refuses, and a skipped restart number
#   ref/*.pnm    each loadable file decoded by `djpeg -dct int -nosmooth`
#   enc_*.jpg    the writer's exact-byte examples (see the last part)
# Crafted variants are patched from cjpeg output by the python snippets below.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# ---- sources ------------------------------------------------------------------
# Deterministic photo-like pictures: smooth colour gradients, soft round shapes,
# a hard black-and-white edge, a fine texture and noise; enough to give every
# kind of coefficient and to drive samples past 0 and 255 after decoding.
python3 - "$tmp" <<'PY'
import math
import sys


def source(w, h, out, grey=False):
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


tmp = sys.argv[1]
source(61, 47, f"{tmp}/photo.ppm")
source(61, 47, f"{tmp}/photo.pgm", grey=True)
source(17, 17, f"{tmp}/p17.ppm")
source(1, 1, f"{tmp}/p1.ppm")
source(33, 9, f"{tmp}/p33x9.ppm")
source(7, 13, f"{tmp}/g7x13.pgm", grey=True)
source(48, 32, f"{tmp}/p48x32.ppm")
PY

# ---- the reader's files -------------------------------------------------------
# Three one-component sequential scans, and unusual progressive scripts.
printf '0;\n1;\n2;\n' > "$tmp/seq3.txt"
cat > "$tmp/prog_odd.txt" <<'SCANS'
0: 0-0, 0, 2;
1: 0-0, 0, 1;
2: 0-0, 0, 0;
0: 0-0, 2, 1;
0: 0-0, 1, 0;
1: 0-0, 1, 0;
0: 1-2, 0, 1;
0: 3-63, 0, 3;
1: 1-63, 0, 0;
2: 1-63, 0, 0;
0: 1-2, 1, 0;
0: 3-63, 3, 2;
0: 3-63, 2, 1;
0: 3-63, 1, 0;
SCANS

c() { out=$1; shift; cjpeg -dct int -outfile "$out" "$@"; }

c base_444.jpg     -quality 85 -sample 1x1 "$tmp/photo.ppm"
c base_420.jpg     -quality 85 "$tmp/photo.ppm"
c base_422.jpg     -quality 85 -sample 2x1 "$tmp/photo.ppm"
c optimized.jpg    -quality 85 -optimize "$tmp/photo.ppm"
c grey.jpg         -quality 85 -grayscale "$tmp/photo.pgm"
c q100.jpg         -quality 100 -sample 1x1 "$tmp/photo.ppm"
c q3_16bit.jpg     -quality 3 "$tmp/photo.ppm"
c restart_1.jpg    -quality 85 -restart 1B "$tmp/photo.ppm"
c restart_row.jpg  -quality 85 -sample 2x1 -restart 1 "$tmp/photo.ppm"
c prog_420.jpg     -quality 85 -progressive "$tmp/photo.ppm"
c prog_444.jpg     -quality 85 -progressive -sample 1x1 "$tmp/photo.ppm"
c prog_grey.jpg    -quality 85 -progressive -grayscale "$tmp/photo.pgm"
c prog_restart.jpg -quality 85 -progressive -restart 2B "$tmp/photo.ppm"
c prog_odd.jpg     -quality 90 -scans "$tmp/prog_odd.txt" -restart 5B "$tmp/photo.ppm"
c seq3_420.jpg     -quality 85 -scans "$tmp/seq3.txt" "$tmp/photo.ppm"
c seq3_restart.jpg -quality 85 -scans "$tmp/seq3.txt" -restart 3B "$tmp/photo.ppm"
c odd_17_420.jpg   -quality 90 "$tmp/p17.ppm"
c odd_1_420.jpg    -quality 90 "$tmp/p1.ppm"
c odd_33x9_422p.jpg -quality 90 -sample 2x1 -progressive "$tmp/p33x9.ppm"
c odd_7x13_grey.jpg -quality 90 -grayscale "$tmp/g7x13.pgm"
c q50_420.jpg      -quality 50 "$tmp/p48x32.ppm"
# Coded in RGB: components 'R', 'G', 'B' and an Adobe marker of transform 0.
c rgb.jpg          -quality 85 -rgb "$tmp/photo.ppm"
c rgb_prog.jpg     -quality 85 -rgb -progressive "$tmp/photo.ppm"

# Kinds the reader refuses.
mkdir -p bad
c bad/refused_arith.jpg -quality 85 -arithmetic "$tmp/photo.ppm"
c bad/refused_1x2.jpg   -quality 85 -sample 1x2 "$tmp/photo.ppm"
convert "$tmp/photo.ppm" -colorspace CMYK -quality 85 bad/refused_cmyk.jpg

python3 - <<'PY'
import struct

def segments(data):
    """Splits a JPEG into (marker, bytes) up to SOS; the rest is one tail."""
    out, i = [(0xD8, data[:2])], 2
    while True:
        m = data[i + 1]
        n = struct.unpack(">H", data[i + 2:i + 4])[0]
        if m == 0xDA:
            out.append((None, data[i:]))
            return out
        out.append((m, data[i:i + 2 + n]))
        i += 2 + n

q50 = open("q50_420.jpg", "rb").read()
# Without quantisation and Huffman tables: the defaults are the ones cjpeg used.
open("no_tables.jpg", "wb").write(b"".join(s for m, s in segments(q50) if m not in (0xDB, 0xC4)))

# APP1 (Exif), a comment, two 0xFF 0x00 pairs and fill bytes before markers.
segs = segments(q50)
exif = b"Exif\0\0MM\0\x2a\0\0\0\x08" + bytes(range(40))
app1 = b"\xff\xe1" + struct.pack(">H", len(exif) + 2) + exif
com = b"\xff\xfe" + struct.pack(">H", 14) + b"hello, world"
parts = []
for m, s in segs:
    if m == 0xDB:
        parts += [app1, com, b"\xff\x00\xff\x00", b"\xff\xff"]
    parts.append(s)
open("extras.jpg", "wb").write(b"".join(parts))

# RGB said one way only: by the component ids without the Adobe marker, and
# by the Adobe marker with components 1, 2, 3.
rgb = open("rgb.jpg", "rb").read()
open("rgb_ids.jpg", "wb").write(b"".join(s for m, s in segments(rgb) if m != 0xEE))
ided = bytearray(rgb)
sof, sos = ided.index(b"\xff\xc0"), ided.index(b"\xff\xda")
for i, at in enumerate((sof + 10, sof + 13, sof + 16, sos + 5, sos + 7, sos + 9)):
    ided[at] = i % 3 + 1
open("rgb_adobe.jpg", "wb").write(bytes(ided))

r1 = bytearray(open("restart_1.jpg", "rb").read())
sos = r1.index(b"\xff\xda")
# Fill bytes before the first restart marker.
i = r1.index(b"\xff\xd0", sos)
open("restart_fill.jpg", "wb").write(bytes(r1[:i]) + b"\xff\xff\xff" + bytes(r1[i:]))
# RST3 where RST2 belongs: a skipped restart number.
i = r1.index(b"\xff\xd2", sos)
r1[i + 1] = 0xD3
open("bad/restart_skipped.jpg", "wb").write(bytes(r1))
PY

mkdir -p ref
rm -f ref/*
for f in *.jpg; do
  # no_tables.jpg is compared with q50_420's reference: djpeg has no default DQT.
  # The writer's examples have no reference: they are compared byte for byte.
  case $f in enc_*|no_tables.jpg) continue ;; esac
  # exit status 2 is a warning (extras.jpg has bytes djpeg calls extraneous)
  djpeg -dct int -nosmooth -pnm -outfile "ref/${f%.jpg}.pnm" "$f" || [ $? -eq 2 ]
done

# ---- the writer's exact-byte examples -----------------------------------------
#   enc_mid_grey.jpg       8 x 8 pixels of (128, 128, 128), colour, quality 75
#   enc_mid_grey_grey.jpg  the same picture written as grey
# Mid-grey gives level-shifted samples of 0 in every component, so every
# coefficient is 0 and the coded data is fixed. cjpeg writes such a file with
# the same baseline layout (JFIF 1.01 without units, the quality-scaled
# standard quantisation tables, 1x1 sampling, the standard Huffman tables, one
# scan); the writer adds its comment segment after the JFIF segment.
{ printf 'P6\n8 8\n255\n'; head -c 192 /dev/zero | tr '\0' '\200'; } > "$tmp/mid.ppm"
{ printf 'P5\n8 8\n255\n'; head -c 64 /dev/zero | tr '\0' '\200'; } > "$tmp/mid.pgm"
cjpeg -quality 75 -sample 1x1 -baseline -dct int -outfile "$tmp/colour.jpg" "$tmp/mid.ppm"
cjpeg -quality 75 -grayscale -baseline -dct int -outfile "$tmp/grey.jpg" "$tmp/mid.pgm"

python3 - "$tmp" <<'PY'
import sys
tmp = sys.argv[1]
com = b"\xff\xfe\x00\x0e" + b"Dorvain Ltd."
for src, out in (("colour.jpg", "enc_mid_grey.jpg"), ("grey.jpg", "enc_mid_grey_grey.jpg")):
    d = open(f"{tmp}/{src}", "rb").read()
    assert d[:4] == b"\xff\xd8\xff\xe0" and d[4:6] == b"\x00\x10", "SOI and a 16-byte JFIF segment first"
    open(out, "wb").write(d[:20] + com + d[20:])
PY

# Both still decode to mid-grey.
for f in enc_mid_grey.jpg enc_mid_grey_grey.jpg; do
  djpeg -pnm "$f" | tail -c +12 | od -An -tx1 -v | tr -s ' \n' '\n\n' | grep -v '^$' | sort -u | grep -qx 80
done
