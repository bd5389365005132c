// The colour passes: one 64 x 64 output tile (three colour planes and the
// mask) from the source window, through the step tables.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

// One pointer shared by every engine. While it is null, defaultFetch delivers empty tiles.
ScaledRender::DrawTiles installedDrawTiles = nullptr;

// What differs between the 16-bit and the 8-bit passes.
struct Depth16 {
    using Sample = uint16_t;
    using Tile = ScaledRender::Tile16;
    using Colours = TileRGB16;
    using Fetch = ScaledRender::Fetch16;
    // Indices into ColumnKernelStep::kernels, which holds the 16-bit pair before the 8-bit pair.
    static constexpr int kMasked = 0, kPlain = 1;
    static Sample fillValue(const Tile &t) { return t.value; }
    static void setPointers(const Sample *source, Sample *output)
    {
        scaledPixelState.source16 = source;
        scaledPixelState.output16 = output;
    }
    // The source moves in row-buffer slots, 4 to the next pixel or 0 to repeat it, while the
    // output moves one sample.
    static void advance(int source)
    {
        scaledPixelState.source16 += source;
        ++scaledPixelState.output16;
    }
    static RowKernel16 rowKernel(const ScaledRender::RowKernelStep &s, int k) { return s.kernels16[k]; }
    // The colour weight of c sixteenths of a sample of mask m.
    static uint32_t weigh(uint32_t c, uint32_t m) { return (c * m) >> 16; }
};

// Carries the same member names as Depth16, so that the templates below compile for either depth.
struct Depth8 {
    using Sample = uint8_t;
    using Tile = ScaledRender::Tile8;
    using Colours = TileRGB8;
    using Fetch = ScaledRender::Fetch8;
    static constexpr int kMasked = 2, kPlain = 3;
    // The uniform value is kept at 16-bit scale, so the high byte is the 8-bit sample: 0xFFFF
    // gives 0xFF.
    static Sample fillValue(const Tile &t) { return static_cast<Sample>(t.value >> 8); }
    static void setPointers(const Sample *source, Sample *output)
    {
        scaledPixelState.source8 = source;
        scaledPixelState.output8 = output;
    }
    static void advance(int source)
    {
        scaledPixelState.source8 += source;
        ++scaledPixelState.output8;
    }
    // The 8-bit row kernels have a two-entry array of their own, so 2 and 3 become 0 and 1.
    static RowKernel8 rowKernel(const ScaledRender::RowKernelStep &s, int k) { return s.kernels8[k - 2]; }
    // Through the multiply table: an opaque 8-bit sample weighs 16.
    static uint32_t weigh(uint32_t c, uint32_t m) { return theGlobal.mulTable[c][m]; }
};

// One box along an axis: sample i (0 .. n + 1) of plane k lies at
// p[i * step + k * plane]. Coverage 16 - a for sample 0, 16 for 1 .. n, b for
// n + 1; w = 4096 / span. out[k] for the colours k = 1..3 (and the mask in
// out[0] for the masked form).
template <class S>
inline void plainBox(const S *p, int step, int plane, int n, uint32_t a, uint32_t b, uint32_t w, uint32_t out[4])
{
    // Steps beyond the output edge carry a full count of -1 and produce zeros.
    if (n < 0) {
        out[1] = out[2] = out[3] = 0;
        return;
    }
    for (int k = 1; k <= 3; ++k) {
        const S *q = p + k * plane;
        uint32_t full = 0;
        for (int i = 1; i <= n; ++i)
            full += q[i * step];
        // With n = 1, a = 4 and b = 8 the span is 12 + 16 + 8 = 36 sixteenths and w = 113. A
        // constant sample of 200 sums to 7200, and 113 * 7200 >> 12 = 198: the truncated w can
        // pull results slightly down.
        uint32_t sum = (16 - a) * q[0] + 16 * full;
        // A last sample of no coverage may lie past what was fetched.
        if (b)
            sum += b * q[(n + 1) * step];
        // w times the span is at most 4096, so the product stays within 4096 times the largest
        // sample and fits in 32 bits.
        out[k] = (w * sum) >> 12;
    }
}

