#pragma once
#include "framework/bitmap/base/FBitmap.h"

namespace QZ {

// A list of single-plane coverage bitmaps (alpha masks, clip masks,
// selection channels), each at its own offset, whose product limits where an
// operation acts. Empty entries and invisible masks are skipped.
using MaskList = Array<FBitmap *>;

// The product of the masks at the tile position (uniform 0xFFFF for an empty
// list). A bounded mask covers nothing outside its own rectangle.
void combineLayerTiles(FBitmap::Tile16 &out, const MaskList &masks, FBitmap::Point tile);

// The area of `bitmap` (moved by `offset` when given) that the masks leave
// open, in pixels and in tile indices (floor division by 64).
void layerListBounds(IntRect &pixels, IntRect &tiles, FBitmap *bitmap, const MaskList &masks,
                     const FBitmap::Point *offset);

} // namespace QZ
