// The selection and list passes: 1-bit selection tiles (the inner outline
// when both axes magnify) and nearest-sampled tiles of the root's combined
// list, at the engine's zoom.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/tiles/PixBlk.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

using Tile1 = ScaledRender::Tile1;
using Tile16 = ScaledRender::Tile16;
using Point = ScaledRender::Point;

// The passes' work tiles, shared by every engine (one pass at a time).
struct SelectionWork {
    // Holds the tile being copied into the window, and later the finished 64 x 64 block before it
    // is thresholded.
    Tile16 work;
    Tile16 clip;
    Tile1 bits;
};
SelectionWork &selectionWork()
{
    // Built on first use and then kept, so the tiles still hold the previous pass's contents; a
    // pass must write them before it reads them.
    static SelectionWork w;
    return w;
}
Tile16 &listWork()
{
    static Tile16 t;
    return t;
}

bool hasSelection(FBitmapRoot *root, Point p, bool activeLayers)
{
    return activeLayers ? root->hasActiveSelectionAt(p) : root->hasSelectionAt(p);
}

void selectionBits(FBitmapRoot *root, Tile1 &out, Point p, bool activeLayers)
{
    if (!hasSelection(root, p, activeLayers))
        out.setUniform(0);
    else if (activeLayers)
        root->activeSelectionTile(out, p);
    else
        root->selectionBitsTile(out, p);
}

// A 16-bit tile into a single-plane window at a cell.
void copyToWindow(uint16_t *at, const Tile16 &tile, int stride)
{
    // A tile without a sample block is uniform and is filled from its value. The stride counts
    // samples, not bytes, because at is a uint16_t pointer.
    if (const uint16_t *s = tile.data()) {
        for (int r = 0; r < 64; ++r)
            std::memcpy(at + r * stride, s + 64 * r, 64 * sizeof(uint16_t));
        return;
    }
    for (int r = 0; r < 64; ++r)
        std::fill(at + r * stride, at + r * stride + 64, tile.value);
}

// Notes whether every tile of a range was uniform with one value.
struct UniformNote {
    bool uniform = true;
    bool first = true;
    uint16_t value = 0;
    void add(const Tile16 &t)
    {
        // A tile that has a block counts as mixed even if its samples happen to be equal, and
        // uniform never goes back to true. The value has a meaning only while uniform holds.
        if (t.block || (!first && t.value != value))
            uniform = false;
        else if (first)
            value = t.value;
        first = false;
    }
};

// The work tile takes a 64 x 64 block of samples.
void storeBlock(Tile16 &work, const uint16_t *block)
{
    work.assignSamples(block, 0);
    work.checkUniform();
}

} // namespace

void ScaledRender::fetchSelectionTile(int n, FBitmapRoot *root, Point origin, Point offset, Tile1 &out,
                                      bool activeLayers)
{
    allocateBuffers();
    if (n == 1) {
        selectionBits(root, out, Point(origin.x + offset.x, origin.y + offset.y), activeLayers);
    } else {
        // The origin is in reduced pixels and is scaled by n, while the offset is added unscaled.
        // With n = 2 and an origin x of 64 the source tiles start at 128 and 192, plus the offset.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                selectionBits(root, reduceBits[j * n + i],
                              Point(origin.x * n + 64 * i + offset.x, origin.y * n + 64 * j + offset.y), activeLayers);
        // A bit is set where any of its n x n block is.
        out.reduceFrom(n, reduceBitPtrs, 64, 64, 0);
    }
    releaseBuffers(false);
}

// Gives 0xFFFF where any source pixel of the output's box is set, so that a thin selection
// survives the reduction. When x does not shrink, it repeats the pixel the table has stepped to.
// The argument first is the table index of the first output.
void ScaledRender::selectionColumnPass(int first, int count, const uint16_t *row, uint16_t *out)
{
    if (shrinkX) {
        const ColumnBoxStep *steps = columnBoxSteps() + first;
        for (int i = 0; i < count; ++i) {
            const ColumnBoxStep &s = steps[i];
            // A source pixel shared by two outputs belongs to one: the first
            // takes it at a fraction of at most 8, the later above.
            const int from = s.startFraction > 8 ? 1 : 0;
            // With startFraction 12, fullCount 3 and endFraction 4 the loop reads row[1] to
            // row[3]; an endFraction of 12 would add row[4].
            const int to = s.endFraction > 8 ? s.fullCount + 1 : s.fullCount;
            uint16_t v = 0;
            for (int k = from; k <= to; ++k)
                if (row[k]) {
                    v = 0xFFFF;
                    break;
                }
            out[i] = v;
            // The table's advance counts four units per sample here, so a quarter of it moves
            // along this single-plane row.
            if (i + 1 < count)
                row += s.advance / 4;
        }
        return;
    }
    const ColumnKernelStep *steps = columnKernelSteps() + first;
    for (int i = 0; i < count; ++i) {
        out[i] = *row ? 0xFFFF : 0;
        // The step after the last output may lie past the table.
        if (i + 1 < count)
            row += steps[i].advance / 4;
    }
}

