// The drawing walk of a document and its road-end pre-pass. They reach the
// rasterizer only through its virtual slots and inline state; a program
// that draws has the rasterizer linked, and the walks that only collect
// curves live apart (BasisCurves.cpp) so that others need not.
#include "framework/render/RenderStroke.h"
#include "framework/stroke/Attr.h"
#include "framework/stroke/AttrRoad.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitBez.h"
#include "framework/stroke/UnitGroup.h"

#include <cstring>

namespace QZ {
namespace FStroke {

namespace {

// Both valid and normalised copies overlap, touching edges included.
bool overlaps(const FloatRect &a, const FloatRect &b)
{
    // An invalid rectangle overlaps nothing, so with a clip given a unit without valid bounds is
    // not drawn.
    if (!a.isValid() || !b.isValid())
        return false;
    FloatRect x, y;
    x.assign(a, true);
    y.assign(b, true);
    return x.left <= y.right && y.left <= x.right && x.top <= y.bottom && y.top <= x.bottom;
}

void polyListBounds(const TmpPolyPolygon<float> &list, FloatRect &out)
{
    out = FloatRect();
    for (int i = 0; i < list.count; ++i) {
        FloatRect r;
        list[i].getBounds(r);
        out.unite(r);
    }
}

// A group's frame and corners as a transform-stack entry; false unless the
// frame is valid and all four corners are there.
bool groupFrame(const UnitGroup &g, GroupFrame &entry)
{
    if (!g.contentRect.isValid())
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!g.corners[i])
            return false;
        entry.corners[i] = g.corners[i]->position;
    }
    entry.frame = g.contentRect;
    return true;
}

// Hands out the next free record, starting a new cleared block when the last one is full. The list
// holds pointers to blocks, so records already handed out keep their addresses while it grows,
// which the pointers stored in the roads rely on.
RoadEndRecord *newRoadEnd(Array<RoadEndBlock *> &list)
{
    if (list.count == 0 || list[list.count - 1]->used > RoadEndBlock::kRecords - 1) {
        auto *block = new RoadEndBlock;
        for (RoadEndRecord &r : block->records) {
            r.end = r.inner = r.joinA = r.joinB = TmpPoint<float>(0, 0);
            r.aSet = r.bSet = r.atEnd = r.unjoinable = 0;
            r.road = r.partner = nullptr;
        }
        block->used = 0;
        list.append(block);
    }
    RoadEndBlock *block = list[list.count - 1];
    return &block->records[block->used++];
}

TmpPoint<float> shifted(const TmpPoint<float> &p, const TmpPoint<float> *offset)
{
    return offset ? TmpPoint<float>(p.x + offset->x, p.y + offset->y) : p;
}

} // namespace

// Walks the units from oldest to newest and files one record for each end of an open road path, in
// the list of the road's class; the road attribute is left pointing at both. Groups are walked by
// recursion into the same context.
void Basis::collectRoadEnds(RenderStroke &context, const TmpPoint<float> *offset)
{
    setAllMarks(0);
    // An empty group stack means the outermost document. A nested call must not reset, or it would
    // drop the ends already gathered from the documents around it.
    if (context.groupFrames.count == 0)
        context.resetLists();
    TmpPolyPolygon<float> list;
    for (Base *o = oldest(); o; o = newerThan(o)) {
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        if (u->kind() == KindUnitBez && !u->mark) {
            list.removeAll();
            Attr *attr = u->curves(list, false, true, true);
            if (!attr || attr->kind() != KindAttrRoad || list.count == 0 || list[0].closed)
                continue;
            auto *road = static_cast<AttrRoad *>(attr);
            const TmpPolygon<float> &poly = list[0];
            context.registerRoadPath(poly, road);
            const int which = RenderStroke::roadEndList(road->roadClass);
            // The path is registered even when it has no end list or too few points. An end needs
            // four control points: with 7 points the start reads items 0 to 3 and the far end 3 to
            // 6; with 4 both read the same four.
            if (which < 0 || poly.count < 4)
                continue;
            RoadEndRecord *ends[2];
            for (int e = 0; e < 2; ++e) {
                const TmpPoint<float> *control = e == 0 ? poly.items : poly.items + poly.count - 4;
                TmpPoint<float> end, direction;
                context.endGeometry(control, e == 1, end, direction);
                RoadEndRecord *r = newRoadEnd(context.roadEnds[which]);
                r->end = shifted(end, offset);
                r->inner = shifted(direction, offset);
                r->atEnd = static_cast<uint8_t>(e);
                r->road = road;
                ends[e] = r;
            }
            road->startEnd = ends[0];
            road->endEnd = ends[1];
        } else if (u->kind() == KindUnitGroup) {
            auto *g = static_cast<UnitGroup *>(u);
            GroupFrame entry;
            if (!g->content || !groupFrame(*g, entry))
                continue;
            // The entry gives the nested walk its frame and, by making the stack non-empty, tells
            // it that it is not the outermost one. It must come off after the call, or later units
            // would count as inside the group.
            context.groupFrames.append(entry);
            g->content->collectRoadEnds(context, offset);
            context.groupFrames.removeAt(context.groupFrames.count - 1);
        }
    }
}

