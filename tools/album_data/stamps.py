"""The program's stamp folder, Stamp\\ below the program folder: ALIAS.INI
files (Shift-JIS, section "Alias": folder = shown name) name the folders of
two levels, the folders hold stamp pictures as PNG files and parts archives
(.ifi, written by _ifi) whose entries carry PNG or JPEG bodies and
thumbnails. The palette opens on Stamp\\S_001\\S01_0001\\."""
import os

import _ifi

# First-level folder, its shown name, and its second-level folders: folder,
# shown name, plain stamp files (file name, shape, colour, width, height),
# archives (file name, alias, JPEG bodies, entries: name, shape, colour,
# width, height).
TREE = [
    ("S_001", "季節", [
        ("S01_0001", "春", [
            ("さくら.png", "flower", (240, 150, 180), 160, 160),
            ("若葉.png", "leaf", (90, 180, 80), 180, 120),
            ("雨つぶ.png", "drop", (80, 150, 230), 120, 160),
        ], [
            ("haru.ifi", "春のパーツ", False, [
                ("チューリップ", "flower", (230, 60, 80), 200, 200),
                ("ちょうちょ", "heart", (250, 190, 60), 180, 150),
                ("クローバー", "leaf", (60, 150, 70), 160, 200),
            ]),
        ]),
        ("S01_0002", "夏", [], [
            ("natsu.ifi", "夏のパーツ", True, [
                ("ひまわり", "flower", (250, 200, 30), 220, 220),
                ("太陽", "circle", (250, 120, 40), 200, 200),
                ("しずく", "drop", (60, 170, 220), 150, 200),
            ]),
        ]),
    ]),
    ("S_002", "かざり", [
        ("S02_0001", "ハートと星", [
            ("ハート.png", "heart", (230, 70, 120), 180, 160),
            ("星.png", "star", (250, 200, 40), 180, 180),
        ], [
            ("kazari.ifi", "きらきら", False, [
                ("青い星", "star", (70, 120, 230), 200, 200),
                ("赤いハート", "heart", (220, 40, 60), 200, 180),
                ("リボン", "ribbon", (200, 60, 160), 400, 100),
            ]),
        ]),
    ]),
]


def alias_ini(pairs):
    lines = ["[Alias]"] + ["%s=%s" % pair for pair in pairs]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_tree(top, tree):
    """The folders, ALIAS.INI files, pictures and archives of a tree below
    top; answers each archive's path with the entries it holds (as _ifi's
    archive reports them)."""
    archives = {}
    put(os.path.join(top, "ALIAS.INI"), alias_ini([(folder, name) for folder, name, _ in tree]))
    for folder, _, subfolders in tree:
        put(os.path.join(top, folder, "ALIAS.INI"), alias_ini([(sub, name) for sub, name, _, _ in subfolders]))
        for sub, _, files, packs in subfolders:
            here = os.path.join(top, folder, sub)
            for file_name, shape, colour, w, h in files:
                put(os.path.join(here, file_name), _ifi.png(_ifi.draw(shape, colour, w, h)))
            for file_name, alias, as_jpeg, entries in packs:
                data, manifest = _ifi.archive(alias, [_ifi.picture_entry(*e, as_jpeg=as_jpeg) for e in entries])
                put(os.path.join(here, file_name), data)
                archives[os.path.join(here, file_name)] = manifest
    return archives


def write(program_folder):
    write_tree(os.path.join(program_folder, "Stamp"), TREE)