// Averages a box whose samples have masks, weighting each colour by coverage and mask so that a
// sample of mask 0 adds no colour. p points at the mask plane. Boxes with a single mask value are
// handled first, because they need no mask weighting.
template <class D>
inline void maskedBox(const typename D::Sample *p, int step, int plane, int n, uint32_t a, uint32_t b, uint32_t w,
                      uint32_t out[4])
{
    if (n < 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const uint32_t m0 = p[0];
    bool uniform = true;
    for (int i = 1; i <= n && uniform; ++i)
        uniform = p[i * step] == m0;
    // The last sample is compared only when it has coverage; with b = 0 it takes no part in the
    // box and may not have been fetched.
    if (uniform && b)
        uniform = p[(n + 1) * step] == m0;
    if (uniform) {
        if (!m0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        // The common mask is passed on unchanged. Averaging it would lose to the truncation of w:
        // with w = 113 and a span of 36, 65535 would come out as 65087.
        out[0] = m0;
        plainBox(p, step, plane, n, a, b, w, out);
        return;
    }
    // Mask weights of the two partly covered end samples. At 16 bits even a full opaque sample
    // weighs 15, not 16, since 16 * 65535 >> 16 = 15.
    uint32_t e[2] = {D::weigh(16 - a, m0), b ? D::weigh(b, p[(n + 1) * step]) : 0};
    uint32_t total = e[0] + e[1], maskFull = 0;
    for (int i = 1; i <= n; ++i) {
        const uint32_t m = p[i * step];
        maskFull += m;
        total += D::weigh(16, m);
    }
    // Masks that are not 0 can still weigh nothing: a 16-bit mask below 4096 gives 0 even at full
    // coverage. This exit also keeps the division by total below from dividing by 0.
    if (!total) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const uint32_t mb = b ? p[(n + 1) * step] : 0;
    // The mask is averaged over the area of the whole box, whereas the colours are divided by the
    // sum of the mask weights.
    out[0] = (w * ((16 - a) * m0 + 16 * maskFull + b * mb)) >> 12;
    // Take two full 16-bit samples, masks 65535 and 0, the first with colour 1000. The total is 15
    // and share is 273, so the colour is 15 * 1000 * 273 >> 12 = 999, nearly that of the visible
    // sample, while the mask drops to 32767.
    const uint32_t share = 4096 / total;
    for (int k = 1; k <= 3; ++k) {
        const typename D::Sample *q = p + k * plane;
        uint32_t sum = e[0] * q[0] + (b ? e[1] * q[(n + 1) * step] : 0);
        for (int i = 1; i <= n; ++i)
            sum += D::weigh(16, p[i * step]) * q[i * step];
        out[k] = (sum * share) >> 12;
    }
}

// The vertical box down H columns into the interleaved row: colours only
// (plain, slot 0 untouched) or all four slots (masked).
template <class D>
void boxRows(typename D::Sample *row, const typename D::Sample *src, int plane, int rowStride, int count,
             const ScaledRender::RowBoxStep &s, bool masked)
{
    const int n = s.fullCount;
    const uint32_t a = s.startFraction, b = s.endFraction;
    // The weight is the same for the whole row, so it is computed once. A full count of -1 would
    // leave a span of b - a, which can be 0, hence the guard.
    const uint32_t w = n >= 0 ? 4096 / ((n + 1) * 16 - a + b) : 0;
    uint32_t out[4];
    for (int c = 0; c < count; ++c, row += 4) {
        // In both forms src addresses the mask plane, as plainBox steps to the colour planes
        // itself. The plain row kernels differ: they are handed the first colour plane.
        if (masked) {
            maskedBox<D>(src + c, rowStride, plane, n, a, b, w, out);
            row[0] = static_cast<typename D::Sample>(out[0]);
        } else {
            plainBox(src + c, rowStride, plane, n, a, b, w, out);
        }
        for (int k = 1; k <= 3; ++k)
            row[k] = static_cast<typename D::Sample>(out[k]);
    }
}

// 64 rows of 64 samples into the window; a uniform tile fills its value.
template <class D>
void copyTileToWindow(typename D::Sample *at, const typename D::Tile &tile, int stride)
{
    // Tile rows lie 64 samples apart but window rows lie stride apart, so the copy goes row by
    // row. A tile without samples yields a null pointer and is filled instead.
    if (const typename D::Sample *s = tile.data()) {
        for (int r = 0; r < 64; ++r)
            std::memcpy(at + r * stride, s + 64 * r, 64 * sizeof(typename D::Sample));
        return;
    }
    const typename D::Sample v = D::fillValue(tile);
    for (int r = 0; r < 64; ++r)
        std::fill(at + r * stride, at + r * stride + 64, v);
}

// The n x n blocks of a factor-n enlargement, written straight into the four
// output planes; false for a factor other than 2, 4, 8 or 16.
template <class S>
bool replicateTile(int f, S *const planes[4], const S *source, int plane, int rowStride)
{
    // These factors divide 64, so whole blocks fill the tile. A factor such as 3 would cut blocks
    // at the tile edge and is left to the caller's table-driven loop.
    if (f != 2 && f != 4 && f != 8 && f != 16)
        return false;
    const int cells = 64 / f;
    for (int k = 0; k < 4; ++k) {
        const S *src = source + k * plane;
        S *out = planes[k];
        for (int r = 0; r < cells; ++r) {
            // With f = 4 there are 16 cells each way, and source row 1, column 2 fills output rows
            // 4 to 7, columns 8 to 11.
            S *line = out + r * f * 64;
            for (int c = 0; c < cells; ++c)
                std::fill(line + c * f, line + c * f + f, src[r * rowStride + c]);
            // The first line of each block row is complete by now, so the other f - 1 lines are
            // plain copies of it.
            for (int i = 1; i < f; ++i)
                std::memcpy(line + i * 64, line, 64 * sizeof(S));
        }
    }
    return true;
}

// A fresh block of the tile's own for 4096 samples to be written.
template <class Tile>
typename Tile::Sample *freshSamples(Tile &t)
{
    // The tile is reset before it gets a block, so what it held before is given up. Callers must
    // then write all 4096 samples.
    t.setUniform(0);
    t.allocBlock();
    t.modified = 1;
    return t.data();
}

template <class Tile>
void storeSamples(Tile &t, const typename Tile::Sample *samples)
{
    // The samples go in first, because the uniformity check has to look at the new contents.
    t.assignSamples(samples, 0);
    t.checkUniform();
}

// (a u + b v) >> 4 of eight 16-bit samples, the products and their sum in 32
// bits as the scalar form has them (a + b = 16).
inline __m128i mixEight(__m128i u, __m128i v, __m128i a, __m128i b)
{
    // A product needs more than 16 bits (65535 * 16 = 1048560), so its low and high halves are
    // computed apart and interleaved into 32-bit lanes.
    const __m128i ul = _mm_mullo_epi16(u, a), uh = _mm_mulhi_epu16(u, a);
    const __m128i vl = _mm_mullo_epi16(v, b), vh = _mm_mulhi_epu16(v, b);
    __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(ul, uh), _mm_unpacklo_epi16(vl, vh));
    __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(ul, uh), _mm_unpackhi_epi16(vl, vh));
    // At most 0xFFFF after the shift: its low half sign-extended packs
    // without saturating.
    lo = _mm_srai_epi32(_mm_slli_epi32(_mm_srli_epi32(lo, 4), 16), 16);
    hi = _mm_srai_epi32(_mm_slli_epi32(_mm_srli_epi32(hi, 4), 16), 16);
    // This pack saturates as signed 16-bit: 0xFFFF left as 65535 would become 32767, but as -1 it
    // keeps its bits. Lanes 0 to 3 come from lo and 4 to 7 from hi, which restores the sample
    // order.
    return _mm_packs_epi32(lo, hi);
}

