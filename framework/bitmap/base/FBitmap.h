#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/OwnPtr.h"
#include "framework/core/Point.h"
#include "framework/core/Rect.h"
#include "framework/core/String.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColor.h"
#include "framework/kernels/base/FBitmapCache.h"
#include "framework/kernels/blend/BlitParam.h"

#include <cstdint>
#include <vector>

namespace QZ {

class ARCBase;
class FBitmap;
class FBitmapRoot;
class FBStat;
class GStroke;
class Palette;
class PaletteCopyMap;
class PaletteWriteTable;
class PaletteReadTable;
class PlaneValues;
class Plane8;
class Plane8Set;
class Plane16;
class Plane16Set;
class Progress;
class SerializerJpeg;
class TileRGB8;
class TileRGB16;
class TileSet8;
class TileSet16;
template <int W, int H> class PixBlk1;
template <int W, int H> class PixBlk8;
template <int W, int H> class PixBlk16;
namespace FStroke { class Basis; }

// The raster object: a picture (size, colour model, pixels in 64x64 tiles)
// and an ordered list of child layers, so that one type serves as page,
// photo, stamp, layer, group, mask, colour plane and selection channel.
//
// Kinds fill in the virtual interface; the pixel hooks (names ending in Impl)
// are called only through the public operations, which clip and check first.
// Every change is announced upward: to the registered caches, each ancestor
// (moved by the layer offsets), the per-zoom change grids and the
// dependants; events go to the observers of the bitmap and of each ancestor.
//
// Ownership: a layer list owns its layers, a bitmap owns its masks, its
// selection cache, its stroke mask and its depot grids. Caches, dependants and
// observers are registered, never owned. A bitmap does not unlink itself from
// its parent on destruction: the owner removes it first.
//
// One calling thread; nothing here takes a lock.
class FBitmap {
public:
    using Tile16 = PixBlk16<64, 64>;
    using Tile8 = PixBlk8<64, 64>;
    using Tile1 = PixBlk1<64, 64>;
    using Point = TmpPoint<int>;
    using ShapeList = Array<GStroke *>;

    using Cache = FBitmapCache;
    using BlitParam = QZ::BlitParam;
    class CacheFBitmap;
    class CacheSelection2;
    class CacheFBitmapForDepot;
    class FColorsViewTmp;
    class UndoBase;
    class UndoAry;
    class UndoPath;
    class UndoSwapContent;
    class UndoChg;
    class Undo;
    class UndoNewSelectionBase;
    class UndoNewSelection;
    class UndoDelSelection;
    class UndoRevSelection;
    class UndoActiveChild;
    class UndoActiveChildMove;
    class UndoChildBase;
    class UndoChildDel;
    class UndoChildIns;
    class UndoChildAdd;
    class UndoOffset;
    class UndoOffsetSelection;
    class UndoWidthHeight;
    class UndoRot90;
    class UndoFBitmapSerial;
    class RenderCache;
    class StrokeViewTmp;
    class PathRenderCache;

    // Kind codes (the value of kind(); also the record tag).
    enum Kind {
        KindRoot = 1,
        KindGroup = 2,
        KindTexture = 3,
        KindSimpleColor = 4,
        Kind1Bit = 5,
        Kind8Bit = 6,
        Kind16Bit = 7,
        KindRGB = 8,
        KindMLT = 9,
        KindGrad = 11,
        KindFilter = 12,
        KindCMYK = 13,
        KindIndex = 14,
    };

    // Event codes sent to observers.
    enum Event {
        EvDestroy = 1,
        EvVisible = 2,
        EvEditable = 3,
        EvBlendMode = 5,
        EvOpacity = 6,
        EvName = 9,
        EvCacheAdded = 10,
        EvCacheRemoved = 11,
        EvSize = 12,
        EvLayerInserted = 14,
        EvLayerAppended = 17,
        EvLayerRemoving = 18,
        EvLayerRemoved = 19,
        EvChildSet = 20,
        EvChildSlotAppended = 21,
        EvClipMask = 23,
        EvAlphaMask = 24,
        EvInserted = 4098,
        EvAppended = 4101,
        EvRemoving = 4102,
    };

    // Uniform states of a tile or area.
    static constexpr uint16_t kEmpty = 0;
    static constexpr uint16_t kMixed = 0xFFFE;
    static constexpr uint16_t kFull = 0xFFFF;

    // Coverage flags of coverageUniformity and coverageTile.
    enum CoverageFlags {
        CoverOpacity = 1,
        CoverOwnAlpha = 2,
        CoverClipMask = 4,
        CoverBounds = 8,
        CoverLayers = 0x10,
        CoverAll = -1,
    };

    // An unbounded bitmap: no pixel grid of its own, bounds are those of its
    // visible layers.
    FBitmap();
    FBitmap(int width, int height, uint8_t createFlags);
    FBitmap(const FBitmap &) = delete;
    FBitmap &operator=(const FBitmap &) = delete;

    // ---- Identity -----------------------------------------------------------

    virtual int kind() const = 0;
    // Event 1 and the observers' released hook, then everything owned.
    virtual ~FBitmap();
    virtual bool isSameKind(const FBitmap *other) const;
    virtual bool isNBit() const;
    virtual bool isIndex() const;
    virtual bool isMLT() const;
    virtual bool isGroup() const;
    virtual bool isFilterLayer() const;
    virtual bool hasPlanes() const;
    // 0 for most kinds; generated layers (texture, gradient, filter) 1,
    // multi-plane containers -1.
    virtual int contentClass() const;

