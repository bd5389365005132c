#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/Point.h"
#include "framework/kernels/base/BilinearKernels.h"

#include <cstdint>

namespace QZ {

class FBitmap;
class FBitmapRoot;
class TileRGB8;
class TileRGB16;
template <int W, int H> class PixBlk1;
template <int W, int H> class PixBlk8;
template <int W, int H> class PixBlk16;

// The scaled rendering engine: the 64 x 64 tiles of one layered bitmap seen
// as 64 x 64 tiles of the picture at a zoom (output pixel (x, y) shows the
// source around (x / zoomX, y / zoomY)). All per-pixel decisions are taken
// once per mapping in the step tables; a pass only walks them.
//
// The record and its axis mapping live here, beside the bilinear kernels they
// are built around; the construction and the passes read the layer tree, so
// they are built in framework/display/scaled (link qz_display_scaled to use
// anything but mapAxis).
//
// The pixel kernels and the passes' work tiles are shared by every engine:
// one pass of any engine at a time, on one thread. Allocation failures
// (ErrNoMemory) and the fetchers' exceptions pass through every member; the
// window cells filled before a failure stay valid.
class ScaledRender {
public:
    using Point = TmpPoint<int>;
    using Tile1 = PixBlk1<64, 64>;
    using Tile8 = PixBlk8<64, 64>;
    using Tile16 = PixBlk16<64, 64>;

    // Output sample i of an axis shows source sample index + fraction / 16.
    struct AxisPos {
        int32_t index;
        int32_t fraction; // 0..15
    };

    // Which source tile a cell of the source window holds.
    struct WindowCell {
        int32_t state; // 0 empty, 1 the mask tile is uniform, 2 it has samples
        int32_t tileColumn;
        int32_t tileRow;
        uint16_t uniformValue; // the mask's value in state 1 (8 bits: v * 257)
    };

    // Reduction along an axis: the output pixel covers 16 - startFraction
    // sixteenths of its first source sample, fullCount whole samples and
    // endFraction sixteenths of the next; fullCount is -1 past the picture.
    struct ColumnBoxStep {
        int32_t startFraction;
        int32_t endFraction;
        int32_t fullCount;
        int32_t weight;  // 4096 / span in sixteenths (0 past the picture)
        int32_t advance; // in samples of the interleaved row
    };
    struct RowBoxStep {
        int32_t startFraction;
        int32_t endFraction;
        int32_t fullCount;
        int32_t rowStep;    // rows advanced x winW
        int32_t selRowStep; // rows advanced x selW
    };

    // Enlargement: the kernels of the step's fraction (bilinear) or the
    // nearest copies, in the order 16-bit masked, 16-bit plain, 8-bit masked,
    // 8-bit plain.
    struct ColumnKernelStep {
        PixelKernel kernels[4];
        int32_t fraction;
        int32_t advance; // 0 or 4 samples
    };
    struct RowKernelStep {
        RowKernel16 kernels16[2];
        RowKernel8 kernels8[2];
        int32_t rowStep;    // 0 or winW
        int32_t selRowStep; // 0 or selW
    };

    // Fill the three colour tiles and the mask of the 64 x 64 source area at
    // an origin (tiles may stay uniform).
    using Fetch16 = void (*)(FBitmap *bitmap, TileRGB16 &colours, Tile16 &mask, Point origin);
    using Fetch8 = void (*)(FBitmap *bitmap, TileRGB8 &colours, Tile8 &mask, Point origin);
    // The layer-tree renderer's display-tile entry, which the renderer's
    // library installs: the tile at tilePos (16.16 source position) at
    // reduction n (0: scale) into out and alpha.
    using DrawTiles = void (*)(FBitmap *bitmap, TileRGB16 &out, Tile16 &alpha, Point tilePos, int n, float scale,
                               bool mayStore);

    // Stores the four values, everything else empty, keepBuffers 1; then
    // buildMapping. Zooms must be positive.
    ScaledRender(FBitmap *bitmap, double zoomX, double zoomY, int mode);
    // Frees the tables, the window, the buffers and the reduction scratch.
    ~ScaledRender();
    ScaledRender(const ScaledRender &) = delete;
    ScaledRender &operator=(const ScaledRender &) = delete;

    // Everything derived from the bitmap's size, the zooms and the mode: the
    // maps, the window geometry (the window becomes invalid), the kind and
    // the step tables; the work buffers are released. A null bitmap changes
    // nothing. Call it after assigning zoomX and zoomY.
    void buildMapping();
    // A different mode is stored and the mapping rebuilt; the same mode
    // changes nothing.
    void setMode(int mode);
    int tileColumns() const { return (outW + 63) / 64; }
    int tileRows() const { return (outH + 63) / 64; }
    // The window cells are not reused by the next tile (the source changed).
    void invalidateWindow() { windowValid = 0; }
    // The work buffers for the current mapping; nothing when they are.
    void allocateBuffers();
    // Without force nothing while keepBuffers is set; otherwise the buffers
    // and the reduction scratch go and the window becomes invalid.
    void releaseBuffers(bool force);
    // The per-tile state for the output tile at an origin (a multiple of 64)
    // with a border of margin (0 or 1) pixels; false for an origin outside
    // the zoomed picture.
    bool beginTile(Point origin, int margin);

