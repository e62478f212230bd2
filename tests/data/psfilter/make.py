#!/usr/bin/env python3
"""Writes the property lists packed into the test filter plug-ins
(tests/filters/plugins/test_psfilter.cpp): "PIPL" lists (a 16-bit value, a
32-bit version, the property count, then per property vendor, key,
identifier, data length and data padded to 4 bytes; four-character codes as
little-endian 32-bit values, so '8BIM' is the bytes "MIB8") and "PIMI"
resources (3, the category, optionally 4 and 16 bytes, a byte, 3, the name).
Run once: python3 make.py (standard library only)."""
import struct


def code(text):
    return struct.pack("<I", int.from_bytes(text.encode(), "big"))


def prop(key, data, vendor="8BIM", length=None):
    n = len(data) if length is None else length
    return code(vendor) + code(key) + struct.pack("<Ii", 0, n) + data + bytes(-len(data) % 4)


def pstr(text):
    return bytes([len(text)]) + text.encode()


def cstr(text):
    return text.encode() + b"\0"


def pipl(props, count=None):
    return struct.pack("<HII", 0, 0, len(props) if count is None else count) + b"".join(props)


def filt(entry, category, name, kind="8BFM"):
    return [prop("kind", code(kind)), prop("name", pstr(name)), prop("catg", pstr(category)),
            prop("wx86", cstr(entry))]


FILES = {
    # A property of another vendor is passed over.
    "two_sharpen.pipl": pipl([prop("name", pstr("Wrong Vendor"), vendor="ABCD")]
                             + filt("SharpenMore", "Alpha", "Sharpen More")),
    "two_soften.pipl": pipl(filt("Soften", "Beta", "Soften")),
    "shared_glow.pipl": pipl(filt("Glow", "Alpha", "Glow")),
    "plain.pipl": pipl(filt("PlainMain", "", "")),
    "other_kind.pipl": pipl(filt("OtherMain", "Alpha", "Not A Filter", kind="8BAM")),
    "missing_ghost.pipl": pipl(filt("NotThere", "Gamma", "Ghost")),
    "missing_present.pipl": pipl(filt("Present", "Gamma", "Present")),
    "blur.pipl": pipl(filt("BlurMain", "Blur Tools", "Blur More")),
    "survivor.pipl": pipl(filt("Survivor", "Delta", "Survivor")),
    # Six properties announced, four there and no category among them.
    "overrun_count.pipl": pipl([prop("kind", code("8BFM")), prop("name", pstr("Counted")),
                                prop("wx86", cstr("Over1")), prop("kind", code("8BFM"))], count=6),
    # The category's data length runs past the end of the list.
    "overrun_length.pipl": pipl([prop("kind", code("8BFM")), prop("wx86", cstr("Over2")),
                                 prop("catg", pstr("Long"), length=200)]),
    # The name's length byte runs past its data.
    "overrun_string.pipl": pipl([prop("kind", code("8BFM")), prop("wx86", cstr("Over3")),
                                 prop("name", bytes([40]) + b"Short")]),
    # Shorter than the count.
    "overrun_header.pipl": struct.pack("<HI", 0, 0) + b"\1",
    # Category, the 18-byte block marked 4, the name.
    "legacy_1.pimi": struct.pack("<H", 3) + cstr("Legacy Cat") + struct.pack("<H", 4) + bytes(16)
                     + struct.pack("<H", 3) + cstr("Old Blur"),
    # Category, one byte to skip, the name.
    "legacy_2.pimi": struct.pack("<H", 3) + cstr("Legacy Cat") + b"\0" + struct.pack("<H", 3) + cstr("Old Skip"),
    # No texts: the file's name, no category.
    "legacy_3.pimi": struct.pack("<H", 1) + bytes(6),
    # A category without its terminator.
    "legacy_4.pimi": struct.pack("<H", 3) + b"Unending",
    # Numbered 5, whose entry point the plug-in lacks; and a named one.
    "legacy_5.pimi": struct.pack("<H", 3) + cstr("Legacy Cat") + b"\0" + struct.pack("<H", 3) + cstr("No Entry"),
    "legacy_named.pimi": struct.pack("<H", 3) + cstr("Legacy Cat") + b"\0" + struct.pack("<H", 3) + cstr("Named"),
    # Would add a filter if the list of the same file were not read first.
    "other.pimi": struct.pack("<H", 3) + cstr("Legacy Cat") + b"\0" + struct.pack("<H", 3) + cstr("Other Pimi"),
    # The filters the host runs.
    "host_invert.pipl": pipl(filt("InvertMain", "Test Host", "Invert")),
    "host_slow.pipl": pipl(filt("SlowMain", "Test Host", "Slow Invert")),
    "host_probe.pipl": pipl(filt("ProbeMain", "Test Host", "Probe")),
    "host_fault.pipl": pipl(filt("FaultMain", "Test Host", "Fault")),
    "host_divide.pipl": pipl(filt("DivideMain", "Test Host", "Divide")),
    "host_tint.pipl": pipl(filt("TintMain", "Test Host", "Tint")),
}

for name, data in FILES.items():
    with open(name, "wb") as f:
        f.write(data)
