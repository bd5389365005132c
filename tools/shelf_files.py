#!/usr/bin/env python3
"""Writer and reader of the bookshelf's files, apart from the C++ code:

  shelf_files.py fixtures FOLDER   writes FOLDER/index/*.lmi (index files)
                                   and FOLDER/albums/ (album folders with
                                   their data files and spine pictures)
  shelf_files.py names ROOT        prints, in the order of ROOT's index
                                   file, each album's folder name and the
                                   title in its data file (one per line,
                                   tab between, UTF-8)
  shelf_files.py check FILE        reads an index file the album program
                                   wrote (album_index_fixture) and compares
                                   it with WRITTEN, byte for byte as well

Index file LumoroIndex.lmi: the magic "morlang", int32 version 1, int32
count, count folder names. A name or the magic is a length prefix and the
bytes without terminator; the prefix is one byte below 255, else 0xFF and a
16-bit length below 0xFFFE, else 0xFF, 0xFFFF and a 32-bit length.

Album data file Bramwick.qza, as far as the shelf reads it: a 32-byte header
("Morlang" NUL-padded to 8 bytes, the tag "BRMW1" NUL-padded to 8 bytes,
the version big-endian at bytes 16 and 17), the settings record (the 64-byte
title NUL-padded, width, height, 100, for cover, inner, back and spine an
int32 option and three strings, the title colour, the photo resolution,
five reserved words, the record end 0, 0, -1), the page count, the photo
count, the representative photo's path (a string) and the current page. A
string is an int32 length counting the NUL, then the bytes and the NUL.

Spine picture Parts\\AlbumSpine.qzb: one RGB node (a 32-byte header
"Morlang\\0qzb\\0..." with the version 0x0100 big-endian at byte 16, four
int32 words, four empty blocks, property A, kind 0, property B, plane count
3, bits 8, properties C and D, width, height, blend mode, opacity byte, eight
bytes, visible and editable bytes, no text, no strings), three constant
planes (presence byte 1; lead block, mode 1, width, height, the constant
byte, a written byte 0, data size 0, trail block), no alpha or clip mask, two
empty blob lists, no children and a closing block. All integers
little-endian.
"""
import os
import struct
import sys

MAGIC = b"morlang"

# Names the album program writes into written.lmi (album_index_fixture).
WRITTEN = [b"B", b"A", "春の旅行".encode("cp932"), b"n" * 254, b"L" * 300, b""]


def i32(v):
    return struct.pack("<i", v)


def arc_string(b):
    n = len(b)
    if n < 255:
        return bytes([n]) + b
    if n < 0xFFFE:
        return b"\xff" + struct.pack("<H", n) + b
    return b"\xff\xff\xff" + struct.pack("<I", n) + b


def index_file(names, magic=MAGIC, version=1, count=None):
    out = arc_string(magic) + i32(version) + i32(len(names) if count is None else count)
    return out + b"".join(arc_string(n) for n in names)


def read_index(data):
    """The magic, version and names of an index file (None on a cut)."""
    at = 0

    def take(n):
        nonlocal at
        if at + n > len(data):
            raise ValueError("cut at %d" % at)
        b = data[at:at + n]
        at += n
        return b

    def string():
        n = take(1)[0]
        if n == 0xFF:
            n = struct.unpack("<H", take(2))[0]
            if n == 0xFFFF:
                n = struct.unpack("<I", take(4))[0]
            elif n == 0xFFFE:
                raise ValueError("wide string")
        return take(n)

    magic = string()
    version = struct.unpack("<i", take(4))[0]
    count = struct.unpack("<i", take(4))[0]
    names = [string() for _ in range(count)]
    if at != len(data):
        raise ValueError("%d bytes after the names" % (len(data) - at))
    return magic, version, names


def field_string(b):
    return i32(len(b) + 1) + b + b"\0"


def header(tag, version=0x0100):
    h = bytearray(32)
    h[0:7] = b"Morlang"
    h[8:8 + len(tag)] = tag
    h[16], h[17] = version >> 8, version & 0xFF
    return bytes(h)


def data_file(title, colour, pages, photos, tag=b"BRMW1", version=0x0100, representative=b""):
    out = header(tag, version)
    out += title.encode("cp932")[:64].ljust(64, b"\0")
    out += i32(1170) + i32(826) + i32(100)
    for option in (0, 0, 0, -1):
        out += i32(option) + field_string(b"") * 3
    out += i32(colour) + i32(300) + i32(0) * 5 + i32(0) + i32(0) + i32(-1)
    out += i32(pages) + i32(photos) + field_string(representative) + i32(0)
    return out


