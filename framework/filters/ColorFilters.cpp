/*
 * Recolours, averages or replaces 16-bit planar samples, and stores the parameters of the filters
 * that do so. The dot filters rewrite the planes in transformSamples, two neighbouring samples at
 * a time, and use coverage and alpha only to decide which pairs to leave alone. The block filters
 * work in processTile on whole 64 x 64 tiles, because a result there depends on the other pixels
 * of a cell or on tiles of a second bitmap. Parameters are read back in the order in which
 * writeParams puts them out, so both sides must change together. Arithmetic runs in wider integers
 * and is brought back to 0..65535 on storing.
 */
#include "framework/filters/ColorFilters.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/filters/ToneFilters.h"
#include "framework/tiles/TileArith.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace QZ {

namespace {

void badData() { QZGlobal::throwError(ErrBadData); }

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

// q + (q >> 15): the product rounding that keeps 65535 neutral.
int64_t round16(int64_t q) { return q + (q >> 15); }

// A pair of neighbouring samples is left alone when both its coverage or
// both its alpha samples are 0 (the two words tested together).
bool pairSkipped(const uint16_t *alpha, const uint16_t *coverage, int i)
{
    // One non-zero sample is enough to process the whole pair: coverage {0, 5} over opaque pixels
    // changes both. Callers must make sure that i + 1 is still inside the run.
    return (coverage[i] | coverage[i + 1]) == 0 || (alpha[i] | alpha[i + 1]) == 0;
}

} // namespace

// ---- Colour balance ----------------------------------------------------------

Pinsel::FilterColorBrance::FilterColorBrance(ARCBase &a) : FilterDot(a)
{
    tone = a.readInt32();
    saturation = a.readInt32();
    brightness = a.readInt32();
    a.readEndMarker();
}

void Pinsel::FilterColorBrance::writeParams(ARCBase &a)
{
    a.writeInt32(tone);
    a.writeInt32(saturation);
    a.writeInt32(brightness);
    writeFilterEnd(a);
}

int Pinsel::FilterColorBrance::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                                uint16_t *alpha, uint16_t *coverage)
{
    // The luminance below needs three planes, so fewer are left unchanged.
    if (n < 3)
        return 0;
    const int s = width * rows;
    const int64_t t = tone, sat = saturation, b = brightness;
    for (int i = 0; i + 1 < s; i += 2) {
        if (pairSkipped(alpha, coverage, i))
            continue;
        for (int j = i; j < i + 2; ++j) {
            int64_t x[3] = {planes[0][j], planes[1][j], planes[2][j]};
            // The weights add up to 256, so a grey pixel has its own value as luminance and
            // saturation does not move it.
            const int64_t l = (76 * x[0] + 151 * x[1] + 29 * x[2]) >> 8;
            // The distance from the luminance is scaled: 256 doubles it and -256 brings all three
            // channels to the luminance itself.
            if (sat)
                for (int64_t &c : x)
                    c = c - ((l - c) * sat) / 256;
            if (b)
                for (int64_t &c : x) {
                    // Positive values move the sample towards white, others scale it towards
                    // black. With b = 128, c = 32768 becomes 49151 here and 73726 after the second
                    // application, which the final clamp brings to 65535.
                    c = b > 0 ? c + ((65535 - c) * b) / 256 : (c * (b + 256)) / 256;
                    // The brightness is applied a second time, as stored
                    // pictures were made with.
                    c = c + (b * c) / 256;
                }
            // Only the first plane is toned. For positive t it moves towards 2r - m, where m is
            // the square of r scaled to 16 bits: at t = 256, r = 32768 gives m = 16384 and a
            // result of 49152.
            if (t) {
                const int64_t r = x[0];
                int64_t m = ((r * r) >> 16) & 0xFFFF;
                // Rounds the square so that full scale stays neutral: 65535 squared shifts down to
                // 65534, and this step restores 65535.
                if (m >= 32768)
                    ++m;
                x[0] = t < 0 ? ((t + 256) * r) / 256 + (t * m) / 256 : ((2 * r - m) * t) / 256 + ((256 - t) * r) / 256;
            }
            // Clamping waits until all steps are done, so a value that one step pushes out of
            // range can still be pulled back by a later one.
            for (int c = 0; c < 3; ++c)
                planes[c][j] = clamp16(x[c]);
        }
    }
    return 2;
}

