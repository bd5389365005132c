// The compose front ends: routing by blend code and colour models, the
// copy road and the blend roads (per plane, coupled, through RGB).
#include "framework/kernels/blend/Compose.h"

#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColor.h"
#include "framework/kernels/blend/BlendColor.h"
#include "framework/kernels/blend/BlendColorCMYK.h"
#include "framework/kernels/blend/BlendModule.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

using T16 = PixBlk16<64, 64>;
using T8 = PixBlk8<64, 64>;

// Binds the tile set, the RGB triple and the block compositors to a tile depth, so that the roads
// below are written once for both depths.
template <class Tile> struct Road;
template <> struct Road<T16> {
    using Set = TileSet16;
    using Triple = TileRGB16;
    using Fn = BlendTilesFn16;
    static constexpr Fn plane = blendTiles16;
    static void color(T16 *o, const T16 *a, const T16 *b, const BlitParam &d)
    {
        blendColorTiles16(o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2], static_cast<unsigned>(d.blendType),
                          d.moduleIndex, d.parameters, d.parameterLength);
    }
    static void cmyk(T16 *o, const T16 *a, const T16 *b, const BlitParam &d)
    {
        blendColorTilesCMYK16(o[0], o[1], o[2], o[3], a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3],
                              static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters,
                              d.parameterLength);
    }
};
template <> struct Road<T8> {
    using Set = TileSet8;
    using Triple = TileRGB8;
    using Fn = BlendTilesFn8;
    static constexpr Fn plane = blendTiles8;
    static void color(T8 *o, const T8 *a, const T8 *b, const BlitParam &d)
    {
        blendColorTiles8(o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2], static_cast<unsigned>(d.blendType),
                         d.moduleIndex, d.parameters, d.parameterLength);
    }
    static void cmyk(T8 *o, const T8 *a, const T8 *b, const BlitParam &d)
    {
        blendColorTilesCMYK8(o[0], o[1], o[2], o[3], a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3],
                             static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters, d.parameterLength);
    }
};

// The shared static tiles of a depth: never written, shared by reference.
template <class Tile> const Tile &emptyTile()
{
    static const Tile tile(0);
    return tile;
}
template <class Tile> const Tile &fullTile()
{
    // The held value is 16 bits wide at either depth, so 0xFFFF means full for 8-bit tiles as
    // well.
    static const Tile tile(0xFFFF);
    return tile;
}

// Sees only tiles without a block. A block whose samples happen to be 0 throughout does not count
// and takes the long way through the mix.
template <class Tile> bool isZero(const Tile &t) { return !t.block && t.value == 0; }

int32_t scaleWord(float scale)
{
    // The dispatchers take 32-bit words, so the float travels as its bit pattern: 1.0f becomes
    // 0x3F800000. A numeric conversion would turn a scale of 0.5 into 0.
    int32_t w;
    std::memcpy(&w, &scale, sizeof w);
    return w;
}

template <class Tile>
void callPlane(typename Road<Tile>::Fn fn, Tile &out, const Tile &a, const Tile &b, const BlitParam &d,
               bool inverted)
{
    fn(out, a, b, static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters, d.parameterLength, d.x, d.y,
       d.tileWidth, d.tileHeight, d.canvasWidth, d.canvasHeight, scaleWord(d.scale), inverted);
}

void padTo(TileSet16 &set, int planes)
{
    // Missing planes start as shared uniform-0 tiles; a set that already has more planes keeps
    // them.
    while (set.count < planes)
        set.add(emptyTile<T16>());
}
void padTo(TileSet8 &set, int planes)
{
    while (set.count < planes)
        set.add(emptyTile<T8>());
}

bool isGreyOrRgb(int kind) { return kind == ColorModel::KindGray || kind == ColorModel::KindRGB; }

// The destination's planes, within what a tile set holds.
int destinationPlanes(const ColorModel &model) { return std::min(modelPlaneCount(model), 4); }

