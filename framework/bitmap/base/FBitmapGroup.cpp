#include "framework/bitmap/base/FBitmapGroup.h"

#include "framework/core/OwnPtr.h"
#include "framework/core/colour/FColor.h"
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
        const bool single = m.kind == ColorModel::KindGray || m.kind == ColorModel::KindIndex;
        if (single && taken)
            continue;
        colorModel = m;
        taken = true;
    }
}

void FBitmapGroup::setColorModel(ColorModel *model)
{
    if (model == explicitModel)
        return;
    delete explicitModel;
    explicitModel = model;
    // Descendants read their palette and channels through the group.
    struct Mark {
        static void tree(FBitmap *b)
        {
            b->colorsStale = 1;
            for (int i = 0; i < b->layerCount(); ++i)
                if (FBitmap *l = b->layerAt(i))
                    tree(l);
        }
    };
    Mark::tree(this);
    rebuildColors();
    colorsStale = 0;
}

void FBitmapGroup::getPlaneTilesImpl(TileSet16 &out, Point)
{
    // No pixels of its own: one empty tile per channel.
    const ColorModel &m = colors();
    const int n = m.kind == ColorModel::KindMulti ? m.colors.count : FColor::channelCount(m.kind);
    out.count = 0;
    const Tile16 empty(0);
    for (int i = 0; i < n && i < 4; ++i)
        out.add(empty);
}

} // namespace QZ