    // ---- Making bitmaps -------------------------------------------------------

    // An empty bitmap of the same kind.
    virtual FBitmap *newSameKind(int width, int height, uint8_t createFlags) = 0;
    // A copy in another colour type and depth (with the masks and layers as
    // asked, indexed palettes through the map); by default an empty bitmap
    // of the same kind and size.
    virtual FBitmap *copyRectAs(FBitmapRoot *root, int targetType, int bits, bool copyAlpha, bool copyClip,
                                bool copyLayers, bool withActive, PaletteCopyMap *map);
    // An empty bitmap of this kind, with an alpha mask like this one's when
    // asked; its colours are rebuilt and it is invalidated whole.
    FBitmap *createSameKind(int w, int h, uint8_t flags, bool withAlpha);
    // A bitmap sharing this bitmap's tiles (and its alpha mask's, when asked).
    FBitmap *duplicate(bool withAlpha);

    // Undoable whole-tree changes: every bitmap of the tree is turned (or
    // resized) and keeps its place in its parent. With wantUndo the applied
    // step comes back (the caller owns it); on a failure (cancel, memory)
    // every change made so far is rolled back, the failure is swallowed and
    // none comes back.
    UndoAry *rotate90Tree(int turns, bool intoLayers, bool withClipMasks, bool wantUndo, Progress *progress);
    UndoAry *resizeTree(float fx, float fy, bool intoLayers, bool withClipMasks, bool wantUndo,
                        Progress *progress, int quality, bool fitUnits, bool keepBitmapShape);

    // A new empty tiled plane of 1, 8 or 16 bits (bits 0 with a template:
    // 1 for a 1-bit template, 16 for a 16-bit one, else 8); none for any
    // other bit count, and none when no plane maker is installed. Throws
    // ErrNoMemory when the plane cannot be had.
    static FBitmap *newPlane(int w, int h, uint8_t flags, int bits, const FBitmap *templ);
    // The tiled planes are a kind above this library: linking their library
    // installs the maker (bits is 1, 8 or 16), before main runs.
    using PlaneMaker = FBitmap *(*)(int w, int h, uint8_t flags, int bits);
    static void setPlaneMaker(PlaneMaker maker);

    // ---- Records --------------------------------------------------------------

    // save writes the whole bitmap record, saveBody the kind's own part of
    // it. A kind without a record form throws ErrBadData (as a reader
    // refuses an unknown kind) and writes nothing.
    virtual void save(ARCBase &archive, Progress *progress, Array<FBitmap *> *keepColors, PaletteWriteTable *table);
    // A bitmap of the right kind rebuilt from a record, or none for a record
    // of a kind without a reader (skipped by its size word). ErrBadData for
    // damaged records; nothing half-built survives.
    static FBitmap *createFromRecord(ARCBase &archive, Progress *progress, PaletteReadTable *table);
    // A presence word (readPresenceFlag), then for 1 a record read through
    // createFromRecord; none for 0. Failures as those two.
    static FBitmap *readOptionalRecord(ARCBase &archive, Progress *progress, PaletteReadTable *table);
    // The record form needs the path documents of a library above this one:
    // linking the record library installs it, before main runs. Without it
    // save and createFromRecord throw ErrBadData.
    using RecordWriter = void (*)(FBitmap &bitmap, ARCBase &archive, Progress *progress,
                                  Array<FBitmap *> *keepColors, PaletteWriteTable *table);
    using RecordReader = FBitmap *(*)(ARCBase &archive, Progress *progress, PaletteReadTable *table);
    static void setRecordForm(RecordWriter writer, RecordReader reader);
    virtual void saveBody(ARCBase &archive, Progress *progress, PaletteWriteTable *table);

    // ---- Colour -----------------------------------------------------------------

    // The colour model, rebuilt first when stale.
    virtual ColorModel &colors();
    virtual void rebuildColors();
    // Marks the colours stale, with recurse also of every layer below
    // (depth first); notify is passed down and changes nothing.
    void markColorsDirty(bool notify, bool recurse);
    virtual void adoptPalette(FBitmap *from);
    // The first palette up the parent chain (stopping after the root).
    Palette *findPalette();
    // The number of colour channels (planes) of the colour model.
    int channelCount();

    // ---- Layers, children and masks ----------------------------------------

    // Appends a layer (taking ownership); returns its index. A layer that
    // finds no room in the list is deleted; once listed it stays, whatever
    // fails after.
    int addLayer(FBitmap *layer, bool notify);
    // Inserts before `index` (callers keep it within 0..count); a negative
    // index appends. Returns where the layer went. Ownership as addLayer.
    int insertLayer(int index, FBitmap *layer, bool notify);
    // Unlinks layer `index` (which must exist) without deleting it; the
    // caller takes ownership.
    void removeLayer(int index, bool notify);
    int layerCount() const { return layers.count; }
    FBitmap *layerAt(int index) const { return layers.items[index]; }

