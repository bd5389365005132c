/*
 * Fills the cached 64 x 64 pixel tiles of vector strokes that a view needs, for a layer and its
 * children. renderStrokeOverlays asks collectStaleAreas for the missing tiles, maps those areas
 * onto a fixed grid of blocks and has renderStrokeChunk draw each block once. A chunk is drawn
 * into a temporary bitmap by the current chunkRenderer, then cut into tiles and stored in the
 * layer's cache grid for that zoom. Rectangles have inclusive edges and change between pixel, tile
 * and block units along the way. The chunkRenderer pointer is shared by all calls.
 */
#include "framework/winenv/RenderStrokeOverlays.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace QZ {

namespace {

// The default renderer; a bitmap without a document draws nothing. zoom must not be 0, since the
// pixel rect is divided by it.
void renderWithDocument(const IntRect &pixels, float zoom, FBitmap *bitmap, FBitmap *target)
{
    FStroke::Basis *doc = bitmap->pathDocument.get();
    if (!doc)
        return;
    RenderStrokeFBitmap renderer(bitmap, pixels.right - pixels.left + 1, pixels.bottom - pixels.top + 1,
                                 TmpPoint<int>(pixels.left, pixels.top), zoom, target);
    const float l = static_cast<float>(pixels.left), t = static_cast<float>(pixels.top);
    // The part of the document to draw, in document units and widened by 1 on each side so that
    // strokes at the edge are not missed. At zoom 2, pixels 512 to 1023 give 255 to 512.5.
    const FloatRect area(l / zoom - 1, t / zoom - 1, static_cast<float>(pixels.right) / zoom + 1,
                         static_cast<float>(pixels.bottom) / zoom + 1);
    // Moves the rect's top-left to the target's origin: a left of 512 at zoom 2 shifts by -256
    // document units.
    const TmpPoint<float> offset(-l / zoom, -t / zoom);
    doc->renderUnits(renderer, nullptr, &offset, &area, -1);
    renderer.store();
}

StrokeChunkRenderer chunkRenderer = renderWithDocument;

int tileArea(const IntRect &r) { return (std::abs(r.right - r.left) + 1) * (std::abs(r.bottom - r.top) + 1); }

// Rounds down rather than toward zero, so pixel -1 belongs to tile -1 and not to tile 0.
int floorDiv64(int v) { return floorDiv(v, 64); }

// The drawing's blocks: strips of kBlockTiles tiles of one row, so that a
// step of the view draws only the rows it shows.
constexpr int kBlockTiles = 8;

// A missing tile joins the first area that stays at most twice its size.
void mergeTile(Array<IntRect> &areas, int column, int row)
{
    const IntRect tile(column, row, column, row);
    for (IntRect &item : areas) {
        // An invalid entry counts as a free slot and is overwritten.
        if (!item.isValid()) {
            item = tile;
            return;
        }
        IntRect a;
        a.assign(item, true);
        IntRect u = a;
        u.unite(tile);
        // From tile 0 alone, adding tile 1 gives an area of 2, and 2 * 1 >= 2 joins them. Adding
        // tile 3 to that pair gives 4, which still joins and takes in tile 2 although it was not
        // asked for. Tile 5 beside tile 0 alone would give 6, so it starts a new area.
        if (2 * tileArea(a) >= tileArea(u)) {
            item = u;
            return;
        }
    }
    areas.append(tile);
}

} // namespace

// Null brings the default renderer back; the returned pointer lets a caller restore the previous
// one.
StrokeChunkRenderer setStrokeChunkRenderer(StrokeChunkRenderer renderer)
{
    StrokeChunkRenderer old = chunkRenderer;
    chunkRenderer = renderer ? renderer : renderWithDocument;
    return old;
}

void renderStrokesInto(const IntRect &pixels, float zoom, FBitmap *bitmap, FBitmap *target)
{
    if (isDraftRendering() != 1)
        return;
    chunkRenderer(pixels, zoom, bitmap, target);
}

int collectStaleAreas(Array<IntRect> &areas, FBitmap *bitmap, float zoom, const IntRect &rect)
{
    FBitmap::PathRenderCache::Grid *grid =
        bitmap->pathRenderCache ? bitmap->pathRenderCache.get()->findGrid(zoom) : nullptr;
    // With no tiles at this zoom the rect goes in as it is, even if invalid, so the caller has to
    // check it.
    if (!grid) {
        areas.append(rect);
        return areas.count;
    }
    if (!rect.isValid())
        return areas.count;
    IntRect tiles;
    tiles.assign(rect, true);
    const int first = areas.count;
    for (int row = floorDiv64(tiles.top); row <= floorDiv64(tiles.bottom); ++row)
        for (int column = floorDiv64(tiles.left); column <= floorDiv64(tiles.right); ++column)
            if (!grid->probe(column, row, true))
                mergeTile(areas, column, row);
    // Turns the new entries from tile ranges into pixel ranges with inclusive edges: tiles -1 to 2
    // become pixels -64 to 191.
    for (int i = first; i < areas.count; ++i) {
        IntRect &a = areas.items[i];
        a.normalize();
        a = IntRect(a.left * 64, a.top * 64, a.right * 64 + 63, a.bottom * 64 + 63);
    }
    return areas.count;
}

