#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"

// The labels of roads: markers at a point of a road's centre line (a name
// along the road, a name plate, a band, a ladder, a wave, side lines, a
// route sign), drawn on top of every road of a pass or measured for the
// editing view's guides.

namespace QZ {

class GStroke;

namespace FStroke {

class AttrRoad;
class RenderStroke;
class Unit;
struct RoadItem;

// One label of road along points (the road path's bezier control points,
// document units), at the label's own segment and position when segment is
// below 0. Each output may be null: anchor takes the label's point on the
// centre line, guides its four guide points and outline its outline (both
// replaced), shapes a hit-test polygon of its frame per drawn part
// (appended, owned by the caller). With a render stroke the label is drawn
// through its slots, its text along its baseline. Kinds 1, 2, 4, 7, 8, 10
// and 11 are drawn; picture symbols (3, 5, 6, 512) have no table to draw
// from and, like unknown kinds and a segment the road does not have,
// produce nothing but the anchor.
void drawRoadLabel(const TmpPolygon<float> &points, const AttrRoad &road, const RoadItem &label,
                   TmpPoint<float> *anchor, TmpPolygon<float> *guides, TmpPolygon<float> *outline,
                   Array<GStroke *> *shapes, RenderStroke *renderStroke, void *context, int segment, float position);

// drawRoadLabel along the unit's first curve; false when the unit has no
// curves.
bool drawRoadLabelOnUnit(Unit &unit, const AttrRoad &road, const RoadItem &label, TmpPoint<float> *anchor,
                         TmpPolygon<float> *guides, TmpPolygon<float> *outline, Array<GStroke *> *shapes,
                         RenderStroke *renderStroke, void *context, int segment, float position);

} // namespace FStroke
} // namespace QZ