void ScaledRender::nearestColumnPass(int first, int count, const uint16_t *row, uint16_t *out)
{
    if (shrinkX) {
        const ColumnBoxStep *steps = columnBoxSteps() + first;
        for (int i = 0; i < count; ++i) {
            const ColumnBoxStep &s = steps[i];
            // The ownership limit of the selection pass applies here too: above 8 the first pixel
            // belongs to the previous output, so the next one is taken.
            out[i] = row[s.startFraction > 8 ? 1 : 0];
            row += s.advance / 4;
        }
        return;
    }
    const ColumnKernelStep *steps = columnKernelSteps() + first;
    for (int i = 0; i < count; ++i) {
        out[i] = *row;
        row += steps[i].advance / 4;
    }
}

// The input is 66 x 66, the tile plus a border of one pixel, so that edge pixels can see their
// neighbours. A set pixel stays set when at least one of its four direct neighbours is clear;
// diagonals are not tested. The outline therefore lies inside the selection.
void ScaledRender::outlineTile(Tile16 &work, const uint16_t *b)
{
    uint16_t out[4096];
    for (int r = 0; r < 64; ++r) {
        const uint16_t *above = b + r * 66 + 1, *here = above + 66, *below = here + 66;
        for (int c = 0; c < 64; ++c)
            out[64 * r + c] = here[c] && (!above[c] || !here[c - 1] || !here[c + 1] || !below[c]) ? 0xFFFF : 0;
    }
    storeBlock(work, out);
}

// Returns false, with out cleared, when there is nothing to show. The stages run from cheap to
// costly: a presence test, the direct or whole-factor fetch, then gathering source tiles into a
// window and resampling it by rows and columns.
bool ScaledRender::renderSelectionTile(Point origin, Tile1 &out, bool activeLayers)
{
    // The border is needed only for the outline, which is drawn when neither axis shrinks.
    const int margin = !shrinkX && !shrinkY ? 1 : 0;
    FBitmapRoot *root = bitmap ? bitmap->root : nullptr;
    if (!beginTile(origin, margin) || !root) {
        out.setUniform(0);
        return false;
    }
    if (margin) {
        // The border column and row read the source pixel the map names for
        // them, which can lie one past the tile's own footprint.
        srcX1 = std::max(srcX1, mapX()[origin.x + 64].index);
        srcY1 = std::max(srcY1, mapY()[origin.y + 64].index);
        // The tile range follows the widened footprint; otherwise the border pixel could lie in a
        // tile that is never copied into the window.
        tileX1 = floorDiv(srcX1, 64);
        tileY1 = floorDiv(srcY1, 64);
    }
    Point offset;
    bitmap->absoluteOffset(offset, false, nullptr);

    // The scan stops at the first tile with a selection, before any buffer is allocated.
    bool present = false;
    for (int ty = tileY0; ty <= tileY1 && !present; ++ty)
        for (int tx = tileX0; tx <= tileX1 && !present; ++tx)
            present = hasSelection(root, Point(tx * 64 + offset.x, ty * 64 + offset.y), activeLayers);
    if (!present) {
        out.setUniform(0);
        return false;
    }
    if (kind == 0 || kind == 1) {
        fetchSelectionTile(kind == 0 ? 1 : factor, root, origin, offset, out, activeLayers);
        return true;
    }

    // From here on each return path has to release the buffers.
    allocateBuffers();
    SelectionWork &w = selectionWork();
    IntRect bounds;
    if (!activeLayers && margin)
        root->bounds(bounds);
    uint16_t *window = selectionBuf.shorts();
    UniformNote note;
    for (int ty = tileY0; ty <= tileY1; ++ty)
        for (int tx = tileX0; tx <= tileX1; ++tx) {
            const Point p(tx * 64 + offset.x, ty * 64 + offset.y);
            if (margin && activeLayers) {
                root->activeSelectionTile16(w.work, p);
                w.bits.thresholdFrom16(w.work, 1);
            } else if (margin) {
                // Clipped to the root, so that a selection reaching the
                // border is outlined along it.
                root->selectionTile16(w.work, p);
                w.clip.setRectMask(p.x, p.y, bounds);
                w.work.multiplyBy(w.clip);
                w.bits.thresholdFrom16(w.work, 1);
            } else {
                selectionBits(root, w.bits, p, activeLayers);
            }
            // The bits are widened again so that the window and the row passes deal with one
            // sample type; later steps test these samples only for zero or non-zero.
            w.work.assignFrom1Bit(w.bits);
            copyToWindow(window + (ty - tileY0) * 64 * selW + (tx - tileX0) * 64, w.work, selW);
            note.add(w.work);
        }
    // A uniform area has no outline inside it.
    if (note.uniform && (margin || note.value == 0)) {
        // Without a margin, a uniform area that is set does not end here; it goes through the
        // passes and comes out set.
        out.setUniform(0);
        releaseBuffers(false);
        return false;
    }

    const int size = 64 + 2 * margin;
    // The window begins at the corner of the first tile, not at the first source pixel. With
    // tileX0 = 1 and srcX0 = 70 the reading starts at column 6.
    const uint16_t *src = window + (srcY0 - tileY0 * 64) * selW + (srcX0 - tileX0 * 64);
    const int h = srcX1 - srcX0 + 1;
    uint16_t *row = rowBuffer.shorts();
    uint16_t block[66 * 66];
    for (int r = 0; r < size; ++r) {
        const int j = outY0 + r;
        const bool last = r + 1 == size;
        if (shrinkY) {
            // Rows are merged by the same ownership rule as columns, so a source row on the
            // boundary of two output rows counts for one of them.
            const RowBoxStep &s = rowBoxSteps()[j];
            const int from = s.startFraction > 8 ? 1 : 0;
            const int to = s.endFraction > 8 ? s.fullCount + 1 : s.fullCount;
            for (int c = 0; c < h; ++c) {
                uint16_t v = 0;
                for (int k = from; k <= to; ++k)
                    if (src[k * selW + c]) {
                        v = 0xFFFF;
                        break;
                    }
                row[c] = v;
            }
            if (!last)
                src += s.selRowStep;
        } else {
            for (int c = 0; c < h; ++c)
                row[c] = src[c] ? 0xFFFF : 0;
            // The step after the last row may lie past the table.
            if (!last)
                src += rowKernelSteps()[j].selRowStep;
        }
        // Rows are packed size samples apart, which gives the 66-sample stride that outlineTile
        // expects when there is a margin.
        selectionColumnPass(outX0, size, row, block + size * r);
    }
    if (margin)
        outlineTile(w.work, block);
    else
        storeBlock(w.work, block);
    // The samples are 0 or 0xFFFF by now, so a threshold at the middle separates them.
    out.thresholdFrom16(w.work, 0x8000);
    releaseBuffers(false);
    return true;
}

