#pragma once
#include <cstddef>
#include <cstdint>

// The layout of the colour-table file "defaultCMM.qcm". Standard C++ only:
// the table generator is built from this header with the build machine's own
// compiler.
//
//   0   32  header (not interpreted): "Morlang", 0, "qcm", 0 x5, int32 version 1,
//           then zeros
//   32  4   int32, not interpreted
//   36  ..  seven sections in grid order 0, 2, 3, 1, 4, 5, 6; each:
//           i16, i16 (not interpreted), int32 length n, n sample bytes
//
// Each grid holds 8-bit samples on a 17-point lattice per input, the first
// input varying fastest; lattice coordinate i stands for the 16-bit value
// i * 4096 (16 for 65536, just past full scale). All integers little-endian.
namespace QZ {
namespace ColorTableFormat {

enum Grid {
    GridRgbToCmyk = 0,   // r, g, b -> c, m, y, k
    GridRgbToScalar = 1, // r, g, b -> s
    GridCmykToRgb = 2,   // c, m, y, k -> r, g, b
    GridRgbToRgb1 = 3,
    GridRgbToRgb2 = 4,
    GridRgbToRgb3 = 5,
    GridRgbToRgb4 = 6,
    GridCount = 7,
};

constexpr int kLattice = 17;
constexpr int kPoints3 = kLattice * kLattice * kLattice;
constexpr int kPoints4 = kPoints3 * kLattice;

// Samples per lattice point and inputs of each grid.
constexpr int kSamplesPerPoint[GridCount] = {4, 1, 3, 3, 3, 3, 3};
constexpr int kInputs[GridCount] = {3, 3, 4, 3, 3, 3, 3};
constexpr int kGridSize[GridCount] = {kPoints3 * 4, kPoints3, kPoints4 * 3, kPoints3 * 3,
                                      kPoints3 * 3, kPoints3 * 3, kPoints3 * 3};
static_assert(kGridSize[0] == 19652 && kGridSize[1] == 4913 && kGridSize[2] == 250563 && kGridSize[3] == 14739,
              "grid sizes of the stored file");

// Grids in the order of the file's sections.
constexpr int kFileOrder[GridCount] = {GridRgbToCmyk, GridCmykToRgb, GridRgbToRgb1, GridRgbToScalar,
                                       GridRgbToRgb2, GridRgbToRgb3, GridRgbToRgb4};

constexpr int kHeaderSize = 32;
constexpr int kPreambleSize = 36;    // header and the int32 after it
constexpr int kSectionHeadSize = 8;  // i16, i16, int32 length
constexpr uint8_t kMagic[16] = {'M', 'o', 'r', 'l', 'a', 'n', 'g', 0, 'q', 'c', 'm', 0, 0, 0, 0, 0};
constexpr int32_t kVersion = 1;

constexpr size_t fileSize()
{
    size_t n = kPreambleSize;
    for (int g = 0; g < GridCount; ++g)
        n += kSectionHeadSize + static_cast<size_t>(kGridSize[g]);
    return n;
}

// Byte offset of a lattice point in a three-input grid.
constexpr int pointOffset3(int r, int g, int b, int samples) { return ((b * kLattice + g) * kLattice + r) * samples; }
// Byte offset of a lattice point in the four-input grid (3 samples a point).
constexpr int pointOffset4(int c, int m, int y, int k) { return (((k * kLattice + y) * kLattice + m) * kLattice + c) * 3; }

} // namespace ColorTableFormat
} // namespace QZ
