#!/usr/bin/env python3
"""Reads the mail program's skin files record by record (written from the
record layouts alone; it shares no code with tools/make-mail-skins or the
C++ readers). Every known class body is read to its end; a body that is
shorter or longer than its record says is an error.

  skinfile.py dump FILE [KIND]   prints what FILE holds
  skinfile.py check FILE...      reads each file whole; exit 1 on an error

KIND is records (default: object records one after another), handlers (a
handler list), vars (a variable section), chips (a character array) or
idtext (an id-text table). As a module: read_records, read_handlers,
read_vars, read_chips, read_idtext, each over the bytes of a file.
"""
import json
import struct
import sys


class SkinError(Exception):
    pass


class Cursor:
    def __init__(self, data, pos=0, end=None):
        self.data = data
        self.pos = pos
        self.end = len(data) if end is None else end

    def take(self, n):
        if n < 0 or self.pos + n > self.end:
            raise SkinError("short data at %d (want %d, have %d)" % (self.pos, n, self.end - self.pos))
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def fmt(self, f):
        size = struct.calcsize(f)
        return struct.unpack(f, self.take(size))[0]

    def u8(self):
        return self.fmt("<B")

    def u16(self):
        return self.fmt("<H")

    def i16(self):
        return self.fmt("<h")

    def u32(self):
        return self.fmt("<I")

    def i32(self):
        return self.fmt("<i")

    def f32(self):
        return self.fmt("<f")

    def text(self):
        """uint32 length counting the stored NUL; 0 for none."""
        n = self.u32()
        if n == 0:
            return None
        raw = self.take(n)
        if raw[-1:] != b"\0":
            raise SkinError("string without its NUL at %d" % self.pos)
        return raw[:-1]

    def extension(self):
        n = self.u32()
        return self.take(n)

    def at_end(self):
        return self.pos == self.end


# ---- class bodies ------------------------------------------------------------

def base_part(c):
    name = c.text()
    c.extension()
    return {"body_name": name}


def body_script(c):
    out = base_part(c)
    c.extension()
    out["kind"] = c.i32()
    out["handler"] = c.text()
    out["source"] = c.text()
    return out


def body_value_long(c):
    out = base_part(c)
    for field in ("value", "min", "max", "step", "radix"):
        out[field] = c.i32()
    c.extension()
    return out


def ref(c):
    tag = c.u8()
    if tag == 0:
        return None
    if tag == 1:
        return ("id", c.u32())
    if tag == 3:
        type_id = c.u32()
        n = c.u16()
        if n > 1023:
            raise SkinError("bank name of %d bytes" % n)
        return ("bank", type_id, c.take(n))
    raise SkinError("reference tag %d at %d" % (tag, c.pos - 1))


def colour_words(c):
    return [c.u16() for _ in range(4)]


def sized_block(c, inner):
    """A uint32 size, then content that is read only when the size is not 0;
    the content must fill the size."""
    size = c.u32()
    if size == 0:
        return None
    start = c.pos
    out = inner(c)
    if c.pos - start != size:
        raise SkinError("sized block of %d bytes held %d" % (size, c.pos - start))
    return out


def body_value_float(c):
    out = base_part(c)
    for field in ("value", "min", "max", "step"):
        out[field] = c.f32()
    out["digits"] = c.u8()
    c.extension()
    return out


def body_code_map(c):
    # The one class without a Base part.
    c.extension()
    out = {"flags": c.u32()}
    has = c.u8()
    out["table"] = c.take(32) if has else None
    return out


def body_relation(c):
    out = base_part(c)
    out["kind"] = c.i32()
    out["target"] = ref(c)
    c.extension()
    return out


def body_charset_bitmap(c):
    out = base_part(c)
    c.extension()
    c.u32()
    n = c.u32()
    out["images"] = [ref(c) for _ in range(n)]
    c.extension()
    return out


def body_animation(c):
    out = base_part(c)
    c.extension()
    out["mode"] = c.u32()
    n = c.u32()
    frames = []
    for _ in range(n):
        c.extension()
        frames.append({"image": ref(c), "duration": c.i32(), "third": c.i32()})
        c.u32()
        c.u32()
    out["frames"] = frames
    c.extension()
    for _ in range(4):
        c.u32()
    return out


