"""Parts archives (.ifi), written here apart from the program's reader.

An archive is a text header closed by a NUL byte, then chunks back to back
(a signed big-endian 32-bit payload length, a four-byte name, the payload),
closed by an "iend" chunk. The top level holds "alia" (the display name,
Shift-JIS, NUL-terminated) and one "file" chunk per picture, whose payload is
a chunk list of its own: "bpos", "bsiz", "tpos", "tsiz" (offset and size of
the body and of the thumbnail, each a complete image file stored after the
chunk list), "name", "horz", "vert" and "iend". Numbers are big-endian 32-bit.

Also the pictures of the generated stamps: shapes drawn with numpy at any
size with smooth, transparent edges, stored as RGBA PNG or, through cjpeg,
as JPEG (no transparency)."""
import struct
import subprocess

import numpy as np

import _records

HEADER = b"Lumoro parts archive\r\n\x00"


def chunk(name, payload):
    """One chunk; the length field is the payload's unless given."""
    assert len(name) == 4
    return struct.pack(">i", len(payload)) + name + payload


def raw_chunk(length, name, payload):
    """A chunk whose length field says what it is told, not what follows."""
    return struct.pack(">i", length) + name + payload


def number(v):
    return struct.pack(">i", v)


def text(s):
    return s.encode("cp932") + b"\x00"


class Entry:
    def __init__(self, name, body, thumb, width, height):
        self.name, self.body, self.thumb, self.width, self.height = name, body, thumb, width, height


def entry_list(fields):
    """A "file" payload from (name, payload) pairs, closed by "iend"."""
    return b"".join(chunk(n, p) for n, p in fields) + chunk(b"iend", b"")


def archive(alias, entries, header=HEADER):
    """The archive's bytes and, per entry, the numbers it holds (a dict of
    name, bpos, bsiz, tpos, tsiz, horz, vert, and the file offset just past
    the entry's "file" chunk as end). Bodies and thumbnails follow the
    chunk list, each body then its thumbnail."""
    def payload(e, bpos, tpos):
        return entry_list([(b"bpos", number(bpos)), (b"bsiz", number(len(e.body))), (b"tpos", number(tpos)),
                           (b"tsiz", number(len(e.thumb))), (b"name", text(e.name)), (b"horz", number(e.width)),
                           (b"vert", number(e.height))])

    head = header + (chunk(b"alia", text(alias)) if alias is not None else b"")
    # Offsets are fixed-width numbers, so the list's size is known before them.
    size = len(head) + sum(8 + len(payload(e, 0, 0)) for e in entries) + 8
    out, manifest, data, at = bytearray(head), [], bytearray(), size
    for e in entries:
        bpos, tpos = at, at + len(e.body)
        at = tpos + len(e.thumb)
        data += e.body + e.thumb
        out += chunk(b"file", payload(e, bpos, tpos))
        manifest.append({"name": e.name, "bpos": bpos, "bsiz": len(e.body), "tpos": tpos, "tsiz": len(e.thumb),
                         "horz": e.width, "vert": e.height, "end": len(out)})
    out += chunk(b"iend", b"")
    assert len(out) == size
    return bytes(out + data), manifest


# ---- pictures ---------------------------------------------------------------------

def _grid(w, h, supersample):
    """Sample centres in a unit square scaled to the picture (y down), with
    supersample x supersample samples per pixel."""
    s = supersample
    ys, xs = np.mgrid[0:h * s, 0:w * s]
    return (xs + 0.5) / (w * s), (ys + 0.5) / (h * s)


def _heart(x, y):
    u, v = (x - 0.5) * 2.5, (0.54 - y) * 2.5
    return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0


def _star(x, y, points=5, inner=0.42):
    """Straight edges from each outer point (radius R) to the inner corners
    (radius R x inner) beside it."""
    u, v = x - 0.5, y - 0.53
    r = np.hypot(u, v)
    half = np.pi / points
    t = np.abs(np.arctan2(u, -v) % (2 * half) - half)  # 0 at an outer point
    R = 0.47
    p1 = (R, 0.0)
    p2 = (R * inner * np.cos(half), R * inner * np.sin(half))
    ex, ey = p2[0] - p1[0], p2[1] - p1[1]
    edge = (p1[0] * ey - p1[1] * ex) / (np.cos(t) * ey - np.sin(t) * ex)
    return r <= edge


