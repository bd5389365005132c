#!/usr/bin/env python3
"""Writes the vector document fixtures of tests/stroke from the record layout
alone (no code shared with the C++ reader or writer).

two_paths.fstroke: a shared colour attribute, an unused attribute, a path of
two segments, an unused point, a record of unknown kind 999, a one-segment
path, and a selection naming a segment, a point and the unknown record.
two_paths_resaved.fstroke: what saving the loaded document must give: the
unused attribute and point and the unknown record are gone, ids renumbered.
bitmap_road.fstroke: a bitmap object whose raster is the version-9999
record of the 2 x 2 RGB picture with alpha of tests/data/records inside a
QZF stream, a frame attribute showing it on a one-segment path, and a road
with two labelled items on a two-segment path; it saves back to itself.
text_path.fstroke: a text (with its packed word in the one-byte form and a
run of unknown kind 99) on a path of two segments; text_path_resaved.fstroke
the same as saving must give it (the long form, without the unknown run).
caption.qst: a caption file holding a text; caption.record the text's object
record as saving it must give it.
group_path.fstroke: a group whose nested document holds a path, with
reserved words and a 5-byte extension block in its record;
group_path_resaved.fstroke the same as saving must give it.
text_mesh.fstroke: a vertical, bottom-aligned text in a 1 x 1 mesh with
high bits in its column count, an odd anchor and a trailer block;
text_mesh_resaved.fstroke the same as saving must give it (the anchor taken
from the alignment, the trailer dropped).
picture_mesh.fstroke: a picture attribute on a bitmap object in a 2 x 1
mesh with handles, one empty slot and packed flags; it saves back to itself.

Also writes the seeds of the document and text-run item fuzz targets.
"""
import importlib.util
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def i32(v):
    return struct.pack('<i', v)


def f32(v):
    return struct.pack('<f', v)


def u8(v):
    return struct.pack('<B', v)


def name_bytes(name):
    if name is None:
        return i32(0)
    b = name.encode('ascii') + b'\0'
    return i32(len(b)) + b


class Obj:
    def __init__(self, key, kind, name=None, prev=None, next=None, deps=(), refs=(), data=None, raw=None):
        self.key, self.kind, self.name = key, kind, name
        self.prev, self.next, self.deps, self.refs = prev, next, list(deps), list(refs)
        self.data = data  # function(ref) -> bytes of the kind's own data
        self.raw = raw    # whole record bytes for unknown kinds


def common(o, ref):
    out = i32(0) + name_bytes(o.name) + i32(ref(o.prev)) + i32(ref(o.next))
    for lst in (o.deps, o.refs):
        out += i32(len(lst)) + b''.join(i32(ref(k)) for k in lst)
    return out + i32(99999998) + i32(0)


def point(key, x, y, refs):
    return Obj(key, 2, refs=refs, data=lambda ref: f32(x) + f32(y) + i32(0))


def unit_part(ref, attr0, flags):
    return (i32(-1) + i32(ref(attr0)) + i32(16) + i32(3) + i32(-1) + i32(-1) +
            i32(8) + i32(flags) + i32(0))


def bez(key, pts, attr0, name=None, prev=None, next=None, flags=0):
    def data(ref):
        return (unit_part(ref, attr0, flags) + b''.join(i32(ref(p)) for p in pts) +
                u8(1) + u8(0) + i32(10) + u8(0) + u8(2) + i32(0) + i32(0))
    return Obj(key, 257, name=name, prev=prev, next=next, data=data)


def fcolor_image(r, g, b):
    # red, green, blue, fourth word; kind; grey; cyan..black, fifth word;
    # two triples of 32-bit values.
    grey = (76 * r + 151 * g + 29 * b) >> 8
    return (struct.pack('<4H', r, g, b, 0xFFFF) + i32(2) + struct.pack('<H', grey) +
            struct.pack('<5H', 0, 0, 0, 0, 0xFFFF) + b'\0' * 24)


def colour_attr(key, name, deps, user, line_rgb):
    def data(ref):
        block = i32(len(user)) + user + i32(0)
        out = i32(99999998) + i32(len(block)) + block
        out += f32(1.5) + f32(2.5) + u8(3) + u8(4) + f32(0.75) + i32(0)
        if line_rgb is None:
            out += i32(0)
        else:
            body = fcolor_image(*line_rgb) + i32(0)
            out += i32(1) + i32(1) + i32(0) + i32(len(body)) + body + i32(0)
        out += i32(0)  # no fill paint
        marks = f32(30.0) + f32(45.0) + f32(6.0) + f32(7.0) + i32(1) + i32(2) + i32(0)
        return out + i32(len(marks)) + marks
    return Obj(key, 513, name=name, deps=deps, data=data)


