#!/usr/bin/python3
"""Makes the AVI fixtures of this folder and their reference frames.

ffmpeg writes the files of its own: 12 frames of its test picture, 40 x 30,
as uncompressed 24-bit (top row first), 8-bit with a palette, 16-bit (5-5-5),
32-bit and Motion JPEG video; and in bad/, the files the reader refuses: a
grey ('Y800') file it does not decode, an AVI with sound only and a WAV file.

The variants ffmpeg does not write are put together below from the frames of
those files, with a small AVI writer:
- raw24_up.avi: the 24-bit frames stored bottom row first;
- rle8.avi, rle4.avi: run-length coded frames, key frames 0 and 6 and delta
  frames between them that code only what changed (skips, end-of-line codes);
  rle8.avi changes four palette entries (5 to 8) before frame 9;
- rle8_odml.avi: the frames of rle8.avi (without its palette change) in two
  RIFF forms with OpenDML indexes and no idx1 (key frames known only from the
  indexes);
- mjpeg_nodht.avi: the Motion JPEG frames, written with the standard Huffman
  tables, with their DHT segments taken out (as many cameras store them);
- mjpeg_fields.avi, mjpeg_fields_swap.avi: interlaced video, each frame two
  JPEG images of 40 x 15, one per field, with the AVI1 segment: polarity 1 and
  the top field first, or polarity 2 and the bottom field first.

NAME_K.ppm is frame K of NAME.avi as ffmpeg decodes it (the two-field
frames: see below). The script checks that
ffmpeg decodes the put-together files to the frames they were made from.

Run from anywhere: /usr/bin/python3 tests/data/avi/make.py
"""
import os
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TMP = tempfile.mkdtemp()
W, H, N = 40, 30, 12


def out(name):
    return os.path.join(HERE, name)


def bad(name):
    os.makedirs(os.path.join(HERE, 'bad'), exist_ok=True)
    return os.path.join(HERE, 'bad', name)


def tmp(name):
    return os.path.join(TMP, name)


def ffmpeg(*args):
    subprocess.run(('ffmpeg', '-hide_banner', '-loglevel', 'error', '-y') + args, check=True,
                   stdin=subprocess.DEVNULL, timeout=120)


SOURCE = ('-f', 'lavfi', '-i', 'testsrc=size=%dx%d:rate=10:duration=%g' % (W, H, N / 10))


def frame_ppm(avi, k):
    """Frame k of the file as ffmpeg decodes it: (width, height, RGB bytes)."""
    ffmpeg('-i', avi, '-vf', 'select=eq(n\\,%d)' % k, '-frames:v', '1', '-pix_fmt', 'rgb24', tmp('f.ppm'))
    data = open(tmp('f.ppm'), 'rb').read()
    return data


def frame_count(avi):
    r = subprocess.run(('ffprobe', '-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries',
                        'stream=nb_read_frames', '-of', 'csv=p=0', avi), check=True, capture_output=True, text=True,
                       timeout=60)
    return int(r.stdout.strip())


def reference(name, k):
    open(out('%s_%d.ppm' % (name, k)), 'wb').write(frame_ppm(out(name + '.avi'), k))


# ---- reading the files ffmpeg wrote ----------------------------------------------

def chunks(data, start, end):
    pos = start
    while pos + 8 <= end:
        cid = data[pos:pos + 4]
        size, = struct.unpack('<I', data[pos + 4:pos + 8])
        yield cid, pos + 8, size
        pos += 8 + size + (size & 1)


def parts(avi):
    """The stream format (strf) and the frame chunks of a file ffmpeg wrote."""
    d = open(avi, 'rb').read()
    strf, frames = None, []

    def walk(start, end):
        nonlocal strf
        for cid, at, size in chunks(d, start, end):
            if cid in (b'RIFF', b'LIST'):
                walk(at + 4, at + size)
            elif cid == b'strf' and strf is None:
                strf = d[at:at + size]
            elif cid == b'00dc':
                frames.append(d[at:at + size])
    walk(0, len(d))
    return strf, frames


# ---- the AVI writer ------------------------------------------------------------------

def chunk(cid, data):
    return cid + struct.pack('<I', len(data)) + data + (b'\0' if len(data) & 1 else b'')


def lst(kind, body):
    return chunk(b'LIST', kind + body)


