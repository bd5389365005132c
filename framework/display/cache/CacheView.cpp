/*
 * Tracks which 64-pixel tiles of a bitmap's view are out of date, and passes input events from the
 * view on to a tool host. Changes arrive through two families of calls: the set calls flag changed
 * content, the mark calls flag only what must be displayed again. CacheViewBase keeps both kinds
 * of flag in bitmap coordinates and also holds the vector document views and the outline shapes.
 * CacheView redirects most of these calls to grids over the zoomed output, converting bitmap
 * rectangles with mapRect or mapPoint. Those grids take their size from the engine's mapping, so a
 * new zoom or bitmap size must pass through rebuildGrids before further changes are flagged.
 */
#include "framework/display/cache/CacheView.h"

#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/display/cache/DisplayConvert.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/GStroke.h"
#include "framework/tools/Pinsel.h"

#include <cmath>

namespace QZ {

namespace {

const int kPathViewGuideMode = 1;

// Rounds up, so a partly covered last tile counts: 64 pixels give 1 tile, 65 give 2, and 0 give
// none.
int tilesFor(int pixels) { return (pixels + 63) / 64; }

// Right and bottom are inclusive here, so each edge is divided on its own: pixels 10..130 become
// tiles 0..2. The division truncates toward zero, which puts pixel -1 in tile 0 as well.
IntRect pixelsToTiles(const IntRect &r) { return IntRect(r.left / 64, r.top / 64, r.right / 64, r.bottom / 64); }

// Returns a copy the caller owns. The id and the anchor are assigned by hand, so the copy holds
// the values outlineShapeAt tests, whatever clone itself carries over.
GStroke *copyShape(const GStroke *shape)
{
    GStroke *c = shape->clone();
    c->shapeId = shape->shapeId;
    c->anchor = shape->anchor;
    c->anchored = shape->anchored;
    return c;
}

} // namespace

// ---- The two vector views ---------------------------------------------------

PathViewTmp::PathViewTmp(FStroke::Basis *doc, int guideMode, CacheViewBase *owner)
    : FStroke::View(doc, guideMode), owner(owner)
{
}

// The base call comes first, so the new state is already in place when the owner's whole display
// is marked.
void PathViewTmp::setShown(uint8_t value)
{
    FStroke::View::setShown(value);
    owner->markAll(true);
}

CacheViewBase::StrokeViewTmp::StrokeViewTmp(FStroke::Basis *doc, int guideMode, FBitmap *bitmap,
                                            CacheViewBase *owner)
    : FStroke::View(doc, guideMode), bitmap(bitmap), owner(owner)
{
}

// Ignores the value and leaves the base state alone; asking for a change only makes the owner
// display everything again.
void CacheViewBase::StrokeViewTmp::setShown(uint8_t) { owner->markAll(true); }

void CacheViewBase::StrokeViewTmp::refresh() { dropGuides(); }

// Takes the area in fractional bitmap pixels and reports it through the bitmap rather than to the
// owner alone.
void CacheViewBase::StrokeViewTmp::addDirtyRect(const FloatRect &area)
{
    // floor, not a plain cast, because a cast rounds toward zero and would lose a pixel on the
    // negative side: -0.5 must give -1. The edges are inclusive, so 10.2..12.7 becomes pixels
    // 10..12.
    const IntRect r(static_cast<int>(std::floor(area.left)), static_cast<int>(std::floor(area.top)),
                    static_cast<int>(std::floor(area.right)), static_cast<int>(std::floor(area.bottom)));
    bitmap->markCachesRect(r, true);
}

// ---- CacheViewBase ------------------------------------------------------------

CacheViewBase::CacheViewBase(FBitmap *b)
    : bitmap(b), perZoomGrids(0, 16), showRed(true), showGreen(true), showBlue(true), pendingShapes(0, 16),
      reduction(1), magnification(1), scanPos(0, 0), gridStepX(20.0f), gridStepY(20.0f), showGrid(false),
      snapToGrid(false), overlayOn(true), pathViews(0, 16), strokeView(nullptr), strokeLayer(nullptr),
      lastPressPoint(0, 0), lastPressKeys(0), lastPressExtra(0), pressed(false)
{
    init(bitmapTilesWide(), bitmapTilesHigh());
    displayGrid.init(bitmapTilesWide(), bitmapTilesHigh());
    resetScan();
    const TileRGB16 &checker = checkerTiles();
    for (int p = 0; p < 3; ++p)
        background.plane(p).assignFrom16(checker.plane(p));
    setFlag(true);
    applyDisplayCacheUnits(displayCacheUnits());
    refreshDisplayTables();
    // The colour tables tell every live view when they change.
    addLiveView(this);
    // The destructor does not run when a constructor throws, so a failure here has to delete the
    // views made so far and take this view off the live list, or the list would keep a dangling
    // pointer.
    try {
        if (FBitmapRoot *root = bitmap->root)
            for (int i = 0; i < root->documents.count; ++i)
                pathViews.append(new PathViewTmp(root->documents.items[i], kPathViewGuideMode, this));
    } catch (...) {
        for (PathViewTmp *v : pathViews)
            delete v;
        removeLiveView(this);
        throw;
    }
}

CacheViewBase::~CacheViewBase()
{
    // Leaves the live list before anything is freed, so that a change of the colour tables can't
    // reach a half-destroyed view.
    removeLiveView(this);
    delete strokeView;
    for (PathViewTmp *v : pathViews)
        delete v;
    for (DisplayTileGrid *g : perZoomGrids)
        delete g;
    for (GStroke *s : pendingShapes)
        delete s;
}

int CacheViewBase::bitmapTilesWide() const { return tilesFor(bitmap->width); }
int CacheViewBase::bitmapTilesHigh() const { return tilesFor(bitmap->height); }

// Restarts the scan at the first tile with the whole grid as its range. The edges are inclusive,
// hence the minus one; it must follow any resize, since it reads the current tile counts.
void CacheViewBase::resetScan()
{
    scanPos = Point(0, 0);
    updateRect = IntRect(0, 0, tilesWide - 1, tilesHigh - 1);
}

void CacheViewBase::setOverlay(bool on)
{
    if (on == overlayOn)
        return;
    // Done only when switching off, and before the flag changes, so isOverlayOn still answers true
    // while the layers are refreshed.
    if (!on && bitmap->root)
        bitmap->root->refreshActiveLayers(); // every cache's overlays, down the tree
    overlayOn = on;
}

// Moves the stroke view to another layer's path document. Both the old and the new document are
// told to refresh and invalidate their views; a null layer, or one without a document, leaves no
// stroke view.
void CacheViewBase::setStrokeLayer(FBitmap *layer)
{
    if (layer == strokeLayer)
        return;
    if (strokeLayer && strokeLayer->pathDocument) {
        FStroke::Basis *doc = strokeLayer->pathDocument.get();
        doc->refreshViews();
        doc->invalidateViews(true);
    }
    delete strokeView;
    // Cleared before the new view is made: if that allocation throws, the destructor must not
    // delete the old view a second time.
    strokeView = nullptr;
    strokeLayer = layer;
    if (layer && layer->pathDocument) {
        FStroke::Basis *doc = layer->pathDocument.get();
        strokeView = new StrokeViewTmp(doc, strokeViewGuideMode(), bitmap, this);
        strokeView->scale = scale();
        doc->refreshViews();
        doc->invalidateViews(true);
    }
    markAll(true);
}

// Returns the id of the first shape, in list order, whose box contains the point, or -1. Shapes
// with a negative id or without an anchor can't be hit.
int CacheViewBase::outlineShapeAt(Point point)
{
    const double s = scale();
    const int lists = outlineListCount();
    for (int l = 0; l < lists; ++l) {
        ShapeList *list = outlineList(l);
        if (!list)
            continue;
        for (GStroke *shape : *list) {
            if (shape->shapeId < 0 || !shape->anchored)
                continue;
            FloatRect b;
            shape->bounds(b);
            // The bounds are in display units and the anchor in bitmap pixels, so only the bounds
            // are divided by the scale. At scale 2, bounds 20..60 with the anchor at 100 cover
            // 110..130. The target thus keeps its size on the display at any zoom.
            float x0 = static_cast<float>(b.left / s) + shape->anchor.x;
            float x1 = static_cast<float>(b.right / s) + shape->anchor.x;
            float y0 = static_cast<float>(b.top / s) + shape->anchor.y;
            float y1 = static_cast<float>(b.bottom / s) + shape->anchor.y;
            // The edges are put in order first, since a reversed pair would make the range test
            // below fail for every point. The borders count as hits.
            if (x0 > x1)
                std::swap(x0, x1);
            if (y0 > y1)
                std::swap(y0, y1);
            const float px = static_cast<float>(point.x), py = static_cast<float>(point.y);
            if (px >= x0 && px <= x1 && py >= y0 && py <= y1)
                return shape->shapeId;
        }
    }
    return -1;
}

template <class Send>
void CacheViewBase::forward(Pinsel *host, Send send)
{
    // The host's grid and the drafter's view hold for this event only,
    // whatever the receivers do.
    struct Restore {
        Pinsel *host;
        // Runs when send throws too. It puts back fixed neutral values, not the ones the host had
        // before, so a nested forward would leave the outer event without its grid.
        ~Restore()
        {
            host->gridStepX = 1.0f;
            host->gridStepY = 1.0f;
            host->gridSnap = false;
            host->drafter.setGrid(1.0f, 1.0f, false);
            host->drafter.viewOverlay = nullptr;
        }
    };
    // The first path view serves as the drafter's overlay; with no path views the pointer is left
    // as it was.
    if (pathViews.count > 0)
        host->drafter.viewOverlay = pathViews.items[0];
    host->gridStepX = gridStepX;
    host->gridStepY = gridStepY;
    host->gridSnap = snapToGrid;
    host->drafter.setGrid(gridStepX, gridStepY, snapToGrid);
    Restore restore{host};
    send();
}

void CacheViewBase::buttonDown(Pinsel *host, void *target, Point point, uint16_t keys, uint8_t extra)
{
    // The hit test runs before the event is forwarded, so the id reflects the shapes as they were
    // before the tool reacts. The press is recorded only after the host returns; an exception
    // leaves the previous state.
    const int id = outlineShapeAt(point);
    forward(host, [&] { host->buttonDown(target, Pinsel::PointF(float(point.x), float(point.y)), keys, extra, id); });
    lastPressPoint = point;
    lastPressKeys = keys;
    lastPressExtra = extra;
    pressed = true;
}

void CacheViewBase::buttonUp(Pinsel *host, void *target, Point point, uint16_t keys, uint8_t extra)
{
    // A release without a recorded press is dropped, for example when the button went down outside
    // this view.
    if (!pressed)
        return;
    const int id = outlineShapeAt(point);
    forward(host, [&] { host->buttonUp(target, Pinsel::PointF(float(point.x), float(point.y)), keys, extra, id); });
    pressed = false;
}

void CacheViewBase::mouseMove(Pinsel *host, void *target, Point point, uint16_t keys, uint8_t extra)
{
    const int id = outlineShapeAt(point);
    forward(host, [&] { host->mouseMove(target, Pinsel::PointF(float(point.x), float(point.y)), keys, extra, id); });
    // Moves update the last point, keys and extra as well, whether or not a button is down.
    lastPressPoint = point;
    lastPressKeys = keys;
    lastPressExtra = extra;
}

void CacheViewBase::keyDown(Pinsel *host, void *target, int key, int extra)
{
    forward(host, [&] { host->keyDown(target, key, extra); });
}

void CacheViewBase::keyUp(Pinsel *host, void *target, int key, int extra)
{
    forward(host, [&] { host->keyUp(target, key, extra); });
}

// The base's own bits go through FBitmapCache's non-virtual forms: the
// view's overrides map pixels to display tiles.
void CacheViewBase::setRect(const IntRect &pixels, bool on)
{
    FBitmapCache::setTileRect(pixelsToTiles(pixels), on);
    displayGrid.setRect(pixels, on);
}

void CacheViewBase::setPoint(Tile pixel, bool on)
{
    FBitmapCache::setTile(Tile(pixel.x / 64, pixel.y / 64), on);
    displayGrid.setPoint(pixel, on);
}

void CacheViewBase::setAll(bool on)
{
    FBitmapCache::setAll(on);
    displayGrid.setAll(on);
}

void CacheViewBase::setTileRect(const IntRect &tiles, bool on)
{
    FBitmapCache::setTileRect(tiles, on);
    displayGrid.setTileRect(tiles, on);
}

void CacheViewBase::setTile(Tile tile, bool on)
{
    FBitmapCache::setTile(tile, on);
    displayGrid.setTile(tile, on);
}

// The mark family from here on touches displayGrid only, while the set family above also changes
// the base's own bits.
bool CacheViewBase::isMarkedTile(Tile tile) { return displayGrid.isTileSet(tile); }
void CacheViewBase::markRect(const IntRect &pixels, bool on) { displayGrid.setRect(pixels, on); }
void CacheViewBase::markPoint(Tile pixel, bool on) { displayGrid.setPoint(pixel, on); }
void CacheViewBase::markAll(bool on) { displayGrid.setAll(on); }
void CacheViewBase::markTileRect(const IntRect &tiles, bool on) { displayGrid.setTileRect(tiles, on); }
void CacheViewBase::markTile(Tile tile, bool on) { displayGrid.setTile(tile, on); }
void CacheViewBase::markSelectionRect(const IntRect &pixels, bool on) { markRect(pixels, on); }
void CacheViewBase::markTree(bool on) { markAll(on); }
void CacheViewBase::markBitmapRect(const IntRect &pixels, bool on) { markRect(pixels, on); }

// The list owns copies, so the caller keeps its shape and may free it. Null is ignored.
void CacheViewBase::addOutlineShape(GStroke *shape)
{
    if (shape)
        pendingShapes.append(copyShape(shape));
}

void CacheViewBase::addOutlineShapes(ShapeList *list)
{
    if (!list)
        return;
    for (GStroke *s : *list)
        if (s)
            pendingShapes.append(copyShape(s));
}

CacheViewBase::ShapeList *CacheViewBase::pendingOutlineShapes() { return &pendingShapes; }

void CacheViewBase::clearPendingOutlineShapes()
{
    for (GStroke *s : pendingShapes)
        delete s;
    // Emptied after the deletes, because the destructor walks the same list and would otherwise
    // free the shapes again.
    pendingShapes.removeAll();
}

// Answers null for an index out of range; outlineShapeAt skips such a list.
CacheViewBase::ShapeList *CacheViewBase::outlineList(int index)
{
    if (index < 0 || index >= bitmap->outlineListCount())
        return nullptr;
    return bitmap->outlineList(index);
}

int CacheViewBase::outlineListCount() { return bitmap->outlineListCount(); }

void CacheViewBase::fitToBitmap()
{
    resize(bitmapTilesWide(), bitmapTilesHigh());
    resetScan();
    displayGrid.resize(bitmapTilesWide(), bitmapTilesHigh());
    // The grids kept per zoom are dropped, not resized.
    for (DisplayTileGrid *g : perZoomGrids)
        delete g;
    perZoomGrids.removeAll();
}

// The magnification counts only while reduction is 1; otherwise reduction 4 gives 0.25. CacheView
// overrides this with its own zoom.
double CacheViewBase::scale() { return reduction == 1 ? magnification : 1.0 / reduction; }

int CacheViewBase::memoryUse()
{
    const int shapes = pendingShapes.capacity ? pendingShapes.capacity + 16 : 16;
    return size + 76 + shapes + displayGrid.memoryUse();
}

bool CacheViewBase::isOverlayOn() { return overlayOn; }

void CacheViewBase::addPathView(FStroke::Basis *doc) { insertPathView(-1, doc); }

// Any index outside the current list, -1 included, appends. A null document is ignored.
void CacheViewBase::insertPathView(int index, FStroke::Basis *doc)
{
    if (!doc)
        return;
    PathViewTmp *v = new PathViewTmp(doc, kPathViewGuideMode, this);
    v->scale = scale();
    if (index < 0 || index >= pathViews.count)
        pathViews.append(v);
    else
        pathViews.insertAt(index, v);
    markAll(true);
}

void CacheViewBase::removePathView(FStroke::Basis *doc)
{
    if (!doc || !bitmap->root)
        return;
    // Removes only the first view of the document. The view is deleted before its slot goes, and
    // the loop ends at once because the removal shifts the later entries.
    for (int i = 0; i < pathViews.count; ++i)
        if (pathViews.items[i]->document == doc) {
            delete pathViews.items[i];
            pathViews.removeAt(i);
            markAll(true);
            return;
        }
}

void CacheViewBase::spareHook2() {}

void CacheViewBase::dropDisplayTiles()
{
    for (DisplayTileGrid *g : perZoomGrids)
        delete g;
    perZoomGrids.removeAll();
    markAll(true);
}

// ---- CacheView ----------------------------------------------------------------

int CacheView::imageRenderCount = 0;
int CacheView::selectionRenderCount = 0;

CacheView::CacheView(FBitmap *b, double z, int engineMode, bool deep)
    : CacheViewBase(b), engine(b, z, z, engineMode), edgeTop(false), edgeLeft(false), edgeRight(false),
      edgeBottom(false), marginLeft(200), marginRight(200), marginTop(200), marginBottom(200),
      displayScanPos(0, 0), deepRendering(deep), directWhenNotMagnified(true), viewMode(0), gamutWarning(false),
      warningColour(0), contentStale(nullptr), displayStale(nullptr), selectionStale(nullptr),
      hasSelectionMask(nullptr), hasLayerMask(nullptr), layerGrid(tilesFor(b->width), tilesFor(b->height)),
      stripModeValue(0), stripMaxColumn(-99999), stripMaxRow(-99999), heldTiles(1000, 1000), zoom(z)
{
    warningColour.green.setUniform(0xFFFF);
    // The grids are raw pointers and the destructor won't run after a throw here, so the ones
    // already made are freed by hand. They were initialised to null, which makes that work after
    // any of the allocations.
    try {
        rebuildGrids();
    } catch (...) {
        deleteGrids();
        throw;
    }
}

CacheView::~CacheView() { deleteGrids(); }

void CacheView::deleteGrids()
{
    delete contentStale;
    delete displayStale;
    delete selectionStale;
    delete hasSelectionMask;
    delete hasLayerMask;
    // Nulling the pointers lets this be called repeatedly, and keeps a failed rebuildGrids from
    // leaving pointers to freed grids.
    contentStale = displayStale = selectionStale = hasSelectionMask = hasLayerMask = nullptr;
}

// The zoom is held twice: mapRect uses the view's copy and the engine's mapping its own. They have
// to change together, or rectangles would be flagged in the wrong output tiles.
void CacheView::setZoom(double z)
{
    zoom = z;
    engine.zoomX = engine.zoomY = z;
    rebuildGrids();
}

void CacheView::rebuildGrids()
{
    // Must come first: the column and row counts used for the new grids are read from the engine
    // afterwards.
    engine.buildMapping();
    resize(bitmapTilesWide(), bitmapTilesHigh());
    deleteGrids();
    const int w = engine.tileColumns(), h = engine.tileRows();
    contentStale = new FBitmapCache(w, h);
    displayStale = new FBitmapCache(w, h);
    selectionStale = new FBitmapCache(w, h);
    hasSelectionMask = new FBitmapCache(w, h);
    hasLayerMask = new FBitmapCache(w, h);
    // Both mask grids start empty, so refreshOverlays and shiftOverlays mark nothing until bits
    // are set here.
    hasSelectionMask->setAll(false);
    hasLayerMask->setAll(false);
    resetScan();
    displayScanPos = Point(0, 0);
    displayUpdateRect = IntRect(0, 0, w - 1, h - 1);
}

// Clamps each edge to the output grid. With 10 columns, 5..12 becomes 5..9, and a range wholly
// outside, such as 12..15, collapses to column 9 instead of becoming empty.
void CacheView::setUpdateRange(const IntRect &tiles)
{
    const int w = engine.tileColumns(), h = engine.tileRows();
    IntRect r = tiles;
    r.left = std::max(0, std::min(r.left, w - 1));
    r.top = std::max(0, std::min(r.top, h - 1));
    r.right = std::max(0, std::min(r.right, w - 1));
    r.bottom = std::max(0, std::min(r.bottom, h - 1));
    displayUpdateRect = r;
    // The scan position is kept while it lies inside the new range; otherwise that coordinate
    // restarts at the range's left or top.
    if (displayScanPos.x < r.left || displayScanPos.x > r.right)
        displayScanPos.x = r.left;
    if (displayScanPos.y < r.top || displayScanPos.y > r.bottom)
        displayScanPos.y = r.top;
}

CacheView::Mapped CacheView::mapPoint(Tile pixel, Form form) const
{
    // The point forms never grow in bitmap pixels; a neighbour-reading mode
    // grows them by the zoom in display pixels instead.
    Mapped m = mapRect(IntRect(pixel.x, pixel.y, pixel.x, pixel.y), form == Form::Set ? Form::SetNoMargin : Form::Selection);
    if (engine.mode != 0) {
        // Rounded up so that a fractional zoom still covers a whole neighbouring pixel: zoom 2.5
        // grows the area by 3 on each side.
        const int g = static_cast<int>(std::ceil(zoom));
        m.left -= g;
        m.top -= g;
        m.right += g;
        m.bottom += g;
    }
    return m;
}

// Converts an inclusive bitmap rectangle to an inclusive display rectangle. The result isn't
// clipped, so it may be negative or pass the output size; markRect relies on that to detect the
// edges.
CacheView::Mapped CacheView::mapRect(const IntRect &rect, Form form) const
{
    // The single-precision constant, as the display has always used it.
    const double eps = 0.001f;
    IntRect r;
    r.assign(rect, rect.isValid());
    double l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // A neighbour-reading mode lets a pixel influence the ones beside it, so the rectangle grows
    // by one bitmap pixel before scaling. At zoom 2, a Set of 10..19 then covers 18..41 instead of
    // 20..39.
    if (engine.mode != 0 && (form == Form::Set || form == Form::Mark)) {
        l -= 1;
        t -= 1;
        rt += 1;
        b += 1;
    }
    const double z = zoom;
    // The Set forms stop just before the next pixel's start, the others reach one display pixel
    // further when the edge falls on a whole number. At zoom 2 without margin, pixels 10..19 end
    // at 39 for Set and at 40 for Mark.
    const double extra = form == Form::Set || form == Form::SetNoMargin ? -eps : 1.0 - eps;
    Mapped m;
    // The small addition keeps a product that rounding left just below a whole number, such as
    // 29.9999999, from dropping to the pixel before.
    m.left = static_cast<int>(std::floor(l * z + eps));
    m.top = static_cast<int>(std::floor(t * z + eps));
    m.right = static_cast<int>(std::floor((rt + 1) * z + extra));
    m.bottom = static_cast<int>(std::floor((b + 1) * z + extra));
    return m;
}

// Flags content and display as stale, or clears both. In a strip mode newly set tiles are held
// back instead, until the changes advance to a further row or column. Clearing always takes effect
// at once.
void CacheView::setRect(const IntRect &pixels, bool on)
{
    engine.invalidateWindow();
    const Mapped m = mapRect(pixels, Form::Set);
    const IntRect display(m.left, m.top, m.right, m.bottom);
    if (!on || stripModeValue == 0) {
        contentStale->setRect(display, on);
        displayStale->setRect(display, on);
        return;
    }
    const int tl = floorDiv(m.left, 64), tt = floorDiv(m.top, 64);
    const int tr = floorDiv(m.right, 64), tb = floorDiv(m.bottom, 64);
    // Mode 1 advances by rows, any other nonzero mode by columns. If row 0 is held and a rectangle
    // reaches row 1, the held tiles are released first and the new ones held in their place. The
    // order matters: appending first would release the current strip too early.
    if (stripModeValue == 1) {
        if (tb > stripMaxRow) {
            releaseHeldTiles();
            stripMaxRow = tb;
        }
    } else if (tr > stripMaxColumn) {
        releaseHeldTiles();
        stripMaxColumn = tr;
    }
    for (int y = tt; y <= tb; ++y)
        for (int x = tl; x <= tr; ++x)
            heldTiles.append(Point(x, y));
}

// A tile may have been held several times; setting its bits again changes nothing.
void CacheView::releaseHeldTiles()
{
    for (const Point &p : heldTiles) {
        contentStale->setTile(p, true);
        displayStale->setTile(p, true);
    }
    heldTiles.removeAll();
}

// Points bypass the strip mode and are flagged at once.
void CacheView::setPoint(Tile pixel, bool on)
{
    engine.invalidateWindow();
    const Mapped m = mapPoint(pixel, Form::Set);
    const IntRect display(m.left, m.top, m.right, m.bottom);
    contentStale->setRect(display, on);
    displayStale->setRect(display, on);
}

void CacheView::setAll(bool on)
{
    engine.invalidateWindow();
    contentStale->setAll(on);
    displayStale->setAll(on);
    // The edges outside the image are flagged for either value of on.
    edgeTop = edgeLeft = edgeRight = edgeBottom = true;
}

void CacheView::setTileRect(const IntRect &tiles, bool on)
{
    // Expands tiles to the pixels they cover, both ends inclusive: tiles 1..2 become pixels
    // 64..191.
    setRect(IntRect(tiles.left * 64, tiles.top * 64, tiles.right * 64 + 63, tiles.bottom * 64 + 63), on);
}

void CacheView::setTile(Tile tile, bool on) { setTileRect(IntRect(tile.x, tile.y, tile.x, tile.y), on); }

// Changing the mode, also to 0, releases the held tiles. The limits go back to a very low value so
// that the first rectangle of the new mode counts as an advance; repeating the current mode keeps
// both.
void CacheView::linkCache(int mode)
{
    if (mode == stripModeValue)
        return;
    stripMaxColumn = stripMaxRow = -99999;
    releaseHeldTiles();
    stripModeValue = mode;
}

int CacheView::stripMode() { return stripModeValue; }

void CacheView::markRect(const IntRect &pixels, bool on)
{
    const Mapped m = mapRect(pixels, Form::Mark);
    displayStale->setRect(IntRect(m.left, m.top, m.right, m.bottom), on);
    // Edge flags tell that the change reaches outside the image. With outH 128 the last row is
    // 127, so a bottom of 128 already counts.
    if (m.top < 0)
        edgeTop = true;
    if (m.bottom >= engine.outH)
        edgeBottom = true;
    // The left and right edges count only when the rectangle overlaps the image's height; one
    // wholly above or below leaves them alone.
    if (m.bottom >= 0 && m.top < engine.outH) {
        if (m.left < 0)
            edgeLeft = true;
        if (m.right >= engine.outW)
            edgeRight = true;
    }
}

void CacheView::markPoint(Tile pixel, bool on)
{
    const Mapped m = mapPoint(pixel, Form::Mark);
    displayStale->setRect(IntRect(m.left, m.top, m.right, m.bottom), on);
}

void CacheView::markAll(bool on)
{
    displayStale->setAll(on);
    edgeTop = edgeLeft = edgeRight = edgeBottom = true;
}

void CacheView::markTileRect(const IntRect &tiles, bool on)
{
    markRect(IntRect(tiles.left * 64, tiles.top * 64, tiles.right * 64 + 63, tiles.bottom * 64 + 63), on);
}

void CacheView::markTile(Tile tile, bool on) { markTileRect(IntRect(tile.x, tile.y, tile.x, tile.y), on); }

// Selection changes leave contentStale untouched, so the image content is not flagged again.
void CacheView::markSelectionRect(const IntRect &pixels, bool on)
{
    const Mapped m = mapRect(pixels, Form::Selection);
    const IntRect display(m.left, m.top, m.right, m.bottom);
    selectionStale->setRect(display, on);
    displayStale->setRect(display, on);
}

void CacheView::markTree(bool on)
{
    selectionStale->setAll(on);
    displayStale->setAll(on);
}

// Visits the set tiles row by row and does nothing without a grid or bits. It takes a plain
// function pointer, so a lambda passed here can't capture; the view comes in as an argument.
void CacheView::scanSetTiles(FBitmapCache *grid, void (*visit)(CacheView &, Tile))
{
    if (!grid || !grid->bits)
        return;
    for (int y = 0; y < grid->tilesHigh; ++y)
        for (int x = 0; x < grid->tilesWide; ++x)
            if (grid->isTileSet(Tile(x, y)))
                visit(*this, Tile(x, y));
}

// Marks for display the tiles that hold a selection or layer mask, leaving their content flags as
// they are.
void CacheView::refreshOverlays()
{
    auto mark = [](CacheView &v, Tile t) { v.displayStale->setTile(t, true); };
    scanSetTiles(hasSelectionMask, mark);
    scanSetTiles(hasLayerMask, mark);
}

// Takes bitmap pixels unmapped: these two grids follow the bitmap, not the zoomed output.
void CacheView::markBitmapRect(const IntRect &pixels, bool on)
{
    layerGrid.setRect(pixels, on);
    displayGrid.setRect(pixels, on);
}

void CacheView::activeLayersChanged() { refreshOverlays(); }
void CacheView::activeOutlineChanged() { refreshOverlays(); }
void CacheView::selectionOutlineChanged() { refreshOverlays(); }

void CacheView::shiftOverlays(Tile offset)
{
    // Gives the tiles a mask tile covers once moved by the offset in display pixels. Tile 1 moved
    // by 10 spans pixels 74..137, hence tiles 1..2; a shift by exactly 64 gives tile 2 alone.
    const auto range = [&](Tile t) {
        const int l = t.x * 64 + offset.x, tp = t.y * 64 + offset.y;
        return IntRect(floorDiv(l, 64), floorDiv(tp, 64), floorDiv(l + 63, 64), floorDiv(tp + 63, 64));
    };
    for (int y = 0; y < hasSelectionMask->tilesHigh; ++y)
        for (int x = 0; x < hasSelectionMask->tilesWide; ++x)
            if (hasSelectionMask->isTileSet(Tile(x, y))) {
                const IntRect r = range(Tile(x, y));
                displayStale->setTileRect(r, true);
                selectionStale->setTileRect(r, true);
            }
    // Layer masks need only the display flag, while the selection masks above also make the
    // selection stale.
    for (int y = 0; y < hasLayerMask->tilesHigh; ++y)
        for (int x = 0; x < hasLayerMask->tilesWide; ++x)
            if (hasLayerMask->isTileSet(Tile(x, y)))
                displayStale->setTileRect(range(Tile(x, y)), true);
}

void CacheView::fitToBitmap()
{
    // The base part comes first, then the layer grid, and the zoomed grids last, rebuilt from the
    // bitmap's new size.
    CacheViewBase::fitToBitmap();
    layerGrid.resize(bitmapTilesWide(), bitmapTilesHigh());
    rebuildGrids();
}

double CacheView::scale() { return zoom; }

} // namespace QZ