    // Children: the planes of a container, the selection channels of a root,
    // the source of a texture. Kinds without children keep these defaults.
    virtual int childCount() const;
    virtual FBitmap *childAt(int index) const;
    // Appends or inserts an empty slot; returns its index.
    virtual int appendChild();
    virtual int insertChild(int index);
    virtual void removeChild(int index);
    virtual void setChild(int index, FBitmap *child);
    // Replaces child `index` through setChild; the old child is unlinked,
    // not deleted. When setChild fails, both bitmaps stay as they were (the
    // new child the caller's); once the slot holds it the child is this
    // bitmap's, whatever fails after.
    void setChildAt(int index, FBitmap *child, bool notify);
    bool childIndexInParent(int *index) const;

    // Attach a mask (or none); the old mask is unlinked, not deleted.
    void setClipMask(FBitmap *mask, bool notify);
    void setAlphaMask(FBitmap *mask, bool notify);
    FBitmap *getClipMask() const { return clipMask; }
    // The mask is detached (with event 24 or 23) and deleted, then a new
    // plane of this bitmap's size, createFlags and bits, uniformly value, is
    // attached with the event. Another bit count leaves no mask. Failures
    // as newPlane, after the old mask is gone.
    void createAlphaMask(uint16_t value, int bits);
    void createClipMask(uint16_t value, int bits);
    // Replaces the stroke mask (the old one is unlinked, not deleted).
    void setStrokeMask(FBitmap *mask);
    // The same as createAlphaMask for the stroke mask (no event).
    void createStrokeMask(uint16_t value, int bits);
    // Deletes the stroke mask.
    void dropStrokeMask();
    bool isStrokeMaskOfParent() const;

    bool isActiveLayer() const;
    bool hasVisibleFilterLayer(const FBitmap *except) const;

    // ---- Properties ---------------------------------------------------------

    void setVisible(bool v) { changeVisible(v, true); }
    void changeVisible(bool visible, bool notify);
    void setEditable(bool editable);
    void setOpacity(uint16_t opacity, bool notify);
    // Names equal apart from case change nothing.
    void setName(const char *text);
    // moduleName matters for mode 4096 (the external blend module).
    void setBlendMode(int mode, const char *moduleName);
    void setResolution(int resolution);
    // The kind's part of setResolution (the root passes it to its documents).
    virtual void setResolutionImpl(int resolution);

    // ---- Size and place -------------------------------------------------------

    // Bounded: (0, 0, width - 1, height - 1); unbounded: the union of the
    // visible layers' bounds (invalid when there are none).
    virtual IntRect &bounds(IntRect &out);
    bool isBounded() const { return !unbounded; }
    void setWidth(int w) { setSize(w, height); }
    void setHeight(int h) { setSize(width, h); }
    void setSize(int w, int h);
    void setOffset(Point p, bool invalidate);
    // Sum of the offsets up the parent chain (without its own with
    // skipOwn), stopping before `stopAt` (none: up to the root).
    Point &absoluteOffset(Point &out, bool skipOwn, const FBitmap *stopAt) const;
    // The layer bounds of this bitmap (and its unbounded ancestors) must be
    // recomputed.
    void markBoundsStale();

    // ---- Observers ----------------------------------------------------------

    // -1 when already registered.
    int addObserver(FBStat *observer);
    int findObserver(FBStat *observer) const;
    void removeObserver(FBStat *observer);
    // Sends an event to the observers of this bitmap, then of each ancestor.
    void sendEvent(int code, void *other, int index);

    // ---- Pixel access ---------------------------------------------------------
    //
    // Requests outside a bounded bitmap are not errors: readers answer zeros
    // (empty tiles, state 0) and writers do nothing. Writes also do nothing
    // on a hidden or locked bitmap; they tell the undo record first and,
    // with invalidate, invalidate what changed. Unbounded bitmaps skip the
    // clip tests.

    uint16_t getSample(Point p);
    void getSamples(Point p, PlaneValues &out);
    // Four 8-bit values per channel: (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1).
    void read2x2(Point p, uint8_t *out);
    // The alpha at a point: the alpha mask's sample, 0xFFFF without one.
    uint16_t alphaAt(Point p);
    void setSample(Point p, int value, bool invalidate);
    void fillSpan(Point p, int count, uint16_t value, bool invalidate);
    // One row of samples per plane.
    void writeSpan(Point p, int count, const uint16_t *const *buffers, bool invalidate);
    void readSpan(Point p, int count, uint16_t *const *buffers);
    // The default alpha, overwritten by a visible alpha mask's samples.
    void readAlphaSpan(Point p, int count, uint16_t *buffer);
    void writeAlphaSpan(Point p, int count, const uint16_t *buffer, bool invalidate);
    // Rectangles: bitmap position `at`, buffer position `from`, w x h, the
    // buffer's own size clipping as well.
    void readRect16(Point at, Point from, int w, int h, Plane16 &buffer);
    void writeRect16(Point at, Point from, int w, int h, const Plane16 &buffer, bool invalidate);
    void readRect8(Point at, Point from, int w, int h, Plane8 &buffer);
    void writeRect8(Point at, Point from, int w, int h, const Plane8 &buffer, bool invalidate);
    // Plane sets clip against the set's width and height.
    void readRect16Planes(Point at, Point from, int w, int h, Plane16Set &buffers);
    void writeRect16Planes(Point at, Point from, int w, int h, const Plane16Set &buffers, bool invalidate);
    void readRect8Planes(Point at, Point from, int w, int h, Plane8Set &buffers);
    void writeRect8Planes(Point at, Point from, int w, int h, const Plane8Set &buffers, bool invalidate);
    void getTile(Tile16 &out, Point tile);
    void getTile8(Tile8 &out, Point tile);
    // Outside the bitmap: one empty tile per channel.
    void getPlaneTiles(TileSet16 &out, Point tile);
    void putTile(const Tile16 &tile, Point at, bool invalidate);
    void putPlaneTiles(const TileSet16 &tiles, Point at, bool invalidate);
    // Whole tiles by column and row between bitmaps of one kind, both inside;
    // they note no undo (the callers' undo records hold the tiles).
    void copyTileFrom(int col, int row, int srcCol, int srcRow, FBitmap *source, bool invalidate);
    void swapTileWith(int col, int row, FBitmap *other, bool invalidate);

