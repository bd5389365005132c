/*
 * Keeps the work state of a drawing pass and supplies default slots that paint nothing, so a walk
 * can run against it just to lay out. Some defaults still pass control on: polyline breaks into
 * segment calls, beginning or ending text clears the road ends, and the document-walk slots
 * forward to the drawing routines. Road-end blocks, pieces, queued labels, masks and grid cells
 * are owned through raw pointers, so they are deleted one by one before their containers are
 * emptied or dropped. The target size has to be set before a category mask is requested, because
 * masks are created lazily at the stored size.
 */
#include "framework/render/RenderStroke.h"
#include "framework/render/RoadGeometry.h"
#include "framework/stroke/UnitMesh.h"

namespace QZ {
namespace FStroke {

// Only the low 8 bits of f are kept. Masks and grid start as null, which the destructor,
// categoryMask and freeGrid rely on; bezier gets its four points from resetWork.
RenderStroke::RenderStroke(int f)
    : flags(static_cast<uint8_t>(f)), snap(0), scale(1.0f), glyphScale(4.0f), targetWidth(0), targetHeight(0),
      categoryMasks{nullptr, nullptr}, roadEnds{Array<RoadEndBlock *>(0, 2000), Array<RoadEndBlock *>(0, 2000),
                                                Array<RoadEndBlock *>(0, 2000), Array<RoadEndBlock *>(0, 2000)},
      cellWidth(0), cellHeight(0), gridColumns(0), gridRows(0), grid(nullptr), drawnPieces(0, 16),
      pathPieces(0, 16), visited(0, 2000), deferredLabels(0, 16), groupFrames(0, 16), pathPoints(false, 0, 2000),
      bezier(false, 0, 16), flattened(false, 0, 100), joins(0, 16), plusEdge(false, 0, 100),
      minusEdge(false, 0, 100), plusEdgeCopy(false, 0, 100), minusEdgeCopy(false, 0, 100), outline(false, 0, 100),
      dashParams(0, 16), polygons(), offsetBuffer(0, 2000), underlineOpen(0), underlineThickness(0),
      meshGrid(nullptr), meshColumns(0), meshRows(0), meshQuad(nullptr), contentOrientation(0), fourPoint(0)
{
    polygons.step = 64;
}

RenderStroke::~RenderStroke()
{
    freeGrid();
    // Not virtual here: a derived target is already gone.
    RenderStroke::resetLists();
    delete categoryMasks[0];
    delete categoryMasks[1];
    // A piece may be in only one of the two lists at a time, drawnPieces or pathPieces; one left
    // in both would be deleted twice.
    for (int i = 0; i < drawnPieces.count; ++i)
        delete drawnPieces.items[i];
    for (int i = 0; i < pathPieces.count; ++i)
        delete pathPieces.items[i];
    // Holds entries only if drawDeferred did not run to its end after the last road was queued.
    for (int i = 0; i < deferredLabels.count; ++i)
        delete deferredLabels.items[i];
}

void RenderStroke::resetLists()
{
    // Every pointer or reference to a road-end record dangles after this, including a partner
    // found by findRoadEnd.
    for (Array<RoadEndBlock *> &list : roadEnds) {
        for (int i = 0; i < list.count; ++i)
            delete list.items[i];
        // Emptying the list makes a repeated call harmless: beginText, endText and the destructor
        // may all come here in turn.
        list.removeAll();
    }
}

void RenderStroke::lineMetrics(void *, int, const FloatRect &, float, float, float, float, float) {}

// The call is virtual here, so a derived resetLists runs, unlike in the destructor.
void RenderStroke::beginText(void *) { resetLists(); }

void RenderStroke::endText(void *) { resetLists(); }

void RenderStroke::segment(void *, uint8_t, const TmpPoint<float> &, const TmpPoint<float> &, float, const Cat *, float,
                           int, const Plane8 *, const TmpPoint<int> *)
{
}

void RenderStroke::polyline(void *context, uint8_t devicePixels, const TmpPolygon<float> &line, float width,
                            const Cat *cat, float unused1, int unused2, const Plane8 *protect,
                            const TmpPoint<int> *maskOffset)
{
    const int n = line.count;
    // Testing i + 1 < n gives no call for zero or one point. Four points give three calls when
    // open and four when closed.
    for (int i = 0; i + 1 < n; ++i)
        segment(context, devicePixels, line.items[i], line.items[i + 1], width, cat, unused1, unused2, protect,
                maskOffset);
    // n > 0 keeps an empty closed polygon from reading items[-1].
    if (line.closed && n > 0)
        segment(context, devicePixels, line.items[n - 1], line.items[0], width, cat, unused1, unused2, protect,
                maskOffset);
}

void RenderStroke::fillPolygons(void *, const TmpPolyPolygon<float> &, const Cat *, float, uint8_t) {}

void RenderStroke::fillPolygonsEdged(void *, const TmpPolyPolygon<float> &, const Cat *, uint8_t,
                                     const TmpPolyPolygon<float> &, const Cat *, uint8_t, float)
{
}

void RenderStroke::polylineEdged(void *, const TmpPolygon<float> &, const Cat *, int, float, float,
                                 const TmpPolygon<float> &, const Cat *, int, float)
{
}

void RenderStroke::fillCoverage(void *, const Plane8 &, const TmpPoint<int> &, const Cat *, float) {}

void RenderStroke::glyph(void *, const TmpPolyPolygon<float> &, uint16_t) {}

void RenderStroke::setColor(void *, const WRGBColor &, const ColorSpec *) {}
void RenderStroke::setFaceName(void *, const char *) {}
void RenderStroke::setCharSpace(void *, float) {}
void RenderStroke::setFontSize(void *, float) {}
void RenderStroke::setOpacity(void *, uint16_t) {}
void RenderStroke::setItalic(void *, uint8_t) {}
void RenderStroke::setFontBody(void *, uint8_t) {}
void RenderStroke::setBold(void *, uint8_t, float) {}
void RenderStroke::setUnderline(void *, uint8_t, float, int) {}
void RenderStroke::setEdge(void *, uint8_t, float) {}
void RenderStroke::setShadow(void *, uint8_t, float, float, int) {}
void RenderStroke::setUnderlineColor(void *, const WRGBColor &, const ColorSpec *) {}
void RenderStroke::setEdgeColor(void *, const WRGBColor &, const ColorSpec *) {}
void RenderStroke::setShadowColor(void *, const WRGBColor &, const ColorSpec *) {}

void RenderStroke::drawImage(const MeshPatch *, const TmpPolygon<float> *, int, int, FBitmap *) {}

void RenderStroke::preparePath(TmpPolyPolygon<float> &) {}

void RenderStroke::drawUnitPath(const TmpPolyPolygon<float> &path, const Attr *attribute, void *ops)
{
    // The 0 is the outline mode, which matters only for text along the path.
    drawPath(path, attribute, ops, 0);
}

// The kind test guards the static_cast; a null unit or one of another kind draws nothing.
void RenderStroke::drawMesh(Unit *mesh, const Attr *attribute, void *ops, const TmpPoint<float> *offset)
{
    // Flattened outlines: the targets fill glyphs as polygons.
    if (mesh && mesh->kind() == KindUnitMesh)
        drawUnit(*static_cast<UnitMesh *>(mesh), attribute, ops, offset, 0);
}

void RenderStroke::endGeometry(const TmpPoint<float> c[4], bool atEnd, TmpPoint<float> &end,
                               TmpPoint<float> &direction)
{
    // atEnd goes last in this call, not second as in the slot.
    bezierEndAndInner(c, end, direction, atEnd);
}

void RenderStroke::registerRoadPath(const TmpPolygon<float> &, AttrRoad *) {}

void RenderStroke::setupGrid(const TmpPoint<float> &origin, int columns, int rows)
{
    // Callers must count columns and rows in steps of 50: 10 columns reach 500 from the origin.
    makeGrid(origin, 50.0f, 50.0f, columns, rows);
}

void RenderStroke::releaseGrid() { freeGrid(); }

void RenderStroke::drawDeferred(void *ops)
{
    // Drawn once: a second walk of the same target queues its own roads.
    for (int i = 0; i < deferredLabels.count; ++i)
        drawDeferredRoadLabels(*deferredLabels.items[i], ops);
    // Deleting waits until every label is drawn: if drawing throws, the entries are still queued
    // and the destructor frees them.
    for (int i = 0; i < deferredLabels.count; ++i)
        delete deferredLabels.items[i];
    deferredLabels.removeAll();
}

void RenderStroke::setTargetSize(int width, int height)
{
    // Masks go even when the size is unchanged, so a pointer obtained earlier from categoryMask
    // must not be used after this call.
    delete categoryMasks[0];
    delete categoryMasks[1];
    // Without the nulls categoryMask would return a deleted plane and the destructor would delete
    // it again.
    categoryMasks[0] = categoryMasks[1] = nullptr;
    targetWidth = width;
    targetHeight = height;
}

Plane8 *RenderStroke::categoryMask(int category)
{
    if (category != 1 && category != 2)
        return nullptr;
    // A reference to the slot, so the new plane is stored and owned there: category 1 uses slot 0,
    // category 2 slot 1. Later calls return the same plane with whatever was drawn into it.
    Plane8 *&m = categoryMasks[category - 1];
    if (!m)
        m = new Plane8(targetWidth, targetHeight, 0);
    return m;
}

void RenderStroke::freeGrid()
{
    if (!grid)
        return;
    // The dimensions must still be those the array was allocated with: 4 x 3 means 12 cells. Cells
    // never used are null, which delete accepts.
    const long cells = static_cast<long>(gridColumns) * gridRows;
    for (long i = 0; i < cells; ++i)
        delete grid[i];
    delete[] grid;
    // gridColumns and gridRows keep their old values, so a null grid is the sign that there is
    // none.
    grid = nullptr;
}

void RenderStroke::makeGrid(TmpPoint<float> origin, float cw, float ch, int columns, int rows)
{
    // Has to come before the dimensions change, since freeGrid counts the old cells with them.
    freeGrid();
    const long cells = static_cast<long>(columns) * rows;
    // Stays 0 x 0 when the request is empty or the allocation throws; the real dimensions are
    // stored only once the array exists.
    gridColumns = gridRows = 0;
    if (columns <= 0 || rows <= 0)
        return;
    // The trailing () sets every cell pointer to null, which freeGrid depends on.
    grid = new Array<int32_t> *[static_cast<size_t>(cells)]();
    gridOrigin = origin;
    cellWidth = cw;
    cellHeight = ch;
    gridColumns = columns;
    gridRows = rows;
}

// Clears what belongs to one path. drawnPieces, deferredLabels, roadEnds and the grid are left
// alone, because later roads and the deferred labels need them; pathPoints and offsetBuffer are
// not emptied either.
void RenderStroke::resetWork()
{
    for (int i = 0; i < pathPieces.count; ++i)
        delete pathPieces.items[i];
    pathPieces.removeAll();
    joins.removeAll();
    dashParams.removeAll();
    flattened.removeAll();
    plusEdge.removeAll();
    minusEdge.removeAll();
    plusEdgeCopy.removeAll();
    minusEdgeCopy.removeAll();
    outline.removeAll();
    polygons.removeAll();
    // Emptied first so that the count ends at exactly four, and items 0 to 3 can be written by
    // index.
    bezier.removeAll();
    bezier.reserve(4);
    for (int i = 0; i < 4; ++i)
        bezier.append(TmpPoint<float>());
}

} // namespace FStroke
} // namespace QZ
