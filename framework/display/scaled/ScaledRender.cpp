// The engine record: mapping, window geometry, step tables, work buffers and
// the per-tile set-up shared by every pass.
#include "framework/kernels/base/ScaledRender.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/Err.h"
#include "framework/core/Rect.h"
#include "framework/display/scaled/NearestKernels.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace QZ {

namespace {

// The ceiling of zoom x size, except that a product within 0.000001 below an
// integer, or no more than 0.00000001 above it, gives that integer.
int32_t outputSize(double zoom, int32_t size)
{
    // A size of 101 at zoom 0.5 gives 50.500001, which leaves far more than the tolerance and
    // becomes 51. A product of 99.9999999999 becomes just over 100 and stays 100, so rounding
    // noise does not add a pixel.
    const double v = zoom * size + 0.000001;
    int32_t out = static_cast<int32_t>(v);
    if (v - out > 0.00000101)
        ++out;
    return out;
}

// Window cells along an axis: enough for the widest source span of one
// output tile, ceil(64 / zoom) pixels, at any alignment.
int32_t windowCells(double zoom)
{
    const int32_t c = static_cast<int32_t>(64.0 / zoom + 0.999999);
    // Zoom 0.4 spans 160 pixels, which is 3 tiles when aligned. Starting at the last pixel of a
    // tile they touch 1 + 64 + 64 + 31, so the extra cell makes it 4.
    return (c + 63) / 64 + 1;
}

// An item count, or ErrNoMemory past what a 32-bit allocation can hold of
// items up to 16 bytes.
int32_t checkedCount(int64_t n)
{
    // Callers form their products in 64 bits, so the test sees the true size before it is
    // narrowed.
    if (n < 0 || n > INT_MAX / 16)
        throw ErrNoMemory;
    return static_cast<int32_t>(n);
}

} // namespace

// Starts as an empty engine of the general kind and leaves the rest to buildMapping. With a null
// bitmap outW and outH stay 0, and beginTile then refuses every tile.
ScaledRender::ScaledRender(FBitmap *b, double zx, double zy, int m)
    : bitmap(b), mode(static_cast<uint8_t>(m)), zoomX(zx), zoomY(zy), srcW(0), srcH(0), outW(0), outH(0),
      cellsX(0), cellsY(0), cellCount(0), winW(0), winH(0), winPlane(0), winBand(0), selW(0), selH(0),
      selPlane(0), selBand(0), windowValid(0), kind(3), factor(1), reduceColours(nullptr), reduceMasks(nullptr),
      reduceBits(nullptr), reduceColours8(nullptr), reduceMasks8(nullptr), reduceColourPtrs(nullptr),
      reduceMaskPtrs(nullptr), reduceBitPtrs(nullptr), reduceColour8Ptrs(nullptr), reduceMask8Ptrs(nullptr),
      shrinkX(0), shrinkY(0), outX0(0), outY0(0), outX1(0), outY1(0), srcX0(0), srcX1(0), srcY0(0), srcY1(0),
      tileX0(0), tileY0(0), tileX1(0), tileY1(0), keepBuffers(1), buffersAllocated(0), kernelRoad(0)
{
    buildMapping();
}

ScaledRender::~ScaledRender() { freeScratch(); }

// The pointers are reset as well, so the function can run repeatedly and allocateBuffers can tell
// from reduceColours that the arrays are gone.
void ScaledRender::freeScratch()
{
    delete[] reduceColours;
    delete[] reduceMasks;
    delete[] reduceBits;
    delete[] reduceColours8;
    delete[] reduceMasks8;
    delete[] reduceColourPtrs;
    delete[] reduceMaskPtrs;
    delete[] reduceBitPtrs;
    delete[] reduceColour8Ptrs;
    delete[] reduceMask8Ptrs;
    reduceColours = nullptr;
    reduceMasks = nullptr;
    reduceBits = nullptr;
    reduceColours8 = nullptr;
    reduceMasks8 = nullptr;
    reduceColourPtrs = nullptr;
    reduceMaskPtrs = nullptr;
    reduceBitPtrs = nullptr;
    reduceColour8Ptrs = nullptr;
    reduceMask8Ptrs = nullptr;
}

