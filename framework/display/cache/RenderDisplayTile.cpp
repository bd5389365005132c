// Rendering one display tile of a view: the image from the pool or the
// renderers, then the background, the channels, the list tint, the
// overlays and the dot grid.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapIndex.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayConvert.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileColor.h"

#include <cmath>

namespace QZ {

namespace {

// A tile with a block counts as having content even if its samples are all 0; just a uniform 0 is
// ruled out.
bool hasContent(const Tile1 &t) { return t.block || t.value != 0; }
bool hasContent(const Tile8 &t) { return t.block || t.value != 0; }

// Source tiles for the scaling engine come at full scale (n = 1) and with storing in the render
// cache off.
void fetch16(FBitmap *bitmap, TileRGB16 &colours, Tile16 &mask, FBitmap::Point origin)
{
    bitmap->drawTiles(colours, mask, origin, 1, 0.0f, false);
}

void fetch8(FBitmap *bitmap, TileRGB8 &colours, Tile8 &mask, FBitmap::Point origin)
{
    bitmap->drawTiles8(colours, mask, origin, 1, 0.0f, false);
}

// Black of each renderer, made on first use.
const TileRGB8 &black16() { static const TileRGB8 t(0); return t; }
const TileRGB8 &black8() { static const TileRGB8 t(0); return t; }

// Replaces the colours where passes is 0. The mask is inverted to weigh the warning colour, so a
// passes tile that is uniformly full leaves the colours alone, and a uniform 0 swaps whole planes
// without blending.
template <class Tile, class Triple>
void putWarning(Triple &colours, const Triple &warning, const Tile &passes)
{
    Tile out(passes);
    out.invert();
    if (!out.block && out.value == 0)
        return;
    for (int p = 0; p < 3; ++p) {
        if (!out.block && out.value == 0xFFFF)
            colours.plane(p) = warning.plane(p);
        else
            colours.plane(p).blendFrom(warning.plane(p), out);
    }
}

} // namespace

DisplayTileGrid *CacheView::currentGrid(bool make)
{
    // Grids match by exact zoom value, so a zoom that differs in the last bit gets a grid of its
    // own.
    for (DisplayTileGrid *g : perZoomGrids)
        if (g->reduction == 1 && g->zoom == zoom)
            return g;
    if (!make)
        return nullptr;
    DisplayTileGrid *g = new DisplayTileGrid(bitmap, 1, zoom);
    try {
        // Until the append succeeds nothing else owns the new grid, so a throw must delete it
        // here.
        perZoomGrids.append(g);
    } catch (...) {
        delete g;
        throw;
    }
    return g;
}

// Stays in 16 bits through the gamut warning or proofing and narrows last, either by dithering and
// then correcting in 8 bits or by correcting and narrowing in one call.
template <>
void CacheView::renderImage<true>(Point origin, int level, float zoomArg, TileRGB8 &image, Tile8 &alpha)
{
    TileRGB16 colours(0);
    Tile16 alpha16(0);
    if (isDraftRendering() == 1 || (directWhenNotMagnified && zoom <= 1.0))
        bitmap->drawTiles(colours, alpha16, origin, level, zoomArg, true);
    else
        engine.renderColourTile16(origin, colours, alpha16, fetch16);
    const int kind = bitmap->colors().kind;
    if (kind != 1 && kind != 3) {
        if (gamutWarning && viewMode == 0) {
            Tile16 passes;
            thresholdMaskTile16(colours.red, colours.green, colours.blue, passes);
            putWarning(colours, warningColour, passes);
        } else {
            proofTiles16(viewMode, colours.red, colours.green, colours.blue);
        }
    }
    if (displaySettings().dither16To8) {
        image.ditherFrom16(colours);
        correctTiles8(image, -1);
    } else {
        correctTiles16To8(colours, image, -1);
    }
    alpha.assignFrom16(alpha16);
}

template <>
void CacheView::renderImage<false>(Point origin, int level, float zoomArg, TileRGB8 &image, Tile8 &alpha)
{
    if (isDraftRendering() == 1 || (directWhenNotMagnified && zoom <= 1.0)) {
        // drawTiles8 leaves the planes untouched when a plain n-bit bitmap yields no colour tile,
        // so they must hold a defined value beforehand.
        if (isDraftRendering() == 1)
            for (int p = 0; p < 3; ++p)
                image.plane(p).setUniform(0);
        bitmap->drawTiles8(image, alpha, origin, level, zoomArg, true);
    } else {
        engine.renderColourTile8(origin, image, alpha, fetch8);
    }
    const int kind = bitmap->colors().kind;
    if (kind != 1 && kind != 3) {
        if (gamutWarning && viewMode == 0) {
            Tile8 passes;
            thresholdMaskTile8(image.red, image.green, image.blue, passes);
            TileRGB8 warning;
            for (int p = 0; p < 3; ++p)
                warning.plane(p).assignFrom16(warningColour.plane(p));
            putWarning(image, warning, passes);
        } else {
            proofTiles8(viewMode, image.red, image.green, image.blue);
        }
    }
    correctTiles8(image, -1);
}

// Takes image, alpha and outlines from the pool or renders and stores them, then builds the
// visible tile in out. The pool holds the image as it was before background, channel switches,
// tint and overlays, so a change to one of those needs no new image render.
template <bool Deep>
void CacheView::renderTile(Point tile, TileRGB8 &out)
{
    DisplayTileGrid *grid = currentGrid(true);
    DisplayTileGrid::Cell *cell = grid->cell(tile);
    const Point origin(tile.x * 64, tile.y * 64);

    TileRGB8 image(0);
    Tile8 alpha(0);
    Tile1 layerMask(0), selectionMask(0);
    int level = 0;
    float zoomArg = 0.0f;
    // A level other than 0 makes the tree renderers reduce by that integer; with level 0 they go
    // by zoomArg instead.
    if (engine.kind == 0 || engine.kind == 1) {
        level = engine.factor;
    } else {
        zoomArg = static_cast<float>(zoom);
    }
    const bool reducedMasks = directWhenNotMagnified && zoom < 1.0 && engine.kind != 1;

    bool haveImage = false, haveSelection = false;
    // A clear stale flag is not enough: the pool may have reused the entry, or be off, and then
    // the cell is null and the tile must be rendered again.
    if (!contentStale->isTileSet(tile) && cell && *cell) {
        for (int k = 0; k < 3; ++k)
            DisplayTileCache::getTile(cell, image.plane(k), k);
        DisplayTileCache::getTile(cell, alpha, 3);
        DisplayTileCache::getMask(cell, layerMask, 0);
        haveImage = true;
        // The selection outline goes stale on its own, so a cached image can be kept while mask 1
        // alone is redrawn.
        if (!selectionStale->isTileSet(tile) && *cell) {
            DisplayTileCache::getMask(cell, selectionMask, 1);
            haveSelection = true;
        }
    }
    if (!haveImage) {
        ++imageRenderCount;
        renderImage<Deep>(origin, level, zoomArg, image, alpha);
        // The colour tables may have been built during the render, dropping
        // this view's grids through their change hook: look the cell up again.
        grid = currentGrid(true);
        cell = grid->cell(tile);
        if (reducedMasks)
            bitmap->reducedActiveSelectionTile(layerMask, origin, level, zoomArg);
        else
            engine.renderSelectionTile(origin, layerMask, true);
        grid->putTiles(tile, image.red, image.green, image.blue, alpha, &layerMask);
        hasLayerMask->setTile(tile, hasContent(layerMask));
        contentStale->setTile(tile, false);
    }
    // Also runs after each fresh image render, because the entry just filled may be a new one
    // without a selection outline.
    if (!haveSelection) {
        ++selectionRenderCount;
        if (reducedMasks)
            bitmap->reducedSelectionBitsTile(selectionMask, origin, level, zoomArg);
        else
            engine.renderSelectionTile(origin, selectionMask, false);
        hasSelectionMask->setTile(tile, hasContent(selectionMask));
        cell = currentGrid(true)->cell(tile);
        if (cell)
            DisplayTileCache::putMask(cell, selectionMask, 1);
    }
    selectionStale->setTile(tile, false);
    displayStale->setTile(tile, false);

    // The channel switches act after the image was stored, so the pool keeps all three planes.
    if (!showRed)
        image.red.setUniform(0);
    if (!showGreen)
        image.green.setUniform(0);
    if (!showBlue)
        image.blue.setUniform(0);

    // The background goes in first. An alpha of uniform 0 leaves it as it is, a full one replaces
    // it by the image, and anything between blends the two.
    for (int p = 0; p < 3; ++p)
        out.plane(p) = background.plane(p);
    if (alpha.block) {
        for (int p = 0; p < 3; ++p)
            out.plane(p).blendFrom(image.plane(p), alpha);
    } else if (alpha.value == 0xFFFF) {
        for (int p = 0; p < 3; ++p)
            out.plane(p) = image.plane(p);
    } else if (alpha.value != 0) {
        for (int p = 0; p < 3; ++p)
            out.plane(p).blendFrom(image.plane(p), alpha);
    }

    FBitmapRoot *root = bitmap->root;
    if (root && root->strokeMasks.count > 0) {
        Tile16 list(0);
        if (reducedMasks)
            bitmap->reducedCombinedListTile(list, origin, level, zoomArg);
        else
            engine.renderListTile(origin, list);
        Tile8 tint(list);
        if (hasContent(tint)) {
            // 0x6000 is 0.375 of full, so where the list mask is full the black blend darkens a
            // sample of 200 to about 125.
            if (Deep)
                tint.multiplyValue(0x6000);
            else
                tint.scaleBy(0x6000);
        }
        const TileRGB8 &black = Deep ? black16() : black8();
        if (!tint.block && tint.value == 0xFFFF) {
            for (int p = 0; p < 3; ++p)
                out.plane(p) = black.plane(p);
        } else if (hasContent(tint)) {
            for (int p = 0; p < 3; ++p)
                out.plane(p).blendFrom(black.plane(p), tint);
        }
    }
    // Dithering comes before the outlines and the dot grid so that these stay exact.
    if (displaySettings().ditherTo5Bits)
        ditherTilesTo5Bits(out);
    if (overlayOn && root) {
        Tile8 *planes[3] = {&out.red, &out.green, &out.blue};
        if (hasContent(selectionMask))
            root->paintOutlineA(planes, selectionMask);
        // Painted second, so the active-layer outline lies over the selection outline where both
        // cross.
        if (hasContent(layerMask))
            root->paintOutlineB(planes, layerMask);
    }
    if (showGrid)
        drawDotGrid(origin, out);
    // Calls since the last lookup may have dropped the view's grids; this leaves one in place for
    // the current zoom.
    currentGrid(true);
}

// The deep road is taken just when deepRendering is set and the root's compose mode is not 2.
// Palette changes are flushed before any tile is drawn; the 8-bit road does that itself.
void CacheView::renderDisplayTile(Point tile, TileRGB8 &out)
{
    if (!deepRendering) {
        renderDisplayTile8(tile, out);
        return;
    }
    FBitmapIndex::flushPaletteChanges();
    if (bitmap->root && bitmap->root->composeMode == 2) {
        renderDisplayTile8(tile, out);
        return;
    }
    renderTile<true>(tile, out);
}

void CacheView::renderDisplayTile8(Point tile, TileRGB8 &out)
{
    FBitmapIndex::flushPaletteChanges();
    renderTile<false>(tile, out);
}

void CacheView::drawDotGrid(Point origin, TileRGB8 &out)
{
    const double sx = gridStepX * zoom;
    const double sy = gridStepY * zoom;
    // Steps whose whole part is 4 pixels or less draw no dots at all.
    if (static_cast<int>(sx) <= 4 || static_cast<int>(sy) <= 4)
        return;
    uint8_t *planes[3];
    for (int p = 0; p < 3; ++p)
        planes[p] = out.plane(p).writableData(true);
    const double fx = static_cast<float>(sx);
    // Gives the grid position next to the tile's left edge, relative to that edge, so dots line up
    // across tiles. With a step of 10 and origin 64: 6 x 10 - 64 = -4, which is skipped, then 6,
    // 16 and on to 56.
    const double gx = std::trunc(origin.x / fx) * fx - origin.x;
    const double gy = std::trunc(origin.y / sy) * sy - origin.y;
    for (double y = gy;; y += sy) {
        // The small addend keeps a position that rounding left just under a whole number, such as
        // 5.999999, in pixel 6.
        const int row = static_cast<int>(y + 0.00001);
        if (row >= 64)
            break;
        if (y < 0)
            continue;
        for (double x = gx;; x += fx) {
            const int column = static_cast<int>(x + 0.00001);
            if (column >= 64)
                break;
            if (x < 0)
                continue;
            // Inverting makes the dot stand out on dark and light alike: 0x20 becomes 0xDF.
            for (uint8_t *s : planes)
                s[row * 64 + column] = static_cast<uint8_t>(~s[row * 64 + column]);
        }
    }
}

} // namespace QZ