// Ends in one of three ways: nothing to do, a weighted copy, or a blend computed beside the plane
// and then mixed in by the two coverages. A null fn asks for a copy whatever the blend code says.
template <class Tile>
void planesRoad(typename Road<Tile>::Set &dst, const ColorModel &dm, const typename Road<Tile>::Set &src,
                const ColorModel &sm, const Tile &copyWeight, typename Road<Tile>::Fn fn, const BlitParam &d,
                const Tile &backdrop, const Tile &layer)
{
    using R = Road<Tile>;
    const int n = std::min<int>(src.count, 4);
    if (n <= 0)
        return;
    const bool multi = dm.kind == ColorModel::KindMulti || sm.kind == ColorModel::KindMulti;
    // Multi-channel planes carry no colour to convert: only plane by plane
    // onto an equal model.
    if (multi && !(dm == sm))
        return;
    const int planes = destinationPlanes(dm);
    padTo(dst, planes);
    // With zero model planes the caller's weight is set aside and the copy goes in at full weight.
    const Tile *weight = planes == 0 ? &fullTile<Tile>() : &copyWeight;
    bool copy = d.blendType == 1 || !fn;
    if (!copy) {
        // The layer is tested before the backdrop: with both coverages 0 the destination must keep
        // its samples, while the other order would copy the source in.
        if (isZero(layer))
            return;
        // Without a backdrop there is no colour to blend with, so the source replaces the planes
        // at full weight and copyWeight is not used.
        if (isZero(backdrop)) {
            weight = &fullTile<Tile>();
            copy = true;
        }
    }
    if (copy) {
        if (dm == sm) {
            // Multi-channel copies stop at the model's planes, others follow the source: 2 colours
            // with 4 source planes copy 2, whereas 4 source planes of an RGB model widen the
            // destination to 4.
            const int m = std::min(n, multi ? planes : n);
            padTo(dst, m);
            for (int i = 0; i < m; ++i)
                dst.tiles[i].putMasked(src.tiles[i].data(), src.tiles[i].value, *weight);
            return;
        }
        typename R::Triple t;
        t.fromColorModel(src, sm);
        typename R::Set converted;
        converted.fromRGB(t, dm);
        padTo(dst, converted.count);
        for (int i = 0; i < converted.count; ++i)
            dst.tiles[i].putMasked(converted.tiles[i].data(), converted.tiles[i].value, *weight);
        return;
    }
    auto blendInto = [&](int i, const Tile &layerPlane, bool inverted) {
        // The scratch tile starts as a copy of the plane because the dispatcher leaves its output
        // untouched for codes it does not handle; the mix then receives the backdrop as the blend
        // result. The plane stays unwritten until the mix, which still needs its old samples.
        Tile u(dst.tiles[i]);
        callPlane<Tile>(fn, u, dst.tiles[i], layerPlane, d, inverted);
        dst.tiles[i].mixByMaskRatio(dst.tiles[i], layerPlane, u, backdrop, layer);
    };
    const int dk = dm.kind, sk = sm.kind;
    if (dm == sm && (isGreyOrRgb(dk) || multi)) {
        // Destination planes beyond the source's count keep their samples, and source planes
        // beyond the destination's are dropped.
        const int m = std::min(n, dst.count);
        for (int i = 0; i < m; ++i)
            blendInto(i, src.tiles[i], false);
    } else if (dk == ColorModel::KindCMYK && sk == ColorModel::KindCMYK) {
        // Only the kinds are compared, so two unequal CMYK models also blend ink by ink. The
        // inverted flag makes the formula work on light: multiplying ink 0 with ink 255 at 8 bits
        // gives 255 x 0 = 0 of light, hence full ink 255.
        const int m = std::min(n, dst.count);
        for (int i = 0; i < m; ++i)
            blendInto(i, src.tiles[i], true);
    } else if (isGreyOrRgb(dk)) {
        // The layer alone is converted here; the blend runs in the destination's own model, so its
        // planes take no round trip.
        typename R::Triple t;
        t.fromColorModel(src, sm);
        typename R::Set converted;
        converted.fromRGB(t, dm);
        const int m = std::min(converted.count, dst.count);
        for (int i = 0; i < m; ++i)
            blendInto(i, converted.tiles[i], false);
    } else {
        // Other destinations blend in RGB. The mix works in the destination's model, so both the
        // layer and the blend result are converted back, while the destination's planes enter the
        // mix unconverted.
        typename R::Triple a, b, result;
        a.fromColorModel(dst, dm);
        b.fromColorModel(src, sm);
        for (int p = 0; p < 3; ++p) {
            // Starts from the backdrop for the same reason as in blendInto: an unhandled code must
            // yield the backdrop, not an empty tile.
            result.plane(p) = a.plane(p);
            callPlane<Tile>(fn, result.plane(p), a.plane(p), b.plane(p), d, false);
        }
        typename R::Set layerSet, resultSet;
        layerSet.fromRGB(b, dm);
        resultSet.fromRGB(result, dm);
        // dst was padded to planes above, so this bound keeps the index inside all three sets.
        const int m = std::min({planes, layerSet.count, resultSet.count});
        for (int i = 0; i < m; ++i)
            dst.tiles[i].mixByMaskRatio(dst.tiles[i], layerSet.tiles[i], resultSet.tiles[i], backdrop, layer);
    }
}

