// The compose front ends: the road each pairing of models and blend code
// takes, the shortcuts, the conversions, and the module roads with a module
// registered in-process.
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/Palette.h"
#include "framework/kernels/blend/BlendColor.h"
#include "framework/kernels/blend/BlendColorCMYK.h"
#include "framework/kernels/blend/BlendModule.h"
#include "framework/kernels/blend/BlendTiles.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/tiles/TilePool.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include "tests/display/BlendTestTiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QZ;
using blendtest::at;
using blendtest::fillTile;
using blendtest::Tile16;
using blendtest::Tile8;

namespace {

// An indexed palette: a grey ramp at 0..15 and a few colours above it.
Palette *makePalette()
{
    // Entry i of the ramp is the grey i * 17, so entry 15 is 255. The five colours follow at 16 to
    // 20, which makes 21 entries; fillSet takes its indices modulo 21 and depends on that count.
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16; ++i)
        rgb.insert(rgb.end(), {uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)});
    const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 120, 40}, {30, 90, 160}};
    for (auto &c : colours)
        rgb.insert(rgb.end(), {c[0], c[1], c[2]});
    Palette *p = new Palette;
    p->setEntries(static_cast<int>(rgb.size() / 3), rgb.data());
    return p;
}

// The models are picked by kind number: 1, 2, 3 and 11. The same numbers serve fillSet and the
// routing table, so a new kind has to be added in all three places.
struct Models {
    Models() : grey(1), rgb(2), cmyk(3), index(11, makePalette()) {}
    const ColorModel &of(int kind) const
    {
        // Anything other than 1, 2 or 3 falls through to the indexed model, not just 11.
        return kind == 1 ? grey : kind == 2 ? rgb : kind == 3 ? cmyk : index;
    }
    ColorModel grey, rgb, cmyk, index;
};

// A tile set of a model with recognisable samples (indices for kind 11).
void fillSet(TileSet16 &s, int kind, unsigned seed)
{
    s.clear();
    // The plane count must suit the model the set is later paired with: four for kind 3, three for
    // kind 2, one otherwise.
    const int n = kind == 3 ? 4 : kind == 2 ? 3 : 1;
    for (int i = 0; i < n; ++i) {
        Tile16 t;
        std::vector<unsigned> v;
        // Indices stay within the palette and are widened by 257, so both bytes hold the index:
        // seed 11, k 4, plane 0 gives 23 % 21 = 2, stored as 0x0202. Other kinds get scattered
        // 16-bit values, such as 3 * 7919 = 0x5CCD for seed 3 at k 0 in plane 0. The plane number
        // enters both formulas, so swapped planes show up as a mismatch.
        for (unsigned k = 0; k < 7; ++k)
            v.push_back(kind == 11 ? ((seed + k * 3 + i) % 21) * 257u : (seed * 7919u + k * 9001u + i * 4099u) & 0xFFFF);
        fillTile(t, v);
        s.add(t);
    }
}

void copySet(TileSet16 &to, const TileSet16 &from)
{
    to.clear();
    for (int i = 0; i < from.count; ++i)
        to.add(from.tiles[i]);
}

// Compares samples as at() reads them, not block pointers, so two tiles that hold the same samples
// in different blocks count as equal. Sets with different plane counts are unequal before a sample
// is read.
bool setsEqual(const TileSet16 &a, const TileSet16 &b)
{
    if (a.count != b.count)
        return false;
    for (int p = 0; p < a.count; ++p)
        for (int i = 0; i < 4096; ++i)
            if (at(a.tiles[p], i) != at(b.tiles[p], i))
                return false;
    return true;
}

// The roads, and an independent composition of each out of the block
// compositors and conversions.
enum RoadKind { Copy = 'C', PerPlane = 'P', Inverted = 'I', Coupled3 = '3', Coupled4 = '4', ThroughRgb = 'R' };

