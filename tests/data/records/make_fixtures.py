#!/usr/bin/env python3
"""Writes the bitmap record fixtures of tests/bitmap/records from the record
layout alone (no code shared with the C++ reader or writer).

rgb_alpha_v{0,2,3,4}.qzr: a 2 x 2 RGB container of three uniform 8-bit planes
(0x80, 0x40, 0xC0) with an 8-bit alpha mask (uniform 0x80), named "rgb",
blend code 15, resolution 72.0, at record versions 0, 2, 3 and 4.
rgb_alpha_v3_intres.qzr: the version-3 record with the container's
resolution stored as the integer 72, as old files have it.
index_v{0,2}.qzr: a 2 x 2 indexed layer of uniform index 3 without palette,
key index 7, at record versions 0 and 2 (its own model in the layout of
those versions).
unknown_then_rgb_v3.qzr: a record of kind 10 (no reader) and then the
version-3 RGB record, back to back.
texture_v{0,3}, simplecolor_v{0,4}, grad_v{3,4}.qzr: the generated layers
(see texture, simple_colour and gradient below).
root_docs_v{0,1,2,3,4}.qzr: a 2 x 2 root (create flags 1, resolution 72.0)
with two selection channel slots (the first empty, the second a uniform
8-bit plane 0x80), current channel 1, compose mode 2, channel display 7, tint
red 0x1234, and two empty path documents (road counters 0 and 7, the second
current), at record versions 0 to 4.
root_v0_one_document.qzr: a version-0 root whose body announces documents
anyway (count 5): one document record follows, which a reader drops.
group_model_v3.qzr: a 2 x 2 group with an explicit RGB model holding one
uniform 8-bit layer (0x40), at version 3.
filter_bright_v{0,3,4}.qzr: a 2 x 2 adjustment layer named "adj" whose one
plane slot holds an 8-bit plane (uniform 0xC0), with the record of a
brightness filter (class "FilterBright", brightness 25) written at the
record's version.
filter_empty_v3.qzr: an adjustment layer without filter whose plane slot is
empty.
rgb_layers_v3.qzr: the RGB record whose layers are a record of kind 10 (no
reader) and the version-3 adjustment layer.

Also writes the seeds of the bitmap record fuzz target.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
FUZZ = os.path.join(HERE, '..', 'fuzz', 'fuzz_bitmaprecord')

END_PLAIN = 99999999
END_EXT = 99999998
END_BITMAP = 99999997


def i32(v):
    return struct.pack('<i', v)


def u16(v):
    return struct.pack('<H', v)


def u8(v):
    return struct.pack('<B', v)


def f32(v):
    return struct.pack('<f', v)


def end_marker(v):
    return i32(END_PLAIN) if v < 1 else i32(END_EXT) + i32(0)


def colour(r, g, b, a, kind, gray, c, m, y, k, e):
    return (u16(r) + u16(g) + u16(b) + u16(a) + i32(kind) + u16(gray) + u16(c) + u16(m) + u16(y) + u16(k)
            + u16(e) + b'\0' * 24)


DEFAULT_DISPLAY = colour(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF, 0, 0, 0, 0, 0xFFFF)
TINTS = [colour(0xFFFF, 0, 0, 0xFFFF, 2, 0, 0, 0, 0, 0, 0xFFFF),
         colour(0, 0xFFFF, 0, 0xFFFF, 2, 0, 0, 0, 0, 0, 0xFFFF),
         colour(0, 0, 0xFFFF, 0xFFFF, 2, 0, 0, 0, 0, 0, 0xFFFF)]


def colour_model(kind, v):
    """The colour-model record without palette (grey, RGB, or below version
    3 any other kind, which that layout writes without colours)."""
    if v < 3:
        if kind == 1:
            cols = [colour(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF, 0, 0, 0, 0, 0xFFFF)]
        elif kind == 2:
            cols = [colour(0xFFFF, 0, 0, 0xFFFF, 2, 0, 0, 0, 0, 0, 0xFFFF),
                    colour(0, 0xFFFF, 0, 0xFFFF, 2, 0, 0, 0, 0, 0, 0xFFFF),
                    colour(0, 0, 0xFFFF, 0xFFFF, 2, 0, 0, 0, 0, 0, 0xFFFF)]
        else:
            cols = []
        return i32(len(cols)) + b''.join(cols) + i32(0) + i32(-1) + i32(1 if kind == 2 else 0)
    # Palette block: a reference follows (mode 0, none) and its empty
    # extension, then the block's own empty extension.
    block = i32(1) + u8(0) + i32(0) + i32(0)
    return bytes([0, 1, 0, 0]) + i32(kind) + i32(0) + i32(len(block)) + block + i32(0) + i32(16) + i32(0)


def common(v, kind_model, blend, w, h, child_plane, container_alpha, display, resolution, name, alpha_record,
           int_resolution=False, offset=(0, 0), path=b'', create_flags=0, unbounded=0, flags=0):
    out = b''
    if v <= 2:
        blend = {11: 1029, 12: 1030, 13: 1031, 14: 1032, 15: 2, 1030: 8, 4096: 1}.get(blend, blend)
    out += i32(blend) + u16(0xFFFF) + i32(1) + i32(offset[0]) + i32(offset[1])
    out += u8(1) + u8(1) + u8(1)          # shown, visible, editable
    out += u8(create_flags) + i32(w) + i32(h)  # create flags, size
    out += u8(unbounded) + u8(child_plane) + u8(container_alpha) + u8(1)
    out += display + i32(1)
    out += i32(int(resolution)) if int_resolution else f32(resolution)
    out += i32(0) + u8(flags) + i32(0)
    out += (i32(len(name) + 1) + name + b'\0') if name else i32(0)
    out += colour_model(kind_model, min(v, 2))
    if v == 0:
        out += i32(END_PLAIN)
    else:
        out += i32(END_BITMAP if v >= 4 else END_EXT) + path
        if not path:
            out += i32(0)
    if container_alpha:
        out += i32(2)
    elif alpha_record is not None:
        out += i32(1) + alpha_record
    else:
        out += i32(0)
    out += i32(0)                          # no clip mask
    if v == 0:
        out += i32(END_PLAIN)
    else:
        out += i32(END_EXT)
        if v < 3:
            out += i32(0)
        else:
            cm = colour_model(kind_model, v)
            ext = i32(0) + i32(0) + u8(0) + i32(len(cm)) + cm + i32(8) + i32(0) + i32(0)
            out += i32(len(ext)) + ext
    return out


def frame(v, kind, rest):
    if v == 0:
        return i32(kind) + rest
    return i32(kind + 8192) + i32(len(rest)) + rest


def empty_pixels(v):
    return i32(0) + end_marker(v) + i32(0) + end_marker(v)


def plane8(v, value, child_plane, container_alpha, display, offset=(0, 0), pixels=None):
    """A 2 x 2 8-bit plane, uniform `value` (8 bits)."""
    body = i32(1) + i32(1)
    mode = (0 if v <= 0 else 2) + (4 if v >= 3 else 0)
    body += u16(value * 257) + u8(mode) + u8(0xF8) + i32(0)
    body += end_marker(v)
    rest = common(v, 1, 1, 2, 2, child_plane, container_alpha, display, 72.0, b'', None, offset=offset)
    rest += body + (pixels if pixels is not None else empty_pixels(v)) + end_marker(v)
    return frame(v, 6, rest)


def indexed(v, value=3, key_index=7):
    """A 2 x 2 indexed layer without palette of its own, uniform index
    `value`; its own model (kind 11) is written at the record's version."""
    mode = (0 if v <= 0 else 2) + (4 if v >= 3 else 0)
    body = i32(1) + i32(1) + u16(value * 257) + u8(mode) + u8(0xF8) + i32(0) + end_marker(v)
    body += colour_model(11, v) + i32(key_index) + i32(0)
    rest = common(v, 11, 1, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'', None, flags=1)
    rest += body + empty_pixels(v) + end_marker(v)
    return frame(v, 14, rest)


