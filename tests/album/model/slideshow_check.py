#!/usr/bin/env python3
"""The slide-show packages read back by a reader of our own.

The album test SlideShowExport.PackagesForTheReader exports a 4-page album
twice into a folder given here: four.exe (7 s, endless loop, 640 x 480, with
the music file written here) and silent.exe (0 s, one pass, 800 x 600, no
music). Each package must be the player program (a valid PE file for
objdump) with the 9-byte marker at 112 and the data area behind it: the
header block, the bodies in order with chained offsets from 36, and the
directory; every JPEG decodes with djpeg at the chosen size, the cover's
left and the back cover's right half black; the settings bodies as laid
out.

    slideshow_check.py WINE_RUN TEST_EXE
    slideshow_check.py --package PACKAGE PLAYER LIBRARY WxH INTERVAL_MS LOOP

The second form reads one package the album program wrote (no music; the
page count is taken from its transition settings).
"""

import os
import struct
import subprocess
import sys
import tempfile
import wave

failures = []
PLAYER = LIBRARY = None


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Reader:
    def __init__(self, data, at):
        self.data, self.at = data, at

    def i32(self):
        (v,) = struct.unpack_from("<i", self.data, self.at)
        self.at += 4
        return v

    def zeros(self, n, what):
        check(self.data[self.at:self.at + n] == bytes(n), "%s: %d zero bytes at %d" % (what, n, self.at))
        self.at += n

    def string(self, what):
        n = self.i32()
        if n == 0:
            return ""
        raw = self.data[self.at:self.at + n]
        self.at += n
        check(raw.endswith(b"\0") and b"\0" not in raw[:-1], "%s: a string with its NUL" % what)
        return raw[:-1].decode("ascii")


def read_ppm(data):
    """Width, height and the RGB bytes of a binary PPM."""
    fields, pos = [], 2
    check(data[:2] == b"P6", "djpeg gives a colour PPM")
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    return fields[0], fields[1], data[pos + 1:]


