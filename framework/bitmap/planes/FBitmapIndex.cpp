// Indexed bitmaps: palette resolution, the record body, index remapping and
// the redraw of the tiles whose palette entries changed.
#include "framework/bitmap/planes/FBitmapIndex.h"

#include "framework/bitmap/base/FColorsViewTmp.h"
#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/Palette.h"
#include "framework/tiles/PixBlk.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace QZ {

namespace {

// Serves as Palette's callback and may be handed any bitmap, so null and the kind are checked
// before the static cast.
void replaceIndexHook(FBitmap *b, int from, int to)
{
    if (b && b->isIndex())
        static_cast<FBitmapIndex *>(b)->remapIndex(from, to);
}

// Initialising this constant installs the callback; its value is of no interest, and the
// constructor below mentions it only to count as a use.
const bool hooked = (Palette::replaceIndex = replaceIndexHook, true);

// The 4096 samples of an 8-bit tile read through the bitmap's hook.
void tileSamples(FBitmap &b, FBitmap::Point at, uint8_t *out)
{
    FBitmap::Tile8 t;
    b.getTile8(t, at);
    // samples answers either the given buffer or a pointer to storage elsewhere. Callers modify
    // the bytes, so in the second case they are copied into out.
    const uint8_t *s = t.samples(out);
    if (s != out)
        std::memcpy(out, s, 4096);
}

// Writes a 64 x 64 area of 8-bit samples into b, clipped to b.
void writeTile8(FBitmap &b, FBitmap::Point at, const uint8_t *samples, bool invalidate)
{
    uint16_t row[64];
    for (int y = 0; y < 64; ++y) {
        if (at.y + y >= b.height)
            break;
        // Multiplying by 257 repeats the byte in both halves of the 16-bit sample: index 3 becomes
        // 0x0303. The high byte thus remains the index, as invalidatePaletteTiles expects of
        // uniform tiles.
        for (int x = 0; x < 64; ++x)
            row[x] = static_cast<uint16_t>(samples[y * 64 + x] * 257);
        const uint16_t *rows[1] = {row};
        // With a width of 100 the tile at x = 64 writes only 36 samples.
        b.writeSpan(FBitmap::Point(at.x, at.y + y), std::min(64, b.width - at.x), rows, invalidate);
    }
}

} // namespace

FBitmapIndex::FBitmapIndex(int w, int h, uint8_t flags)
    : FBitmap8Bit(w, h, flags), ownModel(ColorModel::KindIndex, nullptr), keyIndex(-1)
{
    (void)hooked;
    colorModel.set(ColorModel::KindIndex, nullptr, false);
}

FBitmapIndex::~FBitmapIndex()
{
    // The queue holds plain pointers, so a bitmap must leave it before it goes away;
    // flushPaletteChanges would otherwise call into a deleted object.
    Array<FBitmap *> &q = pendingPaletteBitmaps();
    const int at = q.find(this);
    if (at >= 0)
        q.removeAt(at, 1);
}

ColorModel &FBitmapIndex::colors()
{
    // Without a palette of its own, the chain above: this bitmap's colour
    // model holds the last resolution, which must not answer for itself.
    Palette *p = ownModel.palette ? ownModel.palette : (parent ? parent->findPalette() : nullptr);
    // The model is set again only when its kind or the resolved palette differs, so repeated calls
    // are cheap.
    if (colorModel.kind != ColorModel::KindIndex || colorModel.palette != p)
        colorModel.set(ColorModel::KindIndex, p, true);
    colorsStale = 0;
    return colorModel;
}

void FBitmapIndex::setPalette(Palette *palette)
{
    ownModel.set(ColorModel::KindIndex, palette, true);
    colors();
}

// Gives the bitmap a private copy of the palette it would otherwise inherit; an own palette is
// left alone. When from is given, only its chain is asked: if that has no palette, the parent is
// not tried.
void FBitmapIndex::adoptPalette(FBitmap *from)
{
    if (ownModel.palette)
        return;
    Palette *p = from ? from->findPalette() : (parent ? parent->findPalette() : nullptr);
    if (p)
        ownModel.set(ColorModel::KindIndex, new Palette(*p), true);
    colors();
}

FBitmap *FBitmapIndex::newSameKind(int w, int h, uint8_t flags)
{
    std::unique_ptr<FBitmapIndex> b(new FBitmapIndex(w, h, flags));
    if (ownModel.palette)
        b->setPalette(new Palette(*ownModel.palette));
    return b.release();
}

void FBitmapIndex::saveBody(ARCBase &a, Progress *progress, PaletteWriteTable *table)
{
    FBitmap8Bit::saveBody(a, progress, table);
    // ownModel is written rather than colorModel, so an inherited palette does not become the
    // bitmap's own on loading. The order here is the one readIndexBody follows, and the final 0 is
    // what its skipBlock passes over.
    ownModel.write(a, true, table);
    a.writeInt32(keyIndex);
    a.writeInt32(0);
}

