#pragma once
#include "framework/core/AlignedBuf.h"

#include <cstdint>

namespace QZ {

class ColorTableSet;

// The seven process-wide conversion tables and their state. A three-input
// table holds 16 x 16 x 16 cells, cell (third << 8 | second << 4 | first);
// each cell holds, per output channel, the 8 corner samples of the cell,
// corner k being the lattice point (first + bit 2, second + bit 1, third +
// bit 0). cmykToRgb holds, for each magenta-yellow-black cell, 17 entries
// along cyan with the 8 corners of that cell per channel. Built once, then
// read-only; no locking.
class ColorTables {
public:
    static AlignedBuf rgbToCmyk;   // 32-byte cells
    static AlignedBuf rgbToRgb1;   // 24-byte cells
    static AlignedBuf rgbToScalar; // 8-byte cells
    static AlignedBuf cmykToRgb;   // 24-byte entries
    static AlignedBuf rgbToRgb2;
    static AlignedBuf rgbToRgb3;
    static AlignedBuf rgbToRgb4;
    static bool ready;
    static int32_t threshold; // of the scalar test, 16-bit scale

    // Builds the tables on first use (QZGlobal::initColorTables). Throws
    // ErrNoMemory when they cannot be allocated.
    static void ensure();
    // Expands the set's grids into the tables, sets the threshold, tells the
    // display and marks the tables ready. An incomplete set is replaced by
    // the formula grids, so no table is ever left uninitialised.
    static void build(const ColorTableSet &set);

    // Called by build after the tables change: set by the display subsystem,
    // which drops what it converted with the old tables. Null: nobody told.
    static void (*displayColorChange)();
};

// Weight tables of the fast forms: entry u * 16 + v holds
// ((16-u)(16-v), u(16-v), (16-u)v, uv), and the 128 table each halved
// (rounded down, so its entries do not always sum to 128).
extern const int16_t (&lerpWeights256)[256][4];
extern const int16_t (&lerpWeights128)[256][4];
// Entry f = (f, f, f, f): fraction multipliers of the batch paths.
extern const int16_t (&fractionSteps)[16][4];

// Per-sample callbacks of the tile conversions.
using RgbFn16 = void (*)(uint16_t *r, uint16_t *g, uint16_t *b);
using RgbFn8 = void (*)(uint8_t *r, uint8_t *g, uint8_t *b);

// Every conversion builds the tables first (ColorTables::ensure) and may
// throw ErrNoMemory then; otherwise none fails. Fast forms interpolate with
// 4-bit fractions on the 8-bit corner samples (16-bit results are byte x
// 257); precise forms use 12-bit fractions on 16-bit corners.
void rgbToCmyk16(uint16_t r, uint16_t g, uint16_t b, uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k);
void rgbToCmyk16Precise(uint16_t r, uint16_t g, uint16_t b, uint16_t *c, uint16_t *m, uint16_t *y, uint16_t *k);
void rgbToCmyk8(uint8_t r, uint8_t g, uint8_t b, uint8_t *c, uint8_t *m, uint8_t *y, uint8_t *k);
void cmykToRgb16(uint16_t c, uint16_t m, uint16_t y, uint16_t k, uint16_t *r, uint16_t *g, uint16_t *b);
void cmykToRgb16Precise(uint16_t c, uint16_t m, uint16_t y, uint16_t k, uint16_t *r, uint16_t *g, uint16_t *b);
void cmykToRgb8(uint8_t c, uint8_t m, uint8_t y, uint8_t k, uint8_t *r, uint8_t *g, uint8_t *b);

// Three channels in place through one of the RGB-to-RGB tables.
void mapRgb16(const AlignedBuf &table, uint16_t *r, uint16_t *g, uint16_t *b);
void mapRgb8(const AlignedBuf &table, uint8_t *r, uint8_t *g, uint8_t *b);
void mapRgb1_16(uint16_t *r, uint16_t *g, uint16_t *b);
void mapRgb2_16(uint16_t *r, uint16_t *g, uint16_t *b);
void mapRgb4_16(uint16_t *r, uint16_t *g, uint16_t *b);
void mapRgb3_16Precise(uint16_t *r, uint16_t *g, uint16_t *b);
void mapRgb4_16Precise(uint16_t *r, uint16_t *g, uint16_t *b);
void mapRgb1_8(uint8_t *r, uint8_t *g, uint8_t *b);
void mapRgb2_8(uint8_t *r, uint8_t *g, uint8_t *b);

uint16_t rgbToScalar16(uint16_t r, uint16_t g, uint16_t b);
uint8_t rgbToScalar8(uint8_t r, uint8_t g, uint8_t b);
// Scalar below ColorTables::threshold (the 8-bit form: below threshold / 256).
bool isBelowThreshold16(uint16_t r, uint16_t g, uint16_t b);
bool isBelowThreshold8(uint8_t r, uint8_t g, uint8_t b);

// words[i] = bytes[i] * 257.
void expandSamples16(const uint8_t *bytes, uint16_t *words, int n);

} // namespace QZ