def half_brightest(w, h, rgb, left):
    """The brightest sample of the left or right half, 8 columns off the middle."""
    xs = range(0, w // 2 - 8) if left else range(w // 2 + 8, w)
    most = 0
    for y in range(h):
        row = rgb[y * w * 3:(y + 1) * w * 3]
        for x in xs:
            most = max(most, row[3 * x], row[3 * x + 1], row[3 * x + 2])
    return most


def check_package(path, size, interval, loop, music, pages=4):
    name = os.path.basename(path)
    data = open(path, "rb").read()
    player = open(PLAYER, "rb").read()
    D = len(player)
    check(data[112:117] == bytes([0x0D, 0x0D, 0x0A, 0x24, 0x00]), name + ": the marker at 112")
    check(struct.unpack_from("<i", data, 117)[0] == D, name + ": D after the marker")
    check(data[:112] == player[:112] and data[121:D] == player[121:], name + ": the player's bytes")
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-x", path], capture_output=True, text=True)
    check(dump.returncode == 0 and "pei-i386" in dump.stdout, name + ": objdump reads a PE program")

    head = Reader(data, D)
    head.zeros(16, name + " header")
    directory = head.i32()
    head.zeros(16, name + " header")
    r = Reader(data, D + directory)
    r.zeros(16, "directory")
    n = r.i32()
    r.zeros(16, "directory")
    check(r.i32() == n, name + ": n twice")
    check(r.i32() == 1000, name + ": the growth step")
    items = []
    for _ in range(n):
        r.zeros(16, "entry")
        index, offset, length = r.i32(), r.i32(), r.i32()
        r.zeros(16, "entry")
        label_name = r.string("name")
        label = r.string("label")
        r.zeros(16, "entry")
        items.append((label_name, label, index, offset, length))
    r.zeros(16, "directory end")
    check(r.at == len(data), name + ": the directory ends the file")

    if pages is None:
        jpegs = sum(1 for i in items if i[0] == "JPEG")
        check(jpegs >= 3, name + ": at least three pages")
        pages = jpegs
    expected = [("JPEG", "__PAGE__", k) for k in range(pages)]
    if music:
        expected.append(("WAVE", "", 0))
    expected += [("EFFECTDLL", "", 0), ("EFFECTINFO", "", 0), ("HEADER", "", 0)]
    check([i[:3] for i in items] == expected, name + ": items %r" % [i[:3] for i in items])
    at = 36
    for item in items:
        check(item[3] == at, name + ": %s %d at %d, not %d" % (item[0], item[2], item[3], at))
        at = item[3] + item[4]
    check(at == directory, name + ": the directory after the last body")
    bodies = {}
    for item in items:
        bodies.setdefault(item[0], []).append(data[D + item[3]:D + item[3] + item[4]])

    with tempfile.TemporaryDirectory() as t:
        for k, jpeg in enumerate(bodies.get("JPEG", [])):
            src = os.path.join(t, "page%d.jpg" % k)
            open(src, "wb").write(jpeg)
            out = subprocess.run(["djpeg", "-pnm", src], capture_output=True)
            if not check(out.returncode == 0, name + ": djpeg decodes page %d" % k):
                continue
            w, h, rgb = read_ppm(out.stdout)
            check(w <= size[0] and h <= size[1] and (w == size[0] or h == size[1]),
                  name + ": page %d is %dx%d, fitted into %dx%d" % (k, w, h, size[0], size[1]))
            left, right = half_brightest(w, h, rgb, True), half_brightest(w, h, rgb, False)
            if k == 0:
                check(left <= 24 and right > 64, name + ": the cover's left half black (%d, %d)" % (left, right))
            elif k == pages - 1:
                check(right <= 24 and left > 64, name + ": the back cover's right half black (%d, %d)" % (left, right))
            else:
                check(left > 64 and right > 64, name + ": inner page %d whole" % k)

    if music:
        check(bodies["WAVE"][0] == open(music, "rb").read(), name + ": WAVE is the music file")
    check(bodies["EFFECTDLL"][0] == open(LIBRARY, "rb").read(), name + ": EFFECTDLL is Transition.dll")

    info = Reader(bodies["EFFECTINFO"][0], 0)
    info.zeros(33, "effect info")
    m = info.i32()
    check(m == pages, name + ": m = %d" % pages)
    for k in range(m):
        info.zeros(36, "effect record")
        params = [info.i32() for _ in range(5)]
        info.zeros(44, "effect record")
        check(params == ([17, 2, 0, 0, 0] if k == m - 1 else [38, 0, 0, 0, 0]), name + ": effect %d %r" % (k, params))
    check(info.at == len(info.data), name + ": effect info ends")

    hdr = Reader(bodies["HEADER"][0], 0)
    hdr.zeros(16, "header body")
    values = [hdr.i32() for _ in range(8)]
    width, height = values[5], values[6]
    check(values[:5] == [-1, interval, loop, pages, pages] and (width, height) == size and values[7] == (0 if music else -1),
          name + ": header values %r" % values)
    hdr.zeros(16, "header body")
    check(hdr.string("title") == "", name + ": no title")
    check(hdr.i32() == pages and hdr.i32() == 1000, name + ": p and the growth step")
    for k in range(pages):
        hdr.zeros(16, "photo")
        check([hdr.i32(), hdr.i32(), hdr.i32()] == [-1, -1, k], name + ": photo %d" % k)
        hdr.zeros(16, "photo")
        strings = [hdr.string("photo") for _ in range(4)]
        check(strings == ["PHOTO", "__PAGE__", "", ""], name + ": photo strings %r" % strings)
        hdr.zeros(16, "photo")
    hdr.zeros(16, "header end")
    check(hdr.at == len(hdr.data), name + ": header ends")


def main():
    global PLAYER, LIBRARY
    if sys.argv[1] == "--package":
        package, PLAYER, LIBRARY, size, interval, loop = sys.argv[2:8]
        w, h = (int(v) for v in size.split("x"))
        check_package(package, (w, h), int(interval), int(loop), None, None)
        for f in failures:
            print("FAIL:", f)
        print("slideshow_check: %d failures" % len(failures))
        return 1 if failures else 0
    WINE_RUN, EXE = sys.argv[1], sys.argv[2]
    EXE_DIR = os.path.dirname(os.path.abspath(EXE))
    PLAYER = os.path.join(EXE_DIR, "Env", "Lumoro", "SlideShow", "Vistelle.exe")
    LIBRARY = os.path.join(EXE_DIR, "Transition.dll")
    with tempfile.TemporaryDirectory() as out:
        music = os.path.join(out, "music.wav")
        with wave.open(music, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(8000)
            w.writeframes(bytes((i * 37) & 0xFF for i in range(4001 * 2)))
        env = dict(os.environ, QZ_SLIDESHOW_OUT=windows_path(out), QZ_SLIDESHOW_MUSIC=windows_path(music))
        run = subprocess.run([WINE_RUN, EXE, "--gtest_filter=SlideShowExport.PackagesForTheReader"], env=env,
                             cwd=EXE_DIR, capture_output=True, text=True, errors="replace")
        sys.stdout.write(run.stdout[-3000:])
        if not check(run.returncode == 0 and "[  PASSED  ] 1 test" in run.stdout, "the export ran"):
            sys.stderr.write(run.stderr[-3000:])
        else:
            check_package(os.path.join(out, "four.exe"), (640, 480), 7000, 0, music)
            check_package(os.path.join(out, "silent.exe"), (800, 600), 0, 1, None)
    for f in failures:
        print("FAIL:", f)
    print("slideshow_check: %d failures" % len(failures))
    return 1 if failures else 0


sys.exit(main())
