#pragma once
// The layer-tree renderers of zoomed views. Their entries are members of the
// layer object, defined in this library:
//
//   void QZ::FBitmap::drawTiles(TileRGB16 &out, Tile16 &alpha, Point tilePos, int n, float scale,
//                              bool mayStore);
//   void QZ::FBitmap::drawTiles8(TileRGB8 &out, Tile8 &alpha, Point tilePos, int n, float scale,
//                               bool mayStore);
//
// with their workers renderTreeTile16/8, reducedCoverage16/8 and
// renderLeafTile16/8 (framework/bitmap/base/FBitmap.h). This header adds the
// position arithmetic they share with their callers.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

namespace QZ {

// The source area of one display tile: the zoom key (1/n for n != 0, else
// the scale), the source size, origin and last pixel per axis.
struct ReducedArea {
    float scale;
    int width, height;
    FBitmap::Point origin;
    FBitmap::Point last;
};

// The 16.16 source position of a display position: (n x << 16, n y << 16)
// for n != 0, else (k x, k y) with k = trunc(65536 / scale) in single
// precision.
FBitmap::Point toFixedPosition(FBitmap::Point tilePos, int n, float scale);
ReducedArea reducedSourceArea(FBitmap::Point pos, int n, float scale);
// Both coordinates divided rounding toward minus infinity, in place.
void floorDividePoint(FBitmap::Point &p, int dx, int dy);
// The display position of a 16.16 source position (truncating division).
FBitmap::Point displayPosition(FBitmap::Point pos, int n, float scale);

} // namespace QZ