// l[i] = (w0 x[i] + w1 y[i]) >> 4 for i < count.
inline void interpolateLine(uint16_t *l, const uint16_t *x, const uint16_t *y, int count, uint32_t w0, uint32_t w1)
{
    const __m128i a = _mm_set1_epi16(static_cast<short>(w0)), b = _mm_set1_epi16(static_cast<short>(w1));
    int i = 0;
    // Whole groups of eight only, so nothing is read or written past count. The loads are
    // unaligned because x and y may start at any window column.
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(l + i),
                         mixEight(_mm_loadu_si128(reinterpret_cast<const __m128i *>(x + i)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i *>(y + i)), a, b));
    // The remaining 0 to 7 samples use the same formula, so a result does not depend on which loop
    // made it.
    for (; i < count; ++i)
        l[i] = static_cast<uint16_t>((w0 * x[i] + w1 * y[i]) >> 4);
}

// o[c] = ((16 - f[c]) l[p[c]] + f[c] l[p[c] + 1]) >> 4 for the 64 columns.
inline void interpolateColumns(uint16_t *o, const uint16_t *l, const int *p, const uint16_t *f)
{
    const __m128i sixteen = _mm_set1_epi16(16);
    for (int c = 0; c < 64; c += 8, p += 8) {
        // Each column has its own source position, so the pairs are gathered one by one. l[p[c] +
        // 1] is read even when its weight is 0 and must therefore exist.
        const __m128i u = _mm_setr_epi16(l[p[0]], l[p[1]], l[p[2]], l[p[3]], l[p[4]], l[p[5]], l[p[6]], l[p[7]]);
        const __m128i v = _mm_setr_epi16(l[p[0] + 1], l[p[1] + 1], l[p[2] + 1], l[p[3] + 1], l[p[4] + 1],
                                         l[p[5] + 1], l[p[6] + 1], l[p[7] + 1]);
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(f + c));
        // Taking the left weight as 16 - b keeps the two weights at a sum of 16, as mixEight
        // requires.
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o + c), mixEight(u, v, _mm_sub_epi16(sixteen, b), b));
    }
}