Pinsel::FilterColorBrance3::FilterColorBrance3(ARCBase &a) : FilterDot(a)
{
    toneRange = a.readInt32();
    const int32_t count = a.readInt32();
    const int32_t step = a.readInt32();
    if (count < 0)
        badData();
    // A negative growth step in the data is replaced by 16; writeParams then stores the replaced
    // value.
    amounts.step = step < 0 ? 16 : step;
    // Appended as read, so that a count longer than the body fails on its
    // data rather than on an allocation of the stated size.
    for (int32_t i = 0; i < count; ++i)
        amounts.add(a.readInt32());
    a.readEndMarker();
}

void Pinsel::FilterColorBrance3::writeParams(ARCBase &a)
{
    a.writeInt32(toneRange);
    a.writeInt32(amounts.size());
    a.writeInt32(amounts.step);
    for (int32_t v : amounts)
        a.writeInt32(v);
    writeFilterEnd(a);
}

namespace {

// Gives the value a sample would reach at a strength of 256. The pieces meet at their break
// points: for range 1 upwards both formulas give 40960 at v = 16384. An unknown range returns v,
// which makes the filter do nothing.
int64_t balanceTarget(int32_t range, bool up, int64_t v)
{
    switch (range) {
    case 0:
        return up ? 2 * v : v < 32768 ? v / 2 : (4 * v - 131072) / 3 + 16384;
    case 1:
        if (up)
            return v < 16384 ? (5 * v) / 2 : (v - 16384) / 2 + 40960;
        return v < 49152 ? v / 2 : (5 * v - 245760) / 2 + 24576;
    case 2:
        if (up)
            return v < 32768 ? (3 * v) / 2 : (v - 32768) / 2 + 49152;
        // This goes below zero for v under 32768, and the caller clamps only after blending. With
        // v = 16384 the target is -32768, and strength 128 gives -8192, stored as 0.
        return 2 * v - 65536;
    default:
        return v;
    }
}

} // namespace

int Pinsel::FilterColorBrance3::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                                 uint16_t *alpha, uint16_t *coverage)
{
    const int s = width * rows;
    // Amounts belong to planes by index; planes beyond the end of the list keep their samples.
    const int m = std::min(n, amounts.size());
    for (int p = 0; p < m; ++p) {
        const int32_t am = amounts[p];
        const bool up = am >= 0;
        // Widened before the sign is changed, because the smallest 32-bit value has no positive
        // counterpart in 32 bits.
        const int64_t strength = up ? int64_t(am) : -int64_t(am);
        uint16_t *row = planes[p];
        for (int i = 0; i + 1 < s; i += 2) {
            if (pairSkipped(alpha, coverage, i))
                continue;
            for (int j = i; j < i + 2; ++j) {
                const int64_t v = row[j];
                row[j] = clamp16(v + ((balanceTarget(toneRange, up, v) - v) * strength) / 256);
            }
        }
    }
    return 2;
}

// ---- Hue and saturation ------------------------------------------------------

Pinsel::FilterHLS::FilterHLS(ARCBase &a) : FilterDot(a)
{
    hue = a.readInt32();
    lightness = a.readInt32();
    saturation = a.readInt32();
    method = a.readInt32();
    a.readEndMarker();
}

void Pinsel::FilterHLS::writeParams(ARCBase &a)
{
    a.writeInt32(hue);
    a.writeInt32(lightness);
    a.writeInt32(saturation);
    a.writeInt32(method);
    writeFilterEnd(a);
}

