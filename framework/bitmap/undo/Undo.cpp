#include "framework/bitmap/transform/Transform.h"
#include "framework/bitmap/undo/Undo.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/stroke/Undo.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

namespace QZ {

// ---- UndoAry ----------------------------------------------------------------

FBitmap::UndoAry::~UndoAry()
{
    for (int i = count - 1; i >= 0; --i)
        delete items[i];
    removeAll();
}

void FBitmap::UndoAry::toggle(bool notify)
{
    if (applied) {
        for (int i = count - 1; i >= 0; --i)
            items[i]->toggle(notify);
        applied = 0;
    } else {
        for (int i = 0; i < count; ++i)
            items[i]->toggle(notify);
        applied = 1;
    }
}

void FBitmap::UndoAry::release()
{
    for (int i = 0; i < count; ++i)
        items[i]->release();
}

void FBitmap::UndoAry::compressIdleTiles()
{
    for (int i = 0; i < count; ++i)
        items[i]->compressIdleTiles();
}

int32_t FBitmap::UndoAry::memorySize()
{
    int32_t n = 28;
    for (int i = 0; i < count; ++i)
        n += items[i]->memorySize();
    return n;
}

namespace {

// The move records that collapse into one step: same class on both sides.
bool sameMoveClass(FBitmap::UndoBase *a, FBitmap::UndoBase *b)
{
    if (dynamic_cast<FBitmap::UndoOffsetSelection *>(a))
        return dynamic_cast<FBitmap::UndoOffsetSelection *>(b) != nullptr;
    if (dynamic_cast<FBitmap::UndoActiveChildMove *>(a))
        return dynamic_cast<FBitmap::UndoActiveChildMove *>(b) != nullptr;
    return false;
}

} // namespace

bool FBitmap::UndoAry::canMerge(UndoBase *other)
{
    if (!other)
        return false;
    if (count == 0)
        return true;
    UndoBase *last = items[count - 1];
    auto *otherAry = dynamic_cast<UndoAry *>(other);
    UndoBase *single = otherAry && otherAry->count == 1 ? otherAry->items[0] : nullptr;
    if (last->canMerge(other) || (single && last->canMerge(single)))
        return true;
    return sameMoveClass(last, other) || (single && sameMoveClass(last, single));
}

void FBitmap::UndoAry::merge(UndoBase *other)
{
    if (!other)
        return;
    if (auto *o = dynamic_cast<UndoAry *>(other)) {
        reserve(o->count);
        for (int i = 0; i < o->count; ++i)
            append(o->items[i]);
        o->removeAll();
        delete o;
        return;
    }
    append(other);
}

// ---- UndoPath ---------------------------------------------------------------

FBitmap::UndoPath::~UndoPath() { delete pathUndo; }

void FBitmap::UndoPath::toggle(bool)
{
    if (pathUndo)
        pathUndo->Do();
}

int32_t FBitmap::UndoPath::memorySize() { return pathUndo ? pathUndo->memorySize() : 0; }

bool FBitmap::UndoPath::canMerge(UndoBase *other)
{
    auto *o = dynamic_cast<UndoPath *>(other);
    return o && pathUndo && o->pathUndo && pathUndo->canMerge(o->pathUndo);
}

void FBitmap::UndoPath::merge(UndoBase *other)
{
    auto *o = dynamic_cast<UndoPath *>(other);
    if (!o || !pathUndo || !o->pathUndo)
        return;
    FStroke::UndoAry *taken = o->pathUndo;
    o->pathUndo = nullptr;
    pathUndo->absorb(taken);
}

// ---- UndoSwapContent -----------------------------------------------------------

FBitmap::UndoSwapContent::~UndoSwapContent() { delete kept; }

void FBitmap::UndoSwapContent::toggle(bool)
{
    if (!target || !kept)
        return;
    target->swapContentWith(kept, true);
    if (notifyRoot && target->root)
        target->root->markCachesTree(true);
}

void FBitmap::UndoSwapContent::release()
{
    delete kept;
    kept = nullptr;
}

int32_t FBitmap::UndoSwapContent::memorySize() { return kept ? kept->memorySize(true) : 0; }

void FBitmap::UndoSwapContent::compressIdleTiles()
{
    if (kept)
        kept->compressTree();
}

// ---- UndoChg and Undo ---------------------------------------------------------

void FBitmap::UndoChg::swapTileRect(const IntRect &tiles)
{
    // The grid's size is the record's business; the kind clamps in swapTile.
    for (int row = tiles.top; row <= tiles.bottom; ++row)
        for (int col = tiles.left; col <= tiles.right; ++col)
            swapTile(col, row, true);
}

FBitmap::Undo::Undo(FBitmap *t, bool withMask) : target(t), copy(nullptr), grid(t), passMarks(nullptr)
{
    grid.setAll(false); // a new grid starts with every tile set
    copy = t->createSameKind(t->width, t->height, t->createFlags, withMask);
}

FBitmap::Undo::~Undo()
{
    delete passMarks;
    delete copy;
}

bool FBitmap::Undo::isNoted(int col, int row) const
{
    return col >= 0 && row >= 0 && col < grid.tilesWide && row < grid.tilesHigh &&
           const_cast<CacheFBitmap &>(grid).isTileSet(Cache::Tile(col, row));
}

void FBitmap::Undo::noteTile(int col, int row)
{
    if (!copy || col < 0 || row < 0 || col >= grid.tilesWide || row >= grid.tilesHigh || isNoted(col, row))
        return;
    // Copy first: a failed copy leaves the tile unnoted, so a retry stores it.
    copy->copyTileFrom(col, row, col, row, target, true);
    if (copy->alphaMask && target->alphaMask)
        copy->alphaMask->copyTileFrom(col, row, col, row, target->alphaMask, true);
    grid.setTile(Cache::Tile(col, row), true);
}

void FBitmap::Undo::swapOne(int col, int row, bool notify)
{
    target->swapTileWith(col, row, copy, notify);
    if (target->alphaMask && copy->alphaMask)
        target->alphaMask->swapTileWith(col, row, copy->alphaMask, notify);
}

void FBitmap::Undo::toggle(bool notify)
{
    if (!copy)
        return;
    for (int row = 0; row < grid.tilesHigh; ++row)
        for (int col = 0; col < grid.tilesWide; ++col)
            if (isNoted(col, row))
                swapOne(col, row, notify);
}

void FBitmap::Undo::swapTile(int col, int row, bool notify)
{
    if (copy && isNoted(col, row))
        swapOne(col, row, notify);
}

void FBitmap::Undo::restoreOne(int col, int row, bool notify)
{
    target->copyTileFrom(col, row, col, row, copy, notify);
    if (target->alphaMask && copy->alphaMask)
        target->alphaMask->copyTileFrom(col, row, col, row, copy->alphaMask, notify);
}

void FBitmap::Undo::restoreTile(int col, int row, bool notify)
{
    if (copy && isNoted(col, row))
        restoreOne(col, row, notify);
}

void FBitmap::Undo::restoreAll(bool notify)
{
    if (!copy)
        return;
    for (int row = 0; row < grid.tilesHigh; ++row)
        for (int col = 0; col < grid.tilesWide; ++col)
            if (isNoted(col, row))
                restoreOne(col, row, notify);
}

bool FBitmap::Undo::savedTilesEqual(const TileSet16 &tiles, Point tile)
{
    const int col = tile.x / 64, row = tile.y / 64;
    return copy && passMarks && passMarks->isTileSet(Cache::Tile(col, row)) && copy->planeTilesEqual(tiles, col, row);
}

bool FBitmap::Undo::savedMaskTileEquals(const Tile16 &tile, Point at)
{
    const int col = at.x / 64, row = at.y / 64;
    return copy && copy->alphaMask && passMarks && passMarks->isTileSet(Cache::Tile(col, row)) &&
           copy->alphaMask->tileEquals(tile, col, row);
}

void FBitmap::Undo::beginNotePass()
{
    Cache *marks = new Cache;
    marks->copyFrom(grid);
    delete passMarks;
    passMarks = marks;
    grid.setAll(false);
}

void FBitmap::Undo::endNotePass(bool notify)
{
    if (!passMarks)
        return;
    if (copy) {
        TileSet16 empty;
        const int channels = copy->channelCount();
        for (int i = 0; i < channels && i < 4; ++i)
            empty.add(Tile16());
        const Tile16 emptyMask;
        for (int row = 0; row < grid.tilesHigh; ++row)
            for (int col = 0; col < grid.tilesWide; ++col) {
                if (!passMarks->isTileSet(Cache::Tile(col, row)) || isNoted(col, row))
                    continue;
                const Point at(col * 64, row * 64);
                copy->putPlaneTiles(empty, at, false);
                if (copy->alphaMask)
                    copy->alphaMask->putTile(emptyMask, at, false);
                if (notify)
                    target->invalidateRect(IntRect(at.x, at.y, at.x + 63, at.y + 63), true);
            }
    }
    delete passMarks;
    passMarks = nullptr;
}

void FBitmap::Undo::release()
{
    FBitmap *fresh = target->createSameKind(target->width, target->height, target->createFlags, true);
    delete copy;
    copy = fresh;
    grid.setAll(false);
}

int32_t FBitmap::Undo::memorySize() { return copy ? copy->memorySize(true) : 0; }

void FBitmap::Undo::compressIdleTiles()
{
    if (copy)
        copy->compressTree();
}

// ---- Selection channels ---------------------------------------------------------

FBitmap::UndoNewSelectionBase::UndoNewSelectionBase(FBitmapRoot *r, int ch, bool takeNow)
    : root(r), channel(ch), saved(nullptr), taken(0), slotsBefore(r ? r->childCount() : 0)
{
    if (takeNow && root && channel >= 0 && channel < root->childCount()) {
        saved = root->childAt(channel);
        root->setChildAt(channel, nullptr, true);
        taken = 1;
    }
}

FBitmap::UndoNewSelectionBase::~UndoNewSelectionBase() { delete saved; }

void FBitmap::UndoNewSelectionBase::toggle(bool notify)
{
    if (!root || channel < 0)
        return;
    if (taken && channel >= root->childCount())
        root->ensureChannelSlots(channel);
    if (channel >= root->childCount())
        return;
    FBitmap *current = root->childAt(channel);
    FBitmap *next = taken ? saved : nullptr;
    auto flip = [&] {
        if (taken) {
            saved = nullptr;
            // The slot's owner is the root; what it held there is unlinked now.
            if (current != next)
                delete current;
            taken = 0;
            return;
        }
        saved = current;
        taken = 1;
        // The empty slots the edit added after the record was made go too.
        for (int last = root->childCount() - 1; last >= slotsBefore && !root->childAt(last); --last)
            root->removeChild(last);
    };
    if (next != current) {
        // Whatever fails, the record goes by what the slot holds afterwards.
        try {
            root->setChildAt(channel, next, true);
        } catch (...) {
            if (root->childAt(channel) == next)
                flip();
            throw;
        }
    }
    flip();
    if (notify && current)
        root->markCachesTree(true);
}

void FBitmap::UndoNewSelectionBase::release()
{
    delete saved;
    saved = nullptr;
    taken = 0;
}

void FBitmap::UndoNewSelectionBase::compressIdleTiles()
{
    if (saved)
        saved->compressTree();
}

void FBitmap::UndoRevSelection::toggle(bool)
{
    if (root && channel >= 0 && channel < root->childCount())
        if (FBitmap *ch = root->childAt(channel))
            ch->invert(true);
}

// ---- Active layers and layer lists ---------------------------------------------

FBitmap::UndoActiveChild::UndoActiveChild(FBitmapRoot *r, const Array<FBitmap *> &list, bool now)
    : root(r), layers(0, 16), activeNow(now ? 1 : 0)
{
    layers.assign(list, true);
}

void FBitmap::UndoActiveChild::toggle(bool)
{
    if (!root)
        return;
    if (activeNow) {
        for (int i = 0; i < layers.count; ++i)
            root->removeActive(layers.items[i]);
        activeNow = 0;
    } else {
        for (int i = 0; i < layers.count; ++i)
            root->toggleActive(layers.items[i], false);
        activeNow = 1;
    }
}

void FBitmap::UndoActiveChildMove::toggle(bool)
{
    if (!root)
        return;
    move = Point(-move.x, -move.y);
    root->moveActiveLayers(move, true);
}

FBitmap::UndoChildBase::~UndoChildBase()
{
    if (owns && held)
        delete child;
}

void FBitmap::UndoChildBase::toggle(bool)
{
    if (!parent)
        return;
    if (held) {
        if (child) {
            // With room made the insert takes the layer in every case.
            parent->layers.reserve(1);
            FBitmap *back = child;
            child = nullptr;
            held = 0;
            const int n = parent->layerCount();
            parent->insertLayer(index >= 0 && index < n ? index : -1, back, true);
        }
        child = nullptr;
        held = 0;
    } else {
        const int at = index < 0 ? parent->layerCount() - 1 : index;
        if (at >= parent->layerCount())
            return;
        if (at >= 0) {
            child = parent->layerAt(at);
            parent->removeLayer(at, true);
        }
        held = 1;
    }
}

void FBitmap::UndoChildBase::release()
{
    if (owns && held)
        delete child;
    child = nullptr;
    held = 0;
}

int32_t FBitmap::UndoChildBase::memorySize() { return 24 + (owns && held && child ? child->memorySize(true) : 0); }

void FBitmap::UndoChildBase::compressIdleTiles()
{
    if (held && child)
        child->compressTree();
}

// ---- Sizes, offsets and turns -------------------------------------------------------

void FBitmap::UndoOffset::toggle(bool)
{
    if (!target)
        return;
    const Point was = target->offset;
    target->setOffset(offset, true);
    offset = was;
}

void FBitmap::UndoOffsetSelection::toggle(bool notify)
{
    UndoOffset::toggle(notify);
    if (target && target->root)
        target->root->markCachesTree(true);
}

void FBitmap::UndoWidthHeight::toggle(bool)
{
    if (!target)
        return;
    const int w = target->width, h = target->height;
    const Point was = target->offset;
    target->setSize(width, height);
    width = w;
    height = h;
    if (withOffset) {
        target->setOffset(offset, true);
        offset = was;
    }
}

void FBitmap::UndoRot90::toggle(bool)
{
    if (!target)
        return;
    turns = (4 - (turns % 4 + 4) % 4) % 4;
    FBitmap *turned = QZ::rotate90(*target, turns, true);
    if (!turned)
        return;
    turned->setOffset(target->offset, true);
    target->swapContentWith(turned, true);
    delete turned;
}

} // namespace QZ
