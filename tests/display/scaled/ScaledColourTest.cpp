// The colour passes over synthetic fetchers: the routes of each kind, the
// window's reuse of source tiles, the masked forms, and every output pixel
// of random sources against the slow reference.
#include "tests/display/scaled/ScaledReference.h"

#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

using namespace QZ;
using scaledref::Pixel;

namespace {

using Pt = ScaledRender::Point;
using Tile16 = ScaledRender::Tile16;
using Tile8 = ScaledRender::Tile8;

// The source the fetchers read: samples at any position, and which source
// tiles hand out a uniform mask (and of which value).
struct SyntheticSource {
    scaledref::Source samples;
    std::function<bool(int tx, int ty, uint32_t &value)> uniformMask;
    int bits = 16;
};

// What the fetchers read (a copy: the tests' sources are local).
SyntheticSource source;
int fetchCount = 0;
std::vector<std::pair<int, int>> fetched;

template <class Tile>
void fillPlane(Tile &t, int plane, Pt origin)
{
    auto *d = t.writableData(false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            d[64 * y + x] = static_cast<typename Tile::Sample>(source.samples(origin.x + x, origin.y + y).v[plane]);
    t.checkUniform();
}

template <class Colours, class Tile>
void fetchTile(Colours &colours, Tile &mask, Pt origin)
{
    ++fetchCount;
    fetched.emplace_back(origin.x, origin.y);
    uint32_t v;
    if (source.uniformMask && source.uniformMask(origin.x >> 6, origin.y >> 6, v))
        mask.setUniform(sizeof(typename Tile::Sample) == 2 ? v : v * 257);
    else
        fillPlane(mask, 0, origin);
    for (int k = 0; k < 3; ++k)
        fillPlane(colours.plane(k), k + 1, origin);
}

void fetch16(FBitmap *, TileRGB16 &colours, Tile16 &mask, Pt origin) { fetchTile(colours, mask, origin); }
void fetch8(FBitmap *, TileRGB8 &colours, Tile8 &mask, Pt origin) { fetchTile(colours, mask, origin); }

template <class Tile>
uint32_t sampleAt(const Tile &t, int x, int y)
{
    if (const auto *d = t.data())
        return d[64 * y + x];
    return sizeof(typename Tile::Sample) == 2 ? t.value : t.value >> 8;
}

// A hash of a position and a salt, for reproducible random samples.
uint32_t mix(int x, int y, uint32_t salt)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    return h ^ (h >> 15);
}

// Tiles of four sorts: masks uniform 0 (with colours that must not show),
// uniform full, uniform half, and mixed masks with zeros among them.
SyntheticSource randomSource(int bits, uint32_t salt)
{
    SyntheticSource s;
    s.bits = bits;
    const uint32_t full = bits == 16 ? 0xFFFF : 0xFF;
    auto sort = [salt](int tx, int ty) { return mix(tx, ty, salt + 7) % 5; };
    s.uniformMask = [=](int tx, int ty, uint32_t &v) {
        switch (sort(tx, ty)) {
        case 0: v = 0; return true;
        case 1: v = full; return true;
        case 2: v = full / 2 + 1; return true;
        default: return false;
        }
    };
    s.samples = [=](int x, int y) {
        Pixel p;
        const int tx = x >> 6, ty = y >> 6;
        const uint32_t r = mix(x, y, salt);
        switch (sort(tx, ty)) {
        case 0: p.v[0] = 0; break;
        case 1: p.v[0] = full; break;
        case 2: p.v[0] = full / 2 + 1; break;
        default: p.v[0] = r % 3 == 0 ? 0 : r % 3 == 1 ? full : (r >> 8) & full; break;
        }
        for (int k = 1; k <= 3; ++k)
            p.v[k] = (mix(x, y, salt + k) >> 4) & full;
        return p;
    };
    return s;
}

struct Output16 {
    TileRGB16 colours;
    Tile16 mask;
};

TEST(ScaledColour, IdentityReturnsTheFetchedTile)
{
    SyntheticSource s = randomSource(16, 1);
    source = s;
    FBitmap8Bit bitmap(200, 150, 0);
    ScaledRender e(&bitmap, 1.0, 1.0, 1);
    fetchCount = 0;
    Output16 out, direct;
    e.renderColourTile16(Pt(64, 128), out.colours, out.mask, fetch16);
    EXPECT_EQ(fetchCount, 1);
    fetch16(nullptr, direct.colours, direct.mask, Pt(64, 128));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(sampleAt(out.mask, x, y), sampleAt(direct.mask, x, y));
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(sampleAt(out.colours.plane(k), x, y), sampleAt(direct.colours.plane(k), x, y));
        }
    // Outside the picture: the mask empties and the colours stay.
    out.colours.red.setUniform(0x1234);
    e.renderColourTile16(Pt(256, 0), out.colours, out.mask, fetch16);
    EXPECT_EQ(out.mask.block, nullptr);
    EXPECT_EQ(out.mask.value, 0);
    EXPECT_EQ(out.colours.red.value, 0x1234);
}

