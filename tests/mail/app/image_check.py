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


def compare(name, bgra, rgb, n, max_mean, max_p99):
    """Mean and 99th-percentile sample difference of n pixels (B, G, R, x)
    against R, G, B. Resamplers of other filters part most at sharp edges,
    so a few samples there may differ a lot; the bulk must not."""
    diffs = [0] * 256
    total = 0
    for i in range(n):
        for k in range(3):
            d = abs(bgra[4 * i + 2 - k] - rgb[3 * i + k])
            total += d
            diffs[d] += 1
    mean = total / (3.0 * n)
    seen = 0
    p99 = 0
    for d in range(256):
        seen += diffs[d]
        if seen >= 0.99 * 3 * n:
            p99 = d
            break
    worst = max(d for d in range(256) if diffs[d])
    print("%s: mean %.3f, 99%% within %d, worst %d" % (name, mean, p99, worst))
    if mean > max_mean or p99 > max_p99:
        fail("%s: mean %.3f (at most %s), 99%% within %d (at most %d)" % (name, mean, max_mean, p99, max_p99))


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
        magick(raw, "-type", "TrueColor", "-depth", "8", "ppm:" + ppm)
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
        magick(decoded, "-resize", "128x64!", "-type", "TrueColor", "-depth", "8", "ppm:" + ref)
        _, _, rgb = read_ppm(ref)
        compare("thumbnail vs ImageMagick -resize", bgra, rgb, w * h, 3.0, 24)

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
        pw, ph, _ = read_ppm(decoded)
        f = min(box[0] / pw, box[1] / ph, 1.0)
        dw, dh = int(pw * f), int(ph * f)
        left, top = (box[0] - dw) // 2, (box[1] - dh) // 2
        ref = os.path.join(tmp, name + ".ref.ppm")
        magick("-size", "%dx%d" % box, "xc:white", "(", decoded, "-resize", "%dx%d!" % (dw, dh), ")",
               "-geometry", "+%d+%d" % (left, top), "-composite", "-type", "TrueColor", "-depth", "8", "ppm:" + ref)
        _, _, rgb = read_ppm(ref)
        compare("%s drawn into %dx%d" % (name, box[0], box[1]), bgra, rgb, w * h,
                0.0 if f == 1.0 else 4.0, 0 if f == 1.0 else 48)

if failures:
    print("%d failures" % len(failures))
    sys.exit(1)
print("all checks passed")
