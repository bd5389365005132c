// The tile reducer of the display renderer and the kernels it picks from.
#include "framework/kernels/reduce/TileReduceKernels.h"

#include "framework/core/Err.h"
#include "framework/core/ScratchBuf.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/base/SampleCopiers.h"
#include "framework/kernels/reduce/TileReduceKernels_p.h"
#include "framework/tiles/TileAliases.h"

#include <cstring>

namespace QZ {

namespace {

// Scratch of the reducer, from first use to exit.
TileBuf8 &scratchSources()
{
    // One array serves successive calls, so calls must not overlap: a reader that called
    // reduceTile8 again would replace the tiles being gathered.
    static TileBuf8 tiles;
    return tiles;
}
Tile8 &scratchResult()
{
    // Kept apart from the source tiles because the 16-bit reducer holds this result while the
    // 8-bit one fills them.
    static Tile8 result;
    return result;
}

void ensureCount(TileBuf8 &tiles, int n)
{
    // The array is allocated anew only when the count changes; otherwise just the contents of its
    // records are given up.
    if (tiles.count != n)
        tiles.allocate(n);
    else
        tiles.releaseRecords();
}

// floor(v / 65536) of a 64-bit 16.16 value.
inline int64_t floorShift(int64_t v) { return v >= 0 ? v >> 16 : -((-v + 65535) >> 16); }
// Index of the 64-pixel tile that holds pixel v. Rounding goes down for negative positions as
// well: -1 and -64 give -1, and -65 gives -2, where plain division would put -1 into tile 0.
inline int floorDiv64(int64_t v) { return static_cast<int>(v >= 0 ? v / 64 : -((-v + 63) / 64)); }

// The tiles make the output one uniform value: true when every tile is
// uniform with the value of the first.
bool oneUniformValue(const TileBuf8 &tiles, int count)
{
    // Reads the first record unconditionally, so count must be at least 1. If that record has a
    // block, its value does not matter, as the loop fails on it at once.
    const uint16_t v = tiles.records[0].value;
    for (int i = 0; i < count; ++i)
        if (tiles.records[i].block || tiles.records[i].value != v)
            return false;
    return true;
}

// A writable block for the output once the uniform shortcut ends; the
// regions of the uniform tiles met before keep the output's value.
uint8_t *breakShortcut(Tile8 &out)
{
    // Uniqueness comes first: the output may share its block with other tiles, and the writes that
    // follow must not reach them.
    out.makeUnique();
    out.prepare(true);
    uint8_t *d = out.data();
    if (!d)
        throw ErrNoTileMemory;
    return d;
}

// The output rows (or columns) one tile row of n x n tiles contributes:
// first output index, first index inside the tile, count.
struct Span {
    int first;
    int phase;
    int count;
};
// Output k takes source position k n. For n = 3, tile 1 covers 64..127: first = 66 / 3 = 22, phase
// = 66 - 64 = 2, count = 64 / 3 = 21. Tiles 0 and 2 give 22 and 21 outputs, so the spans join up
// to 64 without gap or overlap.
Span spanOf(int tileIndex, int n)
{
    const int start = 64 * tileIndex;
    const int first = (start + n - 1) / n; // first output whose source lies in the tile
    const int phase = first * n - start;
    // Steps above 64 can jump over a tile: n = 100 with tile 2 has first = 2 and phase = 200 - 128
    // = 72, beyond the tile, so it contributes nothing.
    const int count = phase >= 64 ? 0 : (64 - phase + n - 1) / n;
    return {first, phase, first + count > 64 ? 64 - first : count};
}

// ---- box kernels ------------------------------------------------------------

template <int N>
void boxPlain(uint8_t *dst, const uint8_t *src)
{
    // Averages four samples per box, the top left one of each quadrant, not the whole box; only
    // for N = 2 are the two the same. N = 8 reads offsets 0 and 4 in both directions. The sum is
    // truncated: 255, 255, 255, 254 give 1019 >> 2 = 254. The result fills a side x side corner at
    // dst, with the 64-sample row stride of the full tile.
    constexpr int h = N / 2, side = 64 / N;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint8_t *p = src + y * N * 64 + x * N;
            dst[y * 64 + x] = static_cast<uint8_t>((p[0] + p[h] + p[h * 64] + p[h * 64 + h]) >> 2);
        }
}

template <int N>
void boxWeighted(uint8_t *dst, const uint8_t *src, const uint8_t *w)
{
    // Weights only switch samples on or off; their size does not count. Samples 10, 20, 30, 40
    // with weights 0, 255, 128, 0 give (20 + 30) / 2 = 25, and four zero weights give 0.
    constexpr int h = N / 2, side = 64 / N;
    constexpr int offsets[4] = {0, h, h * 64, h * 64 + h};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int at = y * N * 64 + x * N;
            const unsigned w0 = w[at], w1 = w[at + h], w2 = w[at + h * 64], w3 = w[at + h * 64 + h];
            unsigned result;
            if (w0 == w1 && w0 == w2 && w0 == w3) {
                result = w0 ? (src[at] + src[at + h] + src[at + h * 64] + src[at + h * 64 + h]) >> 2 : 0;
            } else {
                unsigned sum = 0, k = 0;
                for (int o : offsets)
                    if (w[at + o]) {
                        sum += src[at + o];
                        ++k;
                    }
                result = sum / k; // the weights differ, so one is non-zero
            }
            dst[y * 64 + x] = static_cast<uint8_t>(result);
        }
}

