// Selection of a vector document: the picked units and points and the undo
// records of each change.
#include "framework/stroke/Basis.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/View.h"

namespace QZ {
namespace FStroke {

int Basis::invalidateViews(bool setGuidesDirty)
{
    for (int i = 0; i < views.count; ++i)
        views[i]->setGuidesStale(setGuidesDirty);
    if (setGuidesDirty)
        guidesDirty = 1;
    noteChange();
    return views.count;
}

void Basis::refreshViews()
{
    for (int i = 0; i < views.count; ++i)
        views[i]->refresh();
}

UndoActiveDelAll *Basis::deselectAll(bool wantUndo)
{
    if (selection.count == 0)
        return nullptr;
    UndoActiveDelAll *record = new UndoActiveDelAll(this, selection);
    selection.removeAll();
    invalidateViews(true);
    noteChange();
    if (wantUndo)
        return record;
    delete record;
    return nullptr;
}

UndoAry *Basis::select(Base *object, bool wantUndo, bool exclusive)
{
    UndoAry *result = wantUndo ? new UndoAry : nullptr;
    if (exclusive) {
        // A unit and its own points are never selected together.
        auto drop = [this, result](Base *o) {
            const int i = selection.find(o);
            if (i < 0)
                return;
            selection.removeAt(i);
            if (result)
                result->append(new UndoActiveDel(o, this));
        };
        if (object->referrers) {
            const ObjectList users(*object->referrers);
            for (int i = 0; i < users.count; ++i)
                drop(users[i]);
        }
        ObjectList points;
        object->collectPoints(points);
        for (int i = 0; i < points.count; ++i)
            drop(points[i]);
        if (selection.find(object) < 0) {
            selection.append(object);
            if (result)
                result->append(new UndoActive(object, this, true));
        }
    } else {
        selection.append(object);
    }
    invalidateViews(true);
    noteChange();
    return result;
}

UndoActiveDel *Basis::deselect(Base *object, bool wantUndo)
{
    UndoActiveDel *record = new UndoActiveDel(object, this);
    const int i = selection.find(object);
    if (i >= 0) {
        selection.removeAt(i);
        invalidateViews(true);
        noteChange();
        if (wantUndo)
            return record;
    }
    delete record;
    return nullptr;
}

void Basis::collectActivePoints(ObjectList &out)
{
    out.removeAll();
    auto addOnce = [&out](Base *p) {
        if (p && out.find(p) < 0)
            out.append(p);
    };
    auto addNode = [&](Base *p) {
        if (!p || !p->isPt())
            return;
        ObjectList handles;
        static_cast<Pt *>(p)->handlesOfNode(handles);
        for (int k = 0; k < handles.count; ++k)
            addOnce(handles[k]);
        addOnce(p);
    };
    for (int i = 0; i < selection.count; ++i) {
        Base *o = selection[i];
        if (o->isPt())
            addNode(o);
        ObjectList points;
        o->collectPoints(points);
        for (int k = 0; k < points.count; ++k)
            addNode(points[k]);
    }
}

bool Basis::moveActivePoints(const TmpPoint<float> &offset)
{
    ObjectList points;
    collectActivePoints(points);
    if (points.count == 0)
        return false;
    ObjectList users;
    for (int i = 0; i < points.count; ++i)
        if (const ObjectList *refs = points[i]->referrers)
            for (int k = 0; k < refs->count; ++k)
                if (users.find((*refs)[k]) < 0)
                    users.append((*refs)[k]);
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
    for (int i = 0; i < points.count; ++i) {
        Pt *p = static_cast<Pt *>(points[i]);
        p->setPosition(p->position + offset, false, false);
    }
    for (int i = 0; i < users.count; ++i)
        users[i]->markChanged();
    return true;
}

} // namespace FStroke
} // namespace QZ