def body_text_attr(c):
    out = base_part(c)
    c.extension()
    out["base"] = ref(c)
    out["face"] = c.text()
    out["size"] = c.f32()
    style = c.u8()
    out["italic"] = style & 1
    out["bold"] = (style >> 1) & 1
    out["gap"] = c.f32()
    out["colour"] = colour_words(c)
    out["spacing"] = c.f32()
    out["offset"] = (c.i32(), c.i32())
    out["spare"] = c.u8()
    c.u32()
    c.u32()

    def images(cc):
        r = ref(cc)
        cc.extension()
        return r

    out["charset"] = sized_block(c, images)
    return out


def rect_record(c):
    r = (c.i32(), c.i32(), c.i32(), c.i32())
    return r if c.u32() & 1 else None


def obj_part(c, out):
    """The Obj part of a widget's body, after its Base part."""
    c.extension()
    out["parent"] = ref(c)
    out["event_target"] = ref(c)
    out["popup"] = c.u8()
    out["template"] = ref(c)
    low = c.u16()
    out["group"] = c.i16()
    left = c.i16()
    high = c.u16()
    top = c.i16()
    c.u16()
    right = c.i16()
    c.u16()
    bottom = c.i16()
    c.u16()
    valid = c.u32() & 1
    out["obj_id"] = -1 if (high, low) == (0, 0xFFFF) else (high << 16 | low)
    out["rect"] = (left, top, right, bottom) if valid else None
    out["anchors"] = (c.u16(), c.u16())
    out["factors"] = [c.f32() for _ in range(4)]
    out["offsets"] = [c.i32() for _ in range(4)]
    out["reserved"] = c.i32()
    out["text"] = c.text()
    out["chip_help"] = c.text()
    out["margins"] = rect_record(c)
    out["reserved_index"] = c.i32()
    flags = c.u8()
    out["visible"] = flags & 1
    out["hit_testable"] = 0 if flags & 4 else 1
    out["takes_focus"] = 0 if flags & 8 else 1
    out["enabled"] = c.u8()
    out["active"] = c.u8()
    c.u16()
    c.u16()
    out["opacity"] = c.u8()
    out["state"] = c.i32()
    out["input_device"] = c.u8()
    out["value"] = read_record(c) if c.u8() == 1 else None
    n = c.u32()
    out["relations"] = [read_record(c) for _ in range(n)]

    def handlers_and_help(cc):
        k = cc.u32()
        hs = [read_record(cc) for _ in range(k)]

        def alt(c3):
            return c3.text()

        help_name = sized_block(cc, alt)
        # Written always; a reader takes it only after the inner block.
        cc.extension()
        return hs, help_name

    both = sized_block(c, handlers_and_help)
    out["handlers"], out["alternate"] = both if both else ([], None)


def body_component(c, with_children=True):
    out = base_part(c)
    obj_part(c, out)
    c.extension()
    c.u32()
    out["state_flags"] = c.u32()
    out["background"] = ref(c)
    if with_children:
        n = c.u32()
        out["children"] = [read_record(c) for _ in range(n)]
        m = c.u32()
        out["tab_order"] = [ref(c) for _ in range(m)]
        out["focus"] = ref(c)
    out["shaped"] = c.u32() & 1
    out["min"] = (c.u32(), c.u32())
    out["max"] = (c.u32(), c.u32())
    k = c.u32()
    out["group_step"] = c.u32()
    groups = []
    for _ in range(k):
        gid = c.i32()
        groups.append((gid, c.text()))
        c.extension()
    out["groups"] = groups

    def variables(cc):
        start = cc.pos
        # The section's lines end with CR LF; "e" starts a line.
        pos = start
        while True:
            if pos >= cc.end:
                raise SkinError("variable section without its end")
            if cc.data[pos:pos + 1] == b"e":
                break
            nl = cc.data.find(b"\n", pos, cc.end)
            if nl < 0:
                raise SkinError("variable line without LF")
            pos = nl + 1
        section, _ = read_vars(cc.data[start:pos + 1])
        cc.pos = pos + 1
        cc.u32()
        cc.u32()
        cc.extension()
        return section

    out["variables"] = sized_block(c, variables)
    return out


