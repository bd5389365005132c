#!/usr/bin/env python3
"""The editor's HTML pages read by two independent HTML readers.

mail_driver exports a table of documents; Python's html.parser and html5lib
(Debian's) read each page. Both must find the same elements with the same
attributes and the same text, every tag's attributes must be the ones the
document holds (a link, mail-to address or face holding a double quote, "<"
or "&" stays one value), and the parts must be the ones the page refers to.

    html_check.py DRIVER
"""

import os
import subprocess
import sys
import tempfile
from html.parser import HTMLParser

import html5lib

from peerkit import fail, failures, finish, run_driver, sj

DRIVER = sys.argv[1]


def export(lines):
    with tempfile.TemporaryDirectory(prefix="qz_html_") as tmp:
        path = os.path.join(tmp, "spec")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        stdout = run_driver(DRIVER, ["export", path])
    out = {"part": []}
    for line in stdout.decode().splitlines():
        key, _, rest = line.partition(" ")
        if key == "part":
            out["part"].append(rest.split())
        else:
            out[key] = b"" if rest == "-" else bytes.fromhex(rest)
    return out


class Collect(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.elements, self.text = [], []

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, tuple(sorted(attrs))))

    def handle_data(self, data):
        self.text.append(data)


def by_parser(page):
    c = Collect()
    c.feed(page)
    c.close()
    body = [e for e in c.elements if e[0] not in ("html", "head", "body")]
    return c.elements, body, "".join(c.text)


def by_html5lib(page):
    tree = html5lib.parse(page, namespaceHTMLElements=False)
    elements, text = [], []

    def walk(node):
        elements.append((node.tag, tuple(sorted(node.attrib.items()))))
        if node.text:
            text.append(node.text)
        for child in node:
            walk(child)
            if child.tail:
                text.append(child.tail)

    walk(tree)
    body = [e for e in elements if e[0] not in ("html", "head", "body")]
    return body, "".join(text)


def text_attr(props):
    out = []
    for k, v in props.items():
        if v is True:
            out.append(k)
        elif k in ("link", "mailto", "face"):
            out.append("%s=%s" % (k, sj(v).hex()))
        else:
            out.append("%s=%s" % (k, v))
    return ",".join(out) or "-"


def text(props, t):
    return "text %s %s" % (text_attr(props), sj(t).hex())


def check(name, lines, expect_tags=(), parts=0):
    before = len(failures)
    out = export(lines)
    page = out["page"].decode("cp932")
    all_elements, body, ptext = by_parser(page)
    hbody, htext = by_html5lib(page)
    # html5lib rebuilds misnested formatting elements (a link inside a
    # link), so the elements compare as sets; the texts compare whole.
    if set(body) != set(hbody):
        fail("%s: html.parser %r, html5lib %r" % (name, sorted(set(body) - set(hbody)), sorted(set(hbody) - set(body))))
    if ptext.strip() != htext.strip():
        fail("%s: texts %r / %r" % (name, ptext[:200], htext[:200]))
    for tag in expect_tags:
        if tag not in body:
            fail("%s: %r not read; read %r" % (name, tag, body))
    srcs = [dict(a).get("src") for t, a in body if t == "img"]
    if len(out["part"]) != parts or srcs != ["cid:%s" % p[1] for p in out["part"] if p[1] != "10000" or
                                             not any(t == "body" and dict(a).get("background")
                                                     for t, a in all_elements)]:
        fail("%s: images %r, parts %r" % (name, srcs, out["part"]))
    if len(failures) == before:
        print("ok:", name)
    return out, body, ptext


def main():
    jpeg = subprocess.run(["/usr/bin/convert", "-size", "12x6", "gradient:", "jpg:-"], stdout=subprocess.PIPE,
                          check=True, timeout=60).stdout
    odd_link = 'http://x.test/?a=1&b="2"<i>'
    check("a link, a mail-to address and a face with markup characters",
          [text({"link": odd_link, "face": 'F"a<ce&', "color": "ff0000", "bold": True}, "t"),
           text({"mailto": 'm"e@x.test'}, "m")],
          expect_tags=[("a", (("href", odd_link), ("target", "_blank"))), ("a", (("href", 'mailto:m"e@x.test'),)),
                       ("font", (("color", "#ff0000"), ("face", 'F"a<ce&')))])
    check("every tag at once",
          [text({"bold": True, "italic": True, "strike": True, "underline": True, "blink": True, "link": "l",
                 "mailto": "m@x", "face": "ＭＳ 明朝", "color": "010203", "size": 2}, "全部 & <x>")],
          expect_tags=[("b", ()), ("i", ()), ("s", ()), ("u", ()), ("blink", ()),
                       ("font", (("color", "#010203"), ("face", "ＭＳ 明朝"), ("size", "5")))])
    out, body, ptext = check("text, rules, fields and pictographs",
                             [text({}, "一行目 a  b\r"), "hr", text({"size": -2}, "小さい\r\r"),
                              "field %s %s -" % (sj("name").hex(), sj("ラベル").hex()), "pict f89f",
                              text({}, '"quoted" & ソ表\\')])
    if "一行目\xa0a\xa0\xa0b" not in ptext or "ラベル" not in ptext or '"quoted"\xa0&\xa0ソ表\\' not in ptext:
        fail("texts: %r" % ptext)
    if b"\xf8\x9f" not in out["page"] or b"\xf8\x9f" in out["text"] or b"\xf8\x9f" not in out["plain"]:
        fail("the pictograph's bytes: page, not its text part, the plain text")
    check("paragraph kinds and marquees", [text({}, "m\r"), "kind 9", text({}, "c")],
          expect_tags=[("marquee", (("behavior", "slide"), ("direction", "right")))])
    check("pictures", [text({}, "a"), "jpeg %s 3" % jpeg.hex(), "jpeg %s 5" % jpeg.hex()], parts=2,
          expect_tags=[("img", (("align", "TOP"), ("height", "6"), ("src", "cid:10000"), ("width", "12")))])
    out, body, _ = check("page colours", ["bgcolor 255", "colors 255 1 2 3", text({}, "x")])
    tag = [a for t, a in by_parser(out["page"].decode("cp932"))[0] if t == "body"][0]
    if dict(tag) != {"bgcolor": "#ff0000", "text": "#0000ff", "link": "#000001", "alink": "#000002",
                     "vlink": "#000003"}:
        fail("body colours %r" % (tag,))
    mobile = out["mobile"].decode("cp932")
    if 'bgcolor="#ff0000"' not in mobile or not mobile.endswith("</BODY>"):
        fail("the reduced page %r" % mobile)
    # File mode names the pictures by their ids.
    out = export([text({}, "a"), "jpeg %s 4" % jpeg.hex()])
    if b'<IMG SRC="10000.jpg"' not in out["file"]:
        fail("file mode: %r" % out["file"][-200:])
    finish("html_check")


main()