def header():
    h = u8(1) + u8(0) + f32(12.5) + f32(-3.0)
    h += f32(0) + f32(0) + f32(100) + f32(50) + bytes([1, 0, 0, 0])
    h += f32(300.0) + i32(0)
    ext = i32(7) + i32(0)
    return h + i32(len(ext)) + ext


def document(objs, selection):
    ids = {o.key: i for i, o in enumerate(objs)}

    def ref(k):
        return -1 if k is None else ids[k]

    doc = Obj('doc', 1024, name='page')
    out = common(doc, ref)
    h = header()
    out += i32(0) + i32(len(h)) + h + i32(99999999) + i32(len(objs))
    for o in objs:
        rec = o.raw if o.raw is not None else common(o, ref) + o.data(ref)
        out += i32(o.kind) + i32(len(rec)) + rec
    out += i32(len(selection)) + b''.join(i32(ref(k)) for k in selection)
    return out + i32(0) + i32(99999999)


def build(full):
    u1, u2, u3 = 'u1', 'u2', 'u3'
    objs = [colour_attr('A', 'red', [u1, u2, u3], b'\x01\x02\x03\x04\x05', (0xFFFF, 0, 0))]
    if full:
        objs.append(colour_attr('B', None, [], b'', None))
    path1 = [(0, 0), (10, 0), (20, 10), (30, 10), (40, 10), (50, 0), (60, 0)]
    for i, (x, y) in enumerate(path1):
        users = [u1, u2] if i == 3 else ([u1] if i < 3 else [u2])
        objs.append(point('p%d' % (i + 1), x, y, users))
    if full:
        objs.append(point('P', 99, 99, []))
    objs.append(bez(u1, ['p1', 'p2', 'p3', 'p4'], 'A', next=u2))
    objs.append(bez(u2, ['p4', 'p5', 'p6', 'p7'], 'A', prev=u1))
    if full:
        objs.append(Obj('X', 999, raw=b'\xAA' * 12))
    for i, (x, y) in enumerate([(0, 100), (0, 120), (20, 120), (20, 100)]):
        objs.append(point('q%d' % (i + 1), x, y, [u3]))
    objs.append(bez(u3, ['q1', 'q2', 'q3', 'q4'], 'A', name='second', flags=5))
    selection = [u3, 'p5'] + (['X'] if full else [])
    return document(objs, selection)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


def item(kind, body, colour=False):
    if not colour:
        body += i32(99999998) + i32(0)
    return i32(kind) + i32(len(body)) + body + i32(99999998) + i32(0)


def items():
    codes = [0x41, 0x82A0]
    out = item(1, i32(len(codes)) + b''.join(struct.pack('<H', c) for c in codes))
    out += item(2, i32(3) + b'MS\0')
    out += item(4, f32(24.0))
    out += item(5, i32(0) + struct.pack('<4H', 1, 2, 3, 0) + i32(99999998) + i32(5) + i32(0) + u8(0), True)
    out += item(9, u8(1) + f32(0.25))
    out += item(12, u8(1) + f32(0.5) + f32(-0.5) + i32(7))
    out += i32(99) + i32(12) + b'\x7f' * 12 + i32(99999998) + i32(0)
    out += item(17, i32(2))
    return out


