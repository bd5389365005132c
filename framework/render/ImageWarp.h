#pragma once
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class FBitmap;
class Plane8;
class Plane8Set;
class TileRGB16;
template <typename T> class TmpPolygon;
template <int W, int H> class PixBlk16;
namespace FStroke {
struct MeshPatch;
}

// Mapping a bitmap into a quadrilateral of an 8-bit footprint: colour planes
// (one per plane of the source) and a coverage mask, placed at an origin in
// target pixels. The source is read, never written. Memory failures throw
// ErrNoMemory; nothing else fails.

// One edge of a quadrilateral, footprint-relative, from corner index to
// corner index + 1.
struct ImageEdge {
    float x0, y0, x1, y1;
    int32_t index;
};

// Where a footprint row meets an edge: x, the edge's parameter t (0 at its
// start, 1 at its end) and the edge's index.
struct RowCrossing {
    float x;
    float t;
    int32_t index;
};

// The crossings of row y with the edges into out (room for count entries),
// sorted by x; crossings of exactly equal x merge into the last of them.
// Returns the number of distinct crossings. The first and last pixel rows
// an edge touches map onto its two ends.
int rowCrossings(const ImageEdge *edges, int count, float y, RowCrossing *out);

// The source mapped into quad (four corners: the source's top-left,
// top-right, bottom-right, bottom-left) clipped to clip (inclusive). planes
// get one plane per child of the source (the source itself when it has no
// children), mask the coverage, origin the footprint's top-left. False, with
// nothing produced, when the footprint misses clip or a mask of the source
// has another size than the source.
bool mapBitmapToQuad(const TmpPolygon<float> &quad, FBitmap *source, Plane8Set &planes, Plane8 &mask,
                     TmpPoint<float> &origin, bool nearest, const IntRect &clip);

// The source warped through the patch grid, cut (by walkMeshCells of
// MeshMapping.h) into cells about ten footprint pixels wide, each mapped
// like a quadrilateral; the later cell wins on a shared border. Results and failures as mapBitmapToQuad.
bool warpBitmapThroughMesh(const FStroke::MeshPatch *mesh, int columns, int rows, FBitmap *source, Plane8Set &planes,
                           Plane8 &mask, TmpPoint<float> &origin, bool nearest, const IntRect &clip);

// The tile supplier of the scaled engine for an image: an RGB source's
// three child tiles and its coverage (alpha times clip, the one mask, or
// opaque); any other source through the installed layer-tree renderer.
void fetchSourceTiles(FBitmap *source, TileRGB16 &colourTiles, PixBlk16<64, 64> &coverageTile,
                      TmpPoint<int> tilePosition);

} // namespace QZ
