#!/usr/bin/env python3
"""Independent reference of the whole-colour blend codes (RGB and CMYK, 16
and 8 bits), written apart from the C++ compositor. Run it to regenerate
BlendColorCases.inc: random colours with the results this model gives for
every code. With --check it only verifies the worked values below."""

import math
import random
import sys

# ---- shared arithmetic ------------------------------------------------------


def q(x, n):
    """Integer division truncated toward zero."""
    r = abs(x) // n
    return r if x >= 0 else -r


class Depth:
    def __init__(self, bits):
        self.bits = bits
        self.F = 65535 if bits == 16 else 255
        if bits == 16:
            self.root = [int(math.sqrt(i / 8191.0) * 65535.0) for i in range(8192)]
        else:
            self.root = [int(math.sqrt(i / 255.0) * 255.0) for i in range(256)]

    def mul(self, x, z):
        if self.bits == 16:
            t = (x * z) >> 16
            return t + (t >> 15)
        return (x * z) // 255

    def screen(self, x, z):
        return self.F - self.mul(self.F - x, self.F - z)

    def clamp(self, v):
        return 0 if v < 0 else self.F if v > self.F else v

    def hyp(self, dx, dy):
        if self.bits == 16:
            def sq(v):
                v = abs(v) & 0xFFFF
                s = (v * v) >> 16
                return (s + (s >> 15)) & 0xFFFF
            s = sq(dx) + sq(dy)
            return 65535 if s > 65535 else self.root[s >> 3]
        a, b = abs(dx) & 0xFF, abs(dy) & 0xFF
        p = (a * a + b * b) // 255
        return 255 if p > 255 else self.root[p]

    def weight(self, l):
        return l + (l >> 15 if self.bits == 16 else l >> 7)

    def mix(self, w, p, r):
        return p + (w * (r - p) >> (16 if self.bits == 16 else 8))


def Y(c):
    return q(4915 * c[0] + 9666 * c[1] + 1803 * c[2], 16384)


def rebuild(d, y, dr, db):
    return [d.clamp(y + dr), d.clamp(y - q(8330 * dr + 3054 * db, 16384)), d.clamp(y + db)]


def chroma(c):
    y = Y(c)
    return c[0] - y, c[2] - y


def direction(dr, db, m):
    if m == 0:
        return 0, 0
    return q(dr * 16384, m), q(db * 16384, m)


def hue(d, a, b):
    ra, ba = chroma(a)
    rb, bb = chroma(b)
    ma, mb = d.hyp(ra, ba), d.hyp(rb, bb)
    ur, ub = direction(rb, bb, mb)
    return rebuild(d, Y(a), q(ma * ur, 16384), q(ma * ub, 16384))


def saturation(d, a, b):
    ra, ba = chroma(a)
    rb, bb = chroma(b)
    ma, mb = d.hyp(ra, ba), d.hyp(rb, bb)
    ur, ub = direction(ra, ba, ma)
    return rebuild(d, Y(a), q(mb * ur, 16384), q(mb * ub, 16384))


def colour(d, a, b):
    rb, bb = chroma(b)
    return rebuild(d, Y(a), rb, bb)


def luminosity(d, a, b):
    ra, ba = chroma(a)
    return rebuild(d, Y(b), ra, ba)


def add_limited(d, a, b):
    m = max(a[0], a[1], a[2])
    return [min(a[i] + min(b[i], m), d.F) for i in range(3)]


def sub_limited(d, a, b):
    F = d.F
    r = add_limited(d, [F - x for x in a], [F - x for x in b])
    return [F - x for x in r]


def rgb_weight(d, b):
    return d.weight((76 * b[0] + 151 * b[1] + 29 * b[2]) >> 8)


def rgb(d, code, a, b):
    """Result of a colour code on RGB colours a (backdrop) and b (layer)."""
    F = d.F
    if code == 1024:
        g = q(2 * b[0] + 3 * b[1] + b[2], 6)
        return [g, g, g]
    if code == 1025:
        return hue(d, a, b)
    if code == 1026:
        return saturation(d, a, b)
    if code == 1027:
        return colour(d, a, b)
    if code == 1028:
        return luminosity(d, a, b)
    if code == 1029:
        return add_limited(d, a, b)
    if code == 1030:
        return sub_limited(d, a, b)
    w = rgb_weight(d, b)
    if code == 1031:
        return [d.mix(w, d.mul(a[i], b[i]), d.screen(a[i], b[i])) for i in range(3)]
    if code == 1032:
        p, r = add_limited(d, a, b), sub_limited(d, a, b)
        return [d.mix(w, p[i], r[i]) for i in range(3)]
    return list(a)


def cmyk_weight(d, b):
    if d.bits == 16:
        w = 65535 - ((76 * b[0] + 151 * b[1] + 29 * b[2]) >> 8) - d.mul(b[3], b[3])
    else:
        F = 255
        w = ((76 * (F - b[0]) + 151 * (F - b[1]) + 29 * (F - b[2])) >> 8) - ((b[3] >> 1) ** 2 >> 6)
    return d.weight(max(0, w))