namespace {

// Returns the hue in a circle of 36000 units, with 0 for grey. The smallest channel selects a
// third of the circle, and the comparison of the other two selects the half of it. For (65535,
// 32768, 0) the result is about 3000. Pure red comes out as 36000, so callers need wrapHue.
int64_t hueOf(int64_t r, int64_t g, int64_t b)
{
    const int64_t mn = std::min(r, std::min(g, b)), mx = std::max(r, std::max(g, b));
    const unsigned c = static_cast<unsigned>(mx - mn);
    if (!c)
        return 0;
    auto part = [&](int64_t v) { return (int64_t(divScale16(static_cast<unsigned>(v - mn), c)) * 6000) >> 16; };
    if (r == mn)
        return g < b ? 24000 - part(g) : 12000 + part(b);
    if (g == mn)
        return r < b ? 24000 + part(r) : 36000 - part(b);
    return r < g ? 12000 - part(r) : part(g);
}

int64_t rampOf(int64_t x) { return x < 6000 ? (65535 * x) / 6000 : 65535; }

// Expects h in 0..35999. In each sector of 6000 one channel is full, one is zero and one follows
// the ramp: h = 9000 gives (32767, 65535, 0).
void pureColour(int64_t h, int64_t out[3])
{
    const int64_t f = 65535;
    if (h < 6000) {
        out[0] = f, out[1] = rampOf(h), out[2] = 0;
    } else if (h < 12000) {
        out[0] = rampOf(12000 - h), out[1] = f, out[2] = 0;
    } else if (h < 18000) {
        out[0] = 0, out[1] = f, out[2] = rampOf(h - 12000);
    } else if (h < 24000) {
        out[0] = 0, out[1] = rampOf(24000 - h), out[2] = f;
    } else if (h < 30000) {
        out[0] = rampOf(h - 24000), out[1] = 0, out[2] = f;
    } else {
        out[0] = f, out[1] = 0, out[2] = rampOf(36000 - h);
    }
}

// The remainder of a negative number is negative in C++, so a turn is added and the remainder
// taken again: -3000 becomes 33000.
int64_t wrapHue(int64_t h) { return ((h % 36000) + 36000) % 36000; }

} // namespace

int Pinsel::FilterHLS::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                        uint16_t *alpha, uint16_t *coverage)
{
    // Other methods and models with fewer than three planes leave the samples as they are.
    if (n < 3 || (method != 0 && method != 1))
        return 2;
    const int s = width * rows;
    const bool up = saturation >= 0;
    const int64_t s16 = (up ? int64_t(saturation) : -int64_t(saturation)) & 0xFFFF;
    for (int i = 0; i + 1 < s; i += 2) {
        if (pairSkipped(alpha, coverage, i))
            continue;
        for (int j = i; j < i + 2; ++j) {
            const int64_t r = planes[0][j], g = planes[1][j], b = planes[2][j];
            const int64_t mn = std::min(r, std::min(g, b)), mx = std::max(r, std::max(g, b));
            const int64_t c = mx - mn, mid = (mx + mn) / 2;
            // Method 0 turns the pixel's own hue by the setting; method 1 gives all processed
            // pixels the set hue.
            const int64_t h = method == 0 ? wrapHue(hueOf(r, g, b) + hue) : wrapHue(hue);
            int64_t pure[3];
            pureColour(h, pure);
            const int64_t d = round16((s16 * c) >> 16) & 0xFFFF;
            const int64_t c2 = clamp16(up ? c + d : c - d);
            // The new colour spans c2 around the old midpoint, and lightness shifts it in sample
            // units. For (40000, 20000, 20000) with saturation 32768 and no other change, c is
            // 20000, d is 10000, c2 is 30000 and base is 15000, giving (44999, 15000, 15000).
            const int64_t base = mid - (c2 >> 1) + lightness;
            for (int k = 0; k < 3; ++k)
                planes[k][j] = clamp16((round16((pure[k] * c2) >> 16) & 0xFFFF) + base);
        }
    }
    return 2;
}

// ---- Tone curve --------------------------------------------------------------

Pinsel::FilterToneCurve::Curve::Curve() : colorType(2), channel(-1), enabled(1)
{
    // Null controls make the straight ramp, since 257 * 255 is 65535.
    setControls(nullptr);
}

void Pinsel::FilterToneCurve::Curve::setControls(const int32_t *values)
{
    for (int k = 0; k < 256; ++k)
        controls[k] = values ? values[k] : 257 * k;
    controls[256] = controls[255];
    for (int i = 0; i <= 256; ++i) {
        // The factor is 255/256, which spreads 256 controls over 257 table entries. Entry 128
        // falls at 127.5, halfway between two controls, and entry 256 lands exactly on control
        // 255. The extra entry lets transformSamples read h + 1 when h is 255.
        const double x = i * 0.99609375;
        const int k = static_cast<int>(x);
        const double f = x - k;
        const double v = controls[k] * (1.0 - f) + controls[std::min(k + 1, 256)] * f;
        const int64_t t = static_cast<int64_t>(v);
        table[i] = t >= 65535 ? 65535 : t <= 0 ? 0 : static_cast<int32_t>(t);
    }
}

Pinsel::FilterToneCurve::FilterToneCurve() { curves.emplace_back(); }

