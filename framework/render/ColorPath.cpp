#include "framework/core/PlaneGeometry.h"
#include "framework/core/Polygon.h"
#include "framework/render/PathOps.h"
#include "framework/render/RenderStroke.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Base.h"

#include <cmath>

// A path unit's first attribute drawn through the slots. The colour case
// fills a closed path and outlines it; an open path is a line that may end
// in arrowheads.

namespace QZ {
namespace FStroke {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A chain of cubic segments (3n + 1 control points) as a polyline: each
// segment's start, the subdivision of a curved one, the last point. Fewer
// than four control points give no points.
void flattenChain(const TmpPolygon<float> &chain, float tolerance, TmpPolygon<float> &out)
{
    out.removeAll();
    out.closed = chain.closed;
    if (chain.count < 4)
        return;
    chain.flattenBeziers(out, tolerance, 16, true);
}

// The length of an arrow cut for a line of whole side widths a and b.
float arrowCut(float a, float b, float factor, float angle)
{
    return static_cast<float>((a + b) * factor * 0.5 / std::cos(angle * kPi / 360) * 0.75);
}

} // namespace

void RenderStroke::drawPath(const TmpPolyPolygon<float> &path, const Attr *attribute, void *context,
                            int outlineMode)
{
    if (!attribute || path.count == 0)
        return;
    switch (attribute->kind()) {
    case KindAttrColor:
        drawColorPath(path, *static_cast<const AttrColor *>(attribute), context);
        break;
    case KindAttrString:
        drawTextPath(path, *static_cast<const AttrString *>(attribute), context, outlineMode);
        break;
    case KindAttrBitmapFrame:
        drawFramePath(path, *static_cast<const AttrBitmapFrame *>(attribute), context);
        break;
    case KindAttrRoad:
        drawRoadPath(path, *static_cast<const AttrRoad *>(attribute), context);
        break;
    default:
        break;
    }
}

void RenderStroke::drawColorPath(const TmpPolyPolygon<float> &path, const AttrColor &a, void *context)
{
    resetWork();
    const Cat *fillCat = a.fillCat, *lineCat = a.lineCat;
    const float opacity = a.opacity;
    bool deferredFill = false;

    if (fillCat) {
        polygons.removeAll();
        for (int i = 0; i < path.count; ++i) {
            TmpPolygon<float> flat(path.items[i].closed != 0, 1000, 100);
            flattenChain(path.items[i], 2.0f, flat);
            polygons.add(flat);
        }
        if (!lineCat || opacity >= 1.0f)
            fillPolygons(context, polygons, fillCat, opacity, 0);
        else
            deferredFill = true; // painted with the line, as one shape
    }
    if (!lineCat)
        return;

    const float widthA = a.penExtent1, widthB = a.penExtent2;
    TmpPolygon<float> &line = flattened;
    for (int i = 0; i < path.count; ++i) {
        flattenChain(path.items[i], 5.0f, line);
        TmpPoint<float> startTip, startBase, endTip, endBase;
        if (line.count >= 2) {
            startTip = line.items[0];
            startBase = line.items[1];
            endTip = line.items[line.count - 1];
            endBase = line.items[line.count - 2];
        }
        const float total = (widthA + widthB) * scale;
        if (total < 2 && a.startArrowStyle == 0 && a.endArrowStyle == 0) {
            if (deferredFill)
                polylineEdged(context, line, lineCat, 1, widthA, widthB, line, fillCat, 1, opacity);
            else // in page units: the target scales the width
                polyline(context, 0, line, widthA + widthB, lineCat, opacity, 1, nullptr, nullptr);
            continue;
        }
        // Whole side widths that keep the whole width.
        const float sideA = std::trunc(widthA);
        const float sideB = std::trunc(widthB + (widthA - std::trunc(widthA)));

        if (a.startArrowStyle != 0 && line.count > 0) {
            const TmpPoint<float> before = line.items[0];
            trimPolylineStart(line, arrowCut(sideA, sideB, a.startArrowSize, a.startArrowAngle));
            if (line.items[0] != before)
                startBase = line.items[0];
        }
        if (a.endArrowStyle != 0 && line.count > 0) {
            const TmpPoint<float> before = line.items[line.count - 1];
            line.reversePoints();
            trimPolylineStart(line, arrowCut(sideA, sideB, a.endArrowSize, a.endArrowAngle));
            line.reversePoints();
            if (line.items[line.count - 1] != before)
                endBase = line.items[line.count - 1];
        }

        if (snap) {
            for (int k = 0; k < line.count; ++k)
                line.items[k] = TmpPoint<float>(std::floor(line.items[k].x), std::floor(line.items[k].y));
        }
        polygons.removeAll();
        offsetPolyline(polygons, line, sideA, sideB);
        if (!line.closed) {
            makeArrowHead(startTip, startBase, a.startArrowStyle, a.startArrowAngle,
                          (widthA + widthB) * a.startArrowSize, polygons, false);
            makeArrowHead(endTip, endBase, a.endArrowStyle, a.endArrowAngle, (widthA + widthB) * a.endArrowSize,
                          polygons, true);
        }
        if (deferredFill) {
            TmpPolyPolygon<float> centre;
            centre.add(line);
            fillPolygonsEdged(context, centre, fillCat, 0, polygons, lineCat, 1, opacity);
        } else {
            fillPolygons(context, polygons, lineCat, opacity, 1);
        }
    }
}

} // namespace FStroke
} // namespace QZ
