#!/usr/bin/env bash
# Makes the JPEG writer's exact-byte examples. Run once from this folder;
# needs libjpeg-turbo-progs (cjpeg, djpeg) and python3.
#   enc_mid_grey.jpg       8 x 8 pixels of (128, 128, 128), colour, quality 75
#   enc_mid_grey_grey.jpg  the same picture written as grey
# Mid-grey gives level-shifted samples of 0 in every component, so every
# coefficient is 0 and the coded data is fixed. cjpeg writes such a file with
# the same baseline layout (JFIF 1.01 without units, the quality-scaled
# standard quantisation tables, 1x1 sampling, the standard Huffman tables, one
# scan); the writer adds its comment segment after the JFIF segment.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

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
