"""The cover after the driver's pictures phase, against renderings of our
own. The clip: the shown photo weighed by the shape's mask file (read here
from its bytes, stretched by ImageMagick) over white, the photo's place found
from its cell and checked against ImageMagick's reduction of the
photograph's file; the page list's cell changes with the clip. The mesh
deform: the shown photo mapped onto the quadrilateral of the pattern's
corners. Each undo gives the photo's shot back. The bitmap frame on a rectangle
over the photo: what changed lies in a band along the rectangle's outline,
reaches along each of its sides and leaves the rest alone; the copies along
the sides are the chosen picture (read from the parts archive's bytes, the
entry the driver's log names) at the frame's size, turned with the side; one
undo gives the screen back.
  pictures_check.py <screenshots> <mask .qzb> <photograph> [<parts archive> <driver log>]"""
import os, re, struct, subprocess, sys
import numpy as np
shots, mask_file, original = sys.argv[1], sys.argv[2], sys.argv[3]
def size(path):
    return tuple(map(int, subprocess.check_output(["/usr/bin/identify", "-format", "%w %h", path]).split()))
def load(name):
    path = "%s/%s" % (shots, name)
    w, h = size(path)
    raw = subprocess.check_output(["/usr/bin/convert", path, "-depth", "8", "rgb:-"])
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(np.float64)
empty, photo, clipped, undone = (load("pictures-%s.png" % n) for n in ("empty", "photo", "clipped", "undone"))
ok = True
def fail(what):
    global ok
    print("FAIL: " + what)
    ok = False
# The photo cell: the grey placeholder (223 in each channel) where placing
# the photo changed the cover; the photo fills its width or height and is
# centred in it.
grey = (np.abs(empty - 223).max(axis=2) <= 2) & (np.abs(photo - empty).max(axis=2) > 24)
ys, xs = np.nonzero(grey)
if len(xs) == 0:
    print("FAIL: the photo did not show on the cover"); sys.exit(1)
cx0, cy0, cw, ch = xs.min(), ys.min(), xs.max() + 1 - xs.min(), ys.max() + 1 - ys.min()
pw, ph = size(original)
if cw * ph <= ch * pw:
    w, h = cw, int(round(cw * ph / pw))
else:
    w, h = int(round(ch * pw / ph)), ch
x0, y0 = cx0 + (cw - w) // 2, cy0 + (ch - h) // 2
region = (slice(y0, y0 + h), slice(x0, x0 + w))
print("photo cell on the screen: %d x %d at (%d, %d); the photo %d x %d at (%d, %d)" % (cw, ch, cx0, cy0, w, h, x0, y0))
def resized(data, geometry, kind, channels):
    out = subprocess.run(["/usr/bin/convert", "-size", geometry, "-depth", "8", kind + ":-", "-filter", "triangle",
                          "-resize", "%dx%d!" % (w, h), "-depth", "8", kind + ":-"],
                         input=data, stdout=subprocess.PIPE, check=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h, w, channels).astype(np.float64)
# The photo where the program shows it: ImageMagick's reduction of the file
# is close to the shown photo there (not equal: the display's own curve and
# filter).
source = subprocess.check_output(["/usr/bin/convert", original, "-depth", "8", "rgb:-"])
reduced = resized(source, "%dx%d" % (pw, ph), "rgb", 3)[2:h - 2, 2:w - 2]
def apart(dx, dy):
    shown = photo[y0 + dy + 2:y0 + dy + h - 2, x0 + dx + 2:x0 + dx + w - 2]
    d = shown - reduced
    return np.abs(d - d.mean(axis=(0, 1))).mean(), d.mean()
# The centring's rounding: the best of the offsets by up to 2 pixels.
(placed, bias), dx, dy = min((apart(dx, dy), dx, dy) for dx in range(-2, 3) for dy in range(-2, 3))
x0, y0 = x0 + dx, y0 + dy
region = (slice(y0, y0 + h), slice(x0, x0 + w))
inner = (slice(2, h - 2), slice(2, w - 2))
print("the shown photo at (%d, %d) against ImageMagick's reduction: mean difference %.2f levels beside a "
      "brightness difference of %.1f" % (x0, y0, placed, bias))
