/*
 * Convolves 16-bit image rows with integer kernels, either at every pixel or on a coarse grid
 * whose gaps are interpolated. setKernel stores the weights, their reach and the divisor rule;
 * filterRows then sums each neighbourhood directly, while processRows computes one pixel per grid
 * cell and passes the row to fillBetweenCells. The grid path carries sums and a finished row from
 * one call to the next, so the rows of a run must arrive from top to bottom. buildKernel derives a
 * blur kernel from a radius and feeds it to setKernel.
 */
#include "framework/filters/MatrixFilters.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QZ {

namespace {

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v); }

// Bit 0 takes the value of bit 15.
uint16_t bitRule(uint16_t v) { return static_cast<uint16_t>((v >> 15) | (v & 0xFFFE)); }

} // namespace

Pinsel::FilterMatrix::FilterMatrix()
    : FilterBuff(0, 0), offsetsOn(0), alphaOffset(0), fixedDivisor(0), invert(0), kTop(0), kBottom(0), kLeft(0),
      kRight(0), kernelMode(1), divisorKind(0), kernelWidth(0), kernelHeight(0), entryCount(0), kernelTotal(0),
      listsStale(1)
{
}

// Copies (top + bottom + 1) x (left + right + 1) weights, 9 for reaches of 1 on all sides. The
// pointer must supply that many and must not point into kernel itself, which assign overwrites. A
// reach of 0 is valid.
int Pinsel::FilterMatrix::setKernel(int top, int bottom, int left, int right, int mode, const int16_t *weights,
                                    int kind, int divisor)
{
    if (top < 0 || bottom < 0 || left < 0 || right < 0)
        QZGlobal::throwError(ErrNoMemory);
    kTop = top;
    kBottom = bottom;
    kLeft = left;
    kRight = right;
    kernelWidth = left + right + 1;
    kernelHeight = top + bottom + 1;
    entryCount = kernelWidth * kernelHeight;
    kernel.assign(weights, weights + entryCount);
    kernelTotal = 0;
    for (int16_t w : kernel)
        kernelTotal += w;
    kernelMode = mode;
    divisorKind = kind;
    fixedDivisor = divisor;
    // The offset lists derive from the old weights and have to be rebuilt before their next use.
    listsStale = 1;
    return kernelHeight;
}

void Pinsel::FilterMatrix::margins(int &top, int &bottom, int &left, int &right, int &rowStep, int &mode)
{
    top = kTop;
    bottom = kBottom;
    left = kLeft;
    right = kRight;
    rowStep = 1;
    mode = kernelMode;
}

// Divides by multiplying with a reciprocal scaled by 2^32. Divisors 0, 1 and -1 skip the division,
// so 0 acts as 1. For 2 the arithmetic shift rounds down, giving -2 for -3.
int64_t Pinsel::FilterMatrix::divideBy(int64_t x, int d)
{
    const bool negative = d < 0;
    const int64_t a = negative ? -static_cast<int64_t>(d) : d;
    int64_t r = x;
    if (a == 2) {
        r = x >> 1;
    } else if (a > 2) {
        // The reciprocal is cut to an integer, so an exact multiple may come out one lower: for 9
        // by 3, R is 1431655765 and 9 x R >> 32 is 2.
        const int64_t R = static_cast<int64_t>(4294967296.0 / static_cast<double>(a));
        r = (static_cast<int64_t>(static_cast<int32_t>(x)) * R) >> 32;
    }
    return negative ? -r : r;
}

