#pragma once
// The tile-filter snapshot: old tiles kept as bytes, differences where both
// the old and the new tile hold samples.
#include "framework/bitmap/undo/Undo.h"

namespace QZ {

class ChainArc;

class FBitmap::UndoFBitmapSerial : public FBitmap::UndoBase {
public:
    // Archives of this block size.
    static constexpr int kBlockSize = 262144;

    // givenTiles: the filter hands over its new tiles (noteTiles); without
    // it the record watches ordinary writes (noteTile). Throws ErrNoMemory.
    UndoFBitmapSerial(FBitmap *bitmap, bool givenTiles);
    ~UndoFBitmapSerial() override;

    void noteTile(int col, int row) override;
    // The new tiles of tile (col, row), before they are stored: one per
    // colour plane, and the new alpha-mask tile (or none).
    void noteTiles(int col, int row, const TileSet16 &newTiles, const Tile16 *newMask);
    // Ends recording; must come before the first toggle.
    void finish();
    void toggle(bool notify) override;
    void release() override;
    int32_t memorySize() override;

    ChainArc *changes; // owned
    ChainArc *tiles;   // owned
    FBitmap *bitmap;   // not owned
    uint8_t applied;
    uint8_t givenTiles;
    CacheFBitmap *grid; // owned, only without givenTiles

private:
    void storeTile(FBitmap *plane, int index, int col, int row, const Tile16 *newTile);
};

} // namespace QZ
