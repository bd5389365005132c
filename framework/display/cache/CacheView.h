#pragma once
// View caches: how a window or preview shows a layered bitmap at a zoom.
// A view is registered as a cache of the bitmap it shows, turns the
// bitmap's marks into grids of 64x64 display tiles of the zoomed picture,
// keeps rendered display tiles in the global display-tile pool and renders
// one stale display tile at a time for the drawing surface.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Array.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/kernels/base/FBitmapCache.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/display/cache/DisplayTileGrid.h"
#include "framework/stroke/Drafter.h"
#include "framework/stroke/View.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

#include <cstdint>

namespace QZ {

class CacheViewBase;
class Pinsel;

// The view of one vector document of the picture's root: a change of its
// shown value repaints the view's overlays. It is also the drafter's view
// overlay while the view forwards an event.
class PathViewTmp : public FStroke::View, public FStroke::ViewOverlay {
public:
    PathViewTmp(FStroke::Basis *doc, int guideMode, CacheViewBase *owner);
    void setShown(uint8_t value) override;
    float zoom() const override { return static_cast<float>(scale); }

    CacheViewBase *owner; // not owned
};

// Everything of a view that does not depend on the zoom: display settings,
// the views of the picture's vector documents, the pending outline shapes,
// the bridge to the tool host and the per-zoom display-tile grids. Built
// only as the base of a CacheView. Allocation failures throw ErrNoMemory.
class CacheViewBase : public FBitmapCache {
public:
    using Point = TmpPoint<int>;
    using Tile1 = PixBlk1<64, 64>;
    using Tile8 = PixBlk8<64, 64>;
    using Tile16 = PixBlk16<64, 64>;

    // The view of the current drawing layer's vector document: changes of
    // the document mark the shown bitmap's caches.
    class StrokeViewTmp : public FStroke::View {
    public:
        StrokeViewTmp(FStroke::Basis *doc, int guideMode, FBitmap *bitmap, CacheViewBase *owner);
        // Only repaints the view; the value is not kept.
        void setShown(uint8_t value) override;
        // Takes the edit handles (guides) of the view down; track shapes stay.
        void refresh() override;
        // Each side rounded toward minus infinity, marked on the bitmap.
        void addDirtyRect(const FloatRect &area) override;

        FBitmap *bitmap;       // not owned
        CacheViewBase *owner;  // not owned
    };

    explicit CacheViewBase(FBitmap *bitmap);
    ~CacheViewBase() override;

    // Switching off first has the root refresh every overlay of its tree.
    void setOverlay(bool on);
    // The layer whose vector document the stroke view shows (none allowed).
    void setStrokeLayer(FBitmap *layer);
    // The id of the first listed outline shape (id >= 0, display flag set)
    // whose bounds over scale(), moved by its display offset, hold the
    // point; -1 for none.
    int outlineShapeAt(Point point);

    // Input forwarding to the tool host, with the view's grid in force and
    // the first path view as the drafter's view for the event only. A
    // buttonUp without a forwarded buttonDown is dropped.
    void buttonDown(Pinsel *host, void *target, Point point, uint16_t keys, uint8_t extra);
    void buttonUp(Pinsel *host, void *target, Point point, uint16_t keys, uint8_t extra);
    void mouseMove(Pinsel *host, void *target, Point point, uint16_t keys, uint8_t extra);
    void keyDown(Pinsel *host, void *target, int key, int extra);
    void keyUp(Pinsel *host, void *target, int key, int extra);

    // Cache interface.
    void setRect(const IntRect &pixels, bool on) override;
    void setPoint(Tile pixel, bool on) override;
    void setAll(bool on) override;
    void setTileRect(const IntRect &tiles, bool on) override;
    void setTile(Tile tile, bool on) override;
    bool isMarkedTile(Tile tile) override;
    void markRect(const IntRect &pixels, bool on) override;
    void markPoint(Tile pixel, bool on) override;
    void markAll(bool on) override;
    void markTileRect(const IntRect &tiles, bool on) override;
    void markTile(Tile tile, bool on) override;
    void markSelectionRect(const IntRect &pixels, bool on) override;
    void markTree(bool on) override;
    void markBitmapRect(const IntRect &pixels, bool on) override;
    void addOutlineShape(GStroke *shape) override;
    void addOutlineShapes(ShapeList *list) override;
    ShapeList *pendingOutlineShapes() override;
    void clearPendingOutlineShapes() override;
    ShapeList *outlineList(int index) override;
    int outlineListCount() override;
    void fitToBitmap() override;
    double scale() override;
    int memoryUse() override;
    bool isOverlayOn() override;
    void addPathView(FStroke::Basis *doc) override;
    void insertPathView(int index, FStroke::Basis *doc) override;
    void removePathView(FStroke::Basis *doc) override;
    virtual void spareHook2();
    // Forgets every per-zoom grid (the pool keeps their tiles without an
    // owner), then markAll(true).
    virtual void dropDisplayTiles();

