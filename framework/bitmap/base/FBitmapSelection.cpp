// What the selection machinery needs of one layer: the copy of the pixels
// under the root's selection, the 1-bit outline of a tile, the content
// exchange that keeps the selection display informed, and the selection
// cache.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/OwnPtr.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <cstring>

namespace QZ {

namespace {

using Point = FBitmap::Point;
using Tile16 = FBitmap::Tile16;
using Tile1 = FBitmap::Tile1;

// Constant-initialised, so it is set before any builder's registration runs.
FBitmap::SelectionCacheBuilder selectionCacheBuilder = nullptr;

bool isZero(const Tile16 &t) { return !t.block && t.value == 0; }

// A 1-bit tile as 64 rows; column x of a row is bit 63 - x.
struct BitRows {
    uint64_t r[64];
};

// Bits 63 - x0 .. 63 - x1 set: columns x0..x1 (0 <= x0 <= x1 <= 63).
uint64_t columnMask(int x0, int x1) { return (~0ull >> x0) & (~0ull << (63 - x1)); }

// The layer's content at a tile position, thresholded, outside the bounds
// not set.
void contentRows(FBitmap *layer, Point p, bool useOwnAlpha, unsigned threshold, BitRows &out)
{
    std::memset(out.r, 0, sizeof out.r);
    IntRect b;
    layer->bounds(b);
    if (!b.isValid())
        return;
    IntRect in(p.x, p.y, p.x + 63, p.y + 63);
    in.intersect(b);
    if (!in.isValid())
        return;
    Tile16 v;
    if (useOwnAlpha)
        layer->coverageTile(v, p, FBitmap::CoverOwnAlpha);
    else
        layer->getTile(v, p);
    Tile1 bits;
    bits.thresholdFrom16(v, threshold);
    if (!bits.block && bits.value == 0)
        return;
    const uint64_t cols = columnMask(in.left - p.x, in.right - p.x);
    for (int y = in.top - p.y; y <= in.bottom - p.y; ++y) {
        uint64_t row = ~0ull;
        if (bits.block) {
            row = 0;
            for (int k = 0; k < 8; ++k)
                row = row << 8 | bits.block[y * 8 + k];
        }
        out.r[y] = row & cols;
    }
}

// A neighbouring tile's rows, computed on first use.
class Neighbour {
public:
    Neighbour(FBitmap *layer, Point p, bool useOwnAlpha, unsigned threshold)
        : layer_(layer), p_(p), useOwnAlpha_(useOwnAlpha), threshold_(threshold), known_(false)
    {
    }
    const BitRows &rows()
    {
        if (!known_) {
            contentRows(layer_, p_, useOwnAlpha_, threshold_, rows_);
            known_ = true;
        }
        return rows_;
    }

private:
    FBitmap *layer_;
    Point p_;
    bool useOwnAlpha_;
    unsigned threshold_;
    bool known_;
    BitRows rows_;
};

} // namespace

void FBitmap::setSelectionCacheBuilder(SelectionCacheBuilder builder) { selectionCacheBuilder = builder; }

void FBitmap::ensureSelectionCache(bool fromAlpha, int option)
{
    if (selectionCache || !selectionCacheBuilder)
        return;
    selectionCache = selectionCacheBuilder(this, fromAlpha, option);
}

void FBitmap::edgeTile(Tile1 &out, Point p, bool useOwnAlpha, uint16_t threshold)
{
    out.setUniform(0);
    BitRows c;
    contentRows(this, p, useOwnAlpha, threshold, c);
    uint64_t any = 0, leftColumn = 0, rightColumn = 0;
    for (int y = 0; y < 64; ++y) {
        any |= c.r[y];
        leftColumn |= c.r[y] >> 63;
        rightColumn |= c.r[y] & 1;
    }
    if (!any)
        return;

    // Only the borders that hold set pixels look at the tile beyond them.
    Neighbour above(this, Point(p.x, p.y - 64), useOwnAlpha, threshold);
    Neighbour below(this, Point(p.x, p.y + 64), useOwnAlpha, threshold);
    Neighbour left(this, Point(p.x - 64, p.y), useOwnAlpha, threshold);
    Neighbour right(this, Point(p.x + 64, p.y), useOwnAlpha, threshold);
    const uint64_t *leftRows = leftColumn ? left.rows().r : nullptr;
    const uint64_t *rightRows = rightColumn ? right.rows().r : nullptr;

    uint64_t e[64];
    uint64_t edges = 0;
    for (int y = 0; y < 64; ++y) {
        const uint64_t row = c.r[y];
        if (!row) {
            e[y] = 0;
            continue;
        }
        const uint64_t up = y > 0 ? c.r[y - 1] : above.rows().r[63];
        const uint64_t down = y < 63 ? c.r[y + 1] : below.rows().r[0];
        // The left neighbour of column x is column x - 1 one bit higher; of
        // column 0, column 63 (bit 0) of the tile to the left.
        const uint64_t l = row >> 1 | (leftRows ? (leftRows[y] & 1) << 63 : 0);
        const uint64_t r = row << 1 | (rightRows ? rightRows[y] >> 63 : 0);
        e[y] = row & ~(up & down & l & r);
        edges |= e[y];
    }
    if (!edges)
        return;
    out.prepare();
    for (int y = 0; y < 64; ++y)
        for (int k = 0; k < 8; ++k)
            out.block[y * 8 + k] = static_cast<uint8_t>(e[y] >> (56 - 8 * k));
    out.modified = 1;
    out.checkUniform();
}

FBitmap *FBitmap::extractSelection()
{
    if (!root || root->kind() != KindRoot)
        return nullptr;
    FBitmapRoot *r = root;
    Point a;
    absoluteOffset(a, false, r);

    IntRect s, tiles;
    layerListBounds(s, tiles, this, r->channels, &a);
    if (!s.isValid())
        return nullptr;
    s -= a;
    const Point origin(s.left, s.top);

    // A plane of a container is limited by the container's alpha as well,
    // unless its alpha mask is the container's own (counted once).
    FBitmap *container = nullptr;
    if (parent && parent->isMLT() && childIndexInParent(nullptr) &&
        !(containerAlpha && alphaMask && alphaMask == parent->alphaMask))
        container = parent;

    OwnPtr<FBitmap> mask(newPlane(s.width(), s.height(), createFlags, alphaMask ? 0 : sampleBits(8), alphaMask));
    if (!mask.get())
        return nullptr;

    IntRect own;
    bounds(own);
    const bool indexed = kind() == KindIndex;
    for (int y = s.top; y <= s.bottom; y += 64)
        for (int x = s.left; x <= s.right; x += 64) {
            const Point t(x, y);
            Tile16 c;
            combineLayerTiles(c, r->channels, t + a);
            if (isZero(c))
                continue;
            Tile16 inside;
            inside.setRectMask(x, y, own);
            c.multiplyBy(inside);
            c.checkUniform();
            if (isZero(c))
                continue;
            Tile16 q;
            if (alphaMask) {
                alphaMask->getTile(q, t);
                q.multiplyBy(c);
            } else {
                q = c;
            }
            if (container) {
                Tile16 k;
                container->coverageTile(k, t, CoverOwnAlpha | CoverBounds);
                q.multiplyBy(k);
            }
            if (indexed)
                q.threshold(0x8000);
            q.checkUniform();
            if (!isZero(q))
                mask->putTile(q, t - origin, true);
        }

    IntRect b;
    mask->opaqueBounds(b, 0);
    if (!b.isValid())
        return nullptr;

    OwnPtr<FBitmap> copy(createSameKind(b.width(), b.height(), 0, false));
    if (!copy.get())
        return nullptr;
    OwnPtr<FBitmap> cropped(newPlane(b.width(), b.height(), 0, 0, mask.get()));
    if (!cropped.get())
        return nullptr;
    mask->setOffset(Point(-b.left, -b.top), false);
    const MaskList noMasks;
    cropped->composeFrom(BlitParam(), mask.get(), noMasks, false, false, nullptr, nullptr);
    mask.reset();
    cropped->optimizeTree();
    FBitmap *alpha = cropped.get();
    try {
        copy->setAlphaMask(alpha, true);
    } catch (...) {
        if (copy->alphaMask == alpha)
            cropped.release(); // attached before the notice failed: the copy owns it
        throw;
    }
    cropped.release();

    const Point from = Point(b.left, b.top) + origin;
    TileSet16 planes;
    for (int y = 0; y < b.height(); y += 64)
        for (int x = 0; x < b.width(); x += 64) {
            const Point t(x, y);
            if (alpha->coverageUniformity(t, CoverAll) == kEmpty)
                continue;
            getPlaneTiles(planes, t + from);
            copy->putPlaneTiles(planes, t, true);
        }
    copy->setOffset(from, false);
    return copy.release();
}

void exchangeContent(FBitmap *bitmap, FBitmap *other)
{
    auto markExtent = [bitmap]() {
        if (!bitmap->root)
            return;
        IntRect o;
        bitmap->opaqueBounds(o, 0);
        if (!o.isValid())
            return;
        o += bitmap->offset;
        bitmap->root->markSelectionRect(o, true);
    };
    markExtent();
    bitmap->swapContentWith(other, true);
    markExtent();
}

} // namespace QZ