void ScaledRender::reduceListTile(int f, FBitmapRoot *root, Point origin, Tile16 &out)
{
    allocateBuffers();
    for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i)
            root->combinedListTile(reduceMasks[j * f + i], Point(origin.x * f + 64 * i, origin.y * f + 64 * j));
    out.reduceFrom(f, reduceMaskPtrs, nullptr, false);
    releaseBuffers(false);
}

void ScaledRender::renderListTile(Point origin, Tile16 &out)
{
    FBitmapRoot *root = bitmap ? bitmap->root : nullptr;
    // A missing root or an empty stroke list gives a zero tile before any tile setup is done.
    if (!root || root->strokeMasks.count == 0 || !beginTile(origin, 0)) {
        out.setUniform(0);
        return;
    }
    if (kind == 0) {
        root->combinedListTile(out, origin);
        return;
    }
    if (kind == 1) {
        reduceListTile(factor, root, origin, out);
        return;
    }
    allocateBuffers();
    Tile16 &work = listWork();
    uint16_t *window = listBuf.shorts();
    UniformNote note;
    for (int ty = tileY0; ty <= tileY1; ++ty)
        for (int tx = tileX0; tx <= tileX1; ++tx) {
            // List tiles are asked for at the plain tile position; unlike the selection, no bitmap
            // offset is added.
            root->combinedListTile(work, Point(tx * 64, ty * 64));
            copyToWindow(window + (ty - tileY0) * 64 * winW + (tx - tileX0) * 64, work, winW);
            note.add(work);
        }
    // A uniform footprint skips the resampling and passes its value on directly.
    if (note.uniform) {
        out.setUniform(note.value);
        releaseBuffers(false);
        return;
    }
    const uint16_t *src = window + (srcY0 - tileY0 * 64) * winW + (srcX0 - tileX0 * 64);
    const int h = srcX1 - srcX0 + 1;
    uint16_t *row = rowBuffer.shorts();
    uint16_t block[4096];
    for (int r = 0; r < 64; ++r) {
        const int j = outY0 + r;
        if (shrinkY) {
            const RowBoxStep &s = rowBoxSteps()[j];
            // Rows past the picture would read past what was fetched.
            if (s.fullCount < 0)
                std::fill(row, row + h, uint16_t(0));
            else
                std::memcpy(row, src + (s.startFraction > 8 ? winW : 0), h * sizeof(uint16_t));
            // The source pointer also moves on after a row that was filled with zeros, so it stays
            // in step with the table.
            src += s.rowStep;
        } else {
            std::memcpy(row, src, h * sizeof(uint16_t));
            src += rowKernelSteps()[j].rowStep;
        }
        // Columns past the picture sit one past the footprint.
        row[h] = 0;
        nearestColumnPass(outX0, 64, row, block + 64 * r);
    }
    storeBlock(out, block);
    releaseBuffers(false);
}

} // namespace QZ