void FBitmapIndex::readIndexBody(ARCBase &a, PaletteReadTable *table, Progress *progress)
{
    readBody(a, progress);
    ownModel.read(a, table);
    // A record of another kind is turned into an indexed model, keeping the palette that came with
    // it.
    if (ownModel.kind != ColorModel::KindIndex)
        ownModel.set(ColorModel::KindIndex, ownModel.palette, false);
    keyIndex = a.readInt32();
    a.skipBlock();
    colorModel.set(ColorModel::KindIndex, nullptr, false);
    Palette *p = ownModel.palette ? ownModel.palette : (parent ? parent->findPalette() : nullptr);
    colorModel.set(ColorModel::KindIndex, p, false);
}

// Replaces one index by another throughout the bitmap, with -1 standing for transparency. From -1,
// every pixel that is not fully opaque gets index to and alpha 255, partly transparent ones
// included. To -1, pixels of index from get alpha 0 and keep their index.
void FBitmapIndex::remapIndex(int from, int to)
{
    if (from == to)
        return;
    // An existing mask is kept: replacing it would make transparent pixels
    // of other indices opaque.
    if (to == -1 && !alphaMask)
        createAlphaMask(0xFFFF, 8);
    // Without a mask no pixel is transparent, so there is nothing to replace from -1; for to -1
    // this stops the work if no mask could be made.
    if ((from == -1 || to == -1) && !alphaMask)
        return;
    uint8_t idx[4096], alpha[4096];
    for (int ty = 0; ty < height; ty += 64) {
        for (int tx = 0; tx < width; tx += 64) {
            const Point at(tx, ty);
            tileSamples(*this, at, idx);
            // alpha is filled only when one side is -1; the plain index exchange does not look at
            // it.
            if (from == -1 || to == -1)
                tileSamples(*alphaMask, at, alpha);
            bool idxChanged = false, alphaChanged = false;
            for (int i = 0; i < 4096; ++i) {
                if (from == -1) {
                    if (alpha[i] != 255) {
                        alpha[i] = 255;
                        idx[i] = static_cast<uint8_t>(to);
                        idxChanged = alphaChanged = true;
                    }
                } else if (idx[i] == from) {
                    if (to == -1) {
                        if (alpha[i] != 0) {
                            alpha[i] = 0;
                            alphaChanged = true;
                        }
                    } else {
                        idx[i] = static_cast<uint8_t>(to);
                        idxChanged = true;
                    }
                }
            }
            if (idxChanged)
                writeTile8(*this, at, idx, true);
            if (alphaChanged)
                writeTile8(*alphaMask, at, alpha, true);
        }
    }
    // After a replacement from -1 every pixel is opaque and the mask says nothing more, so it is
    // removed unless this is the active layer. The pointer is saved first, and the mask is
    // detached before it is deleted.
    if (from == -1 && alphaMask && !isActiveLayer()) {
        FBitmap *mask = alphaMask;
        setAlphaMask(nullptr, true);
        delete mask;
    }
}

void FBitmapIndex::invalidatePaletteTiles()
{
    if (!colorsView)
        return;
    uint8_t mask[32];
    if (!colorsView->takeChanged(mask, 0, false))
        return;
    colorsView->clearAll();
    bool flag[256];
    // The mask holds one bit per palette entry, highest bit first: entry 10 is byte 1, bit 0x20.
    for (int i = 0; i < 256; ++i)
        flag[i] = (mask[i >> 3] & (0x80 >> (i & 7))) != 0;
    uint8_t buf[4096];
    for (int ty = 0; ty < height; ty += 64) {
        for (int tx = 0; tx < width; tx += 64) {
            Tile8 t;
            getTile8(t, Point(tx, ty));
            bool hit;
            // A tile without samples uses a single index, the high byte of its value, and needs
            // one lookup instead of a scan.
            if (!t.data()) {
                hit = flag[t.value >> 8];
            } else {
                const uint8_t *s = t.samples(buf);
                hit = false;
                for (int i = 0; i < 4096 && !hit; ++i)
                    hit = flag[s[i]];
            }
            if (hit)
                invalidateRect(IntRect(tx, ty, tx + 63, ty + 63), true);
        }
    }
}

void FBitmapIndex::flushPaletteChanges()
{
    Array<FBitmap *> &q = pendingPaletteBitmaps();
    // Taken first: an invalidation may queue the bitmap again.
    Array<FBitmap *> pending;
    for (int i = 0; i < q.count; ++i)
        pending.append(q.items[i]);
    // The queue is emptied before the loop, so a bitmap queued during an invalidation stays for
    // the next flush instead of being lost.
    q.removeAll();
    for (int i = 0; i < pending.count; ++i)
        if (FBitmap *b = pending.items[i])
            if (b->isIndex())
                static_cast<FBitmapIndex *>(b)->invalidatePaletteTiles();
}

} // namespace QZ
