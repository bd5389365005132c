"""The view after the driver's screen phase against renderings of our own.
  screen_check.py <screenshots> <photograph> <print bitmap .ppm>
- the photograph in the cover's cell at 1.0 against ImageMagick's reduction
  to the album's photo resolution, then to the shown size, through the
  display's tone curve (PSNR);
- each zoom step changes the view;
- the inner page at 1.0 and 2.0 against the page's print bitmap scaled by
  ImageMagick (PSNR), the captions' frames left out;
- the captions' and the cover title's full-width glyphs keep their
  proportions at 0.5, 1.0 and 2.0;
- a selected item's marks go when another is selected."""
import subprocess, sys
import numpy as np

PAGE_W, PAGE_H = 1170, 826
PHOTO_RESOLUTION = 320          # a new album's photo resolution
SURROUND = (192, 190, 175)      # the view's colour around the page
FONT = 18                       # the generated captions' size, in page pixels
# The caption areas of the first layout and cover (tools/album_data/pages.py):
# left, top, right, bottom in page pixels, and the full-width glyphs the
# text starts with.
INNER_CAPTIONS = [((60, 708, 525, 736), 2), ((645, 708, 1110, 736), 2)]   # 写真 1, 写真 2
COVER_TITLE = [((700, 600, 1055, 650), 4)]                                # タイトル

shots, original, print_file = sys.argv[1], sys.argv[2], sys.argv[3]
ok = True


def fail(what):
    global ok
    print("FAIL: " + what)
    ok = False


def tone_curve(amount=np.float32(0.05)):
    """The display's correction table: the cubic Bezier tone curve through
    (0.5 - x, 0.5 + x) as the framework builds it."""
    d = 0.5 - float(amount)
    table = np.zeros(256, np.float64)
    for i in range(1024):
        t = i * (1.0 / 1023.0)
        u = 1.0 - t
        b = ((u * t) * t) * 3.0 + ((u * u) * t) * 3.0
        t3 = t * t * t
        x, y = t3 + d * b, t3 + (1.0 - d) * b
        table[min(255, max(0, int(x * 255.0)))] = min(65535, max(0, int(y * 65535.0))) >> 8
    return table


CURVE = tone_curve()


def shown(pixels):
    """8-bit pixels as the display shows them."""
    return CURVE[np.clip(np.rint(pixels), 0, 255).astype(np.int64)]


def size(path):
    return tuple(map(int, subprocess.check_output(["/usr/bin/identify", "-format", "%w %h", path]).split()))


def load(path):
    w, h = size(path)
    raw = subprocess.check_output(["/usr/bin/convert", path, "-depth", "8", "rgb:-"])
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(np.float64)


def shot(name):
    return load("%s/%s" % (shots, name))


def magick(args, w, h):
    out = subprocess.check_output(["/usr/bin/convert"] + args + ["-depth", "8", "rgb:-"])
    return np.frombuffer(out, np.uint8).reshape(h, w, 3).astype(np.float64)


def psnr(a, b):
    mse = ((a - b) ** 2).mean()
    return 99.0 if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)


def resize_filter(before, after):
    return "Triangle" if after > before else "Box"


# ---- the photograph in the cover's cell at 1.0
empty, photo = shot("screen-cover-empty.png"), shot("screen-cover-photo.png")
grey = (np.abs(empty - 223).max(axis=2) <= 2) & (np.abs(photo - empty).max(axis=2) > 24)
ys, xs = np.nonzero(grey)
if len(xs) == 0:
    fail("the photo did not show in the cover's cell")
