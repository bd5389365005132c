/*
 * Computes one output pixel of a scaled masked picture straight from the source callback. The
 * constructor fixes the output sizes, then builds an axis map per direction that gives source
 * positions in whole samples and sixteenths. at() runs vertical() on the source columns its x
 * entry needs, then combines those pixels across. Either pass averages a box at zoom 1 or below;
 * above 1 it picks or blends neighbours.
 */
#include "tests/display/scaled/ScaledReference.h"

#include <cmath>

namespace scaledref {

std::vector<Entry> axisMap(int n, int m, bool bilinear)
{
    // The last output reads entry n as its end; (m, 0) there closes its box exactly at the source
    // edge.
    std::vector<Entry> e(n + 64, Entry{m, 0});
    for (int i = 0; i < n; ++i) {
        double pos;
        if (n == m)
            pos = i;
        else if (n < m || !bilinear)
            pos = double(i) * m / n;
        else if (m == 1)
            pos = 0;
        else
            pos = double(i) * (m - 1) / (n - 1);
        const int index = int(pos);
        // The fraction is cut to sixteenths: n = 40, m = 100, i = 1 gives 2.5, so (2, 8).
        e[i] = Entry{index, int((pos - index) * 16)};
    }
    return e;
}

int outputSize(double zoom, int size)
{
    const double v = zoom * size + 0.000001;
    int n = int(v);
    // Rounds up, but the tolerance keeps a product that is whole up to rounding noise: 7.5 gives
    // 8, 3.0 stays 3.
    if (v - n > 0.00000101)
        ++n;
    return n;
}

// mapX and mapY are built from outW and outH, which must stay declared ahead of them.
Reference::Reference(Source s, int srcW, int srcH, double zx, double zy, bool bl, int b)
    : outW(outputSize(zx, srcW)), outH(outputSize(zy, srcH)), source(std::move(s)), zoomX(zx), zoomY(zy),
      bilinear(bl), bits(b), mapX(axisMap(outW, srcW, bl)), mapY(axisMap(outH, srcH, bl))
{
}

uint32_t Reference::weigh(uint32_t c, uint32_t m) const
{
    // 16 bits: (c m) >> 16; 8 bits: the multiply table's c m / 255.
    return bits == 16 ? (c * m) >> 16 : c * m / 255;
}

// The masked box of one output pixel over samples s[0 .. n + 1].
Pixel Reference::box(const std::vector<Pixel> &s, int a, int b, int n) const
{
    Pixel out{{0, 0, 0, 0}};
    if (n < 0)
        return out;
    // From (0, 0) to (2, 8), n is 1 and the span 40 sixteenths, so w is 102. The truncation can
    // darken slightly: a uniform 1000 becomes 996.
    const uint32_t span = (n + 1) * 16 - a + b, w = 4096 / span;
    std::vector<uint32_t> cover(n + 2, 16);
    cover[0] = 16 - a;
    cover[n + 1] = b;
    // Samples of no coverage take no part.
    bool same = true;
    for (int i = 1; i <= n + 1; ++i)
        if (cover[i] && s[i].v[0] != s[0].v[0])
            same = false;
    if (same) {
        if (s[0].v[0] == 0)
            return out;
        out.v[0] = s[0].v[0];
        for (int k = 1; k <= 3; ++k) {
            uint32_t sum = 0;
            for (int i = 0; i <= n + 1; ++i)
                sum += cover[i] * s[i].v[k];
            out.v[k] = (w * sum) >> 12;
        }
        return out;
    }
    uint32_t total = 0, maskSum = 0;
    std::vector<uint32_t> e(n + 2);
    for (int i = 0; i <= n + 1; ++i) {
        e[i] = weigh(cover[i], s[i].v[0]);
        total += e[i];
        maskSum += cover[i] * s[i].v[0];
    }
    // Faint masks can all weigh 0; returning here also avoids dividing by zero below.
    if (total == 0)
        return out;
    out.v[0] = (w * maskSum) >> 12;
    for (int k = 1; k <= 3; ++k) {
        uint32_t sum = 0;
        for (int i = 0; i <= n + 1; ++i)
            sum += e[i] * s[i].v[k];
        out.v[k] = (sum * (4096 / total)) >> 12;
    }
    return out;
}

// The masked bilinear kernel between a sample and its neighbour.
Pixel Reference::kernel(const Pixel &p, const Pixel &q, int k) const
{
    const uint32_t w0 = 16 - k, w1 = k;
    Pixel out;
    out.v[0] = (w0 * p.v[0] + w1 * q.v[0]) >> 4;
    // A sample of mask 0 lends no colour, yet still lowers the blended mask.
    const uint32_t a0 = p.v[0] ? w0 : 0, a1 = q.v[0] ? w1 : 0;
    for (int c = 1; c <= 3; ++c)
        out.v[c] = a0 + a1 ? (a0 * p.v[c] + a1 * q.v[c]) / (a0 + a1) : 0;
    return out;
}

// The vertical pass at source column x for output row y.
Pixel Reference::vertical(int x, int y) const
{
    const Entry e0 = mapY[y];
    if (zoomY <= 1.0) {
        const Entry e1 = mapY[y + 1];
        const int n = y < outH ? e1.index - e0.index - 1 : -1;
        std::vector<Pixel> s;
        for (int i = 0; i <= n + 1; ++i)
            s.push_back(source(x, e0.index + i));
        return box(s, e0.fraction, e1.fraction, n);
    }
    const Pixel p = source(x, e0.index);
    if (!bilinear)
        return p.v[0] ? p : Pixel{{0, 0, 0, 0}};
    return kernel(p, source(x, e0.index + 1), e0.fraction);
}

Pixel Reference::at(int x, int y) const
{
    const Entry e0 = mapX[x];
    // Returned untouched: vertical() would clear the colours under a mask of 0.
    if (!bilinear && zoomX > 1.0 && zoomY > 1.0)
        return source(e0.index, mapY[y].index);
    if (zoomX <= 1.0) {
        const Entry e1 = mapX[x + 1];
        const int n = x < outW ? e1.index - e0.index - 1 : -1;
        std::vector<Pixel> s;
        for (int i = 0; i <= n + 1; ++i)
            s.push_back(vertical(e0.index + i, y));
        return box(s, e0.fraction, e1.fraction, n);
    }
    const Pixel p = vertical(e0.index, y);
    if (!bilinear)
        return p;
    return kernel(p, vertical(e0.index + 1, y), e0.fraction);
}

} // namespace scaledref