    // Whole-bitmap content. fill gives each plane its value (with
    // invalidate, the tiles that change are noted for undo and invalidated);
    // invert turns each sample v into 0xFFFF - v.
    virtual void fill(const PlaneValues &values, int invalidate);
    virtual void invert(bool notify);
    virtual bool uniformValues(PlaneValues &out);
    // Without alpha mask: the default alpha. Otherwise true only when the
    // mask is uniform, with its value.
    virtual bool uniformAlpha(uint16_t *out);
    virtual uint16_t defaultAlpha() const;

    // ---- Pixel hooks of the kinds --------------------------------------------
    //
    // Called only through the operations above, which clip, guard, note undo
    // and invalidate; a hook's invalidate argument is 0 from them. Kinds
    // without pixels keep the defaults (nothing written, zeros read).

    virtual uint16_t getSampleImpl(Point p);
    virtual void getSamplesImpl(Point p, PlaneValues &out);
    virtual void setSampleImpl(Point p, int value, int invalidate);
    virtual void setSamplesImpl(Point p, const PlaneValues &values, int invalidate);
    virtual void read2x2Impl(Point p, uint8_t *out);
    virtual void read2x2WideImpl(Point p, uint16_t *out);
    virtual void read4x4WideImpl(Point p, uint16_t *out);
    virtual void getTileImpl(Tile16 &out, Point tile);
    virtual void getTile8Impl(Tile8 &out, Point tile);
    virtual void getPlaneTilesImpl(TileSet16 &out, Point tile);
    virtual void putTileImpl(const Tile16 &tile, Point at, int invalidate);
    virtual void putPlaneTilesImpl(const TileSet16 &tiles, Point at, int invalidate);
    virtual void readRect16Impl(Point at, Point from, int w, int h, Plane16 &buffer);
    virtual void readRect16PlanesImpl(Point at, Point from, int w, int h, Plane16Set &buffers);
    virtual void readRect8Impl(Point at, Point from, int w, int h, Plane8 &buffer);
    virtual void readRect8PlanesImpl(Point at, Point from, int w, int h, Plane8Set &buffers);
    virtual void writeRect16Impl(Point at, Point from, int w, int h, const Plane16 &buffer, int invalidate);
    virtual void writeRect16PlanesImpl(Point at, Point from, int w, int h, const Plane16Set &buffers,
                                       int invalidate);
    virtual void writeRect8Impl(Point at, Point from, int w, int h, const Plane8 &buffer, int invalidate);
    virtual void writeRect8PlanesImpl(Point at, Point from, int w, int h, const Plane8Set &buffers,
                                      int invalidate);
    virtual void writeSpanImpl(Point at, int count, const uint16_t *const *buffers, int invalidate);
    virtual void fillSpanImpl(Point at, int count, uint16_t value, int invalidate);
    virtual void readSpanImpl(Point at, int count, uint16_t *const *buffers);
    virtual void copyTileFromImpl(int col, int row, int srcCol, int srcRow, FBitmap *source);
    virtual void swapTileWithImpl(int col, int row, FBitmap *other);
    virtual uint16_t tileUniformityImpl(Point tile);
    virtual uint16_t edgeTileUniformityImpl(Point tile, int mode);
    // What opaqueBounds scans: rectangles wholly off `background` (areas)
    // and the tiles (in tile units, any order) that may hold samples off it;
    // by default every tile of the bitmap. A kind that stores its tiles
    // sparsely gives its uniform areas as rectangles and leaves out what it
    // knows to be background, so that the scan costs what is stored, not
    // the area.
    virtual void offBackgroundImpl(std::vector<IntRect> &areas, std::vector<Point> &tiles, uint16_t background);

    // ---- Generated content ----------------------------------------------------
    //
    // Kinds whose tiles are computed (texture, gradient) say so here.

    virtual bool hasGeneratedTile(Point tile);
    virtual uint16_t generatedUniformity(Point tile);
    virtual bool generateTile(Tile16 &out, Point tile);

    // ---- Tile states and coverage ---------------------------------------------