// Position of factor n in the two kernel tables; -1 makes reduceTile8 fall back to point sampling.
int boxIndex(int n)
{
    switch (n) {
    case 2: return 0;
    case 4: return 1;
    case 8: return 2;
    case 16: return 3;
    case 32: return 4;
    default: return -1;
    }
}

} // namespace

// The order has to match boxIndex.
const BoxKernel boxReducePlain[5] = {boxPlain<2>, boxPlain<4>, boxPlain<8>, boxPlain<16>, boxPlain<32>};
const WeightedBoxKernel boxReduceWeighted[5] = {boxWeighted<2>, boxWeighted<4>, boxWeighted<8>, boxWeighted<16>,
                                                boxWeighted<32>};

// ---- point sampling -----------------------------------------------------------

void sampleReduceTiles8(int n, const TileBuf8 &tiles, Tile8 &out)
{
    const int count = n * n;
    if (n < 1 || tiles.count < count)
        return;
    int first = 0;
    const uint16_t v = tiles.records[0].value;
    // Counts the leading uniform tiles of equal value. If they are all there is, the output stays
    // uniform and needs no block.
    while (first < count && !tiles.records[first].block && tiles.records[first].value == v)
        ++first;
    // Set before the block is made, so that the regions of the skipped tiles already hold v. When
    // the first tile has a block nothing is skipped, and the loop below overwrites the whole
    // output.
    if (first > 0)
        out.setUniform(v);
    if (first == count)
        return;
    uint8_t *d = breakShortcut(out);
    alignas(32) uint8_t constant[4096];
    for (int i = first; i < count; ++i) {
        const Span rows = spanOf(i / n, n), cols = spanOf(i % n, n);
        if (rows.count <= 0 || cols.count <= 0)
            continue;
        // A uniform tile has no block to point into, so its value is spread over the constant
        // buffer and sampled like the others.
        const uint8_t *s = tiles.records[i].samples(constant) + rows.phase * 64 + cols.phase;
        uint8_t *o = d + rows.first * 64 + cols.first;
        // The copier has moved cols.count x n samples at the end of a row; the advance brings it
        // to the same column n rows further down. For n = 3 and 21 columns, 63 + 129 = 192 = 3 x
        // 64.
        const int srcAdvance = 64 * n - cols.count * n, gap = 64 - cols.count;
        if (n <= 16)
            sampleCopiers[n - 1](o, s, cols.count, rows.count, srcAdvance, gap);
        else
            copyEveryNth8(o, s, cols.count, rows.count, srcAdvance, gap, n);
    }
}

// ---- box reduction -------------------------------------------------------------

