#pragma once
// The raster undo records: the step array and the records of tile copies,
// content swaps, selection channels, sizes, offsets and quarter turns.
#include "framework/bitmap/base/Caches.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Array.h"

namespace QZ {

class FBitmapRoot;
namespace FStroke { class UndoAry; }

// One undo step: records applied in order; toggling undoes them last to
// first, and again redoes them first to last.
class FBitmap::UndoAry : public FBitmap::UndoBase, public Array<FBitmap::UndoBase *> {
public:
    UndoAry() : Array<UndoBase *>(0, 16), applied(1) {}
    // Deletes the items from the last to the first.
    ~UndoAry() override;
    void toggle(bool notify) override;
    void release() override;
    int32_t memorySize() override;
    // An empty step takes anything; otherwise the last item decides, and
    // consecutive layer or selection moves collapse into one step.
    bool canMerge(UndoBase *other) override;
    void merge(UndoBase *other) override;
    void compressIdleTiles() override;

    uint8_t applied;
};

// A finished step of a path document's vector edits.
class FBitmap::UndoPath : public FBitmap::UndoBase {
public:
    explicit UndoPath(FStroke::UndoAry *undo) : pathUndo(undo) {}
    ~UndoPath() override;
    void toggle(bool notify) override;
    void release() override {}
    int32_t memorySize() override;
    bool canMerge(UndoBase *other) override;
    void merge(UndoBase *other) override;

    FStroke::UndoAry *pathUndo; // owned
};

// The whole content of a bitmap against a kept one.
class FBitmap::UndoSwapContent : public FBitmap::UndoBase {
public:
    UndoSwapContent(FBitmap *target, FBitmap *kept, bool notifyRoot)
        : target(target), kept(kept), notifyRoot(notifyRoot ? 1 : 0)
    {
    }
    ~UndoSwapContent() override;
    void toggle(bool notify) override;
    void release() override;
    int32_t memorySize() override;
    void compressIdleTiles() override;

    FBitmap *target; // not owned
    FBitmap *kept;   // owned
    uint8_t notifyRoot;
};

// The tile-copy records' interface.
class FBitmap::UndoChg : public FBitmap::UndoBase {
public:
    virtual void restoreTile(int col, int row, bool notify) = 0;
    virtual void restoreAll(bool notify) = 0;
    virtual bool savedTilesEqual(const TileSet16 &tiles, Point tile) = 0;
    virtual bool savedMaskTileEquals(const Tile16 &tile, Point at) = 0;
    virtual void beginNotePass() = 0;
    virtual void endNotePass(bool notify) = 0;
    // Swaps each noted tile of a rectangle of tile indices (clamped to the
    // grid), rows outer, columns inner.
    virtual void swapTileRect(const IntRect &tiles);
    virtual void swapTile(int col, int row, bool notify) = 0;
};

// The old state of every tile noted while an edit runs, kept in a copy of
// the target (and of its alpha mask).
class FBitmap::Undo : public FBitmap::UndoChg {
public:
    // Throws ErrNoMemory when the copy cannot be had; nothing is left then.
    Undo(FBitmap *target, bool withMask);
    ~Undo() override;
    void noteTile(int col, int row) override;
    void toggle(bool notify) override;
    void release() override;
    int32_t memorySize() override;
    void compressIdleTiles() override;
    void restoreTile(int col, int row, bool notify) override;
    void restoreAll(bool notify) override;
    bool savedTilesEqual(const TileSet16 &tiles, Point tile) override;
    bool savedMaskTileEquals(const Tile16 &tile, Point at) override;
    void beginNotePass() override;
    void endNotePass(bool notify) override;
    void swapTile(int col, int row, bool notify) override;

    bool isNoted(int col, int row) const;

    FBitmap *target; // not owned
    FBitmap *copy;   // owned
    CacheFBitmap grid;
    Cache *passMarks; // owned

private:
    void swapOne(int col, int row, bool notify);
    void restoreOne(int col, int row, bool notify);
};

// A selection channel taken out of its root and put back.
class FBitmap::UndoNewSelectionBase : public FBitmap::UndoBase {
public:
    UndoNewSelectionBase(FBitmapRoot *root, int channel, bool takeNow);
    ~UndoNewSelectionBase() override;
    void toggle(bool notify) override;
    void release() override;
    int32_t memorySize() override { return 24; }
    void compressIdleTiles() override;

    FBitmapRoot *root; // not owned
    int32_t channel;
    FBitmap *saved; // owned
    uint8_t taken;
    // The root's channel slots when the record was made: slots its edit
    // added after that go with the channel on undo and come back on redo.
    int32_t slotsBefore;
};

// Built after a channel was made: undo removes it, redo restores it.
class FBitmap::UndoNewSelection : public FBitmap::UndoNewSelectionBase {
public:
    using UndoNewSelectionBase::UndoNewSelectionBase;
};

// Takes the channel away at once: undo puts it back.
class FBitmap::UndoDelSelection : public FBitmap::UndoNewSelectionBase {
public:
    using UndoNewSelectionBase::UndoNewSelectionBase;
};

// An inverted selection channel.
class FBitmap::UndoRevSelection : public FBitmap::UndoBase {
public:
    UndoRevSelection(FBitmapRoot *root, int channel) : root(root), channel(channel) {}
    void toggle(bool notify) override;
    void release() override {}
    int32_t memorySize() override { return 8; }