// Draws all unmarked units when index is negative, otherwise the one at that place among them,
// oldest first. True means the walk was complete or the unit was reached, even if the clip kept it
// from being drawn; with 3 such units, index 3 gives false.
bool Basis::renderUnits(RenderStroke &context, void *ops, const TmpPoint<float> *offset, const FloatRect *clip,
                        int index)
{
    const bool topLevel = context.groupFrames.count == 0;
    if (topLevel)
        collectRoadEnds(context, offset);
    if (clip && topLevel) {
        FloatRect c;
        c.assign(*clip, true);
        // A width of 120 gives 1 + 2 = 3 and a width of 0 gives 1, so neither number passed to the
        // grid falls below one.
        const float width = c.right - c.left, height = c.bottom - c.top;
        context.setupGrid(TmpPoint<float>(c.left, c.top), 1 + static_cast<int>(width * 0.02f),
                          1 + static_cast<int>(height * 0.02f));
    }
    // Cleared again, since marks left by the road-end pass would make units be skipped here.
    setAllMarks(0);
    int counter = 0;
    CurveRecord record;
    record.curves.step = 64;
    for (Base *o = oldest(); o; o = newerThan(o)) {
        if (!o->isUnit())
            continue;
        Unit *u = static_cast<Unit *>(o);
        if (u->mark)
            continue;
        if (index < 0 || counter == index) {
            if (u->kind() == KindUnitBez) {
                record.curves.removeAll();
                u->getCurves(record, false);
                context.preparePath(record.curves);
                bool draw = true;
                if (clip) {
                    FloatRect b;
                    if (record.attr)
                        b = record.attr->paintBounds(record.curves);
                    else
                        polyListBounds(record.curves, b);
                    draw = overlaps(b, *clip);
                }
                if (draw) {
                    // The clip test used the curves as they lie in the document, so the offset is
                    // applied only now, just before drawing.
                    if (offset)
                        for (int i = 0; i < record.curves.count; ++i)
                            record.curves[i].offset(*offset);
                    context.drawUnitPath(record.curves, record.attr, ops);
                }
            } else if (u->kind() == KindUnitMesh) {
                FloatRect b;
                if (!clip || overlaps(u->bounds(b), *clip))
                    context.drawMesh(u, u->attr(0), ops, offset);
            } else if (u->kind() == KindUnitGroup) {
                auto *g = static_cast<UnitGroup *>(u);
                FloatRect b;
                GroupFrame entry;
                if ((!clip || overlaps(u->bounds(b), *clip)) && g->content && groupFrame(*g, entry)) {
                    context.groupFrames.append(entry);
                    // The group took one place in the count, so its content is drawn whole with
                    // -1, whatever index was asked for.
                    g->content->renderUnits(context, ops, offset, clip, -1);
                    context.groupFrames.removeAt(context.groupFrames.count - 1);
                }
            }
            if (index >= 0)
                return true;
        }
        ++counter;
    }
    // Nested walks leave this to the outermost one, so that the deferred drawing comes after the
    // units of all groups.
    if (topLevel) {
        context.releaseGrid();
        context.drawDeferred(ops);
    }
    return index < 0;
}

} // namespace FStroke
} // namespace QZ
