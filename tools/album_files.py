#!/usr/bin/env python3
"""Checker of a written album folder, apart from the C++ code, so that one
misreading of a layout cannot hide in both.

  album_files.py check FOLDER    checks Bramwick.qza, Bramwick.INI and the
                                 three Parts pictures against FOLDER/expect.txt

Album data file: the 32-byte header ("Morlang\\0BRMW1\\0\\0\\0", version 0x0100
big-endian at byte 16), the settings record (64-byte title; width, height,
100, then per kind cover, inner, back and spine an int32 option and three
strings; title colour, photo resolution, five reserved words; 0, 0, -1),
the page count, the photo count, the representative photo (a string), the
current page, the page records and the tail 0, 0, -1. A string is an int32
length counting the NUL, then that many bytes. All integers little-endian.

Album info file: the 32-byte header with the tag "lmth", the 64-byte title
field (NUL-padded, no terminator when full), then, when the cover has a page
bitmap, a QZF stream of major version 2 with a 128 x 128 fitted thumbnail.
"""
import os
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parts_files  # noqa: E402


def fail(msg):
    print("album_files: " + msg)
    sys.exit(1)


def header(tag):
    h = bytearray(32)
    h[0:7] = b"Morlang"
    h[8:8 + len(tag)] = tag
    h[16], h[17] = 0x01, 0x00
    return bytes(h)


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def int32(self):
        if self.at + 4 > len(self.data):
            fail("short data at %d" % self.at)
        (v,) = struct.unpack_from("<i", self.data, self.at)
        self.at += 4
        return v

    def string(self):
        n = self.int32()
        if n <= 0:
            return b""
        raw = self.data[self.at:self.at + n]
        if len(raw) != n or raw[-1] != 0:
            fail("bad string at %d" % self.at)
        self.at += n
        return raw[:-1]


def check_data(path, expect):
    data = open(path, "rb").read()
    if data[0:32] != header(b"BRMW1"):
        fail("%s: header %r" % (path, data[0:32]))
    r = Reader(data)
    r.at = 32
    title = data[32:96].split(b"\0")[0]
    if title != expect["title"]:
        fail("%s: title %r" % (path, title))
    r.at = 96
    width, height, hundred = r.int32(), r.int32(), r.int32()
    if (width, height, hundred) != (expect["width"], expect["height"], 100):
        fail("%s: page size %r" % (path, (width, height, hundred)))
    for _ in range(4):  # cover, inner, back, spine
        r.int32()
        for _ in range(3):
            r.string()
    r.int32()  # title colour
    if r.int32() != expect["resolution"]:
        fail("%s: photo resolution" % path)
    for _ in range(5):
        r.int32()
    if (r.int32(), r.int32(), r.int32()) != (0, 0, -1):
        fail("%s: settings record end" % path)
    pages, photos = r.int32(), r.int32()
    if (pages, photos) != (expect["pages"], expect["photos"]):
        fail("%s: pages and photos %r" % (path, (pages, photos)))
    representative = data[r.at:r.at + 4]
    rep = r.string()
    if expect["representative"] is not None and rep != expect["representative"]:
        fail("%s: representative %r" % (path, rep))
    if not rep and representative != b"\x01\0\0\0":
        fail("%s: empty representative not written as length 1" % path)
    if r.int32() != expect["current"]:
        fail("%s: current page" % path)
    if struct.unpack("<3i", data[-12:]) != (0, 0, -1):
        fail("%s: tail %r" % (path, data[-12:]))


def check_info(path, expect):
    data = open(path, "rb").read()
    if data[0:32] != header(b"lmth"):
        fail("%s: header" % path)
    field = data[32:96]
    want = expect["title"][:64].ljust(64, b"\0")
    if field != want:
        fail("%s: title field %r" % (path, field))
    if expect["cover"] is None:
        if len(data) != 96:
            fail("%s: %d bytes without a cover picture" % (path, len(data)))
        return
    w, h = expect["cover"]
    with tempfile.NamedTemporaryFile(suffix=".qzf", delete=False) as f:
        f.write(data[96:])
        name = f.name
    try:
        tw, th = (128, h * 128 // w) if w >= h else (w * 128 // h, 128)
        parts_files.check_qzf(name, 2, w, h, (tw, th))
    finally:
        os.unlink(name)


def check(folder):
    expect = {"representative": b"", "photos": 0, "current": 0, "cover": None}
    for line in open(folder + "/expect.txt", "rb"):
        key, _, value = line.rstrip(b"\r\n").partition(b" ")
        key = key.decode()
        if key in ("title", "representative"):
            expect[key] = value
        elif key == "cover":
            expect[key] = tuple(int(v) for v in value.split())
        else:
            expect[key] = int(value)
    check_data(folder + "/Bramwick.qza", expect)
    check_info(folder + "/Bramwick.INI", expect)
    for part in ("AlbumCover", "AlbumSpine", "AlbumBind"):
        path = "%s/Parts/%s.qzb" % (folder, part)
        data = open(path, "rb").read()
        if data[0:16] != parts_files.QZB_MAGIC:
            fail("%s: not a QZB file" % path)
    print("album_files: ok")


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "check":
        print(__doc__)
        sys.exit(2)
    check(sys.argv[2])
