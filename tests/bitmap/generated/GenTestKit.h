#pragma once
// Pixels of generated layers, read through the tile operations the
// compositor uses, and small sources.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gentest {

using QZ::FBitmap;
using Pt = FBitmap::Point;
using Tile16 = FBitmap::Tile16;

inline uint16_t at(const Tile16 &t, int i) { return t.block ? t.data()[i] : t.value; }

inline int tileOrigin(int v) { return v >= 0 ? v & ~63 : -((-v + 63) & ~63); }

struct Px {
    int n = 0;
    uint16_t c[4] = {};
    uint16_t a = 0;
};

// The layer's own planes and coverage at a pixel (opacity, masks and bounds
// left out).
inline Px pixel(FBitmap &b, int x, int y)
{
    const Pt t(tileOrigin(x), tileOrigin(y));
    QZ::TileSet16 s;
    b.getPlaneTiles(s, t);
    Tile16 a;
    b.coverageTile(a, t, FBitmap::CoverOwnAlpha);
    const int i = ((y - t.y) << 6) | (x - t.x);
    Px p;
    p.n = s.count;
    for (int k = 0; k < s.count; ++k)
        p.c[k] = at(s.tiles[k], i);
    p.a = at(a, i);
    return p;
}

// A w x h 16-bit RGB source: red 600 x, green 600 y, blue 0x8000.
inline FBitmap *patternSource(int w, int h)
{
    auto *b = new QZ::FBitmapRGB(w, h, 0, 16, true);
    std::vector<uint16_t> r(static_cast<size_t>(w)), g(static_cast<size_t>(w)), bl(static_cast<size_t>(w), 0x8000);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r[static_cast<size_t>(x)] = static_cast<uint16_t>(600 * x);
            g[static_cast<size_t>(x)] = static_cast<uint16_t>(600 * y);
        }
        const uint16_t *rows[3] = {r.data(), g.data(), bl.data()};
        b->writeSpan(Pt(0, y), w, rows, false);
    }
    return b;
}

// A one-row 16-bit grey ramp with an alpha row (none: opaque).
inline FBitmap *rampSource(const std::vector<uint16_t> &values, const std::vector<uint16_t> &alpha = {})
{
    const int n = static_cast<int>(values.size());
    FBitmap *b = FBitmap::newPlane(n, 1, 0, 16, nullptr);
    const uint16_t *rows[1] = {values.data()};
    b->writeSpan(Pt(0, 0), n, rows, false);
    if (!alpha.empty()) {
        b->createAlphaMask(0xFFFF, 16);
        b->writeAlphaSpan(Pt(0, 0), n, alpha.data(), false);
    }
    return b;
}

} // namespace gentest
