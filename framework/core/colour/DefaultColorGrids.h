#pragma once
#include <cstdint>

// The colour tables built from formulas: the content of the generated
// colour-table file and what the engine falls back on when that file is
// missing or bad. Standard C++ only (the generator is built from these
// sources with the build machine's own compiler).
namespace QZ {

// Fills `out` (ColorTableFormat::kGridSize[grid] bytes) with the lattice
// samples of one grid. A grid number outside 0..6 writes nothing.
void defaultColorGrid(int grid, uint8_t *out);

// The formulas on unit values 0..1 (the lattice point i is i / 16).
void defaultRgbToCmyk(double r, double g, double b, double cmyk[4]);
void defaultCmykToRgb(double c, double m, double y, double k, double rgb[3]);
double defaultRgbToScalar(double r, double g, double b);
// The four RGB transforms, n = 1..4.
void defaultRgbToRgb(int n, double r, double g, double b, double rgb[3]);
// A unit value as an 8-bit sample, rounded and clamped.
uint8_t unitToSample(double v);

} // namespace QZ