// Builds in out what composeTiles16 should leave in the destination when weight and coverages are
// full. dst is only read here, so the caller must run this before composing over it.
void referenceRoad(TileSet16 &out, const TileSet16 &dst, const ColorModel &dm, const TileSet16 &src,
                   const ColorModel &sm, const BlitParam &d, char road)
{
    // Blends one whole 64 by 64 plane, which is 4096 samples. The output starts as the backdrop,
    // so whatever the blend does not write still has a defined value.
    auto plane = [&](Tile16 &o, const Tile16 &a, const Tile16 &b, bool inv) {
        o = a;
        blendTiles16(o, a, b, static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters, d.parameterLength, 0,
                     0, 64, 64, 0, 0, 0, inv);
    };
    // The source brought into the destination's model: taken over as it stands when the models are
    // equal, otherwise converted by way of RGB. The copy and plane-by-plane roads use it; the
    // coupled and RGB roads start again from src.
    TileSet16 layer;
    if (dm == sm)
        copySet(layer, src);
    else {
        TileRGB16 t;
        t.fromColorModel(src, sm);
        layer.fromRGB(t, dm);
    }
    out.clear();
    switch (road) {
    case Copy:
        copySet(out, layer);
        return;
    case PerPlane:
    case Inverted:
        for (int i = 0; i < layer.count; ++i) {
            Tile16 o;
            plane(o, dst.tiles[i], layer.tiles[i], road == Inverted);
            out.add(o);
        }
        return;
    // Treats the destination's planes as red, green and blue, so dst must have three of them. The
    // source may be in another model, since it is converted to RGB first.
    case Coupled3: {
        TileRGB16 b;
        b.fromColorModel(src, sm);
        Tile16 o[3];
        blendColorTiles16(o[0], o[1], o[2], dst.tiles[0], dst.tiles[1], dst.tiles[2], b.red, b.green, b.blue,
                          static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters, d.parameterLength);
        for (auto &t : o)
            out.add(t);
        return;
    }
    // Reads four planes on each side with no conversion, so it fits only CMYK onto CMYK.
    case Coupled4: {
        Tile16 o[4];
        blendColorTilesCMYK16(o[0], o[1], o[2], o[3], dst.tiles[0], dst.tiles[1], dst.tiles[2], dst.tiles[3],
                              src.tiles[0], src.tiles[1], src.tiles[2], src.tiles[3],
                              static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters, d.parameterLength);
        for (auto &t : o)
            out.add(t);
        return;
    }
    default: {
        TileRGB16 a, b, r;
        a.fromColorModel(dst, dm);
        b.fromColorModel(src, sm);
        // Codes from 1024 up need the three planes together, except 4096, which is blended plane
        // by plane like the low codes. So 1025 enters this branch, while 7 and 4096 go to the loop
        // below.
        if (d.blendType >= 1024 && d.blendType != 4096) {
            blendColorTiles16(r.red, r.green, r.blue, a.red, a.green, a.blue, b.red, b.green, b.blue,
                              static_cast<unsigned>(d.blendType), d.moduleIndex, d.parameters, d.parameterLength);
        } else {
            for (int p = 0; p < 3; ++p)
                plane(r.plane(p), a.plane(p), b.plane(p), false);
        }
        // The blend happened in RGB, so the result still has to go back into the destination's
        // model; for an indexed one that means a palette lookup.
        out.fromRGB(r, dm);
    }
    }
}

using Word = BlendModule::Word;

// A per-plane module for code 4096: out = max(A, B) on what it is given.
int32_t maxModule(int32_t selector, void *, int32_t, BlendModule::Word *block)
{
    // The parameter call carries no samples in the slots read below, so it must be answered before
    // they are used.
    if (selector == BlendModule::SelectParameters)
        return 0;
    // With one plane per side, slots 6, 7 and 8 point to A, B and the output, and slot 9 holds the
    // sample count. This is the k = 1 case of the layout minPlanes reads.
    auto *a = reinterpret_cast<uint16_t *>(block[6]);
    auto *b = reinterpret_cast<uint16_t *>(block[7]);
    auto *o = reinterpret_cast<uint16_t *>(block[8]);
    for (Word i = 0; i < block[9]; ++i)
        o[i] = a[i] > b[i] ? a[i] : b[i];
    return 1;
}

