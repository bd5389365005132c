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

Page record (page1.rec, a 300 x 200 cover, and page2.rec, an inner page,
both without pictures, photos or template, marker label "m"): int32 kind and
two reserved words, three strings (int32 length counting the NUL, bytes),
a reserved pair, width and height, the texture code (2 for a cover, else 1
with a QZF stream of the 64 x 64 tile), the binding code (2 for an inner
page, else 1 with the 64 x 64 tile), vector code 1 and the vector layer as a
QZF stream of major version 2 with a thumbnail, panel code 0, photo count
0, marker flag, label, three colour words, then 0, 0, -1, 0, 0, -1. The
streams' main chunks run to their end chunk, so they are found by their
header here.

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


def check_stream(data, at, what, width, height):
    if data[at:at + 16] != QZF_MAGIC or data[at + 16] != 2:
        fail("%s: no QZF stream of major version 2 at %d" % (what, at))
    at += 32
    ctype, size = struct.unpack_from("<ii", data, at)
    if ctype != 0:
        fail("%s: no thumbnail chunk" % what)
    kind, tw, th = struct.unpack_from("<3i", data, at + 8)
    if not (0 < tw <= 128 and 0 < th <= 128):
        fail("%s: thumbnail %dx%d" % (what, tw, th))
    at += 8 + size
    ctype, size = struct.unpack_from("<ii", data, at)
    kind, w, h = struct.unpack_from("<3i", data, at + 8)
    if ctype != 1 or size != -1 or (kind, w, h) != (8, width, height):
        fail("%s: main chunk %r" % (what, (ctype, size, kind, w, h)))


def check_page(path, kind):
    data = open(path, "rb").read()
    at = 0

    def ints(n):
        nonlocal at
        v = struct.unpack_from("<%di" % n, data, at)
        at += 4 * n
        return v

    if ints(3) != (kind, 0, 0):
        fail("%s: head" % path)
    for _ in range(3):
        (n,) = ints(1)
        if n != 1 or data[at] != 0:
            fail("%s: a path that is not the empty text" % path)
        at += n
    if ints(5) != (0, 0, 300, 200, 2 if kind != 2 else 1):
        fail("%s: size or texture code" % path)
    streams = [i for i in range(len(data)) if data.startswith(QZF_MAGIC, i)]
    if len(streams) != 2 or streams[0] != (at if kind == 2 else at + 4):
        fail("%s: streams at %r" % (path, streams))
    check_stream(data, streams[0], path + " tile", 64, 64)
    check_stream(data, streams[1], path + " vector layer", 300, 200)
    (code,) = struct.unpack_from("<i", data, streams[1] - 4)
    if code != 1 or struct.unpack_from("<i", data, streams[0] - 4)[0] != 1:
        fail("%s: stream codes" % path)
    tail = struct.pack("<iii", 0, 0, 0) + struct.pack("<i", 2) + b"m\0" + struct.pack("<3i", 65535, 65535, 0)
    tail += struct.pack("<6i", 0, 0, -1, 0, 0, -1)
    if not data.endswith(tail) or not data[:-len(tail)].endswith(struct.pack("<ii", 255, 0)):
        fail("%s: record end" % path)
    if kind != 2 and struct.unpack_from("<i", data, streams[0] - 8)[0] != 2:
        fail("%s: cover texture code" % path)


def check(folder):
    expect = {}
    for line in open(folder + "/expect.txt"):
        key, *values = line.split()
        expect[key] = [int(v) for v in values]
    w, h, tw, th = expect["picture.qzf"]
    check_qzf(folder + "/picture.qzf", 1, w, h, (tw, th))
    w, h = expect["part.qzb"]
    check_qzb(folder + "/part.qzb", w, h, True)
    check_page(folder + "/page1.rec", 1)
    check_page(folder + "/page2.rec", 2)
    print("parts_files: ok")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("make", "check"):
        print(__doc__)
        sys.exit(2)
    (make if sys.argv[1] == "make" else check)(sys.argv[2])
