#!/usr/bin/env python3
"""Asks the window manager to add or remove a window's states, as a pager or
taskbar does (an EWMH _NET_WM_STATE client message to the root window).
   net_wm_state.py WINDOW add|remove|toggle STATE [STATE2]
e.g. net_wm_state.py 0x600003 add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
Needs only libX11 (through ctypes)."""
import ctypes
import sys

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]


def main(argv):
    if len(argv) < 4 or argv[2] not in ("add", "remove", "toggle"):
        sys.exit(__doc__)
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    event = Event()
    message = event.client
    message.type = 33  # ClientMessage
    message.send_event = 1
    message.display = display
    message.window = int(argv[1], 0)
    message.message_type = x11.XInternAtom(display, b"_NET_WM_STATE", 0)
    message.format = 32
    message.data[0] = ("remove", "add", "toggle").index(argv[2])
    message.data[1] = x11.XInternAtom(display, argv[3].encode(), 0)
    message.data[2] = x11.XInternAtom(display, argv[4].encode(), 0) if len(argv) > 4 else 0
    message.data[3] = 2  # from a pager
    mask = (1 << 19) | (1 << 20)  # SubstructureNotify, SubstructureRedirect
    x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, mask, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


if __name__ == "__main__":
    main(sys.argv)