namespace {

// The extension block of layout B: a length and bytes skipped unread.
void skipExtension(ARCBase &a)
{
    const int32_t e = a.readInt32();
    if (e < 0)
        badData();
    a.skip(e);
}

void readCurve(ARCBase &a, Pinsel::FilterToneCurve::Curve &c)
{
    c.colorType = a.readInt32();
    c.channel = a.readInt32();
    for (int32_t &v : c.controls)
        v = a.readInt32();
    // The table is taken as stored and is not rebuilt from the controls, so the two need not agree
    // in a loaded curve.
    for (int32_t &v : c.table)
        v = a.readInt32();
    c.enabled = a.readUInt8();
    c.extra.clear();
    readBounded(a, a.readInt32(), c.extra);
}

void writeCurve(ARCBase &a, const Pinsel::FilterToneCurve::Curve &c)
{
    a.writeInt32(c.colorType);
    a.writeInt32(c.channel);
    for (int32_t v : c.controls)
        a.writeInt32(v);
    for (int32_t v : c.table)
        a.writeInt32(v);
    a.writeUInt8(c.enabled);
    a.writeInt32(static_cast<int32_t>(c.extra.size()));
    if (!c.extra.empty())
        a.write(c.extra.data(), static_cast<int>(c.extra.size()));
}

} // namespace

Pinsel::FilterToneCurve::FilterToneCurve(ARCBase &a) : FilterDot(a)
{
    uint8_t head[4];
    a.readExact(head, 4);
    const int8_t c = static_cast<int8_t>(head[0]);
    const int8_t flag = static_cast<int8_t>(head[1]);
    // The second byte tells the layouts apart, and it has to be read as signed: an older record
    // with channel -1 starts with four 0xFF bytes, which gives a flag of -1 and so the older
    // branch.
    if (flag > 0) {
        skipExtension(a);
        const int32_t n = a.readInt32();
        const int32_t step = a.readInt32();
        if (n < 0)
            badData();
        curveStep = step;
        for (int32_t i = 0; i < n; ++i) {
            curves.emplace_back();
            readCurve(a, curves.back());
        }
        skipExtension(a);
        a.readEndMarker();
        return;
    }
    // The older form: one curve whose channel kept only its low byte.
    curves.emplace_back();
    curves[0].channel = c;
    int32_t values[256];
    for (int32_t &v : values)
        v = a.readInt32();
    a.readEndMarker();
    // The older layout holds no table, so it is computed from the controls.
    curves[0].setControls(values);
    // Matches the colour type a new Curve starts with; transformSamples skips curves of a
    // different type.
    workColorType = 2;
}

void Pinsel::FilterToneCurve::writeParams(ARCBase &a)
{
    if (a.version < 2) {
        // With no curves at all, the older layout still needs one, and a straight ramp stands in.
        const Curve fallback;
        const Curve &c = curves.empty() ? fallback : curves[0];
        a.writeInt32(c.channel);
        for (int k = 0; k < 256; ++k)
            a.writeInt32(c.controls[k]);
        writeFilterEnd(a);
        return;
    }
    // The 1 in the second byte is the flag by which the constructor recognises this layout.
    for (uint8_t v : {0, 1, 0, 0})
        a.writeUInt8(v);
    a.writeInt32(0);
    a.writeInt32(static_cast<int32_t>(curves.size()));
    a.writeInt32(curveStep);
    for (const Curve &c : curves)
        writeCurve(a, c);
    // An empty second extension, followed by the value that stands where the constructor reads the
    // end marker.
    a.writeInt32(0);
    a.writeInt32(99999999);
}

int Pinsel::FilterToneCurve::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                              uint16_t *alpha, uint16_t *coverage)
{
    const int s = width * rows;
    // Curves run in list order, each on the output of the one before, so their order affects the
    // result.
    for (const Curve &c : curves) {
        if (!c.enabled || c.colorType != workColorType)
            continue;
        for (int p = 0; p < n; ++p) {
            // A negative channel applies the curve to all planes.
            if (c.channel >= 0 && p != c.channel)
                continue;
            uint16_t *row = planes[p];
            for (int i = 0; i + 1 < s; i += 2) {
                if (pairSkipped(alpha, coverage, i))
                    continue;
                for (int j = i; j < i + 2; ++j) {
                    // The high byte selects a table entry and the low byte blends towards the next
                    // one. With entries 1000 and 2000 and l = 51 the sum is 800 + 400 = 1200.
                    const int h = row[j] >> 8, l = row[j] & 255;
                    row[j] = clamp16((int64_t(c.table[h]) * (255 - l)) / 255 + (int64_t(c.table[h + 1]) * l) / 255);
                }
            }
        }
    }
    return 2;
}

