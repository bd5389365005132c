/*
 * Combines coverage masks in two ways: as their product over one 64 x 64 tile, and as a rectangle
 * that limits where a bitmap can be affected. Both pass over null and invisible entries. The
 * rectangle is an outer limit taken from one representative mask, so a caller still needs the tile
 * product to know the coverage of a pixel.
 */
#include "framework/bitmap/base/MaskList.h"

#include "framework/tiles/PixBlk.h"

namespace QZ {

namespace {

bool counts(const FBitmap *m) { return m && m->visible; }

IntRect tileRect(const IntRect &pixels)
{
    IntRect t = pixels;
    t.normalize();
    t.divFloor(64, 64);
    return t;
}

} // namespace

void combineLayerTiles(FBitmap::Tile16 &out, const MaskList &masks, FBitmap::Point p)
{
    out.setUniform(0xFFFF);
    for (FBitmap *m : masks) {
        if (!counts(m))
            continue;
        FBitmap::Tile16 t;
        // p is in the space of the offsets, so subtracting m->offset gives the position in the
        // mask's own pixels.
        m->getTile(t, p - m->offset);
        out.multiplyBy(t);
        if (!m->unbounded) {
            FBitmap::Tile16 r;
            r.setRectMask(p.x, p.y,
                          IntRect(m->offset.x, m->offset.y, m->offset.x + m->width - 1, m->offset.y + m->height - 1));
            out.multiplyBy(r);
        }
        // Once the product is uniformly zero, no further mask can raise it.
        if (!out.block && out.value == 0)
            return;
    }
}

void layerListBounds(IntRect &pixels, IntRect &tiles, FBitmap *bitmap, const MaskList &masks,
                     const FBitmap::Point *offset)
{
    bitmap->bounds(pixels);
    if (pixels.isValid() && offset)
        pixels += *offset;
    tiles = tileRect(pixels);

    const FBitmap *last = nullptr;
    const FBitmap *smallest = nullptr;
    bool allBounded = true, sameArea = true;
    long long area = -1;
    for (FBitmap *m : masks) {
        if (!counts(m))
            continue;
        if (m->unbounded)
            allBounded = false;
        const long long a = static_cast<long long>(m->width) * m->height;
        if (area >= 0 && a != area)
            sameArea = false;
        if (!smallest || a < static_cast<long long>(smallest->width) * smallest->height)
            smallest = m;
        area = a;
        last = m;
    }
    if (!last || !allBounded)
        return;

    // With equal areas the last mask stands for all, otherwise the smallest; the others do not
    // narrow the result.
    FBitmap *rep = const_cast<FBitmap *>(sameArea ? last : smallest);
    IntRect o;
    rep->opaqueBounds(o, 0);
    if (!o.isValid()) {
        if (sameArea) {
            pixels = IntRect();
            tiles = IntRect();
        }
        return;
    }
    o += rep->offset;
    pixels.intersect(o);
    IntRect ot = tileRect(o);
    tiles.intersect(ot);
}

} // namespace QZ