TEST(ScaledColour, HalfIsTheBoxReductionOfFourTiles)
{
    SyntheticSource s = randomSource(16, 2);
    s.uniformMask = nullptr;
    source = s;
    FBitmap8Bit bitmap(300, 300, 0);
    ScaledRender e(&bitmap, 0.5, 0.5, 1);
    ASSERT_EQ(e.kind, 1);
    fetched.clear();
    Output16 out;
    e.renderColourTile16(Pt(64, 0), out.colours, out.mask, fetch16);
    const std::vector<std::pair<int, int>> origins = {{128, 0}, {192, 0}, {128, 64}, {192, 64}};
    EXPECT_EQ(fetched, origins);
    Output16 in[4];
    const TileRGB16 *colours[4];
    const Tile16 *masks[4];
    for (int i = 0; i < 4; ++i) {
        fetch16(nullptr, in[i].colours, in[i].mask, Pt(origins[i].first, origins[i].second));
        colours[i] = &in[i].colours;
        masks[i] = &in[i].mask;
    }
    Output16 expect;
    expect.mask.reduceFrom(2, masks, nullptr, false);
    expect.colours.reduceFrom(2, colours, masks, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(sampleAt(out.mask, x, y), sampleAt(expect.mask, x, y));
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(sampleAt(out.colours.plane(k), x, y), sampleAt(expect.colours.plane(k), x, y));
        }

    // A reduced mask of uniform 0 leaves the colours as they were.
    SyntheticSource empty;
    empty.samples = [](int, int) { return Pixel{{0, 0xFFFF, 0xFFFF, 0xFFFF}}; };
    empty.uniformMask = [](int, int, uint32_t &v) { return v = 0, true; };
    source = empty;
    Output16 kept;
    kept.colours = TileRGB16(0x4321);
    e.renderColourTile16(Pt(0, 0), kept.colours, kept.mask, fetch16);
    EXPECT_EQ(kept.mask.block, nullptr);
    EXPECT_EQ(kept.mask.value, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(kept.colours.plane(k).block, nullptr);
        EXPECT_EQ(kept.colours.plane(k).value, 0x4321);
    }
}

TEST(ScaledColour, NearestIntegerEnlargementsRepeatTheMap)
{
    // Mixed masks, zeros among them, in every tile.
    SyntheticSource s;
    s.samples = [](int x, int y) {
        const uint32_t r = mix(x, y, 3);
        return Pixel{{r % 3 ? r & 0xFFFF : 0, (r >> 4) & 0xFFFF, (r >> 8) & 0xFFFF, (r >> 12) & 0xFFFF}};
    };
    source = s;
    for (int f : {2, 3, 4, 8, 16}) {
        FBitmap8Bit bitmap(40, 30, 0);
        ScaledRender e(&bitmap, f, f, 0);
        ASSERT_EQ(e.kind, 2);
        for (int ty = 0; ty < e.tileRows(); ++ty)
            for (int tx = 0; tx < e.tileColumns(); ++tx) {
                Output16 out;
                e.renderColourTile16(Pt(64 * tx, 64 * ty), out.colours, out.mask, fetch16);
                for (int y = 0; y < 64 && 64 * ty + y < e.outH; ++y)
                    for (int x = 0; x < 64 && 64 * tx + x < e.outW; ++x) {
                        // Every f x f block shows one source pixel, with
                        // no mask test.
                        const Pixel p = s.samples((64 * tx + x) / f, (64 * ty + y) / f);
                        ASSERT_EQ(sampleAt(out.mask, x, y), p.v[0]) << f;
                        for (int k = 0; k < 3; ++k)
                            ASSERT_EQ(sampleAt(out.colours.plane(k), x, y), p.v[k + 1]) << f << " at " << 64 * tx + x << "," << 64 * ty + y << " plane " << k;
                    }
            }
    }
}