// Keeps four sums apart: wm is the weight under the mask, wa the part of it on samples with alpha,
// aa the weighted alpha and s the weighted colours. Under divisor kind 1 colour is normalised by
// wa and alpha by wm, so transparent neighbours thin the alpha without pulling their colour into
// the result.
bool Pinsel::FilterMatrix::filterRows(Pinsel &, const IntRect &, int pitch, int width, Point, uint16_t *mask,
                                      int planeCount, uint16_t **src, uint16_t *srcAlpha, uint16_t **dst,
                                      uint16_t *dstAlpha, uint8_t *flags, uint8_t *)
{
    if (kernel.empty())
        return false;
    const int mode = filterMode;
    for (int x = 0; x < width; ++x) {
        if (!mask[x] || !flags[x])
            continue;
        int64_t wm = 0, wa = 0, aa = 0;
        int64_t s[16] = {};
        bool seen = false;
        const int n = std::min(planeCount, 16);
        for (int v = -kTop; v <= kBottom; ++v)
            for (int u = -kLeft; u <= kRight; ++u) {
                const int w = kernel[static_cast<size_t>(v + kTop) * kernelWidth + (u + kLeft)];
                if (!w)
                    continue;
                // The offset goes negative for rows above and columns to the left, so mask, source
                // and alpha must be readable over the whole kernel reach around the row.
                const long o = static_cast<long>(v) * pitch + x + u;
                if (!mask[o])
                    continue;
                wm += w;
                aa += static_cast<int64_t>(w) * srcAlpha[o];
                if (!srcAlpha[o])
                    continue;
                wa += w;
                seen = true;
                for (int k = 0; k < n; ++k)
                    s[k] += static_cast<int64_t>(w) * src[k][o];
            }
        // Mode 1 writes colour and alpha, 2 colour only and 3 alpha only.
        if (mode == 1 || mode == 2) {
            // A transparent pixel with no visible neighbour keeps its value.
            const bool skip = divisorKind != 1 && srcAlpha[x] == 0 && !seen;
            if (!skip)
                for (int k = 0; k < n; ++k) {
                    // Under kind 1 a full neighbourhood divides by kernelTotal, a partial one by
                    // the weight that took part. With weights 1 2 1 and the right sample
                    // transparent, s / 3 replaces s / 4. If wa is 0 while the total is not, the
                    // result is 0.
                    int64_t v;
                    if (divisorKind == 1)
                        v = wa != kernelTotal ? (wa ? s[k] / wa : 0) : divideBy(s[k], kernelTotal);
                    else
                        v = divideBy(s[k], divisorKind == 2 ? fixedDivisor : 1);
                    if (offsetsOn && k < static_cast<int>(planeOffsets.size()))
                        v += planeOffsets[k];
                    // Clamping precedes the bit rule and the inversion, which work on 16-bit
                    // values: 0xFFFE becomes 0xFFFF and, inverted, 0.
                    uint16_t r = bitRule(clamp16(v));
                    if (invert)
                        r = static_cast<uint16_t>(0xFFFF - r);
                    dst[k][x] = r;
                }
        }
        if (mode == 1 || mode == 3) {
            int64_t a;
            if (divisorKind == 1)
                a = wm != kernelTotal ? (wm ? aa / wm : 0) : divideBy(aa, kernelTotal);
            else
                a = divideBy(aa, divisorKind == 2 ? fixedDivisor : 1);
            dstAlpha[x] = bitRule(clamp16(a));
        }
    }
    return true;
}

Pinsel::FilterMatrix2::FilterMatrix2(int rx, int ry)
    : radiusX(std::max(rx, 0)), radiusY(std::max(ry, 0)), firstGridRow(1), sharpen(0), gridSampling(2)
{
}

void Pinsel::FilterMatrix2::start(Pinsel &)
{
    firstGridRow = 1;
    savedValid = 0;
    buildUniformityMap = theGlobal.useMMX ? 1 : 0;
    lastIntervalTick = static_cast<int32_t>(QZGlobal::tickCount());
}

void Pinsel::FilterMatrix::takeModuleData(const FilterModuleData &d)
{
    FilterBuff::takeModuleData(d);
    offsetsOn = d.planeOffsetsGiven;
    // Cleared first, so data without offsets leaves none behind; filterRows then adds nothing even
    // if offsetsOn is set.
    planeOffsets.clear();
    // The count is the module's word: bounded by what a colour model has.
    if (d.planeOffsets && d.planeOffsetCount > 0)
        planeOffsets.assign(d.planeOffsets, d.planeOffsets + std::min(d.planeOffsetCount, 16));
    invert = d.invertResults;
}

void Pinsel::FilterMatrix2::takeModuleData(const FilterModuleData &d)
{
    FilterMatrix::takeModuleData(d);
    radiusX = std::max(d.radiusX, 0);
    radiusY = std::max(d.radiusY, 0);
    gridSampling = d.gridSampling;
    sharpen = d.sharpen;
    listsStale = 1;
}