// Registers a module for the length of a test and removes it again.
struct ScopedModule {
    ScopedModule(const char *name, int kind, BlendModule::Entry entry)
    {
        module = new BlendModule(name, kind, entry);
        // The index is what BlitParam and the blend calls use to name the module, so it holds only
        // while the registry order before it stays unchanged.
        index = BlendModule::registry().append(module);
    }
    ~ScopedModule()
    {
        Array<BlendModule *> &r = BlendModule::registry();
        // Looks for the pointer instead of trusting index, which may no longer match once other
        // modules have been removed. The entry must leave the registry before the delete, or the
        // registry would keep a dangling pointer. AnEmptyRegistryFindsNothing also counts on this
        // removal.
        for (int i = 0; i < r.count; ++i)
            if (r.items[i] == module) {
                r.removeAt(i);
                break;
            }
        delete module;
    }
    BlendModule *module;
    int index;
};

} // namespace

// Runs each pairing and code twice, once through referenceRoad and once through composeTiles16,
// and wants identical samples. The expected road is written down in the table, so a change in
// routing fails even where the reference code itself still works.
TEST(ComposeRouting, EachPairingOfModelsAndCodeTakesItsRoad)
{
    ScopedModule perPlane("max", 1, maxModule);
    // maxModule reads its slots as uint16_t, so it has to be announced as taking 16-bit samples.
    perPlane.module->takes16 = 1;
    // Destination kind, source kind, then the road for codes 1, 2, 7, 1025
    // and 4096 (a per-plane module).
    struct Row {
        int dk, sk;
        const char *roads;
    };
    // Character c of a string belongs to codes[c]. For CMYK onto CMYK, "CII4I" means code 1
    // copies, 2, 7 and 4096 blend inverted planes, and 1025 goes through the four-plane
    // compositor.
    const Row rows[] = {
        {1, 1, "CPP3P"},  {1, 2, "CPPRP"},  {1, 3, "CPPRP"},  {1, 11, "CPPRP"}, //
        {2, 1, "CPP3P"},  {2, 2, "CPP3P"},  {2, 3, "CPP3P"},  {2, 11, "CPP3P"}, //
        {3, 1, "CRRRR"},  {3, 2, "CRRRR"},  {3, 3, "CII4I"},  {3, 11, "CRRRR"}, //
        {11, 1, "CRRRR"}, {11, 2, "CRRRR"}, {11, 3, "CRRRR"}, {11, 11, "CRRRR"},
    };
    const int codes[] = {1, 2, 7, 1025, 4096};
    Models m;
    for (const Row &row : rows)
        for (int c = 0; c < 5; ++c) {
            char road = row.roads[c];
            // The grey onto grey row has '3' in the 1025 column, and this turns it into 'R'.
            // Coupled3 would read three destination planes, while a grey set has one.
            if (row.dk == 1 && codes[c] == 1025)
                road = 'R'; // a grey destination takes whole-colour codes through RGB
            SCOPED_TRACE(testing::Message() << row.dk << " <- " << row.sk << " code " << codes[c] << " road " << road);
            TileSet16 dst, src, expect;
            fillSet(dst, row.dk, 3);
            fillSet(src, row.sk, 11);
            BlitParam d(codes[c], codes[c] == 4096 ? perPlane.index : -1, 0, nullptr, 0, 0);
            // Must come before composeTiles16, which overwrites dst in place.
            referenceRoad(expect, dst, m.of(row.dk), src, m.of(row.sk), d, road);
            // Full weight and full coverage on both sides leave the bare blend result, which is
            // the only thing referenceRoad models.
            const Tile16 full(0xFFFF);
            composeTiles16(dst, m.of(row.dk), src, m.of(row.sk), full, d, full, full);
            EXPECT_TRUE(setsEqual(dst, expect));
        }
}

TEST(ComposeRouting, CopyWithZeroWeightLeavesEveryDestination)
{
    Models m;
    const int kinds[] = {1, 2, 3, 11};
    for (int dk : kinds)
        for (int sk : kinds) {
            TileSet16 dst, src, before;
            fillSet(dst, dk, 5);
            fillSet(src, sk, 9);
            copySet(before, dst);
            const Tile16 zero(0), full(0xFFFF);
            composeTiles16(dst, m.of(dk), src, m.of(sk), zero, BlitParam(1, -1, 0, nullptr, 0, 0), full, full);
            EXPECT_TRUE(setsEqual(dst, before)) << dk << " <- " << sk;
            // Stricter than the sample comparison: before shares its block with dst, so a
            // destination rewritten with equal samples in a new block would pass above and fail
            // here.
            EXPECT_EQ(dst.tiles[0].block, before.tiles[0].block);
        }
}