    // The public tile-state query: 0 for a tile that misses a bounded bitmap.
    uint16_t tileUniformity(Point tile);
    // The state a selection edge reads; the mode is handed to the kind.
    uint16_t edgeTileUniformity(Point tile, int mode);
    bool tileOverlaps(Point tile) const
    {
        return unbounded || (tile.x + 63 >= 0 && tile.x < width && tile.y + 63 >= 0 && tile.y < height);
    }
    // Whether a selection edge can lie in the tile: mixed, or full beside a
    // neighbour that is not.
    bool tileHasEdge(Point tile, bool alternate);
    // Tile equality by content: both uniform with one value, or both with
    // blocks holding the same samples. False outside the bitmap's tiles.
    bool tileEquals(const Tile16 &tile, int col, int row);
    bool planeTilesEqual(const TileSet16 &tiles, int col, int row);
    // The prediction of a tile's coverage without composing: 0 nothing
    // there, 0xFFFF wholly covered, 0xFFFE mixed.
    uint16_t coverageUniformity(Point tile, int flags);
    // The common state of a block of tiles (every flag): 0xFFFE as soon as
    // one is mixed or two differ.
    uint16_t blockUniformity(Point tile, int columns, int rows);

    // ---- Compositing ------------------------------------------------------------
    //
    // A tile of a layer tree is composed on demand: colour planes (not
    // premultiplied) and one coverage tile.

    // The coverage of the bitmap at the tile under the flags (CoverageFlags).
    void coverageTile(Tile16 &out, Point tile, int flags);
    // Visible, inside (when bounded) and with coverage at the point.
    bool isCoveredAt(Point p);
    // The coverage of the composed tree at the point; when it is not 0 the
    // colour there (of the bitmap's colour kind; indexed: the index word in
    // gray) goes to out, else out is left alone. Outside a bounded bitmap out
    // becomes an empty RGB colour and the answer is 0. Failures as the tile
    // composition.
    uint16_t colorAt(Point p, FColor &out);
    // Composes the tile into planes and coverage; storeRuns lets composed
    // runs of layers go into the render cache.
    void composeLayerTile(TileSet16 &planes, Tile16 &coverage, Point tile, bool storeRuns);
    // The luminance of the composed tile times its coverage.
    void compositeLumaTile(Tile16 &out, Point tile);
    // The layer's blend descriptor; an external module that is not
    // registered describes the copy type.
    BlitParam &blendInfo(BlitParam &out) const;
    // The layer's module in the blend-module registry, -1 when none.
    int moduleIndex() const;
    // The layer blit, on the target: the source tree composed into this
    // bitmap with the descriptor, limited by the masks (each at its offset,
    // moved by maskOffset), the alpha mask as alpha target with withAlpha.
    // Type -1 erases the alpha target by the masks; -2 replaces its alpha.
    void composeFrom(BlitParam descriptor, FBitmap *source, const Array<FBitmap *> &masks, bool withAlpha,
                     bool invalidate, const IntRect *clip, const Point *maskOffset);
    // composeFrom without masks, with alpha, without invalidation or clip.
    void blitSimple(BlitParam descriptor, FBitmap *source)
    {
        const Array<FBitmap *> none;
        composeFrom(descriptor, source, none, true, false, nullptr, nullptr);
    }
    // After a blit tile: with invalidate, the tile within area on the target,
    // its editable children and its editable alpha mask.
    static void invalidateBlitTile(FBitmap *target, Point tile, const IntRect &area, bool invalidate);
    // Composes the layer into its parent (which keeps it in its list).
    void mergeIntoParent();
    // The bits per sample (1, 8, 16) of the first bitmap of the tree that
    // holds pixels, else the default.
    int sampleBits(int defaultBits) const;
    // A filter layer's effect on a composed tile at a tile position in the
    // layer's own pixels, weighted per sample by the strength tile when one
    // is given (the zoomed renderers make it at the display scale); nothing
    // in this kind.
    virtual void applyFilterTile(TileSet16 &planes, Tile16 &coverage, Point tile, const Tile16 *strength);

    // ---- Zoomed rendering (defined with the display library) ----------------
    //
    // A display tile at an integer reduction n (one display pixel for n x n
    // source pixels) or, with n = 0, at a float scale (display pixels per
    // source pixel). Positions of the workers are 16.16 source positions of
    // the display tile's top-left sample. Coverage flags are those of
    // coverageTile. Allocation failures pass through.

