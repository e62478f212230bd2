#!/usr/bin/python3
"""Makes the PCX fixtures and their reference decodings (run once; CI needs none of the tools):
    python3 tests/data/pcx/make.py

Writers: netpbm ppmtopcx (1-bit with 1 to 4 planes, 8-bit, 24-bit, packed, window origin),
ImageMagick convert, Pillow, and hand-made variants and damaged files (refused files in bad/).
Every readable fixture has a reference PPM of the pixels it must decode to: the source image
the fixture was made from, cross-checked here with netpbm's pcxtoppm (for ImageMagick's
8-bit file, which alters a few palette colours, pcxtoppm's decoding itself).
"""
import os, struct, subprocess
from PIL import Image

os.chdir(os.path.dirname(os.path.abspath(__file__)))

def run(cmd, out):
    with open(out, 'wb') as f:
        subprocess.run(cmd, stdout=f, stderr=subprocess.DEVNULL, check=True)

def image(w, h, colour_of):
    im = Image.new('RGB', (w, h))
    im.putdata([colour_of(x, y) for y in range(h) for x in range(w)])
    return im

# Sources: odd widths so scan lines end inside a byte; long runs to exercise the count bytes.
PAL16 = [(200, 30, 40), (10, 120, 230), (0, 0, 0), (255, 255, 255), (250, 200, 0), (0, 160, 60),
         (128, 0, 128), (90, 90, 90), (192, 192, 255), (64, 32, 0), (0, 255, 255), (255, 0, 255),
         (120, 200, 120), (20, 20, 90), (240, 128, 128), (5, 60, 70)]
