#!/bin/sh
# Makes the seeds of the filters' fuzz targets (tests/fuzz/filter_inputs.h),
# one folder per target: run in this folder. ffexpr: four bytes of seed for
# the contexts, then the expression.
set -eu
mkdir -p compdesc pxrsrc ffexpr afs acf
printf 'Ver=2.00\rName=All Types\rCopyright=(c)\rContact=x\rHelp=alltypes,310\rOpt=PW\rPar1=B,Press\rPar2=C,Check,1\rPar3=F,Amount,2,0.5,0,10,1.5\rPar4=G,Image,2\rPar5=I2,Level,1,100,10\rPar6=L,List,3,One,Two,Three,2\rPar7=O,Colour,FF8000\rPar8=P,Point,32768,65535\rPar9=S,Slide,0,255,128' > compdesc/all_types.txt
printf 'Ver=2\rName=Huge\rPar1=S,HugeSlide,-2147483648,2147483647,0\rPar2=I,Turned,100,1,50\rPar3=F,Many,99,0.5,10,0,1.5' > compdesc/limits.txt
printf '\001\000\000\000255-r+ctl(1)' > ffexpr/invert.txt
printf '\002\000\000\000x < X/2 ? src(x*2, y, 1) : get(5) + put(r, 5)' > ffexpr/conditional.txt
printf '\005\000\000\000mix(r, g, ctl(0), 255) + sin(d) * cos(m) / (rnd(0, 9) + 1)' > ffexpr/functions.txt
printf '%%RGB-1.0\r5\r35\r65\r95\r125\r155\r185\r215\r255-r\r\n +ctl(1)\r\n\r\rg\r\n \r\n\r\rb*2\r\n/3\r\n\r\ra-1\r\n\r\rTests\r\r-\r\rMe\r\r(c)\r\r1: N0\r\r2: \r\r3:   Radius\r\r4: N3\r\r5: \r\r6: N5\r\r7: N6\r\r8: N7\r\r' > afs/blanks.afs
cp ../../data/convolution/golden.acf ../../data/convolution/edge5x5.acf acf/
# A resource table of two entries (platform/resource_table.h): "PXRS", the
# count, per entry its type, number, 32-byte name, offset and size; the bytes.
python3 - <<'PY'
import struct
entries = [(2, 0xFFFFFFFF, b"GLYPHA", b"BM" + b"\0" * 20), (3, 7, b"", b"\0\0\1\0")]
head = 8 + len(entries) * (4 + 4 + 32 + 4 + 4)
out, data = b"PXRS" + struct.pack("<I", len(entries)), b""
for t, n, name, body in entries:
    out += struct.pack("<II", t, n) + name.ljust(32, b"\0") + struct.pack("<II", head + len(data), len(body))
    data += body
open("pxrsrc/table.bin", "wb").write(out + data)
PY
