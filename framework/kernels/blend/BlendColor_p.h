#pragma once
// Whole-colour arithmetic and the dispatcher shared by the RGB and CMYK
// colour compositors (private to this folder). Colours are int triples (or
// quadruples) of samples 0..F.
#include "framework/core/colour/Hypot.h"
#include "framework/kernels/blend/BlendArith_p.h"

#include <cstring>

namespace QZ {
namespace blend {

struct Colour16 {
    static constexpr int F = 65535;
    static constexpr int shift = 16;
    static int mul(int x, int z) { return static_cast<int>(mul16(static_cast<unsigned>(x), static_cast<unsigned>(z))); }
    static int hyp(int dx, int dy) { return hypot16(dx, dy); }
    // A weight 0..F as a factor out of 2^shift, so that F weighs fully.
    static int weight(int w) { return w + (w >> 15); }
};

struct Colour8 {
    static constexpr int F = 255;
    static constexpr int shift = 8;
    static int mul(int x, int z) { return static_cast<int>(mul8(static_cast<unsigned>(x), static_cast<unsigned>(z))); }
    static int hyp(int dx, int dy) { return hypot8(dx, dy); }
    static int weight(int w) { return w + (w >> 7); }
};

// Luminance (0.30, 0.59, 0.11 in 16384ths).
inline int luminance(const int c[3]) { return quot(4915 * c[0] + 9666 * c[1] + 1803 * c[2], 16384); }
// The layer weight of the RGB mixes: (76 R + 151 G + 29 B) / 256.
inline int weightLuminance(const int c[3]) { return (76 * c[0] + 151 * c[1] + 29 * c[2]) >> 8; }

template <class K> int screenOf(int x, int z) { return K::F - K::mul(K::F - x, K::F - z); }
// p + floor(w (r - p) / 2^shift), w a factor 0..2^shift.
template <class K> int mixBy(int w, int p, int r) { return p + floorShift(static_cast<int64_t>(w) * (r - p), K::shift); }

// A colour of luminance y and chroma (dr, db); green follows from red and
// blue so that the luminance stays y (8330 = 0.30/0.59, 3054 = 0.11/0.59).
template <class K> void rebuild(int y, int dr, int db, int out[3])
{
    out[0] = clampTo(y + dr, K::F);
    out[1] = clampTo(y - quot(8330 * dr + 3054 * db, 16384), K::F);
    out[2] = clampTo(y + db, K::F);
}

struct Chroma {
    int y, dr, db;
    explicit Chroma(const int c[3]) : Chroma(c, luminance(c)) {}
    // With a luminance of the caller's (the vector roads' own).
    Chroma(const int c[3], int lum) : y(lum), dr(c[0] - lum), db(c[2] - lum) {}
};

// The direction of a chroma of strength m, in 16384ths; 0 for no strength.
inline void direction(const Chroma &c, int m, int &ur, int &ub)
{
    ur = m ? quot(c.dr * 16384, m) : 0;
    ub = m ? quot(c.db * 16384, m) : 0;
}
// A strength along a direction; the products stay far inside 32 bits, but
// 64 bits keep that obvious.
inline int along(int m, int u) { return static_cast<int>(static_cast<int64_t>(m) * u / 16384); }

// Hue and saturation with given luminances ya of c and yb of b.
template <class K> void hueWith(int c[3], const int b[3], int ya, int yb)
{
    const Chroma ca(c, ya), cb(b, yb);
    const int ma = K::hyp(ca.dr, ca.db), mb = K::hyp(cb.dr, cb.db);
    int ur, ub;
    direction(cb, mb, ur, ub);
    rebuild<K>(ca.y, along(ma, ur), along(ma, ub), c);
}

template <class K> void saturationWith(int c[3], const int b[3], int ya, int yb)
{
    const Chroma ca(c, ya), cb(b, yb);
    const int ma = K::hyp(ca.dr, ca.db), mb = K::hyp(cb.dr, cb.db);
    int ur, ub;
    direction(ca, ma, ur, ub);
    rebuild<K>(ca.y, along(mb, ur), along(mb, ub), c);
}

template <class K> void hue(int c[3], const int b[3]) { hueWith<K>(c, b, luminance(c), luminance(b)); }
template <class K> void saturation(int c[3], const int b[3]) { saturationWith<K>(c, b, luminance(c), luminance(b)); }

template <class K> void colour(int c[3], const int b[3])
{
    const Chroma ca(c), cb(b);
    rebuild<K>(ca.y, cb.dr, cb.db, c);
}

template <class K> void luminosity(int c[3], const int b[3])
{
    const Chroma ca(c), cb(b);
    rebuild<K>(cb.y, ca.dr, ca.db, c);
}

// A + min(B, max(A)) per plane, held to F.
template <class K> void addLimited(int c[3], const int b[3])
{
    int m = c[0] > c[1] ? c[0] : c[1];
    m = m > c[2] ? m : c[2];
    for (int i = 0; i < 3; ++i) {
        const int v = c[i] + (b[i] < m ? b[i] : m);
        c[i] = v > K::F ? K::F : v;
    }
}

// addLimited on the complements, complemented.
template <class K> void subtractLimited(int c[3], const int b[3])
{
    int ci[3] = {K::F - c[0], K::F - c[1], K::F - c[2]};
    const int bi[3] = {K::F - b[0], K::F - b[1], K::F - b[2]};
    addLimited<K>(ci, bi);
    for (int i = 0; i < 3; ++i)
        c[i] = K::F - ci[i];
}

// ---- Dispatcher ----------------------------------------------------------------

template <class Tile> struct TileDepth;
template <> struct TileDepth<Tile16> {
    using Scratch = Scratch16;
};
template <> struct TileDepth<Tile8> {
    using Scratch = Scratch8;
};

// One tile of an N-plane colour code. uniform(colour, layer) computes the
// result on 16-bit values (the held values at 8 bits); kernel(outputs,
// layer) runs over the 4096 positions with the outputs holding the backdrop.
// A code without a formula (known false) gives the backdrop on every road.
template <int N, class Tile, class UniformFn, class KernelFn>
void blendColour(Tile *const out[N], const Tile *const a[N], const Tile *const b[N], bool known, UniformFn uniform,
                 KernelFn kernel)
{
    bool allUniform = true;
    for (int c = 0; c < N; ++c)
        allUniform = allUniform && !a[c]->block && !b[c]->block;
    if (allUniform) {
        int va[N], vb[N];
        for (int c = 0; c < N; ++c) {
            va[c] = a[c]->value;
            vb[c] = b[c]->value;
        }
        if (known)
            uniform(va, vb);
        for (int c = 0; c < N; ++c)
            out[c]->setUniform(static_cast<unsigned>(va[c])); // an 8-bit tile keeps the high byte
        return;
    }
    if (!known) {
        for (int c = 0; c < N; ++c) {
            out[c]->assign(*a[c]);
            out[c]->checkUniform();
        }
        return;
    }
    using S = typename Tile::Sample;
    typename TileDepth<Tile>::Scratch sa[N], sb[N];
    const S *pa[N];
    const S *pb[N];
    S *d[N];
    for (int c = 0; c < N; ++c) {
        pa[c] = source(*a[c], sa[c]);
        pb[c] = source(*b[c], sb[c]);
    }
    for (int c = 0; c < N; ++c) {
        d[c] = ownBlock(*out[c]);
        if (d[c] != pa[c])
            std::memcpy(d[c], pa[c], sizeof(S) * kSamples);
    }
    kernel(d, pb);
    for (int c = 0; c < N; ++c)
        out[c]->checkUniform();
}

} // namespace blend
} // namespace QZ