// Two neighbours of one output pixel along x (zoomX 0.5, rows magnified by
// 2): full mask and colour, then mask 0.
TEST(ScaledColour, MaskedColumnBoxOfTwoSamples)
{
    struct Case {
        int bits;
        uint32_t mask, colour;
    } cases[] = {{16, 0x7FFF, 65519}, {8, 127, 255}};
    for (const Case &c : cases) {
        const uint32_t full = c.bits == 16 ? 0xFFFF : 0xFF;
        SyntheticSource s;
        s.bits = c.bits;
        s.samples = [full](int x, int) { return x % 2 ? Pixel{{0, 0, 0, 0}} : Pixel{{full, full, full, full}}; };
        source = s;
        FBitmap8Bit bitmap(128, 64, 0);
        ScaledRender e(&bitmap, 0.5, 2.0, 1);
        ASSERT_EQ(e.kind, 3);
        uint32_t mask, colour;
        if (c.bits == 16) {
            Output16 out;
            e.renderColourTile16(Pt(0, 0), out.colours, out.mask, fetch16);
            mask = sampleAt(out.mask, 5, 7);
            colour = sampleAt(out.colours.green, 5, 7);
        } else {
            TileRGB8 colours;
            Tile8 m;
            e.renderColourTile8(Pt(0, 0), colours, m, fetch8);
            mask = sampleAt(m, 5, 7);
            colour = sampleAt(colours.green, 5, 7);
        }
        EXPECT_EQ(mask, c.mask) << c.bits;
        EXPECT_EQ(colour, c.colour) << c.bits;
    }
}

TEST(ScaledColour, UniformMasksShortCutTheTile)
{
    FBitmap8Bit bitmap(300, 300, 0);
    SyntheticSource none;
    none.samples = [](int x, int y) { return Pixel{{0, uint32_t(x), uint32_t(y), 7}}; };
    none.uniformMask = [](int, int, uint32_t &v) { return v = 0, true; };
    SyntheticSource full = none;
    full.uniformMask = [](int, int, uint32_t &v) { return v = 0xFFFF, true; };
    full.samples = [](int x, int y) { return Pixel{{0xFFFF, uint32_t(x * 100), uint32_t(y * 100), 7}}; };
    for (double zoom : {0.3, 0.7, 1.5, 2.5}) {
        ScaledRender e(&bitmap, zoom, zoom, 1);
        // Nothing there: uniform 0 everywhere and no kernel ran.
        source = none;
        scaledPixelState.planeStride = 12345;
        Output16 out;
        out.colours = TileRGB16(0x1111);
        e.renderColourTile16(Pt(64, 64), out.colours, out.mask, fetch16);
        EXPECT_EQ(scaledPixelState.planeStride, 12345) << zoom;
        EXPECT_EQ(out.mask.block, nullptr);
        EXPECT_EQ(out.mask.value, 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out.colours.plane(k).block, nullptr) << zoom;
            EXPECT_EQ(out.colours.plane(k).value, 0) << zoom;
        }
        // Fully there: a uniform full mask, colours by the plain forms.
        source = full;
        e.invalidateWindow();
        e.renderColourTile16(Pt(0, 0), out.colours, out.mask, fetch16);
        EXPECT_EQ(out.mask.block, nullptr) << zoom;
        EXPECT_EQ(out.mask.value, 0xFFFF) << zoom;
        EXPECT_NE(out.colours.red.block, nullptr) << zoom;
        scaledref::Reference ref(full.samples, 300, 300, zoom, zoom, true, 16);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(sampleAt(out.colours.red, x, y), ref.at(x, y).v[1]) << zoom << " " << x << "," << y;
    }
}

