#pragma once
// The tile driver of the image filters and its per-sample specialisation.
#include "framework/filters/Filter.h"
#include "framework/tiles/TileSet.h"

namespace QZ {

class Pinsel::FilterPixBlk : public Pinsel::Filter {
public:
    using Tile16 = FBitmap::Tile16;
    using Point = FBitmap::Point;

    FilterPixBlk() = default;
    explicit FilterPixBlk(ARCBase &archive) : Filter(archive) {}
    const char *className() const override { return "FilterPixBlk"; }

    // Every tile the masks and the clip leave open: processTile, the merge,
    // the write-back with undo and redraw, one progress tick per tile
    // position. A failure inside the loop (the cancellation included) still
    // closes the stage, unlinks the caches and finishes the undo record,
    // then passes on; tiles written by then stay written.
    void process(Pinsel &host, const MaskList &masks, const IntRect *clip, const Point *offset) override;
    int undoKind(Pinsel &) override { return 1; }

    // The filter's work on private copies of one tile position; the merge
    // code (0 nothing, 1 to 5 see mergeResult).
    // Hands the tile to a selected entry of type 1 (selector 6); else 0.
    virtual int processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage);
    virtual bool uniformShortcut() { return moduleData ? moduleData->uniformShortcut != 0 : true; }

    // Merges a result into planes and alpha (in place) by the code; see the
    // table of codes in the implementation. Failures: tile memory.
    static void mergeResult(int code, TileSet16 &planes, Tile16 &alpha, TileSet16 &newPlanes, Tile16 &newAlpha,
                            const Tile16 &coverage, bool hasLayerAlpha);
    // mergeResult over copies of the old tiles and the write-back into the
    // target (and its editable alpha mask), with the undo record's notice.
    static void writeTile(int code, TileSet16 &oldPlanes, Tile16 &oldAlpha, TileSet16 &newPlanes, Tile16 &newAlpha,
                          Tile16 &coverage, FBitmap &target, FBitmap *alphaMask, Point tilePos, const IntRect *clip,
                          bool invalidate);
};

class Pinsel::FilterDot : public Pinsel::FilterPixBlk {
public:
    FilterDot() = default;
    explicit FilterDot(ARCBase &archive) : FilterPixBlk(archive) {}
    const char *className() const override { return "FilterDot"; }

    // Uniform tiles on a row of two samples (they stay uniform), any other
    // tile on its 64 x 64 samples after making its tiles private.
    int processTile(Pinsel &host, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage) override;
    // planes: planeCount rows of width x rows samples (bytesPerPlane bytes
    // each); alpha and coverage as many samples. Changed in place; returns
    // the merge code. Hands the rows to a selected entry of type 2.
    virtual int transformSamples(Pinsel &host, int width, int rows, int bytesPerPlane, Point tilePos,
                                 int planeCount, uint16_t **planes, uint16_t *alpha, uint16_t *coverage);
};

// Tile-set helpers of the merge step.
void copyTileSet(TileSet16 &to, const TileSet16 &from);

} // namespace QZ
