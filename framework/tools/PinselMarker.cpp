/*
 * Marks a point on the base bitmap with three outline shapes anchored there: a circle of radius 10
 * and two crossing lines of length 20. The circle alone carries the caller's id; the lines keep
 * -1.
 */
#include "framework/bitmap/base/FBitmap.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/Pinsel.h"

#include <memory>

namespace QZ {

void Pinsel::showCentreMarker(const PointF &point, int32_t id)
{
    if (!base)
        return;
    std::unique_ptr<GStroke> shapes[3] = {
        std::unique_ptr<GStroke>(new GStrokeOval(FloatRect(-10, -10, 10, 10), 0)),
        std::unique_ptr<GStroke>(new GStrokeLine(PointF(-10, 0), PointF(10, 0))),
        std::unique_ptr<GStroke>(new GStrokeLine(PointF(0, -10), PointF(0, 10))),
    };
    FBitmap::ShapeList list(0, 4);
    // Reserved while the smart pointers still own the shapes, so a failed allocation frees them.
    list.reserve(3);
    for (auto &s : shapes) {
        s->anchor = point;
        s->anchored = 1;
        s->shapeId = -1;
    }
    shapes[0]->shapeId = id;
    for (auto &s : shapes)
        list.append(s.release());
    try {
        base->setOutlineShapes(list, 0, true);
    } catch (...) {
        for (GStroke *s : list)
            delete s;
        throw;
    }
}

} // namespace QZ
