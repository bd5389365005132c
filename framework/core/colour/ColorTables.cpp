/*
 * Expands lattice grids into tables that keep the corner samples of a cell side by side, then
 * converts colours by interpolating inside one cell. A conversion first calls ColorTables::ensure,
 * then splits each input into a cell number (its top 4 bits) and a fraction taken from the bits
 * below. The fast kernels use 4-bit fractions and give 0..255, which the 16-bit callers widen by
 * 257; the precise kernels use 12-bit fractions and give 16-bit results directly. The tables, the
 * ready flag and the threshold are static state that build writes and the conversions read, so
 * build must not run while another thread converts.
 */
#include "framework/core/colour/ColorTables.h"

#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorTableSet.h"
#include "framework/core/colour/ColorTables_p.h"

#include <cmath>
#include <cstring>

namespace QZ {

namespace CTF = ColorTableFormat;
using ColorTablesDetail::preciseWeights3;
using ColorTablesDetail::preciseWeights4;

AlignedBuf ColorTables::rgbToCmyk;
AlignedBuf ColorTables::rgbToRgb1;
AlignedBuf ColorTables::rgbToScalar;
AlignedBuf ColorTables::cmykToRgb;
AlignedBuf ColorTables::rgbToRgb2;
AlignedBuf ColorTables::rgbToRgb3;
AlignedBuf ColorTables::rgbToRgb4;
bool ColorTables::ready = false;
int32_t ColorTables::threshold = 10000;
void (*ColorTables::displayColorChange)() = nullptr;

namespace {

// Filled at compile time, so the weights exist before any static constructor runs and need no call
// to ensure.
struct WeightTables {
    int16_t w256[256][4];
    int16_t w128[256][4];
    int16_t steps[16][4];
    constexpr WeightTables() : w256(), w128(), steps()
    {
        for (int u = 0; u < 16; ++u)
            for (int v = 0; v < 16; ++v) {
                // Bit 0 of j selects u and bit 1 selects v, the same bit order as the table
                // corners. The four products sum to 256.
                const int w[4] = {(16 - u) * (16 - v), u * (16 - v), (16 - u) * v, u * v};
                for (int j = 0; j < 4; ++j) {
                    w256[u * 16 + v][j] = static_cast<int16_t>(w[j]);
                    // Halving rounds down: u = v = 1 gives 225, 15, 15, 1 above and 112, 7, 7, 0
                    // here, a sum of 126.
                    w128[u * 16 + v][j] = static_cast<int16_t>(w[j] / 2);
                }
            }
        for (int f = 0; f < 16; ++f)
            for (int j = 0; j < 4; ++j)
                steps[f][j] = static_cast<int16_t>(f);
    }
};
constexpr WeightTables kWeights{};

constexpr int kCells = 4096;
// Cyan has 17 lattice points rather than 16 cells, because a cell's far cyan face is simply the
// next entry.
constexpr int kCmykEntries = kCells * 17;

// Cell size of each engine table, in grid order.
constexpr int cellSize(int grid) { return grid == CTF::GridCmykToRgb ? 24 : CTF::kSamplesPerPoint[grid] * 8; }

// The default branch takes GridRgbToRgb4 and any number not listed, so a new grid needs its own
// case here.
AlignedBuf &tableOf(int grid)
{
    switch (grid) {
    case CTF::GridRgbToCmyk:
        return ColorTables::rgbToCmyk;
    case CTF::GridRgbToScalar:
        return ColorTables::rgbToScalar;
    case CTF::GridCmykToRgb:
        return ColorTables::cmykToRgb;
    case CTF::GridRgbToRgb1:
        return ColorTables::rgbToRgb1;
    case CTF::GridRgbToRgb2:
        return ColorTables::rgbToRgb2;
    case CTF::GridRgbToRgb3:
        return ColorTables::rgbToRgb3;
    default:
        return ColorTables::rgbToRgb4;
    }
}

// One cell (or entry) more than the cells need, as the tables were always
// allocated; the spare is zero.
int allocatedSize(int grid)
{
    return grid == CTF::GridCmykToRgb ? kCmykEntries * 24 + 24 : kCells * cellSize(grid) + cellSize(grid);
}

// Writes cells in the order fast3 and precise3 address them: b outermost makes the cell index b <<
// 8 | g << 4 | r, and s runs of 8 corners follow. The + 1 steps reach lattice point 16, so the
// grid must hold 17 points per axis.
void expand3(const uint8_t *grid, int s, uint8_t *out)
{
    for (int b = 0; b < 16; ++b)
        for (int g = 0; g < 16; ++g)
            for (int r = 0; r < 16; ++r)
                for (int o = 0; o < s; ++o)
                    for (int k = 0; k < 8; ++k)
                        *out++ = grid[CTF::pointOffset3(r + (k >> 2 & 1), g + (k >> 1 & 1), b + (k & 1), s) + o];
}

// Here c counts lattice points 0..16 while m, y and k count cells. The entry index is (k << 8 | y
// << 4 | m) * 17 + c, which fastCmyk and cmykToRgb16Precise rely on.
void expand4(const uint8_t *grid, uint8_t *out)
{
    for (int k = 0; k < 16; ++k)
        for (int y = 0; y < 16; ++y)
            for (int m = 0; m < 16; ++m)
                for (int c = 0; c < 17; ++c)
                    for (int o = 0; o < 3; ++o)
                        for (int j = 0; j < 8; ++j)
                            *out++ = grid[CTF::pointOffset4(c, m + (j >> 2 & 1), y + (j >> 1 & 1), k + (j & 1)) + o];
}

// Fast form over a three-input table with S outputs: cell numbers a, b, c
// and 4-bit fractions fa, fb, fc of the first, second and third input.
// Results are 0..255.
template <int S>
void fast3(const AlignedBuf &table, unsigned a, unsigned b, unsigned c, unsigned fa, unsigned fb, unsigned fc,
           unsigned out[S])
{
    const uint8_t *cell = table.bytes() + ((c << 8) | (b << 4) | a) * (S * 8);
    // The third input goes in as u and the second as v, because corner bit 0 belongs to the third
    // input and bit 1 to the second.
    const int16_t *W = kWeights.w256[fc * 16 + fb];
    const int w = static_cast<int>(fa);
    for (int o = 0; o < S; ++o) {
        const uint8_t *k = cell + o * 8;
        int sum = 0;
        // Corners j and j + 4 differ only in the first input, so this blends along it, scaled by
        // 16, before weighting the other two inputs.
        for (int j = 0; j < 4; ++j)
            sum += ((k[j + 4] - k[j]) * w + k[j] * 16) * W[j];
        // The scales 16 and 256 multiply to 4096. With near corners 100, far corners 110 and fa =
        // 8, each blend is 1680, the sum 430080 and the result 105. The division truncates.
        out[o] = static_cast<unsigned>(sum) / 4096;
    }
}

template <int S>
void fast3from16(const AlignedBuf &table, unsigned a, unsigned b, unsigned c, unsigned out[S])
{
    // The low 8 bits are dropped: 0x1234 gives cell 1 and fraction 2.
    fast3<S>(table, a >> 12, b >> 12, c >> 12, (a >> 8) & 15, (b >> 8) & 15, (c >> 8) & 15, out);
}

template <int S>
void fast3from8(const AlignedBuf &table, unsigned a, unsigned b, unsigned c, unsigned out[S])
{
    // A byte x gives the same cell and fraction as x * 257 does in fast3from16. Input 255 lands in
    // cell 15 with fraction 15, one sixteenth of a cell before lattice point 16.
    fast3<S>(table, a >> 4, b >> 4, c >> 4, a & 15, b & 15, c & 15, out);
}

// Precise form over a three-input table: 16-bit inputs, 16-bit results.
template <int S>
void precise3(const AlignedBuf &table, unsigned a, unsigned b, unsigned c, unsigned out[S])
{
    const uint8_t *cell = table.bytes() + (((c >> 12) << 8) | ((b >> 12) << 4) | (a >> 12)) * (S * 8);
    uint32_t w[8];
    preciseWeights3(a & 0xFFF, b & 0xFFF, c & 0xFFF, w);
    for (int o = 0; o < S; ++o) {
        const uint8_t *k = cell + o * 8;
        // The weights sum to 4096 and a widened sample is at most 65535, so the sum stays below
        // 2^28 and fits 32 bits.
        uint32_t sum = 0;
        for (int i = 0; i < 8; ++i)
            sum += w[i] * (k[i] * 257u);
        out[o] = sum / 4096;
    }
}

// Fast CMYK form: cell numbers and 4-bit fractions of the four inks.
void fastCmyk(unsigned cc, unsigned mc, unsigned yc, unsigned kc, unsigned cf, unsigned mf, unsigned yf, unsigned kf,
              unsigned out[3])
{
    const uint8_t *e0 = ColorTables::cmykToRgb.bytes() + (((kc << 8) | (yc << 4) | mc) * 17 + cc) * 24;
    // The next entry is the far cyan side. cc is at most 15, so this stays within the 17 entries
    // of the row.
    const uint8_t *e1 = e0 + 24;
    const int16_t *W = kWeights.w128[kf * 16 + yf];
    const int t = static_cast<int>(cf), v = static_cast<int>(mf);
    for (int o = 0; o < 3; ++o) {
        const uint8_t *p0 = e0 + o * 8, *p1 = e1 + o * 8;
        int sum = 0;
        for (int j = 0; j < 4; ++j) {
            // a and b are the cyan blends at the near and far magenta corners. The next step
            // blends them along magenta, and W then weights yellow and black.
            const int a = (p1[j] - p0[j]) * t + p0[j] * 16;
            const int b = (p1[j + 4] - p0[j + 4]) * t + p0[j + 4] * 16;
            sum += ((b - a) * v + a * 16) * W[j];
        }
        // The scale is 16 for cyan, 16 for magenta and 128 for the halved weights, 32768 in all.
        out[o] = static_cast<unsigned>(sum) / 32768;
    }
}

} // namespace

const int16_t (&lerpWeights256)[256][4] = kWeights.w256;
const int16_t (&lerpWeights128)[256][4] = kWeights.w128;
const int16_t (&fractionSteps)[16][4] = kWeights.steps;

void ColorTables::ensure()
{
    if (!ready)
        QZGlobal::initColorTables();
}

void ColorTables::build(const ColorTableSet &set)
{
    // The fallback keeps the caller's threshold and replaces just the grids. The recursion ends
    // because the second set is complete, so fillDefault must keep satisfying isComplete.
    if (!set.isComplete()) {
        ColorTableSet fallback;
        fallback.fillDefault();
        fallback.threshold = set.threshold;
        build(fallback);
        return;
    }
    // All tables get their memory before any is filled. A rebuild reuses a buffer that already has
    // the right size.
    for (int g = 0; g < CTF::GridCount; ++g) {
        AlignedBuf &t = tableOf(g);
        const int n = allocatedSize(g);
        if (!t.data || t.count != n)
            t.allocBytes(n);
        // The expand functions stop before the spare cell, so it has to be cleared separately.
        std::memset(t.bytes() + n - cellSize(g), 0, static_cast<size_t>(cellSize(g)));
    }
    // The order in which the tables were always filled.
    static const int kOrder[] = {CTF::GridRgbToRgb2, CTF::GridRgbToRgb3,   CTF::GridRgbToRgb4, CTF::GridRgbToRgb1,
                                 CTF::GridRgbToScalar, CTF::GridRgbToCmyk, CTF::GridCmykToRgb};
    for (int g : kOrder) {
        if (g == CTF::GridCmykToRgb)
            expand4(set.grid(g).bytes(), tableOf(g).bytes());
        else
            expand3(set.grid(g).bytes(), CTF::kSamplesPerPoint[g], tableOf(g).bytes());
    }
    // A set threshold of 0.15 gives 9830.25, stored as 9830.
    const double t = std::floor(set.threshold * 65535.0);
    // The range is tested before the cast because converting an out-of-range double to an integer
    // is undefined. Negative, too large and NaN values become 0, and then no scalar is below the
    // threshold.
    threshold = t >= 0.0 && t <= 2147483647.0 ? static_cast<int32_t>(t) : 0;
    // On a first build ready is still false here, so a hook that converted a colour would enter
    // initColorTables again through ensure.
    if (displayColorChange)
        displayColorChange();
    // Set last, so a first build that throws leaves the flag false and the next ensure tries
    // again.
    ready = true;
}

// ---- Conversions -----------------------------------------------------------

void rgbToCmyk16(uint16_t r, uint16_t g, uint16_t b, uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k)
{
    ColorTables::ensure();
    unsigned o[4];
    fast3from16<4>(ColorTables::rgbToCmyk, r, g, b, o);
    *c = static_cast<uint16_t>(o[0] * 257);
    *m = static_cast<uint16_t>(o[1] * 257);
    *y = static_cast<uint16_t>(o[2] * 257);
    *k = static_cast<uint16_t>(o[3] * 257);
}

void rgbToCmyk16Precise(uint16_t r, uint16_t g, uint16_t b, uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k)
{
    ColorTables::ensure();
    unsigned o[4];
    precise3<4>(ColorTables::rgbToCmyk, r, g, b, o);
    *c = static_cast<uint16_t>(o[0]);
    *m = static_cast<uint16_t>(o[1]);
    *y = static_cast<uint16_t>(o[2]);
    *k = static_cast<uint16_t>(o[3]);
}

void rgbToCmyk8(uint8_t r, uint8_t g, uint8_t b, uint8_t *c, uint8_t *m, uint8_t *y, uint8_t *k)
{
    ColorTables::ensure();
    unsigned o[4];
    fast3from8<4>(ColorTables::rgbToCmyk, r, g, b, o);
    *c = static_cast<uint8_t>(o[0]);
    *m = static_cast<uint8_t>(o[1]);
    *y = static_cast<uint8_t>(o[2]);
    *k = static_cast<uint8_t>(o[3]);
}

void cmykToRgb16(uint16_t c, uint16_t m, uint16_t y, uint16_t k, uint16_t *r, uint16_t *g, uint16_t *b)
{
    ColorTables::ensure();
    unsigned o[3];
    fastCmyk(c >> 12, m >> 12, y >> 12, k >> 12, (c >> 8) & 15, (m >> 8) & 15, (y >> 8) & 15, (k >> 8) & 15, o);
    *r = static_cast<uint16_t>(o[0] * 257);
    *g = static_cast<uint16_t>(o[1] * 257);
    *b = static_cast<uint16_t>(o[2] * 257);
}

void cmykToRgb16Precise(uint16_t c, uint16_t m, uint16_t y, uint16_t k, uint16_t *r, uint16_t *g, uint16_t *b)
{
    ColorTables::ensure();
    const uint8_t *e0 =
        ColorTables::cmykToRgb.bytes() + ((((k >> 12) << 8) | ((y >> 12) << 4) | (m >> 12)) * 17 + (c >> 12)) * 24;
    // Bit 3 of the corner number picks the cyan entry and the low three bits pick the magenta,
    // yellow and black corner, matching the weight order of preciseWeights4.
    const uint8_t *e[2] = {e0, e0 + 24};
    uint32_t w[16];
    preciseWeights4(c & 0xFFF, m & 0xFFF, y & 0xFFF, k & 0xFFF, w);
    uint16_t *out[3] = {r, g, b};
    for (int o = 0; o < 3; ++o) {
        uint32_t sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += w[i] * (e[i >> 3][o * 8 + (i & 7)] * 257u);
        *out[o] = static_cast<uint16_t>(sum / 4096);
    }
}

void cmykToRgb8(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t *r, uint8_t *g, uint8_t *b)
{
    ColorTables::ensure();
    unsigned o[3];
    fastCmyk(c >> 4, m >> 4, y >> 4, k >> 4, c & 15, m & 15, y & 15, k & 15, o);
    *r = static_cast<uint8_t>(o[0]);
    *g = static_cast<uint8_t>(o[1]);
    *b = static_cast<uint8_t>(o[2]);
}

// The table must have 24-byte cells, so rgbToCmyk and rgbToScalar do not fit. It is passed by
// reference and may still be empty at the call: ensure fills that same object before its bytes are
// read.
void mapRgb16(const AlignedBuf &table, uint16_t *r, uint16_t *g, uint16_t *b)
{
    ColorTables::ensure();
    unsigned o[3];
    fast3from16<3>(table, *r, *g, *b, o);
    *r = static_cast<uint16_t>(o[0] * 257);
    *g = static_cast<uint16_t>(o[1] * 257);
    *b = static_cast<uint16_t>(o[2] * 257);
}

void mapRgb8(const AlignedBuf &table, uint8_t *r, uint8_t *g, uint8_t *b)
{
    ColorTables::ensure();
    unsigned o[3];
    fast3from8<3>(table, *r, *g, *b, o);
    *r = static_cast<uint8_t>(o[0]);
    *g = static_cast<uint8_t>(o[1]);
    *b = static_cast<uint8_t>(o[2]);
}

namespace {
// Precise counterpart of mapRgb16, with the same demand on the table; results are already 16-bit
// and are not multiplied by 257.
void mapPrecise(const AlignedBuf &table, uint16_t *r, uint16_t *g, uint16_t *b)
{
    ColorTables::ensure();
    unsigned o[3];
    precise3<3>(table, *r, *g, *b, o);
    *r = static_cast<uint16_t>(o[0]);
    *g = static_cast<uint16_t>(o[1]);
    *b = static_cast<uint16_t>(o[2]);
}
} // namespace

// Binding the table leaves the RgbFn16 or RgbFn8 signature, so these wrappers can be passed as
// per-sample callbacks.
void mapRgb1_16(uint16_t *r, uint16_t *g, uint16_t *b) { mapRgb16(ColorTables::rgbToRgb1, r, g, b); }
void mapRgb2_16(uint16_t *r, uint16_t *g, uint16_t *b) { mapRgb16(ColorTables::rgbToRgb2, r, g, b); }
void mapRgb4_16(uint16_t *r, uint16_t *g, uint16_t *b) { mapRgb16(ColorTables::rgbToRgb4, r, g, b); }
void mapRgb3_16Precise(uint16_t *r, uint16_t *g, uint16_t *b) { mapPrecise(ColorTables::rgbToRgb3, r, g, b); }
void mapRgb4_16Precise(uint16_t *r, uint16_t *g, uint16_t *b) { mapPrecise(ColorTables::rgbToRgb4, r, g, b); }
void mapRgb1_8(uint8_t *r, uint8_t *g, uint8_t *b) { mapRgb8(ColorTables::rgbToRgb1, r, g, b); }
void mapRgb2_8(uint8_t *r, uint8_t *g, uint8_t *b) { mapRgb8(ColorTables::rgbToRgb2, r, g, b); }

uint16_t rgbToScalar16(uint16_t r, uint16_t g, uint16_t b)
{
    ColorTables::ensure();
    unsigned o[1];
    fast3from16<1>(ColorTables::rgbToScalar, r, g, b, o);
    return static_cast<uint16_t>(o[0] * 257);
}

uint8_t rgbToScalar8(uint8_t r, uint8_t g, uint8_t b)
{
    ColorTables::ensure();
    unsigned o[1];
    fast3from8<1>(ColorTables::rgbToScalar, r, g, b, o);
    return static_cast<uint8_t>(o[0]);
}

bool isBelowThreshold16(uint16_t r, uint16_t g, uint16_t b)
{
    // The scalar moves in steps of 257: with threshold 9830, scalar byte 38 gives 9766 and is
    // below, while 39 gives 10023 and is not.
    return static_cast<int32_t>(rgbToScalar16(r, g, b)) < ColorTables::threshold;
}

bool isBelowThreshold8(uint8_t r, uint8_t g, uint8_t b)
{
    // Computed in its own statement first, because this call may build the tables and so set the
    // threshold read next.
    const int s = rgbToScalar8(r, g, b);
    // The division truncates: threshold 9830 gives 38, so 37 is below and 38 is not.
    return s < ColorTables::threshold / 256;
}

void expandSamples16(const uint8_t *bytes, uint16_t *words, int n)
{
    // The factor 257 repeats the byte, 0x12 to 0x1212, and maps 255 to exactly 65535. The buffers
    // must not overlap, as each word written covers two bytes. A count of 0 or less writes
    // nothing.
    for (int i = 0; i < n; ++i)
        words[i] = static_cast<uint16_t>(bytes[i] * 257);
}

} // namespace QZ