def headers(strf, handler, count, indx=b''):
    bits, = struct.unpack('<H', strf[14:16])
    avih = struct.pack('<10I4I', 100000, 0, 0, 0x10, count, 0, 1, 0, W, H, 0, 0, 0, 0)
    strh = struct.pack('<4s4sIHHIIIIIIIIhhhh', b'vids', handler, 0, 0, 0, 0, 1, 10, 0, count, 0, 0xFFFFFFFF, 0,
                       0, 0, W, H)
    strl = chunk(b'strh', strh) + chunk(b'strf', strf) + indx
    return lst(b'hdrl', chunk(b'avih', avih) + lst(b'strl', strl) + lst(b'odml', chunk(b'dmlh', struct.pack('<I', count))))


def write_avi(path, strf, handler, frames, index=True):
    """frames: (chunk id, data, key) in file order; idx1 offsets from the 'movi' code."""
    movi, idx1 = b'', b''
    for cid, data, key in frames:
        idx1 += struct.pack('<4sIII', cid, 0x10 if key else 0, 4 + len(movi), len(data))
        movi += chunk(cid, data)
    count = sum(1 for f in frames if f[0] == b'00dc')
    body = b'AVI ' + headers(strf, handler, count) + lst(b'movi', movi)
    if index:
        body += chunk(b'idx1', idx1)
    open(path, 'wb').write(chunk(b'RIFF', body))


def write_odml(path, strf, handler, frames, split):
    """Two RIFF forms (frames before and from `split`), each movie list ending in
    its standard index; the super index in the stream list; no idx1."""
    count = len(frames)
    indx_size = 24 + 16 * 2
    head = headers(strf, handler, count, chunk(b'indx', b'\0' * indx_size))
    forms, ix_positions = [], []
    pos = 12 + len(head)  # where the first movie list starts
    for part, first in ((frames[:split], True), (frames[split:], False)):
        if not first:
            pos += 12  # the RIFF 'AVIX' header
        movi_at = pos + 8  # the 'movi' code
        body, entries = b'', b''
        for cid, data, key in part:
            data_at = movi_at + 4 + len(body) + 8
            entries += struct.pack('<II', data_at - movi_at, len(data) | (0 if key else 0x80000000))
            body += chunk(cid, data)
        ix_positions.append((movi_at + 4 + len(body), len(part)))
        ix = struct.pack('<HBBI4sQI', 2, 0, 1, len(part), b'00dc', movi_at, 0) + entries
        movi = lst(b'movi', body + chunk(b'ix00', ix))
        forms.append(movi)
        pos += len(movi)
    sup = struct.pack('<HBBI4s3I', 4, 0, 0, 2, b'00dc', 0, 0, 0)
    for at, n in ix_positions:
        sup += struct.pack('<QII', at, 8 + 24 + 8 * n, n)
    head = headers(strf, handler, count, chunk(b'indx', sup))
    first = chunk(b'RIFF', b'AVI ' + head + forms[0])
    second = chunk(b'RIFF', b'AVIX' + forms[1])
    open(path, 'wb').write(first + second)


# ---- run-length coding -----------------------------------------------------------------

def runs(row, rle4):
    """Codes a run of pixels: repeats (of one index, or two alternating for RLE4)
    and literal groups of 3 or more."""
    code, lit, i = b'', [], 0

    def flush():
        nonlocal code, lit
        if len(lit) >= 3:
            if rle4:
                packed = bytes((lit[k] << 4) | (lit[k + 1] if k + 1 < len(lit) else 0) for k in range(0, len(lit), 2))
            else:
                packed = bytes(lit)
            code += bytes((0, len(lit))) + packed + (b'\0' if len(packed) & 1 else b'')
        else:
            for v in lit:
                code += bytes((1, v << 4 if rle4 else v))
        lit = []

    while i < len(row):
        j = 1
        if rle4:
            j = min(2, len(row) - i)
            while j < 255 and i + j < len(row) and row[i + j] == row[i + (j & 1)]:
                j += 1
        else:
            while j < 255 and i + j < len(row) and row[i + j] == row[i]:
                j += 1
        if j >= 3 or (j == 2 and not rle4):
            flush()
            second = row[i + 1] if j > 1 else row[i]
            code += bytes((j, (row[i] << 4 | second) if rle4 else row[i]))
            i += j
        else:
            lit.append(row[i])
            if len(lit) == 254:
                flush()
            i += 1
    flush()
    return code