// Whether a module takes CMYK planes at either depth.
bool moduleTakesCmyk(int index) { return BlendModule::takesCmyk16(index) || BlendModule::takesCmyk8(index); }

// Blends that need the whole colour at once. The planes go to the compositor together, as RGB or
// as CMYK, and the outcome is mixed in only after it has been computed for the full set;
// copyWeight has no influence.
template <class Tile>
void coupledRoad(typename Road<Tile>::Set &dst, const ColorModel &dm, const typename Road<Tile>::Set &src,
                 const ColorModel &sm, const Tile &copyWeight, const BlitParam &d, const Tile &backdrop,
                 const Tile &layer)
{
    using R = Road<Tile>;
    (void)copyWeight;
    if (isZero(layer))
        return;
    const int planes = destinationPlanes(dm);
    // This stands before the multi-channel test below, so a multi-channel layer still reaches an
    // equal model as a copy where the backdrop is uniform 0. The descriptor is rewritten to type 1
    // so that planesRoad neither blends nor looks at a module.
    if (isZero(backdrop) || (src.count > 0 && planes == 0)) {
        BlitParam copy = d;
        copy.blendType = 1;
        copy.moduleIndex = -1;
        planesRoad<Tile>(dst, dm, src, sm, fullTile<Tile>(), nullptr, copy, backdrop, layer);
        return;
    }
    const int n = src.count;
    if (n <= 0)
        return;
    // Whole-colour blends need a colour on both sides.
    if (dm.kind == ColorModel::KindMulti || sm.kind == ColorModel::KindMulti)
        return;
    // The compositors index a fixed three or four planes of the destination, so these must exist
    // before the call.
    padTo(dst, planes);
    if (dm.kind == ColorModel::KindRGB) {
        typename R::Triple converted;
        // Source planes serve as they are only when there are exactly three; an RGB source with
        // another count goes through the conversion.
        const bool direct = sm.kind == ColorModel::KindRGB && n == 3;
        if (!direct)
            converted.fromColorModel(src, sm);
        // Shared copies: no samples move.
        const Tile lp[3] = {direct ? src.tiles[0] : converted.red, direct ? src.tiles[1] : converted.green,
                            direct ? src.tiles[2] : converted.blue};
        // Separate outputs keep the backdrop intact during the call, since a result plane may
        // depend on all three input planes.
        Tile out[3];
        R::color(out, dst.tiles, lp, d);
        for (int i = 0; i < 3; ++i)
            dst.tiles[i].mixByMaskRatio(dst.tiles[i], lp[i], out[i], backdrop, layer);
        return;
    }
    // CMYK is blended directly only with four source planes and, for code 4096, a module that
    // takes CMYK. Otherwise control falls through to the RGB detour below.
    if (dm.kind == ColorModel::KindCMYK && !(d.blendType == 4096 && !moduleTakesCmyk(d.moduleIndex)) &&
        sm.kind == ColorModel::KindCMYK && n == 4) {
        Tile out[4];
        R::cmyk(out, dst.tiles, src.tiles, d);
        for (int i = 0; i < 4; ++i)
            dst.tiles[i].mixByMaskRatio(dst.tiles[i], src.tiles[i], out[i], backdrop, layer);
        return;
    }
    typename R::Triple a, b;
    a.fromColorModel(dst, dm);
    b.fromColorModel(src, sm);
    // The compositor wants its planes in an array while the triple holds them as separate members.
    const Tile ap[3] = {a.red, a.green, a.blue};
    const Tile bp[3] = {b.red, b.green, b.blue};
    Tile out[3];
    R::color(out, ap, bp, d);
    typename R::Triple result;
    // Puts the results into the triple that fromRGB reads, without copying samples.
    result.red.swap(out[0]);
    result.green.swap(out[1]);
    result.blue.swap(out[2]);
    typename R::Set layerSet, resultSet;
    layerSet.fromRGB(b, dm);
    resultSet.fromRGB(result, dm);
    const int m = std::min({planes, layerSet.count, resultSet.count, dst.count});
    for (int i = 0; i < m; ++i)
        dst.tiles[i].mixByMaskRatio(dst.tiles[i], layerSet.tiles[i], resultSet.tiles[i], backdrop, layer);
}

