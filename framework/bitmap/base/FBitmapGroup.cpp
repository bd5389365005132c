#include "framework/bitmap/base/FBitmapGroup.h"

#include "framework/core/colour/FColor.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

namespace QZ {

FBitmap *FBitmapGroup::newSameKind(int w, int h, uint8_t flags) { return new FBitmapGroup(w, h, flags); }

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
