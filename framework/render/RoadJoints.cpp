// Joints of road bands: the mitred corners between consecutive segments of
// one path, and between the open ends of two roads of one category that
// meet, computed by the first road of a pair to be drawn for both.
#include "framework/core/PlaneGeometry.h"
#include "framework/render/RenderStroke.h"
#include "framework/render/RoadGeometry.h"
#include "framework/render/Road_p.h"
#include "framework/stroke/AttrRoad.h"

#include <cmath>

namespace QZ {
namespace FStroke {

namespace {

using FPt = TmpPoint<float>;

// The unit normal (-d.y, d.x) of d.
FPt normalOf(const FPt &d) { return unitOrDown(FPt(-d.y, d.x)); }

// A corner no farther than limit from its end point.
FPt limited(const FPt &corner, const FPt &from, float limit)
{
    const FPt d = corner - from;
    const float l = d.length();
    if (!(l > limit))
        return corner;
    return FPt(from.x + d.x / l * limit, from.y + d.y / l * limit);
}

// Where the line through p along d meets the line through q along e, with
// the parameters along both.
bool meet(const FPt &p, const FPt &d, const FPt &q, const FPt &e, FPt &at, float &r, float &s)
{
    return intersectLinesAt(d.x, d.y, &p, e.x, e.y, &q, &at, &r, &s);
}

} // namespace

RoadEndRecord *RenderStroke::findRoadEnd(const FPt &point, const AttrRoad &road)
{
    const int which = roadEndList(road.roadClass);
    if (which < 0)
        return nullptr;
    const Array<RoadEndBlock *> &list = roadEnds[which];
    for (int b = 0; b < list.count; ++b) {
        RoadEndBlock *block = list.items[b];
        for (int i = 0; i < block->used; ++i) {
            RoadEndRecord &r = block->records[i];
            if (!r.partner && r.road != &road && std::fabs(r.end.x - point.x) < 1 && std::fabs(r.end.y - point.y) < 1)
                return &r;
        }
    }
    return nullptr;
}

void RenderStroke::joinRoadEnds(const AttrRoad &road, const FPt &E, const FPt &I, bool atEnd, bool always)
{
    RoadEndRecord *P = findRoadEnd(E, road);
    if (!P)
        return;
    P->partner = &road;
    RoadEndRecord *O = atEnd ? road.endEnd : road.startEnd;
    if (!O)
        return;
    if (road.getWidth() != P->road->getWidth()) {
        O->unjoinable = P->unjoinable = 1;
        return;
    }
    const float h1 = road.getWidth() * 0.5f, h2 = P->road->getWidth() * 0.5f, limit = 2 * road.getWidth();
    const FPt d = I - E, dP = P->inner - P->end;
    const FPt u1 = normalOf(d), u2 = normalOf(dP);
    // corner 0 joins road's side at -u1 with P's side at +u2, corner 1 the
    // other two. At a path's end -u1 is road's + side, at its start its -
    // side; the same holds for P.
    for (int corner = 0; corner < 2; ++corner) {
        const float sign = corner == 0 ? 1.0f : -1.0f;
        FPt at;
        float r = 0, s = 0;
        if (!meet(along(E, u1, -sign * h1), d, along(P->end, u2, sign * h2), dP, at, r, s))
            continue;
        if (!always && !(r < 0 && s < 0))
            continue;
        at = limited(at, E, limit);
        const bool ownA = (corner == 0) == atEnd, otherA = (corner == 0) != (P->atEnd != 0);
        (ownA ? O->joinA : O->joinB) = at;
        (ownA ? O->aSet : O->bSet) = 1;
        (otherA ? P->joinA : P->joinB) = at;
        (otherA ? P->aSet : P->bSet) = 1;
        O->partner = P->road;
        // Both sides of the joint get their corner: stopping at the first
        // would leave the outer corner open wherever it is the second.
    }
}

void RenderStroke::joinPathEnds(const AttrRoad &road, const TmpPolygon<float> &path, TmpPolygon<float> &plusSide,
                                TmpPolygon<float> &minusSide, bool atStart, bool atEnd, bool always)
{
    for (int e = 0; e < 2; ++e) {
        const bool end = e == 1;
        if (!(end ? atEnd : atStart))
            continue;
        RoadEndRecord *record = end ? road.endEnd : road.startEnd;
        if (!record)
            continue;
        if (!record->partner && path.count > 3) {
            FPt endPoint, inner;
            bezierEndAndInner(path.items + (end ? path.count - 4 : 0), endPoint, inner, end);
            joinRoadEnds(road, endPoint, inner, end, always);
        }
        if (!record->partner)
            continue;
        if (end) {
            if (record->aSet)
                plusSide.append(record->joinA);
            if (record->bSet)
                minusSide.append(record->joinB);
        } else {
            if (record->aSet)
                plusSide.prepend(record->joinA);
            if (record->bSet)
                minusSide.prepend(record->joinB);
        }
    }
}

void RenderStroke::segmentJoin(const AttrRoad &road, const FPt a[4], const FPt b[4], SegmentJoin &out, bool always)
{
    FPt E, beforeE, S, afterS;
    bezierEndAndInner(a, E, beforeE, true);
    bezierEndAndInner(b, S, afterS, false);
    const FPt d1 = E - beforeE, d2 = afterS - S;
    const FPt u1 = normalOf(d1), u2 = normalOf(d2);
    const float h = road.getWidth() * 0.5f, limit = 2 * road.getWidth();
    out.minusSet = out.plusSet = 0;
    for (int side = 0; side < 2; ++side) {
        const float sign = side == 0 ? -1.0f : 1.0f;
        const FPt from = along(E, u1, sign * h);
        FPt &point = side == 0 ? out.minusPoint : out.plusPoint;
        uint8_t &set = side == 0 ? out.minusSet : out.plusSet;
        point = from;
        FPt at;
        float r = 0, s = 0;
        if (meet(from, d1, along(S, u2, sign * h), d2, at, r, s) && (always || (r > 0 && s < 0))) {
            point = limited(at, E, limit);
            set = 1;
        }
    }
}

} // namespace FStroke
} // namespace QZ