inline void interpolateColumns(uint8_t *o, const uint8_t *l, const int *p, const uint16_t *f)
{
    for (int c = 0; c < 64; ++c) {
        // Samples 100 and 200 with f = 4 give (12 * 100 + 4 * 200) >> 4 = 125.
        const uint32_t w1 = f[c], w0 = 16 - w1;
        o[c] = static_cast<uint8_t>((w0 * l[p[c]] + w1 * l[p[c] + 1]) >> 4);
    }
}

// Overloaded on the sample type, as interpolateColumns is, so that enlargeBilinear can call one
// name for both depths.
inline void interpolateLine(uint8_t *l, const uint8_t *x, const uint8_t *y, int count, uint32_t w0, uint32_t w1)
{
    for (int i = 0; i < count; ++i)
        l[i] = static_cast<uint8_t>((w0 * x[i] + w1 * y[i]) >> 4);
}

// Stops at the first difference; a count of 0 gives true.
template <class S>
bool allEqual(const S *x, int count, S v)
{
    for (int i = 0; i < count; ++i)
        if (x[i] != v)
            return false;
    return true;
}

// The bilinear enlargement of the window into block (plane k at 4096 * k,
// the mask plane 0, written only when masked): each source row is
// interpolated down once per plane into a planar line, then across. The same
// arithmetic as the row and pixel kernels of each fraction (their weights are
// constants there, variables here: the integer results are the same), without
// a call per pixel.
template <class S>
void enlargeBilinear(const S *src, int count, int plane, int rowStride, const ScaledRender::AxisPos *mapY,
                     int firstRow, const ScaledRender::RowKernelStep *rowSteps,
                     const ScaledRender::ColumnKernelStep *columnSteps, bool masked, S *block)
{
    // The row's samples and one more: a last column of fraction 0 reads its
    // neighbour at weight 0.
    S line[4][ScaledRender::kEnlargeLine + 1] = {};
    // The column positions and fractions are the same for all 64 rows, so they are worked out
    // once. Positions count from src, the tile's first source column.
    int positions[64];
    alignas(16) uint16_t fractions[64];
    for (int c = 0, at = 0; c < 64; ++c) {
        positions[c] = at;
        fractions[c] = static_cast<uint16_t>(columnSteps[c].fraction);
        // Advances are stored in row-buffer slots, four to a pixel, while the planar lines here
        // hold one sample per pixel.
        at += columnSteps[c].advance / 4;
    }
    for (int r = 0; r < 64; ++r) {
        const int j = firstRow + r;
        // The map has no entry for row -1, whose fraction counts as 0.
        const uint32_t f = j >= 0 ? static_cast<uint32_t>(mapY[j].fraction) : 0;
        // Rows of one mask value (or none) take the plain form, a mask of
        // 0 leaving colours 0.
        bool plain = true;
        if (masked) {
            const S m = src[0];
            // The lower row matters only when it has weight; with f = 0 its mask is not looked at.
            plain = allEqual(src, count, m) && (f == 0 || allEqual(src + rowStride, count, m));
            if (plain) {
                std::fill(line[0], line[0] + count, m);
                if (!m)
                    for (int k = 1; k <= 3; ++k)
                        std::fill(line[k], line[k] + count, S(0));
                // With mask 0 the colour lines have just been cleared, so the interpolation below
                // must be skipped or it would bring hidden colours back. From here plain means
                // that colours still have to be computed.
                plain = m != 0;
            } else {
                for (int i = 0; i < count; ++i) {
                    const S *x = src + i;
                    const uint32_t sv[3] = {x[plane], x[2 * plane], x[3 * plane]};
                    // The lower row is read even when f is 0 and may then lie one row past the
                    // window. allocateBuffers adds a spare row so that this also stays inside the
                    // buffer for the last plane.
                    const uint32_t tv[3] = {x[plane + rowStride], x[2 * plane + rowStride],
                                            x[3 * plane + rowStride]};
                    uint32_t out[4];
                    // With f = 0 the upper mask stands in for the lower one, so the mask of an
                    // unused row cannot affect the result.
                    maskedMix(f, x[0], f ? x[rowStride] : x[0], sv, tv, out);
                    for (int k = 0; k < 4; ++k)
                        line[k][i] = static_cast<S>(out[k]);
                }
            }
        }
        if (plain)
            for (int k = 1; k <= 3; ++k) {
                const S *x = src + k * plane;
                // Fraction 0 would give 16 * x >> 4, which is x itself, so a copy is enough.
                if (f == 0)
                    std::memcpy(line[k], x, count * sizeof(S));
                else
                    interpolateLine(line[k], x, x + rowStride, count, 16 - f, f);
            }
        // The vertical pass is truncated to samples before the horizontal one starts. Swapping the
        // two could change low bits and break the match with the kernels.
        if (masked) {
            const S *ml = line[0];
            S *o = block + 64 * r;
            for (int c = 0; c < 64; ++c) {
                const int at = positions[c];
                const uint32_t sv[3] = {line[1][at], line[2][at], line[3][at]};
                const uint32_t tv[3] = {line[1][at + 1], line[2][at + 1], line[3][at + 1]};
                uint32_t out[4];
                maskedMix(static_cast<uint32_t>(fractions[c]), ml[at], ml[at + 1], sv, tv, out);
                for (int k = 0; k < 4; ++k)
                    o[4096 * k + c] = static_cast<S>(out[k]);
            }
        } else {
            for (int k = 1; k <= 3; ++k)
                interpolateColumns(block + 4096 * k + 64 * r, line[k], positions, fractions);
        }
        // A step of 0 keeps the same source row for the next output row, which then usually
        // differs in its fraction alone.
        src += rowSteps[j].rowStep;
    }
}