if placed > 10:
    fail("the photo is not where its cell places it")
# The shape's mask as the program's data holds it: a QZB plane node whose
# 8-bit samples end 22 bytes before the file's end, after the plane
# record's width, height, two bytes and the sample count.
data = open(mask_file, "rb").read()
n = 128 * 128
mw, mh = struct.unpack_from("<ii", data, len(data) - 22 - n - 14)
count = struct.unpack_from("<i", data, len(data) - 22 - n - 4)[0]
if (mw, mh, count) != (128, 128, n):
    print("FAIL: the mask file reads %d x %d, %d samples" % (mw, mh, count)); sys.exit(1)
m = resized(data[len(data) - 22 - n:len(data) - 22], "128x128", "gray", 1) / 255.0
# The expected cover: the shown photo over white (the flat copy the page
# keeps), weighed by the mask; the rest of the view as it was.
expected = photo.copy()
expected[region] = m * photo[region] + (1 - m) * 255.0
diff = np.abs(clipped - expected).max(axis=2)
beyond = diff > 24
m2 = m[..., 0][inner]
inside, outside, far = m2 >= 0.98, m2 <= 0.02, beyond[region][inner]
print("inside the shape: %d pixels, %d beyond 24 levels of the photo" % (inside.sum(), far[inside].sum()))
print("outside the shape: %d pixels, %d beyond 24 levels of white" % (outside.sum(), far[outside].sum()))
changed = (np.abs(clipped - photo).max(axis=2) > 24)[region][inner][outside].sum()
print("outside the shape %d pixels changed by the clip" % changed)
print("the whole view: mean difference %.2f levels, %d pixels beyond 24" % (diff.mean(), beyond.sum()))
if inside.sum() < w * h // 20 or outside.sum() < w * h // 3:
    fail("the mask leaves too little inside or outside the shape to judge")
if far[inside].sum() > inside.sum() // 100:
    fail("the photo is not shown inside the shape")
if far[outside].sum() > outside.sum() // 100:
    fail("the photo is not cut away outside the shape")
if changed < outside.sum() // 2:
    fail("the clip left the photo outside the shape")
if beyond.sum() > w * h // 50:
    fail("the clipped cover differs from the independent rendering")
undo = (np.abs(undone - photo).max(axis=2) > 5).sum()
print("after the undo: %d pixels differ from the photo's shot" % undo)
if undo:
    fail("the undo did not give the whole photo back")
def cells(name):
    return load("pictures-pagelist-%s.png" % name)
listed, cut, back = cells("photo"), cells("clipped"), cells("undone")
cell_changed = (np.abs(cut - listed).max(axis=2) > 24).sum() if cut.shape == listed.shape else -1
cell_back = (np.abs(back - listed).max(axis=2) > 5).sum() if back.shape == listed.shape else -1
print("page list: %d pixels changed by the clip, %d differ after the undo" % (cell_changed, cell_back))
if cell_changed < 100:
    fail("the page list's cell did not show the clip")
if cell_back != 0:
    fail("the page list's cell differs after the undo")
# ---- the photo deformed by mesh pattern 7 at 37 %
# The preset's corners as its tables give them: table C (top left (0, 0.28),
# top right (0.82, 0), bottom left (0.24, 0.78), bottom right (1, 1)),
# mirrored left to right, then top to bottom, blended with the plain square
# at the strength. Its edges stay straight: the photo is mapped bilinearly
# onto that quadrilateral of its rectangle.
def corners(strength):
    tl, tr, bl, br = (0.0, 0.28), (0.82, 0.0), (0.24, 0.78), (1.0, 1.0)
    tl, tr, bl, br = ((1 - tr[0], tr[1]), (1 - tl[0], tl[1]), (1 - br[0], br[1]), (1 - bl[0], bl[1]))
    tl, tr, bl, br = ((bl[0], 1 - bl[1]), (br[0], 1 - br[1]), (tl[0], 1 - tl[1]), (tr[0], 1 - tr[1]))
    plain = ((0, 0), (1, 0), (0, 1), (1, 1))
    return [(strength * p[0] + (1 - strength) * q[0], strength * p[1] + (1 - strength) * q[1])
            for p, q in zip((tl, tr, bl, br), plain)]
