#include "framework/core/colour/DefaultColorGrids.h"

#include "framework/core/colour/ColorTableFormat.h"

#include <algorithm>
#include <cmath>

// The formulas behind our colour tables. Values are unit fractions 0..1; a
// lattice coordinate i stands for i / 16 (16 is full scale) and every output
// is stored as round(255 * v), clamped to 0..255.
//
//   RGB -> CMYK, with full grey-component replacement:
//       C' = 1 - R, M' = 1 - G, Y' = 1 - B
//       K  = min(C', M', Y')
//       C  = (C' - K) / (1 - K), likewise M and Y   (C = M = Y = 0 when K = 1)
//   CMYK -> RGB, its inverse:
//       R = (1 - C)(1 - K), G = (1 - M)(1 - K), B = (1 - Y)(1 - K)
//   RGB -> scalar, luminance:
//       S = 0.299 R + 0.587 G + 0.114 B
//   RGB transform 1 (print proof), paper white and ink black pulled in by 5 %:
//       v' = 0.05 + 0.9 v on each channel
//   RGB transforms 2, 3 and 4: identity.
//
// The threshold of the scalar test is not part of the file (0.15 of full
// scale, the table set's default).

namespace QZ {

namespace CTF = ColorTableFormat;

uint8_t unitToSample(double v)
{
    const double s = std::floor(v * 255.0 + 0.5);
    if (s <= 0.0)
        return 0;
    if (s >= 255.0)
        return 255;
    return static_cast<uint8_t>(s);
}

void defaultRgbToCmyk(double r, double g, double b, double cmyk[4])
{
    const double c = 1.0 - r, m = 1.0 - g, y = 1.0 - b;
    const double k = std::min(c, std::min(m, y));
    if (k >= 1.0) {
        cmyk[0] = cmyk[1] = cmyk[2] = 0.0;
    } else {
        cmyk[0] = (c - k) / (1.0 - k);
        cmyk[1] = (m - k) / (1.0 - k);
        cmyk[2] = (y - k) / (1.0 - k);
    }
    cmyk[3] = k;
}

void defaultCmykToRgb(double c, double m, double y, double k, double rgb[3])
{
    rgb[0] = (1.0 - c) * (1.0 - k);
    rgb[1] = (1.0 - m) * (1.0 - k);
    rgb[2] = (1.0 - y) * (1.0 - k);
}

double defaultRgbToScalar(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

void defaultRgbToRgb(int n, double r, double g, double b, double rgb[3])
{
    if (n == 1) {
        rgb[0] = 0.05 + 0.9 * r;
        rgb[1] = 0.05 + 0.9 * g;
        rgb[2] = 0.05 + 0.9 * b;
    } else {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
    }
}

void defaultColorGrid(int grid, uint8_t *out)
{
    const double unit = 1.0 / (CTF::kLattice - 1);
    if (grid == CTF::GridCmykToRgb) {
        for (int k = 0; k < CTF::kLattice; ++k)
            for (int y = 0; y < CTF::kLattice; ++y)
                for (int m = 0; m < CTF::kLattice; ++m)
                    for (int c = 0; c < CTF::kLattice; ++c) {
                        double rgb[3];
                        defaultCmykToRgb(c * unit, m * unit, y * unit, k * unit, rgb);
                        uint8_t *p = out + CTF::pointOffset4(c, m, y, k);
                        for (int o = 0; o < 3; ++o)
                            p[o] = unitToSample(rgb[o]);
                    }
        return;
    }
    if (grid < 0 || grid >= CTF::GridCount)
        return;
    const int s = CTF::kSamplesPerPoint[grid];
    for (int b = 0; b < CTF::kLattice; ++b)
        for (int g = 0; g < CTF::kLattice; ++g)
            for (int r = 0; r < CTF::kLattice; ++r) {
                const double R = r * unit, G = g * unit, B = b * unit;
                double v[4] = {0, 0, 0, 0};
                switch (grid) {
                case CTF::GridRgbToCmyk:
                    defaultRgbToCmyk(R, G, B, v);
                    break;
                case CTF::GridRgbToScalar:
                    v[0] = defaultRgbToScalar(R, G, B);
                    break;
                default:
                    defaultRgbToRgb(grid - CTF::GridRgbToRgb1 + 1, R, G, B, v);
                    break;
                }
                uint8_t *p = out + CTF::pointOffset3(r, g, b, s);
                for (int o = 0; o < s; ++o)
                    p[o] = unitToSample(v[o]);
            }
}

} // namespace QZ
