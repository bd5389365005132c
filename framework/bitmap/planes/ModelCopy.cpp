// Copies of pixels into another colour model.
#include "framework/bitmap/planes/ModelCopy.h"

#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/planes/IndexConvert.h"
#include "framework/core/Err.h"
#include "framework/core/PlaneValues.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/FColor.h"
#include "framework/core/colour/Palette.h"
#include "framework/tiles/PixBlk.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace QZ {

namespace {

// Collects sample x of each plane and makes one colour of it. Indexed samples go through the
// palette and come out as RGB, black when there is none.
FColor colourAt(int t, const std::vector<std::vector<uint16_t>> &rows, int x, const Palette *palette)
{
    PlaneValues v;
    for (size_t i = 0; i < rows.size() && v.count < PlaneValues::kMaxPlanes; ++i)
        v.add(rows[i][static_cast<size_t>(x)]);
    if (t == ColorModel::KindIndex) {
        uint8_t e[4] = {0, 0, 0, 0};
        if (palette && v.count)
            palette->getEntry(v.values[0] >> 8, e);
        FColor c;
        c.kind = ColorModel::KindRGB;
        // A factor of 257 spans the full 16-bit range: 255 becomes 65535.
        c.red = static_cast<uint16_t>(e[0] * 257);
        c.green = static_cast<uint16_t>(e[1] * 257);
        c.blue = static_cast<uint16_t>(e[2] * 257);
        return c;
    }
    // A type whose channel count differs from the planes present cannot be read as that type.
    // Three planes are then taken as RGB; for another number the first plane is grey, or 0 when
    // there is none.
    if (t == ColorModel::KindMulti || FColor::channelCount(t) != v.count) {
        if (v.count == 3)
            return FColor(v, ColorModel::KindRGB);
        PlaneValues g;
        g.add(v.count ? v.values[0] : 0);
        return FColor(g, ColorModel::KindGray);
    }
    return FColor(v, t);
}

} // namespace

int sampleBits(const FBitmap &b)
{
    const FBitmap *p = &b;
    // Stops at the first slot that holds a plane. When all slots are empty p ends as null and the
    // answer is 8.
    if (b.isMLT())
        for (int i = 0; i < b.childCount(); ++i)
            if ((p = b.childAt(i)) != nullptr)
                break;
    if (!p || !p->isNBit())
        return 8;
    switch (p->kind()) {
    case FBitmap::Kind1Bit:
        return 1;
    case FBitmap::Kind16Bit:
        return 16;
    default:
        return 8;
    }
}

// Works a row at a time: read all planes, convert each pixel through FColor, write all target
// channels at once. Only the area common to both bitmaps is touched.
void copyPixelsAs(FBitmap &source, FBitmap &target, int targetType)
{
    const int t = source.colors().kind;
    const Palette *palette = t == ColorModel::KindIndex ? source.colors().palette : nullptr;
    const int planes = source.isMLT() ? source.childCount() : 1;
    // Kept at 0 or above because it sizes the row vectors; a negative width would turn into a huge
    // unsigned size.
    const int w = std::max(std::min(source.width, target.width), 0);
    const int h = std::min(source.height, target.height);
    std::vector<std::vector<uint16_t>> in(static_cast<size_t>(std::max(planes, 1)),
                                          std::vector<uint16_t>(static_cast<size_t>(w)));
    std::vector<uint16_t *> inRows;
    for (auto &r : in)
        inRows.push_back(r.data());
    const int outPlanes = FColor::channelCount(targetType);
    std::vector<std::vector<uint16_t>> out(static_cast<size_t>(outPlanes), std::vector<uint16_t>(static_cast<size_t>(w)));
    std::vector<const uint16_t *> outRows;
    for (auto &r : out)
        outRows.push_back(r.data());
    for (int y = 0; y < h && w > 0; ++y) {
        // Cleared for each row, so a plane that the read does not fill gives 0 and not the samples
        // of the row before.
        for (auto &r : in)
            std::fill(r.begin(), r.end(), uint16_t(0));
        source.readSpanImpl(FBitmap::Point(0, y), w, inRows.data());
        for (int x = 0; x < w; ++x) {
            const FColor to(colourAt(t, in, x, palette), targetType);
            const uint16_t *ch = to.channels();
            // A colour that offers no channels is written as zeros.
            for (int i = 0; i < outPlanes; ++i)
                out[static_cast<size_t>(i)][static_cast<size_t>(x)] = ch ? ch[i] : 0;
        }
        target.writeSpanImpl(FBitmap::Point(0, y), w, outRows.data(), 0);
    }
    // The pixels went in as raw spans, so the target is marked as changed once, after the last
    // row.
    target.colorsStale = 1;
    target.invalidateAll(true);
}