def _flower(x, y, petals=5):
    u, v = x - 0.5, y - 0.5
    r = np.hypot(u, v)
    a = np.arctan2(v, u)
    return r <= 0.28 + 0.17 * np.abs(np.cos(petals * a / 2))


def _circle(x, y):
    return np.hypot(x - 0.5, y - 0.5) <= 0.44


def _drop(x, y):
    u, v = x - 0.5, y - 0.62
    return (np.hypot(u, v) <= 0.3) | ((v < 0) & (np.abs(u) <= 0.3 * (1 + v / 0.52)) & (v > -0.52))


def _leaf(x, y):
    u, v = x - 0.5, y - 0.5
    c, s = np.cos(0.7), np.sin(0.7)
    p, q = u * c - v * s, u * s + v * c
    return (p / 0.46) ** 2 + (q / 0.22) ** 2 <= 1


def _ribbon(x, y):
    """A banner with V-notched ends."""
    d = np.abs(y - 0.5)
    notch = 0.08 * (1 - d / 0.32)
    return (d <= 0.32) & (x >= 0.03 + notch) & (x <= 0.97 - notch)


SHAPES = {"heart": _heart, "star": _star, "flower": _flower, "circle": _circle, "drop": _drop, "leaf": _leaf,
          "ribbon": _ribbon}


def draw(shape, colour, w, h, supersample=3):
    """An RGBA picture (h x w x 4, uint8) of the shape in the colour, lighter
    towards its top left, with a darker rim; transparent around it. The
    colours are mixed with white by the coverage, so that a reader that
    drops the alpha channel shows the shape on a white card."""
    x, y = _grid(w, h, supersample)
    inside = SHAPES[shape](x, y).astype(np.float64)
    s = supersample
    cover = inside.reshape(h, s, w, s).mean(axis=(1, 3))
    xc, yc = _grid(w, h, 1)
    light = np.clip(1.25 - 0.6 * (xc + yc) / 2, 0.6, 1.2)[..., None]
    base = np.array(colour, dtype=np.float64)
    rgb = np.clip(base * light, 0, 255)
    # A rim where coverage is partial or the inside ends within a few samples.
    rim = (cover > 0) & (cover < 1)
    rgb[rim] = base[None, :] * 0.55
    rgb = rgb * cover[..., None] + 255.0 * (1 - cover[..., None])
    rgba = np.zeros((h, w, 4), dtype=np.uint8)
    rgba[..., :3] = np.round(rgb).astype(np.uint8)
    rgba[..., 3] = np.round(cover * 255).astype(np.uint8)
    return rgba


def png(rgba):
    h, w = rgba.shape[:2]
    return _records.png(w, h, lambda x, y: rgba[y, x].tolist(), alpha=True)


def jpeg(rgba, background=(255, 255, 255), quality=90):
    """The picture over a background colour, as a JPEG file (cjpeg)."""
    a = rgba[..., 3:4].astype(np.float64) / 255
    rgb = rgba[..., :3] * a + np.array(background, dtype=np.float64) * (1 - a)
    h, w = rgba.shape[:2]
    ppm = b"P6 %d %d 255\n" % (w, h) + np.round(rgb).astype(np.uint8).tobytes()
    return subprocess.run(["/usr/bin/cjpeg", "-quality", str(quality)], input=ppm, stdout=subprocess.PIPE,
                          check=True).stdout


def picture_entry(name, shape, colour, width, height, thumb_side=128, as_jpeg=False):
    """An archive entry: the body at width x height and a thumbnail that
    fits thumb_side, both PNG (or both JPEG)."""
    scale = min(1.0, thumb_side / max(width, height))
    tw, th = max(1, int(round(width * scale))), max(1, int(round(height * scale)))
    encode = jpeg if as_jpeg else png
    return Entry(name, encode(draw(shape, colour, width, height)), encode(draw(shape, colour, tw, th)), width,
                 height)
