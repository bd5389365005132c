"""Page data below the program folder's Env\\Lumoro\\: the layout templates
(QZF pictures whose vector layer holds the empty photo cells, tagged "BC  "
with their ids, and the captions, tagged "SP  " with their cell's id), the
page textures, the binding pictures (the first standing for no binding) and the picture of an empty photo cell."""
import os

import _records as rec

PAGE_W, PAGE_H = 1170, 826
HALF = PAGE_W // 2


def put(folder, relative, data):
    path = os.path.join(folder, *relative.split("\\"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def caption_text(n):
    return ("写真 %d" % n).encode("cp932")


def spread(cells, captions=True):
    """A layout from the cells of the left half (left, top, right, bottom),
    repeated on the right half; each cell may have a caption below it."""
    layout = rec.Layout(PAGE_W, PAGE_H)
    n = 0
    for dx in (0, HALF):
        for l, t, r, b in cells:
            n += 1
            layout.cell(n, l + dx, t, r + dx, b)
            if captions:
                layout.caption(n, caption_text(n), l + dx, b + 8, r + dx, b + 36)
    return layout


def cover(with_caption):
    """A cover: the left half lies under the panel, the photo on the right."""
    layout = rec.Layout(PAGE_W, PAGE_H)
    layout.cell(1, HALF + 115, 110, PAGE_W - 115, 560)
    if with_caption:
        # The album's title, centred under the photo; an edit lays its frame
        # out again for the text the user writes.
        layout.caption(1, "タイトル".encode("cp932"), HALF + 115, 600, PAGE_W - 115, 650)
    return layout


TEMPLATES = {
    "Template\\Cover\\001.fff": cover(False),
    "Template\\Cover\\002.fff": cover(True),
    "Template\\Page\\0501.fff": spread([(60, 70, 525, 700)]),
    "Template\\Page\\0502.fff": spread([(45, 60, 540, 380), (45, 430, 540, 750)], captions=False),
    "Template\\Page\\0506.fff": spread([(45, 50, 540, 400), (45, 470, 285, 740), (300, 470, 540, 740)]),
}


def paper(base, grain):
    """A tileable paper-like pattern around a base colour."""
    def pixel(x, y):
        v = ((x * 7 + y * 13) ^ (x * y)) % grain - grain // 2
        return tuple(max(0, min(255, c + v)) for c in base)
    return pixel


def binding(x, y):
    """A dark strip with soft edges, transparent on both sides."""
    centre = 23.5
    d = abs(x - centre)
    alpha = 0 if d > 20 else int(230 * (1 - d / 20.0))
    shade = 70 + (y % 16) * 2
    return (shade, shade - 10, shade - 20, alpha)


def binding_rings(x, y):
    """Metal rings down the strip, transparent between them."""
    ring = (y % 16) - 7.5
    d = ((x - 23.5) / 14.0) ** 2 + (ring / 5.0) ** 2
    if d > 1.0:
        return (0, 0, 0, 0)
    shade = 200 - int(90 * d)
    return (shade, shade, shade + 20, 255)


def no_binding(x, y):
    """The binding list's first tile, which stands for no binding: a pale
    frame crossed out."""
    edge = x in (0, 47) or y in (0, 63)
    cross = abs(x * 64 - y * 48) < 80 or abs((47 - x) * 64 - y * 48) < 80
    return (150, 150, 150) if edge or cross else (250, 250, 250)


def write(program_folder):
    data = os.path.join(program_folder, "Env", "Lumoro")
    cell = rec.rgb(2, 320, 240, (0xD8, 0xD8, 0xD8))
    put(data, "NullCellBitmap.qzf", rec.qzf_stream(cell, 8, 320, 240))
    for name, layout in TEMPLATES.items():
        put(data, name, layout.file())
    put(data, "Texture\\Page\\T00_0001\\color_4001.png", rec.png(128, 128, paper((196, 170, 120), 12)))
    put(data, "Texture\\Page\\T01_0001\\1009001.png", rec.png(256, 256, paper((242, 236, 222), 10)))
    put(data, "Texture\\Page\\T01_0001\\color_4001.png", rec.png(128, 128, paper((120, 140, 170), 12)))
    put(data, "Texture\\Bind\\LumaroBind0_0.png", rec.png(48, 64, no_binding))
    put(data, "Texture\\Bind\\LumaroBind1_1.png", rec.png(48, 64, binding, alpha=True))
    put(data, "Texture\\Bind\\LumaroBind2_1.png", rec.png(48, 64, binding_rings, alpha=True))
