#pragma once
// Display values: the correction of composed colours for the screen, the
// ordered dithers, the transparency checkerboard and the display-wide state
// that view caches share (the list of live views, the display-cache size).
// One calling thread; the lazily built tables take no lock.
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"

#include <cstdint>

namespace QZ {

class CacheViewBase;

// The fixed display settings: no operation of the system changes them.
struct DisplaySettings {
    int32_t defaultMode;  // the correction mode a call of -1 means
    bool srgbCurve;       // off: the tone curve; on: the sRGB-and-gamma curve
    float toneAmount;     // of the tone curve
    float gamma;          // of the sRGB curve
    bool ditherTo5Bits;   // region rendering dithers to 5 bits per sample
    bool dither16To8;     // region rendering dithers to 8 bits, then corrects
};
const DisplaySettings &displaySettings();

// Correction modes: 0 none, 1 the correction tables, 2 the framework's
// display colour conversion, -1 the default mode. Allocation failures
// (ErrNoMemory) pass through; nothing else is reported.

// Builds the correction tables once (reapplying the display-cache size
// first); nothing afterwards.
void refreshDisplayTables();
// The cubic Bezier tone curve from (0, 0) to (1, 1) whose inner control
// points lie at (0.5 - x, 0.5 + x), in double precision.
void buildToneCurve(float amount, uint8_t curve8[256]);
// The sRGB encoding raised to g, in double precision; curve16 holds 65536
// entries.
void buildSrgbTables(float g, uint16_t *curve16, uint8_t curve8[256]);
// The tables as built (refreshDisplayTables first).
const uint8_t *displayCurve8();
const uint16_t *displayCurve16();

// c is red in the low byte, then green and blue; out the corrected word.
void correctColor(uint32_t &out, uint32_t c, int mode);
// The triple corrected in place; uniform triples stay uniform.
void correctTiles8(TileRGB8 &tiles, int mode);
// src narrowed into dst through the correction.
void correctTiles16To8(const TileRGB16 &src, TileRGB8 &dst, int mode);

// The ordered 4x4 dither to 5 bits anchored at the top-left sample; width a
// multiple of 8. The 16-to-8 dither is the tiles' (PixBlk8::ditherFrom16,
// TileRGB8::ditherFrom16, ditherRows16To8).
void ditherRows8To5(uint8_t *samples, int width, int rows);
// Samples become 0 or 8q + 7, q the dithered 5-bit level.
void ditherTileTo5Bits(PixBlk8<64, 64> &tile);
void ditherTilesTo5Bits(TileRGB8 &tiles);

// The 16-bit transparency checkerboard: 8x8 white squares beside squares of
// alternating grey (0xCC00) and white rows. Shared: never change its tiles.
const TileRGB16 &checkerTiles();

// Live view caches (not owned), in order of construction.
void addLiveView(CacheViewBase *view);
void removeLiveView(CacheViewBase *view);
int liveViewCount();
// Every live view drops its display tiles, in list order, then the hook it
// took the place of runs. The first live view installs it as the colour
// tables' change hook; the last one to go puts the earlier hook back.
void dropAllViewDisplayTiles();

// One unit is 16384 bytes of budget and two entries of the display-tile
// pool; the setting starts at 20.
void setDisplayCacheUnits(int n);
void applyDisplayCacheUnits(int n);
int displayCacheUnits();

} // namespace QZ