def encode_frame(rows, previous, rle4):
    """rows: index rows, top first. Without previous a key frame; else only the
    spans that changed, with delta escapes across what did not."""
    code = b''
    x = y = 0  # the decoder's position, rows from the bottom
    for r in range(H):
        row = rows[H - 1 - r]
        if previous is None:
            code += runs(row, rle4) + b'\0\0'
            continue
        old = previous[H - 1 - r]
        changed = [k for k in range(W) if row[k] != old[k]]
        if not changed:
            continue
        # One span from the first to the last change of the row. A delta
        # moves right and up only: when the span starts left of the position,
        # an end of line goes to the start of the next row first.
        a, b = changed[0], changed[-1] + 1
        if y < r and x > a:
            code += b'\0\0'
            x, y = 0, y + 1
        if a > x or r > y:
            code += bytes((0, 2, a - x, r - y))
        x, y = a, r
        code += runs(row[a:b], rle4)
        x = b
    return code + b'\0\1'


def rle_file(name, source, bits, palette_change=None):
    strf, raw = parts(source)
    rows = [[list(f[y * W:(y + 1) * W]) for y in range(H)] for f in raw]  # ffmpeg writes top row first
    colours = 1 << bits
    table = strf[40:40 + 4 * colours]
    fmt = struct.pack('<IiiHHIIiiII', 40, W, H, 1, bits, 1 if bits == 8 else 2, 0, 0, 0, colours, 0) + table
    frames = []
    for k in range(N):
        key = k in (0, 6)
        if palette_change and k == palette_change[0]:
            first, entries = palette_change[1], palette_change[2]
            pc = struct.pack('<BBH', first, len(entries), 0) + b''.join(bytes(e) + b'\0' for e in entries)
            frames.append((b'00pc', pc, False))
        frames.append((b'00dc', encode_frame(rows[k], None if key else rows[k - 1], bits == 4), key))
    write_avi(out(name + '.avi'), fmt, b'mrle', frames)
    return fmt, frames


# ---- the files -----------------------------------------------------------------------------

for name, args in (('raw24', ('-pix_fmt', 'bgr24')), ('pal8', ('-pix_fmt', 'pal8')),
                   ('rgb555', ('-pix_fmt', 'rgb555le')), ('bgra32', ('-pix_fmt', 'bgra'))):
    ffmpeg(*SOURCE, '-c:v', 'rawvideo', *args, out(name + '.avi'))
ffmpeg(*SOURCE, '-c:v', 'rawvideo', '-pix_fmt', 'gray', '-frames:v', '2', bad('grey_y800.avi'))
ffmpeg(*SOURCE, '-c:v', 'mjpeg', '-pix_fmt', 'yuvj420p', '-q:v', '3', out('mjpeg.avi'))
ffmpeg('-f', 'lavfi', '-i', 'sine=duration=0.05', '-c:a', 'pcm_s16le', bad('sound.avi'))
ffmpeg('-f', 'lavfi', '-i', 'sine=duration=0.05', bad('sound.wav'))
# 16 colours for the 4-bit file.
ffmpeg(*SOURCE, '-vf', 'split[a][b];[a]palettegen=max_colors=16:reserve_transparent=0:stats_mode=full[p];'
       '[b][p]paletteuse=dither=none', '-c:v', 'rawvideo', '-pix_fmt', 'pal8', tmp('pal16.avi'))

# Bottom-up 24-bit frames.
strf, raw = parts(out('raw24.avi'))
row = (3 * W + 3) // 4 * 4
up = [b''.join(f[y * row:(y + 1) * row] for y in reversed(range(H))) for f in raw]
write_avi(out('raw24_up.avi'), strf[:8] + struct.pack('<i', H) + strf[12:], b'\0\0\0\0',
          [(b'00dc', f, True) for f in up])

# Run-length coded files.
rle8_fmt, rle8_frames = rle_file('rle8', out('pal8.avi'), 8,
                                 (9, 5, [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]))
rle_file('rle4', tmp('pal16.avi'), 4)
write_odml(out('rle8_odml.avi'), rle8_fmt, b'mrle', [f for f in rle8_frames if f[0] == b'00dc'], 5)

# Motion JPEG without DHT.
ffmpeg(*SOURCE, '-c:v', 'mjpeg', '-pix_fmt', 'yuvj420p', '-q:v', '3', '-huffman', 'default', tmp('mjpeg_dht.avi'))
strf, frames = parts(tmp('mjpeg_dht.avi'))


