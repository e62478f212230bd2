"""A small X11 protocol client, enough for the monkey: atoms, properties,
window trees and geometry, keyboard mapping, the XTEST extension's fake
input (real X input, as a keyboard and a mouse give it) and client messages
with the window manager's ping. Standard library only."""

import os
import socket
import struct
import time

KEY_PRESS, KEY_RELEASE, BUTTON_PRESS, BUTTON_RELEASE, MOTION = 2, 3, 4, 5, 6
CLIENT_MESSAGE = 33
SUBSTRUCTURE_NOTIFY = 0x80000


class XError(Exception):
    pass


def _pad(n):
    return (4 - n % 4) % 4


def _cookie(display_number):
    """The MIT-MAGIC-COOKIE-1 of the display from XAUTHORITY, if any."""
    path = os.environ.get("XAUTHORITY") or os.path.expanduser("~/.Xauthority")
    try:
        data = open(path, "rb").read()
    except OSError:
        return b"", b""
    i = 0
    while i + 2 <= len(data):
        fields = []
        i += 2  # family
        for _ in range(4):
            (n,) = struct.unpack(">H", data[i:i + 2])
            fields.append(data[i + 2:i + 2 + n])
            i += 2 + n
        _, number, name, value = fields
        if number.decode() in (str(display_number), ""):
            return name, value
    return b"", b""


