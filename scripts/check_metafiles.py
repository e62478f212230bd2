#!/usr/bin/python3
"""Writes a picture as WMF and EMF with rasteron-tool and has outside players
draw each file: libwmf's wmf2gd and wmf2svg (the SVG drawn by rsvg-convert)
for the WMF, emf2svg-conv (drawn by rsvg-convert) for the EMF, and
ImageMagick's own reading of the WMF. Each drawing must have the size the
file records, as that player draws it, within SIZE_TOLERANCE pixels and at
least MIN_PSNR dB against the picture as rasteron-tool decodes it (see
compared()).

The WMF's placeable header must record PIXELS_PER_INCH units per inch, so
that the picture's pixels keep their size on a 96 dpi screen. wmf2gd draws
at 72 dots per inch, so its drawing is three quarters of the picture;
ImageMagick is given a density of 96, and wmf2svg keeps the units as SVG
pixels. emf2svg-conv takes the EMF's inclusive bounds as exclusive and
crops a pixel off the right and the bottom, inside the tolerance.

Not part of the test suite: the players pull in large graphics stacks. On
Debian: libwmf-bin, emf2svg, librsvg2-bin, and libmagickcore-6.q16-6-extra
for ImageMagick's WMF reader. Run it by hand after changing the metafile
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
# A drawing at another scale resamples the picture its own way: on a dithered
# picture that alone costs some 10 dB, while a blank, flipped or mirrored
# drawing stays below 10 dB.
MIN_PSNR_SCALED = 15.0
# The metafiles are written at the screen's 96 dots per inch: a pixel a unit.
PIXELS_PER_INCH = 96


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


def compared(png, w, h, ref, width, height, tmp, i):
    """PSNR of a drawing against the picture. A drawing at the picture's own
    size, give or take the tolerance, is compared pixel for pixel over the
    part both cover; one at another scale against the picture scaled by
    ImageMagick to the drawing's size (a scaled drawing of a dithered
    picture would not match the picture's own pixels)."""
    drawn, picture = os.path.join(tmp, "drawn%d.ppm" % i), os.path.join(tmp, "picture%d.ppm" % i)
    flat = ["-background", "white", "-alpha", "remove", "-depth", "8"]
    if abs(w - width) <= SIZE_TOLERANCE and abs(h - height) <= SIZE_TOLERANCE:
        cut = ["-crop", "%dx%d+0+0" % (min(w, width), min(h, height)), "+repage"]
        subprocess.run(["convert", png] + flat + cut + [drawn], check=True)
        subprocess.run(["convert", ref] + cut + ["-depth", "8", picture], check=True)
    else:
        subprocess.run(["convert", png] + flat + [drawn], check=True)
        subprocess.run(
            ["convert", ref, "-filter", "triangle", "-resize", "%dx%d!" % (w, h), "-depth", "8", picture], check=True
        )
    return psnr(read_ppm(drawn)[2], read_ppm(picture)[2])


def units_per_inch(wmf):
    """The units per inch of a WMF's placeable header."""
    with open(wmf, "rb") as f:
        head = f.read(16)
    if head[:4] != b"\xd7\xcd\xc6\x9a":
        raise ValueError(wmf + ": no placeable header")
    return int.from_bytes(head[14:16], "little")


def with_namespaces(svg):
    """wmf2svg writes xlink:href without declaring SVG's namespaces, which
    rsvg-convert refuses; they are added to the root element."""
    with open(svg) as f:
        text = f.read()
    if "xmlns:xlink" not in text:
        text = text.replace(
            "<svg ", '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" ', 1
        )
    with open(svg, "w") as f:
        f.write(text)


def quiet(command):
    """Runs a command whose progress is noise; its output shows if it fails."""
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode:
        sys.stderr.write(done.stdout + done.stderr)
        done.check_returncode()


def wmf_reader_missing():
    """Whether ImageMagick lacks its WMF reader (a separate package on Debian)."""
    out = subprocess.run(["convert", "-list", "format"], capture_output=True, text=True).stdout
    return not any(line.split()[:1] in (["WMF"], ["WMF*"]) for line in out.splitlines())


def main():
    tools = {
        "wmf2gd": "libwmf-bin",
        "wmf2svg": "libwmf-bin",
        "emf2svg-conv": "emf2svg",
        "rsvg-convert": "librsvg2-bin",
        "convert": "imagemagick",
        "identify": "imagemagick",
    }
    missing = sorted({package for program, package in tools.items() if not shutil.which(program)})
    if not missing and wmf_reader_missing():
        missing.append("libmagickcore-6.q16-6-extra (ImageMagick's WMF reader)")
    if missing:
        print("missing players; install: " + ", ".join(missing))
        return 2
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        wmf, emf, ref = (os.path.join(tmp, n) for n in ("work.wmf", "work.emf", "work.ppm"))
        for out in (wmf, emf):
            quiet([TOOL, "convert", PICTURE, out])
        quiet([TOOL, "decode", PICTURE, ref])
        width, height, _ = read_ppm(ref)
        inch = units_per_inch(wmf)
        print("picture %d x %d; the WMF records %d units per inch" % (width, height, inch))
        if inch != PIXELS_PER_INCH:
            print("FAIL the WMF records %d units per inch, not %d" % (inch, PIXELS_PER_INCH))
            failures += 1

        def svg_drawn(svg, png):
            subprocess.run(["rsvg-convert", "-o", png, svg], check=True)

        def wmf2svg(png):
            quiet(["wmf2svg", "--inline", "-o", png + ".svg", wmf])
            with_namespaces(png + ".svg")
            svg_drawn(png + ".svg", png)

        def emf2svg(png):
            subprocess.run(["emf2svg-conv", "-i", emf, "-o", png + ".svg"], check=True)
            svg_drawn(png + ".svg", png)

        # Each player with the dots per inch at which it draws the recorded size.
        drawings = {
            "wmf2gd": (72, lambda png: quiet(["wmf2gd", "-t", "png", "-o", png, wmf])),
            "wmf2svg + rsvg-convert": (PIXELS_PER_INCH, wmf2svg),
            "emf2svg-conv + rsvg-convert": (PIXELS_PER_INCH, emf2svg),
            "ImageMagick (WMF)": (
                PIXELS_PER_INCH,
                lambda png: subprocess.run(["convert", "-density", str(PIXELS_PER_INCH), wmf, png], check=True),
            ),
        }
        for i, (player, (dpi, draw)) in enumerate(drawings.items()):
            png = os.path.join(tmp, "drawn%d.png" % i)
            want_w, want_h = round(width * dpi / PIXELS_PER_INCH), round(height * dpi / PIXELS_PER_INCH)
            try:
                draw(png)
                w, h = size_of(png)
                value = compared(png, w, h, ref, width, height, tmp, i)
            except (subprocess.CalledProcessError, ValueError, OSError) as e:
                print("FAIL %-28s %s" % (player, e))
                failures += 1
                continue
            same_size = abs(w - width) <= SIZE_TOLERANCE and abs(h - height) <= SIZE_TOLERANCE
            least = MIN_PSNR if same_size else MIN_PSNR_SCALED
            ok = abs(w - want_w) <= SIZE_TOLERANCE and abs(h - want_h) <= SIZE_TOLERANCE and value >= least
            failures += not ok
            print(
                "%s %-28s %d x %d at %d dpi (recorded size %d x %d), %.1f dB (at least %.0f)"
                % ("ok  " if ok else "FAIL", player, w, h, dpi, want_w, want_h, value, least)
            )
    passed = len(drawings) - min(failures, len(drawings))
    print("%d of %d players within tolerance" % (passed, len(drawings)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
