"""Real photographs through the mail program's image bridge (image_driver,
under Wine) against independent tools:

- loadImage of each JPEG photograph equals djpeg's decoding, sample for
  sample (both use libjpeg's accurate integer IDCT);
- loadThumbnail of a 1000 x 500 JPEG into 128 x 128 gives 128 x 64, opaque,
  the file's own size as its information, and is near ImageMagick's
  -resize of the decoded picture to that size;
- the picture drawn into a rectangle (shrunk to fit, centred, never
  enlarged) is near ImageMagick's rendering of the same fit on white.

    image_check.py DRIVER --wine WINE-RUN --photos FOLDER
"""
import argparse
import glob
import os
import struct
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("driver")
parser.add_argument("--wine", required=True)
parser.add_argument("--photos", required=True)
args = parser.parse_args()

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL: " + msg)


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def driver(*words):
    cmd = [args.wine, args.driver] + [str(w) for w in words]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if r.returncode != 0:
        raise RuntimeError("%s: exit %d %s" % (" ".join(cmd), r.returncode, r.stderr.decode(errors="replace")))
    return r.stdout.decode()


def read_block(path):
    data = open(path, "rb").read()
    w, h = struct.unpack("<ii", data[:8])
    return w, h, data[8:]


def read_ppm(path):
    """A binary PPM (P6, maxval 255) as (w, h, RGB bytes)."""
    data = open(path, "rb").read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] != b"\n":
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    return int(fields[1]), int(fields[2]), data[i + 1:]


def magick(*words):
    subprocess.run(["/usr/local/bin/convert"] + [str(w) for w in words], check=True)


def compare(name, bgra, rgb, n, max_mean, max_worst):
    """Mean and largest sample difference of n pixels (B, G, R, x) against R, G, B."""
    total = 0
    worst = 0
    for i in range(n):
        for k in range(3):
            d = abs(bgra[4 * i + 2 - k] - rgb[3 * i + k])
            total += d
            if d > worst:
                worst = d
    mean = total / (3.0 * n)
    print("%s: mean %.3f, worst %d" % (name, mean, worst))
    if mean > max_mean or worst > max_worst:
        fail("%s: mean %.3f (at most %s), worst %d (at most %d)" % (name, mean, max_mean, worst, max_worst))


photos = sorted(glob.glob(os.path.join(args.photos, "*.jpg")))
if not photos:
    sys.exit("image_check: no photographs in %s (tools/photos)" % args.photos)

with tempfile.TemporaryDirectory() as tmp:
    # Whole pictures against djpeg (grey photographs come out as PGM there:
    # asked for RGB with ImageMagick's reading of djpeg's PGM instead).
    for photo in photos:
        name = os.path.basename(photo)
        out = os.path.join(tmp, name + ".blk")
        driver("load", winpath(photo), winpath(out))
        w, h, bgra = read_block(out)
        ppm = os.path.join(tmp, name + ".ppm")
        raw = os.path.join(tmp, name + ".pnm")
        subprocess.run(["/usr/bin/djpeg", "-pnm", "-outfile", raw, photo], check=True)
        magick(raw, "-type", "TrueColor", "ppm:" + ppm)
        pw, ph, rgb = read_ppm(ppm)
        if (w, h) != (pw, ph):
            fail("%s: size %dx%d, djpeg %dx%d" % (name, w, h, pw, ph))
            continue
        compare(name + " load vs djpeg", bgra, rgb, w * h, 0.0, 0)
        if any(bgra[4 * i + 3] != 255 for i in range(w * h)):
            fail("%s: fourth bytes not 255" % name)

    # A 1000 x 500 JPEG made from a photograph.
    big = os.path.join(tmp, "wide.jpg")
    magick(os.path.join(args.photos, "coffee.jpg"), "-resize", "1000x500!", "-quality", "92", big)
    out = os.path.join(tmp, "thumb.blk")
    info = driver("thumb", winpath(big), 128, 128, winpath(out)).split()
    if info != ["1000", "500"]:
        fail("thumbnail file information %r" % info)
    w, h, bgra = read_block(out)
    if (w, h) != (128, 64):
        fail("thumbnail size %dx%d" % (w, h))
    else:
        if any(bgra[4 * i + 3] != 255 for i in range(w * h)):
            fail("thumbnail fourth bytes not 255")
        ref = os.path.join(tmp, "thumb.ppm")
        decoded = os.path.join(tmp, "wide.pnm")
        subprocess.run(["/usr/bin/djpeg", "-pnm", "-outfile", decoded, big], check=True)
        magick(decoded, "-resize", "128x64!", "-type", "TrueColor", "ppm:" + ref)
        _, _, rgb = read_ppm(ref)
        compare("thumbnail vs ImageMagick -resize", bgra, rgb, w * h, 3.0, 64)

    # Drawing: each photograph into a box smaller than it on one side, and
    # into one larger than it (drawn at its own size, centred).
    for photo, box in ((os.path.join(args.photos, "chelsea.jpg"), (200, 200)),
                       (os.path.join(args.photos, "rocket.jpg"), (300, 160)),
                       (os.path.join(args.photos, "coffee.jpg"), (700, 500))):
        name = os.path.basename(photo)
        out = os.path.join(tmp, name + ".draw")
        driver("draw", winpath(photo), box[0], box[1], winpath(out))
        w, h, bgra = read_block(out)
        decoded = os.path.join(tmp, name + ".pnm")
        subprocess.run(["/usr/bin/djpeg", "-pnm", "-outfile", decoded, photo], check=True)
        pw, ph = [int(v) for v in subprocess.run(["/usr/local/bin/identify", "-format", "%w %h", decoded],
                                                 stdout=subprocess.PIPE, check=True).stdout.split()]
        f = min(box[0] / pw, box[1] / ph, 1.0)
        dw, dh = int(pw * f), int(ph * f)
        left, top = (box[0] - dw) // 2, (box[1] - dh) // 2
        ref = os.path.join(tmp, name + ".ref.ppm")
        magick("-size", "%dx%d" % box, "xc:white", "(", decoded, "-resize", "%dx%d!" % (dw, dh), ")",
               "-geometry", "+%d+%d" % (left, top), "-composite", "-type", "TrueColor", "ppm:" + ref)
        _, _, rgb = read_ppm(ref)
        compare("%s drawn into %dx%d" % (name, box[0], box[1]), bgra, rgb, w * h,
                0.0 if f == 1.0 else 4.0, 0 if f == 1.0 else 96)

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("all checks passed")