class Display:
    def __init__(self, name=None):
        name = name or os.environ["DISPLAY"]
        number = int(name.split(":")[1].split(".")[0])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % number)
        auth_name, auth_data = _cookie(number)
        self.sock.sendall(struct.pack("<BxHHHH2x", 0x6C, 11, 0, len(auth_name), len(auth_data)) +
                          auth_name + b"\0" * _pad(len(auth_name)) + auth_data + b"\0" * _pad(len(auth_data)))
        head = self._read(8)
        extra = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        if head[0] != 1:
            raise XError("connection refused: %r" % extra)
        (self.id_base, self.id_mask) = struct.unpack("<II", extra[4:12])
        vendor_len, _, screens, formats = struct.unpack("<HHBB", extra[16:22])
        self.min_keycode, self.max_keycode = extra[26], extra[27]
        at = 32 + vendor_len + _pad(vendor_len) + 8 * formats
        self.root, = struct.unpack("<I", extra[at:at + 4])
        self.width, self.height = struct.unpack("<HH", extra[at + 20:at + 24])
        self.seq = 0
        self.events = []
        self.atoms = {}
        self.keymap = None
        self.xtest = None

    # --- transport ---
    def _read(self, n):
        out = b""
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise XError("the X server closed the connection")
            out += chunk
        return out

    def _next(self):
        data = self._read(32)
        if data[0] == 1 or (data[0] & 0x7F) == 35:
            data += self._read(struct.unpack("<I", data[4:8])[0] * 4)
        return data

    def request(self, data, reply=False):
        data += b"\0" * _pad(len(data))
        self.sock.sendall(data)
        self.seq = (self.seq + 1) & 0xFFFF
        if not reply:
            return None
        want = self.seq
        while True:
            r = self._next()
            seq = struct.unpack("<H", r[2:4])[0]
            if r[0] == 1 and seq == want:
                return r
            if r[0] == 0:
                if seq == want:
                    raise XError("X error %d on request %d" % (r[1], r[10]))
                continue  # an error of an earlier request (a window gone meanwhile)
            self.events.append(r)

    def sync(self):
        self.request(struct.pack("<BxH", 43, 1), reply=True)  # GetInputFocus

    # --- atoms, properties, windows ---
    def atom(self, name):
        if name not in self.atoms:
            b = name.encode()
            r = self.request(struct.pack("<BBHH2x", 16, 0, 2 + (len(b) + _pad(len(b))) // 4, len(b)) + b, True)
            self.atoms[name] = struct.unpack("<I", r[8:12])[0]
        return self.atoms[name]

    def atom_name(self, atom):
        try:
            r = self.request(struct.pack("<BxHI", 17, 2, atom), True)
        except XError:
            return str(atom)
        n = struct.unpack("<H", r[8:10])[0]
        return r[32:32 + n].decode(errors="replace")

    def property(self, window, name, kind=0):
        """(format, bytes) of the property, or (0, b'')."""
        try:
            r = self.request(struct.pack("<BBHIIIII", 20, 0, 6, window, self.atom(name), kind, 0, 100000), True)
        except XError:
            return 0, b""
        fmt = r[1]
        n = struct.unpack("<I", r[16:20])[0] * (fmt // 8 if fmt else 0)
        return fmt, r[32:32 + n]

    def cardinals(self, window, name):
        fmt, data = self.property(window, name)
        return list(struct.unpack("<%dI" % (len(data) // 4), data)) if fmt == 32 else []

    def text(self, window, name):
        return self.property(window, name)[1].decode("utf-8", "replace")

    def geometry(self, window):
        """(x, y, width, height) of the window on the screen, or None."""
        try:
            g = self.request(struct.pack("<BxHI", 14, 2, window), True)
            w, h = struct.unpack("<HH", g[16:20])
            t = self.request(struct.pack("<BxHIIhh", 40, 4, window, self.root, 0, 0), True)
            x, y = struct.unpack("<hh", t[12:16])
            return x, y, w, h
        except XError:
            return None

    def viewable(self, window):
        try:
            r = self.request(struct.pack("<BxHI", 3, 2, window), True)
        except XError:
            return False
        return r[26] == 2

    def select_input(self, window, mask):
        self.request(struct.pack("<BxHIII", 2, 4, window, 0x800, mask))

    def send_client_message(self, window, kind, data, target=None, mask=0):
        data = (list(data) + [0] * 5)[:5]
        event = struct.pack("<BBHII5I", CLIENT_MESSAGE, 32, 0, window, self.atom(kind), *data)
        self.request(struct.pack("<BBHII", 25, 0, 11, target or window, mask) + event)

    # --- input ---
    def _fake(self, kind, detail, x=0, y=0):
        if self.xtest is None:
            b = b"XTEST"
            r = self.request(struct.pack("<BxHH2x", 98, 2 + (len(b) + _pad(len(b))) // 4, len(b)) + b, True)
            if not r[8]:
                raise XError("the X server has no XTEST extension")
            self.xtest = r[9]
        self.request(struct.pack("<BBHBBxxIIxxxxxxxxhhxxxxxxxB", self.xtest, 2, 9, kind, detail, 0,
                                 self.root if kind == MOTION else 0, x, y, 0))

    def keycode(self, keysym):
        """(keycode, shift needed) of a keysym, or None."""
        if self.keymap is None:
            count = self.max_keycode - self.min_keycode + 1
            r = self.request(struct.pack("<BxHBBxx", 101, 2, self.min_keycode, count), True)
            per = r[1]
            syms = struct.unpack("<%dI" % (count * per), r[32:32 + 4 * count * per])
            self.keymap = {}
            for i in range(count):
                for col in range(min(per, 2)):
                    s = syms[i * per + col]
                    if s and s not in self.keymap:
                        self.keymap[s] = (self.min_keycode + i, col == 1)
        return self.keymap.get(keysym)

    def key(self, code, down):
        self._fake(KEY_PRESS if down else KEY_RELEASE, code)

    def button(self, number, down):
        self._fake(BUTTON_PRESS if down else BUTTON_RELEASE, number)

    def move(self, x, y):
        self._fake(MOTION, 0, x, y)

    def parent(self, window):
        try:
            r = self.request(struct.pack("<BxHI", 15, 2, window), True)
        except XError:
            return 0
        return struct.unpack("<I", r[12:16])[0]

    def focus(self):
        r = self.request(struct.pack("<BxH", 43, 1), True)
        return struct.unpack("<I", r[8:12])[0]

    def keyboard_free(self):
        """Whether no other client holds the keyboard: a grab of our own
        succeeds (and is let go at once)."""
        r = self.request(struct.pack("<BBHIIBBxx", 31, 0, 4, self.root, 0, 1, 1), True)  # GrabKeyboard
        if r[1] == 0:
            self.request(struct.pack("<BxHI", 32, 2, 0))  # UngrabKeyboard
        return r[1] == 0

    # --- is the client's event loop running? ---
    def answers(self, window, clients, timeout):
        """Whether the client of the window takes the focus it is offered
        (WM_TAKE_FOCUS, as the window manager offers it) in time: only a
        running event loop does. clients: the client's top-level windows."""
        self.request(struct.pack("<BBHII", 42, 0, 3, 0, 0))  # SetInputFocus: none
        self.send_client_message(window, "WM_PROTOCOLS", [self.atom("WM_TAKE_FOCUS"), 0])
        self.sync()
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            w = self.focus()
            while w and w not in clients and w != self.root:
                w = self.parent(w)
            if w in clients:
                return True
            time.sleep(0.05)
        return False

    # --- the window manager's ping ---
    def ping(self, window, timeout):
        """Whether the client of the window answers _NET_WM_PING in time."""
        self.select_input(self.root, SUBSTRUCTURE_NOTIFY)
        stamp = int(time.monotonic() * 1000) & 0x7FFFFFFF or 1
        self.send_client_message(window, "WM_PROTOCOLS", [self.atom("_NET_WM_PING"), stamp, window])
        self.sync()
        deadline = time.monotonic() + timeout
        ping = self.atom("_NET_WM_PING")
        protocols = self.atom("WM_PROTOCOLS")
        while True:
            for e in self.events:
                if (e[0] & 0x7F) == CLIENT_MESSAGE:
                    kind, a, b = struct.unpack("<III", e[8:20])
                    if kind == protocols and a == ping and b == stamp:
                        self.events = []
                        self.select_input(self.root, 0)
                        return True
            self.events = []
            left = deadline - time.monotonic()
            if left <= 0:
                self.select_input(self.root, 0)
                return False
            self.sock.settimeout(left)
            try:
                self.events.append(self._next())
            except (socket.timeout, TimeoutError):
                pass
            finally:
                self.sock.settimeout(None)
