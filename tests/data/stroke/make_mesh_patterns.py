#!/usr/bin/env python3
"""Writes mesh_patterns.txt: every mesh pattern preset (-1 to 79) at a few
strengths, computed in double precision from the written rules alone, for
the C++ presets to be checked against.

Per pattern one line "index strength cols rows generated", then one line per
node: its five points (node, up, right, down, left) as ten numbers."""
import math
import os

K = 0.5522847
h = 0.5 - K / 2
H = 0.5 + K / 2
DIRS = ('n', 'u', 'r', 'd', 'l')


class Grid:
    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        # nodes[(c, r)] = {'n': (x, y), 'u': ..., 'r': ..., 'd': ..., 'l': ...}
        self.nodes = {(c, r): {} for c in range(cols + 1) for r in range(rows + 1)}

    def get(self, c, r, d):
        return self.nodes[(c, r)].get(d, (0.0, 0.0))

    def put(self, c, r, d, p):
        self.nodes[(c, r)][d] = p


def third(a, b):
    return (a[0] + (b[0] - a[0]) / 3.0, a[1] + (b[1] - a[1]) / 3.0)


def straighten_h(g):
    for r in range(g.rows + 1):
        for c in range(g.cols):
            a, b = g.get(c, r, 'n'), g.get(c + 1, r, 'n')
            g.put(c, r, 'r', third(a, b))
            g.put(c + 1, r, 'l', third(b, a))


def straighten_v(g):
    for c in range(g.cols + 1):
        for r in range(g.rows):
            a, b = g.get(c, r, 'n'), g.get(c, r + 1, 'n')
            g.put(c, r, 'd', third(a, b))
            g.put(c, r + 1, 'u', third(b, a))


def apply(g, code):
    if code == 5:
        straighten_h(g)
        return g
    if code == 6:
        straighten_v(g)
        return g
    C, R = g.cols, g.rows
    if code == 1:
        out, place = Grid(C, R), lambda c, r: (C - c, r)
        fn, hm = lambda p: (1 - p[0], p[1]), {'n': 'n', 'u': 'u', 'd': 'd', 'l': 'r', 'r': 'l'}
    elif code == 2:
        out, place = Grid(C, R), lambda c, r: (c, R - r)
        fn, hm = lambda p: (p[0], 1 - p[1]), {'n': 'n', 'u': 'd', 'd': 'u', 'l': 'l', 'r': 'r'}
    elif code == 3:
        out, place = Grid(R, C), lambda c, r: (R - r, c)
        fn, hm = lambda p: (1 - p[1], p[0]), {'n': 'n', 'u': 'r', 'r': 'd', 'd': 'l', 'l': 'u'}
    elif code == 4:
        out, place = Grid(R, C), lambda c, r: (r, C - c)
        fn, hm = lambda p: (p[1], 1 - p[0]), {'n': 'n', 'u': 'l', 'r': 'u', 'd': 'r', 'l': 'd'}
    for (c, r), pts in g.nodes.items():
        nc, nr = place(c, r)
        for d, p in pts.items():
            out.put(nc, nr, hm[d], fn(p))
    return out


