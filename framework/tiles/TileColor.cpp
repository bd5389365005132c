// Whole-tile colour conversion and the display proof modes.
#include "framework/tiles/TileColor.h"

#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileUniform_p.h"

namespace QZ {

// Shared by the whole process and read through deep(): above 8, the 16-bit tile conversions that
// consult it take their precise forms. The 8-bit conversions do not look at it.
int32_t convertDepth = 8;
void setConvertDepth(int32_t depth) { convertDepth = depth; }
int32_t getConvertDepth() { return convertDepth; }

namespace {

using tileops::becomeUniform;

// The common road of every conversion: NI input tiles, NO output tiles
// (which may be the inputs). uniform(values, results) converts the stored
// values of all-uniform inputs; sample(src, dst, i) converts sample i.
template <class Tile, int NI, int NO, class Uniform, class Sample>
void convert(const Tile *const (&in)[NI], Tile *const (&out)[NO], Uniform uniform, Sample sample)
{
    using S = typename Tile::Sample;
    // A single input with samples sends the whole set down the per-sample path, where uniform
    // inputs are read as samples too.
    bool allUniform = true;
    for (const Tile *t : in)
        allUniform = allUniform && !t->block;
    if (allUniform) {
        // All values are read and all results computed before any output is changed, because an
        // output may be one of the inputs.
        uint16_t v[NI], o[NO];
        for (int i = 0; i < NI; ++i)
            v[i] = in[i]->value;
        uniform(v, o);
        for (int j = 0; j < NO; ++j)
            becomeUniform(*out[j], o[j]);
        return;
    }
    // Sources are taken before the outputs are made writable: an output that
    // shared an input's block moves to a copy and the input keeps its
    // samples; an input that is its own output is converted in place, sample
    // by sample.
    alignas(32) S buffers[NI][4096];
    const S *src[NI];
    for (int i = 0; i < NI; ++i)
        src[i] = in[i]->samples(buffers[i]);
    S *dst[NO];
    for (int j = 0; j < NO; ++j) {
        // The pointer is fetched only after both calls, since either can give the tile a different
        // block. A throw here can leave earlier outputs already made writable, but no sample has
        // been converted yet.
        out[j]->makeUnique();
        out[j]->prepare(true);
        dst[j] = out[j]->data();
        if (!dst[j])
            throw ErrNoTileMemory;
    }
    // Where an output is its own input, src and dst are the same memory. So sample must read all
    // its inputs at i before it stores, and must touch no other index.
    for (int i = 0; i < 4096; ++i)
        sample(src, dst, i);
}

// The CMYK-to-RGB batch form: the two interpolation stages of the fast
// form, then each stage value halved and weighted out of 256 (the
// per-sample form weights the full values out of 128 with halved weights).
// Cell numbers and 4-bit fractions of the four inks.
void cmykBatch(unsigned cc, unsigned mc, unsigned yc, unsigned kc, unsigned cf, unsigned mf, unsigned yf, unsigned kf,
               unsigned out[3])
{
    // Each cell has 24 bytes, eight per output channel, and cells run in rows of 17 along the
    // first ink. Cell 15 therefore still has a right-hand neighbour in its row for e1. With kc 0,
    // yc 1, mc 2 and cc 3 the cell is 18 * 17 + 3 = 309, at byte 7416.
    const uint8_t *e0 = ColorTables::cmykToRgb.bytes() + (((kc << 8) | (yc << 4) | mc) * 17 + cc) * 24;
    const uint8_t *e1 = e0 + 24;
    // One row of four weights for each pair of fractions of the last two inks; the first two inks
    // are interpolated directly in the loop.
    const int16_t *W = lerpWeights256[kf * 16 + yf];
    const int t = static_cast<int>(cf), v = static_cast<int>(mf);
    for (int o = 0; o < 3; ++o) {
        const uint8_t *p0 = e0 + o * 8, *p1 = e1 + o * 8;
        int sum = 0;
        for (int j = 0; j < 4; ++j) {
            // Bytes j and j + 4 differ by one step of the second ink. Both are first interpolated
            // along the first ink, which scales them by 16.
            const int a = (p1[j] - p0[j]) * t + p0[j] * 16;
            const int b = (p1[j + 4] - p0[j + 4]) * t + p0[j + 4] * 16;
            // The second stage brings the scale to 256, halving makes it 128, and weights out of
            // 256 make it 32768, which the shift by 15 removes. If all corners are 200, each stage
            // value is 51200, halved to 25600; times 256 in all that is 6553600, and the shift
            // gives back 200.
            sum += (((b - a) * v + a * 16) >> 1) * W[j];
        }
        out[o] = static_cast<unsigned>(sum) >> 15;
    }
}

void cmykToRgb16Batch(uint16_t c, uint16_t m, uint16_t y, uint16_t k, uint16_t *r, uint16_t *g, uint16_t *b)
{
    unsigned o[3];
    // The top four bits choose the cell and the next four are the fraction; the low byte has no
    // effect. An ink of 0x5A7F gives cell 5 and fraction 10.
    cmykBatch(c >> 12, m >> 12, y >> 12, k >> 12, (c >> 8) & 15, (m >> 8) & 15, (y >> 8) & 15, (k >> 8) & 15, o);
    *r = static_cast<uint16_t>(o[0] * 257);
    *g = static_cast<uint16_t>(o[1] * 257);
    *b = static_cast<uint16_t>(o[2] * 257);
}

void cmykToRgb8Batch(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t *r, uint8_t *g, uint8_t *b)
{
    unsigned o[3];
    // Splits the byte as the 16-bit form splits its high byte, so 0x5A and 0x5A7F reach the same
    // cell and fraction.
    cmykBatch(c >> 4, m >> 4, y >> 4, k >> 4, c & 15, m & 15, y & 15, k & 15, o);
    *r = static_cast<uint8_t>(o[0]);
    *g = static_cast<uint8_t>(o[1]);
    *b = static_cast<uint8_t>(o[2]);
}

using RgbToCmyk16 = void (*)(uint16_t, uint16_t, uint16_t, uint16_t *, uint16_t *, uint16_t *, uint16_t *);
using CmykToRgb16 = void (*)(uint16_t, uint16_t, uint16_t, uint16_t, uint16_t *, uint16_t *, uint16_t *);
using CmykToRgb8 = void (*)(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t *, uint8_t *, uint8_t *);

// One function serves both the uniform values and the samples. It receives its inputs by value, so
// writing the first output cannot disturb them when tiles are converted in place.
void rgbToCmyk16With(RgbToCmyk16 fn, const Tile16 &r, const Tile16 &g, const Tile16 &b, Tile16 &c, Tile16 &m,
                     Tile16 &y, Tile16 &k)
{
    const Tile16 *in[3] = {&r, &g, &b};
    Tile16 *const out[4] = {&c, &m, &y, &k};
    convert(
        in, out, [fn](const uint16_t *v, uint16_t *o) { fn(v[0], v[1], v[2], o, o + 1, o + 2, o + 3); },
        [fn](const uint16_t *const *s, uint16_t *const *d, int i) {
            fn(s[0][i], s[1][i], s[2][i], d[0] + i, d[1] + i, d[2] + i, d[3] + i);
        });
}

// Takes two functions because the batch form used for samples calculates differently from the
// per-sample form used for uniform values.
void cmykToRgb16With(CmykToRgb16 uniformFn, CmykToRgb16 sampleFn, const Tile16 &c, const Tile16 &m, const Tile16 &y,
                     const Tile16 &k, Tile16 &r, Tile16 &g, Tile16 &b)
{
    const Tile16 *in[4] = {&c, &m, &y, &k};
    Tile16 *const out[3] = {&r, &g, &b};
    convert(
        in, out, [uniformFn](const uint16_t *v, uint16_t *o) { uniformFn(v[0], v[1], v[2], v[3], o, o + 1, o + 2); },
        [sampleFn](const uint16_t *const *s, uint16_t *const *d, int i) {
            sampleFn(s[0][i], s[1][i], s[2][i], s[3][i], d[0] + i, d[1] + i, d[2] + i);
        });
}

void mapEach16(RgbFn16 fn, Tile16 &r, Tile16 &g, Tile16 &b)
{
    const Tile16 *in[3] = {&r, &g, &b};
    Tile16 *const out[3] = {&r, &g, &b};
    convert(
        in, out,
        [fn](const uint16_t *v, uint16_t *o) {
            // fn works in place, so the values are first copied to the results and then changed
            // there.
            o[0] = v[0], o[1] = v[1], o[2] = v[2];
            fn(o, o + 1, o + 2);
        },
        [fn](const uint16_t *const *s, uint16_t *const *d, int i) {
            // All three channels are read into locals before any is stored, since source and
            // destination are the same tiles here.
            uint16_t x = s[0][i], y = s[1][i], z = s[2][i];
            fn(&x, &y, &z);
            d[0][i] = x, d[1][i] = y, d[2][i] = z;
        });
}

bool deep() { return convertDepth > 8; }

} // namespace

// ---- 16-bit ----------------------------------------------------------------

void rgbToCmykTiles16(const Tile16 &r, const Tile16 &g, const Tile16 &b, Tile16 &c, Tile16 &m, Tile16 &y, Tile16 &k)
{
    // Called in each public conversion before tables are used, because the precise forms can also
    // be entered directly and not only through the depth switch.
    ColorTables::ensure();
    if (deep()) {
        rgbToCmykTiles16Precise(r, g, b, c, m, y, k);
        return;
    }
    // The batch form gives exactly the fast per-sample results.
    rgbToCmyk16With(rgbToCmyk16, r, g, b, c, m, y, k);
}

void rgbToCmykTiles16Precise(const Tile16 &r, const Tile16 &g, const Tile16 &b, Tile16 &c, Tile16 &m, Tile16 &y,
                             Tile16 &k)
{
    ColorTables::ensure();
    rgbToCmyk16With(rgbToCmyk16Precise, r, g, b, c, m, y, k);
}

void cmykToRgbTiles16(const Tile16 &c, const Tile16 &m, const Tile16 &y, const Tile16 &k, Tile16 &r, Tile16 &g,
                      Tile16 &b)
{
    ColorTables::ensure();
    if (deep()) {
        cmykToRgbTiles16Precise(c, m, y, k, r, g, b);
        return;
    }
    // Only the per-sample function follows useMMX; tiles that are all uniform go through
    // cmykToRgb16 under either setting.
    cmykToRgb16With(cmykToRgb16, theGlobal.useMMX ? cmykToRgb16Batch : cmykToRgb16, c, m, y, k, r, g, b);
}

void cmykToRgbTiles16Precise(const Tile16 &c, const Tile16 &m, const Tile16 &y, const Tile16 &k, Tile16 &r,
                             Tile16 &g, Tile16 &b)
{
    ColorTables::ensure();
    cmykToRgb16With(cmykToRgb16Precise, cmykToRgb16Precise, c, m, y, k, r, g, b);
}

void mapRgbTiles16(const AlignedBuf &table, RgbFn16 fn, Tile16 &r, Tile16 &g, Tile16 &b)
{
    ColorTables::ensure();
    if (deep()) {
        mapRgbTilesEach16(table, fn, r, g, b);
        return;
    }
    // The batch form through table gives exactly fn's fast results.
    mapEach16(fn, r, g, b);
}

void mapRgbTilesEach16(const AlignedBuf &, RgbFn16 fn, Tile16 &r, Tile16 &g, Tile16 &b)
{
    ColorTables::ensure();
    mapEach16(fn, r, g, b);
}

void mapRgb2Tiles16(Tile16 &r, Tile16 &g, Tile16 &b) { mapRgbTiles16(ColorTables::rgbToRgb2, mapRgb2_16, r, g, b); }
void mapRgb4Tiles16(Tile16 &r, Tile16 &g, Tile16 &b) { mapRgbTiles16(ColorTables::rgbToRgb4, mapRgb4_16, r, g, b); }

void mapRgb3Tiles16Precise(Tile16 &r, Tile16 &g, Tile16 &b)
{
    // Goes straight to the per-sample mapping, so convertDepth has no influence on the result.
    mapRgbTilesEach16(ColorTables::rgbToRgb3, mapRgb3_16Precise, r, g, b);
}

void mapRgb4Tiles16Precise(Tile16 &r, Tile16 &g, Tile16 &b)
{
    mapRgbTilesEach16(ColorTables::rgbToRgb4, mapRgb4_16Precise, r, g, b);
}

void thresholdMaskTile16(const Tile16 &r, const Tile16 &g, const Tile16 &b, Tile16 &mask)
{
    ColorTables::ensure();
    const Tile16 *in[3] = {&r, &g, &b};
    // The mask may be one of the three colour tiles: the test at each sample reads all channels
    // before the result is stored.
    Tile16 *const out[1] = {&mask};
    convert(
        in, out, [](const uint16_t *v, uint16_t *o) { o[0] = isBelowThreshold16(v[0], v[1], v[2]) ? 0xFFFF : 0; },
        [](const uint16_t *const *s, uint16_t *const *d, int i) {
            d[0][i] = isBelowThreshold16(s[0][i], s[1][i], s[2][i]) ? 0xFFFF : 0;
        });
    // Samples written one by one may all have come out alike, which convert does not look for; it
    // makes the mask uniform only when all inputs were.
    mask.checkUniform();
}

// ---- 8-bit -----------------------------------------------------------------

void rgbToCmykTiles8(const Tile8 &r, const Tile8 &g, const Tile8 &b, Tile8 &c, Tile8 &m, Tile8 &y, Tile8 &k)
{
    ColorTables::ensure();
    const Tile8 *in[3] = {&r, &g, &b};
    Tile8 *const out[4] = {&c, &m, &y, &k};
    // Uniform tiles are converted with the 16-bit function on their stored values, and only real
    // samples use the 8-bit one.
    convert(
        in, out, [](const uint16_t *v, uint16_t *o) { rgbToCmyk16(v[0], v[1], v[2], o, o + 1, o + 2, o + 3); },
        [](const uint8_t *const *s, uint8_t *const *d, int i) {
            rgbToCmyk8(s[0][i], s[1][i], s[2][i], d[0] + i, d[1] + i, d[2] + i, d[3] + i);
        });
}

void cmykToRgbTiles8(const Tile8 &c, const Tile8 &m, const Tile8 &y, const Tile8 &k, Tile8 &r, Tile8 &g, Tile8 &b)
{
    ColorTables::ensure();
    const Tile8 *in[4] = {&c, &m, &y, &k};
    Tile8 *const out[3] = {&r, &g, &b};
    // Chosen once for the whole tile, not again at each sample. Uniform inputs do not use it.
    const CmykToRgb8 fn = theGlobal.useMMX ? cmykToRgb8Batch : cmykToRgb8;
    convert(
        in, out, [](const uint16_t *v, uint16_t *o) { cmykToRgb16(v[0], v[1], v[2], v[3], o, o + 1, o + 2); },
        [fn](const uint8_t *const *s, uint8_t *const *d, int i) {
            fn(s[0][i], s[1][i], s[2][i], s[3][i], d[0] + i, d[1] + i, d[2] + i);
        });
}

void mapRgbTiles8(const AlignedBuf &, RgbFn16 fn16, RgbFn8 fn8, Tile8 &r, Tile8 &g, Tile8 &b)
{
    ColorTables::ensure();
    const Tile8 *in[3] = {&r, &g, &b};
    Tile8 *const out[3] = {&r, &g, &b};
    convert(
        in, out,
        [fn16](const uint16_t *v, uint16_t *o) {
            o[0] = v[0], o[1] = v[1], o[2] = v[2];
            fn16(o, o + 1, o + 2);
        },
        [fn8](const uint8_t *const *s, uint8_t *const *d, int i) {
            // Locals again, as fn8 changes its arguments in place and the tiles are both input and
            // output.
            uint8_t x = s[0][i], y = s[1][i], z = s[2][i];
            fn8(&x, &y, &z);
            d[0][i] = x, d[1][i] = y, d[2][i] = z;
        });
}

void mapRgb2Tiles8(Tile8 &r, Tile8 &g, Tile8 &b) { mapRgbTiles8(ColorTables::rgbToRgb2, mapRgb2_16, mapRgb2_8, r, g, b); }

void thresholdMaskTile8(const Tile8 &r, const Tile8 &g, const Tile8 &b, Tile8 &mask)
{
    ColorTables::ensure();
    const Tile8 *in[3] = {&r, &g, &b};
    Tile8 *const out[1] = {&mask};
    convert(
        in, out, [](const uint16_t *v, uint16_t *o) { o[0] = isBelowThreshold16(v[0], v[1], v[2]) ? 0xFFFF : 0; },
        [](const uint8_t *const *s, uint8_t *const *d, int i) {
            d[0][i] = isBelowThreshold8(s[0][i], s[1][i], s[2][i]) ? 0xFF : 0;
        });
    mask.checkUniform();
}

// ---- display proof ----------------------------------------------------------

namespace {

// Modes 2..6 over the member's conversions.
template <class Tile, class ToCmyk, class ToRgb>
void proofInks(int mode, Tile &r, Tile &g, Tile &b, ToCmyk toCmyk, ToRgb toRgb)
{
    // The plates are temporaries, so r, g and b keep their colours until the conversion to inks is
    // complete.
    Tile c, m, y, k;
    toCmyk(r, g, b, c, m, y, k);
    // Shows the picture without its black ink: k is cleared and the other three plates are
    // converted back.
    if (mode == 2) {
        becomeUniform(k, 0);
        toRgb(c, m, y, k, r, g, b);
        return;
    }
    const Tile *plates[4] = {&c, &m, &y, &k};
    // Modes 3 to 6 pick c, m, y and k, so mode 5 reads plates[2], which is y. Callers must keep
    // the mode within 2 to 6, or the index leaves the array.
    r.assign(*plates[mode - 3]);
    // Much ink has to look dark, so the plate is inverted, once and before it is copied to the
    // other two channels to make a grey picture.
    r.invert();
    g.assign(r);
    b.assign(r);
}

} // namespace

void proofTiles16(int mode, Tile16 &r, Tile16 &g, Tile16 &b)
{
    ColorTables::ensure();
    if (deep()) {
        proofTiles16Deep(mode, r, g, b);
        return;
    }
    // Any other mode, such as 0 or 7, leaves the tiles unchanged.
    if (mode == 1)
        mapRgbTiles16(ColorTables::rgbToRgb1, mapRgb1_16, r, g, b);
    else if (mode >= 2 && mode <= 6)
        proofInks(mode, r, g, b, rgbToCmykTiles16, cmykToRgbTiles16);
}

void proofTiles16Deep(int mode, Tile16 &r, Tile16 &g, Tile16 &b)
{
    ColorTables::ensure();
    // Mode 1 uses the same mapping function as the ordinary form; the modes with inks differ, as
    // they take the precise conversions whatever convertDepth says.
    if (mode == 1)
        mapRgbTilesEach16(ColorTables::rgbToRgb1, mapRgb1_16, r, g, b);
    else if (mode >= 2 && mode <= 6)
        proofInks(mode, r, g, b, rgbToCmykTiles16Precise, cmykToRgbTiles16Precise);
}

void proofTiles8(int mode, Tile8 &r, Tile8 &g, Tile8 &b)
{
    ColorTables::ensure();
    // Has no deep branch: 8-bit tiles are proofed the same way at any convertDepth.
    if (mode == 1)
        mapRgbTiles8(ColorTables::rgbToRgb1, mapRgb1_16, mapRgb1_8, r, g, b);
    else if (mode >= 2 && mode <= 6)
        proofInks(mode, r, g, b, rgbToCmykTiles8, cmykToRgbTiles8);
}

} // namespace QZ