def rgb_alpha(v, int_resolution=False, resolution=72.0, alpha=None, planes=3, path=b'', layers=()):
    if alpha is None:
        alpha = plane8(v, 0x80, 0, 0, DEFAULT_DISPLAY)
    rest = common(v, 2, 15, 2, 2, 0, 0, DEFAULT_DISPLAY, resolution, b'rgb', alpha, int_resolution, path=path)
    rest += end_marker(v) + end_marker(v)  # the container body twice
    rest += i32(planes)
    for i, value in enumerate((0x80, 0x40, 0xC0, 0x10)[:planes]):
        rest += i32(1) + plane8(v, value, 1, 1, TINTS[i % 3])
    rest += end_marker(v) + i32(len(layers))
    for layer in layers:
        rest += i32(1) + layer
    rest += end_marker(v) + end_marker(v)
    return frame(v, 8, rest)


def i16(v):
    return struct.pack('<h', v)


def tile16(value):
    """A uniform 16-bit tile record: value, modified 0, bits 16, encoding 0."""
    return u16(value) + u8(0) + u8(16) + u8(0) + b'\0' * 3


def path_document(resolution, road):
    """An empty path document record (kind 1024, no name, no links)."""
    out = i32(0) + i32(0) + i32(-1) + i32(-1) + i32(0) + i32(0) + i32(END_EXT) + i32(0)
    ext = i32(road) + i32(0)
    header = (u8(0) + u8(0) + f32(0) + f32(0) + f32(0) + f32(0) + f32(0) + f32(0) + bytes(4) +
              f32(resolution) + i32(0) + i32(len(ext)) + ext)
    out += i32(0) + i32(len(header)) + header + i32(END_PLAIN) + i32(0)
    return out + i32(0) + i32(0) + i32(END_PLAIN)