// Colours under mask 0 are full, all others 0: no output colour may be
// other than 0.
TEST(ScaledColour, ColoursUnderMaskZeroNeverShow)
{
    SyntheticSource s;
    s.samples = [](int x, int y) {
        const uint32_t r = mix(x, y, 11);
        return r % 2 ? Pixel{{0, 0xFFFF, 0xFFFF, 0xFFFF}} : Pixel{{((r >> 8) & 0xFFFF) | 1, 0, 0, 0}};
    };
    source = s;
    FBitmap8Bit bitmap(200, 200, 0);
    const double zooms[][2] = {{0.3, 0.3}, {0.5, 0.5}, {0.7, 0.7}, {1.5, 1.5}, {2.0, 2.0}, {3.0, 3.0}, {0.5, 2.0}, {2.5, 0.7}};
    for (const auto &z : zooms) {
        ScaledRender e(&bitmap, z[0], z[1], 1);
        for (int ty = 0; ty < e.tileRows(); ++ty)
            for (int tx = 0; tx < e.tileColumns(); ++tx) {
                Output16 out;
                e.renderColourTile16(Pt(64 * tx, 64 * ty), out.colours, out.mask, fetch16);
                for (int k = 0; k < 3; ++k) {
                    const Tile16 &p = out.colours.plane(k);
                    for (int i = 0; i < 4096; ++i)
                        ASSERT_EQ(sampleAt(p, i % 64, i / 64), 0u) << z[0] << " " << z[1];
                }
            }
    }
}

TEST(ScaledColour, NeighbourTilesReuseTheWindow)
{
    SyntheticSource s = randomSource(16, 5);
    source = s;
    FBitmap8Bit bitmap(300, 200, 0);
    ScaledRender e(&bitmap, 1.5, 1.5, 1);
    Output16 out;
    std::vector<std::pair<int, int>> kept, unkept;
    for (int keep : {1, 0}) {
        e.keepBuffers = static_cast<uint8_t>(keep);
        e.invalidateWindow();
        for (int tx = 0; tx < 3; ++tx) {
            fetched.clear();
            e.renderColourTile16(Pt(64 * tx, 0), out.colours, out.mask, fetch16);
            (keep ? kept : unkept).insert((keep ? kept : unkept).end(), fetched.begin(), fetched.end());
        }
    }
    // Source columns 0..42, 42..85 and 85..128: each tile fetches only the
    // source tile it lacks when the window is kept.
    const std::vector<std::pair<int, int>> once = {{0, 0}, {64, 0}, {128, 0}};
    const std::vector<std::pair<int, int>> every = {{0, 0}, {0, 0}, {64, 0}, {64, 0}, {128, 0}};
    EXPECT_EQ(kept, once);
    EXPECT_EQ(unkept, every);
    EXPECT_EQ(e.buffersAllocated, 0);

    // A kept window is never refetched until it is invalidated.
    e.keepBuffers = 1;
    e.renderColourTile16(Pt(64, 0), out.colours, out.mask, fetch16);
    fetched.clear();
    e.renderColourTile16(Pt(64, 0), out.colours, out.mask, fetch16);
    EXPECT_TRUE(fetched.empty());
    e.invalidateWindow();
    e.renderColourTile16(Pt(64, 0), out.colours, out.mask, fetch16);
    EXPECT_EQ(fetched.size(), 2u);
}

// Past the picture the masked boxes give nothing: columns past outW by the
// design, rows past outH because the row after the source may not have been
// fetched.
TEST(ScaledColour, ReducedPixelsPastThePictureAreEmpty)
{
    SyntheticSource s;
    s.samples = [](int x, int y) {
        const uint32_t r = mix(x, y, 21);
        return Pixel{{r % 4 ? 0xFFFFu : 0x4000u, r & 0xFFFF, 0x1234, 0xFEDC}};
    };
    source = s;
    // 100 x 128 at 0.7: 70 x 90, so the second tile column and the second
    // tile row lie partly past the picture; the row after the source lies
    // in a tile that is never fetched.
    FBitmap8Bit bitmap(100, 128, 0);
    ScaledRender e(&bitmap, 0.7, 0.7, 1);
    ASSERT_EQ(e.outW, 70);
    ASSERT_EQ(e.outH, 90);
    for (const Pt origin : {Pt(64, 0), Pt(0, 64), Pt(64, 64)}) {
        Output16 out;
        e.renderColourTile16(origin, out.colours, out.mask, fetch16);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (origin.x + x < e.outW && origin.y + y < e.outH)
                    continue;
                ASSERT_EQ(sampleAt(out.mask, x, y), 0u) << origin.x + x << "," << origin.y + y;
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(sampleAt(out.colours.plane(k), x, y), 0u) << origin.x + x << "," << origin.y + y;
            }
    }
}