    FBitmap *bitmap; // not owned
    Array<DisplayTileGrid *> perZoomGrids;
    bool showRed, showGreen, showBlue;
    Array<GStroke *> pendingShapes;
    int32_t reduction;
    int32_t magnification;
    Point scanPos;
    IntRect updateRect;
    float gridStepX, gridStepY;
    bool showGrid;
    bool snapToGrid;
    bool overlayOn;
    FBitmapCache displayGrid;
    TileRGB8 background;
    Array<PathViewTmp *> pathViews;
    StrokeViewTmp *strokeView;
    FBitmap *strokeLayer;
    Point lastPressPoint;
    uint16_t lastPressKeys;
    uint8_t lastPressExtra;
    bool pressed;

protected:
    int bitmapTilesWide() const;
    int bitmapTilesHigh() const;
    void resetScan();

private:
    template <class Send>
    void forward(Pinsel *host, Send send);
};

// A view at a zoom: the scaled engine, the display-tile grids, the margins
// and edge flags and the marks held back during a banded operation.
class CacheView : public CacheViewBase {
public:
    CacheView(FBitmap *bitmap, double zoom, int engineMode, bool deepRendering);
    ~CacheView() override;

    // The zoom, on both of the engine's axes, and what is built for it
    // (rebuildGrids); the one writer of the view's and the engine's zoom.
    // Allocation failures throw ErrNoMemory.
    void setZoom(double zoom);
    // The engine's mapping, the view's grid and five display grids anew for
    // the current zoom (all set, the two mask grids clear); scan state reset.
    void rebuildGrids();
    // The display update range, clamped to the display; the scan position
    // is moved inside it.
    void setUpdateRange(const IntRect &tiles);
    // Renders display tile (tx, ty) into out: from the pool when it holds
    // the tile's content, else through the layer-tree renderers or the
    // engine, over the background with the overlays and the dot grid.
    void renderDisplayTile(Point tile, TileRGB8 &out);
    void renderDisplayTile8(Point tile, TileRGB8 &out);

    void setRect(const IntRect &pixels, bool on) override;
    void setPoint(Tile pixel, bool on) override;
    void setAll(bool on) override;
    void setTileRect(const IntRect &tiles, bool on) override;
    void setTile(Tile tile, bool on) override;
    void linkCache(int mode) override;
    int stripMode() override;
    void markRect(const IntRect &pixels, bool on) override;
    void markPoint(Tile pixel, bool on) override;
    void markAll(bool on) override;
    void markTileRect(const IntRect &tiles, bool on) override;
    void markTile(Tile tile, bool on) override;
    void markSelectionRect(const IntRect &pixels, bool on) override;
    void markTree(bool on) override;
    // Marks the display tiles under the selection and active-layer outlines.
    void refreshOverlays();
    void activeLayersChanged() override;
    void markBitmapRect(const IntRect &pixels, bool on) override;
    void activeOutlineChanged() override;
    void selectionOutlineChanged() override;
    void shiftOverlays(Tile offset) override;
    void fitToBitmap() override;
    // The zoom.
    double scale() override;

    // Test hooks: how often the image and the selection mask were rendered.
    static int imageRenderCount;
    static int selectionRenderCount;

    ScaledRender engine;
    bool edgeTop, edgeLeft, edgeRight, edgeBottom;
    int32_t marginLeft, marginRight, marginTop, marginBottom;
    Point displayScanPos;
    IntRect displayUpdateRect;
    bool deepRendering;
    bool directWhenNotMagnified;
    int32_t viewMode;
    bool gamutWarning;
    TileRGB16 warningColour;
    FBitmapCache *contentStale;     // G0
    FBitmapCache *displayStale;     // G1
    FBitmapCache *selectionStale;   // G2
    FBitmapCache *hasSelectionMask; // G3
    FBitmapCache *hasLayerMask;     // G4
    FBitmapCache layerGrid;
    int32_t stripModeValue;
    int32_t stripMaxColumn, stripMaxRow;
    Array<Point> heldTiles;

private:
    struct Mapped {
        int left, top, right, bottom;
    };
    double zoom; // the engine's zoomX and zoomY with it, set by setZoom
    // Set and Mark grow by a bitmap pixel in a neighbour-reading mode; the
    // mark forms reach one display pixel further right and down.
    enum class Form { Set, SetNoMargin, Mark, Selection };
    Mapped mapRect(const IntRect &rect, Form form) const;
    Mapped mapPoint(Tile pixel, Form form) const;
    void releaseHeldTiles();
    void deleteGrids();
    void scanSetTiles(FBitmapCache *grid, void (*visit)(CacheView &, Tile));
    DisplayTileGrid *currentGrid(bool make);
    template <bool Deep>
    void renderTile(Point tile, TileRGB8 &out);
    template <bool Deep>
    void renderImage(Point origin, int level, float zoomArg, TileRGB8 &image, Tile8 &alpha);
    void drawDotGrid(Point origin, TileRGB8 &out);
};

} // namespace QZ