void defaultFetch(FBitmap *bitmap, TileRGB16 &colours, ScaledRender::Tile16 &mask, ScaledRender::Point origin)
{
    // With no drawing function installed the result is an empty tile, with colours and mask
    // uniformly 0.
    if (!installedDrawTiles) {
        mask.setUniform(0);
        for (int k = 0; k < 3; ++k)
            colours.plane(k).setUniform(0);
        return;
    }
    // Reduction 1 takes the source position in pixels.
    installedDrawTiles(bitmap, colours, mask, origin, 1, 0.0f, false);
}

} // namespace

// Affects every engine that renders through defaultFetch; passing null brings back the empty
// tiles.
void ScaledRender::setDrawTiles(DrawTiles d) { installedDrawTiles = d; }
ScaledRender::DrawTiles ScaledRender::drawTiles() { return installedDrawTiles; }

// Turns one interleaved row into count output samples per plane, starting at output column first.
// row must point at the source pixel of that column, and scaledPixelState.planeStride must already
// be set, because the planes of o are found through it.
template <class D>
void ScaledRender::columnPass(int first, int count, const typename D::Sample *row, typename D::Sample *o,
                              bool masked)
{
    if (shrinkX) {
        const ColumnBoxStep *steps = columnBoxSteps() + first;
        const int stride = scaledPixelState.planeStride;
        uint32_t out[4];
        for (int i = 0; i < count; ++i, ++o) {
            const ColumnBoxStep &s = steps[i];
            if (masked) {
                // Step 4 and plane 1 describe the interleaved row: pixel i has slot k at row[4 * i
                // + k]. The box code is thus the same one that runs down the columns of the planar
                // window.
                maskedBox<D>(row, 4, 1, s.fullCount, s.startFraction, s.endFraction, s.weight, out);
                o[0] = static_cast<typename D::Sample>(out[0]);
            } else if constexpr (sizeof(typename D::Sample) == 2) {
                boxPixel16(row, s, out);
            } else {
                boxPixel8(row, s, out);
            }
            // In the plain form o[0] is left alone; the caller sets the mask as a uniform value.
            for (int k = 1; k <= 3; ++k)
                o[k * stride] = static_cast<typename D::Sample>(out[k]);
            row += s.advance;
        }
        return;
    }
    const ColumnKernelStep *steps = columnKernelSteps() + first;
    const int k = masked ? D::kMasked : D::kPlain;
    // The kernels take no arguments and work on the pointers in scaledPixelState, so two passes
    // that share this state must not be interleaved.
    D::setPointers(row, o);
    for (int i = 0; i < count; ++i) {
        steps[i].kernels[k]();
        D::advance(steps[i].advance);
    }
}