else:
    cx0, cy0, cw, ch = xs.min(), ys.min(), xs.max() + 1 - xs.min(), ys.max() + 1 - ys.min()
    pw, ph = size(original)
    # The album keeps the photo at its resolution (the longer side), the
    # cell shows it fitted and centred.
    scale = min(1.0, PHOTO_RESOLUTION / max(pw, ph))
    rw, rh = max(1, int(round(pw * scale))), max(1, int(round(ph * scale)))
    if cw * rh <= ch * rw:
        w, h = cw, int(round(cw * rh / rw))
    else:
        w, h = int(round(ch * rw / rh)), ch
    expected = shown(magick([original, "-filter", "Box", "-resize", "%dx%d!" % (rw, rh),
                             "-filter", resize_filter(rw, w), "-resize", "%dx%d!" % (w, h)], w, h))
    x0, y0 = cx0 + (cw - w) // 2, cy0 + (ch - h) // 2
    inner = expected[2:h - 2, 2:w - 2]
    best = max((psnr(photo[y0 + dy + 2:y0 + dy + h - 2, x0 + dx + 2:x0 + dx + w - 2], inner), dx, dy)
               for dx in range(-2, 3) for dy in range(-2, 3))
    print("photo: %d x %d kept at %d x %d, shown %d x %d at (%d, %d) in its cell of %d x %d: PSNR %.1f dB "
          "against ImageMagick's (offset %d, %d)" % (pw, ph, rw, rh, w, h, x0 + best[1], y0 + best[2], cw, ch,
                                                     best[0], best[1], best[2]))
    if best[0] < 28:
        fail("the photo in its cell is not ImageMagick's resize of the photograph (%.1f dB)" % best[0])

# ---- each zoom step changes the view
steps = [shot("screen-step-%d.png" % i) for i in range(8, -1, -1)]
for i in range(1, len(steps)):
    a, b = steps[i - 1], steps[i]
    changed = a.shape != b.shape or (np.abs(a - b).max(axis=2) > 24).sum() > 1000
    if not changed:
        fail("the zoom step to step %d left the view as it was" % (8 - i))
print("zoom steps: %d shots compared in turn" % len(steps))