TEST(ComposeRouting, ZeroBackdropCoverageMakesABlendACopy)
{
    Models m;
    TileSet16 dst, src, expect;
    fillSet(dst, 2, 1);
    fillSet(src, 1, 2);
    // The copy road never looks at the blend parameters, so a default BlitParam will do here
    // although the call under test uses code 7.
    referenceRoad(expect, dst, m.rgb, src, m.grey, BlitParam(), 'C');
    const Tile16 zero(0), half(0x8000);
    // The weight is zero as well, yet the source is still expected to replace the destination. The
    // zero backdrop coverage therefore has to win over the zero weight that stops the copy in the
    // test above.
    composeTiles16(dst, m.rgb, src, m.grey, zero, BlitParam(7, -1, 0, nullptr, 0, 0), zero, half);
    EXPECT_TRUE(setsEqual(dst, expect));
    // A zero layer coverage changes nothing.
    TileSet16 before;
    copySet(before, dst);
    composeTiles16(dst, m.rgb, src, m.grey, half, BlitParam(2, -1, 0, nullptr, 0, 0), half, zero);
    EXPECT_TRUE(setsEqual(dst, before));
    // An empty source changes nothing.
    TileSet16 empty;
    composeTiles16(dst, m.rgb, empty, m.grey, half, BlitParam(1, -1, 0, nullptr, 0, 0), half, half);
    EXPECT_TRUE(setsEqual(dst, before));
}

TEST(ComposeConversions, GreyIntoRgbSharesOneBlock)
{
    Models m;
    TileSet16 grey;
    fillSet(grey, 1, 4);
    TileRGB16 t;
    t.fromColorModel(grey, m.grey);
    // Without a block the pointer comparisons below would prove nothing and the refCount reads
    // would dereference null.
    ASSERT_NE(grey.tiles[0].block, nullptr);
    EXPECT_EQ(t.red.block, grey.tiles[0].block);
    EXPECT_EQ(t.green.block, grey.tiles[0].block);
    EXPECT_EQ(t.blue.block, grey.tiles[0].block);
    // One reference from the grey set and one from each of the three RGB planes.
    EXPECT_EQ(grey.tiles[0].block->refCount, 4);
    TileSet16 rgb;
    rgb.fromRGB(t, m.rgb);
    // Converting RGB to RGB shares as well: the three planes of the new set bring 4 up to 7.
    EXPECT_EQ(grey.tiles[0].block->refCount, 7);
}

// The weights 76, 151 and 29 add up to 256, so the shift by 8 maps white 0xFFFF to 0xFFFF without
// overflow.
TEST(ComposeConversions, RgbIntoGreyIsTheLumaWeights)
{
    Models m;
    TileSet16 rgb, grey;
    fillSet(rgb, 2, 6);
    fillSet(grey, 1, 0);
    const Tile16 full(0xFFFF);
    composeTiles16(grey, m.grey, rgb, m.rgb, full, BlitParam(), full, full);
    for (int i = 0; i < 4096; i += 97) {
        const unsigned r = at(rgb.tiles[0], i), g = at(rgb.tiles[1], i), b = at(rgb.tiles[2], i);
        ASSERT_EQ(at(grey.tiles[0], i), (76 * r + 151 * g + 29 * b) >> 8);
    }
    Tile16 luma;
    lumaTile(luma, Tile16(0xFFFF), Tile16(0), Tile16(0));
    EXPECT_EQ(luma.block, nullptr);
    // Pure red: 76 * 65535 >> 8 = 19455 = 0x4BFF, rounded down. Uniform inputs must also give a
    // uniform tile, hence the null block.
    EXPECT_EQ(luma.value, 0x4BFF);
    Tile8 luma8;
    lumaTile8(luma8, Tile8(0xFFFF), Tile8(0), Tile8(0));
    // The 8-bit tile keeps its byte in both halves of value: 76 * 255 >> 8 = 75 = 0x4B.
    EXPECT_EQ(luma8.value, 0x4B4B);
}

