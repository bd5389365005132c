"""Album folders as the album chooser lists them: each holds Bramwick.INI,
the album info file (the program's 32-byte header of kind "lmth", the title
in a 64-byte field, then the cover's right half as a QZF stream of major
version 2 with its thumbnail chunk), or nothing. Written through _records'
own layouts; make-album-data --albums FOLDER writes them."""
import os

import _records as rec

# Folder, title (None: no info file), cover size, thumbnail size, colour.
ALBUMS = [
    ("Lumoro_20240401_00000001", "春の旅行", (585, 826), (100, 60), (200, 60, 60)),
    ("Lumoro_20240402_00000002", "夏休み", (585, 826), (128, 96), (60, 120, 200)),
    ("Lumoro_20240403_00000003", None, None, None, None),
]


def header(tag):
    h = bytearray(32)
    h[0:7] = b"Morlang"
    h[8:8 + len(tag)] = tag
    h[16], h[17] = 0x01, 0x00
    return bytes(h)


def info_file(title, cover, thumb, colour):
    """Bramwick.INI: the cover and its thumbnail are one colour each."""
    v = 2
    w, h = cover
    tw, th = thumb
    body = rec.rgb(v, tw, th, colour)
    stream = rec.QZF_MAGIC + bytes([2, 0]) + bytes(14)
    stream += rec.i32(0) + rec.i32(12 + len(body)) + rec.i32(8) + rec.i32(tw) + rec.i32(th) + body
    stream += rec.i32(1) + rec.i32(-1) + rec.i32(8) + rec.i32(w) + rec.i32(h) + rec.rgb(v, w, h, colour)
    stream += rec.i32(255) + rec.i32(0)
    field = title.encode("cp932")[:64].ljust(64, b"\0")
    return header(b"lmth") + field + stream


def write_albums(folder):
    for name, title, cover, thumb, colour in ALBUMS:
        path = os.path.join(folder, name)
        os.makedirs(path, exist_ok=True)
        if title is not None:
            with open(os.path.join(path, "Bramwick.INI"), "wb") as f:
                f.write(info_file(title, cover, thumb, colour))


def write(program_folder):
    """Nothing below the program folder: albums live in the album root."""
