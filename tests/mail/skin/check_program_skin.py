#!/usr/bin/env python3
"""The mail program's skin as tools/skinfile.py reads it, against the
objects the program looks for by name: each panel holds its objects with
their kinds, groups and radio ids, inside the panel and clear of one
another, and the help map names ten tool buttons that exist.

  check_program_skin.py TOOLS_DIR SKIN_DIR
"""
import os
import re
import sys

# panel -> [(object name, class, group, id within the group or None)]
BUTTON, TEXT, EDIT, COMBO, GRAPHIC, BAR = ("ObjButton", "ObjStaticText", "ObjEditText", "ObjComboBox",
                                           "ObjGraphic", "ObjScrollBar")
EXPECTED = {
    "vscrollbar": [("vbar", BAR, -1, None)],
    "status": [("Message", TEXT, -1, None), ("Resize", BUTTON, -1, None)],
    "editbar": [("Subject", EDIT, -1, None)],
    "MEditTBox": [
        ("Font", COMBO, -1, None), ("Size", COMBO, -1, None), ("Marquee", COMBO, -1, None),
        ("Bold", BUTTON, -1, None), ("Italic", BUTTON, -1, None), ("Blink", BUTTON, -1, None),
        ("AlignLeft", BUTTON, 2, 1), ("AlignCenter", BUTTON, 2, 2), ("AlignRight", BUTTON, 2, 3),
        ("ImageAlignTop", BUTTON, 229, 1), ("ImageAlignCenter", BUTTON, 229, 2),
        ("ImageAlignBottom", BUTTON, 229, 3),
        ("BitmapSize", BUTTON, -1, None), ("Color", BUTTON, -1, None), ("ColorBox", GRAPHIC, -1, None),
        ("Link", EDIT, -1, None), ("MailTo", BUTTON, -1, None), ("HyperLink", BUTTON, -1, None),
        ("insHR", BUTTON, -1, None), ("IModeChar", BUTTON, -1, None), ("ResizeBoxForTest", BUTTON, -1, None),
    ],
    "TransmitBox": [
        ("SendMail", BUTTON, -1, None), ("SendMail2", BUTTON, -1, None), ("MailAdd", BUTTON, -1, None),
        ("Quenso", BUTTON, -1, None), ("SMTP", EDIT, -1, None), ("Saver", EDIT, -1, None),
        ("Account", EDIT, -1, None), ("Password", EDIT, -1, None), ("SendFrom", EDIT, -1, None),
        ("Name", EDIT, -1, None), ("AutoCheck", BUTTON, -1, None), ("PopBeforeSmtp", BUTTON, -1, None),
        ("DialUpList", COMBO, -1, None),
    ],
    "MGMenu": [
        ("Edit", BUTTON, 1, 1), ("Transmit", BUTTON, 1, 2), ("FileSave", BUTTON, -1, None),
        ("FileSaveAs", BUTTON, -1, None), ("HTMLPreview", BUTTON, -1, None), ("OpenReserve", BUTTON, -1, None),
        ("ReserveLamp", BUTTON, -1, None), ("End", BUTTON, -1, None), ("FileTemplate", BUTTON, -1, None),
    ],
    "MTBar": [
        ("EditCut", BUTTON, -1, None), ("EditCopy", BUTTON, -1, None), ("EditPaste", BUTTON, -1, None),
        ("EditUndo", BUTTON, -1, None), ("EditRedo", BUTTON, -1, None), ("insJPEG", BUTTON, -1, None),
        ("Background", BUTTON, -1, None), ("insField", BUTTON, -1, None), ("MemCard", BUTTON, -1, None),
    ],
}
# The panel that holds the mode group; its members are not named by the program.
MODE_GROUP = ("TransmitBox", 301)
HELP_NAMES = [
    "HIDFWDOBJ_MTBAR_INSJPEG", "HIDFWDOBJ_MTBAR_BACKGROUND", "HIDFWDOBJ_MTBAR_EDITCUT",
    "HIDFWDOBJ_MTBAR_EDITCOPY", "HIDFWDOBJ_MTBAR_EDITPASTE", "HIDFWDOBJ_MTBAR_EDITUNDO",
    "HIDFWDOBJ_MTBAR_EDITREDO", "HIDFWDOBJ_MEDITTBOX_MAILTO", "HIDFWDOBJ_MEDITTBOX_HYPERLINK",
    "HIDFWDOBJ_MEDITTBOX_INSHR",
]