def group_body(v):
    if v <= 0:
        return i32(END_PLAIN)
    block = i32(0) + i32(0)  # no explicit model, empty extension
    return i32(END_EXT) + i32(len(block)) + block


def root_body(v, documents, current, announce_in_v0=False):
    out = group_body(v)
    out += i16(1) + u8(0) + u8(2 if v >= 3 else 0) + i32(7)
    out += tile16(0x1234) + tile16(0) + tile16(255) + tile16(0x8000)
    if v < 1 and not announce_in_v0:
        return out + i32(END_PLAIN)
    out += i32(99999900) + i32(len(documents) if v >= 1 else 5) + i32(current)
    out += b''.join(documents)
    return out + end_marker(v)


def root_docs(v, announce_in_v0=False):
    docs = [path_document(72.0, 0), path_document(72.0, 7)]
    if announce_in_v0:
        docs = docs[:1]
    rest = common(v, 1, 1, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'', None, create_flags=1)
    rest += root_body(v, docs, 1, announce_in_v0)
    rest += i32(2) + i32(0) + i32(1) + plane8(v, 0x80, 1, 0, DEFAULT_DISPLAY)
    rest += end_marker(v) + i32(0) + end_marker(v) + end_marker(v)
    return frame(v, 1, rest)


def group_with_model(v):
    """A 2 x 2 group with an explicit RGB model and one 8-bit layer."""
    rest = common(v, 2, 1, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'', None)
    block = i32(1) + colour_model(2, v) + i32(0)
    rest += i32(END_EXT) + i32(len(block)) + block
    rest += i32(0) + end_marker(v) + i32(1) + i32(1) + plane8(v, 0x40, 0, 0, DEFAULT_DISPLAY)
    rest += end_marker(v) + end_marker(v)
    return frame(v, 2, rest)


