/*
 * Gives a layer group its colour model, body saving and content swap. An owned explicit model
 * wins; without one the model is derived from the visible layers. Setting a model rebuilds the
 * derived state at once, while making a sibling group copies the model and flags it stale. Models
 * pass between groups as separate copies, because each group deletes its own.
 */
#include "framework/bitmap/base/FBitmapGroup.h"

#include "framework/core/ARCBase.h"
#include "framework/core/BuffArc.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/colour/FColor.h"
#include "framework/core/colour/Palette.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

namespace QZ {

FBitmapGroup::~FBitmapGroup() { delete explicitModel; }

FBitmap *FBitmapGroup::newSameKind(int w, int h, uint8_t flags)
{
    OwnPtr<FBitmapGroup> g(new FBitmapGroup(w, h, flags));
    if (explicitModel) {
        g->explicitModel = new ColorModel(explicitModel->kind);
        *g->explicitModel = *explicitModel;
        g->colorsStale = 1;
    }
    return g.release();
}

void FBitmapGroup::rebuildColors()
{
    if (explicitModel) {
        colorModel = *explicitModel;
        return;
    }
    bool taken = false;
    for (int i = 0; i < layers.count; ++i) {
        FBitmap *l = layers.items[i];
        if (!l || !l->visible)
            continue;
        const ColorModel &m = l->colors();
        if (m.kind == ColorModel::KindNone)
            continue;
        // With visible layers grey, indexed, multi-channel, the grey model is taken, the indexed
        // one skipped and the multi-channel one wins. A grey layer after a multi-channel one
        // changes nothing.
        const bool single = m.kind == ColorModel::KindGray || m.kind == ColorModel::KindIndex;
        if (single && taken)
            continue;
        colorModel = m;
        taken = true;
    }
}

void FBitmapGroup::setColorModel(ColorModel *model)
{
    // Setting the same pointer again must stop here, or the delete below would free the model
    // about to be stored.
    if (model == explicitModel)
        return;
    delete explicitModel;
    explicitModel = model;
    // Descendants read their palette and channels through the group.
    markColorsDirty(true, true);
    rebuildColors();
    colorsStale = 0;
}

void FBitmapGroup::copyColorModelTo(FBitmapGroup *group)
{
    if (!group || !explicitModel)
        return;
    OwnPtr<ColorModel> m(new ColorModel(explicitModel->kind));
    *m.get() = *explicitModel;
    group->setColorModel(m.release());
}

FBitmap *FBitmapGroup::copyRectAs(FBitmapRoot *, int, int, bool, bool, bool, bool, PaletteCopyMap *map)
{
    OwnPtr<FBitmapGroup> g(new FBitmapGroup(width, height, createFlags));
    if (explicitModel) {
        const int t = explicitModel->kind;
        // Just the type is carried over, not the model's contents; an indexed model is built on
        // the map's palette copy.
        if (t != ColorModel::KindIndex)
            g->setColorModel(new ColorModel(t));
        else if (map)
            g->setColorModel(new ColorModel(t, map->copyFor(explicitModel->palette)));
    }
    return g.release();
}

void FBitmapGroup::saveBody(ARCBase &a, Progress *, PaletteWriteTable *table)
{
    if (a.version <= 0) {
        a.writeInt32(kBodyPlain);
        return;
    }
    a.writeInt32(kBodyBlock);
    // The model goes to a memory buffer first, because its byte count has to precede it in the
    // archive.
    BuffArc block(0x10000, 0x10000);
    block.version = a.version;
    block.level = a.level;
    block.writeInt32(explicitModel ? 1 : 0);
    if (explicitModel)
        explicitModel->write(block, true, table);
    block.writeInt32(0);
    a.writeInt32(block.size());
    a.write(block.data(), block.size());
}

void FBitmapGroup::swapContent(FBitmap *other, bool notify)
{
    if (!other || other == this)
        return;
    if (notify) {
        invalidateLayerArea(Point(0, 0), true);
        other->invalidateLayerArea(Point(0, 0), true);
    }
    // Both offsets and sizes are read before any setter runs, since the first setter overwrites a
    // value the other bitmap still needs.
    const Point mine = offset, theirs = other->offset;
    const int w = width, h = height, ow = other->width, oh = other->height;
    setOffset(theirs, true);
    other->setOffset(mine, true);
    setSize(ow, oh);
    other->setSize(w, h);
    if (notify) {
        invalidateLayerArea(Point(0, 0), true);
        other->invalidateLayerArea(Point(0, 0), true);
    }
    delete selectionCache;
    selectionCache = nullptr;
    delete other->selectionCache;
    other->selectionCache = nullptr;
}

void FBitmapGroup::getPlaneTilesImpl(TileSet16 &out, Point)
{
    // No pixels of its own: one empty tile per channel.
    const ColorModel &m = colors();
    // A multi-channel model is counted by its colour list; six colours still give four tiles, as
    // the loop stops there.
    const int n = m.kind == ColorModel::KindMulti ? m.colors.count : FColor::channelCount(m.kind);
    out.count = 0;
    const Tile16 empty(0);
    for (int i = 0; i < n && i < 4; ++i)
        out.add(empty);
}

} // namespace QZ