// Rebuilds everything that depends on the zoom, the bitmap size or the mode. The order matters:
// the step builders at the end read the maps, the window widths and the shrink flags set before
// them.
void ScaledRender::buildMapping()
{
    if (!bitmap)
        return;
    srcW = bitmap->width;
    srcH = bitmap->height;
    outW = outputSize(zoomX, srcW);
    outH = outputSize(zoomY, srcH);

    // The 64 extra entries are needed because a tile may start as late as outW - 1 and beginTile
    // reads entry x + 64.
    if (mapXBuf.count != outW + 64) {
        mapXBuf.alloc(checkedCount(int64_t(outW) + 64), sizeof(AxisPos));
        std::memset(mapXBuf.data, 0, sizeof(AxisPos) * mapXBuf.count);
    }
    mapAxis(mapXData(), outW, srcW, outW + 64, mode);
    if (mapYBuf.count != outH + 64) {
        mapYBuf.alloc(checkedCount(int64_t(outH) + 64), sizeof(AxisPos));
        std::memset(mapYBuf.data, 0, sizeof(AxisPos) * mapYBuf.count);
    }
    mapAxis(mapYData(), outH, srcH, outH + 64, mode);

    const int32_t cx = windowCells(zoomX), cy = windowCells(zoomY);
    const int32_t count = checkedCount(int64_t(cx) * cy);
    cellsX = cx;
    cellsY = cy;
    if (count != cellCount || !windowBuf.data) {
        windowBuf.alloc(count, sizeof(WindowCell));
        std::memset(windowBuf.data, 0, sizeof(WindowCell) * count);
        cellCount = count;
    }
    invalidateWindow();

    winW = checkedCount(int64_t(cellsX) * 64);
    winH = checkedCount(int64_t(cellsY) * 64);
    winPlane = checkedCount(int64_t(winW) * winH);
    winBand = winW * 64;
    // The selection pass reads a one-pixel border around the tile: its
    // footprint can reach one tile further than the colour footprint.
    selW = checkedCount(int64_t(cellsX + 1) * 64);
    selH = checkedCount(int64_t(cellsY + 1) * 64);
    selPlane = checkedCount(int64_t(selW) * selH);
    selBand = selW * 64;

    colourBuf.release();
    selectionBuf.release();
    listBuf.release();
    // The arrays hold factor * factor tiles and are reused as long as they exist, so they must go
    // before the factor changes.
    freeScratch();
    rowKernelStepBuf.release();
    columnKernelStepBuf.release();
    rowBoxStepBuf.release();
    columnBoxStepBuf.release();
    rowBuffer.release();
    buffersAllocated = 0;

    kind = 3;
    factor = 1;
    if (zoomX == zoomY) {
        if (zoomX == 1.0) {
            kind = 0;
        } else if (zoomX < 1.0) {
            const double r = 1.0 / zoomX;
            const double n = std::trunc(r + 0.000001);
            // Zoom 0.25 gives r = 4 and a factor of 4. Zoom 0.3 gives 3.33 and stays general, as
            // does 1/16, since n must be below 16.
            if (std::fabs(r - n) < 0.000001 && n < 16) {
                kind = 1;
                factor = static_cast<int32_t>(n);
            }
        } else {
            // No tolerance on the truncation: 2.9999999 stays general.
            const double n = std::trunc(zoomX);
            if (std::fabs(zoomX - n) < 0.000001 && n <= INT_MAX) {
                kind = 2;
                factor = static_cast<int32_t>(n);
            }
        }
    }
    // An axis at exactly 1 counts as shrinking. With fractions of 0 its box is one sample of
    // weight 4096 / 16 = 256, and 256 * 16 * q >> 12 returns q unchanged.
    shrinkX = zoomX <= 1.0;
    shrinkY = zoomY <= 1.0;

    const int roundW = tileColumns() * 64, roundH = tileRows() * 64;
    buildColumnSteps(roundW);
    buildRowSteps(roundH);
}