deformed, deform_back = load("pictures-mesh.png"), load("pictures-mesh-undone.png")
(a, b, d, c) = [np.array([x0 + p[0] * w, y0 + p[1] * h]) for p in corners(0.37)]
print("deformed corners on the screen: %s" % " ".join("(%.1f, %.1f)" % tuple(p) for p in (a, b, c, d)))
# Every screen pixel's (u, v) in the photo by Newton's method on
# (1-u)(1-v)a + u(1-v)b + uv c + (1-u)v d.
gy, gx = np.mgrid[0:deformed.shape[0], 0:deformed.shape[1]].astype(np.float64) + 0.5
u, v = (gx - x0) / w, (gy - y0) / h
for _ in range(20):
    px = (1 - u) * (1 - v) * a[0] + u * (1 - v) * b[0] + u * v * c[0] + (1 - u) * v * d[0] - gx
    py = (1 - u) * (1 - v) * a[1] + u * (1 - v) * b[1] + u * v * c[1] + (1 - u) * v * d[1] - gy
    dxu = (1 - v) * (b[0] - a[0]) + v * (c[0] - d[0])
    dyu = (1 - v) * (b[1] - a[1]) + v * (c[1] - d[1])
    dxv = (1 - u) * (d[0] - a[0]) + u * (c[0] - b[0])
    dyv = (1 - u) * (d[1] - a[1]) + u * (c[1] - b[1])
    det = dxu * dyv - dxv * dyu
    u, v = u - (px * dyv - py * dxv) / det, v - (py * dxu - px * dyu) / det
margin = 4.0 / min(w, h)
inside = (u > margin) & (u < 1 - margin) & (v > margin) & (v < 1 - margin)
outside_quad = ((u < -margin) | (u > 1 + margin) | (v < -margin) | (v > 1 + margin))
in_rect = np.zeros(inside.shape, bool)
in_rect[y0 + 2:y0 + h - 2, x0 + 2:x0 + w - 2] = True
shown = photo[region]
sx = np.clip((u * w).astype(int), 0, w - 1)
sy = np.clip((v * h).astype(int), 0, h - 1)
warped = shown[sy, sx]
far = np.abs(deformed - warped).max(axis=2) > 40
print("inside the deformed photo: %d pixels, %d beyond 40 levels of the photo mapped there" %
      (inside.sum(), (far & inside).sum()))
cut = outside_quad & in_rect
moved = (np.abs(deformed - photo).max(axis=2) > 24) & cut
print("in the photo's rectangle outside the quadrilateral: %d pixels, %d changed" % (cut.sum(), moved.sum()))
rest = ~np.zeros(inside.shape, bool)
rest[y0 - 4:y0 + h + 4, x0 - 4:x0 + w + 4] = False
elsewhere = ((np.abs(deformed - photo).max(axis=2) > 24) & rest).sum()
print("beyond the photo's rectangle: %d pixels changed" % elsewhere)
if (far & inside).sum() > inside.sum() // 20:
    fail("the deformed photo is not the photo mapped onto the pattern's quadrilateral")
if cut.sum() < w * h // 50 or moved.sum() < cut.sum() * 9 // 10:
    fail("the deform did not pull the photo off the pattern's cut-away corners")
if elsewhere > w * h // 100:
    fail("the deform changed the cover beyond the photo")
back = (np.abs(deform_back - photo).max(axis=2) > 5).sum()
print("after the deform's undo: %d pixels differ from the photo's shot" % back)
if back:
    fail("the undo did not give the undeformed photo back")