def section_then(c, after):
    """A variable section at the cursor (lines up to an "e" that starts a
    line), then what after reads."""
    start = pos = c.pos
    while True:
        if pos >= c.end:
            raise SkinError("variable section without its end")
        if c.data[pos:pos + 1] == b"e":
            break
        nl = c.data.find(b"\n", pos, c.end)
        if nl < 0:
            raise SkinError("variable line without LF")
        pos = nl + 1
    section, _ = read_vars(c.data[start:pos + 1])
    c.pos = pos + 1
    return section, after(c)


def body_chip_help(c):
    out = base_part(c)
    c.extension()
    out["colour"] = colour_words(c)
    out["opacity"] = c.u8()
    out["margins"] = rect_record(c)
    out["background"] = ref(c)
    out["text_attr"] = read_record(c) if c.u8() == 1 else None
    out["delay_word"] = c.u16()
    out["fade_word"] = c.u16()
    for _ in range(3):
        c.u32()
    return out


def plane_record(c):
    """A plane record: its fields and, for encoding 0, its bytes."""
    c.extension()
    out = {"encoding": c.i32(), "width": c.i32(), "height": c.i32(), "value": c.u8(), "modified": c.u8()}
    size = c.i32()
    if size < 0:
        raise SkinError("plane of a negative size")
    out["data"] = c.take(size)
    if (out["encoding"] & 3) == 0 and size and size != out["width"] * out["height"]:
        raise SkinError("raw plane of %d bytes for %d x %d" % (size, out["width"], out["height"]))
    c.extension()
    return out


def body_bitmap(c):
    out = base_part(c)
    c.extension()
    c.extension()
    out["width"] = c.u32()
    out["height"] = c.u32()
    n = c.u32()
    out["planes"] = [plane_record(c) for _ in range(n)]
    out["mask"] = plane_record(c)
    out["margins"] = rect_record(c)
    out["mode"] = c.u32()
    out["frame_flags"] = c.u32()
    c.u32()

    def tail(cc):
        t = cc.text()
        cc.u32()
        cc.u32()
        cc.extension()
        cc.extension()
        return t

    out["text"] = sized_block(c, tail)
    return out


def body_bank(c):
    out = base_part(c)
    c.extension()
    n = c.u32()
    out["resources"] = [read_record(c) for _ in range(n)]
    out["chip_help"] = read_record(c) if c.u8() == 1 else None

    def handlers(cc):
        k = cc.u32()
        hs = [read_record(cc) for _ in range(k)]
        cc.extension()
        return hs

    both = sized_block(c, lambda cc: section_then(cc, handlers))
    out["variables"], out["handlers"] = both if both else (None, [])

    def fade(cc):
        v = cc.u32()
        for _ in range(4):
            cc.u32()
        cc.extension()
        return v

    out["fade"] = sized_block(c, fade)
    c.extension()
    return out


def object_field(c):
    return read_record(c) if c.u8() == 1 else None


def planes_with_mask(c):
    w, h, n = c.u32(), c.u32(), c.u32()
    return {"width": w, "height": h, "planes": [plane_record(c) for _ in range(n)], "mask": plane_record(c)}


def body_obj_graphic(c):
    out = base_part(c)
    obj_part(c, out)
    out["shape"] = c.u32()
    out["color_mode"] = c.u32()
    out["color1"] = colour_words(c)
    out["color2"] = colour_words(c)
    out["opacity"] = c.u8()
    out["line_width"] = c.u32()
    out["points"] = c.u32()
    out["start_angle"] = c.i32()
    for _ in range(4):
        c.u32()
    c.extension()
    return out


def body_obj_bitmap(c):
    out = base_part(c)
    obj_part(c, out)
    c.extension()
    out["image"] = ref(c)
    out["layout"] = c.u32()
    out["opacity"] = c.u8()
    out["shared_clock"] = c.u8()
    out["transform"] = c.u32()
    out["mirror_tb"] = c.u8()
    out["mirror_lr"] = c.u8()
    for _ in range(4):
        c.u32()
    c.extension()
    return out