def filter_record(v, name=b'FilterBright', brightness=25, name_length=None, body_length=None):
    """A filter's own record: its class name, then its body of the common
    part (reduction, working colour type, two reserved bytes, the interval
    switch and interval, the marker section) and the class part (one int and
    the class end marker)."""
    body = u8(0) + struct.pack('<b', 0) + u8(0) + u8(0) + u8(0) + i32(0)
    body += i32(END_PLAIN) if v <= 1 else i32(END_BITMAP) + i32(0)
    body += i32(brightness)
    body += i32(END_EXT) + i32(0) if v == 1 else i32(END_PLAIN)
    n = len(name) + 1 if name_length is None else name_length
    b = len(body) if body_length is None else body_length
    return i32(n) + name + b'\0' + i32(b) + body


def filter_layer(v, plane=True, filt=True, first=None, second=None, planes=None, record=None):
    rest = common(v, 1, 1, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'adj', None)
    rest += first if first is not None else end_marker(v)
    if filt:
        rest += i32(1) + (record if record is not None else filter_record(v))
    else:
        rest += i32(0)
    rest += second if second is not None else end_marker(v)
    if planes is None:
        planes = [plane]
    rest += i32(len(planes))
    for p in planes:
        rest += i32(1) + plane8(v, 0xC0, 1, 1, DEFAULT_DISPLAY) if p else i32(0)
    rest += end_marker(v) + i32(0) + end_marker(v) + end_marker(v)
    return frame(v, 12, rest)


def rgb_with_layers(v, layers):
    rest = common(v, 2, 15, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'rgb', plane8(v, 0x80, 0, 0, DEFAULT_DISPLAY))
    rest += end_marker(v) + end_marker(v)
    rest += i32(3)
    for i, value in enumerate((0x80, 0x40, 0xC0)):
        rest += i32(1) + plane8(v, value, 1, 1, TINTS[i])
    rest += end_marker(v) + i32(len(layers))
    for layer in layers:
        rest += i32(1) + layer
    rest += end_marker(v) + end_marker(v)
    return frame(v, 8, rest)


# ---- Generated layers: texture (3), simple colour (4), gradient (11) ----------

def source_pixels(v, value):
    """The pixel section of a layer whose one child is a 2 x 2 8-bit source."""
    return (i32(1) + i32(1) + plane8(v, value, 1, 0, DEFAULT_DISPLAY) + end_marker(v)
            + i32(0) + end_marker(v))


def texture(v, transform=(1.5, -2.0, 30.0, 2.0, 0.5), sampling=1):
    """A 2 x 2 texture named "tex" over a source plane of 0x33."""
    rest = common(v, 1, 1, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'tex', None)
    if v < 1:
        rest += i32(END_PLAIN)
    else:
        block = b''.join(f32(x) for x in transform) + i32(sampling) + i32(-1) + i32(0)
        rest += i32(END_EXT) + i32(len(block)) + block
    rest += source_pixels(v, 0x33) + end_marker(v)
    return frame(v, 3, rest)


def simple_colour(v, values=(0x1234, 0x5678, 0x9ABC)):
    """An unbounded RGB simple-colour layer named "bg"; its model is never
    marked fresh, so the stale bit stays set."""
    rest = common(v, 2, 1, 0, 0, 0, 0, DEFAULT_DISPLAY, 72.0, b'bg', None, unbounded=1, flags=1)
    rest += i32(len(values)) + b''.join(u16(x) for x in values) + i32(0) + i32(32) + end_marker(v)
    rest += empty_pixels(v) + end_marker(v)
    return frame(v, 4, rest)


GRAD_GEOMETRY = (6.0, 7.0, 85.0, 0.5, 1.0, 2.0, 3.0, 4.0, 5.0, 0.25)


