#!/usr/bin/env python3
"""The peer of fill_bench: fills the benchmark's shapes with cairo into a
2000 x 2000 image surface and prints the seconds of the path fills and of
the glyph fills (the clock around the fills only).

Paths: unaliased, even-odd, each in its colour and opacity. Glyphs: grey
antialiasing under the winding rule, one fill per glyph.
"""
import sys
import time

import cairo


def main(path):
    paths, glyphs = [], []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == "path":
                opacity, r, g, b = float(words[1]), int(words[2]), int(words[3]), int(words[4])
                pts = [float(v) for v in words[5:]]
                paths.append((opacity, r / 255.0, g / 255.0, b / 255.0, list(zip(pts[0::2], pts[1::2]))))
            elif words[0] == "glyph":
                rings, ring = [], None
                for w in words[1:]:
                    if w == "|":
                        ring = []
                        rings.append(ring)
                    else:
                        ring.append(float(w))
                glyphs.append([list(zip(r[0::2], r[1::2])) for r in rings])

    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 2000, 2000)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_NONE)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    t0 = time.perf_counter()
    for opacity, r, g, b, pts in paths:
        ctx.set_source_rgba(r, g, b, opacity)
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.fill()
    surface.flush()
    t_paths = time.perf_counter() - t0

    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 2000, 2000)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    ctx.set_source_rgb(0.125, 0.125, 0.5)
    t0 = time.perf_counter()
    for rings in glyphs:
        for ring in rings:
            if not ring:
                continue
            ctx.move_to(*ring[0])
            for p in ring[1:]:
                ctx.line_to(*p)
            ctx.close_path()
        ctx.fill()
    surface.flush()
    t_glyphs = time.perf_counter() - t0
    print("%.6f %.6f" % (t_paths, t_glyphs))


if __name__ == "__main__":
    main(sys.argv[1])