def strip_dht(jpeg):
    outp, i = jpeg[:2], 2
    while i < len(jpeg):
        marker = jpeg[i:i + 2]
        length, = struct.unpack('>H', jpeg[i + 2:i + 4])
        if marker != b'\xff\xc4':
            outp += jpeg[i:i + 2 + length]
        if marker == b'\xff\xda':
            return outp + jpeg[i + 2 + length:]
        i += 2 + length
    raise ValueError('no scan')


nodht = [strip_dht(f) for f in frames]
assert all(b'\xff\xc4' not in f.split(b'\xff\xda')[0] for f in nodht)
write_avi(out('mjpeg_nodht.avi'), strf, b'MJPG', [(b'00dc', f, True) for f in nodht])

# Interlaced Motion JPEG: each frame is two images of 40 x 15, one per field,
# each with the AVI1 segment: polarity 1 when the first image holds the top
# row, 2 when the second does.
fields = {}
for f in ('top', 'bottom'):
    ffmpeg(*SOURCE, '-vf', 'field=' + f, '-c:v', 'mjpeg', '-pix_fmt', 'yuvj420p', '-q:v', '3', tmp(f + '.avi'))
    fields[f] = parts(tmp(f + '.avi'))[1]


def avi1(jpeg, polarity):
    segment = b'\xff\xe0' + struct.pack('>H', 16) + b'AVI1' + bytes((polarity, 0)) + struct.pack('>II', 0, 0)
    return jpeg[:2] + segment + jpeg[2:]


strf, _ = parts(out('mjpeg.avi'))
for name, polarity, order in (('mjpeg_fields', 1, ('top', 'bottom')), ('mjpeg_fields_swap', 2, ('bottom', 'top'))):
    write_avi(out(name + '.avi'), strf, b'MJPG',
              [(b'00dc', avi1(fields[order[0]][k], polarity) + avi1(fields[order[1]][k], polarity), True)
               for k in range(N)])

# ---- references and checks --------------------------------------------------------------------

# The two-field frames: their images decoded by djpeg without smoothing (the
# reader upsamples chroma by repeating samples too) and woven, the top field
# on the even rows. (ffmpeg 5.1 ignores the AVI1 polarity and puts the first
# image on the odd rows: it cannot be the reference here.)
def djpeg(jpeg):
    r = subprocess.run(('djpeg', '-nosmooth', '-ppm'), input=jpeg, capture_output=True, check=True, timeout=60)
    return r.stdout[-3 * W * (H // 2):]


top, bottom = djpeg(fields['top'][N - 1]), djpeg(fields['bottom'][N - 1])
woven = b''.join((top if y % 2 == 0 else bottom)[(y // 2) * 3 * W:(y // 2 + 1) * 3 * W] for y in range(H))
open(out('mjpeg_fields_%d.ppm' % (N - 1)), 'wb').write(b'P6\n%d %d\n255\n' % (W, H) + woven)

for name in ('raw24', 'pal8', 'rgb555', 'bgra32', 'mjpeg', 'rle8', 'rle4'):
    reference(name, N - 1)
reference('rle8', 5)
reference('rle8_odml', N - 1)
reference('mjpeg_nodht', N - 1)

# The put-together files decode to the frames they were made from.
for k in (0, 7, N - 1):
    assert frame_ppm(out('raw24_up.avi'), k) == frame_ppm(out('raw24.avi'), k)
    assert frame_ppm(out('rle8_odml.avi'), k) == frame_ppm(out('pal8.avi'), k), k  # no palette change
    if k < 9:
        assert frame_ppm(out('rle8.avi'), k) == frame_ppm(out('pal8.avi'), k), k
    assert frame_ppm(out('rle4.avi'), k) == frame_ppm(tmp('pal16.avi'), k), k
    assert frame_ppm(out('mjpeg_nodht.avi'), k) == frame_ppm(tmp('mjpeg_dht.avi'), k), k
assert frame_ppm(out('rle8.avi'), N - 1) != frame_ppm(out('pal8.avi'), N - 1)  # the palette changed
for name in ('raw24_up', 'rle8', 'rle4', 'rle8_odml', 'mjpeg_nodht'):
    assert frame_count(out(name + '.avi')) == N, name
