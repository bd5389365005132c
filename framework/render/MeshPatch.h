#pragma once
// The rasterizer's bicubic patch of a mesh warp, as the vector model hands
// patches out (UnitMesh::patches, which the rasterizer calls patchGrid).
#include "framework/core/Point.h"
#include "framework/core/Rect.h"

namespace QZ {
namespace FStroke {

// Sixteen control points, row-major 4 x 4: row 0 the top edge from the
// top-left node, row 3 the bottom edge, columns 0 and 3 the side edges.
struct MeshPatch {
    TmpPoint<float> points[16];

    void offset(float dx, float dy)
    {
        for (TmpPoint<float> &p : points)
            p += TmpPoint<float>(dx, dy);
    }
    // The extremes of the 16 points into left, right, top and bottom; the
    // rectangle's valid flag is left as it was.
    void bounds(FloatRect &out) const;
};

// Completes the four inner points from the border, each as the parallelogram
// of its corner's two neighbours (the rasterizer's completeInner):
// (1, 1) = (1, 0) + (0, 1) - (0, 0), and likewise at the other corners.
inline void completePatch(TmpPoint<float> *p)
{
    auto at = [p](int row, int column) -> TmpPoint<float> & { return p[row * 4 + column]; };
    auto complete = [&at](int row, int column, int cornerRow, int cornerColumn) {
        const TmpPoint<float> &c = at(cornerRow, cornerColumn);
        const TmpPoint<float> &a = at(row, cornerColumn);
        const TmpPoint<float> &b = at(cornerRow, column);
        at(row, column) = TmpPoint<float>(a.x + b.x - c.x, a.y + b.y - c.y);
    };
    complete(1, 1, 0, 0);
    complete(1, 2, 0, 3);
    complete(2, 1, 3, 0);
    complete(2, 2, 3, 3);
}

} // namespace FStroke
} // namespace QZ