// Makes sure the tiles under the current footprint are in the window, fetching those it does not
// hold already. It returns true when all their masks are uniform with one common value, which goes
// to uniformValue. beginTile must have set the tile range and allocateBuffers the storage.
template <class D>
bool ScaledRender::fillWindow(typename D::Fetch fetcher, uint16_t &uniformValue)
{
    using S = typename D::Sample;
    S *plane0 = reinterpret_cast<S *>(colourBuf.data);
    WindowCell *cell = cells();
    if (windowValid) {
        // A horizontal scroll keeps columns in view: move them to the front.
        int found = -1;
        // Only the first row of cells is searched, for the tile that now belongs at the top left.
        // If it is not there, nothing moves and the loop below replaces each cell that does not
        // match.
        for (int i = 0; i < cellsX; ++i)
            if (cell[i].state && cell[i].tileColumn == tileX0 && cell[i].tileRow == tileY0) {
                found = i;
                break;
            }
        if (found > 0) {
            const size_t shift = 64 * static_cast<size_t>(found);
            // One move shifts all rows of all four planes. With found = 1, every tile column moves
            // 64 samples left, and the end of each row receives the start of the next.
            std::memmove(plane0, plane0 + shift, (4 * static_cast<size_t>(winPlane) - shift) * sizeof(S));
            std::memmove(cell, cell + found, (cellCount - found) * sizeof(WindowCell));
            // Those last columns now hold samples of the wrong rows, so their cells are marked
            // empty and will be fetched again if needed.
            for (int r = 0; r < cellsY; ++r)
                for (int c = cellsX - found; c < cellsX; ++c)
                    cell[r * cellsX + c].state = 0;
        }
    } else {
        for (int i = 0; i < cellCount; ++i)
            cell[i].state = 0;
    }
    bool uniform = true, first = true;
    uniformValue = 0;
    for (int ty = tileY0; ty <= tileY1; ++ty)
        for (int tx = tileX0; tx <= tileX1; ++tx) {
            WindowCell &c = cell[(ty - tileY0) * cellsX + (tx - tileX0)];
            // A cell is reused only if it is filled and holds exactly this source tile.
            if (!c.state || c.tileColumn != tx || c.tileRow != ty) {
                typename D::Colours colours;
                typename D::Tile mask;
                fetcher(bitmap, colours, mask, Point(tx * 64, ty * 64));
                // Tile (tx, ty) has a fixed place relative to the window's first tile, and the
                // mask and colour planes follow each other winPlane samples apart.
                S *at = plane0 + (ty - tileY0) * 64 * winW + (tx - tileX0) * 64;
                for (int k = 0; k < 4; ++k) {
                    const typename D::Tile &tile = k == 0 ? mask : colours.plane(k - 1);
                    if constexpr (sizeof(S) == 2)
                        copyTileToWindow16(at + k * winPlane, tile, winW);
                    else
                        copyTileToWindow8(at + k * winPlane, tile, winW);
                }
                // Marked only once its tile is in.
                c.state = mask.block ? 2 : 1;
                c.uniformValue = mask.value;
                c.tileColumn = tx;
                c.tileRow = ty;
                // Set after the first tile rather than at the end: if a later fetch fails, the
                // cells already filled remain usable and the others still show as empty or as
                // another tile.
                windowValid = 1;
            }
            // State 1 is a uniform mask and state 2 a mask with samples. Two cells of 65535 keep
            // the result uniform; 65535 beside 0 does not. The loop runs on either way, because
            // the remaining tiles still have to be loaded.
            if (c.state != 1 || (!first && c.uniformValue != uniformValue))
                uniform = false;
            else if (first)
                uniformValue = c.uniformValue;
            first = false;
        }
    return uniform;
}

// Handles zooms of 1 / f by fetching the f x f source tiles under the output tile and letting the
// tile classes reduce them, without the window or the step tables.
template <class D>
void ScaledRender::reduceColourTile(Point origin, typename D::Colours &colours, typename D::Tile &mask,
                                    typename D::Fetch fetcher)
{
    // Must come first, since the scratch tiles and their pointer arrays are created there.
    allocateBuffers();
    const int f = factor;
    typename D::Colours *tiles;
    typename D::Tile *masks;
    const typename D::Colours **tilePtrs;
    const typename D::Tile **maskPtrs;
    if constexpr (sizeof(typename D::Sample) == 2) {
        tiles = reduceColours;
        masks = reduceMasks;
        tilePtrs = reduceColourPtrs;
        maskPtrs = reduceMaskPtrs;
    } else {
        tiles = reduceColours8;
        masks = reduceMasks8;
        tilePtrs = reduceColour8Ptrs;
        maskPtrs = reduceMask8Ptrs;
    }
    // For f = 2 and origin (64, 0) the source tiles start at (128, 0), (192, 0), (128, 64) and
    // (192, 64), stored row by row.
    for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i)
            fetcher(bitmap, tiles[j * f + i], masks[j * f + i], Point(origin.x * f + 64 * i, origin.y * f + 64 * j));
    // The mask is reduced before the colours because its result decides how they are done:
    // weighted by the masks if it has samples, unweighted if it is uniform and not 0, and not at
    // all if it is 0. In that last case colours keeps what it held.
    mask.reduceFrom(f, maskPtrs, nullptr, false);
    if (mask.block)
        colours.reduceFrom(f, tilePtrs, maskPtrs, false);
    else if (mask.value != 0)
        colours.reduceFrom(f, tilePtrs, nullptr, false);
    releaseBuffers(false);
}