// A fetcher that fails passes its error on; the cells filled before it stay
// valid, so the next call fetches only what is missing.
int failAfter = -1;
void failingFetch(FBitmap *bitmap, TileRGB16 &colours, Tile16 &mask, Pt origin)
{
    if (failAfter == 0)
        throw 7;
    --failAfter;
    fetch16(bitmap, colours, mask, origin);
}

TEST(ScaledColour, AFailedFetchKeepsTheCellsBeforeIt)
{
    SyntheticSource s = randomSource(16, 9);
    source = s;
    FBitmap8Bit bitmap(300, 200, 0);
    ScaledRender e(&bitmap, 1.5, 1.5, 1);
    Output16 out;
    failAfter = 1;
    fetched.clear();
    EXPECT_THROW(e.renderColourTile16(Pt(64, 64), out.colours, out.mask, failingFetch), int);
    ASSERT_EQ(fetched.size(), 1u);
    fetched.clear();
    failAfter = -1;
    e.renderColourTile16(Pt(64, 64), out.colours, out.mask, failingFetch);
    const std::vector<std::pair<int, int>> rest = {{64, 0}, {0, 64}, {64, 64}};
    EXPECT_EQ(fetched, rest);
}

// Every in-picture output pixel of every tile, tiles rendered in row order
// (so that the window moves and reuses cells), against the reference.
template <int Bits>
void compareWithReference(double zoomX, double zoomY, bool bilinear, uint32_t salt)
{
    SyntheticSource s = randomSource(Bits, salt);
    source = s;
    const int w = zoomX < 1 ? int(150 / zoomX) : 150, h = zoomY < 1 ? int(130 / zoomY) : 130;
    FBitmap8Bit bitmap(w, h, 0);
    ScaledRender e(&bitmap, zoomX, zoomY, bilinear ? 1 : 0);
    scaledref::Reference ref(s.samples, w, h, zoomX, zoomY, bilinear, Bits);
    ASSERT_EQ(e.outW, ref.outW);
    ASSERT_EQ(e.outH, ref.outH);
    for (int ty = 0; ty < e.tileRows(); ++ty)
        for (int tx = 0; tx < e.tileColumns(); ++tx) {
            uint32_t got[4][4096];
            if constexpr (Bits == 16) {
                Output16 out;
                e.renderColourTile16(Pt(64 * tx, 64 * ty), out.colours, out.mask, fetch16);
                for (int i = 0; i < 4096; ++i) {
                    got[0][i] = sampleAt(out.mask, i % 64, i / 64);
                    for (int k = 0; k < 3; ++k)
                        got[k + 1][i] = sampleAt(out.colours.plane(k), i % 64, i / 64);
                }
            } else {
                TileRGB8 colours;
                Tile8 mask;
                e.renderColourTile8(Pt(64 * tx, 64 * ty), colours, mask, fetch8);
                for (int i = 0; i < 4096; ++i) {
                    got[0][i] = sampleAt(mask, i % 64, i / 64);
                    for (int k = 0; k < 3; ++k)
                        got[k + 1][i] = sampleAt(colours.plane(k), i % 64, i / 64);
                }
            }
            // A window whose masks are all uniform 0 gives nothing, even
            // where nearest copying would show the colours under them.
            bool empty = true;
            for (int sy = e.tileY0; sy <= e.tileY1; ++sy)
                for (int sx = e.tileX0; sx <= e.tileX1; ++sx) {
                    uint32_t v;
                    empty = empty && s.uniformMask(sx, sy, v) && v == 0;
                }
            for (int y = 0; y < 64 && 64 * ty + y < e.outH; ++y)
                for (int x = 0; x < 64 && 64 * tx + x < e.outW; ++x) {
                    const Pixel p = empty ? Pixel{{0, 0, 0, 0}} : ref.at(64 * tx + x, 64 * ty + y);
                    for (int k = 0; k < 4; ++k)
                        ASSERT_EQ(got[k][64 * y + x], p.v[k])
                            << "zoom " << zoomX << " x " << zoomY << (bilinear ? " bilinear" : " nearest") << " bits "
                            << Bits << " plane " << k << " at " << 64 * tx + x << "," << 64 * ty + y;
                }
        }
}