template <class Tile>
void route(typename Road<Tile>::Set &dst, const ColorModel &dm, const typename Road<Tile>::Set &src,
           const ColorModel &sm, const Tile &copyWeight, const BlitParam &d, const Tile &backdrop,
           const Tile &layer)
{
    // Tested before either road can pad the set, so the destination keeps its plane count too.
    if (d.blendType == 1 && isZero(copyWeight))
        return;
    // Code 11 goes plane by plane and 1024 goes coupled, while 4096 depends on what the module
    // declares.
    const bool perPlane = d.blendType < 1024 || (d.blendType == 4096 && BlendModule::isPerPlane(d.moduleIndex));
    if (perPlane)
        planesRoad<Tile>(dst, dm, src, sm, copyWeight, Road<Tile>::plane, d, backdrop, layer);
    else
        coupledRoad<Tile>(dst, dm, src, sm, copyWeight, d, backdrop, layer);
}

} // namespace

void composeTiles16(TileSet16 &dst, const ColorModel &dm, const TileSet16 &src, const ColorModel &sm,
                    const T16 &copyWeight, BlitParam d, const T16 &backdrop, const T16 &layer)
{
    route<T16>(dst, dm, src, sm, copyWeight, d, backdrop, layer);
}
void composeTiles8(TileSet8 &dst, const ColorModel &dm, const TileSet8 &src, const ColorModel &sm,
                   const T8 &copyWeight, BlitParam d, const T8 &backdrop, const T8 &layer)
{
    route<T8>(dst, dm, src, sm, copyWeight, d, backdrop, layer);
}
// Goes round the choice made in route: the caller's dispatcher is used for any code, and a
// uniform-0 copy weight is not caught early.
void composePlanes16(TileSet16 &dst, const ColorModel &dm, const TileSet16 &src, const ColorModel &sm,
                     const T16 &copyWeight, BlendTilesFn16 fn, BlitParam d, const T16 &backdrop, const T16 &layer)
{
    planesRoad<T16>(dst, dm, src, sm, copyWeight, fn, d, backdrop, layer);
}
void composePlanes8(TileSet8 &dst, const ColorModel &dm, const TileSet8 &src, const ColorModel &sm,
                    const T8 &copyWeight, BlendTilesFn8 fn, BlitParam d, const T8 &backdrop, const T8 &layer)
{
    planesRoad<T8>(dst, dm, src, sm, copyWeight, fn, d, backdrop, layer);
}
void composeCoupled16(TileSet16 &dst, const ColorModel &dm, const TileSet16 &src, const ColorModel &sm,
                      const T16 &copyWeight, BlitParam d, const T16 &backdrop, const T16 &layer)
{
    coupledRoad<T16>(dst, dm, src, sm, copyWeight, d, backdrop, layer);
}
void composeCoupled8(TileSet8 &dst, const ColorModel &dm, const TileSet8 &src, const ColorModel &sm,
                     const T8 &copyWeight, BlitParam d, const T8 &backdrop, const T8 &layer)
{
    coupledRoad<T8>(dst, dm, src, sm, copyWeight, d, backdrop, layer);
}

int modelPlaneCount(const ColorModel &model)
{
    // Not capped, unlike destinationPlanes: a model of 6 colours reports 6 here, although the
    // roads compose 4 at most.
    if (model.kind == ColorModel::KindMulti)
        return model.colors.count;
    return FColor::channelCount(model.kind);
}

} // namespace QZ
