#include "framework/stroke/Drafter.h"

#include "framework/core/OwnPtr.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"

namespace QZ {
namespace FStroke {

Drafter::~Drafter()
{
    delete step;
    setBasis(nullptr);
}

void Drafter::setBasis(Basis *doc)
{
    if (basis && basis->drafter == this)
        basis->drafter = nullptr;
    basis = doc;
    if (doc) {
        doc->drafter = this;
        doc->setViewsEditMode(editMode);
    }
}

void Drafter::runAid(Aid *aid)
{
    OwnPtr<Aid> hold(aid);
    if (!aid || !basis || !basis->editable)
        return;
    aid->run(*this);
    if (aid->isDone())
        aid->finish(*this);
}

void Drafter::beginUndo(void *view)
{
    if (depth == 0) {
        step = new UndoAry;
        stepView = view;
    }
    ++depth;
}

void Drafter::addUndo(Undo *record)
{
    OwnPtr<Undo> hold(record);
    if (!record || !step)
        return;
    step->reserve(1);
    step->append(record);
    hold.release();
}

void Drafter::endUndo()
{
    if (depth == 0)
        return;
    if (--depth > 0)
        return;
    UndoAry *closed = step;
    step = nullptr;
    if (closed->count == 0) {
        delete closed;
        return;
    }
    takeUndo(stepView, closed);
}

void Drafter::flushUndo()
{
    while (depth > 0)
        endUndo();
}

void Drafter::takeUndo(void *, UndoAry *record) { delete record; }

} // namespace FStroke
} // namespace QZ