CORNERS = {
    'A': ((0, 0), (1, 0), (0, 1), (1, 1)),
    'B': ((0, 0.53), (1, 0), (0, 1), (1, 1)),
    'C': ((0, 0.28), (0.82, 0), (0.24, 0.78), (1, 1)),
    'D': ((0, 0), (1, 0), (0.37, 1), (0.63, 1)),
    'E': ((0.46, 0), (1, 0), (0, 1), (0.54, 1)),
    'F': ((0, 0), (1, 0), (0.24, 1), (0.76, 1)),
    'G': ((0, 0.72), (1, 0), (0, 1), (1, 0.78)),
}
CORNER_PRESETS = {
    -1: ('A', ()), 0: ('B', ()), 1: ('B', (1,)), 2: ('B', (2,)), 3: ('B', (1, 2)),
    4: ('C', ()), 5: ('C', (1,)), 6: ('C', (2,)), 7: ('C', (1, 2)),
    8: ('D', ()), 9: ('D', (2,)), 10: ('D', (3,)), 11: ('D', (4,)),
    12: ('B', (4,)), 13: ('B', (4, 1)), 14: ('B', (3, 1)), 15: ('B', (3,)),
    16: ('E', ()), 17: ('E', (1,)), 18: ('F', ()), 19: ('F', (2,)),
    20: ('E', (4, 2)), 21: ('E', (3,)), 22: ('F', (3,)), 23: ('F', (4,)),
    24: ('G', ()), 25: ('G', (1,)), 26: ('G', (1, 2)), 27: ('G', (2,)),
}
GEN_PRESETS = [
    (1, (5, 6)), (1, (5, 6, 2)), (2, (5, 6)), (3, (5, 6)), (4, (6,)), (4, (6, 2)),
    (5, (6,)), (5, (6, 2)), (6, (6,)), (6, (6, 1)), (6, (6, 1, 2)), (6, (6, 2)),
    (7, (6,)), (8, (6,)), (7, (6, 2)), (8, (6, 2)), (9, (6,)), (10, (6,)),
    (11, (6,)), (11, (6, 1)), (12, (6,)), (12, (6, 1)), (12, (6, 2)), (12, (6, 2, 1)),
    (13, (6,)), (13, (6, 2)), (14, (6,)), (14, (6, 2)), (16, (6,)), (16, (6, 1)),
    (17, (6,)), (17, (6, 2)), (18, (6,)), (18, (6, 2)), (15, (6, 1)), (15, (6,)),
    (19, (6,)), (19, (6, 2)), (20, (6,)), (21, (6,)), (22, (6,)), (22, (6, 1)),
    (23, (6,)), (23, (6, 1)), (13, (6, 3)), (13, (6, 4)), (24, (6,)), (24, (6, 2)),
    (24, (6, 3)), (24, (6, 4)), (25, (6, 3)), (25, (6, 4)),
]
ROWS7 = {
    4: ((0.5, 0.5, 0, 0, 0, 0.5, 0.5), (1,) * 7),
    5: ((0,) * 7, (1, 1, 0.5, 0.5, 0.5, 1, 1)),
    6: ((0,) * 7, (1, 1, 0.88, 0.5, 0.1, 0.1, 0.1)),
    7: ((0,) * 7, (0.6, 1, 1, 1, 1, 1, 0.6)),
    8: ((0,) * 7, (1, 0.6, 0.6, 0.6, 0.6, 0.6, 1)),
    9: ((0, 1 / 3, 1 / 3, 1 / 3, 1 / 3, 1 / 3, 0), (1, 2 / 3, 2 / 3, 2 / 3, 2 / 3, 2 / 3, 1)),
    11: ((0.38, 0.38, 0.4, 0.28, 0.16, 0, 0), (0.62, 0.62, 0.6, 0.72, 0.84, 1, 1)),
    12: ((0.34, 0.44, 0.47, 0.47, 0.47, 0.4, 0), (0.72, 0.84, 1, 1, 1, 1, 0.9)),
    13: ((0.4, 0, 0, 0, 0, 0, 0.4), (1, 0.6, 0.6, 0.6, 0.6, 0.6, 1)),
    14: ((0.06, 0.25, 0.32, 0.16, 0, 0, 0.1), (0.9, 1, 1, 0.84, 0.68, 0.75, 0.94)),
}


def row_from_chain(g, r, chain):
    """chain: node, then (R, L, node) per cell."""
    g.put(0, r, 'n', chain[0])
    for c in range(g.cols):
        g.put(c, r, 'r', chain[1 + 3 * c])
        g.put(c + 1, r, 'l', chain[2 + 3 * c])
        g.put(c + 1, r, 'n', chain[3 + 3 * c])


def chain_map(chain, f):
    return [f(p) for p in chain]


