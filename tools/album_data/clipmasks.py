"""The photo clip shapes: Env/Common/ClipMask/clip_a01.qzb ... clip_a47.qzb
(sharp edges) and clip_b01.qzb ... clip_b47.qzb (the same shapes with
blurred edges), each a QZB plane node of one 8-bit plane, 255 inside the
shape and 0 outside.

QZB node: the 32-byte header ("Morlang\\0qzb\\0..." and the version 0x0100
big-endian at byte 16), four int32 words, four empty blocks, int32 property
A, node kind (1 plane), property B, plane count (1), bits (8), properties C
and D, width, height, blend mode; opacity byte, eight further bytes,
visible and editable bytes, no text, no strings; the plane (presence byte,
then its record), no alpha, no clip mask, two empty blob lists, no children
and a closing empty block.

Plane record: lead extension (int32 length 0), mode 0 (raw samples),
width, height, constant byte, written byte, data size, the samples row by
row, trail extension (int32 length 0). All integers little-endian.
"""
import math
import os
import struct

SIZE = 128
SHAPES = 47
SOFT_RADIUS = 5

QZB_MAGIC = b"Morlang\0qzb\0\0\0\0\0"


def plane_record(w, h, samples):
    return (struct.pack("<iiii", 0, 0, w, h) + bytes([0, 1]) + struct.pack("<i", len(samples)) + bytes(samples)
            + struct.pack("<i", 0))


def plane_node(w, h, samples):
    head = bytearray(32)
    head[0:16] = QZB_MAGIC
    head[16], head[17] = 0x01, 0x00
    b = bytes(head)
    b += struct.pack("<4i", 0, 0, 0, 0)
    b += struct.pack("<4i", 0, 0, 0, 0)  # four empty blocks
    b += struct.pack("<10i", 0, 1, 0, 1, 8, 0, 0, w, h, 1)
    b += bytes([255]) + bytes(8) + bytes([1, 1])
    b += struct.pack("<ii", 0, 0)  # no text, no strings
    b += bytes([1]) + plane_record(w, h, samples)
    b += bytes([0, 0])  # no alpha, no clip mask
    b += struct.pack("<iii", 0, 0, 0)  # two empty blob lists, no children
    b += struct.pack("<i", 0)  # closing block
    return b


def polygon(points):
    """Even-odd test against a closed polygon of (x, y) in -1..1."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                hit = not hit
        return hit
    return inside


def regular(n, turn=0.0, r=0.95):
    return polygon([(r * math.sin(turn + 2 * math.pi * i / n), -r * math.cos(turn + 2 * math.pi * i / n))
                    for i in range(n)])


def star(n, inner, turn=0.0):
    pts = []
    for i in range(2 * n):
        r = 0.95 if i % 2 == 0 else 0.95 * inner
        a = turn + math.pi * i / n
        pts.append((r * math.sin(a), -r * math.cos(a)))
    return polygon(pts)


def ellipse(rx, ry):
    return lambda x, y: (x / rx) ** 2 + (y / ry) ** 2 <= 1.0


def rounded(hw, hh, r):
    def inside(x, y):
        dx, dy = max(abs(x) - (hw - r), 0.0), max(abs(y) - (hh - r), 0.0)
        return abs(x) <= hw and abs(y) <= hh and dx * dx + dy * dy <= r * r
    return inside


def heart(x, y):
    y = -y * 1.1 + 0.25
    x *= 1.1
    return (x * x + y * y - 1) ** 3 - x * x * y ** 3 <= 0


def cross(w):
    return lambda x, y: (abs(x) <= w and abs(y) <= 0.95) or (abs(y) <= w and abs(x) <= 0.95)


def flower(petals, depth):
    def inside(x, y):
        r = math.hypot(x, y)
        a = math.atan2(y, x)
        return r <= 0.95 * (1 - depth + depth * abs(math.cos(petals * a / 2)))
    return inside


def shapes():
    s = [
        ellipse(0.95, 0.95), ellipse(0.95, 0.7), ellipse(0.7, 0.95), ellipse(0.95, 0.5), ellipse(0.5, 0.95),
        rounded(0.95, 0.95, 0.2), rounded(0.95, 0.95, 0.45), rounded(0.95, 0.7, 0.2), rounded(0.7, 0.95, 0.2),
        rounded(0.95, 0.6, 0.3), regular(3), regular(3, math.pi), regular(4), regular(5), regular(6),
        regular(6, math.pi / 6), regular(8), regular(8, math.pi / 8), regular(10), regular(12),
        star(4, 0.45), star(5, 0.45), star(5, 0.6), star(6, 0.5), star(7, 0.55), star(8, 0.6), star(12, 0.75),
        star(16, 0.8), heart, cross(0.3), cross(0.45), flower(4, 0.3), flower(5, 0.3), flower(6, 0.25),
        flower(8, 0.2), flower(3, 0.4), rounded(0.95, 0.95, 0.05),
    ]
    # Rings of the polygons, cut by a circle, make up the rest.
    k = 3
    while len(s) < SHAPES:
        inner = regular(k + 2, r=0.8)
        s.append(lambda x, y, f=inner: f(x, y) and x * x + y * y <= 0.85)
        k += 1
    return s[:SHAPES]


def rasterise(inside):
    out = bytearray(SIZE * SIZE)
    for j in range(SIZE):
        y = (j + 0.5) / SIZE * 2 - 1
        for i in range(SIZE):
            x = (i + 0.5) / SIZE * 2 - 1
            out[j * SIZE + i] = 255 if inside(x, y) else 0
    return out


def box_blur(samples, radius, passes=3):
    a = list(samples)
    n = 2 * radius + 1
    for _ in range(passes):
        for horizontal in (True, False):
            b = [0] * len(a)
            for line in range(SIZE):
                def at(k):
                    k = min(max(k, 0), SIZE - 1)
                    return a[line * SIZE + k] if horizontal else a[k * SIZE + line]
                total = sum(at(k) for k in range(-radius, radius + 1))
                for k in range(SIZE):
                    v = (total + n // 2) // n
                    if horizontal:
                        b[line * SIZE + k] = v
                    else:
                        b[k * SIZE + line] = v
                    total += at(k + radius + 1) - at(k - radius)
            a = b
    return bytearray(a)


def write(program_folder):
    folder = os.path.join(program_folder, "Env", "Common", "ClipMask")
    os.makedirs(folder, exist_ok=True)
    for n, inside in enumerate(shapes(), start=1):
        sharp = rasterise(inside)
        for kind, samples in (("a", sharp), ("b", box_blur(sharp, SOFT_RADIUS))):
            with open(os.path.join(folder, "clip_%s%02d.qzb" % (kind, n)), "wb") as f:
                f.write(plane_node(SIZE, SIZE, samples))