    // ---- Colour passes -------------------------------------------------------
    //
    // The output tile at an origin: the three colour planes and the mask.
    // Outside the zoomed picture the mask becomes uniform 0 and the colours
    // are left; a reduced mask of uniform 0 leaves the colours as well (the
    // integer reductions) or makes them uniform 0 (the others). Results are
    // normalised (all-equal tiles uniform).
    void renderColourTile16(Point origin, TileRGB16 &colours, Tile16 &mask, Fetch16 fetcher);
    void renderColourTile8(Point origin, TileRGB8 &colours, Tile8 &mask, Fetch8 fetcher);
    // renderColourTile16 over the bitmap's composite (the installed
    // layer-tree renderer at reduction 1). Without one installed the tile
    // comes out empty: mask uniform 0.
    void renderBitmapTile16(Point origin, TileRGB16 &colours, Tile16 &mask);
    static void setDrawTiles(DrawTiles drawTiles);
    static DrawTiles drawTiles();

    // ---- Selection and list passes ------------------------------------------
    //
    // The 1-bit selection tile at an origin: of the active layers' selection
    // caches (activeLayers) or the root's visible selection channels. When
    // both axes magnify it is the selection's inner outline. False (out
    // uniform 0) when nothing needed sampling: outside the picture, no
    // selection in the footprint, or a footprint of one uniform value that
    // gives no outline.
    bool renderSelectionTile(Point origin, Tile1 &out, bool activeLayers);
    // The root's combined-list tile at an origin, by nearest sampling (box
    // mean for the integer reductions); uniform 0 without a root, with an
    // empty list or outside the picture.
    void renderListTile(Point origin, Tile16 &out);

    // Fills length entries for an axis of n output and m source samples
    // (n, m >= 1, length >= n): n = m maps i to (i, 0); a reduction, or an
    // enlargement in nearest mode (bilinear 0), maps i to i * m / n; a
    // bilinear enlargement maps i to i * (m - 1) / (n - 1), so that the
    // first and last outputs fall exactly on the first and last source
    // samples (m = 1: every entry (0, 0)). Positions are computed in double
    // precision and truncated to sixteenths. Entries n .. length - 1 are
    // (m, 0). No failure.
    static void mapAxis(AxisPos *entries, int n, int m, int length, int bilinear);
    // The most source samples an enlarged tile's row reads.
    static constexpr int kEnlargeLine = 66;

    // The kernel-step tables start at index -1.
    const ColumnKernelStep *columnKernelSteps() const { return columnKernelStepBuf.count ? columnKernelStepTable() + 1 : nullptr; }
    const RowKernelStep *rowKernelSteps() const { return rowKernelStepBuf.count ? rowKernelStepTable() + 1 : nullptr; }
    const ColumnBoxStep *columnBoxSteps() const { return reinterpret_cast<const ColumnBoxStep *>(columnBoxStepBuf.data); }
    const RowBoxStep *rowBoxSteps() const { return reinterpret_cast<const RowBoxStep *>(rowBoxStepBuf.data); }
    const AxisPos *mapX() const { return reinterpret_cast<const AxisPos *>(mapXBuf.data); }
    const AxisPos *mapY() const { return reinterpret_cast<const AxisPos *>(mapYBuf.data); }
    const WindowCell *window() const { return reinterpret_cast<const WindowCell *>(windowBuf.data); }

