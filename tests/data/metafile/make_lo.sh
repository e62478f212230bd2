#!/bin/sh
# Metafiles made by LibreOffice Draw run headless, from the SVG drawings below
# (shapes, a picture, text). Run once; the tests need only the results.
#   apt-get install libreoffice-draw-nogui python3-pil
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# An 8 x 8 picture: red top-left and bottom-right quarters, blue the others.
/usr/bin/python3 - "$tmp/pic.png" <<'PY'
import sys
from PIL import Image
im = Image.new('RGB', (8, 8))
for y in range(8):
    for x in range(8):
        im.putpixel((x, y), (255, 0, 0) if (x < 4) == (y < 4) else (0, 0, 255))
im.save(sys.argv[1])
PY
pic=$(base64 -w0 "$tmp/pic.png")

cat > "$tmp/lo_shapes.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="200px" height="150px" viewBox="0 0 200 150">
  <rect x="10" y="10" width="80" height="50" fill="#ff0000" stroke="#000000" stroke-width="2"/>
  <ellipse cx="150" cy="40" rx="35" ry="25" fill="#00ff00" stroke="none"/>
  <polygon points="20,140 60,80 100,140" fill="#0000ff"/>
  <polyline points="120,90 150,140 180,90" fill="none" stroke="#ff00ff" stroke-width="6"/>
</svg>
SVG

cat > "$tmp/lo_picture.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="120px" height="100px" viewBox="0 0 120 100">
  <rect x="0" y="0" width="120" height="100" fill="#ffff00"/>
  <image x="20" y="10" width="64" height="64" preserveAspectRatio="none" xlink:href="data:image/png;base64,$pic"/>
</svg>
SVG

cat > "$tmp/lo_text.svg" <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="160px" height="60px" viewBox="0 0 160 60">
  <rect x="0" y="0" width="160" height="60" fill="#c0c0ff"/>
  <text x="10" y="45" font-family="Liberation Sans" font-size="36" fill="#000000">Hello</text>
</svg>
SVG

for f in lo_shapes lo_picture lo_text; do
  for ext in emf wmf; do
    soffice --headless --convert-to "$ext" --outdir "$tmp" "$tmp/$f.svg" >/dev/null 2>&1
    cp "$tmp/$f.$ext" .
  done
done
