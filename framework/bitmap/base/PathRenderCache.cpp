/*
 * Keeps rendered 64 x 64 tiles of a bitmap at up to four scales. A lookup goes from the scale to a
 * grid, from the tile position to a cell, and from the cell to an item of the global pool, whose
 * slot 0 holds coverage and slots 1 to 3 the planes. Filling an empty cell takes over the pool's
 * oldest item, while fetching a tile or storing it again touches its item to keep it recent. A
 * cell is null while nothing is cached there.
 */
#include "framework/bitmap/base/PathRenderCache.h"

#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <climits>

namespace QZ {

namespace {

int32_t pathPoolSize = 3000;

// trunc(v) as an int, held inside the int range (the products of huge
// rectangles with a scale would not fit).
int truncHeld(long double v)
{
    // The negated comparison also sends NaN to INT_MIN.
    if (!(v > static_cast<long double>(INT_MIN)))
        return INT_MIN;
    if (!(v < static_cast<long double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(v);
}

// Tiles of the scaled image along one side: the pixel count rounded up with
// the single-precision constant, in extended precision as the grid's users
// compute it.
int32_t tilesAlong(float scale, int pixels)
{
    // At scale 0.5, 129 pixels give 64.5 + 0.9999, cut to 65, and (65 + 63) / 64 = 2 tiles; 0
    // pixels give 0. The sum is made in long long because n may be INT_MAX.
    const int n = truncHeld(static_cast<long double>(scale) * pixels + static_cast<long double>(0.9999f));
    return static_cast<int32_t>((static_cast<long long>(n) + 63) / 64);
}

void emptyPlanes(TileSet8 &planes)
{
    planes.clear();
    for (int i = 0; i < 3; ++i)
        planes.add(Tile8(0));
}

} // namespace

void setDisplayTileBudget(int32_t n)
{
    if (n == pathPoolSize)
        return;
    pathTilePool.configure(n << 14, n);
    pathPoolSize = n;
}

void FBitmap::setPathPoolSize(int32_t n) { setDisplayTileBudget(n); }

namespace {
void deletePathRenderCache(FBitmap::PathRenderCache *c) { delete c; }
} // namespace

FBitmap::PathRenderCache *FBitmap::ensurePathRenderCache()
{
    if (!pathRenderCache)
        pathRenderCache.reset(new PathRenderCache(this), deletePathRenderCache);
    return pathRenderCache.get();
}

// ---- Grid ----------------------------------------------------------------------

FBitmap::PathRenderCache::Grid::Grid(FBitmap *bitmap, float s)
    : owner(bitmap), columns(tilesAlong(s, bitmap->width)), rows(tilesAlong(s, bitmap->height)), scale(s),
      cells(nullptr)
{
    if (columns > 0 && rows > 0) {
        const size_t n = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        // The trailing () sets every cell to null, so the grid starts with nothing cached. An
        // empty grid keeps cells itself null, and cell() then refuses every position.
        cells = new Item *[n]();
    }
}

FBitmap::PathRenderCache::Grid::~Grid()
{
    // The items belong to the pool and outlive the grid, so their links are cut before the cell
    // array goes.
    if (cells) {
        const size_t n = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        for (size_t i = 0; i < n; ++i)
            if (cells[i])
                cells[i]->owner = nullptr;
    }
    delete[] cells;
}

FBitmap::PathRenderCache::Item **FBitmap::PathRenderCache::Grid::cell(int column, int row)
{
    if (!cells || column < 0 || column >= columns || row < 0 || row >= rows)
        return nullptr;
    return &cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
}

void FBitmap::PathRenderCache::Grid::store(int column, int row, const TileSet8 &planes, const Tile8 &coverage)
{
    Item **c = cell(column, row);
    if (!c)
        return;
    // A cell that has an item reuses it; otherwise the pool hands over its oldest, or null, and
    // then nothing is stored.
    if (*c)
        pathTilePool.touch(*c);
    else
        *c = pathTilePool.takeOldest(c);
    if (!*c)
        return;
    pathTilePool.putTile(c, coverage, 0);
    // A slot the planes do not reach is emptied, so that a later fetch
    // cannot hand out a plane of an earlier store.
    static const Tile8 empty(0);
    for (int i = 0; i < 3; ++i)
        pathTilePool.putTile(c, i < planes.count ? planes.tiles[i] : empty, i + 1);
}

bool FBitmap::PathRenderCache::Grid::fetchCell(int column, int row, TileSet8 &planes, Tile8 &coverage)
{
    Item **c = cell(column, row);
    if (!c || !*c)
        return false;
    Item *item = *c;
    emptyPlanes(planes);
    pathTilePool.touch(item);
    coverage.assign(item->slots[0]);
    for (int i = 0; i < 3; ++i)
        planes.tiles[i].assign(item->slots[i + 1]);
    return true;
}

bool FBitmap::PathRenderCache::Grid::fetch(int x, int y, TileSet8 &planes, Tile8 &coverage)
{
    // Floor division keeps dx and dy in 0..63 for negative positions too: x = -10 gives column -1
    // and dx 54.
    const int column = floorDiv(x, 64), row = floorDiv(y, 64);
    const int dx = x - 64 * column, dy = y - 64 * row;
    if (dx == 0 && dy == 0)
        return fetchCell(column, row, planes, coverage);

    TileSet8 parts[4];
    Tile8 partCoverage[4];
    bool any = false;
    // Bit 0 of k picks the column and bit 1 the row; |= makes all four fetches run, even after a
    // hit.
    for (int k = 0; k < 4; ++k)
        any |= fetchCell(column + (k & 1), row + (k >> 1), parts[k], partCoverage[k]);
    emptyPlanes(planes);
    coverage.setUniform(0);
    if (!any)
        return false;
    // Piece k of the window comes from cell k shifted by the window's offset
    // less the cell's place; an offset of 64 or more copies nothing.
    for (int k = 0; k < 4; ++k) {
        // A missed fetchCell leaves its piece as it was, so a count of 0 marks a cell without a
        // tile.
        if (parts[k].count == 0)
            continue;
        // With dx = 36, column 36 of the left cell lands at window column 0, and column 0 of the
        // right cell, shifted by 36 - 64 = -28, at window column 28.
        const Point shift(dx - 64 * (k & 1), dy - 64 * (k >> 1));
        partCoverage[k].copyShiftedTo(coverage, shift);
        for (int i = 0; i < 3; ++i)
            parts[k].tiles[i].copyShiftedTo(planes.tiles[i], shift);
    }
    return true;
}

bool FBitmap::PathRenderCache::Grid::probe(int column, int row, bool touch)
{
    Item **c = cell(column, row);
    if (!c || !*c)
        return false;
    if (touch)
        pathTilePool.touch(*c);
    return true;
}

bool FBitmap::PathRenderCache::Grid::dropCell(int column, int row)
{
    Item **c = cell(column, row);
    if (!c || !*c)
        return false;
    (*c)->owner = nullptr;
    *c = nullptr;
    return true;
}

// ---- Cache ---------------------------------------------------------------------

FBitmap::PathRenderCache::PathRenderCache(FBitmap *bitmap) : owner(bitmap), grids{nullptr, nullptr, nullptr, nullptr}
{
}

FBitmap::PathRenderCache::~PathRenderCache() { destroyGrids(); }

FBitmap::PathRenderCache::Grid *FBitmap::PathRenderCache::getGrid(float scale, bool create)
{
    for (int i = 0; i < 4; ++i) {
        Grid *g = grids[i];
        if (!g || !(g->scale == scale))
            continue;
        // Moves the hit to the front and keeps the order of the rest: a hit at index 2 turns A B C
        // D into C A B D.
        for (int j = i; j > 0; --j)
            grids[j] = grids[j - 1];
        grids[0] = g;
        return g;
    }
    if (!create)
        return nullptr;
    // Made before the oldest grid is deleted, so a throw leaves the four grids as they were.
    // Pointers to the deleted grid become invalid.
    Grid *made = new Grid(owner, scale);
    delete grids[3];
    grids[3] = grids[2];
    grids[2] = grids[1];
    grids[1] = grids[0];
    grids[0] = made;
    return made;
}

bool FBitmap::PathRenderCache::fetch(float scale, int x, int y, TileSet8 &planes, Tile8 &coverage)
{
    Grid *g = findGrid(scale);
    return g && g->fetch(x, y, planes, coverage);
}

void FBitmap::PathRenderCache::destroyGrids()
{
    for (Grid *&g : grids) {
        delete g;
        g = nullptr;
    }
}

void FBitmap::PathRenderCache::invalidateRect(const IntRect &rect)
{
    if (!rect.isValid())
        return;
    for (Grid *g : grids) {
        if (!g || g->columns <= 0 || g->rows <= 0)
            continue;
        const long double s = g->scale;
        const int left = truncHeld(rect.left * s), top = truncHeld(rect.top * s);
        // Widened before the 1 is added, since rect.right + 1 could overflow an int.
        const int right = truncHeld((static_cast<long double>(rect.right) + 1) * s);
        const int bottom = truncHeld((static_cast<long double>(rect.bottom) + 1) * s);
        // Held to the grid, which drops nothing outside itself anyway.
        const int c0 = std::max(floorDiv(left, 64), 0);
        // INT_MIN is passed through because subtracting 1 from it would overflow.
        const int c1 = std::min(floorDiv(right == INT_MIN ? right : right - 1, 64), g->columns - 1);
        const int r0 = std::max(floorDiv(top, 64), 0);
        const int r1 = std::min(floorDiv(bottom == INT_MIN ? bottom : bottom - 1, 64), g->rows - 1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                g->dropCell(c, r);
    }
}

} // namespace QZ
