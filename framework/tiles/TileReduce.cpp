// Reduction of n x n tiles to one: top-left sampling, box means and box
// means over the samples a mask lets through.
#include "framework/tiles/TileReduce.h"

#include "framework/core/ScratchBuf.h"
#include "framework/tiles/TileAliases.h"

#include <cstring>

namespace QZ {

namespace {

// Lays the n x n tiles out as one image with rows of n * 64 samples, so that the box loops can
// cross tile borders without noticing them. out needs room for n * n * 4096 samples.
template <class Tile, class S>
void gather(int n, const Tile *const *tiles, S *out)
{
    const int side = n * 64;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const Tile &t = *tiles[i * n + j];
            // The top-left sample of tile (i, j) in the image: for n = 2 and tile (1, 1) it is 64
            // * 128 + 64 = 8256.
            S *corner = out + static_cast<size_t>(i) * 64 * side + j * 64;
            if (t.block) {
                const S *s = t.data();
                for (int r = 0; r < 64; ++r)
                    std::memcpy(corner + static_cast<size_t>(r) * side, s + r * 64, 64 * sizeof(S));
            } else {
                // A uniform value is on the 16-bit scale, so 8-bit samples take its high byte.
                const S v = static_cast<S>(sizeof(S) == 1 ? t.value >> 8 : t.value);
                for (int r = 0; r < 64; ++r) {
                    S *row = corner + static_cast<size_t>(r) * side;
                    for (int c = 0; c < 64; ++c)
                        row[c] = v;
                }
            }
        }
    }
}

// Unrolled box mean: the compiler turns the division by the constant N * N
// into a multiplication with the same truncated result.
template <int N, class S>
void boxMeanFixed(const S *g, S *out)
{
    constexpr int side = N * 64;
    for (int y = 0; y < 64; ++y) {
        const S *rows = g + static_cast<size_t>(y) * N * side;
        for (int x = 0; x < 64; ++x) {
            const S *cell = rows + x * N;
            // 32 bits are enough for the sizes used here: at N = 10 the sum is at most 100 * 65535
            // = 6553500.
            uint32_t sum = 0;
            for (int r = 0; r < N; ++r)
                for (int c = 0; c < N; ++c)
                    sum += cell[r * side + c];
            // The mean is cut off, not rounded: samples 1, 2, 2, 2 add up to 7 and give 1.
            out[y * 64 + x] = static_cast<S>(sum / (N * N));
        }
    }
}

// The same truncated mean for a size known only at run time. The sum has 64 bits because full
// 16-bit samples pass the 32-bit range from n = 257 on.
template <class S>
void boxMeanAny(int n, const S *g, S *out)
{
    const size_t side = static_cast<size_t>(n) * 64;
    const uint64_t area = static_cast<uint64_t>(n) * static_cast<uint64_t>(n);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const S *cell = g + static_cast<size_t>(y) * n * side + static_cast<size_t>(x) * n;
            uint64_t sum = 0;
            for (int r = 0; r < n; ++r)
                for (int c = 0; c < n; ++c)
                    sum += cell[r * side + c];
            out[y * 64 + x] = static_cast<S>(sum / area);
        }
    }
}

template <class S>
void boxMean(int n, const S *g, S *out)
{
    // The cases only choose a faster loop; each size gives the same result as the general form,
    // which also takes n = 1.
    switch (n) {
    case 2: boxMeanFixed<2>(g, out); return;
    case 3: boxMeanFixed<3>(g, out); return;
    case 4: boxMeanFixed<4>(g, out); return;
    case 5: boxMeanFixed<5>(g, out); return;
    case 6: boxMeanFixed<6>(g, out); return;
    case 7: boxMeanFixed<7>(g, out); return;
    case 8: boxMeanFixed<8>(g, out); return;
    case 9: boxMeanFixed<9>(g, out); return;
    case 10: boxMeanFixed<10>(g, out); return;
    default: boxMeanAny(n, g, out); return;
    }
}

// Mean of one n x n cell over the samples whose mask is not zero. A mask value is a switch, not a
// weight: samples 10, 20, 30, 40 with masks 1, 0, 0, 255 give 50 / 2 = 25. A cell with no sample
// let through gives 0.
template <class S>
S maskedMean(int n, const S *cell, const S *mask, size_t stride)
{
    uint64_t sum = 0;
    uint64_t k = 0;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (mask[r * stride + c]) {
                sum += cell[r * stride + c];
                ++k;
            }
        }
    }
    return k ? static_cast<S>(sum / k) : 0;
}

template <int N, class S>
void maskedBoxMeanFixed(const S *g, const S *m, S *out)
{
    constexpr int side = N * 64;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const size_t at = static_cast<size_t>(y) * N * side + x * N;
            const S *cell = g + at, *mc = m + at;
            uint32_t sum = 0, k = 0;
            for (int r = 0; r < N; ++r) {
                for (int c = 0; c < N; ++c) {
                    // on is 0 or 1, and multiplying by it replaces the branch of maskedMean with
                    // the same result.
                    const uint32_t on = mc[r * side + c] != 0;
                    sum += on * cell[r * side + c];
                    k += on;
                }
            }
            out[y * 64 + x] = static_cast<S>(k ? sum / k : 0);
        }
    }
}

