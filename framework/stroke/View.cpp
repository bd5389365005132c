#include "framework/stroke/View.h"

#include "framework/stroke/Basis.h"
#include "framework/stroke/Unit.h"

namespace QZ {
namespace FStroke {

View::View(Basis *doc) : document(doc), flag(0), editMode(0), guidesStale(0), fullRepaint(0)
{
    if (doc) {
        flag = doc->viewFlag;
        doc->views.append(this);
    }
}

View::~View()
{
    if (!document)
        return;
    const int i = document->views.find(this);
    if (i >= 0)
        document->views.removeAt(i);
}

void View::unitChanged(Unit *unit)
{
    FloatRect b;
    repaintArea.unite(unit->bounds(b));
}

void View::setEditMode(bool on)
{
    if (editMode != (on ? 1 : 0))
        fullRepaint = 1;
    editMode = on ? 1 : 0;
}

void View::addTrackShape(const GStroke &) {}
void View::clearTrackShapes() {}
void View::setGuidesStale(bool on) { guidesStale = on ? 1 : 0; }
void View::refresh() {}
void View::setShown(int32_t value) { shown = value; }
void View::addDirtyRect(const FloatRect &area) { repaintArea.unite(area); }

} // namespace FStroke
} // namespace QZ
