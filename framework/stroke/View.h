#pragma once
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class GStroke;

namespace FStroke {

class Basis;
class Unit;

// A view of a vector document. It registers with its document for its
// lifetime; the document calls the hooks below. Drawing views of the
// rasterizer derive from it.
class View {
public:
    // Registers with doc (none: no document), taking its viewFlag.
    explicit View(Basis *doc);
    // Leaves the document's list.
    virtual ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // Adds the unit's bounds to the repaint area.
    virtual void unitChanged(Unit *unit);
    // A change of the mode asks for a full repaint.
    virtual void setEditMode(bool flag);
    virtual void addTrackShape(const GStroke &shape);
    virtual void clearTrackShapes();
    virtual void setGuidesStale(bool flag);
    virtual void refresh();
    // The view's shown value (the base stores it).
    virtual void setShown(int32_t value);
    // A document area (left, top, right, bottom) changed: united into the
    // repaint area.
    virtual void addDirtyRect(const FloatRect &area);

    Basis *document;
    uint8_t flag;
    uint8_t editMode;
    uint8_t guidesStale;
    uint8_t fullRepaint;
    FloatRect repaintArea;
    int32_t shown = 0;
    double scale = 1.0; // display units per document unit
};

} // namespace FStroke
} // namespace QZ
