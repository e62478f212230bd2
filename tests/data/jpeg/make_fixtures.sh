#!/usr/bin/env bash
# Makes the JPEG reader's fixtures. Run once from this folder; needs python3,
# libjpeg-turbo-progs (cjpeg, djpeg) and ImageMagick (convert, for CMYK).
#   *.jpg       the files the tests load
#   ref/*.pnm   each loadable file decoded by `djpeg -dct int -nosmooth`
# Crafted variants are patched from cjpeg output by the python snippets below.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

./make_source.py 61 47 "$tmp/photo.ppm"
./make_source.py 61 47 "$tmp/photo.pgm" grey
./make_source.py 17 17 "$tmp/p17.ppm"
./make_source.py 1 1 "$tmp/p1.ppm"
./make_source.py 33 9 "$tmp/p33x9.ppm"
./make_source.py 7 13 "$tmp/g7x13.pgm" grey
./make_source.py 48 32 "$tmp/p48x32.ppm"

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

# Kinds the reader refuses.
c refused_arith.jpg -quality 85 -arithmetic "$tmp/photo.ppm"
c refused_1x2.jpg   -quality 85 -sample 1x2 "$tmp/photo.ppm"
c refused_rgb.jpg   -quality 85 -rgb "$tmp/photo.ppm"
convert "$tmp/photo.ppm" -colorspace CMYK -quality 85 refused_cmyk.jpg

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

r1 = bytearray(open("restart_1.jpg", "rb").read())
sos = r1.index(b"\xff\xda")
# Fill bytes before the first restart marker.
i = r1.index(b"\xff\xd0", sos)
open("restart_fill.jpg", "wb").write(bytes(r1[:i]) + b"\xff\xff\xff" + bytes(r1[i:]))
# RST3 where RST2 belongs: a skipped restart number.
i = r1.index(b"\xff\xd2", sos)
r1[i + 1] = 0xD3
open("restart_skipped.jpg", "wb").write(bytes(r1))
PY

mkdir -p ref
rm -f ref/*
for f in *.jpg; do
  # no_tables.jpg is compared with q50_420's reference: djpeg has no default DQT.
  case $f in refused_*|restart_skipped.jpg|no_tables.jpg) continue ;; esac
  # exit status 2 is a warning (extras.jpg has bytes djpeg calls extraneous)
  djpeg -dct int -nosmooth -pnm -outfile "ref/${f%.jpg}.pnm" "$f" || [ $? -eq 2 ]
done