template <class S>
void maskedBoxMean(int n, const S *g, const S *m, S *out)
{
    switch (n) {
    case 2: maskedBoxMeanFixed<2>(g, m, out); return;
    case 3: maskedBoxMeanFixed<3>(g, m, out); return;
    case 4: maskedBoxMeanFixed<4>(g, m, out); return;
    default: break;
    }
    // Sizes without a case of their own go cell by cell through maskedMean. The start of a cell is
    // the same offset in samples and masks, since both were gathered with the same row length.
    const size_t side = static_cast<size_t>(n) * 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const size_t at = static_cast<size_t>(y) * n * side + static_cast<size_t>(x) * n;
            out[y * 64 + x] = maskedMean(n, g + at, m + at, side);
        }
}

// Tries the cheap outcomes first: a single source is taken over as it is, and equal uniform
// sources give a uniform tile without any gathering. Only the remaining cases build the full
// image. With n below 1 self is left unchanged.
template <class Tile, class S>
void reduce(Tile &self, int n, const Tile *const *sources, const Tile *const *masks, bool sampleOnly)
{
    if (n < 1)
        return;
    if (n == 1) {
        // One source needs no averaging, so neither the masks nor sampleOnly play a part.
        self.assign(*sources[0]);
        return;
    }
    const int count = n * n;
    const uint16_t v = sources[0]->value;
    bool same = true;
    // Stops at the first source that has a block or another value. The masks are not consulted, so
    // equal uniform sources give their common value whatever the masks hold.
    for (int i = 0; i < count && same; ++i)
        same = !sources[i]->block && sources[i]->value == v;
    if (same) {
        // The 8-bit constructor keeps the high byte.
        self.release();
        // v was copied before the release, so this also holds when self is one of the sources.
        self.value = Tile(v).value;
        self.modified = 0;
        return;
    }
    const int samples = count * 4096;
    ScratchBuf<S, 65536> gathered(samples);
    gather(n, sources, gathered.data);
    ScratchBuf<S, 65536> gatheredMasks;
    // sampleOnly takes precedence: masks passed along with it are neither gathered nor used.
    const bool masked = masks && !sampleOnly;
    if (masked) {
        gatheredMasks.reserve(samples);
        gather(n, masks, gatheredMasks.data);
    }
    // Everything has been copied out of the sources and masks by now, so writing to self cannot
    // disturb them even if it is among them.
    S *d = self.writableData(false);
    // Takes the top-left sample of each cell: for n = 2, output (1, 1) comes from row 2, column 2
    // of the image, at 2 * 128 + 2 = 258.
    if (sampleOnly) {
        const size_t side = static_cast<size_t>(n) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                d[y * 64 + x] = gathered.data[static_cast<size_t>(y) * n * side + static_cast<size_t>(x) * n];
    } else if (masked) {
        maskedBoxMean(n, gathered.data, gatheredMasks.data, d);
    } else {
        boxMean(n, gathered.data, d);
    }
    self.modified = 1;
    // Comes last because it has to see the finished samples; blocks with different contents can
    // still reduce to equal means.
    self.checkUniform();
}

} // namespace

void gatherTiles8(int n, const Tile8 *const *tiles, uint8_t *out) { gather(n, tiles, out); }
void gatherTiles16(int n, const Tile16 *const *tiles, uint16_t *out) { gather(n, tiles, out); }
void boxMean8(int n, const uint8_t *gathered, uint8_t *out) { boxMean(n, gathered, out); }
void boxMean16(int n, const uint16_t *gathered, uint16_t *out) { boxMean(n, gathered, out); }

void maskedBoxMean8(int n, const uint8_t *gathered, const uint8_t *masks, uint8_t *out)
{
    maskedBoxMean(n, gathered, masks, out);
}

void maskedBoxMean16(int n, const uint16_t *gathered, const uint16_t *masks, uint16_t *out)
{
    maskedBoxMean(n, gathered, masks, out);
}

// stride counts samples, not bytes, and applies to both cell and mask.
uint8_t maskedMean8(int n, const uint8_t *cell, const uint8_t *mask, int stride)
{
    return maskedMean(n, cell, mask, static_cast<size_t>(stride));
}

uint16_t maskedMean16(int n, const uint16_t *cell, const uint16_t *mask, int stride)
{
    return maskedMean(n, cell, mask, static_cast<size_t>(stride));
}

void Tile8::reduceFrom(int n, const PixBlk8 *const *sources, const PixBlk8 *const *masks, bool sampleOnly)
{
    reduce<Tile8, uint8_t>(*this, n, sources, masks, sampleOnly);
}

void Tile16::reduceFrom(int n, const PixBlk16 *const *sources, const PixBlk16 *const *masks, bool sampleOnly)
{
    reduce<Tile16, uint16_t>(*this, n, sources, masks, sampleOnly);
}

} // namespace QZ