// Renders one output tile by the cheapest route that fits: direct fetch, whole-factor reduction,
// or the source window followed by replication, nearest copying, the bilinear enlargement or the
// row and column passes.
template <class D>
void ScaledRender::renderColourTile(Point origin, typename D::Colours &colours, typename D::Tile &mask,
                                    typename D::Fetch fetcher)
{
    using S = typename D::Sample;
    // Outside the output just the mask is cleared; the colours are left as they were.
    if (!beginTile(origin, 0)) {
        mask.setUniform(0);
        return;
    }
    // At zoom 1 output and source coordinates coincide, so the fetcher writes straight into the
    // result.
    if (kind == 0) {
        fetcher(bitmap, colours, mask, origin);
        return;
    }
    if (kind == 1) {
        if constexpr (sizeof(S) == 2)
            reduceColourTile16(origin, colours, mask, fetcher);
        else
            reduceColourTile8(origin, colours, mask, fetcher);
        return;
    }
    allocateBuffers();
    uint16_t v = 0;
    const bool uniform = fillWindow<D>(fetcher, v);
    // A footprint that is masked out entirely needs no scaling.
    if (uniform && v == 0) {
        mask.setUniform(0);
        for (int k = 0; k < 3; ++k)
            colours.plane(k).setUniform(0);
        releaseBuffers(false);
        return;
    }
    // With one common mask value the plain forms are enough, and the mask is set as a uniform
    // value at the end.
    const bool masked = !uniform;
    S *plane0 = reinterpret_cast<S *>(colourBuf.data);
    // Addresses the mask plane at the first source pixel; the window itself starts on a tile
    // boundary, so the offset inside that tile is added.
    const S *src = plane0 + (srcY0 - tileY0 * 64) * winW + (srcX0 - tileX0 * 64);
    // h is the number of source columns a row pass has to read: 22 for columns 21 to 42.
    const int h = srcX1 - srcX0 + 1;

    // Nearest enlargement copies samples without arithmetic, so it can write the output tiles
    // directly and skip the row buffer and the block.
    if (!shrinkX && !shrinkY && mode == 0) {
        S *planes[4] = {freshSamples(mask), freshSamples(colours.red), freshSamples(colours.green),
                        freshSamples(colours.blue)};
        bool replicated = false;
        if (kind == 2) {
            if constexpr (sizeof(S) == 2)
                replicated = replicateTile16(factor, planes, src, winPlane, winW);
            else
                replicated = replicateTile8(factor, planes, src, winPlane, winW);
        }
        // Takes unequal or fractional zooms and the whole factors that replicateTile refuses. The
        // cursor walks the window by the step tables, staying in place while an output pixel
        // repeats its source pixel.
        if (!replicated) {
            const ColumnKernelStep *cs = columnKernelSteps() + outX0;
            const RowKernelStep *rs = rowKernelSteps() + outY0;
            for (int r = 0; r < 64; ++r) {
                const S *cursor = src;
                for (int c = 0; c < 64; ++c) {
                    for (int k = 0; k < 4; ++k)
                        planes[k][64 * r + c] = cursor[k * winPlane];
                    cursor += cs[c].advance / 4;
                }
                src += rs[r].rowStep;
            }
        }
        for (int k = 0; k < 3; ++k)
            colours.plane(k).checkUniform();
        // The mask samples written above are dropped in favour of the uniform value, which holds
        // the full 16 bits even in the 8-bit pass.
        if (uniform)
            mask.setUniform(v);
        else
            mask.checkUniform();
        releaseBuffers(false);
        return;
    }

    // Results are collected here, 4096 samples per plane with the mask first, and reach the tiles
    // once all rows are done. At 16 bits this takes 32 KiB of stack.
    alignas(32) S block[4 * 4096];
    S *row = reinterpret_cast<S *>(rowBuffer.data);
    // Must match the layout of block and be set before any column pass, since both the box loop
    // and the pixel kernels find the planes through it.
    scaledPixelState.planeStride = 4096;
    // The combined enlargement needs bilinear mode, growth on both axes and a source row that fits
    // its line buffers. Anything else goes row by row, including one axis shrinking while the
    // other grows.
    const bool direct = mode && !shrinkX && !shrinkY && !kernelRoad && h <= kEnlargeLine;
    if (direct)
        enlargeBilinear(src, h, winPlane, winW, mapY(), outY0, rowKernelSteps(), columnKernelSteps() + outX0, masked,
                        block);
    for (int r = 0; r < 64 && !direct; ++r) {
        const int j = outY0 + r;
        // Each axis chooses its own method: the vertical step fills the interleaved row by box or
        // kernel, and the column pass then decides by shrinkX.
        if (shrinkY) {
            const RowBoxStep &s = rowBoxSteps()[j];
            if (masked)
                boxRows<D>(row, src, winPlane, winW, h, s, true);
            else if constexpr (sizeof(S) == 2)
                boxRows16(row, src, winPlane, winW, h, s);
            else
                boxRows8(row, src, winPlane, winW, h, s);
            src += s.rowStep;
        } else {
            const RowKernelStep &s = rowKernelSteps()[j];
            if (masked)
                D::rowKernel(s, D::kMasked)(row, src, winPlane, winW, h);
            else
                D::rowKernel(s, D::kPlain)(row, src + winPlane, winPlane, winW, h);
            src += s.rowStep;
        }
        S *out = block + 64 * r;
        if constexpr (sizeof(S) == 2)
            masked ? columnPassMasked16(outX0, 64, row, out) : columnPass16(outX0, 64, row, out);
        else
            masked ? columnPassMasked8(outX0, 64, row, out) : columnPass8(outX0, 64, row, out);
    }
    for (int k = 0; k < 3; ++k)
        storeSamples(colours.plane(k), block + 4096 * (k + 1));
    // In the uniform case plane 0 of block was not written, so it must not be stored.
    if (uniform)
        mask.setUniform(v);
    else
        storeSamples(mask, block);
    releaseBuffers(false);
}