errors = []


def fail(text):
    errors.append(text)


def text_of(value):
    return value.decode("cp932") if isinstance(value, bytes) else value


def overlap(a, b):
    return a[0] <= b[2] and b[0] <= a[2] and a[1] <= b[3] and b[1] <= a[3]


def check_panel(skinfile, folder, panel, expected):
    with open(os.path.join(folder, panel + ".fwd"), "rb") as f:
        records = skinfile.read_records(f.read())
    if len(records) != 1 or records[0]["class"] != "Component":
        fail("%s: not one component" % panel)
        return {}
    root = records[0]
    if text_of(root["name"]) != panel:
        fail("%s: the component is named %r" % (panel, root["name"]))
    area = root["rect"]
    width, height = area[2] - area[0] + 1, area[3] - area[1] + 1
    children = root["children"]
    names = [text_of(c["name"]) for c in children]
    for n in set(names):
        if n and names.count(n) > 1:
            fail("%s: %s is there %d times" % (panel, n, names.count(n)))
    by_name = {text_of(c["name"]): c for c in children}
    for name, cls, group, ident in expected:
        c = by_name.get(name)
        if c is None:
            fail("%s: no %s" % (panel, name))
            continue
        if c["class"] != cls:
            fail("%s.%s: %s, not %s" % (panel, name, c["class"], cls))
        if c["group"] != group:
            fail("%s.%s: group %d, not %d" % (panel, name, c["group"], group))
        if ident is not None and c["obj_id"] != ident:
            fail("%s.%s: id %d, not %d" % (panel, name, c["obj_id"], ident))
        if not c["visible"] or not c["enabled"]:
            fail("%s.%s: hidden or disabled" % (panel, name))
    # Every child inside the panel and apart from its siblings.
    for i, c in enumerate(children):
        r = c["rect"]
        if r is None or r[0] < 0 or r[1] < 0 or r[2] >= width or r[3] >= height or r[0] > r[2] or r[1] > r[3]:
            fail("%s.%s: place %r outside the panel of %d x %d" % (panel, names[i], r, width, height))
            continue
        for j in range(i + 1, len(children)):
            if children[j]["rect"] and overlap(r, children[j]["rect"]):
                fail("%s: %s and %s overlap" % (panel, names[i], names[j]))
    # The ids of a radio group tell its members apart.
    groups = {}
    for c in children:
        if c["group"] != -1:
            groups.setdefault(c["group"], []).append(c["obj_id"])
    for g, ids in groups.items():
        if len(set(ids)) != len(ids) or len(ids) < 2:
            fail("%s: group %d ids %r" % (panel, g, ids))
    return by_name


def main(argv):
    sys.path.insert(0, argv[1])
    import skinfile
    folder = argv[2]
    panels = {p: check_panel(skinfile, folder, p, e) for p, e in EXPECTED.items()}
    panel, group = MODE_GROUP
    if sum(1 for c in panels.get(panel, {}).values() if c["group"] == group) < 2:
        fail("%s: the mode group %d has fewer than two members" % (panel, group))
    # The text fields of the password hide what is typed; the others do not.
    for name in ("SMTP", "Saver", "Account", "Password", "SendFrom", "Name"):
        c = panels["TransmitBox"].get(name)
        if c and c["password"] != (name == "Password"):
            fail("TransmitBox.%s: password flag %d" % (name, c["password"]))
    # The help map: each of the ten names once, with its own id, on an
    # object of its window ("HIDFWDOBJ_" window "_" object, capitals).
    with open(os.path.join(folder, "Corvane.hm"), "rb") as f:
        lines = f.read().decode("ascii").split("\r\n")
    entries = {}
    for line in lines:
        m = re.fullmatch(r"(HID\S+) 0x([0-9A-F]+)", line)
        if m:
            if m.group(1) in entries:
                fail("help map: %s twice" % m.group(1))
            entries[m.group(1)] = int(m.group(2), 16)
        elif line:
            fail("help map: line %r" % line)
    ids = [entries.get(n) for n in HELP_NAMES]
    if None in ids or len(set(ids)) != len(ids):
        fail("help map: ids %r" % ids)
    for n in HELP_NAMES:
        _, window, obj = n.split("_", 2)
        found = [name for p, objs in panels.items() if p.upper() == window for name in objs if name.upper() == obj]
        if len(found) != 1:
            fail("help map: %s names %r" % (n, found))
    for e in errors:
        print(e)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