    FBitmap *bitmap; // not owned
    uint8_t mode;    // 0 nearest, else bilinear
    double zoomX;
    double zoomY;
    int32_t srcW;
    int32_t srcH;
    int32_t outW;
    int32_t outH;
    AlignedBuf mapXBuf; // outW + 64 entries
    AlignedBuf mapYBuf; // outH + 64 entries
    int32_t cellsX;
    int32_t cellsY;
    int32_t cellCount;
    AlignedBuf windowBuf; // cellCount cells, row-major
    int32_t winW, winH, winPlane, winBand;
    int32_t selW, selH, selPlane, selBand;
    uint8_t windowValid;
    // Colour window: mask and three colour planes of winPlane samples and a
    // spare row (the 8-bit pass keeps bytes in the same layout).
    AlignedBuf colourBuf;
    AlignedBuf selectionBuf; // 2 selPlane + selW samples, one plane used
    AlignedBuf listBuf;      // winPlane + winW samples
    int32_t kind;   // 0 identity, 1 integer reduction, 2 integer enlargement, 3 general
    int32_t factor; // of kinds 1 and 2; else 1
    // Reduction scratch of kind 1: factor^2 items each, with pointers to them.
    TileRGB16 *reduceColours;
    Tile16 *reduceMasks;
    Tile1 *reduceBits;
    TileRGB8 *reduceColours8;
    Tile8 *reduceMasks8;
    const TileRGB16 **reduceColourPtrs;
    const Tile16 **reduceMaskPtrs;
    const Tile1 **reduceBitPtrs;
    const TileRGB8 **reduceColour8Ptrs;
    const Tile8 **reduceMask8Ptrs;
    AlignedBuf rowKernelStepBuf;    // roundH + 1 steps from -1, when zoomY > 1
    AlignedBuf columnKernelStepBuf; // roundW + 1 steps from -1, when zoomX > 1
    AlignedBuf rowBoxStepBuf;       // roundH steps, when zoomY <= 1
    AlignedBuf columnBoxStepBuf;    // roundW steps, when zoomX <= 1
    AlignedBuf rowBuffer;           // one interleaved source row, 4 samples a pixel
    uint8_t shrinkX;
    uint8_t shrinkY;
    int32_t outX0, outY0, outX1, outY1;
    int32_t srcX0, srcX1, srcY0, srcY1;
    int32_t tileX0, tileY0, tileX1, tileY1;
    uint8_t keepBuffers;
    uint8_t buffersAllocated;
    // 1: a bilinear enlargement of opaque windows goes through the
    // per-fraction kernels (the plain form the direct pass is checked
    // against); 0, the default: the direct pass, the same samples.
    uint8_t kernelRoad;

private:
    ColumnKernelStep *columnKernelStepTable() const
    {
        return reinterpret_cast<ColumnKernelStep *>(columnKernelStepBuf.data);
    }
    RowKernelStep *rowKernelStepTable() const { return reinterpret_cast<RowKernelStep *>(rowKernelStepBuf.data); }
    AxisPos *mapXData() { return reinterpret_cast<AxisPos *>(mapXBuf.data); }
    AxisPos *mapYData() { return reinterpret_cast<AxisPos *>(mapYBuf.data); }
    WindowCell *cells() { return reinterpret_cast<WindowCell *>(windowBuf.data); }
    void freeScratch();
    void buildColumnSteps(int roundW);
    void buildRowSteps(int roundH);

    // The colour passes of one depth (ScaledColour.cpp).
    template <class Depth>
    void renderColourTile(Point origin, typename Depth::Colours &colours, typename Depth::Tile &mask,
                          typename Depth::Fetch fetcher);
    template <class Depth>
    void reduceColourTile(Point origin, typename Depth::Colours &colours, typename Depth::Tile &mask,
                          typename Depth::Fetch fetcher);
    template <class Depth>
    bool fillWindow(typename Depth::Fetch fetcher, uint16_t &uniformValue);
    template <class Depth>
    void columnPass(int first, int count, const typename Depth::Sample *row, typename Depth::Sample *out,
                    bool masked);
    // The steps of each depth by name, each over one template of
    // ScaledColour.cpp: kind 1, the column passes (plain and masked), the box
    // of one output pixel along the interleaved row (colours 1..3 in out),
    // the plain vertical box into the interleaved row, the integer
    // replication (false for a factor other than 2, 4, 8, 16) and the copy
    // of a tile into the window (a uniform tile fills its value).
    void reduceColourTile16(Point origin, TileRGB16 &colours, Tile16 &mask, Fetch16 fetcher);
    void reduceColourTile8(Point origin, TileRGB8 &colours, Tile8 &mask, Fetch8 fetcher);
    void columnPass16(int first, int count, const uint16_t *row, uint16_t *out);
    void columnPassMasked16(int first, int count, const uint16_t *row, uint16_t *out);
    void columnPass8(int first, int count, const uint8_t *row, uint8_t *out);
    void columnPassMasked8(int first, int count, const uint8_t *row, uint8_t *out);
    static void boxPixel16(const uint16_t *row, const ColumnBoxStep &step, uint32_t out[4]);
    static void boxPixel8(const uint8_t *row, const ColumnBoxStep &step, uint32_t out[4]);
    static void boxRows16(uint16_t *row, const uint16_t *src, int plane, int rowStride, int count,
                          const RowBoxStep &step);
    static void boxRows8(uint8_t *row, const uint8_t *src, int plane, int rowStride, int count,
                         const RowBoxStep &step);
    static bool replicateTile16(int factor, uint16_t *const planes[4], const uint16_t *source, int plane,
                                int rowStride);
    static bool replicateTile8(int factor, uint8_t *const planes[4], const uint8_t *source, int plane,
                               int rowStride);
    static void copyTileToWindow16(uint16_t *at, const Tile16 &tile, int stride);
    static void copyTileToWindow8(uint8_t *at, const Tile8 &tile, int stride);

    // The selection and list passes (ScaledSelection.cpp).
    void fetchSelectionTile(int count, FBitmapRoot *root, Point origin, Point offset, Tile1 &out,
                            bool activeLayers);
    void reduceListTile(int factor, FBitmapRoot *root, Point origin, Tile16 &out);
    void selectionColumnPass(int first, int count, const uint16_t *row, uint16_t *out);
    void nearestColumnPass(int first, int count, const uint16_t *row, uint16_t *out);
    static void outlineTile(Tile16 &work, const uint16_t *block);
};

} // namespace QZ