// ---- Mosaic ------------------------------------------------------------------

void averageCells(uint16_t *samples, const uint16_t *weight, const int *xs, int nx, const int *ys, int ny)
{
    // The edge lists hold nx + 1 and ny + 1 positions within a tile, and a cell runs from one edge
    // up to but not including the next.
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
            const int x0 = xs[cx], x1 = xs[cx + 1], y0 = ys[cy], y1 = ys[cy + 1];
            if (x0 >= x1 || y0 >= y1)
                continue;
            uint64_t sum = 0;
            uint32_t count = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (weight[y * 64 + x]) {
                        // The weight only decides whether a sample takes part: 100 with weight 1
                        // and 200 with weight 65535 average to 150.
                        sum += samples[y * 64 + x];
                        ++count;
                    }
            // A cell without any weighted sample keeps its contents, which also avoids dividing by
            // zero.
            if (!count)
                continue;
            const uint16_t mean = static_cast<uint16_t>(sum / count);
            // The mean goes to all pixels of the cell, including those that did not contribute to
            // it.
            for (int y = y0; y < y1; ++y)
                std::fill(samples + y * 64 + x0, samples + y * 64 + x1, mean);
        }
}

namespace {

// The cell walk over one tile's private copies; merge code 1 always.
int mosaicTile(const int *xs, int nx, const int *ys, int ny, TileSet16 &planes, FBitmap::Tile16 &alpha,
               FBitmap::Tile16 &coverage)
{
    if (nx < 1 || ny < 1)
        return 1;
    // The colour mean counts pixels that are both visible and covered, so the hidden colour of
    // transparent pixels does not leak in. It is a separate tile because alpha is itself averaged
    // further down.
    FBitmap::Tile16 weight(alpha);
    weight.multiplyBy(coverage);
    uint16_t wbuf[4096], cbuf[4096];
    const bool anyWeight = weight.block || weight.value;
    const uint16_t *w = weight.samples(wbuf);
    if (anyWeight)
        for (int p = 0; p < planes.count; ++p) {
            FBitmap::Tile16 &t = planes.tiles[p];
            // A plane without a block is uniform, and averaging would give the same value again.
            if (!t.block)
                continue;
            averageCells(t.uniqueData(), w, xs, nx, ys, ny);
        }
    // Alpha is weighted by coverage alone, so that transparent pixels lower the mean of their
    // cell.
    if (alpha.block) {
        const uint16_t *c = coverage.samples(cbuf);
        averageCells(alpha.uniqueData(), c, xs, nx, ys, ny);
    }
    return 1;
}

} // namespace

Pinsel::FilterMozaic2::FilterMozaic2(ARCBase &a) : FilterPixBlk(a)
{
    cellSize = a.readInt32();
    a.readEndMarker();
}

void Pinsel::FilterMozaic2::writeParams(ARCBase &a)
{
    a.writeInt32(cellSize);
    writeFilterEnd(a);
}

int Pinsel::FilterMozaic2::processTile(Pinsel &, Point, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage)
{
    // A size that does not divide 64 ends its last cell at the tile's edge;
    // a size below 1 has no cells.
    int edges[65];
    // A cell size of 24 gives the edges 0, 24, 48 and 64, hence three cells. A size of 1 is the
    // largest case and fills all 65 places.
    int n = 0;
    if (cellSize >= 1)
        for (int x = 0; x < 64; x += cellSize)
            edges[n++] = x;
    edges[n] = 64;
    return mosaicTile(edges, n, edges, n, planes, alpha, coverage);
}

Pinsel::FilterMozaic3::FilterMozaic3(ARCBase &a) : FilterPixBlk(a)
{
    columns = a.readInt32();
    rows = a.readInt32();
    a.readEndMarker();
}

void Pinsel::FilterMozaic3::writeParams(ARCBase &a)
{
    a.writeInt32(columns);
    a.writeInt32(rows);
    writeFilterEnd(a);
}

int Pinsel::FilterMozaic3::processTile(Pinsel &, Point, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage)
{
    // Also keeps the divisions below from dividing by zero.
    if (columns < 1 || rows < 1)
        return 1;
    // From 64 columns on, every pixel column is an edge and the cells
    // between equal edges are empty: 64 cells of width 1 whatever the count.
    const int nx = std::min<int32_t>(columns, 64), ny = std::min<int32_t>(rows, 64);
    // Multiplying before dividing spreads the remainder: three columns give the edges 0, 21, 42
    // and 64.
    int xs[65], ys[65];
    for (int j = 0; j <= nx; ++j)
        xs[j] = 64 * j / nx;
    for (int k = 0; k <= ny; ++k)
        ys[k] = 64 * k / ny;
    return mosaicTile(xs, nx, ys, ny, planes, alpha, coverage);
}

} // namespace QZ