void boxReduceTiles8(int n, const TileBuf8 &tiles, const TileBuf8 *weights, Tile8 &out)
{
    const int k = boxIndex(n);
    const int count = n * n;
    if (k < 0 || tiles.count < count || (weights && weights->count < count))
        return;
    const int side = 64 / n;
    // The 2x kernels have a vector form.
    const bool vector = n == 2 && theGlobal.useMMX;
    const BoxKernel plain = vector ? &detail::boxPlain2Vector : boxReducePlain[k];
    const WeightedBoxKernel weighted = vector ? &detail::boxWeighted2Vector : boxReduceWeighted[k];
    // None: no tile has counted yet. Uniform: the output is the single value shortcutValue.
    // Broken: the output has its own block, and only then is d valid.
    enum { None, Uniform, Broken } state = None;
    uint16_t shortcutValue = 0;
    uint8_t *d = nullptr;
    auto fillRegion = [&](int i, unsigned v) {
        // Tile i maps to a side x side region: with n = 4 and side = 16, tile 6 lies in row 1,
        // column 2 and starts at 1024 + 32 = 1056.
        uint8_t *o = d + (i / n) * side * 64 + (i % n) * side;
        for (int r = 0; r < side; ++r)
            std::memset(o + r * 64, static_cast<int>(v), static_cast<size_t>(side));
    };
    for (int i = 0; i < count; ++i) {
        const Tile8 &t = tiles.records[i];
        const Tile8 *w = weights ? &weights->records[i] : nullptr;
        const bool weightZero = w && !w->block && w->value == 0;
        if (t.block) {
            if (state != Broken) {
                d = breakShortcut(out);
                state = Broken;
            }
            if (weightZero)
                continue; // its alpha is 0: the region carries no meaning
            uint8_t *o = d + (i / n) * side * 64 + (i % n) * side;
            // A uniform non-zero weight weighs the four samples alike, so the plain kernel gives
            // the same result.
            if (w && w->block)
                weighted(o, t.data(), w->data());
            else
                plain(o, t.data());
            continue;
        }
        // Skipped without touching the state, so a tile that carries no weight neither supplies
        // the uniform value nor ends the shortcut.
        if (weightZero)
            continue;
        if (state == None) {
            out.setUniform(t.value);
            shortcutValue = t.value;
            state = Uniform;
            continue;
        }
        if (state == Uniform) {
            if (t.value == shortcutValue)
                continue;
            d = breakShortcut(out);
            state = Broken;
        }
        // Uniform values are held at 16 bits; the high byte is the 8-bit sample.
        fillRegion(i, t.value >> 8);
    }
    // No tile had any weight, and the output must not keep its former contents.
    if (state == None)
        out.setUniform(0);
}

// ---- zooms ---------------------------------------------------------------------

namespace {

// The source sample at (x, y) of the tile grid (x, y inside it).
inline uint8_t gridSample(const TileBuf8 &tiles, int columns, int x, int y)
{
    // With two columns, (70, 130) lies in record 2 x 2 + 1 = 5, at row 2, column 6 of that tile.
    const Tile8 &t = tiles.records[(y >> 6) * columns + (x >> 6)];
    return t.block ? t.data()[(y & 63) * 64 + (x & 63)] : static_cast<uint8_t>(t.value >> 8);
}

} // namespace

void zoomNearestTiles8(int step, TmpPoint<int> offset, int columns, int rows, const TileBuf8 &tiles, Tile8 &out)
{
    const int count = columns * rows;
    if (columns < 1 || rows < 1 || tiles.count < count)
        return;
    if (oneUniformValue(tiles, count)) {
        out.setUniform(tiles.records[0].value);
        return;
    }
    const int width = columns * 64, height = rows * 64;
    // Source column of each output column, row of each output row: a table
    // lookup in the inner loop.
    int xs[64], ys[64];
    for (int i = 0; i < 64; ++i) {
        // The sum is formed at 64 bits because a large step times 63 can pass the int range. A
        // step of 32768 from offset 0 gives columns 0, 0, 1, 1 and so on; positions outside the
        // grid repeat its edge sample.
        const int64_t x = floorShift(offset.x + static_cast<int64_t>(i) * step);
        const int64_t y = floorShift(offset.y + static_cast<int64_t>(i) * step);
        xs[i] = static_cast<int>(x < 0 ? 0 : x >= width ? width - 1 : x);
        ys[i] = static_cast<int>(y < 0 ? 0 : y >= height ? height - 1 : y);
    }
    uint8_t *d = breakShortcut(out);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            d[j * 64 + i] = gridSample(tiles, columns, xs[i], ys[j]);
}

