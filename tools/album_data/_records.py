"""Writers of the picture formats the album's data files use, from their
byte layouts alone (no code shared with the C++ readers):

- the bitmap record of a layer (frame, common part, planes, masks) for
  uniform 8-bit RGB layers and planes of any size, at a record version;
- the vector document record with the objects a layout template needs:
  points, picture and text attributes, bitmap objects, 1 x 1 mesh units;
  bezier path units and road attributes with their labels, and the map
  layout of the album program's end-to-end test (a fixture of that test's
  program folder, which the wizard's data does not hold);
- QZF streams and files (header, main chunk, end chunk) and PNG files.

All integers little-endian. A bitmap record read through a QZF file is laid
out at the version the reader sets (2 for the album's files); the rasters
inside a document's bitmap objects at 9999.
"""
import struct
import zlib

END_PLAIN = 99999999
END_EXT = 99999998
END_BITMAP = 99999997
RASTER_VERSION = 9999
QZF_MAGIC = b"Morlang\0qzf\0\0\0\0\0"
SUPER_BLOCK = 256  # pixels per side of a plane's super-block


def i32(v):
    return struct.pack("<i", v)


def u16(v):
    return struct.pack("<H", v)


def u8(v):
    return struct.pack("<B", v)


def u32(v):
    return struct.pack("<I", v)


def f32(v):
    return struct.pack("<f", v)


def end_marker(v):
    return i32(END_PLAIN) if v < 1 else i32(END_EXT) + i32(0)


# ---- bitmap records -------------------------------------------------------------

def colour(r, g, b, a, kind, gray):
    return u16(r) + u16(g) + u16(b) + u16(a) + i32(kind) + u16(gray) + u16(0) * 4 + u16(0xFFFF) + b"\0" * 24


DISPLAY = colour(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF)
TINTS = [colour(0xFFFF, 0, 0, 0xFFFF, 2, 0), colour(0, 0xFFFF, 0, 0xFFFF, 2, 0), colour(0, 0, 0xFFFF, 0xFFFF, 2, 0)]


def colour_model(kind, v):
    """The colour-model record without palette: grey (1) or RGB (2)."""
    if v < 3:
        cols = [DISPLAY] if kind == 1 else TINTS
        return i32(len(cols)) + b"".join(cols) + i32(0) + i32(-1) + i32(1 if kind == 2 else 0)
    block = i32(1) + u8(0) + i32(0) + i32(0)
    return bytes([0, 1, 0, 0]) + i32(kind) + i32(0) + i32(len(block)) + block + i32(0) + i32(16) + i32(0)


def common(v, model, blend, w, h, child_plane, container_alpha, display, alpha_record, path=b"", offset=(0, 0),
           resolution=100.0, name=b""):
    if v <= 2:
        blend = {15: 2}.get(blend, blend)
    out = i32(blend) + u16(0xFFFF) + i32(1) + i32(offset[0]) + i32(offset[1])
    out += u8(1) + u8(1) + u8(1)            # shown, visible, editable
    out += u8(0) + i32(w) + i32(h)          # create flags, size
    out += u8(0) + u8(child_plane) + u8(container_alpha) + u8(1)
    out += display + i32(1) + f32(resolution)
    out += i32(0) + u8(0) + i32(0)
    out += (i32(len(name) + 1) + name + b"\0") if name else i32(0)
    out += colour_model(model, min(v, 2))
    if v == 0:
        out += i32(END_PLAIN)
    else:
        out += i32(END_BITMAP if v >= 4 else END_EXT)
        out += path if path else i32(0)
    if container_alpha:
        out += i32(2)
    elif alpha_record is not None:
        out += i32(1) + alpha_record
    else:
        out += i32(0)
    out += i32(0)                            # no clip mask
    if v == 0:
        out += i32(END_PLAIN)
    else:
        out += i32(END_EXT)
        if v < 3:
            out += i32(0)
        else:
            cm = colour_model(model, v)
            ext = i32(0) + i32(0) + u8(0) + i32(len(cm)) + cm + i32(8) + i32(0) + i32(0)
            out += i32(len(ext)) + ext
    return out


def frame(v, kind, rest):
    if v == 0:
        return i32(kind) + rest
    return i32(kind + 8192) + i32(len(rest)) + rest


def empty_pixels(v):
    return i32(0) + end_marker(v) + i32(0) + end_marker(v)