// Makes an empty bitmap of the wanted type, then fills it in one of three ways: a direct copy when
// the type stays the same, a new palette with index conversion, or copyPixelsAs. The caller owns
// the result, which is null for an unsupported type or when no plane could be made.
FBitmap *copyAsModel(FBitmap &b, FBitmapRoot *root, int t, int bits, bool copyAlpha, bool copyClip, bool copyLayers,
                     bool withActive, PaletteCopyMap *map, PlaneCopier copyPlane)
{
    const int own = b.colors().kind;
    // Both defaults are settled before the type is compared or a bitmap is made, since t and bits
    // decide the constructor and the route below.
    if (t == 0)
        t = own;
    if (bits == 0)
        bits = sampleBits(b);
    std::unique_ptr<FBitmap> c;
    switch (t) {
    case ColorModel::KindGray:
        c.reset(FBitmap::newPlane(b.width, b.height, b.createFlags, bits, nullptr));
        break;
    case ColorModel::KindRGB:
        // The last argument is true only when the type changes; a copy of the same type appends
        // its slots itself below.
        c.reset(new FBitmapRGB(b.width, b.height, b.createFlags, bits, t != own));
        break;
    case ColorModel::KindCMYK:
        c.reset(new FBitmapCMYK(b.width, b.height, b.createFlags, bits, t != own));
        break;
    case ColorModel::KindIndex:
        c.reset(new FBitmapIndex(b.width, b.height, b.createFlags));
        break;
    default:
        return nullptr;
    }
    if (!c)
        return nullptr;
    if (t == own) {
        if (b.isMLT()) {
            for (int i = 0; i < b.childCount(); ++i) {
                // A slot is appended for an empty source slot too, so the planes keep their
                // positions.
                const int slot = c->appendChild();
                c->sendEvent(FBitmap::EvChildSlotAppended, nullptr, slot);
                if (FBitmap *p = b.childAt(i)) {
                    std::unique_ptr<FBitmap> plane(
                        copyPlane(*p, root, bits, copyAlpha, copyClip, copyLayers, withActive, map));
                    FBitmap *made = plane.get();
                    // The slot owns the plane once it holds it, even when the
                    // notice fails.
                    try {
                        c->setChildAt(slot, made, true);
                    } catch (...) {
                        if (c->childAt(slot) == made)
                            plane.release();
                        throw;
                    }
                    // Ownership is given up only if the slot really took the plane; otherwise the
                    // unique_ptr deletes it.
                    if (c->childAt(slot) == made)
                        plane.release();
                }
            }
        } else {
            // Tiles are 64 pixels square and start at multiples of 64, so a width of 100 takes the
            // columns 0 and 64. The samples move over without colour conversion.
            for (int y = 0; y < b.height; y += 64)
                for (int x = 0; x < b.width; x += 64) {
                    FBitmap::Tile16 tile;
                    b.getTile(tile, FBitmap::Point(x, y));
                    c->putTile(tile, FBitmap::Point(x, y), true);
                }
            if (t == ColorModel::KindIndex && b.isIndex()) {
                Palette *p = static_cast<FBitmapIndex &>(b).ownModel.palette;
                // With a map the palette comes from it; without one the copy gets a new palette of
                // its own, separate from the source's.
                if (p && map)
                    static_cast<FBitmapIndex &>(*c).setPalette(map->copyFor(p));
                else if (p)
                    static_cast<FBitmapIndex &>(*c).setPalette(new Palette(*p));
            }
        }
        return c.release();
    }
    if (t == ColorModel::KindIndex) {
        bool exact = false;
        FBitmap *src[1] = {&b};
        // Nothing is reserved, but one entry is held back as transparent, which leaves 255 for
        // colours. Pixels with alpha below 128 do not count towards the palette, and sort mode 2
        // with no fixed colours orders all built ones by luminance.
        Palette *p = buildPaletteForBitmaps(src, 1, &exact, 256, nullptr, 0, nullptr, -1, nullptr, true, 2, nullptr,
                                            128, nullptr);
        auto &idx = static_cast<FBitmapIndex &>(*c);
        idx.setPalette(p);
        // Dithering is needed only when the colours did not fit. With an exact palette mode 2
        // finds the entries directly and still falls back to the nearest one for a colour that is
        // missing.
        convertToIndex(b, idx, *p, exact ? 2 : 1, false, 128, nullptr, nullptr);
        return c.release();
    }
    copyPixelsAs(b, *c, t);
    return c.release();
}

} // namespace QZ
