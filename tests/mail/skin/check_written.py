#!/usr/bin/env python3
"""Runs the C++ writers (skin_write_fixture) and reads what they wrote with
tools/skinfile.py, which shares no code with them:

  check_written.py WRITER TOOLS_FOLDER WORK_FOLDER [RECORDS...]

With RECORDS (files of the generator's) the writer also reads each file and
writes its objects again; both are read here and compared field by field.
"""
import os
import shutil
import subprocess
import sys


def strip_ids(v):
    """A record tree without the ids a writer chooses (and the names of
    bank references, which keep their own), its plane records only by their
    size: the writers encode them afresh (encoding 1, which only the C++
    decodes), whatever encoding the generator chose."""
    if isinstance(v, dict) and "encoding" in v and "data" in v:
        return ("plane", v["width"], v["height"])
    if isinstance(v, dict):
        return {k: strip_ids(x) for k, x in v.items() if k not in ("id",)}
    if isinstance(v, list):
        return [strip_ids(x) for x in v]
    if isinstance(v, tuple) and len(v) == 2 and v[0] == "id":
        return ("id",)
    return v


def first_difference(a, b, where=""):
    """Where two record trees first differ, for the failure message."""
    if isinstance(a, dict) and isinstance(b, dict):
        for k in a:
            if k not in b or a[k] != b[k]:
                return first_difference(a[k], b.get(k), where + "." + str(k))
        return where + " (keys)"
    if isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                return first_difference(x, y, "%s[%d]" % (where, i))
    return "%s: %r, rewritten %r" % (where, a, b)


def main(writer, tools, work, *records):
    sys.path.insert(0, tools)
    import skinfile as sf

    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    subprocess.run([writer, work] + list(records), check=True)

    def data(name):
        with open(os.path.join(work, name), "rb") as f:
            return f.read()

    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append("%s: %r, expected %r" % (what, got, want))

    recs = sf.read_records(data("records.rec"))
    expect("record count", len(recs), 2)
    s, v = recs
    expect("script", (s["class"], s["name"], s["id"], s["body_name"], s["kind"], s["handler"], s["source"]),
           ("Script", b"up", 0, b"up", 2, b"LButtonUp", "$a = あ;".encode("cp932")))
    expect("value", (v["class"], v["name"], v["id"], v["value"], v["min"], v["max"], v["step"], v["radix"]),
           ("ValueLong", b"count", 1, -5, -10, 10, 1, 16))

    handlers = sf.read_handlers(data("handlers.rec"))
    expect("handlers", [(h["class"], h["name"], h["id"], h["kind"], h["handler"], h["source"]) for h in handlers],
           [("Script", None, 0, 2, b"MouseMove", b"$g.x = 1;"), ("Script", None, 0, 1, None, None)])

    variables, used = sf.read_vars(data("vars.txt"))
    expect("variables", variables, [(1, b"a,b", b"x=1"), (3, b"tab", b"1\t2")])
    expect("variable section length", used, len(data("vars.txt")))
    expect("variable bytes", data("vars.txt"), b"1,0,1,a_3b,x_41,\r\n1,0,3,tab,1_22,\r\ne")

    chips = sf.read_chips(data("chips.rec"))
    expect("selection", (chips["anchor"], chips["caret"], chips["word"]), (2, 1, 0))
    a, x = chips["chips"]
    expect("first", (a["code"], a["face"], a["size"], a["align"], a["mask"], a["markers"], a["second"]),
           (0x82A0, "ＭＳ Ｐ明朝".encode("cp932"), 15.0, 1, -1, [0, 0, 0, 0], -1))
    expect("second", (x["code"], x["face"], x["size"], x["align"], x["style"], x["mask"], x["markers"]),
           (ord("x"), b"Arial", 9.5, 5, 1, 0x11, [0, 0, 1, 0]))

    ids = sf.read_idtext(data("idtext.rec"))
    expect("id texts", ids, {"step": 16, "entries": [(3, b"three"), (-2, "テスト".encode("cp932"))]})

    res = sf.read_records(data("resources.rec"))
    expect("resource classes", [r["class"] for r in res],
           ["ValueFloat", "CodeMap", "Relation", "CharsetBitmap", "Animation", "TextAttr", "TextAttr", "Bitmap"])
    expect("resource ids", [r["id"] for r in res], list(range(8)))
    value, cmap, rel, chars, anim, base, derived, image = res
    expect("image", (image["width"], image["height"], image["margins"], image["mode"], image["frame_flags"],
                     image["text"]), (70, 2, (1, 0, 68, 1), 6, 4, b"t"))
    # Freshly encoded planes: 64 x 64 tiles coded (encoding 1), a uniform
    # plane with no data.
    expect("image planes", [(p["encoding"], p["width"], p["height"], len(p["data"]) > 0) for p in image["planes"]],
           [(1, 70, 2, False), (1, 70, 2, True), (1, 70, 2, False)])
    expect("image mask", (image["mask"]["encoding"], image["mask"]["value"], len(image["mask"]["data"])), (1, 255, 0))
    expect("value", (value["name"], value["value"], value["max"], value["step"], value["digits"]),
           (b"ratio", 0.5, 1.0, 0.25, 3))
    expect("code map", (cmap["flags"], cmap["table"]), (1, bytes(6) + b"\x80" + bytes(25)))
    expect("relation", (rel["kind"], rel["target"]), (2, ("id", 0)))
    expect("images", (len(chars["images"]), chars["images"][65], chars["images"].count(None)), (256, ("id", 0), 255))
    expect("animation", (anim["mode"], anim["frames"]),
           (1, [{"image": ("id", 3), "duration": 200, "third": 0}, {"image": None, "duration": 50, "third": -3}]))
    expect("base attribute", (base["base"], base["face"], base["size"], base["bold"], base["italic"], base["offset"],
                              base["charset"], base["colour"]),
           (None, b"Arial", 12.0, 1, 0, (2, 0), ("id", 3), [0, 0, 0, 0xFFFF]))
    expect("derived attribute", (derived["base"], derived["face"], derived["italic"], derived["charset"]),
           (("id", 5), None, 1, None))

    for n, path in enumerate(records):
        with open(path, "rb") as f:
            original = sf.read_records(f.read())
        again = sf.read_records(data("rewritten-%d.rec" % n))
        expect("rewritten classes", [r["class"] for r in again], [r["class"] for r in original])
        for a, b in zip(original, again):
            if strip_ids(a) != strip_ids(b):
                failures.append("%s: rewritten %s %r differs: %s" % (os.path.basename(path), a["class"], a["name"],
                                                                    first_difference(strip_ids(a), strip_ids(b))))

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