// A radius counts the pixels between two grid points, so radius 2 gives steps of 3. The extra step
// is 1 just on axes that have such gaps.
void Pinsel::FilterMatrix2::steps(int &sx, int &sy, int &ex, int &ey)
{
    sx = radiusX + 1;
    sy = radiusY + 1;
    ex = radiusX > 0 ? 1 : 0;
    ey = radiusY > 0 ? 1 : 0;
}

// Blocks of bx by by weights are counted from the kernel's top left, not its centre. Mode 0 gives
// each weight the value of its block's corner, mode 2 leaves the kernel alone, and other modes
// keep the corners and clear the rest. With bx 3, column 4 reads column 3 in mode 0 and becomes 0
// in mode 1.
std::vector<int16_t> Pinsel::FilterMatrix2::gridKernel() const
{
    std::vector<int16_t> k = kernel;
    if (gridSampling == 2)
        return k;
    const int bx = radiusX + 1, by = radiusY + 1;
    for (int v = 0; v < kernelHeight; ++v)
        for (int u = 0; u < kernelWidth; ++u) {
            const int16_t corner = kernel[static_cast<size_t>(v - v % by) * kernelWidth + (u - u % bx)];
            const bool isCorner = v % by == 0 && u % bx == 0;
            k[static_cast<size_t>(v) * kernelWidth + u] = gridSampling == 0 ? corner : isCorner ? corner : 0;
        }
    return k;
}

namespace {

// Fills pixel `at` between two grid pixels (left a0/p0 at `left`, right
// a1/p1 at `right`) at position i of n.
void interpolate(int n, int i, int planes, uint16_t **dst, uint16_t *alpha, long left, long right, long at)
{
    const unsigned a0 = alpha[left], a1 = alpha[right];
    // The n pixels split the gap into n + 1 steps, and each end weighs more the nearer it is: with
    // n 3 and i 0 the left end counts 3 of 4 and the right 1 of 4.
    const unsigned wl = n - i, wr = i + 1, all = n + 1;
    if (n == 1) {
        if (a0 && a1) {
            alpha[at] = static_cast<uint16_t>((a0 + a1) >> 1);
            for (int k = 0; k < planes; ++k)
                dst[k][at] = static_cast<uint16_t>((dst[k][left] + dst[k][right]) >> 1);
        } else if (a0) {
            // The transparent end has no usable colour, so the visible end's colour is copied
            // unmixed and only the alpha fades.
            alpha[at] = static_cast<uint16_t>(a0 >> 1);
            for (int k = 0; k < planes; ++k)
                dst[k][at] = dst[k][left];
        } else if (a1) {
            alpha[at] = static_cast<uint16_t>(a1 >> 1);
            for (int k = 0; k < planes; ++k)
                dst[k][at] = dst[k][right];
        } else {
            alpha[at] = 0;
        }
        return;
    }
    if (a0 && a1) {
        alpha[at] = static_cast<uint16_t>((wl * a0 + wr * a1) / all);
        for (int k = 0; k < planes; ++k)
            dst[k][at] = static_cast<uint16_t>((wr * dst[k][right] + wl * dst[k][left]) / all);
    } else if (a0) {
        alpha[at] = static_cast<uint16_t>(a0 * wl / all);
        for (int k = 0; k < planes; ++k)
            dst[k][at] = dst[k][left];
    } else if (a1) {
        alpha[at] = static_cast<uint16_t>(a1 * wr / all);
        for (int k = 0; k < planes; ++k)
            dst[k][at] = dst[k][right];
    } else {
        alpha[at] = 0;
    }
}

} // namespace