def body_obj_static_text(c):
    out = base_part(c)
    obj_part(c, out)
    c.extension()
    out["background"] = ref(c)
    out["disabled_background"] = ref(c)
    out["text_attr"] = object_field(c)
    out["disabled_text_attr"] = object_field(c)
    out["align"] = c.u32()
    out["vcentre"] = c.u8()
    out["multiline"] = c.u8()
    for _ in range(4):
        c.u32()
    return out


def body_obj_button(c):
    out = base_part(c)
    obj_part(c, out)

    def block_two(cc):
        p = ref(cc)
        a = object_field(cc)
        cc.extension()
        return p, a

    def block_one(cc):
        h = object_field(cc)
        a = object_field(cc)
        return h, a, sized_block(cc, block_two)

    one = sized_block(c, block_one)
    out["hover_attr"], out["active_attr"], two = one if one else (None, None, None)
    out["pressed"], out["pressed_attr"] = two if two else (None, None)
    out["states"] = [ref(c) for _ in range(c.u32())]
    out["hover"], out["active"], out["disabled"] = ref(c), ref(c), ref(c)
    out["state_attrs"] = [object_field(c) for _ in range(c.u32())]
    out["disabled_attr"] = object_field(c)
    c.extension()
    out["cached"] = planes_with_mask(c)
    out["flags"] = c.u8()
    out["layout"], out["click_mode"] = c.i32(), c.i32()
    out["cache_layer"], out["transform"] = c.u32(), c.u32()
    out["role"] = c.i32()
    out["text_offset"] = (c.i16(), c.i16())
    c.u32()
    return out


def body_obj_counter(c):
    out = base_part(c)
    obj_part(c, out)
    c.extension()
    out["charset"], out["background"], out["foreground"] = ref(c), ref(c), ref(c)
    out["min_digits"] = c.i32()
    out["zero_pad"], out["space_pad"] = c.u8(), c.u8()
    c.u32()
    c.u32()
    return out


def body_obj_tab(c):
    out = body_component(c)
    c.extension()
    out["images"] = [ref(c) for _ in range(7)]
    out["label"] = object_field(c)
    out["disabled_label"] = object_field(c)
    out["icon"] = ref(c)
    c.extension()
    out["mark"] = planes_with_mask(c)
    out["body_inset"], out["margin1"], out["margin2"], out["head_length"], out["thickness"] = (
        c.i32(), c.i32(), c.i32(), c.i32(), c.i32())
    out["side"] = c.i32()
    out["front_only"] = c.u8()
    out["flags"] = c.u8()
    out["head_mode"] = c.i32() & 3
    c.u32()
    return out


def component_part_without_children(c, out):
    """The Component part of a widget whose parts are made in code."""
    c.extension()
    c.u32()
    out["state_flags"] = c.u32()
    out["background"] = ref(c)
    out["shaped"] = c.u32() & 1
    out["min"] = (c.u32(), c.u32())
    out["max"] = (c.u32(), c.u32())
    k = c.u32()
    out["group_step"] = c.u32()
    out["groups"] = []
    for _ in range(k):
        gid = c.i32()
        out["groups"].append((gid, c.text()))
        c.extension()
    out["variables"] = sized_block(c, lambda cc: section_then(cc, lambda c3: (c3.u32(), c3.u32(), c3.extension())))


def widget_without_children(c):
    out = base_part(c)
    obj_part(c, out)
    component_part_without_children(c, out)
    return out


def body_obj_slider(c):
    out = widget_without_children(c)
    c.extension()
    out["vertical"] = c.u8()
    out["knob_margins"] = (c.i32(), c.i32())
    out["bar_insets"] = (c.i32(), c.i32())
    out["track"], out["knob"], out["bar"] = ref(c), ref(c), ref(c)
    out["rotate"] = c.u8()
    c.u32()
    c.u32()
    return out


def body_obj_scroll_bar(c):
    out = widget_without_children(c)
    c.extension()
    out["vertical"] = c.u8()
    out["arrow_lengths"] = (c.i32(), c.i32())
    out["track_insets"] = (c.i32(), c.i32())
    out["thumb_margins"] = (c.i32(), c.i32())
    out["min_thumb"] = c.i32()
    out["kept"] = (c.i32(), c.i32())
    out["track"], out["up"], out["down"], out["thumb"] = ref(c), ref(c), ref(c), ref(c)
    out["rotate"] = c.u8()
    out["proportion"] = c.f32()
    out["small_step"], out["large_step"], out["drag_divisor"] = c.i32(), c.i32(), c.i32()
    c.u32()
    c.u32()
    return out