void renderStrokeChunk(const IntRect &chunk, float zoom, FBitmap *bitmap)
{
    const int columns = std::abs(chunk.right - chunk.left) + 1, rows = std::abs(chunk.bottom - chunk.top) + 1;
    // Exactly as large as the tiles: a chunk of 8 by 1 tiles needs 512 x 64 pixels.
    std::unique_ptr<FBitmapRGB> target(new FBitmapRGB(columns * 64, rows * 64, bitmap->createFlags, 8, true));
    target->createAlphaMask(0, 8);
    if (isDraftRendering() != 1)
        return;
    renderStrokesInto(IntRect(chunk.left * 64, chunk.top * 64, chunk.right * 64 + 63, chunk.bottom * 64 + 63), zoom,
                      bitmap, target.get());
    // Asked again after drawing: renderStrokesInto draws nothing once draft rendering is off, and
    // the empty target would otherwise be cached as finished tiles.
    if (isDraftRendering() != 1)
        return;
    FBitmap::PathRenderCache *cache = bitmap->ensurePathRenderCache();
    FBitmap::PathRenderCache::Grid *grid = cache->getGrid(zoom, true);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // Reading uses positions inside the target, storing uses absolute tile numbers: in a
            // chunk starting at tile 8, column 3 is read at x 192 and stored as tile 11.
            const FBitmap::Point at(column * 64, row * 64);
            TileSet8 planes;
            for (int p = 0; p < 3; ++p) {
                PixBlk8<64, 64> tile;
                // A missing plane still adds its tile, so the set always gets three.
                if (FBitmap *plane = target->childAt(p))
                    plane->getTile8(tile, at);
                planes.add(tile);
            }
            PixBlk8<64, 64> alpha;
            if (target->alphaMask)
                target->alphaMask->getTile8(alpha, at);
            grid->store(chunk.left + column, chunk.top + row, planes, alpha);
        }
}

void renderStrokeOverlays(FBitmap *bitmap, float zoom, const IntRect &rect)
{
    // An invisible layer ends the descent, so its children are skipped too.
    if (isDraftRendering() != 1 || !bitmap || !bitmap->visible)
        return;
    if (bitmap->pathDocument) {
        Array<IntRect> areas(0, 100);
        collectStaleAreas(areas, bitmap, zoom, rect);
        // Tiles are drawn in blocks of a fixed grid, whole: a tile's pixels
        // then come out the same whichever tiles were stale with it (the
        // chunk's origin enters the drawing's rounding).
        std::vector<std::pair<int, int>> blocks;
        for (const IntRect &area : areas) {
            if (!area.isValid())
                continue;
            IntRect t;
            t.assign(area, true);
            // Columns go from pixel to tile to block, rows only to tile: pixel 700 is in tile 10,
            // so in block 1, which covers tiles 8 to 15.
            const int left = floorDiv(floorDiv64(t.left), kBlockTiles), top = floorDiv64(t.top);
            const int right = floorDiv(floorDiv64(t.right), kBlockTiles), bottom = floorDiv64(t.bottom);
            for (int row = top; row <= bottom; ++row)
                for (int column = left; column <= right; ++column) {
                    const std::pair<int, int> block(column, row);
                    // Separate areas can share a block, as tiles 0 and 5 do, and it must be drawn
                    // only once.
                    if (std::find(blocks.begin(), blocks.end(), block) != blocks.end())
                        continue;
                    blocks.push_back(block);
                    renderStrokeChunk(
                        IntRect(column * kBlockTiles, row, column * kBlockTiles + kBlockTiles - 1, row), zoom,
                        bitmap);
                }
        }
    }
    for (int i = 0; i < bitmap->layerCount(); ++i) {
        FBitmap *child = bitmap->layerAt(i);
        if (!child)
            continue;
        // Offsets are in unzoomed units, so they are scaled before being subtracted: an offset of
        // 100 at zoom 0.5 moves a left edge of 0 to -50. The casts cut toward zero.
        IntRect r = rect;
        r.left = static_cast<int>(static_cast<float>(rect.left) - zoom * static_cast<float>(child->offset.x));
        r.top = static_cast<int>(static_cast<float>(rect.top) - zoom * static_cast<float>(child->offset.y));
        r.right = static_cast<int>(static_cast<float>(rect.right) - zoom * static_cast<float>(child->offset.x));
        r.bottom = static_cast<int>(static_cast<float>(rect.bottom) - zoom * static_cast<float>(child->offset.y));
        renderStrokeOverlays(child, zoom, r);
    }
}

} // namespace QZ