def grid(n):
    return (n + SUPER_BLOCK - 1) // SUPER_BLOCK


def plane8(v, value, w, h, child_plane, container_alpha, display):
    """A w x h 8-bit plane of one value: every super-block uniform."""
    mode = (0 if v <= 0 else 2) + (4 if v >= 3 else 0)
    cols, rows = grid(w), grid(h)
    body = i32(cols) + i32(rows)
    body += (u16(value * 257) + u8(mode) + u8(0xF8) + i32(0)) * (cols * rows)
    body += end_marker(v)
    rest = common(v, 1, 1, w, h, child_plane, container_alpha, display, None)
    rest += body + empty_pixels(v) + end_marker(v)
    return frame(v, 6, rest)


def rgb(v, w, h, rgb8, alpha8=None, path=b"", offset=(0, 0)):
    """A w x h RGB layer of uniform 8-bit planes, with an alpha mask of one
    value when alpha8 is given, and an optional path document block."""
    alpha = plane8(v, alpha8, w, h, 0, 0, DISPLAY) if alpha8 is not None else None
    # Copy blending: a template's layer becomes the page's vector layer,
    # which covers what lies below it.
    rest = common(v, 2, 1, w, h, 0, 0, DISPLAY, alpha, path=path, offset=offset)
    rest += end_marker(v) + end_marker(v)
    rest += i32(3)
    for i, value in enumerate(rgb8):
        rest += i32(1) + plane8(v, value, w, h, 1, 1, TINTS[i])
    rest += end_marker(v) + i32(0)
    rest += end_marker(v) + end_marker(v)
    return frame(v, 8, rest)


def path_block(document):
    """The path document of a layer record: the block's length, then the
    document record and an empty block."""
    body = document + i32(0)
    return i32(len(body)) + body


# ---- QZF streams, files, PNG -------------------------------------------------------

def qzf_stream(record, kind, w, h, major=2):
    header = QZF_MAGIC + bytes([major, 0]) + bytes(14)
    return header + i32(1) + i32(-1) + i32(kind) + i32(w) + i32(h) + record + i32(255) + i32(0)


