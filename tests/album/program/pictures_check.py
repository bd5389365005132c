"""The cover after the driver's pictures phase, against renderings of our
own. The clip: the shown photo weighed by the shape's mask file (read here
from its bytes, stretched by ImageMagick) over white, the photo's place found
from its cell and checked against ImageMagick's reduction of the
photograph's file; the page list's cell changes with the clip. The mesh
deform: the shown photo mapped onto the quadrilateral of the pattern's
corners. Each undo gives the photo's shot back.
  pictures_check.py <screenshots> <mask .qzb> <photograph>"""
import struct, subprocess, sys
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
sys.exit(0 if ok else 1)