def fan(variant):
    c = [(1, 0), (1, K), (K, 1), (0, 1)]
    t = 2 / 3

    def lerp(a, b):
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
    p01, p12, p23 = lerp(c[0], c[1]), lerp(c[1], c[2]), lerp(c[2], c[3])
    p012, p123 = lerp(p01, p12), lerp(p12, p23)
    O = [c[0], p01, p012, lerp(p012, p123)]
    th = math.radians(-(60 / 2 + 90))
    O = [(x * math.cos(th) - y * math.sin(th), y * math.cos(th) + x * math.sin(th)) for x, y in O]
    I = [(0.6 * x, 0.6 * y) for x, y in O]
    xs = [p[0] for p in O + I]
    ys = [p[1] for p in O + I]
    nx = lambda p: ((p[0] - min(xs)) / (max(xs) - min(xs)), (p[1] - min(ys)) / (max(ys) - min(ys)))
    O, I = [nx(p) for p in O], [nx(p) for p in I]
    if variant:
        top = 1 - max(p[1] for p in O)
        O = [(x, y + top) for x, y in O]
        low = min(p[1] for p in I)
        I = [(x, y - low) for x, y in I]
        O, I = I, O
    g = Grid(1, 1)
    row_from_chain(g, 0, [O[0], O[1], O[2], O[3]])
    row_from_chain(g, 1, [I[0], I[1], I[2], I[3]])
    return g


