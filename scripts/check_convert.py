#!/usr/bin/python3
"""Converts every BMP and TGA fixture to BMP, RLE-compressed BMP and TGA with
rasteron-tool and checks that Pillow reads each result back with the pixels of
the fixture's reference decoding (NAME.ppm).

Not part of the test suite (it needs Pillow); run it after changing a codec:
  /usr/bin/python3 scripts/check_convert.py build/test/imaging/cli/rasteron-tool

A fixture's reference may differ from what the reader gives by the tolerance
the C++ tests allow for it (5-bit channels, the 4-4-4-4 file); the files
written here are compared with the tool's own decoding of the fixture, which
must match Pillow's reading of the result exactly (ImageMagick's for the
RLE4 files whose odd literal groups Pillow misreads). The front end raises
depths but never lowers them, so 32-bit sources are converted with bits=24.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

DATA = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "data")
TOOL = sys.argv[1]
TOLERANCE = {"im_v5_565": 1, "im_v5_555": 1, "im_v5_4444": 15}


def pixels(path):
    im = Image.open(path)
    im.load()
    return list(im.convert("RGB").getdata())


def close(a, b, tol):
    return len(a) == len(b) and all(abs(x - y) <= tol for p, q in zip(a, b) for x, y in zip(p, q))


failures = 0
count = 0
retried = set()
by_magick = set()
with tempfile.TemporaryDirectory() as tmp:
    for folder, ext in (("bmp", ".bmp"), ("tga", ".tga")):
        for name in sorted(os.listdir(os.path.join(DATA, folder))):
            if not name.endswith(ext):
                continue
            stem = name[:-4]
            src = os.path.join(DATA, folder, name)
            ref = pixels(os.path.join(DATA, folder, stem + ".ppm"))
            ours = os.path.join(tmp, stem + ".ppm")
            subprocess.run([TOOL, "decode", src, ours], check=True)
            decoded = pixels(ours)
            if not close(decoded, ref, TOLERANCE.get(stem, 0)):
                print("FAIL decode", folder, stem)
                failures += 1
            for out_ext in (".bmp", ".rle", ".tga"):
                out = os.path.join(tmp, stem + out_ext)
                # Parameters come from the source's description; the front end
                # only rounds depths up, so 32-bit sources need bits=24.
                if subprocess.run([TOOL, "convert", src, out], stderr=subprocess.DEVNULL).returncode:
                    subprocess.run([TOOL, "convert", src, out, "bits=24"], check=True)
                    retried.add(stem)
                count += 1
                try:
                    back = pixels(out)
                except Exception as e:  # Pillow refuses the file
                    print("FAIL read", folder, stem, out_ext, e)
                    failures += 1
                    continue
                if back != decoded and out_ext == ".rle":
                    # Pillow 9.4 drops the last index of an odd-sized RLE4
                    # literal group; ImageMagick reads those files as written.
                    im = os.path.join(tmp, stem + "_im.ppm")
                    subprocess.run(["convert", out, "-depth", "8", "ppm:" + im], check=True)
                    if pixels(im) == decoded:
                        by_magick.add(stem)
                        continue
                if back != decoded:
                    print("FAIL pixels", folder, stem, out_ext)
                    failures += 1
print(count, "files converted,", failures, "failures")
print("with bits=24:", " ".join(sorted(retried)))
print("RLE4 read back by ImageMagick:", " ".join(sorted(by_magick)))
sys.exit(1 if failures else 0)