// Marks coverage instead of averaging: an output sample is 255 if its source cell has any non-zero
// sample, otherwise 0. The offset must not be negative, since only the far edges of the grid are
// tested; reduceTile8 passes it relative to the first tile.
void zoomAnyTiles8(int step, TmpPoint<int> offset, int columns, int rows, const TileBuf8 &tiles, Tile8 &out)
{
    const int count = columns * rows;
    if (columns < 1 || rows < 1 || tiles.count < count)
        return;
    if (oneUniformValue(tiles, count)) {
        out.setUniform(tiles.records[0].value);
        return;
    }
    const int width = columns * 64, height = rows * 64;
    // The tiles are laid out as one plane, so that a cell crossing tile borders can be read with
    // plain row and column steps.
    ScratchBuf<uint8_t, 4096> buffer(width * height);
    alignas(32) uint8_t constant[4096];
    for (int t = 0; t < count; ++t) {
        const uint8_t *s = tiles.records[t].samples(constant);
        uint8_t *o = buffer.data + (t / columns) * 64 * width + (t % columns) * 64;
        for (int r = 0; r < 64; ++r)
            std::memcpy(o + r * width, s + r * 64, 64);
    }
    uint8_t *d = breakShortcut(out);
    const unsigned a = static_cast<unsigned>(step);
    int y = offset.y >> 16;
    unsigned fy = static_cast<unsigned>(offset.y) & 0xFFFF;
    for (int j = 0; j < 64; ++j) {
        const int rowCount = static_cast<int>((fy + a) >> 16);
        fy = (fy + a) & 0xFFFF;
        int x = offset.x >> 16;
        unsigned fx = static_cast<unsigned>(offset.x) & 0xFFFF;
        for (int i = 0; i < 64; ++i) {
            // The carry out of the fraction sets the cell width, so neighbouring cells share no
            // samples. A step of 98304 (1.5) from fraction 0 gives widths 1, 2, 1, 2.
            const int columnCount = static_cast<int>((fx + a) >> 16);
            fx = (fx + a) & 0xFFFF;
            uint8_t any = 0;
            // Samples past the grid read as 0.
            for (int r = y; r < y + rowCount && r < height && !any; ++r)
                for (int c = x; c < x + columnCount && c < width; ++c)
                    if (buffer.data[static_cast<size_t>(r) * width + c]) {
                        any = 0xFF;
                        break;
                    }
            d[j * 64 + i] = any;
            x += columnCount;
        }
        y += rowCount;
    }
    // The result is often entirely 0 or entirely 255, which needs no block.
    out.checkUniform();
}

// ---- the reducer ------------------------------------------------------------------

void reduceTile8(TmpPoint<int> pos, int n, float scale, FBitmap *bitmap, Tile8 &out, TileReader8 reader,
                 const TileBuf8 *weights, bool smooth, void *userData)
{
    TileBuf8 &tiles = scratchSources();
    if (n == 0 || smooth) {
        // Source step per output sample in 16.16: scale 0.5 gives 131072, scale 2 gives 32768.
        // This road serves arbitrary scales and does not use the weights.
        const int a = static_cast<int>(65536.0f / scale);
        const int64_t x0 = floorShift(pos.x), y0 = floorShift(pos.y);
        int64_t x1 = floorShift(pos.x + 64ll * a), y1 = floorShift(pos.y + 64ll * a);
        // The end position is one step past the last sample. At steps of a pixel or more, stepping
        // back avoids fetching an unneeded tile: from 0 with a step of 2 the end 128 becomes 127,
        // so two columns suffice, not three.
        if (a >= 65536) {
            --x1;
            --y1;
        }
        const int c0 = floorDiv64(x0), c1 = floorDiv64(x1), r0 = floorDiv64(y0), r1 = floorDiv64(y1);
        const int columns = c1 - c0 + 1, rows = r1 - r0 + 1;
        ensureCount(tiles, columns * rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                reader(bitmap, tiles.records[r * columns + c], TmpPoint<int>(64 * (c0 + c), 64 * (r0 + r)), userData);
        // Rebases the position on the first tile fetched while keeping the fraction: 70.5 pixels
        // lie in tile 1, which leaves 6.5, or 425984.
        const TmpPoint<int> offset(static_cast<int>(pos.x - 64ll * 65536 * c0),
                                   static_cast<int>(pos.y - 64ll * 65536 * r0));
        if (smooth)
            zoomAnyTiles8(a, offset, columns, rows, tiles, out);
        else
            zoomNearestTiles8(a, offset, columns, rows, tiles, out);
        return;
    }
    const TmpPoint<int> p(static_cast<int>(floorShift(pos.x)), static_cast<int>(floorShift(pos.y)));
    // At full size the reader fills the output directly, with no scratch tiles.
    if (n == 1) {
        reader(bitmap, out, p, userData);
        return;
    }
    ensureCount(tiles, n * n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            reader(bitmap, tiles.records[r * n + c], TmpPoint<int>(p.x + 64 * c, p.y + 64 * r), userData);
    // Factors 2, 4, 8, 16 and 32 are averaged, with weights if given. Others, such as 3, are point
    // sampled and ignore the weights.
    if (boxIndex(n) >= 0)
        boxReduceTiles8(n, tiles, weights, out);
    else
        sampleReduceTiles8(n, tiles, out);
}

void reduceTile8(TmpPoint<int> pos, int n, float scale, FBitmap *bitmap, Tile16 &out, TileReader8 reader,
                 const TileBuf8 *weights, bool smooth, void *userData)
{
    // The reduction itself runs at 8 bits and is widened at the end, so the 16-bit output has
    // 8-bit precision.
    Tile8 &result = scratchResult();
    reduceTile8(pos, n, scale, bitmap, result, reader, weights, smooth, userData);
    out.assignFrom8(result);
}

} // namespace QZ
