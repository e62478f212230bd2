#!/usr/bin/env python3
"""Writes the custom filter's kernel files (*.ACF: 27 signed 16-bit values,
high byte first: 25 cells row by row, the divisor, the bias).
Run once: python3 make.py (standard library only)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, cells, divisor, bias, cut=None):
    data = struct.pack(">27h", *cells, divisor, bias)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data if cut is None else data[:cut])


# Every cell -1 around a centre of 24: bright edges on black.
write("edge5x5.acf", [-1] * 12 + [24] + [-1] * 12, 1, 0)
# What the dialog saves for cells 0..24 = -1, 2, -3, ... , 999 in the
# centre, divisor 9999 and bias -9999.
golden = [(-1) ** (k + 1) * (k + 1) for k in range(25)]
golden[12] = 999
write("golden.acf", golden, 9999, -9999)
# A divisor of 0, which loads as 1.
write("divisor0.acf", [0] * 12 + [1] + [0] * 12, 0, 5)
# One byte short of a whole kernel.
write("short53.acf", [1] * 25, 9, 0, cut=53)