def gradient(v, geometry=GRAD_GEOMETRY, distance_map=(1, -1, 3, 1, 1.0, (0, 16384, 0xFFFFFFFF)),
             block_length=None):
    """A 2 x 2 shape gradient named "grad" over a source plane of 0x80, with
    the antialias flag clear and a 3 x 1 distance map at (1, -1)."""
    rest = common(v, 1, 1, 2, 2, 0, 0, DEFAULT_DISPLAY, 72.0, b'grad', None)
    rest += i32(8) + i32(0)
    block = u8(0) + b''.join(f32(x) for x in geometry)
    if distance_map is None:
        block += i32(0)
    else:
        left, top, w, h, most, entries = distance_map
        block += i32(1) + i32(left) + i32(top) + i32(w) + i32(h) + f32(most)
        block += b''.join(struct.pack('<I', e) for e in entries)
    block += i32(0)
    rest += i32(END_EXT) + i32(len(block) if block_length is None else block_length) + block
    rest += source_pixels(v, 0x80) + end_marker(v)
    return frame(v, 11, rest)


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def main():
    for v in (0, 2, 3, 4):
        write(os.path.join(HERE, 'rgb_alpha_v%d.qzr' % v), rgb_alpha(v))
    write(os.path.join(HERE, 'rgb_alpha_v3_intres.qzr'), rgb_alpha(3, True))
    for v in (0, 2):
        write(os.path.join(HERE, 'index_v%d.qzr' % v), indexed(v))
    for v in range(5):
        write(os.path.join(HERE, 'root_docs_v%d.qzr' % v), root_docs(v))
    write(os.path.join(HERE, 'root_v0_one_document.qzr'), root_docs(0, True))
    write(os.path.join(HERE, 'group_model_v3.qzr'), group_with_model(3))
    unknown = i32(10 + 8192) + i32(12) + b'\x55' * 12
    write(os.path.join(HERE, 'unknown_then_rgb_v3.qzr'), unknown + rgb_alpha(3))
    for v in (0, 3, 4):
        write(os.path.join(HERE, 'filter_bright_v%d.qzr' % v), filter_layer(v))
    write(os.path.join(HERE, 'filter_empty_v3.qzr'), filter_layer(3, plane=False, filt=False))
    write(os.path.join(HERE, 'rgb_layers_v3.qzr'), rgb_with_layers(3, [unknown, filter_layer(3)]))

    # Records the reader must refuse (named in the refusal table of
    # tests/bitmap/records), all at version 3 but the first.
    refused = os.path.join(HERE, '..', 'refused', 'bitmaprecord')
    os.makedirs(refused, exist_ok=True)
    write(os.path.join(refused, 'unknown-kind-at-version-0'), i32(10) + rgb_alpha(0)[4:])
    write(os.path.join(refused, 'rgb-with-two-planes'), rgb_alpha(3, planes=2))
    write(os.path.join(refused, 'rgb-with-four-planes'), rgb_alpha(3, planes=4))
    write(os.path.join(refused, 'resolution-beyond-an-int'), rgb_alpha(3, resolution=1e20))
    write(os.path.join(refused, 'mask-offset-beyond-the-limit'),
          rgb_alpha(3, alpha=plane8(3, 0x80, 0, 0, DEFAULT_DISPLAY, offset=(-2 ** 31, 0))))
    write(os.path.join(refused, 'planes-on-a-single-plane'),
          rgb_alpha(3, alpha=plane8(3, 0x80, 0, 0, DEFAULT_DISPLAY,
                                    pixels=i32(1) + i32(0) + end_marker(3) + i32(0) + end_marker(3))))
    write(os.path.join(refused, 'path-block-longer-than-the-data'), rgb_alpha(3, path=i32(0x7FFFFFF0)))
    write(os.path.join(refused, 'mask-of-a-colour-kind'), rgb_alpha(3, alpha=rgb_alpha(3)))
    # Damaged adjustment-layer bodies.
    write(os.path.join(refused, 'filter-body-without-its-first-marker'), filter_layer(3, first=i32(12345678)))
    write(os.path.join(refused, 'filter-body-without-its-last-marker'), filter_layer(3, second=i32(0)))
    write(os.path.join(refused, 'filter-name-longer-than-the-data'),
          filter_layer(3, record=filter_record(3, name_length=0x7FFFFFF0)))
    write(os.path.join(refused, 'filter-body-length-negative'),
          filter_layer(3, record=filter_record(3, body_length=-4)))
    write(os.path.join(refused, 'filter-body-longer-than-its-record'),
          filter_layer(3, record=filter_record(3, body_length=0x100000)))
    write(os.path.join(refused, 'filter-layer-with-two-planes'), filter_layer(3, planes=[True, True]))

    write(os.path.join(HERE, 'texture_v0.qzr'), texture(0))
    write(os.path.join(HERE, 'texture_v3.qzr'), texture(3))
    write(os.path.join(HERE, 'simplecolor_v0.qzr'), simple_colour(0))
    write(os.path.join(HERE, 'simplecolor_v4.qzr'), simple_colour(4))
    write(os.path.join(HERE, 'grad_v3.qzr'), gradient(3))
    write(os.path.join(HERE, 'grad_v4.qzr'), gradient(4))
    refused_generated = os.path.join(HERE, '..', 'refused', 'generatedrecord')
    os.makedirs(refused_generated, exist_ok=True)
    write(os.path.join(refused_generated, 'simplecolor-with-five-values'), simple_colour(3, values=(1, 2, 3, 4, 5)))
    write(os.path.join(refused_generated, 'grad-map-longer-than-its-block'),
          gradient(3, distance_map=(0, 0, 100, 100, 1.0, (0, 1, 2))))
    write(os.path.join(refused_generated, 'grad-geometry-not-a-number'),
          gradient(3, geometry=(6.0, 7.0, 85.0, 0.5, float('nan'), 2.0, 3.0, 4.0, 5.0, 0.25)))
    write(os.path.join(refused_generated, 'grad-block-longer-than-the-data'), gradient(3, block_length=0x7FFFFFF0))
    write(os.path.join(refused_generated, 'texture-scale-infinite'),
          texture(3, transform=(0.0, 0.0, 0.0, float('inf'), 1.0)))

    os.makedirs(FUZZ, exist_ok=True)
    # Seeds: a version byte for the target, then a record.
    for v in (0, 2, 3, 4):
        write(os.path.join(FUZZ, 'rgb_alpha_v%d' % v), u8(v) + rgb_alpha(v))
        write(os.path.join(FUZZ, 'plane_v%d' % v), u8(v) + plane8(v, 0x33, 0, 0, DEFAULT_DISPLAY))
    write(os.path.join(FUZZ, 'unknown_v3'), u8(3) + unknown + rgb_alpha(3))
    for v in (0, 3):
        write(os.path.join(FUZZ, 'texture_v%d' % v), u8(v) + texture(v))
    for v in (0, 4):
        write(os.path.join(FUZZ, 'simplecolor_v%d' % v), u8(v) + simple_colour(v))
    for v in (1, 3, 4):
        write(os.path.join(FUZZ, 'grad_v%d' % v), u8(v) + gradient(v))
    write(os.path.join(FUZZ, 'generated_layers_v3'),
          u8(3) + rgb_alpha(3, layers=(simple_colour(3), texture(3), gradient(3))))
    for v in (0, 1, 3):
        write(os.path.join(FUZZ, 'root_docs_v%d' % v), u8(v) + root_docs(v))
    write(os.path.join(FUZZ, 'group_model_v3'), u8(3) + group_with_model(3))
    for v in (0, 1, 2, 4):
        write(os.path.join(FUZZ, 'filter_v%d' % v), u8(v) + filter_layer(v))
    write(os.path.join(FUZZ, 'rgb_layers_v3'), u8(3) + rgb_with_layers(3, [unknown, filter_layer(3)]))


if __name__ == '__main__':
    main()
