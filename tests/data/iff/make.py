#!/usr/bin/python3
"""Makes the IFF fixtures and their reference decodings (run once; CI needs none of the tools):
    python3 tests/data/iff/make.py

Writers: netpbm ppmtoilbm (1 to 8 planes and 24 planes, compressed and not), and a small
writer of our own below for what ppmtoilbm does not make: a mask plane, the chunky PBM
form, extra and odd-length chunks, no-op control bytes, a hot spot and transparent-colour
bytes, plus refused variants and damaged files (in bad/). Every readable fixture has a
reference PPM of the pixels it must decode to (its source image), cross-checked with
netpbm's ilbmtoppm where that reads the file.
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

def palette(n):
    return [((i * 37 + 11) & 255, (i * 91 + 200) & 255, (255 - i * 5) & 255) for i in range(n)]

def index_of(n):
    return lambda x, y: (x // 3 + y // 2 + x * y) % n

W, H = 37, 11   # odd width: plane rows end inside a 16-bit word
srcs = {}
for planes in (1, 2, 3, 4, 5, 8):
    n = 1 << planes if planes < 8 else 200
    pal, idx = palette(n), index_of(n)
    srcs['src%d' % planes] = image(W, H, lambda x, y: pal[idx(x, y)])
# Many colours with runs, for 24 planes.
srcs['srcrgb'] = image(71, 9, lambda x, y: (x * 3 + 40, 0xC5 if x < 66 else y * 20, (x * y) & 255))
for name, im in srcs.items():
    im.save(name + '.ppm')

refs = {}
for planes in (1, 2, 3, 4, 5, 8):
    name = 'nb_%dplanes.iff' % planes
    run(['ppmtoilbm', '-aga', '-fixplanes', str(planes), 'src%d.ppm' % planes], name)
    refs[name] = 'src%d.ppm' % planes
for planes in (4, 8):
    name = 'nb_%dplanes_raw.iff' % planes
    run(['ppmtoilbm', '-aga', '-fixplanes', str(planes), '-nocompress', 'src%d.ppm' % planes], name)
    refs[name] = 'src%d.ppm' % planes
run(['ppmtoilbm', '-24force', 'srcrgb.ppm'], 'nb_24planes.iff')
run(['ppmtoilbm', '-24force', '-nocompress', 'srcrgb.ppm'], 'nb_24planes_raw.iff')
refs['nb_24planes.iff'] = refs['nb_24planes_raw.iff'] = 'srcrgb.ppm'

# ---- our own writer ----
def byterun1(row, noop=False):
    out, i = bytearray(), 0
    if noop:
        out.append(0x80)                           # -128: no operation
    while i < len(row):
        j = i
        while j < len(row) and row[j] == row[i] and j - i < 128:
            j += 1
        if j - i >= 3:
            out += bytes([(257 - (j - i)) & 255, row[i]])
            i = j
            continue
        j = i
        while j < len(row) and j - i < 128 and not (j + 2 < len(row) and row[j] == row[j + 1] == row[j + 2]):
            j += 1
        out.append(j - i - 1)
        out += row[i:j]
        i = j
    return bytes(out)

def chunk(cid, data):
    return cid + struct.pack('>I', len(data)) + data + (b'\0' if len(data) % 2 else b'')

def bmhd(w, h, planes, masking=0, compression=1, x=0, y=0, tr_hi=0, tr_lo=0, extra=b''):
    return chunk(b'BMHD', struct.pack('>HHhhBBBBBBBBHH', w, h, x, y, planes, masking, compression,
                                      0, tr_hi, tr_lo, 1, 1, w, h) + extra)

def plane_rows(indices, w, planes):
    rb = 2 * ((w + 15) // 16)
    rows = []
    for p in range(planes):
        row = bytearray(rb)
        for x in range(w):
            if (indices[x] >> p) & 1:
                row[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
    return rows

def ilbm(w, h, planes, pal, idx, masking=0, compression=1, pre=b'', noop=False, form=b'ILBM',
         cmap=True, **kw):
    body = b''
    for y in range(h):
        indices = [idx(x, y) for x in range(w)]
        rows = plane_rows(indices, w, planes)
        if masking == 1:
            rows.append(bytes(plane_rows([1 if v else 0 for v in indices], w, 1)[0]))
        for r in rows:
            body += byterun1(r, noop and y == 1) if compression else r
    data = form + bmhd(w, h, planes, masking, compression, **kw) + pre
    if cmap:
        data += chunk(b'CMAP', bytes(c for rgb in pal for c in rgb))
    data += chunk(b'BODY', body)
    return b'FORM' + struct.pack('>I', len(data)) + data

def pbm(w, h, pal, idx, masking=0, compression=1, **kw):
    body = b''
    for y in range(h):
        row = bytes(idx(x, y) for x in range(w)) + (b'\0' if w % 2 else b'')
        body += byterun1(row) if compression else row
    data = (b'PBM ' + bmhd(w, h, 8, masking, compression, **kw) +
            chunk(b'CMAP', bytes(c for rgb in pal for c in rgb)) + chunk(b'BODY', body))
    return b'FORM' + struct.pack('>I', len(data)) + data

def write(name, data, ref=None):
    with open(name, 'wb') as f:
        f.write(data)
    if ref:
        refs[name] = ref

pal16, idx16 = palette(16), index_of(16)
pal200, idx200 = palette(200), index_of(200)
# A mask plane after the colour planes, with an odd-length chunk and a display-mode chunk
# before the colour map, no-op control bytes in the body, a hot spot and transparent bytes.
write('hand_mask.iff', ilbm(W, H, 4, pal16, idx16, masking=1,
                            pre=chunk(b'CAMG', struct.pack('>I', 0x8004)) + chunk(b'ANNO', b'odd'),
                            noop=True, x=-3, y=12, tr_hi=5, tr_lo=9), 'src4.ppm')
# A header longer than 20 bytes (odd length: pad byte) and a colour map of fewer entries
# than the planes allow (the missing entries are black).
write('hand_long_bmhd.iff', ilbm(W, H, 4, pal16[:10], idx16, extra=b'\1'), None)
image(W, H, lambda x, y: pal16[idx16(x, y)] if idx16(x, y) < 10 else (0, 0, 0)).save('hand_long_bmhd.ppm')
refs['hand_long_bmhd.iff'] = 'hand_long_bmhd.ppm'
write('hand_pbm.lbm', pbm(W, H, pal200, idx200, x=4, y=-2, tr_hi=1, tr_lo=199), 'src8.ppm')
write('hand_pbm_raw.lbm', pbm(W, H, pal200, idx200, compression=0), 'src8.ppm')

# Refused variants and damaged files.
os.makedirs('bad', exist_ok=True)
write('bad/bad_pbm_mask.lbm', pbm(W, H, pal200, idx200, masking=1))
write('bad/bad_planes9.iff', ilbm(8, 2, 9, pal16, lambda x, y: 0))
write('bad/bad_compression.iff', ilbm(8, 2, 4, pal16, idx16, compression=2))
write('bad/bad_cmap.iff', ilbm(8, 2, 4, palette(257), idx16))
good = open('nb_4planes.iff', 'rb').read()
write('bad/bad_truncated.iff', good[:len(good) - 40])
write('bad/bad_no_body.iff', good[:good.index(b'BODY')])
# A literal run of 3 bytes in a plane row of 2.
bad = ilbm(8, 1, 1, pal16, lambda x, y: 0)
write('bad/bad_run.iff', bad[:bad.index(b'BODY') + 4] + struct.pack('>I', 4) + bytes([2, 1, 2, 3]))
# A header chunk shorter than the 20 bytes of the bitmap header.
bad = ilbm(8, 1, 1, pal16, lambda x, y: 0)
i = bad.index(b'BMHD') + 4
write('bad/bad_bmhd_len.iff', bad[:i] + struct.pack('>I', 10) + bad[i + 4:i + 14] + bad[i + 24:])
# Another kind of form.
write('bad/other_form.iff', b'FORM' + struct.pack('>I', 16) + b'8SVX' + chunk(b'VHDR', bytes(4)))

for name, ref in refs.items():
    if name.endswith('.lbm') or 'long_bmhd' in name:
        continue          # ilbmtoppm does not take these two forms
    out = subprocess.run(['ilbmtoppm', name], capture_output=True, check=True).stdout
    with open('/tmp/_check.ppm', 'wb') as f:
        f.write(out)
    a = Image.open('/tmp/_check.ppm').convert('RGB').tobytes()
    b = Image.open(ref).convert('RGB').tobytes()
    assert a == b, name
os.remove('/tmp/_check.ppm')
print('ok')
