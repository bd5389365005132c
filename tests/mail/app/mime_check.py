#!/usr/bin/env python3
"""The MIME builder's messages read back by independent parsers.

mime_driver writes each message of a table of part lists; Python's email
package (policy default) parses it header by header and part by part, and the
iso2022_jp codec decodes its text. The katakana the builder widens are checked
against Python's NFKC normalisation.

    mime_check.py DRIVER  (mail_driver)
"""

import datetime
import os
import sys
import tempfile
import unicodedata
from email import policy
from email.parser import BytesParser

from peerkit import fail, failures, finish, hexof, run_driver, sj

DRIVER = sys.argv[1]
BOUNDARIES = [b"----=_NextPart_00%d_000%d_01C12755.870DB350" % (i, i) for i in range(3)]
JST = datetime.timezone(datetime.timedelta(hours=9))


def widened(text):
    """What a reader sees of Shift-JIS text once its half-width katakana are
    full width: NFKC of each kana (with its mark when JIS X 0208 has the
    merged form), the combining marks as the spacing ones."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if "\uff61" <= c <= "\uff9f":
            pair = text[i:i + 2]
            if len(pair) == 2 and pair[1] in "\uff9e\uff9f":
                merged = unicodedata.normalize("NFKC", pair)
                if len(merged) == 1:
                    try:
                        merged.encode("iso2022_jp")
                        out.append(merged)
                        i += 2
                        continue
                    except UnicodeEncodeError:
                        pass
            c = unicodedata.normalize("NFKC", c).replace("\u3099", "\u309b").replace("\u309a", "\u309c")
        out.append(c)
        i += 1
    return "".join(out)


def driver(*args):
    return run_driver(DRIVER, list(args))


def check_kana():
    """Every single-byte katakana alone, and before each mark."""
    kana = [bytes([b]) for b in range(0xA1, 0xE0)]
    inputs = kana + [k + m for k in kana for m in (b"\xde", b"\xdf")]
    for raw in inputs:
        got = bytes.fromhex(driver("iso2022", raw.hex()).decode().strip())
        if any(b >= 0x80 for b in got):
            fail("kana %s: 8-bit bytes in %s" % (raw.hex(), got.hex()))
            continue
        text = got.decode("iso2022_jp")
        want = widened(raw.decode("cp932")) + "\r\n"
        if text != want:
            fail("kana %s: %r, NFKC gives %r" % (raw.hex(), text, want))


def message(spec):
    with tempfile.TemporaryDirectory(prefix="qz_mime_") as tmp:
        path = os.path.join(tmp, "spec")
        with open(path, "w") as f:
            for key in ("to", "from", "name", "subject", "body"):
                if key in spec:
                    f.write("%s %s\n" % (key, hexof(spec[key])))
            for p in spec.get("parts", []):
                f.write("part %d %s %s %s %s\n" % (p["type"], hexof(p.get("data", b"")), hexof(p.get("cid", b"")),
                                                   hexof(p.get("file", b"")), hexof(p.get("image", b""))))
        out = os.path.join(tmp, "out.eml")
        driver("message", path, out)
        with open(out, "rb") as f:
            return f.read()


def shape(part):
    if part.is_multipart():
        return (part.get_content_type(), [shape(p) for p in part.iter_parts()])
    return part.get_content_type()


def text_of(part):
    """A text part's decoded text, its line ends as line feeds, without the
    final one (which the layout adds)."""
    if part.get_content_charset() not in (None, "iso-2022-jp"):
        fail("charset %s" % part.get_content_charset())
    raw = part.get_payload(decode=True)
    return raw.decode("iso2022_jp").replace("\r\n", "\n").rstrip("\n")


def check(name, spec, tree, texts, images=(), attachment=None, image_names=()):
    before = len(failures)
    raw = message(spec)
    what = lambda s: "%s: %s" % (name, s)  # noqa: E731
    for line in raw.split(b"\r\n"):
        if len(line) > 998:
            fail(what("a line of %d bytes" % len(line)))
        if any(b >= 0x80 for b in line):
            fail(what("8-bit bytes in %r" % line[:60]))
    if b"\n" in raw.replace(b"\r\n", b""):
        fail(what("a bare line feed"))
    for b in BOUNDARIES:
        opened, closed = raw.count(b'boundary="' + b + b'"'), raw.count(b"--" + b + b"--")
        if opened != closed:
            fail(what("%s opened %d times, closed %d" % (b.decode(), opened, closed)))

    msg = BytesParser(policy=policy.default).parsebytes(raw)
    for part in msg.walk():
        if part.defects:
            fail(what("defects %r in %s" % (part.defects, part.get_content_type())))
        for h in part.keys():
            d = part[h].defects
            # An image's name parameter is an encoded word in quotes, as
            # mailers write it and readers take it; the parser notes that.
            if d and not (h == "Content-Type" and part.get_content_maintype() == "image"):
                fail(what("defects %r in %s" % (d, h)))
    frm = msg["From"].addresses[0]
    if frm.addr_spec != spec["from"].decode():
        fail(what("From address %r" % frm.addr_spec))
    want_name = spec["name"].decode("cp932") if spec.get("name") else ""
    if frm.display_name != widened(want_name):
        fail(what("From name %r, not %r" % (frm.display_name, want_name)))
    to = msg["To"].addresses[0].addr_spec
    if "<" + to + ">" not in spec["to"].decode() and to != spec["to"].decode():
        fail(what("To %r" % to))
    if str(msg["Subject"]) != widened(spec["subject"].decode("cp932")):
        fail(what("Subject %r" % str(msg["Subject"])))
    if msg["Date"].datetime != datetime.datetime(2004, 12, 31, 23, 59, 0, tzinfo=JST):
        fail(what("Date %r" % msg["Date"].datetime))
    if msg["X-Mailer"] != "Corvane":
        fail(what("X-Mailer %r" % msg["X-Mailer"]))
    if msg["MIME-Version"] != "1.0":
        fail(what("MIME-Version"))
    if shape(msg) != tree:
        fail(what("tree %r, not %r" % (shape(msg), tree)))

    leaves = [p for p in msg.walk() if not p.is_multipart()]
    got_texts = [text_of(p) for p in leaves if p.get_content_maintype() == "text" and not p.get_filename()]
    want_texts = [widened(t.decode("cp932")).rstrip("\n") for t in texts]
    if got_texts != want_texts:
        fail(what("texts %r, not %r" % ([t[:80] for t in got_texts], [t[:80] for t in want_texts])))
    got_images = [(p["Content-ID"], p.get_payload(decode=True)) for p in leaves if p.get_content_maintype() == "image"]
    if got_images != list(images):
        fail(what("images %r" % [(c, len(d)) for c, d in got_images]))
    names = [p.get_param("name") for p in leaves if p.get_content_maintype() == "image"]
    if list(image_names) and names != list(image_names):
        fail(what("image names %r" % names))
    files = [(p.get_filename(), p.get_payload(decode=True)) for p in leaves if p.get_filename()
             and p.get_content_maintype() != "image"]
    if attachment is not None:
        if len(files) != 1 or files[0][0] != attachment[0] or files[0][1].rstrip(b"\r\n") != attachment[1].rstrip(b"\r\n"):
            fail(what("attachment %r" % files))
        elif msg.get_content_type() != "multipart/mixed":
            fail(what("an attachment outside multipart/mixed"))
    if len(failures) == before:
        print("ok:", name)


def main():
    check_kana()

    doc = sj("こんにちは、ｶﾞｷﾞの世界\n二行目 & <b>\n.\n") + b"..dots\nend"
    page = sj("<HTML><BODY><DIV>ｶﾞｷﾞ&nbsp;漢字</DIV>\n</BODY></HTML>\n")
    jpeg1 = bytes(range(256)) * 3 + b"\xff\xd9"
    jpeg2 = bytes((i * 7) & 255 for i in range(4097))
    request = b"::: QUENSO 2004 :::\r\n2005/01/02\r\n\r\na@x\r\nb@y\r\n/Rev 1.1\r\n*** end of text ***\r\n"
    base = {"to": b"Taro <taro@example.test>", "from": b"me@example.test", "name": sj("山田 ﾀﾛｳ"),
            "subject": sj("件名 ｶﾞｷﾞ subject")}
    text = {"type": 1, "data": doc + b"\0"}
    html = {"type": 2, "data": page + b"\0"}
    alt = ("multipart/alternative", ["text/plain", "text/html"])

    check("one text part", dict(base, parts=[text]), ("multipart/alternative", ["text/plain"]), [doc])
    check("HTML and two JPEGs",
          dict(base, parts=[text, html, {"type": 3, "data": jpeg1, "cid": b"10000", "file": sj("写真.jpg"),
                                          "image": sj("写真.jpg")},
                            {"type": 3, "data": jpeg2, "cid": b"10001"}]),
          ("multipart/related", [alt, "image/jpeg", "image/jpeg"]), [doc, page],
          images=[("<10000>", jpeg1), ("<10001>", jpeg2)], image_names=["写真.jpg", None])
    check("the request file with HTML and a JPEG",
          dict(base, parts=[text, html, {"type": 3, "data": jpeg1, "cid": b"10000"},
                            {"type": 1, "data": request + b"\0", "image": b"_TK2004.TXT"}]),
          ("multipart/mixed", [("multipart/related", [alt, "image/jpeg"]), "text/plain"]), [doc, page],
          images=[("<10000>", jpeg1)], attachment=("_TK2004.TXT", request))
    check("the request file alone", dict(base, parts=[text, {"type": 1, "data": request + b"\0", "image": b"_TK2004.TXT"}]),
          ("multipart/mixed", [("multipart/alternative", ["text/plain"]), "text/plain"]), [doc],
          attachment=("_TK2004.TXT", request))
    check("the plain-text layout", dict(base, body=doc), "text/plain", [doc])
    check("no sender name", dict(base, name=None, body=b"x"), "text/plain", [b"x"])
    check("the first image left out",
          dict(base, parts=[text, html, {"type": 3, "data": b"", "cid": b"10000"}, {"type": 3, "data": jpeg2, "cid": b"10001"}]),
          ("multipart/related", [alt, "image/jpeg"]), [doc, page], images=[("<10001>", jpeg2)])
    check("the only image left out", dict(base, parts=[text, html, {"type": 3, "data": b"", "cid": b"10000"}]),
          ("multipart/related", [alt]), [doc, page])
    check("related through a type-5 part", dict(base, parts=[text, html, {"type": 5, "data": jpeg2}]),
          ("multipart/related", [alt, "application/octet-stream"]), [doc, page])

    paragraph = sj("長い段落。") * 240 + b"x" * 600  # 3,000 bytes, one line
    check("a 3,000-byte paragraph", dict(base, parts=[{"type": 1, "data": paragraph + b"\0"},
                                                       {"type": 2, "data": paragraph + b"\0"}]),
          alt, [paragraph, paragraph])
    check("a 3,000-byte plain-text paragraph", dict(base, body=paragraph), "text/plain", [paragraph])

    finish("mime_check")


main()