TEST(ComposeConversions, RgbIntoIndexedUsesTheGreyMapAndTheInverseMap)
{
    Models m;
    Palette *p = m.index.palette;
    TileRGB16 t;
    // The high bytes match palette entries exactly: 0x88 and 0x33 are ramp entries 8 and 3, the
    // others are colours 19, 20 and 16. Grey and coloured samples are mixed so that one tile needs
    // both maps.
    const unsigned samples[][3] = {{0x8800, 0x8800, 0x8800}, {0xC800, 0x7800, 0x2800}, {0x1E00, 0x5A00, 0xA000},
                                   {0xFF00, 0x0000, 0x0000}, {0x3300, 0x3300, 0x3300}};
    for (int p3 = 0; p3 < 3; ++p3) {
        std::vector<unsigned> v;
        for (auto &s : samples)
            v.push_back(s[p3]);
        fillTile(t.plane(p3), v);
    }
    TileSet16 out;
    out.fromRGB(t, m.index);
    ASSERT_EQ(out.count, 1);
    // The expected values below read inverseMap directly, so it has to be built by then.
    ASSERT_GT(p->buildInverseMap(), 0);
    for (int i = 0; i < 5; ++i) {
        const unsigned r = samples[i][0] >> 8, g = samples[i][1] >> 8, b = samples[i][2] >> 8;
        // Equal channels go through grayMap, anything else through a table with five bits per
        // channel and red lowest. For 200, 120, 40 the position is 5 * 1024 + 15 * 32 + 25 = 5625.
        const unsigned want = r == g && g == b ? p->grayMap[r] : p->inverseMap[(b >> 3) * 1024 + (g >> 3) * 32 + (r >> 3)];
        EXPECT_EQ(at(out.tiles[0], i), want * 257) << i;
    }
    // Uniform colour: the nearest entry.
    TileRGB16 u(0);
    u.red.setUniform(0xFF00);
    out.fromRGB(u, m.index);
    // Entry 16 is the pure red, the first colour after the sixteen greys.
    EXPECT_EQ(out.tiles[0].value, 16u * 257);
}