const double referenceZooms[][2] = {{0.3, 0.3}, {0.7, 0.7}, {1.5, 1.5}, {2.5, 2.5}, {3.0, 3.0},
                                    {2.0, 2.0}, {0.7, 1.5}, {2.5, 0.3}, {1.0, 2.0}, {3.0, 2.0}};

TEST(ScaledColour, RandomSourcesEqualTheReference16)
{
    uint32_t salt = 100;
    for (const auto &z : referenceZooms)
        for (bool bilinear : {true, false})
            compareWithReference<16>(z[0], z[1], bilinear, ++salt);
}

TEST(ScaledColour, RandomSourcesEqualTheReference8)
{
    uint32_t salt = 200;
    for (const auto &z : referenceZooms)
        for (bool bilinear : {true, false})
            compareWithReference<8>(z[0], z[1], bilinear, ++salt);
}

// Bilinear enlargements through the direct pass give every sample of every
// tile, also past the picture's edge, as the per-fraction kernels do. Masks:
// every tile uniform of one value (the plain form), a picture opaque inside
// and empty past its edge (a photograph drawn with its alpha), or the random
// tiles of randomSource (uniform 0, full, half, and mixed with zeros).
// Colours: photograph-like (smooth ramps with noise over the full range) or
// random. Zooms just above 1 (neighbouring rows share a source row) up to 16,
// different across and down, over pictures whose edges fall inside a tile.
enum class Masks { Uniform, Picture, Random };

template <int Bits>
void compareDirectWithKernels(double zoomX, double zoomY, int w, int h, Masks masks, uint32_t maskValue, bool ramp,
                              uint32_t salt)
{
    const uint32_t full = Bits == 16 ? 0xFFFF : 0xFF;
    // At most about 700 pixels of output each way.
    w = std::min(w, std::max(3, static_cast<int>(700 / zoomX)));
    h = std::min(h, std::max(3, static_cast<int>(700 / zoomY)));
    SyntheticSource s = randomSource(Bits, salt);
    const SyntheticSource random = s;
    if (masks == Masks::Uniform)
        s.uniformMask = [=](int, int, uint32_t &v) { return v = maskValue, true; };
    else if (masks == Masks::Picture)
        s.uniformMask = [=](int tx, int ty, uint32_t &v) {
            v = tx * 64 + 63 < w && ty * 64 + 63 < h ? full : 0;
            return tx * 64 >= w || ty * 64 >= h || v != 0;
        };
    s.samples = [=](int x, int y) {
        Pixel p = random.samples(x, y);
        if (masks == Masks::Uniform)
            p.v[0] = maskValue;
        else if (masks == Masks::Picture)
            p.v[0] = x < w && y < h ? full : 0;
        for (int k = 1; k <= 3 && ramp; ++k)
            p.v[k] = std::min<uint32_t>(full, (x * 211u + y * 97u * k) % (full + 1) + (mix(x, y, salt + k) & 15));
        return p;
    };
    source = s;
    FBitmap8Bit bitmap(w, h, 0);
    ScaledRender direct(&bitmap, zoomX, zoomY, 1), kernels(&bitmap, zoomX, zoomY, 1);
    kernels.kernelRoad = 1;
    ASSERT_GT(direct.tileColumns() * direct.tileRows(), 0);
    for (int ty = 0; ty < direct.tileRows(); ++ty)
        for (int tx = 0; tx < direct.tileColumns(); ++tx) {
            const Pt at(64 * tx, 64 * ty);
            uint32_t got[2][4][4096];
            if constexpr (Bits == 16) {
                Output16 out[2];
                direct.renderColourTile16(at, out[0].colours, out[0].mask, fetch16);
                kernels.renderColourTile16(at, out[1].colours, out[1].mask, fetch16);
                for (int r = 0; r < 2; ++r)
                    for (int i = 0; i < 4096; ++i) {
                        got[r][0][i] = sampleAt(out[r].mask, i % 64, i / 64);
                        for (int k = 0; k < 3; ++k)
                            got[r][k + 1][i] = sampleAt(out[r].colours.plane(k), i % 64, i / 64);
                    }
            } else {
                TileRGB8 colours[2];
                Tile8 mask[2];
                direct.renderColourTile8(at, colours[0], mask[0], fetch8);
                kernels.renderColourTile8(at, colours[1], mask[1], fetch8);
                for (int r = 0; r < 2; ++r)
                    for (int i = 0; i < 4096; ++i) {
                        got[r][0][i] = sampleAt(mask[r], i % 64, i / 64);
                        for (int k = 0; k < 3; ++k)
                            got[r][k + 1][i] = sampleAt(colours[r].plane(k), i % 64, i / 64);
                    }
            }
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ(got[0][k][i], got[1][k][i])
                        << "zoom " << zoomX << " x " << zoomY << " bits " << Bits << " masks " << int(masks)
                        << " plane " << k << " at " << 64 * tx + i % 64 << "," << 64 * ty + i / 64;
        }
}