// ---- Colour replace ----------------------------------------------------------

namespace QZ {

namespace {

// The 16-bit product x·y rounded up at the half.
uint32_t mul16(uint32_t x, uint32_t y) { return static_cast<uint32_t>(round16((int64_t(x) * y) >> 16)) & 0x1FFFF; }

// Gives a / b as a 16-bit fraction, held at 65535. Since a >= b is tested first, a zero divisor
// never reaches the division.
uint32_t dv(uint32_t a, uint32_t b) { return a >= b ? 65535u : divScale16(a, b); }

uint32_t absDiff(int64_t a, int64_t b) { return static_cast<uint32_t>(a > b ? a - b : b - a); }

// The bitmap's planes at the target's tile position, in the filter's colour
// model, and its own alpha there.
void referenceTiles(FBitmap &bitmap, FBitmap::Point tilePos, const ColorModel &model, TileSet16 &planes,
                    FBitmap::Tile16 &alpha)
{
    // Turns the target's tile position into the bitmap's own coordinates.
    const FBitmap::Point at(tilePos.x - bitmap.offset.x, tilePos.y - bitmap.offset.y);
    TileSet16 own;
    bitmap.getPlaneTiles(own, at);
    const ColorModel &mine = bitmap.colors();
    if (mine.kind == model.kind || model.kind == 0) {
        copyTileSet(planes, own);
    } else {
        const FBitmap::Tile16 full(0xFFFF), none(0);
        planes.fillEmpty(FColor::channelCount(model.kind));
        composeTiles16(planes, model, own, mine, full, BlitParam(), none, full);
    }
    bitmap.coverageTile(alpha, at, FBitmap::CoverOwnAlpha);
}

// A full tile that is stored as a block is not recognised here; processTile then just takes the
// longer general route.
bool uniformFull(const FBitmap::Tile16 &t) { return !t.block && t.value == 0xFFFF; }

} // namespace

// Compares the channel pattern above each colour's minimum, then lowers the result by the
// differences of the maxima and of the minima. For (60000, 20000, 20000) and (50000, 10000, 10000)
// the patterns agree, and two factors of 55535 leave 47061. Equal colours give 65535.
uint32_t colourSimilarity(const uint16_t *t, const uint16_t *f, int n)
{
    uint32_t mT = 65535, MT = 0, mF = 65535, MF = 0;
    for (int i = 0; i < n; ++i) {
        mT = std::min<uint32_t>(mT, t[i]), MT = std::max<uint32_t>(MT, t[i]);
        mF = std::min<uint32_t>(mF, f[i]), MF = std::max<uint32_t>(MF, f[i]);
    }
    uint32_t s = 65535;
    for (int i = 0; i < n; ++i)
        s = std::min(s, 65535 - absDiff(int64_t(t[i]) - mT, int64_t(f[i]) - mF));
    s = mul16(s, 65535 - absDiff(MT, MF));
    return mul16(s, 65535 - absDiff(mT, mF));
}

Pinsel::FilterReplace::FilterReplace(ARCBase &a) : FilterPixBlk(a)
{
    FilterReplace::readParams(a);
}

void *Pinsel::FilterReplace::paramBlock(int32_t *size)
{
    // The size is measured from range to the end of fromBitmap, so the declaration order of the
    // members in between is part of the result.
    if (size)
        *size = static_cast<int32_t>(reinterpret_cast<char *>(&fromBitmap + 1) - reinterpret_cast<char *>(&range));
    return &range;
}

void Pinsel::FilterReplace::readParams(ARCBase &a)
{
    // All values go into locals first. If reading throws, the filter keeps its old settings and
    // the bitmaps already read are freed.
    const float t = a.readFloat();
    const uint16_t r = static_cast<uint16_t>(a.readInt16());
    const int32_t m = a.readInt32();
    std::unique_ptr<FBitmap> to(FBitmap::readOptionalRecord(a, nullptr, nullptr));
    std::unique_ptr<FBitmap> from(FBitmap::readOptionalRecord(a, nullptr, nullptr));
    a.readEndMarker();
    tolerance = t, range = r, mode = m;
    // The filter owns both bitmaps, so the pointers must be null or owned when this runs,
    // including when the constructor calls it.
    delete toBitmap;
    delete fromBitmap;
    toBitmap = to.release();
    fromBitmap = from.release();
    paramsChanged();
}

Pinsel::FilterReplace::~FilterReplace()
{
    delete toBitmap;
    delete fromBitmap;
}

void Pinsel::FilterReplace::writeParams(ARCBase &a)
{
    a.writeFloat(tolerance);
    a.writeInt16(static_cast<int16_t>(range));
    a.writeInt32(mode);
    for (FBitmap *b : {toBitmap, fromBitmap}) {
        a.writeInt32(b ? 1 : 0);
        if (b)
            b->save(a, nullptr, nullptr, nullptr);
    }
    writeFilterEnd(a);
}

uint32_t Pinsel::FilterReplace::threshold16() const
{
    const double v = double(tolerance) * 65536.0;
    // A limit of 65535 can never be exceeded in processTile, so such a tolerance leaves all pixels
    // alone in modes 0 and 1. A tolerance of 0.5 gives 32768.
    if (!(v < 65535.0)) // NaN too
        return 65535;
    if (v <= -2147483648.0)
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(v)) & 0xFFFF;
}