# ---- pictures along a rectangle's outline (the bitmap frame)
# The frame's width in page units: the dialog's opening size for a shape
# without a frame; the height is the width times the picture's own aspect.
FRAME_SIZE = 30.0
RECTANGLE = (740, 250, 1010, 420)  # as the driver drags it, in cover page units
def archive_entries(path):
    """The parts archive's pictures as (name, body): a text header closed by
    a NUL, then chunks (big-endian length, four-byte name, payload) up to
    "iend"; each "file" chunk holds a chunk list of its own whose "bpos" and
    "bsiz" place the body (an image file) in the archive and whose "name" is
    Shift-JIS."""
    data = open(path, "rb").read()
    at, out = data.index(b"\0") + 1, []
    while at + 8 <= len(data):
        n, kind = struct.unpack_from(">i4s", data, at)
        payload, at = data[at + 8:at + 8 + n], at + 8 + n
        if kind == b"iend":
            break
        if kind != b"file":
            continue
        fields, k = {}, 0
        while k + 8 <= len(payload):
            m, name = struct.unpack_from(">i4s", payload, k)
            fields[name], k = payload[k + 8:k + 8 + m], k + 8 + m
        bpos, bsiz = (struct.unpack(">i", fields[f])[0] for f in (b"bpos", b"bsiz"))
        out.append((fields[b"name"].split(b"\0")[0].decode("cp932"), data[bpos:bpos + bsiz]))
    return out
def picture_size(body):
    return tuple(map(int, subprocess.run(["/usr/bin/identify", "-format", "%w %h", "-"], input=body,
                                         stdout=subprocess.PIPE, check=True).stdout.split()))
def picture_at(body, w, h):
    """The picture without its transparency (the stamps' ground is white
    there), reduced by ImageMagick to w x h."""
    out = subprocess.run(["/usr/bin/convert", "-", "-alpha", "off", "-filter", "triangle", "-resize",
                          "%dx%d!" % (w, h), "-depth", "8", "rgb:-"], input=body, stdout=subprocess.PIPE,
                         check=True).stdout
    return np.frombuffer(out, np.uint8).reshape(h, w, 3).astype(np.float64)