def png(w, h, pixel, alpha=False):
    """A PNG of 8-bit RGB (or RGBA) samples; pixel(x, y) gives a tuple."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6 if alpha else 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


# ---- vector documents -----------------------------------------------------------------

class Obj:
    def __init__(self, key, kind, deps=(), refs=(), data=None, name=None, prev=None, next=None):
        self.key, self.kind, self.deps, self.refs, self.data, self.name = key, kind, list(deps), list(refs), data, name
        self.prev, self.next = prev, next  # the neighbouring segments of a path


def name_bytes(name):
    if name is None:
        return i32(0)
    b = name + b"\0"
    return i32(len(b)) + b


def obj_common(o, ref):
    out = i32(0) + name_bytes(o.name) + i32(ref(o.prev)) + i32(ref(o.next))
    for lst in (o.deps, o.refs):
        out += i32(len(lst)) + b"".join(i32(ref(k)) for k in lst)
    return out + i32(END_EXT) + i32(0)


def point(key, x, y, users):
    return Obj(key, 2, refs=users, data=lambda ref: f32(x) + f32(y) + i32(0))


def unit_part(ref, attr0, flags=0):
    return i32(-1) + i32(ref(attr0)) + i32(16) + i32(3) + i32(-1) + i32(-1) + i32(8) + i32(flags) + i32(0)


def attr_record(user):
    block = i32(len(user)) + user + i32(0)
    return i32(END_EXT) + i32(len(block)) + block


def unit_tag(kind, tag_id):
    """The album's unit tag: four ASCII characters, the id big-endian, the
    payload length (0) little-endian."""
    return kind + struct.pack(">I", tag_id) + struct.pack("<I", 0)


def bitmap_object(key, raster, users):
    return Obj(key, 768, refs=users, data=lambda ref: i32(1) + raster + i32(0) * 3)


def picture_attr(key, bitmap, users, user):
    return Obj(key, 515, deps=users, data=lambda ref: attr_record(user) + i32(ref(bitmap)) + i32(0) * 3)


def text_item(kind, body, colour_item=False):
    if not colour_item:
        body += i32(END_EXT) + i32(0)
    return i32(kind) + i32(len(body)) + body + i32(END_EXT) + i32(0)


def text_runs(text, face, size, rgb16):
    """Runs of a text: face, size, colour, the characters (code page 932
    codes, one 16-bit word each)."""
    codes = []
    i = 0
    while i < len(text):
        b = text[i]
        if (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC) and i + 1 < len(text):
            codes.append(b << 8 | text[i + 1])
            i += 2
        else:
            codes.append(b)
            i += 1
    colour_body = i32(0) + struct.pack("<4H", rgb16[0], rgb16[1], rgb16[2], 0) + i32(END_EXT) + i32(5) + i32(0) + u8(0)
    return [text_item(2, name_bytes(face)), text_item(4, f32(size)), text_item(5, colour_body, True),
            text_item(1, i32(len(codes)) + b"".join(u16(c) for c in codes))]


def string_data(runs, alignment=2):
    out = i32(0)                                  # cache word
    out += i32(alignment) + i32(0) + i32(0) + i32(0) + i32(END_EXT)
    out += i32(0)
    out += i32(len(runs)) + b"".join(runs) + i32(END_EXT)
    tail = i32(0)
    source = i32(0) + i32(0)
    return out + i32(len(tail)) + tail + i32(len(source)) + source


def string_attr(key, users, user, runs):
    return Obj(key, 514, deps=users, data=lambda ref: attr_record(user) + string_data(runs))


# The font files of the faces the generated texts name (Debian's IPA fonts).
FONT_FILES = {
    b"IPAPGothic": "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
}
_advance_tables = {}


def _font_advances(path):
    """A TrueType file's advance of a character (font units, from its
    Windows Unicode cmap, format 4, and hmtx), its units per em and its
    Windows ascent plus descent."""
    with open(path, "rb") as f:
        d = f.read()
    tables = {}
    for i in range(struct.unpack(">H", d[4:6])[0]):
        tag, _, off, length = struct.unpack(">4sIII", d[12 + 16 * i:28 + 16 * i])
        tables[tag] = off
    units = struct.unpack(">H", d[tables[b"head"] + 18:tables[b"head"] + 20])[0]
    metrics = struct.unpack(">H", d[tables[b"hhea"] + 34:tables[b"hhea"] + 36])[0]
    os2 = tables[b"OS/2"]
    win_height = sum(struct.unpack(">HH", d[os2 + 74:os2 + 78]))
    hmtx = tables[b"hmtx"]
    widths = [struct.unpack(">H", d[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
    cmap = tables[b"cmap"]
    sub = None
    for i in range(struct.unpack(">H", d[cmap + 2:cmap + 4])[0]):
        platform, encoding, off = struct.unpack(">HHI", d[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if platform == 3 and encoding == 1:
            sub = cmap + off
    if sub is None or struct.unpack(">H", d[sub:sub + 2])[0] != 4:
        raise ValueError("%s: no Unicode cmap of format 4" % path)
    segs = struct.unpack(">H", d[sub + 6:sub + 8])[0] // 2
    p = sub + 14
    ends = struct.unpack(">%dH" % segs, d[p:p + 2 * segs])
    p += 2 * segs + 2
    starts = struct.unpack(">%dH" % segs, d[p:p + 2 * segs])
    p += 2 * segs
    deltas = struct.unpack(">%dh" % segs, d[p:p + 2 * segs])
    p += 2 * segs
    range_base = p
    offsets = struct.unpack(">%dH" % segs, d[p:p + 2 * segs])

    def glyph(c):
        for i in range(segs):
            if starts[i] <= c <= ends[i]:
                if offsets[i] == 0:
                    return (c + deltas[i]) & 0xFFFF
                at = range_base + 2 * i + offsets[i] + 2 * (c - starts[i])
                g = struct.unpack(">H", d[at:at + 2])[0]
                return (g + deltas[i]) & 0xFFFF if g else 0
        return 0

    def advance(ch):
        return widths[min(glyph(ord(ch)), metrics - 1)]

    return advance, units, win_height


def text_extent(text, face, size):
    """The box a text of one run takes laid out flat, as the program measures
    it: the font is made with the size as its cell height, so its em is
    size x units / (Windows ascent + descent) pixels, rounded, and each
    character advances by its own width at that em, rounded; the height is
    the size."""
    if face not in _advance_tables:
        _advance_tables[face] = _font_advances(FONT_FILES[face])
    advance, units, win_height = _advance_tables[face]
    em = int(size * units / win_height + 0.5)
    width = sum(int(advance(ch) * em / units + 0.5) for ch in text.decode("cp932"))
    return float(width), float(size)


def mesh_unit(key, attr, corner_keys, node_keys, text_mode):
    """A 1 x 1 mesh: four corners, then per node its point and four empty
    handle slots."""
    slots = list(corner_keys)
    for n in node_keys:
        slots += [n, None, None, None, None]

    def data(ref):
        out = unit_part(ref, attr)
        out += i32(1) + i32(1) + u8(0) + u8(text_mode)
        out += b"".join(f32(v) for v in (0.0, 0.0, 0.0, 0.5, 0.5)) + i32(0)
        out += b"".join(i32(ref(k)) for k in slots)
        return out + bytes(8) + i32(0)

    return Obj(key, 260, data=data)


def document(objs, width, height, resolution=100.0):
    ids = {o.key: i for i, o in enumerate(objs)}

    def ref(k):
        return -1 if k is None else ids[k]

    out = obj_common(Obj("doc", 1024), ref)
    h = u8(1) + u8(0) + f32(0) + f32(0)
    h += f32(0) + f32(0) + f32(width) + f32(height) + bytes([1, 0, 0, 0])
    h += f32(resolution) + i32(0)
    ext = i32(0) + i32(0)
    h += i32(len(ext)) + ext
    out += i32(0) + i32(len(h)) + h + i32(END_PLAIN) + i32(len(objs))
    for o in objs:
        rec = obj_common(o, ref) + o.data(ref)
        out += i32(o.kind) + i32(len(rec)) + rec
    return out + i32(0) + i32(0) + i32(END_PLAIN)


class Layout:
    """A layout template: photo cells (empty, tagged "BC  " with their ids)
    and captions (tagged "SP  " with their cell's id) in page pixels."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.objs = []
        self.count = 0
        # One small grey raster for every cell until the page gives it the
        # empty-cell picture.
        self.raster = qzf_stream(rgb(RASTER_VERSION, 4, 3, (0xC0, 0xC0, 0xC0)), 8, 4, 3)

    def _quad(self, unit, left, top, right, bottom):
        n = self.count
        corners = [(left, top), (right, top), (right, bottom), (left, bottom)]
        ck = ["c%d_%d" % (n, i) for i in range(4)]
        nk = ["n%d_%d" % (n, i) for i in range(4)]
        for k, (x, y) in zip(ck, corners):
            self.objs.append(point(k, x, y, [unit]))
        # Nodes row by row: (0, 0), (1, 0), (0, 1), (1, 1).
        for k, (x, y) in zip(nk, [corners[0], corners[1], corners[3], corners[2]]):
            self.objs.append(point(k, x, y, [unit]))
        return ck, nk

    def cell(self, tag_id, left, top, right, bottom):
        n = self.count = self.count + 1
        unit, attr, bitmap = "u%d" % n, "a%d" % n, "b%d" % n
        self.objs.append(bitmap_object(bitmap, self.raster, [attr]))
        self.objs.append(picture_attr(attr, bitmap, [unit], unit_tag(b"BC  ", tag_id)))
        ck, nk = self._quad(unit, left, top, right, bottom)
        self.objs.append(mesh_unit(unit, attr, ck, nk, 0))

    def caption(self, tag_id, text, left, top, right, bottom):
        """A text of one run laid out flat: its frame is the text's own
        extent, centred in the caption's area (the page draws the text at
        its size into the frame, so a larger frame would stretch it)."""
        n = self.count = self.count + 1
        unit, attr = "u%d" % n, "a%d" % n
        face, size = b"IPAPGothic", 18.0
        runs = text_runs(text, face, size, (0x3333, 0x3333, 0x3333))
        self.objs.append(string_attr(attr, [unit], unit_tag(b"SP  ", tag_id), runs))
        w, h = text_extent(text, face, size)
        cx, cy = (left + right) / 2.0, (top + bottom) / 2.0
        left, top, right, bottom = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
        ck, nk = self._quad(unit, left, top, right, bottom)
        self.objs.append(mesh_unit(unit, attr, ck, nk, 0))

    def file(self):
        """The template file: a QZF picture whose main picture is the
        transparent vector layer carrying the document."""
        doc = document(self.objs, self.width, self.height)
        record = rgb(2, self.width, self.height, (0xFF, 0xFF, 0xFF), alpha8=0, path=path_block(doc))
        return qzf_stream(record, 8, self.width, self.height)


# ---- roads -------------------------------------------------------------------------------

def bezier_unit(key, attr, point_keys, prev=None, next=None):
    """A bezier segment (kind 257) over four points, attr in slot 0 (the
    first segment of a path carries its road), linked into its path."""
    def data(ref):
        out = unit_part(ref, attr) + b"".join(i32(ref(k)) for k in point_keys)
        out += u8(1) + u8(0)                              # options
        return out + i32(10) + u8(0) + u8(1) + i32(0) + i32(0)  # no circle text, straight layout, no trailer

    return Obj(key, 257, data=data, prev=prev, next=next)


SIZE = (0, 100.0, 1.2, 5.0)  # a size rule's defaults: mode, value, factor, margin


def road_label(kind, segment, position, text=None, placement=1, fill=0xFFFFFF, line=0, line_width=1.0,
               shape=0, sizes=(SIZE, SIZE, SIZE), size=22.0, colour=(0x2020, 0x2020, 0x2020)):
    """One label of a road: its kind, place and colours (0x00BBGGRR), the
    shape word, the size rules A, C and B, and an optional text in code
    page 932 drawn in IPAPGothic."""
    return dict(kind=kind, segment=segment, position=position, text=text, placement=placement, fill=fill,
                line=line, line_width=line_width, shape=shape, sizes=sizes, size=size, colour=colour)


def label_record(item):
    out = i32(0) * 3 + i32(0) + i32(0)                    # reserved, two empty extensions
    out += i32(item["segment"]) + f32(item["position"]) + i32(item["kind"]) + i32(item["placement"])
    out += u32(item["fill"]) + u32(item["line"]) + f32(item["line_width"])
    out += i32(1) + i32(item["shape"]) + i32(0) + i32(0)  # along the road, shape, a spare word, no mirror
    for mode, value, factor, margin in item["sizes"]:
        out += i32(mode) + f32(value) + f32(factor) + f32(margin)
    if item["text"] is None:
        out += i32(0)
    else:
        # The text: an object record of its own, outside the document's ring.
        runs = text_runs(item["text"], b"IPAPGothic", item["size"], item["colour"])
        label = Obj("label", 514)
        out += i32(1) + obj_common(label, lambda k: -1) + attr_record(b"") + string_data(runs, alignment=0)
    return out + i32(0) + i32(0)


ROAD_DEFAULTS = dict(category=1, style=0, width=20.0, fill=1, edges=1, dashes=0, dash_factor=2.0, edge_width=1.0,
                     bridge_width=1.0, bridge_gap=4.0, bridge_extension=5.0, bridge_bend=6.0, centre_width=1.0,
                     centre_line=0, cap=0, bridges=0, number=0, fill_colour=0xC0C0C0, line_colour=0,
                     bridge_colour=0x0000FF, centre_colour=0xFFFFFF, exclusions=(), labels=())


def road_attr(key, unit, **values):
    """A road attribute (kind 517) held by unit, every value at its default
    but those given."""
    r = dict(ROAD_DEFAULTS, **values)
    unknown = set(values) - set(ROAD_DEFAULTS)
    if unknown:
        raise ValueError("unknown road values: %s" % sorted(unknown))

    def data(ref):
        out = attr_record(b"") + i32(0) * 2 + i32(1 if r["bridges"] else 0) + i32(r["number"])
        out += i32(r["category"]) + i32(r["style"]) + i32(0)  # class, word B (the style), word A
        out += f32(r["width"]) + u8(r["fill"]) + u8(r["edges"]) + u8(r["dashes"])
        for name in ("dash_factor", "edge_width", "bridge_width", "bridge_gap", "bridge_extension", "bridge_bend",
                     "centre_width"):
            out += f32(r[name])
        out += u32(r["centre_line"]) + u32(r["cap"])
        for name in ("fill_colour", "line_colour", "bridge_colour", "centre_colour"):
            out += u32(r[name])
        out += f32(1.0)                                   # line scale
        out += i32(len(r["exclusions"])) + i32(16) + b"".join(i32(n) for n in r["exclusions"])
        out += i32(len(r["labels"])) + i32(16) + b"".join(label_record(item) for item in r["labels"])
        return out + i32(0)

    return Obj(key, 517, deps=[unit], data=data)


class MapLayout(Layout):
    """A layout template whose vector layer holds roads: open paths of
    bezier segments given by their control points (3n + 1 of them)."""

    def road(self, control, **values):
        n = self.count = self.count + 1
        segments = (len(control) - 1) // 3
        if segments < 1 or len(control) != 3 * segments + 1:
            raise ValueError("a road needs 3n + 1 control points")
        units = ["r%d_u%d" % (n, i) for i in range(segments)]
        points = ["r%d_p%d" % (n, j) for j in range(len(control))]
        self.objs.append(road_attr("r%d_a" % n, units[0], **values))
        for j, (x, y) in enumerate(control):
            users = [units[i] for i in range(segments) if 3 * i <= j <= 3 * i + 3]
            self.objs.append(point(points[j], x, y, users))
        for i in range(segments):
            self.objs.append(bezier_unit(units[i], "r%d_a" % n if i == 0 else None, points[3 * i:3 * i + 4],
                                         prev=units[i - 1] if i > 0 else None,
                                         next=units[i + 1] if i + 1 < segments else None))


def map_layout():
    """The map page of the end-to-end test: a river and two streets, each of
    two roads meeting at a joint (categories 2, 1 and 3), the street of
    category 1 bridging the river, a dashed path, a railway and a street
    drawn from right to left; labels of kinds 1, 2, 4, 7 and 11."""
    m = MapLayout(1170, 826)
    river = dict(category=2, width=46.0, fill_colour=0xF0D090, line_colour=0xB07030, edge_width=2.0)
    m.road([(180, -30), (230, 120), (140, 260), (220, 400)], **river)
    m.road([(220, 400), (300, 540), (200, 700), (260, 860)], **river,
           labels=[road_label(4, 0, 0.55, "桜川".encode("cp932"), fill=0xFFFFFF, line=0xB07030, shape=0x50,
                              sizes=(SIZE, (2, 0, 0, 24.0), (0, 40.0, 0, 0)), colour=(0x1800, 0x4000, 0x9000))])
    street = dict(category=1, width=26.0, fill_colour=0x70D8FF, line_colour=0x203040, edge_width=2.0,
                  centre_line=1, centre_width=2.0, bridges=1, bridge_width=2.0, bridge_colour=0x3030C0)
    m.road([(30, 330), (200, 340), (330, 290), (470, 300)], **street,
           labels=[road_label(2, 0, 0.72, "駅前通り".encode("cp932"), fill=0xFFFFFF, line_width=1.5,
                              sizes=(SIZE, (2, 0, 0, 8.0), (2, 0, 0, 5.0)))])
    m.road([(470, 300), (510, 300), (530, 330), (530, 380), (530, 470), (620, 520), (820, 520)], **street,
           labels=[road_label(11, 1, 0.8, b"12", fill=0xFFFFFF, line=0x20A020, line_width=2.0,
                              sizes=(SIZE, SIZE, (2, 0, 0, 9.0)), colour=(0x1000, 0x6000, 0x1000))])
    lane = dict(category=3, width=16.0, fill_colour=0xFFFFFF, line_colour=0x707070, edge_width=1.5)
    m.road([(60, 640), (160, 620), (260, 590), (380, 590)], **lane,
           labels=[road_label(1, 0, 0.3, "さくら通り".encode("cp932"), placement=2, size=18.0)])
    m.road([(380, 590), (430, 590), (470, 630), (500, 740)], **lane)
    m.road([(1120, 210), (980, 190), (860, 240), (720, 230)], **lane,
           labels=[road_label(1, 0, 0.5, "北町".encode("cp932"), placement=3, size=18.0)])
    m.road([(700, 770), (800, 700), (900, 790), (1110, 720)], category=5, width=10.0, fill_colour=0xC8F0C8,
           edges=0, dashes=1, dash_factor=1.5, line_colour=0x208020)
    m.road([(640, 40), (780, 200), (980, 380), (1150, 560)], category=4, style=1, width=14.0, dash_factor=1.0,
           edge_width=3.0, line_colour=0x404040,
           labels=[road_label(7, 0, 0.6, "踏切".encode("cp932"), fill=0x202020, line_width=2.0,
                              sizes=(SIZE, (0, 34.0, 0, 0), SIZE))])
    return m
