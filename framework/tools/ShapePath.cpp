#include "framework/tools/ShapePath_p.h"

#include "framework/stroke/Attr.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/UnitBez.h"

#include <memory>

namespace QZ {
namespace FStroke {

namespace {

// Links object with its record; on a failure it leaves the ring again.
void insertRecorded(Basis &doc, Base *object, UndoAry &records)
{
    records.reserve(1);
    doc.link(object);
    try {
        records.append(new UndoBaseIns(&doc, object, true));
    } catch (...) {
        doc.unlink(object);
        throw;
    }
}

// Units that have not reached the document: they leave their points'
// referrer lists before they go.
struct Unplaced {
    Array<UnitBez *> list;
    ~Unplaced()
    {
        for (int i = list.count - 1; i >= 0; --i) {
            for (int k = 0; k < 4; ++k)
                list[i]->setPoint(k, nullptr, false);
            delete list[i];
        }
    }
};

} // namespace

void insertChain(Basis &doc, const TmpPolygon<float> &chain, Pt *start, UnitBez *joinAfter, ObjectList &units,
                 UndoAry &records)
{
    const bool closed = chain.closed != 0;
    const int segments = closed ? chain.count / 3 : (chain.count - 1) / 3;
    if (segments <= 0)
        return;
    const int pointCount = closed ? 3 * segments : 3 * segments + 1;
    Array<Pt *> pts(pointCount, 16);
    for (int i = 0; i < pointCount; ++i) {
        if (i == 0 && start) {
            pts.append(start);
            continue;
        }
        std::unique_ptr<Pt> p(new Pt(chain[i].x, chain[i].y));
        insertRecorded(doc, p.get(), records);
        pts.append(p.release());
    }
    Unplaced made;
    made.list.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        std::unique_ptr<UnitBez> u(
            new UnitBez(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2], pts[(3 * i + 3) % pointCount]));
        made.list.append(u.release());
    }
    // The records are made before the path links, so that nothing is
    // allocated while the new path is half joined; each takes its unit's
    // place once the unit is in.
    Array<UndoBaseIns *> madeRecords(segments, 16);
    struct Records {
        Array<UndoBaseIns *> &list;
        ~Records()
        {
            for (int i = 0; i < list.count; ++i)
                delete list[i];
        }
    } unusedRecords{madeRecords};
    for (int i = 0; i < segments; ++i)
        madeRecords.append(new UndoBaseIns(&doc, made.list[i], true));
    records.reserve(segments);
    units.reserve(segments);
    if (joinAfter)
        joinAfter->linkAfter(made.list[0]);
    for (int i = 1; i < segments; ++i)
        made.list[i - 1]->linkAfter(made.list[i]);
    if (closed) {
        made.list[segments - 1]->pathNext = made.list[0];
        made.list[0]->pathPrev = made.list[segments - 1];
        made.list[0]->markChanged();
    }
    const int first = units.count;
    while (made.list.count > 0) {
        UnitBez *u = made.list[0];
        UndoBaseIns *record = madeRecords[0];
        // Linking allocates nothing, so the new path is never left half in.
        doc.link(u);
        record->pathBefore = u->pathPrevObject();
        record->pathAfter = u->pathNextObject();
        record->ringNeighbour = u->inRing() ? u->ringPrevObject() : nullptr;
        records.append(record);
        madeRecords.removeAt(0);
        made.list.removeAt(0);
        units.append(u);
    }
    for (int i = first; i < units.count; ++i) {
        records.reserve(1);
        std::unique_ptr<UndoAry> selected(doc.select(units[i], true, true));
        records.append(selected.release());
    }
    for (int i = first; i < units.count; ++i)
        units[i]->propagateChange();
}

void insertAttrClone(Basis &doc, const Attr &attr, Base *unit, UndoAry &records)
{
    std::unique_ptr<Attr> clone(attr.cloneAttr());
    doc.numberRoad(clone.get());
    Unit *u = static_cast<Unit *>(unit);
    u->setAttr(clone.get(), 0);
    try {
        insertRecorded(doc, clone.get(), records);
    } catch (...) {
        u->setAttr(nullptr, 0);
        throw;
    }
    clone.release();
}

} // namespace FStroke
} // namespace QZ
