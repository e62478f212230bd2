#!/usr/bin/python3
"""Writes a picture as WMF and EMF with rasteron-tool and has outside players
draw each file: libwmf's wmf2gd and wmf2svg (the SVG drawn by rsvg-convert)
for the WMF, emf2svg-conv (drawn by rsvg-convert) for the EMF, and
ImageMagick's own reading of the WMF. Each drawing must have the picture's
size within SIZE_TOLERANCE pixels and, scaled to the picture's size, at
least MIN_PSNR dB against the picture as rasteron-tool decodes it.

Not part of the test suite: the players (libwmf-bin, emf2svg, librsvg2-bin)
pull in large graphics stacks. Run it by hand after changing the metafile
writers:
  /usr/bin/python3 scripts/check_metafiles.py build/test/imaging/cli/rasteron-tool [picture]
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = sys.argv[1]
PICTURE = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "tests", "data", "tools", "photo.jpg")
SIZE_TOLERANCE = 1
MIN_PSNR = 25.0


def read_ppm(path):
    """(width, height, bytes) of a binary PPM with maximum 255."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 2
    while len(fields) < 3:
        while data[at : at + 1].isspace() or data[at : at + 1] == b"#":
            if data[at : at + 1] == b"#":
                at = data.index(b"\n", at)
            at += 1
        start = at
        while data[at : at + 1].isdigit():
            at += 1
        fields.append(int(data[start:at]))
    width, height, maximum = fields
    if maximum != 255:
        raise ValueError(path + ": maximum " + str(maximum))
    return width, height, data[at + 1 : at + 1 + width * height * 3]


def size_of(path):
    out = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    w, h = out.stdout.split()
    return int(w), int(h)


def psnr(a, b):
    mse = sum((x - y) ** 2 for x, y in zip(a, b)) / len(a)
    return 99.0 if mse == 0 else 10 * math.log10(255 * 255 / mse)


def main():
    missing = [p for p in ("wmf2gd", "wmf2svg", "emf2svg-conv", "rsvg-convert", "convert", "identify") if not shutil.which(p)]
    if missing:
        print("missing players: " + ", ".join(missing) + " (libwmf-bin, emf2svg, librsvg2-bin, imagemagick)")
        return 2
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        wmf, emf, ref = (os.path.join(tmp, n) for n in ("work.wmf", "work.emf", "work.ppm"))
        for out in (wmf, emf):
            subprocess.run([TOOL, "convert", PICTURE, out], check=True)
        subprocess.run([TOOL, "decode", PICTURE, ref], check=True, stdout=subprocess.DEVNULL)
        width, height, pixels = read_ppm(ref)

        def svg_drawn(svg, png):
            subprocess.run(["rsvg-convert", "-o", png, svg], check=True)

        drawings = {
            "wmf2gd": lambda png: subprocess.run(["wmf2gd", "-t", "png", "-o", png, wmf], check=True),
            "wmf2svg + rsvg-convert": lambda png: (
                subprocess.run(["wmf2svg", "-o", png + ".svg", wmf], check=True),
                svg_drawn(png + ".svg", png),
            ),
            "emf2svg-conv + rsvg-convert": lambda png: (
                subprocess.run(["emf2svg-conv", "-i", emf, "-o", png + ".svg"], check=True),
                svg_drawn(png + ".svg", png),
            ),
            "ImageMagick (WMF)": lambda png: subprocess.run(["convert", wmf, png], check=True),
        }
        for i, (player, draw) in enumerate(drawings.items()):
            png = os.path.join(tmp, "drawn%d.png" % i)
            try:
                draw(png)
                w, h = size_of(png)
                scaled = os.path.join(tmp, "drawn%d.ppm" % i)
                subprocess.run(
                    ["convert", png, "-background", "white", "-alpha", "remove", "-resize", "%dx%d!" % (width, height),
                     "-depth", "8", scaled],
                    check=True,
                )
                value = psnr(read_ppm(scaled)[2], pixels)
            except (subprocess.CalledProcessError, ValueError, OSError) as e:
                print("FAIL %-28s %s" % (player, e))
                failures += 1
                continue
            ok = abs(w - width) <= SIZE_TOLERANCE and abs(h - height) <= SIZE_TOLERANCE and value >= MIN_PSNR
            failures += not ok
            print("%s %-28s %d x %d (picture %d x %d), %.1f dB" % ("ok  " if ok else "FAIL", player, w, h, width, height, value))
    print("%d of %d players within tolerance" % (len(drawings) - failures, len(drawings)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