    FBitmapRoot *root; // not owned
    int32_t channel;
};

// A list of layers made active (activeNow 1) or no longer active (0): each
// toggle turns them the other way through the root.
class FBitmap::UndoActiveChild : public FBitmap::UndoBase {
public:
    // Throws ErrNoMemory when the list cannot be copied.
    UndoActiveChild(FBitmapRoot *root, const Array<FBitmap *> &layers, bool activeNow);
    void toggle(bool notify) override;
    void release() override { layers.removeAll(); }
    int32_t memorySize() override { return 32; }

    FBitmapRoot *root; // not owned
    Array<FBitmap *> layers; // not owned
    uint8_t activeNow;
};

// A move of the root's active layers: each toggle moves them back (their
// clip masks staying in place).
class FBitmap::UndoActiveChildMove : public FBitmap::UndoBase {
public:
    UndoActiveChildMove(FBitmapRoot *root, Point move) : root(root), move(move) {}
    void toggle(bool notify) override;
    void release() override {}
    int32_t memorySize() override { return 20; }

    FBitmapRoot *root; // not owned
    Point move;
};

// A layer out of (held) or in its parent's list at an index (-1: the last).
class FBitmap::UndoChildBase : public FBitmap::UndoBase {
public:
    UndoChildBase(FBitmap *parent, int index, FBitmap *child, bool held, bool owns)
        : parent(parent), child(child), index(index), held(held ? 1 : 0), owns(owns ? 1 : 0)
    {
    }
    // Deletes a held child the record owns.
    ~UndoChildBase() override;
    // A held child goes back in at index (appended when the index is not
    // inside the list); otherwise the layer at index (-1: the last; none
    // there: only the mark) comes out and is held.
    void toggle(bool notify) override;
    // Deletes a held child the record owns; nothing is held afterwards.
    void release() override;
    int32_t memorySize() override;
    void compressIdleTiles() override;

    FBitmap *parent; // not owned
    FBitmap *child;  // owned while held and owns
    int32_t index;
    uint8_t held;
    uint8_t owns;
};

// A layer removed from its parent: undo puts it back at its index.
class FBitmap::UndoChildDel : public FBitmap::UndoChildBase {
public:
    using UndoChildBase::UndoChildBase;
};

// A layer inserted at an index: undo takes it out again.
class FBitmap::UndoChildIns : public FBitmap::UndoChildBase {
public:
    UndoChildIns(FBitmap *parent, int index, bool owns) : UndoChildBase(parent, index, nullptr, false, owns) {}
};

// A layer appended: undo takes the last layer out again.
class FBitmap::UndoChildAdd : public FBitmap::UndoChildBase {
public:
    UndoChildAdd(FBitmap *parent, bool owns) : UndoChildBase(parent, -1, nullptr, false, owns) {}
};

// The offset of a bitmap against a stored one.
class FBitmap::UndoOffset : public FBitmap::UndoBase {
public:
    UndoOffset(FBitmap *target, Point offset) : target(target), offset(offset) {}
    void toggle(bool notify) override;
    void release() override {}
    int32_t memorySize() override { return 20; }

    FBitmap *target; // not owned
    Point offset;
};

// A moved selection channel: its root's caches are marked as well.
class FBitmap::UndoOffsetSelection : public FBitmap::UndoOffset {
public:
    using UndoOffset::UndoOffset;
    void toggle(bool notify) override;
};

// The size (and, with withOffset, the offset) of a bitmap without pixels.
class FBitmap::UndoWidthHeight : public FBitmap::UndoBase {
public:
    UndoWidthHeight(FBitmap *target, int width, int height, Point offset, bool withOffset)
        : target(target), width(width), height(height), offset(offset), withOffset(withOffset ? 1 : 0)
    {
    }
    void toggle(bool notify) override;
    void release() override {}
    int32_t memorySize() override { return 32; }

    FBitmap *target; // not owned
    int32_t width;
    int32_t height;
    Point offset;
    uint8_t withOffset;
};

// A bitmap's pixels turned by quarter turns: toggling turns back.
class FBitmap::UndoRot90 : public FBitmap::UndoBase {
public:
    UndoRot90(FBitmap *target, int turns) : target(target), turns(turns) {}
    void toggle(bool notify) override;
    void release() override {}
    int32_t memorySize() override { return 16; }

    FBitmap *target; // not owned
    int32_t turns;
};

// The tree list of the whole-tree operations.
struct TreeEntry {
    FBitmap *bitmap;
    bool hasPixels;
};
using TreeList = Array<TreeEntry>;

// Fills the list in collection order (alpha masks are never listed: they
// go with their owners).
void collectTree(FBitmap *bitmap, TreeList &list, bool intoLayers, bool withClipMasks, bool intoChildren,
                 bool includeThis);
// The placement of a bitmap turned (or scaled) with its parent.
void turnedPlacement(FBitmap *bitmap, int turns, FBitmap::Point &offset, int &width, int &height);
void scaledPlacement(FBitmap *bitmap, float fx, float fy, FBitmap::Point &offset, int &width, int &height);

} // namespace QZ
