#!/usr/bin/env python3
"""The direct print job of MfcPrint read by Ghostscript.

The test prints three pages on the file printer (A4 at 300 dpi, 47-pixel
margins); page n holds a black square of 300 pixels at (300 n, 300) of the
printable area. Ghostscript renders the PostScript at 300 dpi; each page must
show its own square, exactly placed, and none of the others.

    print_check.py WINE_RUN TEST_EXE
"""

import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from pgm import read_pgm  # noqa: E402

WINE_RUN, EXE = sys.argv[1], sys.argv[2]
OFFSET = 47


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="qz_print_") as tmp:
        job = os.path.join(tmp, "job.ps")
        env = dict(os.environ, QZ_PRINT_OUT="Z:" + job.replace("/", "\\"))
        run = subprocess.run([WINE_RUN, EXE, "--gtest_filter=MfcPrint.*"], env=env)
        if run.returncode != 0:
            print("print_check: the test program failed")
            return 1
        pages = os.path.join(tmp, "page-%d.pgm")
        subprocess.run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r300",
                        "-sOutputFile=" + pages, job], check=True)
        names = sorted(n for n in os.listdir(tmp) if n.endswith(".pgm"))
        if len(names) != 3:
            failures.append("pages: %d, not 3" % len(names))
        for n in range(1, len(names) + 1):
            width, height, pixels = read_pgm(pages % n)
            if abs(width - 2480) > 1 or abs(height - 3508) > 1:
                failures.append("page %d is %d x %d, not A4" % (n, width, height))

            def at(x, y):
                return pixels[(OFFSET + y) * width + OFFSET + x]

            for square in (1, 2, 3):
                left = 300 * square
                inside = [at(left + 2, 302), at(left + 297, 302), at(left + 150, 450), at(left + 297, 597)]
                want = 0 if square == n else 255
                if any(v != want for v in inside):
                    failures.append("page %d, square %d: %s inside" % (n, square, inside))
            edges = [at(300 * n - 2, 450), at(300 * n + 302, 450), at(300 * n + 150, 297), at(300 * n + 150, 602)]
            if any(v != 255 for v in edges):
                failures.append("page %d: %s just outside its square" % (n, edges))
    for f in failures:
        print("FAIL:", f)
    print("print_check: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


sys.exit(main())