    // The display tile at tilePos (display pixels) as RGB: n = 1 through
    // composeLayerTile, any other n through renderTreeTile16; mayStore lets
    // the render cache keep what it composed.
    void drawTiles(TileRGB16 &out, Tile16 &alpha, Point tilePos, int n, float scale, bool mayStore);
    // The same on 8-bit tiles (n = 1 included, through renderTreeTile8).
    void drawTiles8(TileRGB8 &out, Tile8 &alpha, Point tilePos, int n, float scale, bool mayStore);
    // The layer tree composed into the bitmap's own colour model and the
    // coverage. An empty alpha with colour untouched when the tile misses a
    // bounded bitmap, the coverage is empty or a group shows nothing.
    void renderTreeTile16(TileSet16 &colour, Tile16 &alpha, const Point &pos, int n, float scale, bool mayStore);
    void renderTreeTile8(TileSet8 &colour, Tile8 &alpha, const Point &pos, int n, float scale, bool mayStore);
    // The bitmap's coverage over the display tile (out passed empty).
    void reducedCoverage16(Tile16 &out, const Point &pos, int flags, int n, float scale);
    void reducedCoverage8(Tile8 &out, const Point &pos, int flags, int n, float scale);
    // The bitmap's own channels and own alpha over the display tile.
    void renderLeafTile16(const Point &pos, TileSet16 &colour, Tile16 &alpha, int n, float scale);
    void renderLeafTile8(const Point &pos, TileSet8 &colour, Tile8 &alpha, int n, float scale);
    // Readers of the reducer (bitmap, 8-bit tile, source tile position,
    // channel index or none): own alpha (the 8-bit road's own form with 8),
    // bounds mask, the tile of a single-plane bitmap, a channel of the plane
    // tiles.
    static void ownAlphaTile(FBitmap *bitmap, Tile8 &tile, Point position, void *channel);
    static void ownAlphaTile8(FBitmap *bitmap, Tile8 &tile, Point position, void *channel);
    static void boundsMaskTile(FBitmap *bitmap, Tile8 &tile, Point position, void *channel);
    static void planeTileRead(FBitmap *bitmap, Tile8 &tile, Point position, void *channel);
    static void channelTileRead(FBitmap *bitmap, Tile8 &tile, Point position, void *channel);
    // Overlays of the bitmap's root at the display tile (none without a
    // root leaves out as it was): the combined third list, and the union of
    // the visible selection channels and of the active layers' selections,
    // a bit set wherever a selected source sample falls under it.
    void reducedCombinedListTile(Tile16 &out, Point tilePos, int n, float scale);
    void reducedSelectionBitsTile(Tile1 &out, Point tilePos, int n, float scale);
    void reducedActiveSelectionTile(Tile1 &out, Point tilePos, int n, float scale);

    // The 8-bit layer-tree renderer of compose mode 2, which a library
    // above this one installs (without it the 16-bit composition stands),
    // and the reader of a path document's rendered tiles while draft
    // rendering is on: the path render cache at full scale unless replaced
    // (false when it has nothing).
    using TreeRenderer8 = void (*)(FBitmap *bitmap, TileSet8 &planes, Tile8 &coverage, Point tile);
    using StrokeRenderer8 = bool (*)(FBitmap *bitmap, TileSet8 &planes, Tile8 &coverage, Point tile);
    static void setTreeRenderer8(TreeRenderer8 renderer);
    static void setStrokeRenderer8(StrokeRenderer8 renderer);
    // ---- The path document drawn into the layer ----------------------------
    //
    // A layer with a path document holds the document rendered into its
    // alpha mask and colour planes; its view (pathView) collects what edits
    // made dirty, and the readers below redraw that first. The rasterizer's
    // library defines attachStrokeDoc and renderStrokeDocRect and installs
    // the redraw and the view maker; without it nothing is redrawn and a
    // document read from a record gets no view.

    // A new empty document (flags passed on, no owner) and its view when
    // the bitmap has none; the document takes the bitmap's editable flag.
    void attachStrokeDoc(int32_t flags);
    // Redraws the dirty area of the owning layer's document (the layer
    // itself, or the one whose alpha mask this is) in chunks of at most
    // 1000 x 1000 pixels. Nothing while draft rendering is on, without a
    // view or with nothing dirty. On a failure the area not yet stored goes
    // back to the view's dirty rectangle and the error passes on.
    void renderStrokeDoc();
    // Redraws one chunk (inclusive, document coordinates) into this layer.
    void renderStrokeDocRect(const IntRect &rect);
    // Gives pathDocument its view when it has none (record readers and
    // copies call it after setting the document).
    void attachPathView();
    using StrokeDocRedraw = void (*)(FBitmap *bitmap);
    using StrokeViewMaker = void (*)(FBitmap *bitmap);
    static void setStrokeDocHooks(StrokeDocRedraw redraw, StrokeViewMaker maker);

    // The render tile pool's size setting (setRenderCacheBudget).
    static void setRenderPoolSize(int32_t n);
    // The path tile pool's size setting (setDisplayTileBudget).
    static void setPathPoolSize(int32_t n);
    // The path render cache, made when there is none (the drawing surface
    // fills it while draft rendering is on).
    PathRenderCache *ensurePathRenderCache();

    // The smallest rectangle holding every sample that differs from
    // `background`; invalid when there is none. Only single-plane bitmaps
    // are scanned; any other answers bounds.
    IntRect &opaqueBounds(IntRect &out, uint16_t background);

    // ---- Selection --------------------------------------------------------------