def pal_src(n, w=37, h=23):
    return image(w, h, lambda x, y: PAL16[(x // 3 + y // 2 + x * y) % n])
srcs = {
    'src2': pal_src(2),
    'src4': pal_src(4),
    'src8': pal_src(8),
    'src16': pal_src(16),
    # 200 colours, rows of long runs between rows of single pixels.
    'src200': image(131, 20, lambda x, y: ((y * 13) % 200, 255 - (y * 13) % 200, 40) if y % 3 == 0
                    else ((x + y * 37) % 200, 255 - (x + y * 37) % 200, ((x + y * 37) % 200 * 7) & 255)),
    # Many colours, with runs of equal bytes and bytes of 0xC0 and above.
    'srcrgb': image(71, 9, lambda x, y: (x * 3 + 40, 0xC5 if x < 66 else y * 20, (x * y) & 255)),
}
for name, im in srcs.items():
    im.save(name + '.ppm')
Image.open('src200.ppm').convert('L').save('srcgrey.pgm')
Image.open('srcgrey.pgm').convert('RGB').save('srcgrey.ppm')
os.remove('srcgrey.pgm')

# netpbm.
run(['ppmtopcx', 'src2.ppm'], 'nb_1bit_1plane.pcx')
run(['ppmtopcx', '-planes=2', 'src4.ppm'], 'nb_1bit_2planes.pcx')
run(['ppmtopcx', '-planes=3', 'src8.ppm'], 'nb_1bit_3planes.pcx')
run(['ppmtopcx', 'src16.ppm'], 'nb_1bit_4planes.pcx')
run(['ppmtopcx', 'src200.ppm'], 'nb_8bit.pcx')
run(['ppmtopcx', '-8bit', 'src16.ppm'], 'nb_8bit_16.pcx')
run(['ppmtopcx', 'srcrgb.ppm'], 'nb_24bit.pcx')
run(['ppmtopcx', '-xpos=5', '-ypos=7', 'src16.ppm'], 'nb_hotspot.pcx')
os.makedirs('bad', exist_ok=True)
run(['ppmtopcx', '-packed', 'src16.ppm'], 'bad/nb_packed.pcx')  # 4 bits in one plane: not read
# ImageMagick.
subprocess.run(['convert', 'src200.ppm', '-type', 'Palette', 'im_8bit.pcx'], check=True)
subprocess.run(['convert', 'srcrgb.ppm', 'im_24bit.pcx'], check=True)
# ImageMagick moves some palette entries slightly: its reference is netpbm's decoding.
with open('im_8bit.ppm', 'wb') as f:
    f.write(subprocess.run(['pcxtoppm', 'im_8bit.pcx'], capture_output=True, check=True).stdout)
# Pillow: scan lines padded to an even length.
Image.open('srcgrey.ppm').convert('L').save('pil_grey.pcx')
Image.open('src200.ppm').quantize(256).save('pil_8bit.pcx')
Image.open('srcrgb.ppm').save('pil_24bit.pcx')

refs = {
    'nb_1bit_1plane.pcx': 'src2.ppm', 'nb_1bit_2planes.pcx': 'src4.ppm',
    'nb_1bit_3planes.pcx': 'src8.ppm', 'nb_1bit_4planes.pcx': 'src16.ppm',
    'nb_8bit.pcx': 'src200.ppm', 'nb_8bit_16.pcx': 'src16.ppm', 'nb_24bit.pcx': 'srcrgb.ppm',
    'nb_hotspot.pcx': 'src16.ppm', 'im_8bit.pcx': 'im_8bit.ppm', 'im_24bit.pcx': 'srcrgb.ppm',
    'pil_grey.pcx': 'srcgrey.ppm', 'pil_8bit.pcx': 'src200.ppm', 'pil_24bit.pcx': 'srcrgb.ppm',
}

# Hand-made variants.
def header(bpp, planes, bpl, w, h, xmin=0, ymin=0, pal16=b'', info=1, manufacturer=10, encoding=1):
    hd = struct.pack('<BBBBHHHHHH', manufacturer, 5, encoding, bpp, xmin, ymin,
                     xmin + w - 1, ymin + h - 1, 100, 100)
    hd += pal16.ljust(48, b'\0') + bytes([0, planes]) + struct.pack('<HH', bpl, info)
    return hd.ljust(128, b'\0')

def write(name, data):
    with open(name, 'wb') as f:
        f.write(data)

grey = open('pil_grey.pcx', 'rb').read()
write('grey_info.pcx', grey[:68] + b'\2\0' + grey[70:])        # palette info 2: a grey file
refs['grey_info.pcx'] = 'srcgrey.ppm'

# Two colours from the header palette; counts of 0 (consume their byte, write nothing) and
# a literal byte below 0xC0 inside the line.
pal = bytes([9, 8, 7, 250, 240, 230])
body = b''
for y in range(3):
    body += bytes([0xC0, 0x55, 0xC1, 0xF0 if y != 1 else 0x0F, 0x3C])  # 10 px: 1111 0000 | 00
write('hand_zero_count.pcx', header(1, 1, 2, 10, 3, pal16=pal) + body)
rows = [[0xF0, 0x3C], [0x0F, 0x3C], [0xF0, 0x3C]]
def bit(r, x):
    return (r[x // 8] >> (7 - x % 8)) & 1
image(10, 3, lambda x, y: tuple(pal[3:6]) if bit(rows[y], x) else tuple(pal[0:3])).save('hand_zero_count.ppm')
refs['hand_zero_count.pcx'] = 'hand_zero_count.ppm'

# Damaged and refused files.
src = open('nb_8bit.pcx', 'rb').read()
write('bad/bad_truncated.pcx', src[:128 + (len(src) - 128 - 769) // 2])
write('bad/bad_trailer.pcx', src[:-769] + b'\x0b' + src[-768:])
rgb = open('nb_24bit.pcx', 'rb').read()
write('bad/bad_truncated24.pcx', rgb[:300])
# A run that crosses the end of its 2-byte scan line.
write('bad/bad_run.pcx', header(1, 1, 2, 10, 2, pal16=pal) + bytes([0xC3, 0x00, 0x00, 0x00]))
# Bytes per line below what the width needs.
write('bad/bad_bpl.pcx', header(8, 3, 10, 37, 2) + bytes([0xC0 | 30, 1]) * 12)
hd = bytearray(header(8, 1, 4, 4, 2))
struct.pack_into('<HH', hd, 8, 0, 1)
struct.pack_into('<H', hd, 4, 3)                             # xmin 3 > xmax 0
write('bad/bad_window.pcx', bytes(hd) + bytes(8) + b'\x0c' + bytes(768))
write('bad/bad_encoding.pcx', header(8, 1, 4, 4, 1, encoding=0) + bytes(4) + b'\x0c' + bytes(768))
write('bad/bad_depth.pcx', header(8, 2, 4, 4, 1) + bytes(8))
write('bad/bad_short.pcx', src[:100])

for name, ref in refs.items():
    if name.startswith(('hand_', 'grey_')):
        continue
    out = subprocess.run(['pcxtoppm', name], capture_output=True, check=True).stdout
    with open('/tmp/_check.ppm', 'wb') as f:
        f.write(out)
    a = Image.open('/tmp/_check.ppm').convert('RGB').tobytes()
    b = Image.open(ref).convert('RGB').tobytes()
    assert a == b, name
print('ok')