void ScaledRender::buildColumnSteps(int roundW)
{
    const AxisPos *map = mapX();
    if (shrinkX) {
        // Four slots for each source column under a tile, with four columns to spare for the
        // partly covered ends.
        rowBuffer.alloc(checkedCount((static_cast<int64_t>(64.0 / zoomX) + 4) * 4), sizeof(uint16_t));
        columnBoxStepBuf.alloc(roundW, sizeof(ColumnBoxStep));
        ColumnBoxStep *s = reinterpret_cast<ColumnBoxStep *>(columnBoxStepBuf.data);
        for (int j = 0; j < roundW; ++j) {
            const AxisPos p0 = map[j], p1 = map[j + 1];
            ColumnBoxStep &e = s[j];
            e.startFraction = p0.fraction;
            e.endFraction = p1.fraction;
            e.fullCount = j < outW ? p1.index - p0.index - 1 : -1;
            // From index 2, fraction 8 to index 5, fraction 4 there are 2 full samples, a span of
            // 48 - 8 + 4 = 44 sixteenths, a weight of 93 and an advance of 12 slots. Columns past
            // outW have a full count of -1 and avoid the division.
            e.weight = e.fullCount >= 0 ? 4096 / ((e.fullCount + 1) * 16 - p0.fraction + p1.fraction) : 0;
            e.advance = 4 * (p1.index - p0.index);
        }
        return;
    }
    rowBuffer.alloc(kEnlargeLine * 4, sizeof(uint16_t));
    columnKernelStepBuf.alloc(roundW + 1, sizeof(ColumnKernelStep));
    // Entry 0 of the table is for column -1, the border column of a pass with a margin, so s[-1]
    // is valid. It has fraction 0 and advances to source pixel 0.
    ColumnKernelStep *s = columnKernelStepTable() + 1;
    for (int j = -1; j < roundW; ++j) {
        ColumnKernelStep &e = s[j];
        const int f = j >= 0 ? map[j].fraction : 0;
        e.fraction = f;
        // The bilinear kernels are chosen by fraction, while the nearest ones are the same for
        // every column.
        if (mode) {
            e.kernels[0] = bilinearKernels.pixels16Masked[f];
            e.kernels[1] = bilinearKernels.pixels16Plain[f];
            e.kernels[2] = bilinearKernels.pixels8Masked[f];
            e.kernels[3] = bilinearKernels.pixels8Plain[f];
        } else {
            e.kernels[0] = nearestPixel16Masked;
            e.kernels[1] = nearestPixel16Plain;
            e.kernels[2] = nearestPixel8Masked;
            e.kernels[3] = nearestPixel8Plain;
        }
        // While magnifying consecutive indices differ by at most one.
        e.advance = j < 0 || map[j + 1].index != map[j].index ? 4 : 0;
    }
}

void ScaledRender::buildRowSteps(int roundH)
{
    const AxisPos *map = mapY();
    if (shrinkY) {
        rowBoxStepBuf.alloc(roundH, sizeof(RowBoxStep));
        RowBoxStep *s = reinterpret_cast<RowBoxStep *>(rowBoxStepBuf.data);
        for (int j = 0; j < roundH; ++j) {
            const AxisPos p0 = map[j], p1 = map[j + 1];
            RowBoxStep &e = s[j];
            e.startFraction = p0.fraction;
            e.endFraction = p1.fraction;
            e.fullCount = j < outH ? p1.index - p0.index - 1 : -1;
            // Steps are stored in samples of the window they move through; the selection window is
            // wider, so it needs its own.
            e.rowStep = (p1.index - p0.index) * winW;
            e.selRowStep = (p1.index - p0.index) * selW;
        }
        return;
    }
    rowKernelStepBuf.alloc(roundH + 1, sizeof(RowKernelStep));
    // As with the columns, the first entry belongs to border row -1.
    RowKernelStep *s = rowKernelStepTable() + 1;
    for (int j = -1; j < roundH; ++j) {
        RowKernelStep &e = s[j];
        const int f = j >= 0 ? map[j].fraction : 0;
        if (mode) {
            e.kernels16[0] = bilinearKernels.rows16Masked[f];
            e.kernels16[1] = bilinearKernels.rows16Plain[f];
            e.kernels8[0] = bilinearKernels.rows8Masked[f];
            e.kernels8[1] = bilinearKernels.rows8Plain[f];
        } else {
            e.kernels16[0] = nearestRows16Masked;
            e.kernels16[1] = nearestRows16Plain;
            e.kernels8[0] = nearestRows8Masked;
            e.kernels8[1] = nearestRows8Plain;
        }
        const bool advances = j < 0 || map[j + 1].index != map[j].index;
        e.rowStep = advances ? winW : 0;
        e.selRowStep = advances ? selW : 0;
    }
}

void ScaledRender::setMode(int m)
{
    // Compared after narrowing to the stored 8 bits. A real change rebuilds everything, since both
    // the maps and the choice of kernels depend on the mode.
    if (static_cast<uint8_t>(m) == mode)
        return;
    mode = static_cast<uint8_t>(m);
    buildMapping();
}

