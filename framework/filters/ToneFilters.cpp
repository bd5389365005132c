/*
 * Changes the tone of 16-bit planes in place: negative, tinted monotone, posterise, contrast,
 * brightness and white to transparency. Each transformSamples walks width x rows samples as one
 * run, so the planes must have no gaps between rows. The archive constructors read parameters in
 * the order writeParams writes them, followed by an end marker. The contrast and brightness
 * filters change only samples with both coverage and alpha; the others do not test for either.
 */
#include "framework/filters/ToneFilters.h"

#include "framework/core/ARCBase.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/TileArith.h"

#include <cstdint>

namespace QZ {

namespace {

uint16_t clamp16(int64_t v) { return static_cast<uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); }

// q + (q >> 15): the product rounding that keeps 65535 neutral.
uint32_t round16(uint32_t q) { return q + (q >> 15); }

// Signed division by 256 truncating toward zero (C++ division).
int64_t div256(int64_t v) { return v / 256; }

void readClassEnd(ARCBase &a) { a.readEndMarker(); }

} // namespace

// Version 1 archives take two integers here and the others one. The call comes last in
// writeParams, matching the place where the constructors read the end marker.
void writeFilterEnd(ARCBase &a)
{
    if (a.version == 1) {
        a.writeInt32(99999998);
        a.writeInt32(0);
    } else {
        a.writeInt32(99999999);
    }
}

// ---- Negative ----------------------------------------------------------------

int Pinsel::FilterNega::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                         uint16_t *, uint16_t *)
{
    const int s = width * rows;
    for (int p = 0; p < n; ++p)
        for (int i = 0; i < s; ++i)
            planes[p][i] = static_cast<uint16_t>(65535 - planes[p][i]);
    return 2;
}

// ---- Monotone ----------------------------------------------------------------

Pinsel::FilterMono::FilterMono(ARCBase &a) : FilterDot(a)
{
    // Values travel as signed 16-bit integers; the casts here and in writeParams keep the bits, so
    // 65535 passes as -1.
    for (uint16_t &w : tint)
        w = static_cast<uint16_t>(a.readInt16());
    readClassEnd(a);
}

void Pinsel::FilterMono::writeParams(ARCBase &a)
{
    for (uint16_t w : tint)
        a.writeInt16(static_cast<int16_t>(w));
    writeFilterEnd(a);
}

int Pinsel::FilterMono::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                         uint16_t *, uint16_t *)
{
    // Always RGB tiles (the filter accepts RGB only).
    if (n < 3)
        return 0;
    const int s = width * rows;
    for (int i = 0; i < s; ++i) {
        // The weights add up to 256, so a grey pixel keeps its value. The result must be taken
        // before the loop below overwrites the planes.
        const uint32_t l = (76u * planes[0][i] + 151u * planes[1][i] + 29u * planes[2][i]) >> 8;
        // Even 65535 x 65535 fits in 32 bits. Its upper half is 65534, which round16 lifts to
        // 65535, so a full tint keeps white white.
        for (int c = 0; c < 3; ++c)
            planes[c][i] = static_cast<uint16_t>(round16((tint[c] * l) >> 16));
    }
    return 2;
}

// ---- Posterize ---------------------------------------------------------------

Pinsel::FilterDigit::FilterDigit(ARCBase &a) : FilterDot(a)
{
    levels = a.readInt32();
    readClassEnd(a);
}

void Pinsel::FilterDigit::writeParams(ARCBase &a)
{
    a.writeInt32(levels);
    writeFilterEnd(a);
}

// Other level counts return null, which callers must expect.
const char *Pinsel::FilterDigit::displayName()
{
    if (levels == 2)
        return "2値化";
    if (levels == 4)
        return "4値化";
    return nullptr;
}

int Pinsel::FilterDigit::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                          uint16_t *, uint16_t *)
{
    // The top two bits pick one of four evenly spaced values: 0x7FFF >> 14 is 1 and becomes
    // 0x5555. Level counts other than 2 and 4 leave the samples unchanged.
    static const uint16_t kFour[4] = {0, 0x5555, 0xAAAA, 0xFFFF};
    const int s = width * rows;
    for (int p = 0; p < n; ++p)
        for (int i = 0; i < s; ++i) {
            uint16_t &v = planes[p][i];
            if (levels == 2)
                v = v < 0x8000 ? 0 : 0xFFFF;
            else if (levels == 4)
                v = kFour[v >> 14];
        }
    return 2;
}

// ---- Contrast and brightness -------------------------------------------------

Pinsel::FilterContrast::FilterContrast(ARCBase &a) : FilterDot(a)
{
    contrast = a.readInt32();
    readClassEnd(a);
}

void Pinsel::FilterContrast::writeParams(ARCBase &a)
{
    a.writeInt32(contrast);
    writeFilterEnd(a);
}