namespace {

// A kernel over rows top..bottom, columns left..right (inclusive, relative
// to the pixel), row by row.
struct Extent {
    int top, bottom, left, right;
    std::vector<int32_t> w;
    int at(int v, int u) const
    {
        if (v < top || v > bottom || u < left || u > right)
            return 0;
        return w[static_cast<size_t>(v - top) * (right - left + 1) + (u - left)];
    }
};

// Sorts the samples by weight, so that evaluation multiplies once per group instead of once per
// sample. The offsets contain the pitch, which is why a list is valid for one pitch only.
void groupList(Pinsel::FilterMatrix2::List &list, const Extent &k, int pitch)
{
    list.groups.clear();
    list.total = 0;
    for (int v = k.top; v <= k.bottom; ++v)
        for (int u = k.left; u <= k.right; ++u) {
            const int w = k.at(v, u);
            list.total += w;
            if (!w)
                continue;
            auto g = std::find_if(list.groups.begin(), list.groups.end(),
                                  [w](const Pinsel::FilterMatrix2::Group &x) { return x.weight == w; });
            if (g == list.groups.end()) {
                list.groups.push_back({static_cast<int16_t>(w), {}});
                g = list.groups.end() - 1;
            }
            g->offsets.push_back(static_cast<long>(v) * pitch + u);
        }
}

// Sums of a list at sample x: masked weight, participating weight, alpha
// product and one product per plane, the same rules as the direct road.
// The packed form drops every sample's lowest bit (w x (s >> 1), doubled).
void evalList(const Pinsel::FilterMatrix2::List &list, long x, const uint16_t *mask, const uint16_t *alpha,
              uint16_t **src, int n, bool packed, int64_t *out)
{
    const unsigned keep = packed ? 0xFFFEu : 0xFFFFu;
    // Results are added to out, so the caller chooses the starting point: zeros for fresh sums, or
    // saved differences to be updated. The slots are wm, wa, aa, then one per plane.
    for (const Pinsel::FilterMatrix2::Group &g : list.groups) {
        int64_t cm = 0, cw = 0, ca = 0;
        int64_t cs[16] = {};
        for (long o : g.offsets) {
            o += x;
            if (!mask[o])
                continue;
            ++cm;
            ca += alpha[o];
            if (!alpha[o])
                continue;
            ++cw;
            for (int k = 0; k < n; ++k)
                cs[k] += src[k][o] & keep;
        }
        out[0] += g.weight * cm;
        out[1] += g.weight * cw;
        out[2] += g.weight * ca;
        for (int k = 0; k < n; ++k)
            out[3 + k] += g.weight * cs[k];
    }
}

} // namespace

// The sum at a cell equals the sum one cell to the left plus Dx applied at the cell. For a row 1 2
// 1 with gx 1, Dx is -1 -1 1 1 over columns -2 to 1. Equal weights gx apart cancel to 0 and cost
// nothing.
void Pinsel::FilterMatrix2::buildLists(const std::vector<int16_t> &K, int pitch)
{
    const int gx = radiusX + 1, gy = radiusY + 1;
    if (!listsStale && listPitch == pitch && listGx == gx && listGy == gy && listSampling == gridSampling)
        return;
    Extent full{-kTop, kBottom, -kLeft, kRight, std::vector<int32_t>(K.begin(), K.end())};
    // Dx(v, u) = K(v, u) - K(v, u + gx) over columns -left - gx .. right.
    Extent dx{-kTop, kBottom, -kLeft - gx, kRight, {}};
    for (int v = dx.top; v <= dx.bottom; ++v)
        for (int u = dx.left; u <= dx.right; ++u)
            dx.w.push_back(full.at(v, u) - full.at(v, u + gx));
    // Dxy(v, u) = Dx(v, u) - Dx(v + gy, u) over rows -top - gy .. bottom.
    Extent dxy{-kTop - gy, kBottom, dx.left, dx.right, {}};
    for (int v = dxy.top; v <= dxy.bottom; ++v)
        for (int u = dxy.left; u <= dxy.right; ++u)
            dxy.w.push_back(dx.at(v, u) - dx.at(v + gy, u));
    groupList(fullList, full, pitch);
    groupList(xList, dx, pitch);
    groupList(xyList, dxy, pitch);
    listPitch = pitch;
    listGx = gx;
    listGy = gy;
    listSampling = gridSampling;
    listsStale = 0;
    // Saved differences were made with the old lists and would not match the new ones.
    savedValid = 0;
}