def spine(width, height, rgb):
    h = bytearray(32)
    h[0:16] = b"Morlang\0qzb\0\0\0\0\0"
    h[16], h[17] = 0x01, 0x00
    b = bytes(h) + i32(0) * 4 + i32(0) * 4
    b += struct.pack("<10i", 0, 0, 0, 3, 8, 0, 0, width, height, 0)
    b += bytes([255]) + bytes(8) + bytes([1, 1]) + i32(0) + i32(0)
    for c in rgb:
        b += b"\x01" + i32(0) + i32(1) + i32(width) + i32(height) + bytes([c, 0]) + i32(0) + i32(0)
    b += bytes([0, 0]) + i32(0) + i32(0) + i32(0) + i32(0)
    return b


# Album folders: name, title, title colour (0x00BBGGRR), spine size and
# colour; None for no spine file, b"..." for a damaged one.
ALBUMS = [
    ("A", "あいうえお", 0x0000FF, (40, 199), (200, 40, 40)),
    ("B", "かきくけこ", 0x00FF00, (40, 200), (40, 160, 60)),
    ("C", "さしすせそ", 0xFF0000, (64, 400), (40, 60, 200)),
    ("NoSpine", "背表紙なし", 0x000000, None, None),
    ("BadSpine", "壊れた背表紙", 0x000000, b"Morlang\0qzb\0\0\0\0\0\x01", None),
]


def write_album(folder, title, colour, size, rgb, **data):
    os.makedirs(os.path.join(folder, "Parts"), exist_ok=True)
    with open(os.path.join(folder, "Bramwick.qza"), "wb") as f:
        f.write(data_file(title, colour, 5, 2, **data))
    if size is None:
        return
    with open(os.path.join(folder, "Parts", "AlbumSpine.qzb"), "wb") as f:
        f.write(size if isinstance(size, bytes) else spine(size[0], size[1], rgb))


def fixtures(folder):
    index = os.path.join(folder, "index")
    albums = os.path.join(folder, "albums")
    os.makedirs(index, exist_ok=True)
    os.makedirs(albums, exist_ok=True)
    files = {
        "order.lmi": index_file([b"B", b"A"]),
        "gone.lmi": index_file([b"B", b"Gone", b"A"]),
        "twice.lmi": index_file([b"B", b"b", b"A"]),
        "magiccase.lmi": index_file([b"B", b"A"], magic=b"Morlang"),
        "version2.lmi": index_file([b"B", b"A"], version=2),
        "long.lmi": index_file([b"L" * 300, "春の旅行".encode("cp932"), b"x"]),
        "cut.lmi": index_file([b"B", b"A", b"Cnnnn"])[:-3],
        "bigcount.lmi": index_file([b"B", b"A"], count=0x7FFFFFFF),
    }
    for name, body in files.items():
        with open(os.path.join(index, name), "wb") as f:
            f.write(body)
    for name, title, colour, size, rgb in ALBUMS:
        write_album(os.path.join(albums, name), title, colour, size, rgb)
    # Folders the shelf leaves off.
    write_album(os.path.join(albums, "_createNOW_TMP_"), "作成中", 0, (40, 200), (0, 0, 0))
    write_album(os.path.join(albums, "OtherTag"), "別の形式", 0, (40, 200), (0, 0, 0), tag=b"BRMW2")
    write_album(os.path.join(albums, "Newer"), "新しい版", 0, (40, 200), (0, 0, 0), version=0x0101)
    os.makedirs(os.path.join(albums, "Empty"), exist_ok=True)


def check(path):
    data = open(path, "rb").read()
    magic, version, names = read_index(data)
    if magic != MAGIC or version != 1:
        raise SystemExit("%s: magic %r version %d" % (path, magic, version))
    if names != WRITTEN:
        raise SystemExit("%s: names %r" % (path, names))
    if data != index_file(WRITTEN):
        raise SystemExit("%s: the bytes differ from the layout" % path)
    # The 300-byte name takes the 0xFF + 16-bit form.
    if arc_string(b"L" * 300)[:3] != b"\xff\x2c\x01":
        raise SystemExit("long prefix")
    print("%s: %d names" % (path, len(names)))


def names(root):
    magic, version, folders = read_index(open(os.path.join(root, "LumoroIndex.lmi"), "rb").read())
    if magic != MAGIC or version != 1:
        raise SystemExit("%s: not an index file" % root)
    for folder in folders:
        name = folder.decode("cp932")
        data = open(os.path.join(root, name, "Bramwick.qza"), "rb").read(96)
        if data[0:8] != b"Morlang\0" or data[8:16] != b"BRMW1\0\0\0":
            raise SystemExit("%s: not an album data file" % name)
        title = data[32:96].split(b"\0")[0].decode("cp932")
        print("%s\t%s" % (name, title))


def main(argv):
    if len(argv) == 3 and argv[1] == "names":
        names(argv[2])
    elif len(argv) == 3 and argv[1] == "fixtures":
        fixtures(argv[2])
    elif len(argv) == 3 and argv[1] == "check":
        check(argv[2])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
