#pragma once
// The mesh pattern presets: ready-made grids of bezier nodes, numbered 0 to
// 79, and the plain grid as -1, in the unit square (y grows downward).
#include "framework/core/Array.h"
#include "framework/core/Point.h"

#include <cstdint>
#include <memory>

namespace QZ {
namespace FStroke {

// cols x rows cells; (cols + 1) x (rows + 1) nodes row by row from the top
// left, each five points: the node, then its handles up, right, down and
// left. A handle with no neighbour that way is (0, 0).
struct MeshPatternGrid {
    int32_t columns = 0;
    int32_t rows = 0;
    bool generated = false; // a generated preset (28 to 79), not a corner one
    Array<TmpPoint<float>> points;
};

// The preset at strength (1 the pattern, 0 the regular grid of its size,
// blended linearly); none for an index outside -1 to 79.
std::unique_ptr<MeshPatternGrid> meshPattern(int32_t index, float strength);

// Empties list, then appends the preset's border as one closed chain of
// cubic segments from the top-left node clockwise: 1 + 6 (cols + rows)
// points. Stays empty for an index outside the presets.
void meshPatternOutline(Array<TmpPoint<float>> &list, int32_t index, float strength);

} // namespace FStroke
} // namespace QZ
