// Conversion of tile sets between colour models and RGB triples, and the
// luminance of a triple.
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/Palette.h"
#include "framework/tiles/TileColor.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <cstring>

namespace QZ {

namespace {

using T16 = PixBlk16<64, 64>;
using T8 = PixBlk8<64, 64>;

// What differs between the two depths.
template <class Tile> struct Depth;
// The templates below are written once against these names. Stored samples differ in width between
// the depths, but the value of a uniform tile is on the 16-bit scale in both, which is why the
// uniform paths shift by 8 without asking highByte.
template <> struct Depth<T16> {
    using Sample = uint16_t;
    using Set = TileSet16;
    using Triple = TileRGB16;
    static unsigned highByte(Sample s) { return s >> 8; }
    // Multiplying by 257 puts the byte in both halves: 0x80 becomes 0x8080 and 255 becomes 65535.
    // highByte then returns exactly the byte that went in.
    static Sample fromByte(unsigned b) { return static_cast<Sample>(b * 257); }
    static void cmykToRgb(const Set &s, Triple &t)
    {
        cmykToRgbTiles16(s.tiles[0], s.tiles[1], s.tiles[2], s.tiles[3], t.red, t.green, t.blue);
    }
    static void rgbToCmyk(const Triple &t, Set &s)
    {
        rgbToCmykTiles16(t.red, t.green, t.blue, s.tiles[0], s.tiles[1], s.tiles[2], s.tiles[3]);
    }
    static void luma(T16 &out, const Triple &t) { lumaTile(out, t.red, t.green, t.blue); }
};
template <> struct Depth<T8> {
    using Sample = uint8_t;
    using Set = TileSet8;
    using Triple = TileRGB8;
    static unsigned highByte(Sample s) { return s; }
    static Sample fromByte(unsigned b) { return static_cast<Sample>(b); }
    static void cmykToRgb(const Set &s, Triple &t)
    {
        cmykToRgbTiles8(s.tiles[0], s.tiles[1], s.tiles[2], s.tiles[3], t.red, t.green, t.blue);
    }
    static void rgbToCmyk(const Triple &t, Set &s)
    {
        rgbToCmykTiles8(t.red, t.green, t.blue, s.tiles[0], s.tiles[1], s.tiles[2], s.tiles[3]);
    }
    static void luma(T8 &out, const Triple &t) { lumaTile8(out, t.red, t.green, t.blue); }
};

// Expands indices to colours through a local copy of the palette, so the loop needs neither a
// palette call nor a validity test per sample. Indices come from the high byte, matching what
// rgbToIndexed stores.
template <class Tile>
void indexedToRgb(typename Depth<Tile>::Triple &out, const Tile &plane, const Palette *palette)
{
    using D = Depth<Tile>;
    using S = typename D::Sample;
    // Entries that are not in use (and every entry without a palette) read as
    // black, never as whatever the table held before.
    uint8_t table[256][3];
    std::memset(table, 0, sizeof table);
    if (palette)
        for (int i = 0; i < 256; ++i) {
            // The entry has four bytes, of which the first three are used as red, green and blue.
            // When getEntry refuses an index, its table row keeps the zeros from the memset.
            uint8_t e[4];
            if (palette->getEntry(i, e))
                std::memcpy(table[i], e, 3);
        }
    if (!plane.block) {
        // A uniform index tile needs one lookup: value 0x0505 selects entry 5. The three outputs
        // stay uniform and no block is allocated.
        const uint8_t *e = table[plane.value >> 8];
        out.red.setUniform(e[0] * 257u);
        out.green.setUniform(e[1] * 257u);
        out.blue.setUniform(e[2] * 257u);
        return;
    }
    // The results are built in local tiles and swapped in at the end. If getting one of the three
    // blocks throws, out still holds its old planes, and plane may be one of the planes of out.
    Tile r, g, b;
    S *pr = r.writableData(false);
    S *pg = g.writableData(false);
    S *pb = b.writableData(false);
    const S *in = plane.data();
    for (int i = 0; i < Tile::kSamples; ++i) {
        const uint8_t *e = table[D::highByte(in[i])];
        pr[i] = D::fromByte(e[0]);
        pg[i] = D::fromByte(e[1]);
        pb[i] = D::fromByte(e[2]);
    }
    r.modified = g.modified = b.modified = 1;
    out.red.swap(r);
    out.green.swap(g);
    out.blue.swap(b);
}

// A kind whose plane count fits returns from inside its case. A break therefore means a count that
// does not fit, and leads to the black fill at the end.
template <class Tile>
void toRgb(typename Depth<Tile>::Triple &out, const typename Depth<Tile>::Set &planes, const ColorModel &model)
{
    using D = Depth<Tile>;
    const int n = planes.count;
    switch (model.kind) {
    case ColorModel::KindGray:
        // Grey accepts surplus planes and reads only the first, while the other kinds need their
        // exact count.
        if (n >= 1) {
            out.red.assign(planes.tiles[0]);
            out.green.assign(planes.tiles[0]);
            out.blue.assign(planes.tiles[0]);
            return;
        }
        break;
    case ColorModel::KindRGB:
        if (n == 3) {
            out.red.assign(planes.tiles[0]);
            out.green.assign(planes.tiles[1]);
            out.blue.assign(planes.tiles[2]);
            return;
        }
        break;
    case ColorModel::KindCMYK:
        if (n == 4) {
            D::cmykToRgb(planes, out);
            return;
        }
        break;
    case ColorModel::KindIndex:
        if (n == 1) {
            indexedToRgb<Tile>(out, planes.tiles[0], model.palette);
            return;
        }
        break;
    default:
        return; // no colour to take: the triple stays as it was
    }
    out.red.setUniform(0);
    out.green.setUniform(0);
    out.blue.setUniform(0);
}

// Turns colours into palette indices. Uniform triples ask the palette directly; blocks go through
// its prebuilt maps, which replace a nearest-colour search per sample by one table read.
template <class Tile>
void rgbToIndexed(Tile &out, const typename Depth<Tile>::Triple &t, Palette *palette)
{
    using D = Depth<Tile>;
    using S = typename D::Sample;
    if (!t.red.block && !t.green.block && !t.blue.block) {
        const int index = palette ? palette->nearest(t.red.value >> 8, t.green.value >> 8, t.blue.value >> 8) : 0;
        // Index 7 is stored as 0x0707, so the high byte that indexedToRgb reads is 7 again.
        out.setUniform(static_cast<unsigned>(index) * 257u);
        return;
    }
    // A palette with no usable entry has no index to give: index 0.
    if (!palette || palette->buildInverseMap() == 0 || !palette->inverseMap || !palette->grayMap) {
        out.setUniform(0);
        return;
    }
    // The source pointers may lead into blocks that out also uses. Writing to a separate result
    // and swapping afterwards keeps the inputs intact during the loop.
    S br[Tile::kSamples], bg[Tile::kSamples], bb[Tile::kSamples];
    const S *r = t.red.samples(br);
    const S *g = t.green.samples(bg);
    const S *b = t.blue.samples(bb);
    Tile result;
    S *o = result.writableData(false);
    // The maps are fetched only after the test above, whose buildInverseMap call runs before the
    // pointers are checked for null.
    const uint8_t *inverse = palette->inverseMap;
    const uint8_t *grey = palette->grayMap;
    for (int i = 0; i < Tile::kSamples; ++i) {
        const unsigned rr = D::highByte(r[i]), gg = D::highByte(g[i]), bbv = D::highByte(b[i]);
        // Equal components use the grey map at full 8-bit precision. Other colours keep 5 bits per
        // component with blue highest: r = 255, g = 128, b = 0 gives 0 * 1024 + 16 * 32 + 31 =
        // 543, and the largest index is 32767.
        const unsigned index =
            rr == gg && gg == bbv ? grey[rr] : inverse[(bbv >> 3) * 1024 + (gg >> 3) * 32 + (rr >> 3)];
        // A 16-bit sample carries the index in both bytes, so that its high byte is the index; an
        // 8-bit sample is the index itself.
        o[i] = sizeof(S) == 2 ? static_cast<S>(index * 257) : static_cast<S>(index);
    }
    result.modified = 1;
    out.swap(result);
}

// The counterpart of toRgb. Each known kind empties the set before filling it, so no plane of an
// earlier model stays behind; an unknown kind leaves the set as it was, count included.
template <class Tile>
void fromRgb(typename Depth<Tile>::Set &set, const typename Depth<Tile>::Triple &t, const ColorModel &model)
{
    using D = Depth<Tile>;
    switch (model.kind) {
    case ColorModel::KindGray:
        set.clear();
        // clear has just set count to 0 and the result is written straight into tiles[0], so the
        // count has to be set here.
        set.count = 1;
        D::luma(set.tiles[0], t);
        return;
    case ColorModel::KindRGB:
        set.clear();
        set.add(t.red);
        set.add(t.green);
        set.add(t.blue);
        return;
    case ColorModel::KindCMYK:
        set.clear();
        set.count = 4;
        D::rgbToCmyk(t, set);
        return;
    case ColorModel::KindIndex:
        set.clear();
        set.count = 1;
        rgbToIndexed<Tile>(set.tiles[0], t, model.palette);
        return;
    default:
        return;
    }
}

// The weights add up to 256, so greys come out unchanged: 65535 * 256 >> 8 is 65535. The largest
// sum, 16776960, fits in 32 bits. Pure 8-bit green gives 151 * 255 >> 8 = 150.
unsigned luma(unsigned r, unsigned g, unsigned b) { return (76 * r + 151 * g + 29 * b) >> 8; }

} // namespace

void TileRGB16::fromColorModel(const TileSet16 &planes, const ColorModel &model) { toRgb<T16>(*this, planes, model); }
void TileRGB8::fromColorModel(const TileSet8 &planes, const ColorModel &model) { toRgb<T8>(*this, planes, model); }
void TileSet16::fromRGB(const TileRGB16 &triple, const ColorModel &model) { fromRgb<T16>(*this, triple, model); }

void TileRGB16::assignFromSet(const TileSet16 &set)
{
    // plane returns blue for any index above 1, so without this limit a fourth tile would replace
    // the blue one.
    const int n = set.count < 3 ? set.count : 3;
    for (int i = 0; i < n; ++i)
        plane(i).assign(set.tiles[i]);
}
void TileSet8::fromRGB(const TileRGB8 &triple, const ColorModel &model) { fromRgb<T8>(*this, triple, model); }

void TileSet16::clear()
{
    // Every tile is reset, not just the first count of them, so nothing is left in the slots above
    // count. The fromRgb cases rely on this before they fill the set.
    for (auto &t : tiles)
        t.setUniform(0);
    count = 0;
}
void TileSet8::clear()
{
    for (auto &t : tiles)
        t.setUniform(0);
    count = 0;
}

void lumaTile(T16 &out, const T16 &r, const T16 &g, const T16 &b)
{
    if (!r.block && !g.block && !b.block) {
        out.setUniform(luma(r.value, g.value, b.value));
        return;
    }
    uint16_t br[4096], bg[4096], bb[4096];
    const uint16_t *pr = r.samples(br), *pg = g.samples(bg), *pb = b.samples(bb);
    // The result gets a tile of its own because out may be one of the inputs, whose samples are
    // still being read in the loop.
    T16 result;
    uint16_t *o = result.writableData(false);
    for (int i = 0; i < 4096; ++i)
        o[i] = static_cast<uint16_t>(luma(pr[i], pg[i], pb[i]));
    result.modified = 1;
    out.swap(result);
}

void lumaTile8(T8 &out, const T8 &r, const T8 &g, const T8 &b)
{
    if (!r.block && !g.block && !b.block) {
        // The held values are on the 16-bit scale here too, so the weighted sum can go to
        // setUniform without scaling.
        out.setUniform(luma(r.value, g.value, b.value));
        return;
    }
    uint8_t br[4096], bg[4096], bb[4096];
    const uint8_t *pr = r.samples(br), *pg = g.samples(bg), *pb = b.samples(bb);
    T8 result;
    uint8_t *o = result.writableData(false);
    for (int i = 0; i < 4096; ++i)
        o[i] = static_cast<uint8_t>(luma(pr[i], pg[i], pb[i]));
    result.modified = 1;
    out.swap(result);
}

} // namespace QZ