void ScaledRender::allocateBuffers()
{
    if (buffersAllocated)
        return;
    // Four planes plus one spare row, so that reading one row below the window stays inside the
    // buffer even in the last plane. Items are 16 bits wide, and the 8-bit pass uses the same
    // storage.
    const int32_t colourItems = checkedCount(int64_t(winW) + 4 * int64_t(winPlane));
    const int32_t selectionItems = checkedCount(int64_t(selW) + 2 * int64_t(selPlane));
    const int32_t listItems = checkedCount(int64_t(winPlane) + winW);
    if (colourBuf.count != colourItems)
        colourBuf.alloc(colourItems, sizeof(uint16_t));
    if (selectionBuf.count != selectionItems)
        selectionBuf.alloc(selectionItems, sizeof(uint16_t));
    if (listBuf.count != listItems)
        listBuf.alloc(listItems, sizeof(uint16_t));
    if (kind == 1 && !reduceColours) {
        const int n = factor * factor;
        try {
            reduceColours = new TileRGB16[n];
            reduceMasks = new Tile16[n];
            reduceBits = new Tile1[n];
            reduceColours8 = new TileRGB8[n];
            reduceMasks8 = new Tile8[n];
            reduceColourPtrs = new const TileRGB16 *[n];
            reduceMaskPtrs = new const Tile16 *[n];
            reduceBitPtrs = new const Tile1 *[n];
            reduceColour8Ptrs = new const TileRGB8 *[n];
            reduceMask8Ptrs = new const Tile8 *[n];
        } catch (...) {
            // Arrays not yet created are still null, so freeing them all works after a failure at
            // any of the allocations.
            freeScratch();
            throw ErrNoMemory;
        }
        for (int i = 0; i < n; ++i) {
            reduceColourPtrs[i] = &reduceColours[i];
            reduceMaskPtrs[i] = &reduceMasks[i];
            reduceBitPtrs[i] = &reduceBits[i];
            reduceColour8Ptrs[i] = &reduceColours8[i];
            reduceMask8Ptrs[i] = &reduceMasks8[i];
        }
    }
    // Set last, so that after a failed allocation the next call tries again.
    buffersAllocated = 1;
}

void ScaledRender::releaseBuffers(bool force)
{
    // Without force, the buffers survive while keepBuffers is set, which lets the next tile reuse
    // the window.
    if (!force && (keepBuffers || !buffersAllocated))
        return;
    colourBuf.release();
    selectionBuf.release();
    listBuf.release();
    freeScratch();
    buffersAllocated = 0;
    // The window's samples went with colourBuf, so its cells no longer describe anything.
    windowValid = 0;
}

// Sets the output and source ranges for a tile and returns false if its origin lies outside the
// output. In that case the source and tile ranges still belong to an earlier tile and must not be
// used.
bool ScaledRender::beginTile(Point origin, int margin)
{
    const int x = origin.x, y = origin.y;
    outX0 = x - margin;
    outY0 = y - margin;
    if (x < 0 || y < 0 || x >= outW || y >= outH)
        return false;
    outX1 = x + 63;
    outY1 = y + 63;
    // Here the source range follows by division: at factor 3, columns 64 to 127 come from source
    // columns 21 to 42.
    if (kind == 2 && mode == 0 && margin == 0) {
        srcX0 = x / factor;
        srcX1 = (x + 63) / factor;
        srcY0 = y / factor;
        srcY1 = (y + 63) / factor;
    } else {
        const AxisPos *mx = mapX(), *my = mapY();
        // A border column left of the output maps to source column -1, matching the extra first
        // entry of the kernel tables.
        srcX0 = x - margin < 0 ? -1 : mx[x - margin].index;
        srcY0 = y - margin < 0 ? -1 : my[y - margin].index;
        // Enlarging, the last column also reads the next source pixel;
        // reducing, the footprint ends where column x + 64 begins.
        if (zoomX > 1.0)
            srcX1 = mx[x + 63].index + (mx[x + 63].fraction != 0 ? 1 : 0);
        else
            srcX1 = mx[x + 64].index - (mx[x + 64].fraction == 0 ? 1 : 0);
        if (zoomY > 1.0)
            srcY1 = my[y + 63].index + (my[y + 63].fraction != 0 ? 1 : 0);
        else
            srcY1 = my[y + 64].index - (my[y + 64].fraction == 0 ? 1 : 0);
    }
    // Rounds downwards, because source column -1 belongs to tile -1, whereas plain integer
    // division would give 0.
    tileX0 = floorDiv(srcX0, 64);
    tileY0 = floorDiv(srcY0, 64);
    tileX1 = floorDiv(srcX1, 64);
    tileY1 = floorDiv(srcY1, 64);
    return true;
}

} // namespace QZ