TEST(ComposeFaults, UnusedPaletteEntriesReadAsBlack)
{
    Palette *p = new Palette;
    const uint8_t rgb[] = {10, 20, 30, 40, 50, 60};
    p->setEntries(2, rgb);
    ColorModel model(11, p);
    TileSet16 indices;
    Tile16 t;
    // Indices 0 and 1 exist in the two-entry palette; 200 and 255 lie beyond it and must come out
    // black.
    fillTile(t, {0, 257, 200 * 257, 255 * 257});
    indices.add(t);
    // The fill of 0x7777 matches none of the expected values, so a plane the conversion skipped
    // would be noticed.
    TileRGB16 out(0x7777);
    out.fromColorModel(indices, model);
    const unsigned want[4][3] = {{10, 20, 30}, {40, 50, 60}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(at(out.plane(c), i), want[i][c] * 257) << i << " " << c;
    TileSet8 idx8;
    Tile8 t8;
    fillTile(t8, {1, 7});
    idx8.add(t8);
    TileRGB8 out8;
    out8.fromColorModel(idx8, model);
    EXPECT_EQ(at(out8.red, 0), 40u);
    EXPECT_EQ(at(out8.red, 1), 0u);
}

TEST(ComposeFaults, AnEmptyPaletteGivesIndexZero)
{
    ColorModel model(11, new Palette);
    TileRGB16 t;
    // The first sample has three different channels and the second three equal ones, so both the
    // colour and the grey lookup meet the empty palette.
    fillTile(t.red, {0x1000, 0x9000});
    fillTile(t.green, {0x2000, 0x9000});
    fillTile(t.blue, {0x3000, 0x9000});
    TileSet16 out;
    out.fromRGB(t, model);
    ASSERT_EQ(out.count, 1);
    for (int i = 0; i < 4096; i += 511)
        EXPECT_EQ(at(out.tiles[0], i), 0u);
    // A uniform colour is tried separately, since its result is checked through value instead of
    // sample by sample.
    TileRGB16 u(0x8000);
    out.fromRGB(u, model);
    EXPECT_EQ(out.tiles[0].value, 0);
}

TEST(ComposeFaults, MultiChannelPlanesAreNeverComposedFromStaleTiles)
{
    ColorModel multi(4), other(4), rgb(2);
    // The multi model ends up with two colours, matching the two planes in dst and src.
    for (int i = 0; i < 2; ++i) {
        multi.colors.append(FColor());
        other.colors.append(FColor());
    }
    other.colors.append(FColor());
    TileSet16 dst, src, before;
    dst.add(Tile16(0x1000));
    dst.add(Tile16(0x2000));
    src.add(Tile16(0x5000));
    src.add(Tile16(0x6000));
    copySet(before, dst);
    const Tile16 full(0xFFFF);
    // Into or out of another model: nothing changes, whatever the code.
    for (int code : {1, 2, 1025}) {
        // Rebuilt for each code together with its snapshot, so a failure under one code does not
        // carry over to the next.
        TileSet16 rgbSet;
        fillSet(rgbSet, 2, 1);
        TileSet16 rgbBefore;
        copySet(rgbBefore, rgbSet);
        composeTiles16(rgbSet, rgb, src, multi, full, BlitParam(code, -1, 0, nullptr, 0, 0), full, full);
        EXPECT_TRUE(setsEqual(rgbSet, rgbBefore)) << code;
        composeTiles16(dst, multi, rgbSet, rgb, full, BlitParam(code, -1, 0, nullptr, 0, 0), full, full);
        EXPECT_TRUE(setsEqual(dst, before)) << code;
    }
    // Equal models: plane by plane.
    composeTiles16(dst, multi, src, multi, full, BlitParam(), full, full);
    EXPECT_EQ(dst.count, 2);
    EXPECT_EQ(dst.tiles[0].value, 0x5000);
    EXPECT_EQ(dst.tiles[1].value, 0x6000);
    composeTiles16(dst, multi, src, multi, full, BlitParam(7, -1, 0, nullptr, 0, 0), full, full);
    // The copy above left 0x5000 in dst, equal to the source plane, and code 7 gives their sum
    // 0xA000. The expectation depends on that copy having run first.
    EXPECT_EQ(dst.tiles[0].value, 0xA000);
}

TEST(ComposeConversions, WrongPlaneCountsGiveBlackAndEightBitRoadsMatch)
{
    Models m;
    TileSet16 two;
    two.add(Tile16(0x4000));
    two.add(Tile16(0x5000));
    // Two planes do not fit the RGB model. The tile starts at 0x1234, so a conversion that merely
    // returned early would leave that value and not the black expected here.
    TileRGB16 t(0x1234);
    t.fromColorModel(two, m.rgb);
    EXPECT_EQ(t.red.value, 0);
    EXPECT_EQ(t.blue.value, 0);
    // The 8-bit front end on an RGB-onto-grey copy.
    TileSet8 rgb8, grey8;
    for (unsigned v : {0xFF00u, 0x8000u, 0x2000u})
        rgb8.add(Tile8(v));
    grey8.add(Tile8(0));
    const Tile8 full(0xFFFF);
    composeTiles8(grey8, m.grey, rgb8, m.rgb, full, BlitParam(), full, full);
    // The channels are read back from the tiles, so the check uses whatever value an 8-bit tile
    // really holds. Only the high byte of the luma is compared.
    const unsigned r = rgb8.tiles[0].value, g = rgb8.tiles[1].value, b = rgb8.tiles[2].value;
    EXPECT_EQ(grey8.tiles[0].value >> 8, ((76 * r + 151 * g + 29 * b) >> 8) >> 8);
}

// ---- Module roads ------------------------------------------------------------

namespace {

// What recordingModule saw in one call. For a parameter call count is the parameter length and
// both samples are 0; for a blend it is the sample count and the first sample of plane 0 on each
// side.
struct Call {
    int selector;
    Word count;
    unsigned firstA, firstB;
};
// Shared by the module tests and never emptied by the module itself, so a test must clear it
// before the calls it wants to count.
std::vector<Call> calls;

// Planes per side of the call block the recording module reads.
int recordPlanes = 1;

template <class S> void minPlanes(Word *block, int k)
{
    // After six leading slots come k pointers for A, k for B, k for the output, then the count.
    // With k = 3 that is 6 to 8, 9 to 11, 12 to 14 and 15. A wrong k would take a pointer for the
    // count or the reverse.
    const Word count = block[6 + 3 * k];
    for (int j = 0; j < k; ++j) {
        auto *a = reinterpret_cast<S *>(block[6 + j]);
        auto *b = reinterpret_cast<S *>(block[6 + k + j]);
        auto *o = reinterpret_cast<S *>(block[6 + 2 * k + j]);
        for (Word i = 0; i < count; ++i)
            o[i] = a[i] < b[i] ? a[i] : b[i];
    }
}

// Records each call and gives min(A, B) per plane.
int32_t recordingModule(int32_t selector, void *, int32_t, Word *block)
{
    if (selector == BlendModule::SelectParameters) {
        calls.push_back({selector, block[2], 0, 0});
        return 0;
    }
    const int k = recordPlanes;
    // The selector alone tells the sample width, and reading with the wrong one would step through
    // the buffers at the wrong stride.
    const bool eight = selector == BlendModule::Select8 || selector == BlendModule::SelectCmyk8;
    if (eight) {
        // Recorded before minPlanes writes, so the entry holds the inputs even if the output
        // shares memory with one of them. Reading the first sample needs a count of at least 1.
        calls.push_back({selector, block[6 + 3 * k], *reinterpret_cast<uint8_t *>(block[6]),
                         *reinterpret_cast<uint8_t *>(block[6 + k])});
        minPlanes<uint8_t>(block, k);
    } else {
        calls.push_back({selector, block[6 + 3 * k], *reinterpret_cast<uint16_t *>(block[6]),
                         *reinterpret_cast<uint16_t *>(block[6 + k])});
        minPlanes<uint16_t>(block, k);
    }
    return 2;
}

} // namespace

// Holds only if the earlier tests took their modules out again, which ScopedModule does on leaving
// scope.
TEST(BlendModuleRoads, AnEmptyRegistryFindsNothing)
{
    EXPECT_EQ(BlendModule::registry().count, 0);
    EXPECT_EQ(BlendModule::find("anything", -1), -1);
    EXPECT_EQ(BlendModule::find("", 3), -1);
    Tile16 out(0x1111);
    EXPECT_EQ(BlendModule::blendPlane16(0, Tile16(1), Tile16(2), out, nullptr, 0, false), 0);
    // A failed call must leave the output alone; 0x1111 is neither input, so a stray copy of one
    // would show.
    EXPECT_EQ(out.value, 0x1111);
}

TEST(BlendModuleRoads, FindTellsKindsApart)
{
    // Same name, different kinds, with a registered first. That order decides the lookup with -1
    // below, which accepts either kind and returns the earlier entry.
    ScopedModule a("same", 1, recordingModule), b("same", 2, recordingModule);
    EXPECT_EQ(BlendModule::find("same", 2), b.index);
    EXPECT_EQ(BlendModule::find("same", 1), a.index);
    EXPECT_EQ(BlendModule::find("same", -1), a.index);
    EXPECT_EQ(BlendModule::find("Same", -1), -1);
}

TEST(BlendModuleRoads, ParametersGoFirstAndInvertedSixteenBitGetsComplements)
{
    ScopedModule m("rec", 1, recordingModule);
    m.module->takes16 = 1;
    const char params[] = "abc";
    Tile16 a, b, out;
    fillTile(a, {0x1000, 0xF000});
    fillTile(b, {0x3000, 0x2000});
    calls.clear();
    BlendModule::blendPlane16(m.index, a, b, out, params, 3, true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].selector, 7);
    EXPECT_EQ(calls[0].count, 3u);
    EXPECT_EQ(calls[1].selector, 0);
    EXPECT_EQ(calls[1].count, 4096u);
    // The module is handed 0xFFFF minus each sample: 0x1000 becomes 0xEFFF and 0x3000 becomes
    // 0xCFFF. The minimum 0xCFFF turns back into 0x3000, the larger of the two originals.
    EXPECT_EQ(calls[1].firstA, 0xEFFFu);
    EXPECT_EQ(calls[1].firstB, 0xCFFFu);
    // min on complements, complemented back: max.
    EXPECT_EQ(at(out, 0), 0x3000u);
    EXPECT_EQ(at(out, 1), 0xF000u);
    // Without parameters nothing is handed over, the blend still happens.
    calls.clear();
    // The length is still 3, but the pointer is null, and that alone must suppress the parameter
    // call. Without inversion the 16-bit selector is 33 instead of 0.
    BlendModule::blendPlane16(m.index, a, b, out, nullptr, 3, false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 33);
}

