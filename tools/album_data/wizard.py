"""The new-album wizard's design set: cover textures in genre folders C_*
with their back-cover counterparts in B_* (same name, first letter B), page
background textures in their own genre folders, and the genre files
ALIASCOVER.INI and ALIASPAGE.INI (Shift-JIS, section "Alias": folder = shown
name) in Env/Lumoro/Texture/Page/, and the layout templates the wizard lists
(its list shows .qzf, .png and .jpg files of Env/Lumoro/Template/Page/: the
page module's layouts, written by its template writer under .qzf names, each
with its preview copy of the same name in the subfolder S, which the list
shows: a template's own picture is its transparent vector layer, so the
preview is drawn here, as a PNG picture, which the image library knows by
its content).
Every picture is drawn here."""
import math
import os
import struct
import zlib

TEXTURE_FOLDER = "Env/Lumoro/Texture/Page"
WIDTH, HEIGHT = 234, 165  # the page's proportions (1170 x 826), reduced

# Cover genres: folder, shown name, base colours of its covers.
COVER_GENRES = [
    ("C_basic", "ベーシック", [(40, 70, 140), (150, 40, 50), (40, 110, 70)]),
    ("C_pop", "ポップ", [(240, 150, 40), (220, 80, 160), (60, 170, 220)]),
    ("C_natural", "ナチュラル", [(150, 120, 80), (110, 140, 90)]),
]
# Page background genres: folder, shown name, (paper colour, ink colour).
PAGE_GENRES = [
    ("P_plain", "シンプル", [((250, 248, 240), (230, 226, 214)), ((240, 246, 252), (214, 226, 240)),
                            ((252, 240, 244), (240, 214, 222))]),
    ("P_pattern", "パターン", [((250, 250, 236), (226, 214, 150)), ((236, 248, 240), (150, 210, 170))]),
]


def png(width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def cover(base, variant, back):
    """A cloth-like cover: a vertical shading, a spine band on the binding
    side, a framed title plate (front) or a small emblem (back)."""
    light = mix(base, (255, 255, 255), 0.35)
    dark = mix(base, (0, 0, 0), 0.35)

    def pixel(x, y):
        weave = ((x * 7 + y * 3 + variant) % 5) * 3
        c = mix(light, base, y / HEIGHT)
        c = tuple(max(0, v - weave) for v in c)
        spine = x < 18 if not back else x >= WIDTH - 18
        if spine:
            c = dark
        if not back and 70 <= x <= 200 and 45 <= y <= 100:
            edge = x in (70, 200) or y in (45, 100)
            c = (255, 255, 255) if not edge else dark
            if 90 <= x <= 180 and y in (62, 72, 82) and (x // 6) % 3 != 2:
                c = base
        if back and (x - WIDTH // 2) ** 2 + (y - HEIGHT // 2) ** 2 < 14 ** 2:
            c = light
        return c

    return pixel


def background(paper, ink, variant, patterned):
    def pixel(x, y):
        if patterned:
            if variant % 2 == 0:
                on = (x // 12 + y // 12) % 2 == 0
            else:
                on = (x - 15) ** 2 % 30 + (y - 15) ** 2 % 30 < 60
        else:
            on = y % 24 == 0 or (variant == 1 and x % 24 == 0)
        return ink if on else paper

    return pixel


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def alias_ini(genres):
    lines = ["[Alias]"] + ["%s=%s" % (folder, name) for folder, name, _ in genres]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


# Layouts of the left half (left, top, right, bottom), repeated on the right.
LAYOUTS = {
    "L01.qzf": [(60, 70, 525, 700)],
    "L02.qzf": [(45, 60, 540, 380), (45, 430, 540, 750)],
    "L03.qzf": [(45, 50, 540, 400), (45, 470, 285, 740), (300, 470, 540, 740)],
    "L04.qzf": [(45, 50, 285, 380), (300, 50, 540, 380), (45, 430, 285, 760), (300, 430, 540, 760)],
}


def layout_preview(cells, page_width=1170):
    """A layout's picture at the list's size: white paper, a binding line in
    the middle, the grey cells of both halves with a caption bar under
    each."""
    s = WIDTH / float(page_width)
    half = page_width // 2
    boxes, bars = [], []
    for dx in (0, half):
        for l, t, r, b in cells:
            boxes.append(((l + dx) * s, t * s, (r + dx) * s, b * s))
            bars.append(((l + dx) * s + 4, (b + 12) * s, (r + dx) * s - 4, (b + 28) * s))

    def inside(x, y, rects):
        return any(l <= x < r and t <= y < b for l, t, r, b in rects)

    def pixel(x, y):
        if abs(x + 0.5 - WIDTH / 2.0) < 1:
            return (150, 140, 130)
        if inside(x, y, boxes):
            return (192, 192, 192)
        if inside(x, y, bars):
            return (120, 120, 120)
        return (255, 255, 255)
    return png(WIDTH, HEIGHT, pixel)


def write(program_folder):
    import pages  # the page module's template writer (tools/album_data is on the path)
    for name, cells in LAYOUTS.items():
        folder = os.path.join(program_folder, "Env/Lumoro/Template/Page")
        write_file(os.path.join(folder, name), pages.spread(cells).file())
        write_file(os.path.join(folder, "S", name), layout_preview(cells))
    top = os.path.join(program_folder, TEXTURE_FOLDER)
    for folder, _, colours in COVER_GENRES:
        back_folder = "B" + folder[1:]
        for i, base in enumerate(colours):
            name = "%02d.png" % (i + 1)
            write_file(os.path.join(top, folder, "C" + name), png(WIDTH, HEIGHT, cover(base, i, False)))
            write_file(os.path.join(top, back_folder, "B" + name), png(WIDTH, HEIGHT, cover(base, i, True)))
    for g, (folder, _, colours) in enumerate(PAGE_GENRES):
        for i, (paper, ink) in enumerate(colours):
            write_file(os.path.join(top, folder, "P%02d.png" % (i + 1)),
                       png(WIDTH, HEIGHT, background(paper, ink, i, g == 1)))
    write_file(os.path.join(top, "ALIASCOVER.INI"), alias_ini(COVER_GENRES))
    write_file(os.path.join(top, "ALIASPAGE.INI"), alias_ini(PAGE_GENRES))
