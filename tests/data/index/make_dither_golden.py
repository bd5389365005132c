#!/usr/bin/env python3
"""Writes dither_gradient.bin: the indices of error diffusion (mode 1) of a
24 x 6 grey gradient (sample x * 11 + y * 7) over the palette of the four
greys 0, 85, 170, 255, from the weights alone: for pixel x of row y the
corrected value is (e(x-1, y-1) + 3 e(x+1, y-1) + 5 e(x, y-1) + 7 e(x-1, y)) / 16
truncated toward zero, errors outside the picture 0, plus the sample; above
254 it becomes 255 and below 1 it becomes 0; the nearest palette grey (the
lower index on ties) is chosen, and the error stored is the sample minus the
chosen grey. No code is shared with the C++ conversion.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 24, 6
PALETTE = [0, 85, 170, 255]


def sample(x, y):
    return (x * 11 + y * 7) & 255


def trunc_div16(v):
    q = abs(v) // 16
    return q if v >= 0 else -q


def nearest(v):
    best, index = None, 0
    for i, p in enumerate(PALETTE):
        d = 3 * (v - p) * (v - p)
        if best is None or d < best:
            best, index = d, i
    return index


def main():
    prev = [0] * W
    out = bytearray()
    for y in range(H):
        cur = [0] * W

        def e(row, x):
            return row[x] if 0 <= x < W else 0

        for x in range(W):
            c = trunc_div16(e(prev, x - 1) + 3 * e(prev, x + 1) + 5 * e(prev, x) + 7 * e(cur, x - 1)) + sample(x, y)
            if c > 254:
                c = 255
            if c < 1:
                c = 0
            i = nearest(c)
            cur[x] = sample(x, y) - PALETTE[i]
            out.append(i)
        prev = cur
    with open(os.path.join(HERE, 'dither_gradient.bin'), 'wb') as f:
        f.write(bytes(out))


if __name__ == '__main__':
    main()
