#!/usr/bin/python3
"""Makes the icon fixtures of this folder and what each shows over white.

Icons are written by ImageMagick: 32-bit images with alpha from a picture with
a soft-edged circle, 1-, 4- and 8-bit images with AND masks from a paletted
picture with a transparent background, and a 256 x 256 image stored as PNG.
png_pal.ico holds one palette PNG image with partial alpha in tRNS, and
png_key.ico one colour PNG image whose tRNS names red, both written by Pillow. mixed.ico is put together from their images (16, 32 at 4 bits, 48, 32 at 32
bits, in that order), so the reader must pick the last one.

NAME.ppm is the image the reader should draw, as Pillow decodes it, laid
over white.

Run from anywhere: /usr/bin/python3 tests/data/ico/make.py
"""
import io
import os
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


def entries(path):
    """The images of an icon file: (directory entry bytes, image bytes)."""
    d = open(path, 'rb').read()
    _, _, n = struct.unpack('<HHH', d[:6])
    result = []
    for i in range(n):
        e = d[6 + 16 * i:22 + 16 * i]
        size, offset = struct.unpack('<II', e[8:16])
        result.append((e, d[offset:offset + size]))
    return result


def write_icon(path, images):
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b''
    for e, img in images:
        data += e[:8] + struct.pack('<II', len(img), offset)
        offset += len(img)
        body += img
    open(path, 'wb').write(data + body)


def over_white(im):
    im = im.convert('RGBA')
    white = Image.new('RGBA', im.size, (255, 255, 255, 255))
    return Image.alpha_composite(white, im).convert('RGB')


def reference(name, image):
    """NAME.ppm from one image (entry, bytes) of an icon: a bitmap with its mask, or PNG."""
    if image[1][:4] == b'\x89PNG':
        # Straight from the PNG data: Pillow's icon reader drops a palette's tRNS.
        im = Image.open(io.BytesIO(image[1]))
    else:
        # Pillow reads a single-image icon whose image is the given one.
        one = tmp(name + '.single.ico')
        write_icon(one, [image])
        im = Image.open(one)
    over_white(im).save(out(name + '.ppm'))


# A soft-edged circle over a gradient (32-bit images with alpha).
run('convert', '-size', '48x48', 'radial-gradient:#f04010-#2030c0',
    '(', '-size', '48x48', 'xc:black', '-fill', 'white', '-draw', 'circle 24,24 24,3', '-blur', '0x2', ')',
    '-alpha', 'off', '-compose', 'copy_opacity', '-composite', tmp('soft.png'))
run('convert', tmp('soft.png'), '-define', 'icon:auto-resize=48,32,16', out('multi.ico'))
reference('multi', entries(out('multi.ico'))[1])

# Flat shapes on a transparent ground (1-, 4- and 8-bit images with masks).
run('convert', '-size', '40x40', 'xc:none', '-fill', 'red', '-draw', 'rectangle 4,4 20,30',
    '-fill', '#00ff00', '-draw', 'circle 28,20 28,8', '-fill', 'blue', '-draw', 'rectangle 10,32 36,36',
    '-fill', '#ffff80', '-draw', 'rectangle 22,2 38,6', tmp('flat.png'))
for bits, colors in ((1, 2), (4, 8), (8, 100)):
    name = 'pal%d' % bits
    run('convert', tmp('flat.png'), '-filter', 'point', '-resize', '32x32', '+dither', '-colors', str(colors),
        out(name + '.ico'))
    image, = entries(out(name + '.ico'))
    assert struct.unpack('<H', image[1][14:16])[0] == bits, name
    reference(name, image)

# A 256 x 256 PNG image with soft alpha beside a 48 x 48 bitmap: the largest is drawn.
run('convert', tmp('flat.png'), '-filter', 'point', '-resize', '256x256',
    '(', '+clone', '-alpha', 'extract', '-blur', '0x6', ')', '-alpha', 'off', '-compose', 'copy_opacity', '-composite',
    tmp('soft256.png'))
run('convert', tmp('soft256.png'), '-define', 'icon:auto-resize=256,48', out('png256.ico'))
big = entries(out('png256.ico'))[0]
assert big[1][:4] == b'\x89PNG'
reference('png256', big)

# A palette PNG image whose tRNS gives entries partial alpha, written by Pillow.
flat = Image.open(tmp('flat.png')).convert('RGB').resize((32, 32), Image.NEAREST).quantize(8, dither=Image.NONE)
flat.save(tmp('pal.png'), transparency=bytes([0, 128, 255, 64, 255, 200, 255, 255]))
png = open(tmp('pal.png'), 'rb').read()
assert b'tRNS' in png
image = (struct.pack('<BBBBHHII', 32, 32, 8, 0, 1, 8, 0, 0), png)
write_icon(out('png_pal.ico'), [image])
reference('png_pal', image)

# A colour PNG image whose tRNS names red as transparent.
flat.convert('RGB').resize((16, 16), Image.NEAREST).save(tmp('key.png'), transparency=(255, 0, 0))
png = open(tmp('key.png'), 'rb').read()
assert b'tRNS' in png
image = (struct.pack('<BBBBHHII', 16, 16, 0, 0, 1, 24, 0, 0), png)
write_icon(out('png_key.ico'), [image])
reference('png_key', image)

# Two 32 x 32 images, 4 and 32 bits, among others.
multi = entries(out('multi.ico'))
pal4 = entries(out('pal4.ico'))[0]
write_icon(out('mixed.ico'), [multi[2], pal4, multi[0], multi[1]])