const double directZooms[][2] = {{1.109375, 1.109375}, {1.0016, 1.0016}, {1.1, 1.25}, {1.5, 1.5}, {2.0, 2.0},
                                 {3.7, 1.03}, {1.01, 7.3}, {16.0, 16.0}, {1.4142, 2.0}};

TEST(ScaledColour, BilinearEnlargementsEqualTheKernelRoad)
{
    uint32_t salt = 300;
    for (const auto &z : directZooms)
        for (bool ramp : {true, false}) {
            // The photo's size in the album's frame and sizes ending inside a tile.
            compareDirectWithKernels<16>(z[0], z[1], 320, 320, Masks::Uniform, 0xFFFF, ramp, ++salt);
            compareDirectWithKernels<16>(z[0], z[1], 37, 101, Masks::Uniform, 0x8001, ramp, ++salt);
            compareDirectWithKernels<16>(z[0], z[1], 320, 320, Masks::Picture, 0, ramp, ++salt);
            compareDirectWithKernels<16>(z[0], z[1], 201, 77, Masks::Picture, 0, ramp, ++salt);
            compareDirectWithKernels<16>(z[0], z[1], 300, 260, Masks::Random, 0, ramp, ++salt);
            compareDirectWithKernels<8>(z[0], z[1], 129, 65, Masks::Uniform, 0xFF, ramp, ++salt);
            compareDirectWithKernels<8>(z[0], z[1], 5, 3, Masks::Uniform, 0x80, ramp, ++salt);
            compareDirectWithKernels<8>(z[0], z[1], 201, 77, Masks::Picture, 0, ramp, ++salt);
            compareDirectWithKernels<8>(z[0], z[1], 300, 260, Masks::Random, 0, ramp, ++salt);
        }
}

// Without an installed renderer the default fetcher finds nothing; with one
// it is asked for full-scale tiles at their pixel origins.
std::vector<std::pair<int, int>> drawn;
void drawStub(FBitmap *, TileRGB16 &out, Tile16 &alpha, Pt tilePos, int n, float scale, bool mayStore)
{
    EXPECT_EQ(n, 1);
    EXPECT_EQ(scale, 0.0f);
    EXPECT_FALSE(mayStore);
    drawn.emplace_back(tilePos.x, tilePos.y);
    alpha.setUniform(0xFFFF);
    out = TileRGB16(0x8000);
}

TEST(ScaledColour, BitmapTilesGoThroughTheInstalledRenderer)
{
    FBitmap8Bit bitmap(100, 100, 0);
    ScaledRender e(&bitmap, 1.5, 1.5, 1);
    const ScaledRender::DrawTiles before = ScaledRender::drawTiles();
    ScaledRender::setDrawTiles(nullptr);
    Output16 out;
    e.renderBitmapTile16(Pt(0, 0), out.colours, out.mask);
    EXPECT_EQ(out.mask.block, nullptr);
    EXPECT_EQ(out.mask.value, 0);
    ScaledRender::setDrawTiles(drawStub);
    e.invalidateWindow();
    drawn.clear();
    e.renderBitmapTile16(Pt(64, 64), out.colours, out.mask);
    const std::vector<std::pair<int, int>> tiles = {{0, 0}, {64, 0}, {0, 64}, {64, 64}};
    EXPECT_EQ(drawn, tiles);
    EXPECT_EQ(out.mask.value, 0xFFFF);
    EXPECT_EQ(out.colours.green.block, nullptr);
    EXPECT_EQ(out.colours.green.value, 0x8000);
    ScaledRender::setDrawTiles(before);
}

} // namespace