def record_writer():
    """The bitmap record writer of tests/data/records (another script)."""
    path = os.path.join(HERE, '..', 'records', 'make_fixtures.py')
    spec = importlib.util.spec_from_file_location('record_fixtures', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


RASTER_VERSION = 9999


def qzf_stream(record, kind, width, height):
    """A QZF stream without caller block or thumbnail: the header (major 2
    for a non-zero version), the main chunk and the end chunk."""
    header = b'Morlang\0qzf\0\0\0\0\0' + bytes([2, 0]) + bytes(14)
    return header + i32(1) + i32(-1) + i32(kind) + i32(width) + i32(height) + record + i32(255) + i32(0)
# Text: a face, a size, a colour, characters (one double-byte), a bold run,
# more characters; the full form adds a run of unknown kind 99.
def text_runs(full):
    colour = i32(0) + struct.pack('<4H', 0x1111, 0x2222, 0x3333, 0) + i32(99999998) + i32(5) + i32(0) + u8(0)
    runs = [item(2, i32(6) + b'Serif\0'), item(4, f32(24.0)), item(5, colour, True),
            item(1, i32(3) + struct.pack('<3H', 0x41, 0x62, 0x82A0))]
    if full:
        runs.append(i32(99) + i32(6) + b'\x55' * 6 + i32(99999998) + i32(0))
    runs += [item(9, u8(1) + f32(0.25)), item(1, i32(1) + struct.pack('<H', 0x43))]
    return runs


def string_data(short, full):
    alignment, mode, direction = 2, 0, 4
    packed = alignment | mode << 3
    out = i32(7)  # cache word, kept as stored
    words = i32(direction) + i32(11) + i32(-12) + i32(99999998)
    out += (u8(packed) if short else i32(packed)) + words
    out += i32(0)
    runs = text_runs(full)
    out += i32(len(runs)) + b''.join(runs) + i32(99999998)
    extra = b'\xde\xad\xbe'
    tail = i32(len(extra)) + extra
    out += i32(len(tail)) + tail
    source = 'Abc'.encode('ascii') + b'\0'
    block = i32(len(source)) + source + i32(0)
    return out + i32(len(block)) + block


def attr_record(user):
    block = i32(len(user)) + user + i32(0)
    return i32(99999998) + i32(len(block)) + block


def bitmap_object(key, raster, refs):
    def data(ref):
        return i32(1) + raster + i32(0) + i32(0) + i32(0)
    return Obj(key, 768, refs=refs, data=data)


def frame_attr(key, bitmap, deps, user):
    def data(ref):
        out = attr_record(user) + i32(ref(bitmap)) + i32(0) + i32(0) + i32(0)
        out += i32(2) + f32(12.5) + f32(7.0) + f32(3.0) + f32(20.0) + f32(0.5) + f32(45.0)
        return out + i32(1) + i32(2) + i32(3) + i32(4) + i32(0)
    return Obj(key, 516, deps=deps, data=data)


def string_label(runs, alignment=1, mode=0, direction=0):
    """A label: a string attribute's common record, attribute record and
    string data (long packed form, runs, empty extra data and source)."""
    out = i32(0) + i32(0) + i32(-1) + i32(-1) + i32(0) + i32(0) + i32(99999998) + i32(0)
    out += attr_record(b'')
    out += i32(-1) + i32(alignment | mode << 3) + i32(direction) + i32(0) + i32(0) + i32(99999998) + i32(0)
    out += i32(len(runs)) + b''.join(runs) + i32(99999998)
    tail = i32(0)
    source = i32(0) + i32(0)
    return out + i32(len(tail)) + tail + i32(len(source)) + source


def codes_run(codes):
    return item(1, i32(len(codes)) + b''.join(struct.pack('<H', c) for c in codes))


def road_item(segment, position, label):
    out = i32(0) * 3 + i32(0) + i32(0)
    out += i32(segment) + f32(position) + i32(2) + i32(1) + i32(0x00FF00) + i32(0x000080) + f32(1.5)
    out += i32(1) + i32(0) + i32(7) + i32(3)
    for rule in ((0, 100.0, 1.2, 5.0), (1, 50.0, 1.0, 2.0), (2, 80.0, 0.5, 0.0)):
        out += i32(rule[0]) + f32(rule[1]) + f32(rule[2]) + f32(rule[3])
    if label is None:
        out += i32(0)
    else:
        out += i32(1) + label
    return out + i32(0) + i32(0)


def road_attr(key, deps):
    def data(ref):
        out = attr_record(b'') + i32(0) + i32(0) + i32(1) + i32(4)
        out += i32(3) + i32(2) + i32(9)          # class, word B, word A
        out += f32(12.0) + u8(1) + u8(0) + u8(1)
        out += b''.join(f32(v) for v in (2.0, 1.0, 1.0, 4.0, 5.0, 6.0, 1.0)) + i32(7) + i32(8)
        out += i32(0xC0C0C0) + i32(0) + i32(255) + i32(0xFFFFFF) + f32(1.5)
        out += i32(2) + i32(16) + i32(5) + i32(6)
        items = [road_item(0, 0.25, string_label([codes_run([0x41])])),
                 road_item(1, 0.5, string_label([item(4, f32(24.0)), codes_run([0x82A0, 0x42])], 2))]
        out += i32(len(items)) + i32(16) + b''.join(items)
        return out + i32(0)
    return Obj(key, 517, deps=deps, data=data)


def bitmap_road():
    records = record_writer()
    raster = qzf_stream(records.rgb_alpha(RASTER_VERSION), 8, 2, 2)
    objs = [bitmap_object('B', raster, ['F']), frame_attr('F', 'B', ['f1'], b'\x09\x08')]
    for i, (x, y) in enumerate([(0, 0), (0, 60), (100, 60), (100, 0)]):
        objs.append(point('fp%d' % (i + 1), x, y, ['f1']))
    objs.append(bez('f1', ['fp1', 'fp2', 'fp3', 'fp4'], 'F', name='picture'))
    objs.append(road_attr('R', ['r1', 'r2']))
    for i, (x, y) in enumerate([(0, 200), (30, 200), (60, 200), (90, 200), (120, 220), (150, 240), (180, 240)]):
        users = ['r1', 'r2'] if i == 3 else (['r1'] if i < 3 else ['r2'])
        objs.append(point('rp%d' % (i + 1), x, y, users))
    objs.append(bez('r1', ['rp1', 'rp2', 'rp3', 'rp4'], 'R', next='r2'))
    objs.append(bez('r2', ['rp4', 'rp5', 'rp6', 'rp7'], 'R', prev='r1'))
    return document(objs, ['f1'])
def string_attr(key, name, deps, full):
    return Obj(key, 514, name=name, deps=deps,
               data=lambda ref: attr_record(b'\x09\x08') + string_data(full, full))


def text_document(full):
    objs = [string_attr('S', 'text', ['u1', 'u2'], full)]
    path = [(0, 0), (0, 0), (40, 0), (40, 0), (40, 0), (80, 0), (80, 0)]
    for i, (x, y) in enumerate(path):
        users = ['u1', 'u2'] if i == 3 else (['u1'] if i < 3 else ['u2'])
        objs.append(point('p%d' % (i + 1), x, y, users))
    objs.append(bez('u1', ['p1', 'p2', 'p3', 'p4'], 'S', next='u2'))
    objs.append(bez('u2', ['p4', 'p5', 'p6', 'p7'], 'S', prev='u1'))
    return document(objs, ['u1'])


def caption_record():
    o = Obj('C', 514, name='caption')
    return common(o, lambda k: -1) + attr_record(b'') + string_data(False, False)


def caption_file():
    out = i32(0x30) + b''.join(i32(v) for v in (1, 2, 3, 4, 5))
    out += i32(3) + b'xyz' + i32(0)
    out += caption_record()
    return out + b''.join(i32(v) for v in (6, 7, 8, 9)) + i32(2) + b'\x01\x02'


def group(key, corners, nested, flag, full):
    def data(ref):
        out = unit_part(ref, None, 0)
        if full:
            # Reserved words as another writer may leave them, and a first
            # extension block of 5 bytes.
            out += i32(1) + i32(2) + i32(3) + i32(4) + i32(5) + b'\x01\x02\x03\x04\x05' + i32(0) * 3
        else:
            out += i32(0) * 8
        out += f32(-10.0) + f32(-20.0) + f32(50.0) + f32(40.0) + bytes([1, 0, 0, 0]) + u8(flag)
        return out + b''.join(i32(ref(c)) for c in corners) + nested
    return Obj(key, 258, data=data)


def group_document(full):
    # The nested document: a colour attribute and a curved segment that
    # reaches beyond the content rectangle.
    inner = [colour_attr('A', None, ['n1'], b'', (0, 0xFFFF, 0))]
    for i, (x, y) in enumerate([(0, 0), (0, 60), (40, 60), (40, 0)]):
        inner.append(point('m%d' % (i + 1), x, y, ['n1']))
    inner.append(bez('n1', ['m1', 'm2', 'm3', 'm4'], 'A'))
    nested = document(inner, ['n1'])
    objs = []
    for i, (x, y) in enumerate([(100, 100), (160, 100), (160, 160), (100, 160)]):
        objs.append(point('c%d' % (i + 1), x, y, ['G']))
    objs.append(group('G', ['c1', 'c2', 'c3', 'c4'], nested, 1, full))
    return document(objs, ['G'])


MESH_CELL = (40.0, 20.0)


def mesh(key, attr, columns, rows, slots, packed, text_mode, floats, flags, trailer, stored_columns=None):
    """A mesh record: slots lists one key (or None) per slot."""
    assert len(slots) == (rows + 1) * (columns + 1) * 5 + 4
    def data(ref):
        out = unit_part(ref, attr, 0)
        out += i32(columns if stored_columns is None else stored_columns) + i32(rows)
        out += u8(packed) + u8(text_mode) + b''.join(f32(v) for v in floats) + i32(0)
        out += b''.join(i32(ref(k)) for k in slots)
        assert len(flags) == 2 * (rows + 1) * (columns + 1)
        return out + bytes(flags) + i32(len(trailer)) + trailer
    return Obj(key, 260, data=data)


def mesh_points(key, columns, rows, handles, skip=()):
    """Corner, node and handle points of a regular grid at (10, 10); the
    slot list names them."""
    w, h = MESH_CELL
    objs, slots = [], []
    for i, (x, y) in enumerate([(10, 10), (10 + w * columns, 10), (10 + w * columns, 10 + h * rows),
                                (10, 10 + h * rows)]):
        objs.append(point('k%d' % i, x, y, [key]))
        slots.append('k%d' % i)
    for r in range(rows + 1):
        for c in range(columns + 1):
            x, y = 10 + w * c, 10 + h * r
            base = 'n%d_%d' % (r, c)
            objs.append(point(base, x, y, [key]))
            slots.append(base)
            # Handles towards up, right, down and left, inside the grid.
            towards = [(r > 0, (x, y - h / 3)), (c < columns, (x + w / 3, y)),
                       (r < rows, (x, y + h / 3)), (c > 0, (x - w / 3, y))]
            for d, (inside, (hx, hy)) in enumerate(towards):
                name = '%s_h%d' % (base, d)
                if handles and inside and name not in skip:
                    objs.append(point(name, hx, hy, [key]))
                    slots.append(name)
                else:
                    slots.append(None)
    return objs, slots


def text_mesh_document(full):
    objs = [string_attr('S', 'text', ['M'], full)]
    pts, slots = mesh_points('M', 1, 1, False)
    objs += pts
    # Alignment 2 of vertical text, no quarter turn: anchorY becomes 1.
    anchor_y = 0.25 if full else 1.0
    floats = (1.5, 0.0, 0.0, 0.125, anchor_y)
    flags = [1, 0, 1, 1, 2, 1, 1, 1]
    objs.append(mesh('M', 'S', 1, 1, slots, 0x01 | 0x02, 0, floats, flags,
                     b'\x07\x07\x07' if full else b'', stored_columns=0x1001 if full else None))
    return document(objs, ['M'])


def picture_attr(key, bitmap, deps):
    def data(ref):
        return attr_record(b'') + i32(ref(bitmap)) + i32(0) + i32(0) + i32(0)
    return Obj(key, 515, deps=deps, data=data)


def picture_mesh_document():
    records = record_writer()
    raster = qzf_stream(records.rgb_alpha(RASTER_VERSION), 8, 2, 2)
    objs = [bitmap_object('B', raster, ['F']), picture_attr('F', 'B', ['M'])]
    pts, slots = mesh_points('M', 2, 1, True, skip=('n1_1_h0',))
    objs += pts
    # Correction flag, second extra flag, three quarter turns, not
    # patternable; an arc of 90 degrees.
    packed = 0x01 | 0x04 | 3 << 3 | 0x20
    floats = (0.0, 2.0, 90.0, 0.5, 0.5)
    flags = list(range(1, 13))
    objs.append(mesh('M', 'F', 2, 1, slots, packed, 1, floats, flags, b''))
    return document(objs, ['M'])


def main():
    write(os.path.join(HERE, 'two_paths.fstroke'), build(True))
    write(os.path.join(HERE, 'two_paths_resaved.fstroke'), build(False))
    seeds = os.path.join(HERE, '..', 'fuzz', 'fuzz_strokedoc')
    write(os.path.join(seeds, 'two_paths'), build(True))
    write(os.path.join(seeds, 'empty'), document([], []))
    write(os.path.join(HERE, 'bitmap_road.fstroke'), bitmap_road())
    write(os.path.join(seeds, 'bitmap_road'), bitmap_road())
    write(os.path.join(HERE, '..', 'fuzz', 'fuzz_textitems', 'items'), items())
    write(os.path.join(HERE, 'text_path.fstroke'), text_document(True))
    write(os.path.join(HERE, 'text_path_resaved.fstroke'), text_document(False))
    write(os.path.join(seeds, 'text_path'), text_document(True))
    write(os.path.join(HERE, 'caption.qst'), caption_file())
    write(os.path.join(HERE, 'caption.record'), caption_record())
    write(os.path.join(HERE, '..', 'fuzz', 'fuzz_caption', 'caption'), caption_file())
    write(os.path.join(HERE, 'group_path.fstroke'), group_document(True))
    write(os.path.join(HERE, 'group_path_resaved.fstroke'), group_document(False))
    write(os.path.join(seeds, 'group_path'), group_document(True))
    write(os.path.join(HERE, 'text_mesh.fstroke'), text_mesh_document(True))
    write(os.path.join(HERE, 'text_mesh_resaved.fstroke'), text_mesh_document(False))
    write(os.path.join(seeds, 'text_mesh'), text_mesh_document(True))
    write(os.path.join(HERE, 'picture_mesh.fstroke'), picture_mesh_document())
    write(os.path.join(seeds, 'picture_mesh'), picture_mesh_document())


if __name__ == '__main__':
    main()
