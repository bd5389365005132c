#pragma once
// Points carried through the bezier patches of a mesh unit, and the cells a
// mesh warp is cut into.
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/render/MeshPatch.h"

namespace QZ {
namespace FStroke {

// The patch's surface at fractions (u across, v down); v comes first.
void evalPatch(const MeshPatch &patch, float v, float u, float &outX, float &outY);

// (x, y) in the unit square of a columns x rows grid (patches row by row) to
// the surface. Points outside extrapolate the border patch; u = 1 or v = 1
// stays in the last column or row. An empty grid maps nothing.
void mapThroughPatches(const MeshPatch *grid, int columns, int rows, float &x, float &y);

// corners: previous row k, previous row k + 1, current row k + 1, current
// row k; (s0, t0) - (s1, t1) the cell's span of the unit square.
using MeshCellCallback = void (*)(void *user, const TmpPoint<float> corners[4], float s0, float t0, float s1,
                                  float t1);

// Cuts the grid into across x down cells and hands each to callback, row
// by row. Throws ErrNoMemory when the two rows cannot be had.
void walkMeshCells(const MeshPatch *grid, int columns, int rows, int across, int down, MeshCellCallback callback,
                   void *user);

// Turns the points by orientation quarter turns inside a width x height box
// (an extent that is not positive leaves its coordinate at 0).
void orientInBox(TmpPolygon<float> &points, int orientation, float width, float height);

} // namespace FStroke
} // namespace QZ