def body_obj_field(c):
    out = base_part(c)
    obj_part(c, out)
    c.extension()
    out["offset"] = (c.i32(), c.i32())
    out["source"] = ref(c)
    c.extension()
    out["content"] = planes_with_mask(c)
    out["frame"], out["active"], out["clip"], out["hover"] = ref(c), ref(c), ref(c), ref(c)
    c.u32()
    c.u32()
    return out


def field_with_bars_part(c, out):
    def steps(cc):
        v = [cc.i32() for _ in range(4)]
        cc.extension()
        return v

    out["steps"] = sized_block(c, steps)
    out["field_template"], out["hbar_template"], out["vbar_template"] = ref(c), ref(c), ref(c)
    if c.u8() == 1:
        source = ref(c)
        c.extension()
        out["field_content"] = {"source": source, "content": planes_with_mask(c)}
    else:
        out["field_content"] = None
    out["hpos"] = c.i32() if c.u8() == 1 else None
    out["vpos"] = c.i32() if c.u8() == 1 else None
    out["focus_part"] = c.i32()
    out["content_size"] = (c.i32(), c.i32())
    out["thickness"] = (c.i32(), c.i32())
    out["has_h"] = c.u8()
    flags = c.u8()
    out["has_v"], out["keep_bars"] = flags & 1, (flags >> 1) & 1
    c.u32()
    c.u32()


def body_obj_field_with_bars(c):
    out = widget_without_children(c)
    field_with_bars_part(c, out)
    return out


def list_items(c):
    c.extension()
    items = []
    for _ in range(c.u32()):
        item = {"enabled": 1, "separator": 0, "value": 0, "disabled_attr": None}

        def first(cc):
            item["enabled"], item["separator"], item["value"] = cc.i32(), cc.i32(), cc.i32()
            item["disabled_attr"] = object_field(cc)
            cc.extension()

        sized_block(c, first)
        item["icon"] = ref(c)
        c.extension()
        item["image"] = planes_with_mask(c)
        item["text"] = c.text()
        item["attr"] = object_field(c)
        c.u32()
        items.append(item)
    return items


def body_obj_list(c):
    out = widget_without_children(c)
    field_with_bars_part(c, out)

    def block(cc):
        return object_field(cc), ref(cc), cc.extension()

    b = sized_block(c, block)
    out["disabled_item_attr"], out["separator_image"] = (b[0], b[1]) if b else (None, None)
    (out["columns"], out["item_width"], out["item_height"], out["item_layout"], out["cell_width"],
     out["cell_height"]) = [c.i32() for _ in range(6)]
    n = c.u32()
    out["selection_step"] = c.u32()
    out["selection"] = [c.i32() for _ in range(n)]
    out["anchor"] = c.i32()
    out["item_attr"] = object_field(c)
    out["background"], out["hover"], out["selected"] = ref(c), ref(c), ref(c)
    out["mode"] = c.i32()
    out["items"] = list_items(c)
    c.u32()
    c.u32()
    return out


def body_obj_edit_text(c):
    out = base_part(c)
    obj_part(c, out)

    def carets(cc):
        on, off = ref(cc), ref(cc)
        cc.extension()
        return on, off

    both = sized_block(c, carets)
    out["caret_on"], out["caret_off"] = both if both else (None, None)
    (out["background"], out["disabled_background"], out["hover"], out["reserved1"], out["reserved2"],
     out["filter"]) = [ref(c) for _ in range(6)]
    out["attr"] = object_field(c)
    out["disabled_attr"] = object_field(c)
    flags = c.u8()
    out["keep"], out["password"] = flags & 1, (flags >> 1) & 1
    c.extension()
    out["anchor"], out["caret"] = c.i32(), c.i32()
    c.u32()
    out["chars"] = [read_chip(c) for _ in range(c.i32())]
    out["layout_mask"] = c.i32()
    out["selection_colour"] = colour_words(c)
    out["selection_opacity"] = c.u8()
    out["scroll"] = c.i32()
    c.i32()
    out["max_length"] = c.i32()
    caret = c.u8()
    rgb = (c.u8(), c.u8(), c.u8())
    c.u8()
    opacity, width = c.u8(), c.u16()
    out["caret"] = (rgb, opacity, width) if caret == 1 else None
    c.u32()
    c.u32()
    return out