TEST(BlendModuleRoads, UniformInputsMakeOneCallOfCountOne)
{
    ScopedModule m("rec", 1, recordingModule);
    m.module->takes16 = 1;
    Tile16 out;
    calls.clear();
    BlendModule::blendPlane16(m.index, Tile16(0x4000), Tile16(0x9000), out, nullptr, 0, false);
    ASSERT_EQ(calls.size(), 1u);
    // One sample stands for the whole tile, and the result stays uniform without a block being
    // allocated.
    EXPECT_EQ(calls[0].count, 1u);
    EXPECT_EQ(out.block, nullptr);
    EXPECT_EQ(out.value, 0x4000);
}

TEST(BlendModuleRoads, EightBitOnlyModuleOnTheColourRoadGetsHighBytes)
{
    ScopedModule m("rec", 1, recordingModule);
    m.module->takes8 = 1;
    m.module->coupled = 1;
    Tile16 a[3], b[3], o[3];
    for (int i = 0; i < 3; ++i) {
        // 0x12FF separates truncation from rounding: the module must see 0x12, where rounding
        // would give 0x13.
        fillTile(a[i], {0x12FF, 0x8000});
        fillTile(b[i], {0x3400, 0x0100});
    }
    const Tile16 *pa[3] = {&a[0], &a[1], &a[2]}, *pb[3] = {&b[0], &b[1], &b[2]};
    Tile16 *po[3] = {&o[0], &o[1], &o[2]};
    calls.clear();
    // Must match the three planes passed below, as recordingModule finds its slots from it. It
    // goes back to 1 ahead of the assertions, because a failed ASSERT leaves the test at once and
    // later tests would inherit the 3.
    recordPlanes = 3;
    BlendModule::blendColor16(m.index, pa, pb, po, nullptr, 0);
    recordPlanes = 1;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 34);
    EXPECT_EQ(calls[0].firstA, 0x12u);
    EXPECT_EQ(calls[0].firstB, 0x34u);
    // The 8-bit result is widened by 257: min(0x12, 0x34) = 0x12 becomes 0x1212.
    EXPECT_EQ(at(o[0], 0), 0x12u * 257);
    EXPECT_EQ(at(o[2], 1), 0x01u * 257);
}

