#!/usr/bin/env python3
"""The album's print job read by Ghostscript.

ViewShots prints a book of three pages (1170 x 826) straight to the file
printer (A4 portrait, 300 dpi, 47-pixel margins): two sheets. Ghostscript
renders them; each must be A4 with ink, all of it inside the place the sheet
layout gives the turned page (2385 x 3378 at (0, 18) of the printable area,
worked by hand). print-1.png and print-2.png are left in the screenshots
folder for the eye.

    print_check.py WINE_RUN TEST_EXE SCREENSHOT_DIR
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from pgm import read_pgm  # noqa: E402

WINE_RUN, EXE, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]
OFFSET = 47
PLACE = (OFFSET + 0, OFFSET + 18, OFFSET + 0 + 2385, OFFSET + 18 + 3378)  # left, top, right, bottom


def ink_box(width, height, pixels):
    """The bounding box of pixels darker than 200, or None."""
    left, top, right, bottom = width, height, -1, -1
    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        dark = [x for x in range(0, width) if row[x] < 200] if min(row) < 200 else []
        if dark:
            top = min(top, y)
            bottom = max(bottom, y)
            left = min(left, dark[0])
            right = max(right, dark[-1])
    return None if right < 0 else (left, top, right + 1, bottom + 1)


def main():
    failures = []
    os.makedirs(SHOTS, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="qz_album_print_") as tmp:
        job = os.path.join(tmp, "album.ps")
        env = dict(os.environ, QZ_PRINT_OUT="Z:" + job.replace("/", "\\"))
        run = subprocess.run([WINE_RUN, EXE, "--gtest_filter=ViewShots.TheAlbumPrintsItsSheetsOnTheFilePrinter"],
                             env=env)
        if run.returncode != 0:
            print("print_check: the test program failed")
            return 1
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r300",
                        "-sOutputFile=" + os.path.join(tmp, "sheet-%d.pgm"), job], check=True)
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r60",
                        "-sOutputFile=" + os.path.join(SHOTS, "print-%d.png"), job], check=True)
        sheets = sorted(n for n in os.listdir(tmp) if n.endswith(".pgm"))
        if len(sheets) != 2:
            failures.append("sheets: %d, not 2" % len(sheets))
        for n in range(1, len(sheets) + 1):
            width, height, pixels = read_pgm(os.path.join(tmp, "sheet-%d.pgm" % n))
            if abs(width - 2480) > 1 or abs(height - 3508) > 1:
                failures.append("sheet %d is %d x %d, not A4" % (n, width, height))
            box = ink_box(width, height, pixels)
            if box is None:
                failures.append("sheet %d is blank" % n)
                continue
            print("sheet %d: ink in %s" % (n, box))
            if box[0] < PLACE[0] or box[1] < PLACE[1] or box[2] > PLACE[2] or box[3] > PLACE[3]:
                failures.append("sheet %d: ink %s outside the page's place %s" % (n, box, PLACE))
    for f in failures:
        print("FAIL:", f)
    print("print_check: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


sys.exit(main())