def page_origin(img, zoom, side):
    """The page's top-left corner on the shot: the page's bottom edge, then
    its left or right edge, where a row or column through the page leaves
    the surround's colour (after the window's edge or scroll bar)."""
    surround = (np.abs(img - SURROUND).max(axis=2) <= 2)
    h, w = surround.shape

    def first_page(line):
        at = np.nonzero(line)[0]
        if len(at) == 0:
            return None
        start = at[0]
        rest = np.nonzero(~line[start:])[0]
        return None if len(rest) == 0 else start + rest[0]

    up = first_page(surround[::-1, w // 2])
    if up is None:
        return None
    bottom = h - up
    row = bottom - 8
    if side == "left":
        left = first_page(surround[row, :])
        if left is None:
            return None
    else:
        back = first_page(surround[row, ::-1])
        if back is None:
            return None
        left = w - back - int(round(PAGE_W * zoom))
    return left, bottom - int(round(PAGE_H * zoom))


def glyphs(img, origin, zoom, area, count, what):
    """The ink of a caption's first `count` full-width glyphs: width per
    glyph and height, from the columns and rows darker than the caption's
    background inside its area (a frame's lines, spanning the text, left
    out)."""
    l, t, r, b = area
    # The area and 2 pixels around it: a frame over the whole area shows
    # its lines whole.
    x0, y0 = int(origin[0] + l * zoom) - 2, int(origin[1] + t * zoom) - 2
    x1, y1 = int(np.ceil(origin[0] + r * zoom)) + 2, int(np.ceil(origin[1] + b * zoom)) + 2
    hgt, wid = img.shape[:2]
    # The text lies about the area's middle: the area may run off the shot.
    mid = origin[0] + (l + r) / 2.0 * zoom
    if y0 < 0 or y1 > hgt or mid - 40 * zoom < 0 or mid + 40 * zoom > wid:
        return None
    # Short of the window's edges and scroll bar.
    crop = img[y0:y1, max(4, x0):min(wid - 24, x1)]
    # Ink: far from its row's background (the page's lines and the cover's
    # shading run along the rows; the text covers under half of each).
    ink = np.abs(crop - np.median(crop, axis=1)[:, None, :]).max(axis=2) > 35
    # The texture's bars and a frame's sides cross the whole area; no glyph
    # does.
    ink[:, ink.sum(axis=0) >= 0.8 * ink.shape[0]] = False
    # A frame's lines: rows dark over most of the ink's width, and the
    # columns where such rows end.
    cols = np.nonzero(ink.any(axis=0))[0]
    if len(cols) == 0:
        return (0, 0)
    span = cols[-1] + 1 - cols[0]
    lines = np.nonzero(ink.sum(axis=1) >= 0.9 * span)[0]
    if len(lines) >= 2 and span > 4 * FONT * zoom * 0.5:
        row = ink[lines[0]]
        at = np.nonzero(row)[0]
        ink[lines, :] = False
        ink[:, max(0, at[0] - 1):at[0] + 2] = False
        ink[:, max(0, at[-1] - 1):at[-1] + 2] = False
    cols = np.nonzero(ink.any(axis=0))[0]
    if len(cols) == 0:
        return (0, 0)
    # The full-width part ends before the widest gap between inked columns
    # (the space before the number); a text of full-width glyphs only ends
    # with its ink.
    end = cols[-1] + 1
    if count == 2:
        gaps = np.diff(cols)
        if len(gaps) and gaps.max() > 1:
            end = cols[gaps.argmax()] + 1
    part = ink[:, cols[0]:end]
    rows = np.nonzero(part.any(axis=1))[0]
    height = rows[-1] + 1 - rows[0] if len(rows) else 0
    return ((end - cols[0]) / count, height)


def check_glyphs(name, zoom, side, captions, label):
    img = shot(name)
    origin = page_origin(img, zoom, side)
    if origin is None:
        fail("%s: the page's edges are not on the shot" % name)
        return
    measured = 0
    for area, count in captions:
        g = glyphs(img, origin, zoom, area, count, label)
        if g is None:
            continue
        measured += 1
        width, height = g
        ratio = width / height if height else float("inf")
        print("%s at %.1f: page at %s, a full-width glyph's ink %.1f wide, %d high (%.2f), font %.1f" %
              (label, zoom, origin, width, height, ratio, FONT * zoom))
        if not (0.8 <= ratio <= 1.25) or height < 0.6 * FONT * zoom:
            fail("%s at %.1f: the glyphs lost their proportions (%.1f x %d)" % (label, zoom, width, height))
    if measured == 0:
        fail("%s at %.1f: no caption on the shot" % (label, zoom))
    return origin


# At 0.5 the whole page fits: it stays centred whatever scroll messages
# came, and the view around it is the surround only.
for name in ("screen-inner-50.png", "screen-cover-50.png"):
    img = shot(name)
    hgt, wid = img.shape[:2]
    w, h = int(round(PAGE_W * 0.5)), int(round(PAGE_H * 0.5))
    origin = page_origin(img, 0.5, "left")
    if origin is None:
        fail("%s: the page's edges are not on the shot" % name)
        continue
    around = np.ones((hgt, wid), bool)
    around[:3, :] = around[-3:, :] = False
    around[:, :3] = around[:, -3:] = False
    # The page's edge lines lie a few pixels beyond it.
    around[max(0, origin[1] - 10):origin[1] + h + 10, max(0, origin[0] - 10):origin[0] + w + 10] = False
    stray = int((np.abs(img - SURROUND).max(axis=2) > 2)[around].sum())
    print("%s: page at %s in a view of %d x %d, %d pixels beside it not the surround" % (name, origin, wid, hgt, stray))
    if abs(origin[0] - (wid - w - origin[0])) > 12 or abs(origin[1] - (hgt - h - origin[1])) > 12:
        fail("%s: the page that fits is not centred in the view" % name)
    if stray:
        fail("%s: the view shows more than the page" % name)

origins = {}
for zoom, tag in ((0.5, "50"), (1.0, "100"), (2.0, "200")):
    origins[tag] = check_glyphs("screen-inner-%s.png" % tag, zoom, "left", INNER_CAPTIONS, "caption")
    check_glyphs("screen-cover-%s.png" % tag, zoom, "right", COVER_TITLE, "title")

# ---- the inner page against its print bitmap at 1.0 and 2.0
pw, ph = size(print_file)
for zoom, tag in ((1.0, "100"), (2.0, "200")):
    img, found = shot("screen-inner-%s.png" % tag), origins[tag]
    if found is None:
        continue
    w, h = int(round(PAGE_W * zoom)), int(round(PAGE_H * zoom))
    page = shown(magick([print_file, "-filter", resize_filter(pw, w), "-resize", "%dx%d!" % (w, h)], w, h))

    def compare(origin):
        """PSNR of the page's part on the shot, 8 pixels in from the page's
        edges (the view's own edge lines) and from the window's, the
        captions' frames (a guide of the view only) left out."""
        sx0, sy0 = max(origin[0], 0) + 8, max(origin[1], 0) + 8
        sx1 = min(origin[0] + w, img.shape[1] - 20) - 8
        sy1 = min(origin[1] + h, img.shape[0] - 20) - 8
        keep = np.ones((sy1 - sy0, sx1 - sx0), bool)
        for (l, t, r, b), _ in INNER_CAPTIONS:
            cx, cy = origin[0] + (l + r) / 2 * zoom - sx0, origin[1] + (t + b) / 2 * zoom - sy0
            hw, hh = 40 * zoom, 14 * zoom
            keep[max(0, int(cy - hh)):max(0, int(cy + hh)), max(0, int(cx - hw)):max(0, int(cx + hw))] = False
        view = img[sy0:sy1, sx0:sx1]
        ref = page[sy0 - origin[1]:sy1 - origin[1], sx0 - origin[0]:sx1 - origin[0]]
        return psnr(view[keep], ref[keep]), (sx1 - sx0, sy1 - sy0)

    # The page's edges found on the shot include the view's edge lines:
    # the page itself lies within a few pixels.
    (value, part), dx, dy = max((compare((found[0] + dx, found[1] + dy)), dx, dy)
                                for dx in range(-3, 9) for dy in range(-3, 4))
    print("inner page at %.1f: %d x %d of the page on the shot at (%d, %d) against the print bitmap (%d x %d) "
          "scaled by ImageMagick: PSNR %.1f dB" % (zoom, part[0], part[1], found[0] + dx, found[1] + dy, pw, ph, value))
    if value < 25:
        fail("the inner page at %.1f is not its print bitmap (%.1f dB)" % (zoom, value))

# ---- selection marks: the photo (A) then the title (B)
none, a, b, bare = (shot("screen-select-%s.png" % n) for n in ("none", "a", "b", "bare"))
hgt, wid = none.shape[:2]
z = min((wid - 32) / float(PAGE_W), (hgt - 32) / float(PAGE_H))
ox, oy = wid / 2 - PAGE_W / 2 * z, hgt / 2 - PAGE_H / 2 * z


def region(l, t, r, b, grow=10):
    return (slice(max(0, int(oy + t * z) - grow), int(oy + b * z) + grow),
            slice(max(0, int(ox + l * z) - grow), int(ox + r * z) + grow))


cell = region(700, 110, 1055, 560)
title = region(700, 600, 1055, 650)


def marks(shot_, where):
    return int((np.abs(shot_[where] - none[where]).max(axis=2) > 24).sum())


print("selection: photo's area %d pixels marked with A selected, %d with B; title's area %d with B, "
      "%d after the bare click" % (marks(a, cell), marks(b, cell), marks(b, title), marks(bare, cell) + marks(bare, title)))
if marks(a, cell) == 0:
    fail("selecting the photo showed no marks")
if marks(b, title) == 0:
    fail("selecting the title showed no marks")
if marks(b, cell) != 0:
    fail("the photo's selection marks stayed after the title was selected")
if marks(bare, cell) + marks(bare, title) != 0:
    fail("selection marks stayed after a click on the bare cover")
# The inner page's photos: the left one (A), then the right one (B).
none, a, b = (shot("screen-select-inner-%s.png" % n) for n in ("none", "a", "b"))
left, right = region(60, 70, 525, 700), region(645, 70, 1110, 700)
print("selection on the inner page: left photo's area %d pixels marked with it selected, %d with the right one; "
      "right photo's area %d" % (marks(a, left), marks(b, left), marks(b, right)))
if marks(a, left) == 0 or marks(b, right) == 0:
    fail("selecting a photo on the inner page showed no marks")
if marks(b, left) != 0:
    fail("the left photo's selection marks stayed after the right one was selected")
sys.exit(0 if ok else 1)