    // A new bitmap of this kind holding the pixels under the root's
    // selection channels, with the selection (times this layer's alpha) as
    // its alpha mask, cropped to where anything is selected and placed (its
    // offset) in this layer's coordinates. None when the layer is not under
    // a root, nothing is selected over it or no mask plane can be made; the
    // layer is never changed. The caller owns the copy.
    FBitmap *extractSelection();
    // The 1-bit outline at a tile position: the set pixels (own alpha with
    // useOwnAlpha, else the samples, at least threshold, inside the bounds)
    // with one of their four neighbours not set; neighbours across the
    // tile's border are read from the neighbouring tiles.
    void edgeTile(Tile1 &out, Point tile, bool useOwnAlpha, uint16_t threshold);
    // Makes the 1-bit selection cache when there is none, through the
    // builder of the display library (from the alpha mask with fromAlpha;
    // the option goes to the builder); without a builder nothing is made.
    void ensureSelectionCache(bool fromAlpha, int option);
    // The selection cache the display library builds: the outline tiles
    // (edgeTile at the threshold) of this bitmap's samples or, with
    // fromAlphaMask, of its alpha mask's; without an alpha mask, the
    // one-pixel border of the bitmap. None when the source is not a
    // single-plane bitmap. Defined with the display library (which installs
    // it as the builder); ErrNoMemory when the planes cannot be had.
    FBitmap *buildSelectionCache(bool fromAlphaMask, int threshold);
    // Histograms of the bitmap's samples, 256 bins each, by high byte, into
    // bins: histogram 0 the total, then with perChannel one per channel of
    // the colour type (the bitmap's own for 0; bins holds 256 x (channels +
    // 1) ints). Grey counts its samples, RGB the luminance of its colour
    // (channels: the RGB planes), other types every plane (CMYK without
    // black's bin 0 in the total). Only samples of non-zero weight count:
    // the alpha mask's, the bounds', and with a layer list its visible
    // layers' product (the range narrowed to their opaque bounds). One
    // progress step per tile. False for nothing counted or a framework
    // error inside (which it does not pass on). Defined with the display
    // library.
    bool channelHistogram(int *bins, int *histogramCount, int *sampleCount, bool perChannel,
                          const Array<FBitmap *> *layerList, Progress *progress, int colourType);
    // The builder answers a 1-bit copy of a single-plane bitmap (or of its
    // alpha mask), none for other kinds. The display library installs it.
    using SelectionCacheBuilder = FBitmap *(*)(FBitmap *bitmap, bool fromAlpha, int option);
    static void setSelectionCacheBuilder(SelectionCacheBuilder builder);

    // ---- Tile storage -----------------------------------------------------------

    // Takes the source's tiles, shared.
    virtual void assignTiles(FBitmap *source);
    virtual void swapContent(FBitmap *other, bool notify);
    // swapContent, then marks the attached path document changed.
    void swapContentWith(FBitmap *other, bool notify);
    virtual void optimizeTiles();
    virtual void compressIdleTiles();
    // optimizeTiles / compressIdleTiles over the tree and its masks.
    void optimizeTree();
    void compressTree();
    // The kind's own bytes; memorySize adds the common part.
    virtual int memoryUse();
    // The estimate that undo records use for their budget.
    int memorySize(bool withLayers);

    // ---- Caches and change propagation --------------------------------------
    //
    // The `on` argument goes to the caches: set (the area must be looked at
    // again) or, false, cleared.

    // -1 when already registered; with notify, event 10.
    int addCache(Cache *cache, bool notify);
    // False when not registered; event 11 with notify; deleted when asked.
    bool removeCache(Cache *cache, bool deleteIt, bool notify);
    void addDependant(FBitmap *bitmap);
    void removeDependant(FBitmap *bitmap);

    void invalidateAll(bool on);
    void invalidateRect(const IntRect &rect, bool on);
    void invalidatePoint(Point p, bool on);
    // The area the layer's content covers, moved by `offset`, changed.
    void invalidateLayerArea(Point offset, bool on);
    void invalidateTree(bool on);
    // Deletes the render cache and both depot caches (a bitmap just read
    // or resized holds none).
    void dropCaches();
    // Hands a band order to every cache of the bitmap, its ancestors and
    // dependants.
    void linkCaches(int stripMode);

    // Second and third channels of the caches, over this bitmap only.
    void markCachesRect(const IntRect &rect, bool on);
    // Broadcasts over the tree (own caches, then each layer with its masks).
    void markCachesTree(bool on);
    void markCachesAt(Point p, bool on);
    void markSelectionRect(const IntRect &rect, bool on);
    void markSelectionPoint(Point p, bool on);
    void refreshSelectionOutline();
    void refreshActiveLayers();
    void addPathViewToTree(FStroke::Basis *doc);
    // The root's selection caches follow its channels.
    virtual void rebuildSelectionCaches();

    // Appends the shapes of `shapes` to list n (which the bitmap then owns),
    // leaving `shapes` empty.
    void setOutlineShapes(ShapeList &shapes, int n, bool notify);
    // Deletes the shapes of list n; returns how many.
    int clearOutlineShapes(int n, bool notify);
    ShapeList *outlineList(int n) const;
    int outlineListCount() const { return outlineLists.count; }

    // The preview backup slot: set deletes a different held backup; take
    // hands the held one (or none) to the caller and clears the slot.
    void setPreviewBackup(FBitmap *backup);
    FBitmap *takePreviewBackup();

    // Tells the undo record of the tiles about to change.
    void noteUndoTile(Point p);
    void noteUndoRect(const IntRect &rect);

    // ---- Fields -------------------------------------------------------------

    // The tree.
    Array<FBitmap *> layers;          // owned; index 0 at the bottom; entries may be empty
    FBitmap *parent;
    FBitmapRoot *root;
    FBitmap *clipMask;                // owned
    FBitmap *alphaMask;               // owned unless containerAlpha
    FBitmap *strokeMask;              // owned
    uint8_t childPlane;               // held as a child through setChildAt
    uint8_t containerAlpha;           // a container's plane: the alpha mask is the container's
    uint8_t active;                   // in (or, detached, was in) the root's active layers