// Rows off the grid return at once with nothing written; the next grid row fills them. For the
// others the sums follow the rules of filterRows, but the mask is tested for the samples only, not
// for the cell itself.
bool Pinsel::FilterMatrix2::processRows(Pinsel &, const IntRect &area, int pitch, int width, Point pos, uint16_t *mask,
                                        int planeCount, uint16_t **src, uint16_t *srcAlpha, uint16_t **dst,
                                        uint16_t *dstAlpha, uint8_t *, uint8_t *uniformity)
{
    if (kernel.empty())
        return false;
    const int gx = radiusX + 1, gy = radiusY + 1;
    if ((pos.y - area.top) % gy != 0)
        return true;
    const std::vector<int16_t> K = gridKernel();
    int64_t total = 0;
    for (int16_t w : K)
        total += w;
    // With a total of 32000 a sum reaches at most 32000 x 65535 = 2097120000 for non-negative
    // weights, which fits the 32 bits divideBy works with. Larger totals divide by wa in doubles
    // instead.
    const bool floating = total > 32000;
    const bool packed = theGlobal.useMMX != 0;
    const int n = std::min(planeCount, 16);
    // Rounded up so that a partial last cell is computed too: width 7 with gx 3 gives cells at 0,
    // 3 and 6.
    const int cells = (width + gx - 1) / gx;
    const int D = divisorKind == 1 ? static_cast<int>(total) : divisorKind == 2 ? fixedDivisor : 1;
    const bool lists = fastSums != 0;
    bool reuse = false;
    const size_t cellSums = static_cast<size_t>(n) + 3;
    if (lists) {
        // Has to run before savedValid is read below, because a rebuild clears it.
        buildLists(K, pitch);
        // The rows the xy-difference list reads must still be in the window.
        const bool rowsHeld = pos.y - (kTop + gy) >= windowOrigin.y;
        // Reuse needs the grid row exactly one step above, with the same start column and pitch.
        // The packed form reads xList only, which stays within the kernel's own rows, so it can do
        // without the older ones.
        reuse = savedValid && savedPitch == pitch && savedX == pos.x && savedY == pos.y - gy && (rowsHeld || packed);
        // A changed plane count also lands here. Even if reuse is true then, the cleared savedCell
        // sends the cells to xList.
        if (!savedValid || savedPitch != pitch || savedCell.size() != static_cast<size_t>(pitch) ||
            savedSums.size() != cellSums * pitch) {
            savedCell.assign(static_cast<size_t>(pitch), 0);
            savedSums.assign(cellSums * pitch, 0);
            savedPitch = pitch;
        }
        if (!reuse)
            std::fill(savedCell.begin(), savedCell.end(), 0);
        savedValid = 1;
        savedX = pos.x;
        savedY = pos.y;
    }
    int64_t prev[19] = {};
    for (int c = 0; c < cells; ++c) {
        const long x = static_cast<long>(c) * gx;
        int64_t wm = 0, wa = 0, aa = 0;
        int64_t s[16] = {};
        const uint8_t *uni = uniformity ? uniformity + x * (n + 2) : nullptr;
        if (lists) {
            int64_t acc[19] = {};
            // Cell 0 has no cell to its left and is summed in full. This also keeps the difference
            // lists inside the left margin: they reach gx further left, but are first used at x =
            // gx.
            if (c == 0 || !reuse) {
                evalList(fullList, x, mask, srcAlpha, src, n, packed, acc);
            } else {
                // The sums at the previous cell plus the difference term,
                // which the next grid row reuses.
                int64_t d[19] = {};
                int64_t *saved = &savedSums[cellSums * static_cast<size_t>(c)];
                // The saved differences serve the plain form only.
                if (!packed && savedCell[static_cast<size_t>(c)]) {
                    // Starting from the difference saved one grid row up, xyList adds the change
                    // between the two rows and so arrives at what xList would give. The sums are
                    // integers, so no rounding error builds up along the row.
                    std::copy(saved, saved + cellSums, d);
                    evalList(xyList, x, mask, srcAlpha, src, n, packed, d);
                } else {
                    evalList(xList, x, mask, srcAlpha, src, n, packed, d);
                }
                std::copy(d, d + cellSums, saved);
                savedCell[static_cast<size_t>(c)] = 1;
                for (size_t i = 0; i < cellSums; ++i)
                    acc[i] = prev[i] + d[i];
            }
            // A row that cannot reuse the last one still leaves its
            // x-differences for the next.
            if (!reuse && c > 0) {
                int64_t *saved = &savedSums[cellSums * static_cast<size_t>(c)];
                for (size_t i = 0; i < cellSums; ++i)
                    saved[i] = acc[i] - prev[i];
                savedCell[static_cast<size_t>(c)] = 1;
            }
            std::copy(acc, acc + cellSums, prev);
            wm = acc[0];
            wa = acc[1];
            aa = acc[2];
            for (int k = 0; k < n; ++k)
                s[k] = acc[3 + k];
        }
        // With lists the loop starts past kBottom and does nothing, as the sums are complete.
        for (int v = lists ? kBottom + 1 : -kTop; v <= kBottom; ++v)
            for (int u = -kLeft; u <= kRight; ++u) {
                const int w = K[static_cast<size_t>(v + kTop) * kernelWidth + (u + kLeft)];
                if (!w)
                    continue;
                const long o = static_cast<long>(v) * pitch + x + u;
                if (!mask[o])
                    continue;
                wm += w;
                aa += static_cast<int64_t>(w) * srcAlpha[o];
                if (!srcAlpha[o])
                    continue;
                wa += w;
                for (int k = 0; k < n; ++k)
                    s[k] +=
                        packed ? static_cast<int64_t>(w) * (src[k][o] >> 1) * 2 : static_cast<int64_t>(w) * src[k][o];
            }
        // The packed form takes a plane that is uniform over the whole
        // neighbourhood as its value times the weights, bit 0 included.
        if (packed && uni)
            for (int k = 0; k < n; ++k)
                if (uni[2 + k])
                    s[k] = static_cast<int64_t>(src[k][x]) * wa;
        // A kind 1 cell may divide by D only if the full weight fell on masked samples with alpha;
        // otherwise it divides by the weight that took part.
        const bool participating = floating || sharpen || (divisorKind == 1 && (wa != D || wm != D));
        if (participating) {
            // Guards the division: wa is 0 when no visible sample is in reach or when signed
            // weights cancel. The pixel keeps its colour and alpha.
            if (wa == 0)
                continue;
            for (int k = 0; k < n; ++k) {
                int64_t v =
                    floating ? static_cast<int64_t>(static_cast<double>(s[k]) / static_cast<double>(wa)) : s[k] / wa;
                if (D < 0)
                    v = -v;
                const uint16_t r = clamp16(v);
                // Pushes the existing value away from the blurred one by their difference: 100
                // with a blur of 80 becomes 120. The destination must therefore hold the unblurred
                // pixels beforehand. Alpha is left alone.
                if (sharpen) {
                    const int d = dst[k][x];
                    if (r != d)
                        dst[k][x] = clamp16(2 * static_cast<int64_t>(d) - r);
                } else {
                    dst[k][x] = r;
                }
            }
            if (!sharpen) {
                int64_t a =
                    wm ? (floating ? static_cast<int64_t>(static_cast<double>(aa) / static_cast<double>(wm)) : aa / wm)
                       : 0;
                if (D < 0)
                    a = -a;
                dstAlpha[x] = clamp16(a);
            }
        } else {
            for (int k = 0; k < n; ++k)
                dst[k][x] = clamp16(divideBy(s[k], D));
            dstAlpha[x] = clamp16(divideBy(aa, D));
        }
    }
    fillBetweenCells(pitch, width, n, dst, dstAlpha);
    return true;
}