def generator(n):
    if n in ROWS7 or n == 15:
        g = Grid(2, 1)
        top, bot = ROWS7[14 if n == 15 else n]
        xs = [i / 6 for i in range(7)]
        xt = [0.25 + 0.75 * x for x in xs] if n == 15 else xs
        xb = [0.75 * x for x in xs] if n == 15 else xs
        row_from_chain(g, 0, list(zip(xt, top)))
        row_from_chain(g, 1, list(zip(xb, bot)))
        return g
    if n in (1, 2, 3):
        nodes = {
            1: [[(0, 0.3), (0.5, 0), (1, 0.3)], [(0, 1), (0.5, 0.7), (1, 1)]],
            2: [[(0, 0.35), (0.35, 0), (0.65, 0), (1, 0.35)], [(0, 0.65), (0.35, 1), (0.65, 1), (1, 0.65)]],
            3: [[(0, 0.5), (0.5, 0), (1, 0.5)], [(0, 0.5), (0.5, 1), (1, 0.5)]],
        }[n]
        g = Grid(len(nodes[0]) - 1, 1)
        for r, row in enumerate(nodes):
            for c, p in enumerate(row):
                g.put(c, r, 'n', p)
        return g
    if n == 17:
        g = Grid(6, 1)
        for r, base in enumerate((0.0, 0.7)):
            chain = []
            for i in range(7):
                x, y = i / 6, base + (0.3 if i % 2 else 0.0)
                if i > 0:
                    chain.append((x - 1 / 18, y))
                chain.append((x, y))
                if i < 6:
                    chain.append((x + 1 / 18, y))
            row_from_chain(g, r, chain)
        return g
    if n in (24, 25):
        return fan(n == 25)
    chains = {
        10: ([(0, 0.38), (0.1, 0.19), (0.27, 0), (0.5, 0), (0.77, 0), (0.9, 0.19), (1, 0.38)],
             [(0, 0.62), (0.1, 0.81), (0.27, 1), (0.5, 1), (0.77, 1), (0.9, 0.81), (1, 0.62)]),
        16: ([(0, 0.16), (0.03, 0), (0.08, 0), (0.16, 0), (0.24, 0), (0.38, 0.16), (0.5, 0.16),
              (0.53, 0), (0.58, 0), (0.66, 0), (0.74, 0), (0.88, 0.16), (1, 0.16)], None),
        18: ([(0.21, 0), (0.26, 0.04), (0.3, 0.07), (0.35, 0.07), (0.4, 0.07), (0.45, 0), (0.5, 0),
              (0.55, 0), (0.6, 0.07), (0.65, 0.07), (0.7, 0.07), (0.74, 0.04), (0.79, 0)],
             [(0, 0.93), (0.08, 1), (0.13, 1), (0.21, 1), (0.35, 1), (0.39, 0.9), (0.5, 0.83),
              (0.61, 0.9), (0.65, 1), (0.79, 1), (0.87, 1), (0.92, 1), (1, 0.93)]),
        19: ([(0, 1), (0, 1 - K), ((1 - K) / 2, 0), (0.5, 0), ((1 + K) / 2, 0), (1, 1 - K), (1, 1)], None),
        20: ([(0, 0.5), (0, h), (h, 0), (0.5, 0), (H, 0), (1, h), (1, 0.5), (1, H), (H, 1), (0.5, 1),
              (h, 1), (0, H), (0, 0.5)], None),
        21: ([(0, 0.5), (0, h), (h, 0), (0.5, 0), (H, 0), (1, h), (1, 0.5)],
             [(0, 0.5), (0, H), (h, 1), (0.5, 1), (H, 1), (1, H), (1, 0.5)]),
        22: ([(0, 0.5), (0, 0.19), (0.27, 0), (0.5, 0), (2 / 3, 0), (5 / 6, 0), (1, 0)],
             [(0, 0.5), (0, 0.81), (0.27, 1), (0.5, 1), (2 / 3, 1), (5 / 6, 1), (1, 1)]),
        23: ([(0, 1 / 3), (1 / 3, 1 / 3), (2 / 3, 1 / 3), (1, 0)],
             [(0, 2 / 3), (1 / 3, 2 / 3), (2 / 3, 2 / 3), (1, 1)]),
    }
    top, bot = chains[n]
    if bot is None:
        f = {16: lambda p: (p[0], p[1] + 0.84),
             19: lambda p: (0.8 * p[0] + 0.1, 0.8 * p[1] + 0.2),
             20: lambda p: (0.8 * p[0] + 0.1, 0.8 * p[1] + 0.1)}[n]
        bot = chain_map(top, f)
    g = Grid((len(top) - 1) // 3, 1)
    row_from_chain(g, 0, top)
    row_from_chain(g, 1, bot)
    return g


def pattern(index, s):
    if index < -1 or index > 79:
        return None
    if index <= 27:
        table, codes = CORNER_PRESETS[index]
        g = Grid(1, 1)
        for (c, r), p in zip(((0, 0), (1, 0), (0, 1), (1, 1)), CORNERS[table]):
            g.put(c, r, 'n', p)
        straighten_h(g)
        straighten_v(g)
    else:
        gen, codes = GEN_PRESETS[index - 28]
        g = generator(gen)
    for code in codes:
        g = apply(g, code)
    reg = Grid(g.cols, g.rows)
    for c in range(g.cols + 1):
        for r in range(g.rows + 1):
            reg.put(c, r, 'n', (c / g.cols, r / g.rows))
    straighten_h(reg)
    straighten_v(reg)
    for key, pts in g.nodes.items():
        for d in list(pts):
            p, q = pts[d], reg.get(key[0], key[1], d)
            pts[d] = (s * p[0] + (1 - s) * q[0], s * p[1] + (1 - s) * q[1])
    if index <= 27:
        straighten_h(g)
        straighten_v(g)
    return g


def main():
    out = []
    for index in range(-1, 80):
        for s in (1.0, 0.5, 0.25):
            g = pattern(index, s)
            out.append('%d %g %d %d %d' % (index, s, g.cols, g.rows, 1 if index >= 28 else 0))
            for r in range(g.rows + 1):
                for c in range(g.cols + 1):
                    vals = []
                    for d in DIRS:
                        vals.extend(g.get(c, r, d))
                    out.append(' '.join('%.7f' % v for v in vals))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'mesh_patterns.txt')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')
    g = pattern(74, 1.0)
    print('preset 74:', [[g.get(c, r, d) for d in ('n', 'r', 'l')] for r in (0, 1) for c in (0, 1)])


if __name__ == '__main__':
    main()
