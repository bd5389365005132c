#!/usr/bin/env python3
"""Six synthetic photographs for the page benchmark: smooth colour fields
with fine detail, 1200 x 900, as PNG.

  make_photos.py FOLDER
"""
import math
import os
import struct
import sys
import zlib


def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b""))


def photo(n):
    def pixel(x, y):
        r = int(127 + 127 * math.sin(x * 0.004 * n + y * 0.002))
        g = int(127 + 127 * math.sin(y * 0.005 + n))
        b = (x * 3 + y * 5 + ((x ^ y) & 15) * n) & 255
        return (r, g, b)
    return pixel


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for n in range(1, 7):
        path = os.path.join(folder, "photo%d.png" % n)
        if not os.path.exists(path):
            png(path, 1200, 900, photo(n))


if __name__ == "__main__":
    main(sys.argv[1])