// The horizontal pass comes first, because the vertical pass mixes whole rows including the pixels
// just filled. For width 7 and gx 3, whole is 2: pixels 1, 2, 4 and 5 are filled horizontally,
// then columns 0 to 5 vertically.
void Pinsel::FilterMatrix2::fillBetweenCells(int pitch, int width, int n, uint16_t **dst, uint16_t *dstAlpha)
{
    const int gx = radiusX + 1, gy = radiusY + 1;
    const int whole = width / gx;
    if (radiusX > 0)
        for (int c = 0; c < whole; ++c) {
            const long left = static_cast<long>(c) * gx;
            for (int i = 0; i < radiusX; ++i)
                interpolate(radiusX, i, n, dst, dstAlpha, left, left + gx, left + i + 1);
        }
    if (radiusY > 0 && !firstGridRow) {
        // The destination points at the current grid row, so the gap lies at negative offsets:
        // with radiusY 2, rows -2 and -1 are filled from rows -3 and 0.
        const long up = -static_cast<long>(gy) * pitch;
        for (int i = 0; i < radiusY; ++i) {
            const long row = -static_cast<long>(radiusY - i) * pitch;
            for (long j = 0; j < static_cast<long>(whole) * gx; ++j)
                interpolate(radiusY, i, n, dst, dstAlpha, up + j, j, row + j);
        }
    }
    firstGridRow = 0;
}