// Like the other members below, this fixes the sample type of a template so that it can be called
// as an ordinary function.
void ScaledRender::reduceColourTile16(Point origin, TileRGB16 &colours, Tile16 &mask, Fetch16 fetcher)
{
    reduceColourTile<Depth16>(origin, colours, mask, fetcher);
}

void ScaledRender::reduceColourTile8(Point origin, TileRGB8 &colours, Tile8 &mask, Fetch8 fetcher)
{
    reduceColourTile<Depth8>(origin, colours, mask, fetcher);
}

void ScaledRender::columnPass16(int first, int count, const uint16_t *row, uint16_t *out)
{
    columnPass<Depth16>(first, count, row, out, false);
}

void ScaledRender::columnPassMasked16(int first, int count, const uint16_t *row, uint16_t *out)
{
    columnPass<Depth16>(first, count, row, out, true);
}

void ScaledRender::columnPass8(int first, int count, const uint8_t *row, uint8_t *out)
{
    columnPass<Depth8>(first, count, row, out, false);
}

void ScaledRender::columnPassMasked8(int first, int count, const uint8_t *row, uint8_t *out)
{
    columnPass<Depth8>(first, count, row, out, true);
}

// Plain box over the interleaved row. out[0] is not set, except that nothing here needs it:
// columnPass takes slots 1 to 3.
void ScaledRender::boxPixel16(const uint16_t *row, const ColumnBoxStep &s, uint32_t out[4])
{
    plainBox(row, 4, 1, s.fullCount, s.startFraction, s.endFraction, s.weight, out);
}

void ScaledRender::boxPixel8(const uint8_t *row, const ColumnBoxStep &s, uint32_t out[4])
{
    plainBox(row, 4, 1, s.fullCount, s.startFraction, s.endFraction, s.weight, out);
}

// Runs the colours-only form, so slot 0 of each row pixel keeps its old value; masked rows go to
// the boxRows template directly.
void ScaledRender::boxRows16(uint16_t *row, const uint16_t *src, int plane, int rowStride, int count,
                             const RowBoxStep &step)
{
    boxRows<Depth16>(row, src, plane, rowStride, count, step, false);
}

void ScaledRender::boxRows8(uint8_t *row, const uint8_t *src, int plane, int rowStride, int count,
                            const RowBoxStep &step)
{
    boxRows<Depth8>(row, src, plane, rowStride, count, step, false);
}

bool ScaledRender::replicateTile16(int factor, uint16_t *const planes[4], const uint16_t *source, int plane,
                                   int rowStride)
{
    return replicateTile(factor, planes, source, plane, rowStride);
}

bool ScaledRender::replicateTile8(int factor, uint8_t *const planes[4], const uint8_t *source, int plane,
                                  int rowStride)
{
    return replicateTile(factor, planes, source, plane, rowStride);
}

void ScaledRender::copyTileToWindow16(uint16_t *at, const Tile16 &tile, int stride)
{
    copyTileToWindow<Depth16>(at, tile, stride);
}

void ScaledRender::copyTileToWindow8(uint8_t *at, const Tile8 &tile, int stride)
{
    copyTileToWindow<Depth8>(at, tile, stride);
}

void ScaledRender::renderColourTile16(Point origin, TileRGB16 &colours, Tile16 &mask, Fetch16 fetcher)
{
    renderColourTile<Depth16>(origin, colours, mask, fetcher);
}

void ScaledRender::renderColourTile8(Point origin, TileRGB8 &colours, Tile8 &mask, Fetch8 fetcher)
{
    renderColourTile<Depth8>(origin, colours, mask, fetcher);
}

// Reads the engine's bitmap through the installed drawing function instead of a fetcher supplied
// by the caller.
void ScaledRender::renderBitmapTile16(Point origin, TileRGB16 &colours, Tile16 &mask)
{
    renderColourTile<Depth16>(origin, colours, mask, defaultFetch);
}

} // namespace QZ