def cmyk(d, code, a, b):
    """Result of a colour code on CMYK colours (ink amounts)."""
    F = d.F
    inv = lambda c: [F - x for x in c]
    ka, kb = a[3], b[3]
    if code == 1024:
        return [F - max(b[i] - a[i], 0) for i in range(3)] + [min(ka + kb, F)]
    if code == 1025:
        return hue(d, a[:3], b[:3]) + [ka]
    if code == 1026:
        return saturation(d, a[:3], b[:3]) + [ka]
    if code == 1027:
        return inv(colour(d, inv(a[:3]), inv(b[:3]))) + [ka]
    if code == 1028:
        return inv(luminosity(d, inv(a[:3]), inv(b[:3]))) + [kb]
    if code == 1029:
        return sub_limited(d, a[:3], b[:3]) + [ka]
    if code == 1030:
        return add_limited(d, a[:3], b[:3]) + [ka]
    w = cmyk_weight(d, b)
    if code == 1031:
        return [d.mix(w, d.screen(a[i], b[i]), d.mul(a[i], b[i])) for i in range(4)]
    if code == 1032:
        p, r = sub_limited(d, a[:3], b[:3]), add_limited(d, a[:3], b[:3])
        return [d.mix(w, p[i], r[i]) for i in range(3)] + [ka]
    return list(a)


# ---- worked values ------------------------------------------------------------

D16, D8 = Depth(16), Depth(8)

WORKED = [
    (rgb, D16, (40000, 30000, 20000), (10000, 50000, 60000), {
        1024: (38333, 38333, 38333), 1025: (20211, 36276, 40293), 1026: (52064, 27169, 2278),
        1027: (2799, 42798, 52799), 1028: (47201, 37200, 27201), 1029: (50000, 65535, 60000),
        1030: (0, 14465, 14465), 1031: (28742, 43389, 44295), 1032: (20048, 34942, 32723)}),
    (rgb, D8, (200, 100, 50), (30, 180, 220), {
        1024: (136, 136, 136), 1025: (40, 155, 186), 1026: (221, 93, 29), 1027: (15, 164, 205),
        1028: (215, 115, 65), 1029: (230, 255, 250), 1030: (0, 25, 15), 1031: (124, 147, 144),
        1032: (103, 128, 120)}),
    (cmyk, D16, (40000, 30000, 20000, 10000), (10000, 50000, 60000, 5000), {
        1024: (65535, 45535, 25535, 15000), 1025: (20211, 36276, 40293, 10000),
        1026: (52064, 27169, 2278, 10000), 1027: (2799, 42800, 52799, 10000),
        1028: (47201, 37201, 27201, 5000), 1029: (0, 14465, 14465, 10000),
        1030: (50000, 65535, 60000, 10000), 1031: (28962, 43588, 44548, 8912),
        1032: (19757, 34645, 32458, 10000)}),
    (cmyk, D8, (200, 100, 50, 30), (30, 180, 220, 60), {
        1025: (40, 155, 186, 30), 1026: (221, 93, 29, 30), 1027: (15, 166, 205, 30),
        1028: (215, 116, 65, 60), 1029: (0, 25, 15, 30), 1030: (230, 255, 250, 30),
        1031: (134, 154, 154, 53), 1032: (90, 115, 107, 30)}),
]


def check():
    bad = 0
    for fn, d, a, b, table in WORKED:
        for code, want in table.items():
            got = tuple(fn(d, code, list(a), list(b)))
            if got != want:
                bad += 1
                print(f"{fn.__name__}{d.bits} {code}: got {got}, want {want}")
    if cmyk_weight(D16, (10000, 50000, 60000, 5000)) != 25897 or cmyk_weight(D8, (30, 180, 220, 60)) != 101:
        bad += 1
        print("cmyk weights differ")
    return bad


# ---- generated cases ----------------------------------------------------------


def sample(rng, F):
    # Mostly random, with the ends and near-grey colours often enough to reach
    # the clamps and the zero-strength chroma.
    k = rng.random()
    if k < 0.1:
        return rng.choice([0, F])
    return rng.randint(0, F)


def colour_of(rng, F, n):
    c = [sample(rng, F) for _ in range(n)]
    if rng.random() < 0.15:
        g = c[0]
        c[1] = min(F, max(0, g + rng.randint(-3, 3)))
        c[2] = min(F, max(0, g + rng.randint(-3, 3)))
    return c


def generate(out):
    rng = random.Random(20261226)
    codes = list(range(1024, 1033)) + [1040]
    lines = ["// Generated by blend_reference.py: do not edit. Each row: code, backdrop,",
             "// layer, result.", ""]
    for name, fn, n in (("Rgb", rgb, 3), ("Cmyk", cmyk, 4)):
        for d in (D16, D8):
            lines.append(f"static const ColorCase{n} k{name}{d.bits}Cases[] = {{")
            for _ in range(48):
                a, b = colour_of(rng, d.F, n), colour_of(rng, d.F, n)
                for code in codes:
                    if fn is cmyk and d.bits == 8 and code == 1024:
                        r = cmyk(d, 1024, a, b)  # the 16-bit formula at 8-bit scale
                    else:
                        r = fn(d, code, a, b)
                    fmt = lambda c: "{" + ", ".join(str(x) for x in c) + "}"
                    lines.append(f"    {{{code}, {fmt(a)}, {fmt(b)}, {fmt(r)}}},")
            lines.append("};")
            lines.append("")
    with open(out, "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    bad = check()
    if bad:
        sys.exit(1)
    if "--check" not in sys.argv:
        import os
        generate(os.path.join(os.path.dirname(os.path.abspath(__file__)), "BlendColorCases.inc"))