def body_obj_spin_text(c):
    out = widget_without_children(c)
    c.extension()
    out["scroll_template"], out["text_template"] = ref(c), ref(c)
    out["kept_object"] = object_field(c)
    out["arrow_width"] = c.i32()
    out["kept_byte"] = c.u8()
    out["max_length"] = c.i32()
    out["value"] = object_field(c)
    out["text"] = c.text() if c.u8() == 1 else None
    c.u32()
    c.u32()
    return out


def body_obj_combo_box(c):
    out = widget_without_children(c)
    c.extension()
    out["list_template"], out["button_template"], out["text_template"] = ref(c), ref(c), ref(c)
    out["item_attr"] = object_field(c)
    out["reserved"], out["button_width"] = c.u32(), c.u32()
    out["editable"] = c.u8()
    out["edit_length"] = c.i32()
    c.u32()
    out["leaves_window"] = c.u32() & 1
    c.extension()
    if c.u8() == 1:
        n = c.u32()
        start = c.pos
        out["items"] = list_items(c)
        if c.pos - start != n:
            raise SkinError("combo box item data of %d bytes read %d" % (n, c.pos - start))
        out["selected"] = c.i32()
        c.extension()
    else:
        out["items"], out["selected"] = None, None
    if c.u8() == 1:
        out["text"] = c.text()
        out["text_selection"] = (c.i32(), c.i32())
        c.extension()
    else:
        out["text"], out["text_selection"] = None, None
    out["button_data"] = c.u8()
    if out["button_data"] == 1:
        c.extension()
    out["active_part"] = c.i32()
    return out


BODIES = {
    0x100: ("Component", body_component),
    0x1000: ("ObjButton", body_obj_button),
    0x1001: ("ObjStaticText", body_obj_static_text),
    0x1002: ("ObjEditText", body_obj_edit_text),
    0x1003: ("ObjCounter", body_obj_counter),
    0x1004: ("ObjSlider", body_obj_slider),
    0x1005: ("ObjScrollBar", body_obj_scroll_bar),
    0x1006: ("ObjField", body_obj_field),
    0x1007: ("ObjFieldWithScrollBar", body_obj_field_with_bars),
    0x1008: ("ObjList", body_obj_list),
    0x1009: ("ObjComboBox", body_obj_combo_box),
    0x100A: ("ObjSpinText", body_obj_spin_text),
    0x100B: ("ObjGraphic", body_obj_graphic),
    0x100C: ("ObjBitmap", body_obj_bitmap),
    0x1100: ("ObjTab", body_obj_tab),
    0x101: ("Bank", body_bank),
    0x102: ("ChipHelpAttr", body_chip_help),
    0x200: ("ValueLong", body_value_long),
    0x300: ("Bitmap", body_bitmap),
    0x201: ("ValueFloat", body_value_float),
    0x301: ("CharsetBitmap", body_charset_bitmap),
    0x302: ("Animation", body_animation),
    0x303: ("TextAttr", body_text_attr),
    0x304: ("CodeMap", body_code_map),
    0x400: ("Script", body_script),
    0x2000: ("Relation", body_relation),
}


def read_record(c):
    rec = {"type": c.u32()}
    rec["name"] = c.text()
    rec["id"] = c.u32()
    size = c.u32()
    start = c.pos
    body = c.take(size)
    known = BODIES.get(rec["type"] & 0xFFFF)
    if known:
        inner = Cursor(c.data, start, start + size)
        rec["class"] = known[0]
        rec.update(known[1](inner))
        if not inner.at_end():
            raise SkinError("%s body of %d bytes read %d" % (known[0], size, inner.pos - start))
    else:
        rec["class"] = None
        rec["raw"] = body
    c.extension()
    return rec


def read_records(data):
    c = Cursor(data)
    out = []
    while not c.at_end():
        out.append(read_record(c))
    return out


def read_handlers(data):
    c = Cursor(data)
    n = c.u32()
    out = [read_record(c) for _ in range(n)]
    if not c.at_end():
        raise SkinError("bytes after the handler list")
    return out