// Builds a square kernel whose half width n is the cut-off distance rounded up. It is installed
// with divisor kind 1, so the ratios between the weights matter and not their scale.
void Pinsel::FilterOutFocus3::buildKernel()
{
    const double r = radius;
    std::vector<int16_t> w;
    int n;
    if (shape == 2) {
        // Larger radii use smaller weights, which slows the growth of the total: the centre is s /
        // e, cut to 23 for s 64 and to 3 for s 10.
        const int s = r >= 10 ? 10 : r >= 5 ? 16 : r >= 3 ? 32 : 64;
        const double e = std::exp(1.0), base = std::exp(-0.5);
        // The relative height at which the bell is cut. For small radii it lies near e / s, where
        // the scaled weight has fallen to 1; it moves linearly to exp(-0.5), a cut at distance r,
        // for radii from 500.
        double c = base;
        if (r < 500)
            c = base + (e / s - base) * (500 - r) * 0.002;
        // Solves exp(-u^2 / (2 r^2)) = c for the distance. Radius 1 gives c near 0.0436, u near
        // 2.50 and n 3, a 7 x 7 kernel.
        const double u = std::sqrt(-2 * r * r * std::log(c));
        n = static_cast<int>(u + 0.99999);
        const int size = 2 * n + 1;
        w.assign(static_cast<size_t>(size) * size, 0);
        for (int i = -n; i <= n; ++i)
            for (int j = -n; j <= n; ++j)
                if (std::sqrt(static_cast<double>(i * i + j * j)) <= u)
                    w[static_cast<size_t>(i + n) * size + (j + n)] =
                        static_cast<int16_t>(s * std::exp(-(i * i + j * j) / (2 * r * r)) / e);
    } else {
        n = static_cast<int>(r + 0.99999);
        const int L = n >= 5 ? 10 : n >= 3 ? 16 : 32;
        const int size = 2 * n + 1;
        w.assign(static_cast<size_t>(size) * size, 0);
        // A bell with standard deviation r / 3, falling from L at the centre to 1 at distance r.
        // The added 1 keeps points within the radius from dropping to 0.
        auto weight = [&](double d) -> int {
            if (d > r)
                return 0;
            return static_cast<int>(std::exp(-4.5 * (d / r) * (d / r)) * (L - 1) + 0.001) + 1;
        };
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) {
                int v;
                if (i == 0 && j == 0) {
                    v = L;
                } else if (n >= 5) {
                    v = weight(std::sqrt(static_cast<double>(i * i + j * j)));
                } else {
                    // Small kernels average 10 x 10 points per weight, from the integer position
                    // to 0.9 beyond it, so a cell crossed by the radius gets a partial weight.
                    int sum = 0;
                    float fa = 0.0f;
                    for (int a = 0; a < 10; ++a, fa += 0.1f) {
                        float fb = 0.0f;
                        for (int b = 0; b < 10; ++b, fb += 0.1f) {
                            const double x = i + fa, y = j + fb;
                            sum += weight(std::sqrt(x * x + y * y));
                        }
                    }
                    v = sum / 100;
                }
                for (int si : {-1, 1})
                    for (int sj : {-1, 1})
                        w[static_cast<size_t>(si * i + n) * size + (sj * j + n)] = static_cast<int16_t>(v);
            }
    }
    setKernel(n, n, n, n, kernelFilterMode, w.data(), 1, 0);
}

} // namespace QZ