if len(sys.argv) > 5:
    archive, log = sys.argv[4], sys.argv[5]
    said = re.findall(rb'chooser: picture "([^"]*)" chosen', open(log, "rb").read())
    entries = archive_entries(archive)
    print("parts archive: %s" % ", ".join(name for name, _ in entries))
    if not said or not entries:
        fail("no chosen picture in the driver's log or no picture in the archive")
        sys.exit(1)
    chosen = said[-1].decode("cp932")
    bodies = dict(entries)
    if chosen not in bodies:
        fail("the chooser's picture %r is not in the archive" % chosen)
        sys.exit(1)
    pw, ph = picture_size(bodies[chosen])
    print("bitmap frame: the chooser's first picture %s, %d x %d" % (chosen, pw, ph))
    bare, selected, after, undone_frame, redone, plain = (
        load("%s.png" % n) for n in ("pictures-mesh-undone", "bmpframe-before", "bmpframe-after", "bmpframe-undone",
                                     "bmpframe-redone", "bmpframe-plain"))
    H, W = bare.shape[:2]
    z = float(np.float32(min((W - 32) / 1170.0, (H - 32) / 826.0)))
    ox, oy = int(W / 2 - 585 * z), int(H / 2 - 413 * z)
    s, t = FRAME_SIZE * z, FRAME_SIZE * ph / pw * z  # a copy's width and height on the screen
    reach = np.hypot(s, t) / 2 + 2  # half a copy's diagonal, and the line's width
    # The rectangle's line: near where the drag put it, the middle of the
    # rows or columns of each side that the drawn rectangle changed along
    # most of its length (the line is several pixels wide).
    line = np.abs(plain - bare).max(axis=2) > 24
    drawn = np.abs(selected - bare).max(axis=2) > 24
    want = [ox + int(RECTANGLE[0] * z), oy + int(RECTANGLE[1] * z), ox + int(RECTANGLE[2] * z),
            oy + int(RECTANGLE[3] * z)]
    def strongest(vertical, at, lo, hi):
        counts = [(drawn[lo:hi, c].sum() if vertical else drawn[c, lo:hi].sum(), c) for c in range(at - 8, at + 9)]
        full = [c for n, c in counts if n >= 0.8 * (hi - lo)]
        return (max(counts)[0], int(round(np.mean(full)))) if full else max(counts)
    (nl, x0), (nt, y0) = strongest(True, want[0], want[1] + 8, want[3] - 8), strongest(False, want[1], want[0] + 8,
                                                                                      want[2] - 8)
    (nr, x1), (nb, y1) = strongest(True, want[2], want[1] + 8, want[3] - 8), strongest(False, want[3], want[0] + 8,
                                                                                      want[2] - 8)
    print("bitmap frame: the rectangle's line at x %d..%d, y %d..%d (the drag: %s); copies of %.1f x %.1f pixels" %
          (x0, x1, y0, y1, want, s, t))
    if min(nl, nr) < (want[3] - want[1]) * 0.8 or min(nt, nb) < (want[2] - want[0]) * 0.8:
        fail("the rectangle was not drawn where it was dragged")
    gy, gx = np.mgrid[0:H, 0:W]
    inside = (gx >= x0) & (gx <= x1) & (gy >= y0) & (gy <= y1)
    dx, dy = np.maximum(np.maximum(x0 - gx, gx - x1), 0), np.maximum(np.maximum(y0 - gy, gy - y1), 0)
    away = np.where(inside, np.minimum(np.minimum(gx - x0, x1 - gx), np.minimum(gy - y0, y1 - gy)),
                    np.hypot(dx, dy))
    band = away <= reach
    changed = np.abs(after - selected).max(axis=2)
    print("bitmap frame: %d pixels changed by the OK, %d of them beyond 24 levels; %d of those farther than %.1f "
          "pixels from the outline; %d pixels changed at all farther out (%d of them inside)" %
          ((changed > 0).sum(), (changed > 24).sum(), ((changed > 24) & ~band).sum(), reach,
           ((changed > 0) & ~band).sum(), ((changed > 0) & ~band & inside).sum()))
    if ((changed > 0) & ~band).any():
        fail("the bitmap frame changed the page away from the rectangle's outline")
    # Along each side, what the frame put there (the page without the
    # rectangle against the framed one, nothing selected): the copies are
    # w wide along the side with gaps of 2/3 w, about 3/5 of a side.
    for name, along, across, lo, hi in (("top", True, y0, x0, x1), ("bottom", True, y1, x0, x1),
                                        ("left", False, x0, y0, y1), ("right", False, x1, y0, y1)):
        near = slice(int(across - reach), int(across + reach) + 1)
        hit = line[near, lo:hi + 1].any(axis=0) if along else line[lo:hi + 1, near].any(axis=1)
        where = np.nonzero(hit)[0]
        span = (where[-1] - where[0] + 1) / len(hit) if len(where) else 0
        print("bitmap frame: %s side, %.0f %% of its length covered, from end to end %.0f %%" %
              (name, 100 * hit.mean(), 100 * span))
        if hit.mean() < 0.4 or span < 0.95:
            fail("the pictures do not run along the %s side" % name)
    outside_band = ~band & (np.abs(plain - bare).max(axis=2) > 0)
    if outside_band.any():
        fail("%d pixels away from the outline differ from the page without the rectangle" % outside_band.sum())
    # The copies along the sides away from the corners: the chosen picture
    # at the frame's size, turned with the side. Each side's best places
    # (at most one per picture's width) within a stated mean difference.
    side, tall = int(round(s)), int(round(t))
    def score(cx, cy, reference):
        h, w = reference.shape[:2]
        patch = plain[cy - h // 2:cy - h // 2 + h, cx - w // 2:cx - w // 2 + w]
        return np.abs(patch[2:-2, 2:-2] - reference[2:-2, 2:-2]).mean() if patch.shape == reference.shape else 1e9
    def best(cx, cy, reference):
        return min((score(cx + a, cy + b, np.rot90(reference, k)), k, a, b) for k in range(4) for a in (-1, 0, 1)
                   for b in (-1, 0, 1))
    expected = picture_at(bodies[chosen], side, tall)
    margin = max(side, tall)
    TOLERANCE = 20.0
    found = []
    for name, along, across, lo, hi in (("top", True, y0, x0, x1), ("bottom", True, y1, x0, x1),
                                        ("left", False, x0, y0, y1), ("right", False, x1, y0, y1)):
        scores = []
        for u in range(lo + margin, hi - margin + 1):
            scores.append(best(u, across, expected) + (u,) if along else best(across, u, expected) + (u,))
        taken = []
        for sc, k, a, b, u in sorted(scores):
            if sc <= TOLERANCE and all(abs(u - v) >= side for _, _, _, _, v in taken):
                taken.append((sc, k, a, b, u))
        print("bitmap frame: %s side, %d copies of the chosen picture (turned %s quarters), mean differences %s" %
              (name, len(taken), sorted(set(k for _, k, _, _, _ in taken)),
               " ".join("%.1f" % c[0] for c in sorted(taken, key=lambda c: c[4]))))
        if len(taken) < 2:
            fail("the %s side does not carry copies of the chosen picture" % name)
        found += [(name, along, across, c) for c in taken]
        # Turned with the side: a whole number of half turns along the top
        # and the bottom, an odd number of quarters along the others.
        if any(c[1] % 2 != (0 if along else 1) for c in taken):
            fail("the copies along the %s side are not turned with it" % name)
    # At those places neither the other pictures of the archive nor the
    # chosen one at another size match as well.
    def at(entry, along, across, c, reference):
        return best(c[4], across, reference)[0] if along else best(across, c[4], reference)[0]
    rivals = [(other, picture_at(body, side, tall)) for other, body in entries if other != chosen]
    worse, nearest = 0, 1e9
    for name, along, across, c in found:
        others = [at(other, along, across, c, ref) for other, ref in rivals]
        nearest = min([nearest] + others)
        if all(o > c[0] + 5 for o in others):
            worse += 1
    print("bitmap frame: at %d of %d copies every other picture of the archive is 5 levels worse (the closest "
          "%.1f)" % (worse, len(found), nearest))
    if worse < len(found) * 0.9:
        fail("the copies are not told apart from the archive's other pictures")
    sized, nearest = 0, 1e9
    for scale in (0.8, 1.25):
        ref = picture_at(bodies[chosen], int(round(s * scale)), int(round(t * scale)))
        for name, along, across, c in found:
            cx, cy = (c[4], across) if along else (across, c[4])
            d = best(cx, cy, ref)[0]
            nearest = min(nearest, d)
            sized += d > c[0] + 5
    print("bitmap frame: at %d of %d places a picture 0.8 or 1.25 times the size is 5 levels worse (the closest "
          "%.1f)" % (sized, 2 * len(found), nearest))
    if sized < 2 * len(found) * 0.9:
        fail("the copies are not at the frame's size")
    undo_differs = (np.abs(undone_frame - selected).max(axis=2) > 0).sum()
    redo_differs = (np.abs(redone - after).max(axis=2) > 0).sum()
    print("bitmap frame: after the undo %d pixels differ from the shot before the OK, after the redo %d from "
          "the shot after it" % (undo_differs, redo_differs))
    if undo_differs:
        fail("one undo did not give the page back without the bitmap frame")
    if redo_differs:
        fail("the redo did not give the bitmap frame back")
    # The page list's cell: the frame shows there, and its undo gives the
    # cell's first pixels back.
    listed, framed, back = (load("bmpframe-pagelist-%s.png" % n) for n in ("before", "after", "undone"))
    cell_changed = (np.abs(framed - listed).max(axis=2) > 24).sum() if framed.shape == listed.shape else -1
    print("bitmap frame: page list, %d pixels changed by the OK" % cell_changed)
    if cell_changed < 50:
        fail("the page list's cell did not show the bitmap frame")
    if back.shape != listed.shape:
        fail("the page list's shot after the bitmap frame's undo has another size")
    else:
        d = np.abs(back - listed).max(axis=2)
        ys, xs = np.nonzero(d)
        if len(xs):
            fail("after the bitmap frame's undo %d pixels of the page list differ, up to %d levels, in "
                 "%d x %d at (%d, %d)" % (len(xs), d.max(), xs.max() + 1 - xs.min(), ys.max() + 1 - ys.min(),
                                          xs.min(), ys.min()))
        else:
            print("bitmap frame: after the undo the page list is the shot before the OK")
sys.exit(0 if ok else 1)
