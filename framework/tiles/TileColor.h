#pragma once
#include "framework/core/AlignedBuf.h"
#include "framework/core/colour/ColorTables.h"
#include "framework/tiles/PixBlk.h"

#include <cstdint>

namespace QZ {

// Colour conversion of whole tiles through the per-sample conversions of the
// colour engine. Uniform inputs are converted once and give uniform outputs
// (modified 0); otherwise every output gets a block of its own (modified 1)
// that stays a block even when its samples come out equal. Inputs are only
// read; the in-place members write their results into their inputs. Every
// member builds the tables first and, like the tile writers, fails only
// with ErrNoMemory or ErrNoTileMemory.

// The sample depth of the current operation, 8 at load; above 8 selects the
// precise forms. Process-wide, unlocked.
extern int32_t convertDepth;
void setConvertDepth(int32_t depth);
int32_t getConvertDepth();

void rgbToCmykTiles16(const PixBlk16<64, 64> &r, const PixBlk16<64, 64> &g, const PixBlk16<64, 64> &b, PixBlk16<64, 64> &c, PixBlk16<64, 64> &m, PixBlk16<64, 64> &y, PixBlk16<64, 64> &k);
void rgbToCmykTiles16Precise(const PixBlk16<64, 64> &r, const PixBlk16<64, 64> &g, const PixBlk16<64, 64> &b, PixBlk16<64, 64> &c, PixBlk16<64, 64> &m, PixBlk16<64, 64> &y,
                             PixBlk16<64, 64> &k);
// With the MMX switch on, samples (not uniform inputs) go through the batch
// form, which halves the magenta-stage values and weights them out of 256:
// up to a few steps above the per-sample form.
void cmykToRgbTiles16(const PixBlk16<64, 64> &c, const PixBlk16<64, 64> &m, const PixBlk16<64, 64> &y, const PixBlk16<64, 64> &k, PixBlk16<64, 64> &r, PixBlk16<64, 64> &g,
                      PixBlk16<64, 64> &b);
void cmykToRgbTiles16Precise(const PixBlk16<64, 64> &c, const PixBlk16<64, 64> &m, const PixBlk16<64, 64> &y, const PixBlk16<64, 64> &k, PixBlk16<64, 64> &r,
                             PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
// In place through fn (the fast form of table, which names the table the
// batch form reads); above depth 8 mapRgbTilesEach16.
void mapRgbTiles16(const AlignedBuf &table, RgbFn16 fn, PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void mapRgbTilesEach16(const AlignedBuf &table, RgbFn16 fn, PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void mapRgb2Tiles16(PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void mapRgb4Tiles16(PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void mapRgb3Tiles16Precise(PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void mapRgb4Tiles16Precise(PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
// mask = 0xFFFF where the colour's scalar lies below the threshold, else 0;
// then checkUniform.
void thresholdMaskTile16(const PixBlk16<64, 64> &r, const PixBlk16<64, 64> &g, const PixBlk16<64, 64> &b, PixBlk16<64, 64> &mask);

// 8-bit tiles: samples through the 8-bit forms, uniform inputs through the
// 16-bit forms on their stored values.
void rgbToCmykTiles8(const PixBlk8<64, 64> &r, const PixBlk8<64, 64> &g, const PixBlk8<64, 64> &b, PixBlk8<64, 64> &c, PixBlk8<64, 64> &m, PixBlk8<64, 64> &y, PixBlk8<64, 64> &k);
void cmykToRgbTiles8(const PixBlk8<64, 64> &c, const PixBlk8<64, 64> &m, const PixBlk8<64, 64> &y, const PixBlk8<64, 64> &k, PixBlk8<64, 64> &r, PixBlk8<64, 64> &g, PixBlk8<64, 64> &b);
void mapRgbTiles8(const AlignedBuf &table, RgbFn16 fn16, RgbFn8 fn8, PixBlk8<64, 64> &r, PixBlk8<64, 64> &g, PixBlk8<64, 64> &b);
void mapRgb2Tiles8(PixBlk8<64, 64> &r, PixBlk8<64, 64> &g, PixBlk8<64, 64> &b);
void thresholdMaskTile8(const PixBlk8<64, 64> &r, const PixBlk8<64, 64> &g, const PixBlk8<64, 64> &b, PixBlk8<64, 64> &mask);

// Display proof in place: 0 and -1 off; 1 through the first RGB transform;
// 2 to CMYK and back without black; 3..6 the cyan, magenta, yellow or black
// plate as a grey image (full ink black). Other modes do nothing.
void proofTiles16(int mode, PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void proofTiles16Deep(int mode, PixBlk16<64, 64> &r, PixBlk16<64, 64> &g, PixBlk16<64, 64> &b);
void proofTiles8(int mode, PixBlk8<64, 64> &r, PixBlk8<64, 64> &g, PixBlk8<64, 64> &b);

} // namespace QZ
