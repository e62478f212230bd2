#!/usr/bin/env python3
"""Waits until a pixel of the X screen is near a colour.

    bench/wait_colour.py X Y RRGGBB TOLERANCE MILLISECONDS

Exits 0 as soon as each channel of the root window's pixel (X, Y) is within
TOLERANCE of the colour, and prints the wall-clock time it saw it (ms since
the epoch); exits 1 when MILLISECONDS pass first. It reads the one pixel
through Xlib every millisecond: ImageMagick's import grabs the whole screen,
a quarter of a second a look, too coarse to time what a user sees.
"""
import ctypes
import sys
import time


class XImage(ctypes.Structure):
    # Only the fields up to the functions' table matter: destroy_image is its first.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("create_image", ctypes.c_void_p),
                ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


def main():
    x, y = int(sys.argv[1]), int(sys.argv[2])
    want = int(sys.argv[3].lstrip("#"), 16)
    tolerance, limit = int(sys.argv[4]), int(sys.argv[5]) / 1000.0
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                              ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.POINTER(XImage), ctypes.c_int, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("wait_colour.py: no display")
    root = x11.XDefaultRootWindow(display)
    end = time.monotonic() + limit
    while True:
        image = x11.XGetImage(display, root, x, y, 1, 1, 0xFFFFFFFF, 2)  # ZPixmap
        if image:
            pixel = x11.XGetPixel(image, 0, 0)
            image.contents.destroy_image(ctypes.cast(image, ctypes.c_void_p))
            if all(abs(((pixel >> s) & 255) - ((want >> s) & 255)) <= tolerance for s in (16, 8, 0)):
                print(int(time.time() * 1000), flush=True)
                return 0
        if time.monotonic() >= end:
            return 1
        time.sleep(0.001)


sys.exit(main())
