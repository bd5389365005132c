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

// The patch's surface at (u, v): the sum of the control points weighted by
// the cubic Bernstein weights of v down the rows and u across the columns.
void evalPatch(const FStroke::MeshPatch &patch, float v, float u, float &outX, float &outY);

// Cuts a columns x rows grid of patches (row by row) into across x down
// cells, evaluating the surface on the (across + 1) x (down + 1) grid of
// mesh parameters; the callback gets each cell's corners (in the order of a
// quadrilateral) and its parameter rectangle (s0, t0)-(s1, t1) in [0, 1].
using MeshCellCallback = void (*)(void *user, const TmpPoint<float> *corners, float s0, float t0, float s1,
                                  float t1);
void walkMeshCells(const FStroke::MeshPatch *grid, int columns, int rows, int across, int down,
                   MeshCellCallback callback, void *user);

// The source warped through the patch grid, cut into cells about ten
// footprint pixels wide, each mapped like a quadrilateral; the later cell
// wins on a shared border. Results and failures as mapBitmapToQuad.
bool warpBitmapThroughMesh(const FStroke::MeshPatch *mesh, int columns, int rows, FBitmap *source, Plane8Set &planes,
                           Plane8 &mask, TmpPoint<float> &origin, bool nearest, const IntRect &clip);

// The tile supplier of the scaled engine for an image: an RGB source's
// three child tiles and its coverage (alpha times clip, the one mask, or
// opaque); any other source through the installed layer-tree renderer.
void fetchSourceTiles(FBitmap *source, TileRGB16 &colourTiles, PixBlk16<64, 64> &coverageTile,
                      TmpPoint<int> tilePosition);

} // namespace QZ
