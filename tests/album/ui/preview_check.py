#!/usr/bin/env python3
"""The print preview's sheet against the page's print bitmap, by ImageMagick.

ViewShots.PrintModeShowsOneSheetAtATime enters print mode on a book of three
pages and leaves, in the folder QZ_PREVIEW_OUT names, the inner page as the
preview drew it (preview-sheet.ppm) and the print bitmaps of the inner page
and of the cover (print-page.ppm, print-cover.ppm). ImageMagick scales each
print bitmap to the preview's size; every dark pixel of the preview must lie
on the inner page's ink (within two pixels), and many of them off the
cover's. preview-sheet.png and preview-print.png are left in the screenshots
folder for the eye.

    preview_check.py WINE_RUN TEST_EXE SCREENSHOT_DIR
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from pgm import read_pgm  # noqa: E402

WINE_RUN, EXE, SHOTS = sys.argv[1], sys.argv[2], sys.argv[3]
DARK = 128


def grey(source, out, size=None, dilate=False):
    """source as an 8-bit PGM of each pixel's brightest channel (so that the
    preview's red outline of the printable area is no ink), scaled to size
    (exactly), its dark parts grown by a disc of two pixels when asked."""
    args = ["/usr/bin/convert", source]
    if size:
        args += ["-resize", "%dx%d!" % size]
    args += ["-grayscale", "Brightness", "-depth", "8"]
    if dilate:
        args += ["-morphology", "Erode", "Disk:2"]  # the dark parts grow
    subprocess.run(args + [out], check=True)
    return read_pgm(out)


def main():
    failures = []
    os.makedirs(SHOTS, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="qz_album_preview_") as tmp:
        env = dict(os.environ, QZ_PREVIEW_OUT="Z:" + tmp.replace("/", "\\"))
        run = subprocess.run([WINE_RUN, EXE, "--gtest_filter=ViewShots.PrintModeShowsOneSheetAtATime"], env=env)
        if run.returncode != 0:
            print("preview_check: the test program failed")
            return 1
        sheet = os.path.join(tmp, "preview-sheet.ppm")
        width, height, drawn = grey(sheet, os.path.join(tmp, "drawn.pgm"))
        subprocess.run(["/usr/bin/convert", sheet, os.path.join(SHOTS, "preview-sheet.png")], check=True)
        subprocess.run(["/usr/bin/convert", os.path.join(tmp, "print-page.ppm"), "-resize", "%dx%d!" % (width, height),
                        os.path.join(SHOTS, "preview-print.png")], check=True)
        ink = [i for i, v in enumerate(drawn) if v < DARK]
        print("preview: %d x %d, %d dark pixels" % (width, height, len(ink)))
        # The inner page's ink is its captions, drawn at their text's own
        # size: about a hundred pixels at the preview's scale.
        if len(ink) < 50:
            failures.append("the preview's sheet holds almost no ink (%d pixels)" % len(ink))
        for name, expect_on in (("print-page.ppm", True), ("print-cover.ppm", False)):
            w, h, printed = grey(os.path.join(tmp, name), os.path.join(tmp, name + ".pgm"), (width, height), True)
            on = sum(1 for i in ink if printed[i] < DARK)
            share = on / float(len(ink) or 1)
            print("%s: %.3f of the preview's ink on its ink" % (name, share))
            if expect_on and share < 0.95:
                failures.append("%s: only %.3f of the preview's ink lies on the print" % (name, share))
            if not expect_on and share > 0.6:
                failures.append("%s: the preview matches the wrong page (%.3f)" % (name, share))
    for f in failures:
        print("FAIL:", f)
    print("preview_check: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


sys.exit(main())