// Code 4096 on RGB goes plane by plane for the uncoupled module in the routing test. With coupled
// set, the same pairing must hand over the three planes in a single call.
TEST(BlendModuleRoads, ACoupledModuleTakesTheCoupledFrontEnd)
{
    ScopedModule m("rec", 1, recordingModule);
    m.module->takes16 = 1;
    m.module->coupled = 1;
    Models models;
    TileSet16 dst, src;
    for (unsigned v : {0x9000u, 0x5000u, 0x1000u})
        dst.add(Tile16(v));
    for (unsigned v : {0x2000u, 0x6000u, 0xA000u})
        src.add(Tile16(v));
    const Tile16 full(0xFFFF);
    calls.clear();
    recordPlanes = 3;
    composeTiles16(dst, models.rgb, src, models.rgb, full, BlitParam(4096, m.index, 0, nullptr, 0, 0), full, full);
    recordPlanes = 1;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 33);
    EXPECT_EQ(calls[0].count, 1u);
    // The minimum is taken per plane: 0x9000 and 0x2000 give 0x2000 from the source, while the
    // other two planes keep the destination's 0x5000 and 0x1000.
    EXPECT_EQ(dst.tiles[0].value, 0x2000);
    EXPECT_EQ(dst.tiles[1].value, 0x5000);
    EXPECT_EQ(dst.tiles[2].value, 0x1000);
}