    // Size and place.
    int32_t width;
    int32_t height;
    uint8_t unbounded;
    uint8_t createFlags;              // passed on to every bitmap made in this one's likeness
    Point offset;
    float resolution;
    IntRect layerBounds;              // of an unbounded bitmap
    uint8_t layerBoundsStale;

    // How the layer shows.
    uint8_t visible;
    uint8_t editable;
    uint16_t opacity;
    int32_t blendMode;
    String name;
    String moduleName;                // the external blend module (mode 4096)
    Blob moduleParams;
    uint8_t moduleKey;                // the module name's bytes summed modulo 256

    // Colour.
    ColorModel colorModel;
    uint8_t colorsStale;
    FColorsViewTmp *colorsView;       // owned
    FColor displayBlock;              // the layer's colour; a container plane's tint
    int16_t displayWords[4];          // transient, not saved

    // Fields the bitmap record stores and restores as they are; nothing
    // here interprets them.
    uint8_t shown;
    int32_t propertyA;
    uint8_t propertyB;
    int32_t propertyC;
    int32_t propertyD;

    // Registered and owned caches.
    Array<Cache *> caches;            // registered, not owned
    Array<FBitmap *> dependants;      // not owned
    Array<FBStat *> observers;        // not owned
    Array<ShapeList *> outlineLists;  // numbered outline lists (owned)
    UndoBase *undoRecord;             // not owned
    FBitmap *selectionCache;          // owned
    CacheSelection2 *selectionView;   // owned
    CacheFBitmapForDepot *depotCache; // owned
    CacheFBitmapForDepot *layerDepotCache; // owned
    // The layer's own content while it shows a transform preview (owned
    // while set; deleted with the layer). Never saved.
    FBitmap *previewBackup;

    // Objects of the libraries above this one, each owned with the deleter
    // its creator gives.
    ErasedOwnPtr<FStroke::Basis> pathDocument;
    ErasedOwnPtr<StrokeViewTmp> pathView;
    ErasedOwnPtr<PathRenderCache> pathRenderCache;
    ErasedOwnPtr<RenderCache> renderCache;
    ErasedOwnPtr<SerializerJpeg> serializer;

protected:
    // The whole-area invalidation of a bitmap's place in its parent.
    void invalidatePlace();

private:
    // addLayer and insertLayer: link, place, invalidate, tell.
    int placeLayer(int index, FBitmap *layer, bool notify, bool appending);
    // The write road of the rectangle operations: guard, clip against the
    // buffer's size, undo notice, the hook, invalidation.
    template <typename Hook>
    void writeRectThrough(Point at, Point from, int w, int h, int bufferWidth, int bufferHeight, bool invalidate,
                          Hook hook);
    template <typename Hook>
    void readRectThrough(Point at, Point from, int w, int h, int bufferWidth, int bufferHeight, Hook hook);
    // The rectangle clip shared by the rectangle operations; false when
    // nothing is left.
    bool clipRect(Point &at, Point &from, int &w, int &h, int bufferWidth, int bufferHeight) const;
    // The span clip; false when nothing is left.
    bool clipSpan(Point &p, int &count, int &skipped) const;
    bool pointInside(Point p) const { return unbounded || (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height); }
    bool writable() const { return visible && editable; }
    void initFields();
    void routeRectToParent(const IntRect &rect, bool on);
    bool isSelectionChannelOfRoot() const;
};

// A presence word of a record: 0 or 1, any other value throws ErrBadData.
int32_t readPresenceFlag(ARCBase &archive);

// The process-wide draft-rendering switch (1 on): answers the previous value.
int32_t setDraftRendering(int32_t value);
int32_t isDraftRendering();
// The largest integer not above the value.
int32_t floorToInt(float value);

// Linking a bitmap under a parent (as layer, child or mask) and unlinking it:
// parent and root links, the root's stroke-mask and active-layer lists, the
// resolution and the stale colour flags. Nothing happens for none.
void attachBitmap(FBitmap *parent, FBitmap *bitmap);
void detachBitmap(FBitmap *parent, FBitmap *bitmap);

// Swaps the content of a bitmap (a selection channel, say) with another,
// telling the root's selection display of the old and the new opaque extent.
void exchangeContent(FBitmap *bitmap, FBitmap *other);

// Observer of a bitmap: it receives the events of the bitmap and of all its
// descendants.
class FBStat {
public:
    virtual ~FBStat();
    // Called on every observer while the bitmap is destroyed, after event 1.
    virtual void released(FBitmap *bitmap);
    virtual void event(int code, FBitmap *bitmap, void *other, int index, int reserved1, int reserved2) = 0;
};

// An observer that holds one bitmap reference and lets go of it when the
// bitmap is destroyed or removed from its parent.
class RefBitmap : public FBStat {
public:
    explicit RefBitmap(FBitmap *bitmap = nullptr);
    ~RefBitmap() override;
    RefBitmap(const RefBitmap &) = delete;
    RefBitmap &operator=(const RefBitmap &) = delete;

    // Holds another bitmap (or none).
    void set(FBitmap *bitmap);
    FBitmap *get() const { return bitmap_; }

    void event(int code, FBitmap *bitmap, void *other, int index, int reserved1, int reserved2) override;

private:
    FBitmap *bitmap_;
};

} // namespace QZ