def unescape(raw):
    codes = {ord("*"): b"_", ord("0"): b"\n", ord("1"): b"\r", ord("2"): b"\t", ord("3"): b",", ord("4"): b"=",
             ord("5"): b"&"}
    out = bytearray()
    i = 0
    while i < len(raw):
        c = raw[i]
        if (0x81 <= c <= 0x9F or 0xE0 <= c <= 0xFC) and i + 1 < len(raw):
            out += raw[i:i + 2]
            i += 2
        elif c == 0x5F:
            if i + 1 < len(raw):
                out += codes.get(raw[i + 1], b"")
            i += 2
        else:
            out.append(c)
            i += 1
    return bytes(out)


def read_vars(data):
    """Strict: every line before "e" must be a variable line ending in
    ",\\r\\n"; returns [(flags, name, text)] and the bytes read."""
    pos = 0
    out = []
    while True:
        if pos >= len(data):
            raise SkinError("variable section without its end")
        if data[pos:pos + 1] == b"e":
            return out, pos + 1
        nl = data.find(b"\r\n", pos)
        if nl < 0:
            raise SkinError("variable line without CR LF")
        line = data[pos:nl]
        parts = line.split(b",")
        if len(parts) != 6 or parts[0] != b"1" or parts[1] != b"0" or parts[5] != b"":
            raise SkinError("not a variable line: %r" % line)
        out.append((int(parts[2]), unescape(parts[3]), unescape(parts[4])))
        pos = nl + 2


def read_chip(c):
    c.extension()
    ch = {"code": c.u16(), "second": c.i16(), "colour": [c.u16() for _ in range(4)]}
    flags = c.u8()
    ch["style"] = flags & 1
    ch["align"] = (flags >> 1) & 7
    ch["flags_high"] = flags >> 4
    ch["face"] = c.text()
    ch["size"] = c.f32()
    ch["spacing"] = c.f32()
    ch["leading"] = c.f32()
    ch["body"] = c.u8()
    ch["bold"] = (c.u8(), c.f32())
    ch["underline"] = (c.u8(), c.f32(), c.f32())
    ch["edge"] = (c.u8(), c.f32())
    ch["shadow"] = (c.u8(), c.f32(), c.f32(), c.f32())
    ch["colours"] = [[c.u16() for _ in range(4)] for _ in range(3)]
    ch["markers"] = [c.u8() for _ in range(4)]
    ch["mask"] = c.i32()
    return ch


def read_chips(data):
    c = Cursor(data)
    c.extension()
    out = {"anchor": c.i32(), "caret": c.i32(), "word": c.u32()}
    n = c.i32()
    out["chips"] = [read_chip(c) for _ in range(n)]
    if not c.at_end():
        raise SkinError("bytes after the character array")
    return out


def read_idtext(data):
    c = Cursor(data)
    n = c.u32()
    out = {"step": c.u32(), "entries": []}
    for _ in range(n):
        gid = c.i32()
        length = c.i32()
        text = None
        if length > 0:
            raw = c.take(length)
            text = raw.split(b"\0")[0]
        c.extension()
        out["entries"].append((gid, text))
    if not c.at_end():
        raise SkinError("bytes after the id-text table")
    return out


READERS = {
    "records": read_records,
    "handlers": read_handlers,
    "vars": read_vars,
    "chips": read_chips,
    "idtext": read_idtext,
}


def printable(v):
    if isinstance(v, bytes):
        try:
            return v.decode("cp932")
        except UnicodeDecodeError:
            return v.hex()
    if isinstance(v, dict):
        return {k: printable(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [printable(x) for x in v]
    return v


def main(argv):
    if len(argv) >= 3 and argv[1] == "dump":
        kind = argv[3] if len(argv) > 3 else "records"
        with open(argv[2], "rb") as f:
            print(json.dumps(printable(READERS[kind](f.read())), ensure_ascii=False, indent=1))
        return 0
    if len(argv) >= 3 and argv[1] == "check":
        status = 0
        for path in argv[2:]:
            try:
                with open(path, "rb") as f:
                    read_records(f.read())
            except SkinError as e:
                print("%s: %s" % (path, e))
                status = 1
        return status
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