// Mode 0 exchanges the from colour for the to colour, mode 1 takes the from colour out and lowers
// alpha, and mode 2 lays the to bitmap beneath the target. Both bitmaps must be present even
// though modes 1 and 2 read just one.
int Pinsel::FilterReplace::processTile(Pinsel &, Point tilePos, TileSet16 &planes, Tile16 &alpha, Tile16 &coverage)
{
    if (!toBitmap || !fromBitmap || mode < 0 || mode > 2)
        return 0;
    TileSet16 from, to;
    Tile16 fromAlpha(0xFFFF), toAlpha(0xFFFF);
    if (mode != 2)
        referenceTiles(*fromBitmap, tilePos, colorModel, from, fromAlpha);
    if (mode != 1)
        referenceTiles(*toBitmap, tilePos, colorModel, to, toAlpha);
    // The local arrays hold four planes, and a plane is processed only if the reference tiles in
    // use have it too.
    int n = std::min(planes.count, 4);
    if (mode != 2)
        n = std::min(n, from.count);
    if (mode != 1)
        n = std::min(n, to.count);
    uint16_t *T[4];
    for (int i = 0; i < n; ++i)
        T[i] = planes.tiles[i].writableData(true);
    uint16_t *O = alpha.writableData(true);
    uint16_t cbuf[4096], pbuf[4096], zbuf[4096], fb[4][4096], nb[4][4096];
    const uint16_t *C = coverage.samples(cbuf);
    const uint16_t *F[4] = {}, *N[4] = {};
    for (int i = 0; i < n; ++i) {
        if (mode != 2)
            F[i] = from.tiles[i].samples(fb[i]);
        if (mode != 1)
            N[i] = to.tiles[i].samples(nb[i]);
    }
    const uint16_t *P = fromAlpha.samples(pbuf);
    const uint16_t *Z = toAlpha.samples(zbuf);
    const bool banded = range != 0xFFFF;
    // With range 0 this is 65535, so only a full similarity passes, and dv turns 0 / 0 into 65535.
    // With range 16384 a similarity of 57343 is spread to about half scale.
    const uint32_t low = 65535u - range;
    const uint32_t t16 = threshold16();
    // The band spreads the similarities above 65535 - range over the scale;
    // false for a pixel the band or the threshold leaves alone.
    auto banding = [&](uint32_t &f) {
        if (banded) {
            if (f < low)
                return false;
            f = dv(f - low, range);
        }
        return f > t16;
    };
    uint16_t tv[4], fv[4];
    if (mode == 2) {
        const bool withZ = !uniformFull(toAlpha);
        for (int k = 0; k < 4096; ++k) {
            const uint32_t c = C[k], o = O[k];
            if (!c || o == 65535)
                continue;
            // With a band, target alpha below the limit counts as empty and the rest is stretched
            // over the scale.
            const uint32_t a = !banded ? o : o < low ? 0 : dv(o - low, range);
            const uint32_t g = mul16(mul16(c, 65535 - a), withZ ? Z[k] : 65535);
            const uint32_t sum = std::min<uint32_t>(a + g, 65535);
            O[k] = static_cast<uint16_t>(sum);
            // The share of the new colour in the combined alpha. With a = 16384 and full coverage
            // and to alpha, g is 49151, so the colour moves about three quarters of the way; with
            // a = 0 it is replaced entirely.
            const uint32_t h = g >= a + g ? 65535 : dv(g, a + g);
            const int64_t rh = round16(h);
            for (int i = 0; i < n; ++i) {
                const int64_t t = T[i][k];
                T[i][k] = clamp16(t + (((int64_t(N[i][k]) - t) * rh) >> 16));
            }
        }
        return 4;
    }
    const bool general = !uniformFull(fromAlpha) || (mode == 0 && !uniformFull(toAlpha));
    for (int k = 0; k < 4096; ++k) {
        const uint32_t c = C[k], o = O[k];
        if (!c)
            continue;
        // With opaque references a transparent target pixel has nothing to replace. On the general
        // route it goes on, since it can match a transparent from pixel.
        if (!general && !o)
            continue;
        bool same = true;
        for (int i = 0; i < n; ++i) {
            tv[i] = T[i][k], fv[i] = F[i][k];
            same = same && tv[i] == fv[i];
        }
        const uint32_t p = P[k];
        uint32_t f;
        if (general)
            f = o == p && same ? 65535 : p == 0 ? 0 : dv(mul16(colourSimilarity(tv, fv, n), o), mul16(p, 65535));
        else
            f = same ? 65535 : colourSimilarity(tv, fv, n);
        if (!banding(f))
            continue;
        const uint32_t q = mul16(f, c);
        // The amount of the from colour taken out, measured in alpha on the general route.
        const uint32_t r = general ? mul16(p, q) : q;
        if (mode == 1) {
            O[k] = static_cast<uint16_t>(mul16(o, 65535 - r));
            // Undoes a mix: the from part is subtracted and the rest scaled up by 1 - r. With t =
            // 40000, f = 20000 and r at half scale the result is about 60000. A full r is handled
            // apart, as the divisor would be zero.
            for (int i = 0; i < n; ++i)
                T[i][k] = r == 65535 ? fv[i]
                                     : static_cast<uint16_t>(dv(absDiff(tv[i], mul16(fv[i], r)), 65535 - r));
            continue;
        }
        if (!general) {
            // The pixel keeps its distance from the from colour: 30000 against 28000, replaced by
            // 50000, gives about 52000. Two cases are needed because mul16 works on unsigned
            // differences. Alpha stays unchanged.
            for (int i = 0; i < n; ++i) {
                const uint32_t nn = N[i][k];
                T[i][k] = nn >= fv[i] ? clamp16(int64_t(tv[i]) + mul16(nn - fv[i], r))
                                      : clamp16(int64_t(tv[i]) - mul16(fv[i] - nn, r));
            }
            continue;
        }
        // The alpha contributed by the to bitmap. What remains of the target after r is removed is
        // then laid under it, so o == r leaves exactly A.
        const uint32_t A = mul16(Z[k], q);
        uint32_t o2;
        if (r == 65535)
            o2 = A;
        else if (o >= r)
            o2 = std::min<uint32_t>(A + dv(mul16(o - r, 65535 - A), 65535 - r), 65535);
        else {
            // More is to be removed than the target holds, so the shortfall is taken from A, down
            // to zero at most.
            const uint32_t d = dv(mul16(r - o, 65535 - A), 65535 - r);
            o2 = A > d ? A - d : 0;
        }
        const uint32_t wA = o2 == 0 ? 0 : o2 <= A ? 65535 : dv(A, o2);
        const uint32_t wR = o <= r ? 65535 : dv(r, o);
        // Scales the part of the target that is not from colour, by its share after the change
        // over its share before. It is capped at full scale, which also covers a zero divisor when
        // wR is full.
        const uint32_t kk = wR == 65535 || 65535 - wR <= 65535 - wA ? 65535 : dv(65535 - wA, 65535 - wR);
        for (int i = 0; i < n; ++i) {
            // Here x is the from part of the old colour and v the to part of the new one; the
            // difference of the old colour from x is carried over with its sign.
            const uint32_t x = mul16(fv[i], wR), v = mul16(N[i][k], wA);
            T[i][k] = tv[i] >= x ? clamp16(int64_t(v) + mul16(tv[i] - x, kk))
                                 : clamp16(int64_t(v) - int64_t(mul16(x - tv[i], kk)));
        }
        O[k] = static_cast<uint16_t>(o2);
    }
    return 4;
}

} // namespace QZ
