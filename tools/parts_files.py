#!/usr/bin/env python3
"""Writer and checker of the album's parts and QZF picture files, apart from
the C++ code, so that one misreading of a layout cannot hide in both.

  parts_files.py make FOLDER     writes group-node QZB files of the sizes the
                                 thumbnail rule is tested with
                                 (group_WxH.qzb; tests/data/parts)
  parts_files.py check FOLDER    checks the files the album program wrote
                                 there (album_bitmap_fixture): picture.qzf
                                 and part.qzb, against FOLDER/expect.txt

QZB node: a 32-byte header ("Morlang\\0qzb\\0..." and the version 0x0100
big-endian at byte 16), four int32 words, four empty blocks, then int32
property A, node kind (0 RGB, 1 plane, 2 group), property B, plane count,
bits, properties C and D, width, height, blend mode; a byte of opacity,
eight further bytes, visible and editable bytes, the text (int32 length
counting the NUL, 0 for none), a string count; then per plane a presence
byte, the alpha and clip mask presence bytes, two blob lists (count 0), the
child count and a closing empty block.

QZF stream: a 32-byte header ("Morlang\\0qzf\\0...", major version byte at
16), chunks of int32 type and size: 0 thumbnail (kind, width, height, then
its record; size counts from the kind), 1 main (size -1, kind, width,
height, record), 255 end (size 0). All integers little-endian.
"""
import struct
import sys

QZB_MAGIC = b"Morlang\0qzb\0\0\0\0\0"
QZF_MAGIC = b"Morlang\0qzf\0\0\0\0\0"
SIZES = [(512, 256), (400, 100), (300, 300), (128, 129), (100, 100)]


def group_node(width, height):
    h = bytearray(32)
    h[0:16] = QZB_MAGIC
    h[16], h[17] = 0x01, 0x00
    b = bytes(h)
    b += struct.pack("<4i", 0, 0, 0, 0)
    b += struct.pack("<4i", 0, 0, 0, 0)  # four empty blocks
    b += struct.pack("<10i", 0, 2, 0, 0, 8, 0, 0, width, height, 1)
    b += bytes([255]) + bytes(8) + bytes([1, 1])
    b += struct.pack("<i", 0)  # no text
    b += struct.pack("<i", 0)  # no strings
    b += bytes([0, 0])  # no alpha, no clip mask
    b += struct.pack("<iii", 0, 0, 0)  # two empty blob lists, no children
    b += struct.pack("<i", 0)  # closing block
    return b


def make(folder):
    for w, h in SIZES:
        with open("%s/group_%dx%d.qzb" % (folder, w, h), "wb") as f:
            f.write(group_node(w, h))


def fail(msg):
    print("parts_files: " + msg)
    sys.exit(1)


def check_qzf(path, major, width, height, thumb):
    data = open(path, "rb").read()
    if data[0:16] != QZF_MAGIC:
        fail("%s: not a QZF header" % path)
    if data[16] != major or data[17] != 0:
        fail("%s: version %d.%d, want %d.0" % (path, data[16], data[17], major))
    at = 32
    seen_thumb = None
    while True:
        ctype, size = struct.unpack_from("<ii", data, at)
        at += 8
        if ctype == 0:
            kind, tw, th = struct.unpack_from("<3i", data, at)
            seen_thumb = (tw, th)
            at += size
            continue
        if ctype == 1:
            if size != -1:
                fail("%s: main chunk size %d" % (path, size))
            kind, w, h = struct.unpack_from("<3i", data, at)
            if (kind, w, h) != (8, width, height):
                fail("%s: main picture %r" % (path, (kind, w, h)))
            break
        fail("%s: unexpected chunk %d" % (path, ctype))
    if seen_thumb != thumb:
        fail("%s: thumbnail %r, want %r" % (path, seen_thumb, thumb))
    if struct.unpack("<ii", data[-8:]) != (255, 0):
        fail("%s: no end chunk" % path)


def check_qzb(path, width, height, alpha):
    data = open(path, "rb").read()
    if data[0:16] != QZB_MAGIC or data[16:18] != b"\x01\x00":
        fail("%s: not a QZB header" % path)
    at = 32 + 16
    for _ in range(4):
        (n,) = struct.unpack_from("<i", data, at)
        at += 4 + n
    fields = struct.unpack_from("<10i", data, at)
    if fields[1] != 0 or fields[3] != 3 or fields[7] != width or fields[8] != height:
        fail("%s: node fields %r" % (path, fields))
    at += 40 + 1 + 8
    visible, editable = data[at], data[at + 1]
    if visible != 1:
        fail("%s: node not visible" % path)


def check(folder):
    expect = {}
    for line in open(folder + "/expect.txt"):
        key, *values = line.split()
        expect[key] = [int(v) for v in values]
    w, h, tw, th = expect["picture.qzf"]
    check_qzf(folder + "/picture.qzf", 1, w, h, (tw, th))
    w, h = expect["part.qzb"]
    check_qzb(folder + "/part.qzb", w, h, True)
    print("parts_files: ok")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("make", "check"):
        print(__doc__)
        sys.exit(2)
    (make if sys.argv[1] == "make" else check)(sys.argv[2])
