#pragma once
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Polygon.h"
#include "framework/core/Rect.h"

#include <cstdint>

namespace QZ {

class DCBase;
class GStroke;

namespace FStroke {

class Base;
class Basis;
class GuideTable;

// What a window or a bitmap knows of a vector document beyond its units:
// the area edits made dirty, the edit guides on show and the track shapes
// tools put up while the user drags. A view registers with its document for
// its lifetime; the document calls the virtual operations below.
//
// Shapes are drawn in the inverting mix, so drawing one twice takes it down
// again: the pending list holds both shapes to put up and shapes to take
// down, and a show that meets its own pending take-down (or the reverse)
// cancels both without drawing anything.
//
// Allocation failures throw ErrNoMemory.
class View {
public:
    using ShapeList = Array<GStroke *>;
    using Offset = TmpPoint<int>;

    // Registers with doc (none: no document) unless already listed, takes
    // its show-views flag and marks the guides dirty.
    View(Basis *doc, int guideMode);
    // Deletes the track and pending shapes and leaves the document's list.
    virtual ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // ---- The operations the document and the display call --------------

    // Refreshes the guides, then hands over the dirty rectangle and resets
    // it. margin (may be null) gets (-3, -3)-(5, 5) when the rectangle was
    // valid, the device-pixel room of the guide handles around it; else an
    // invalid rectangle.
    virtual FloatRect takeDirtyRect(FloatRect *margin);
    // The document's unit outlines meeting rect (document units).
    virtual void drawOutlines(DCBase &dc, const Offset &offset, uint32_t colour, const FloatRect &rect);
    // Refreshes the guides; when enabled, their shapes meeting rect.
    virtual void drawGuides(DCBase &dc, const Offset &offset, uint32_t colour, const FloatRect &rect);
    virtual void drawTrackShapes(DCBase &dc, const Offset &offset, uint32_t colour);
    // Draws the pending shapes, then forgets them (and frees their index).
    virtual void drawPending(DCBase &dc, const Offset &offset, uint32_t colour);
    virtual void setShown(uint8_t value);
    virtual void setGuidesEnabled(uint8_t value);
    // Nothing here; the document calls it on every view.
    virtual void refresh();
    virtual bool isAllGuides();
    // A new value rebuilds the guides at once and reports what changed.
    virtual void setAllGuides(uint8_t value);
    // Keeps a copy as shown; schedules it to be put up unless it cancels a
    // pending take-down of the same shape.
    virtual void showTrackShape(const GStroke &shape);
    // Schedules every shown shape to be taken down, cancelling those never
    // put up.
    virtual void clearTrackShapes();
    // A valid rectangle (document units) is united, corners ordered; an
    // invalid one is ignored.
    virtual void addDirtyRect(const FloatRect &rect);
    // The object's bounds are united into the dirty rectangle.
    virtual void addDirtyObject(Base *object);
    virtual void setGuidesDirty(uint8_t value);
    virtual bool isActive();

    // The drafter's edit flag; a change asks for a full repaint.
    void setEditMode(bool on);

    // Rebuilds the guide table when the guides are dirty: by all-guides or
    // the guide mode (1 or less: edit guides, with path segments unless 0;
    // 2 path guides; 3 line guides; any other none), reporting the union
    // of the areas of guides that came or went to addDirtyRect.
    void refreshGuides();
    // Takes every guide down, reporting the area they covered to
    // addDirtyRect; they come back when the guides are next made dirty.
    void dropGuides();

    // ---- Overlay material for the drawing surface's tile blit ----------

    // Four points per cubic segment of the unit outlines meeting rect.
    void collectOutlines(TmpPolygon<float> &list, const FloatRect &rect);
    // Each point times scale plus offset, drawn as count / 4 segments.
    void drawOutlineList(DCBase &dc, const Offset &offset, const TmpPolygon<float> &list, uint32_t colour);
    // Refreshes the guides; when enabled, appends (owned) the guide shapes
    // meeting rect.
    void collectGuides(ShapeList &list, const FloatRect &rect);
    // Deletes what list held, then appends a copy of every track shape with
    // its id and display offset.
    void collectTrackShapes(ShapeList &list);
    // The device's shape drawing at the view's scale; nothing for an empty
    // list.
    void drawShapeList(DCBase &dc, const Offset &offset, const ShapeList &list, uint32_t colour);

    // Same kind, id, presence of a display offset and offset, and the
    // shapes' own equality.
    static bool sameShape(const GStroke &a, const GStroke &b);

    int pendingCount() const { return pending.count; }
    int trackCount() const { return tracks.count; }
    const ShapeList &pendingShapes() const { return pending; }
    const ShapeList &trackShapes() const { return tracks; }
    const GuideTable &guides() const { return *guideTable; }

    uint8_t shown;
    Basis *document; // not owned
    double scale;    // display units per document unit
    int32_t guideMode;
    uint8_t guidesEnabled;
    uint8_t allGuides;
    uint8_t editMode;
    uint8_t fullRepaint;
    FloatRect dirty;
    uint8_t guidesDirty;

private:
    static constexpr int kBuckets = 1024;

    // Index of the pending list: the pending entry equal to shape, or -1.
    int findPending(const GStroke &shape) const;
    // Takes the shape into the list and its bucket; on a failure the
    // caller keeps it.
    void addPending(GStroke *shape);
    // Takes entry i out of the list and its bucket (the caller owns it).
    GStroke *takePending(int i);
    void freeIndex();

    ShapeList pending; // owned
    ShapeList tracks;  // owned copies
    Array<GStroke *> **buckets;
    GuideTable *guideTable;
};

} // namespace FStroke

// The guide mode of stroke views made from now on (1 at start): the
// display caches' and the layers' views take it when they are made.
void setStrokeViewGuideMode(int mode);
int strokeViewGuideMode();

} // namespace QZ