int Pinsel::FilterContrast::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                             uint16_t *alpha, uint16_t *coverage)
{
    // A contrast of 0 gives the neutral factor 256 and -256 flattens samples to 32768. With 128, a
    // sample of 40000 becomes 7232 x 384 / 256 + 32768 = 43616.
    const int64_t k = static_cast<int64_t>(contrast) + 256;
    const int s = width * rows;
    for (int p = 0; p < n; ++p)
        for (int i = 0; i < s; ++i)
            if (coverage[i] && alpha[i])
                planes[p][i] = clamp16(div256((planes[p][i] - 32768) * k) + 32768);
    return 2;
}

Pinsel::FilterBright::FilterBright(ARCBase &a) : FilterDot(a)
{
    brightness = a.readInt32();
    readClassEnd(a);
}

void Pinsel::FilterBright::writeParams(ARCBase &a)
{
    a.writeInt32(brightness);
    writeFilterEnd(a);
}

namespace {

// Ink planes (four) darken where the others brighten.
int64_t brightnessStep(int32_t brightness, int planeCount)
{
    // Brightness counts in 256ths of the full range: 64 shifts by 16383, the fraction of 16383.75
    // being dropped.
    const int64_t d = div256(static_cast<int64_t>(brightness) * 65535);
    return planeCount == 4 ? -d : d;
}

} // namespace

int Pinsel::FilterBright::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                           uint16_t *alpha, uint16_t *coverage)
{
    const int64_t d = brightnessStep(brightness, n);
    const int s = width * rows;
    for (int p = 0; p < n; ++p)
        for (int i = 0; i < s; ++i)
            if (coverage[i] && alpha[i])
                planes[p][i] = clamp16(planes[p][i] + d);
    return 2;
}

Pinsel::FilterBrightContrast::FilterBrightContrast(ARCBase &a) : FilterDot(a)
{
    brightness = a.readInt32();
    contrast = a.readInt32();
    readClassEnd(a);
}

void Pinsel::FilterBrightContrast::writeParams(ARCBase &a)
{
    a.writeInt32(brightness);
    a.writeInt32(contrast);
    writeFilterEnd(a);
}

int Pinsel::FilterBrightContrast::transformSamples(Pinsel &, int width, int rows, int, Point, int n,
                                                   uint16_t **planes, uint16_t *alpha, uint16_t *coverage)
{
    // Contrast around the midpoint and brightness share one clamp at the end. For 65535 with
    // contrast 256 and brightness -128 this gives 65534 - 32767 + 32768 = 65535; a clamp in
    // between would give 32768.
    const int64_t d = brightnessStep(brightness, n);
    const int64_t k = static_cast<int64_t>(contrast) + 256;
    const int s = width * rows;
    for (int p = 0; p < n; ++p) {
        uint16_t *row = planes[p];
        for (int i = 0; i < s; ++i)
            if (coverage[i] && alpha[i])
                row[i] = clamp16(div256((row[i] - 32768) * k) + d + 32768);
    }
    return 2;
}

// ---- White to transparency ---------------------------------------------------

Pinsel::FilterWhiteToTrns::FilterWhiteToTrns(ARCBase &a) : FilterDot(a) { readClassEnd(a); }

void Pinsel::FilterWhiteToTrns::writeParams(ARCBase &a) { writeFilterEnd(a); }

// Moves the white share of the colour into alpha, treating three planes as RGB, one as grey and
// other counts as inks. It returns 1 where the other filters return 2 after their work.
int Pinsel::FilterWhiteToTrns::transformSamples(Pinsel &, int width, int rows, int, Point, int n, uint16_t **planes,
                                                uint16_t *alpha, uint16_t *)
{
    const int s = width * rows;
    for (int i = 0; i < s; ++i) {
        const uint32_t a = alpha[i];
        if (n == 3) {
            uint16_t &r = planes[0][i], &g = planes[1][i], &b = planes[2][i];
            const uint32_t m = std::min(r, std::min(g, b));
            // The distance of the darkest channel from white is the least opacity that can still
            // show the colour over white. Pure white has 0 and becomes fully transparent.
            const uint32_t e = 65535 - m;
            alpha[i] = static_cast<uint16_t>(round16((a * e) >> 16));
            for (uint16_t *c : {&r, &g, &b})
                *c = static_cast<uint16_t>(65535 - divScale16(65535u - *c, e));
        } else if (n == 1) {
            alpha[i] = static_cast<uint16_t>(round16((a * (65535u - planes[0][i])) >> 16));
        } else {
            // The strongest ink sets the opacity, and the planes rise together until it reaches
            // 65535: inks of 40000 and 10000 become 65535 and 35535. No plane exceeds top, so the
            // addition cannot overflow.
            uint32_t top = 0;
            for (int p = 0; p < n; ++p)
                top = std::max<uint32_t>(top, planes[p][i]);
            alpha[i] = static_cast<uint16_t>(round16((a * top) >> 16));
            for (int p = 0; p < n; ++p)
                planes[p][i] = static_cast<uint16_t>(planes[p][i] + (65535 - top));
        }
    }
    return 1;
}

} // namespace QZ
