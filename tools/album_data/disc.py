"""The partner product's data disc as the album program finds it on a CD-ROM
drive: CDDATA.INF at the root, ALIAS.INI files (Shift-JIS) naming two levels
of folders, parts archives in the second level; make-album-data --disc
FOLDER writes it."""
import os

import stamps

TREE = [
    ("D_001", "素材集", [
        ("D01_0001", "果物", [], [
            ("kudamono.ifi", "果物のパーツ", False, [
                ("りんご", "circle", (220, 40, 50), 180, 180),
                ("ぶどう", "drop", (120, 50, 160), 150, 200),
                ("葉っぱ", "leaf", (70, 160, 60), 200, 140),
            ]),
        ]),
        ("D01_0002", "記号", [], [
            ("kigou.ifi", "記号のパーツ", True, [
                ("金の星", "star", (230, 180, 30), 200, 200),
                ("ハート", "heart", (240, 100, 150), 200, 180),
            ]),
        ]),
    ]),
]


def write_disc(folder):
    stamps.write_tree(folder, TREE)
    with open(os.path.join(folder, "CDDATA.INF"), "wb") as f:
        f.write(b"[Disc]\r\nName=Quenso\r\n")


def write(program_folder):
    """Nothing below the program folder: the disc is a drive of its own."""
