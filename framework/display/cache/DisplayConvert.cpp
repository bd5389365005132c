/*
 * Turns composed colours into screen values and keeps the state that view caches share. A
 * correction call first resolves its mode, then looks samples up in two lazily built tables, hands
 * them to the framework's colour conversion or passes them on unchanged. Building the tables also
 * sizes the display-tile pool, so a first correction in mode 1 has that side effect. Apart from
 * this, live views register here, and one hook in the colour tables makes them all drop their
 * display tiles.
 */
#include "framework/display/cache/DisplayConvert.h"

#include "framework/core/AlignedBuf.h"
#include "framework/core/Array.h"
#include "framework/core/colour/ColorTables.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayTileCache.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileColor.h"

#include <algorithm>
#include <cmath>

namespace QZ {

namespace {

// With these values mode -1 means the tables, and the tables hold the tone curve; gamma has no
// effect while srgbCurve is off.
const DisplaySettings kSettings = {1, false, 0.05f, 2.2f, false, false};

uint8_t curve8[256];
AlignedBuf curve16;
bool tablesDirty = true;
int32_t units = 20;
Array<CacheViewBase *> liveViews(0, 16);

int resolveMode(int mode) { return mode == -1 ? kSettings.defaultMode : mode; }

// Checked after the refresh by the tile operations only.
bool curveIsNeutral()
{
    if (kSettings.srgbCurve)
        return kSettings.gamma == 1.0f;
    // At amount 0 the inner control points lie on the diagonal and the curve is y = x, so the
    // lookup can be skipped; 0.05 is not neutral.
    return std::fabs(kSettings.toneAmount) < 0.001f;
}

void ensureCurve16()
{
    if (curve16.count != 65536) {
        curve16.release();
        curve16.allocShorts(65536);
    }
}

double srgbEncode(double v)
{
    // A straight line near black and a power above it; the two pieces meet at about 0.0393.
    if (v < 0.00304)
        return 12.92 * v;
    return 1.055 * std::pow(v, 0.4166666666666667) - 0.055;
}

int srgbSample(double v, double g)
{
    const double y = std::pow(srgbEncode(v), g) * 65535.0 + 0.5;
    return std::min(65535, std::max(0, static_cast<int>(y)));
}

const int kFiveBitMatrix[4][4] = {{0, 4, 1, 5}, {6, 2, 7, 3}, {1, 5, 0, 4}, {7, 3, 6, 2}};

} // namespace

const DisplaySettings &displaySettings() { return kSettings; }

// Walks the curve by its parameter t and stores y at the entry x falls in; a later sample
// overwrites an earlier one in the same entry. For amounts within -0.5..0.5 x moves by at most
// 3/1023 a step, less than one entry, so no entry is skipped. With amount 0.05 and i = 511, x is
// about 0.4621 and y about 0.5371, so entry 117 becomes 137.
void buildToneCurve(float amount, uint8_t table[256])
{
    const double d = 0.5 - static_cast<double>(amount);
    const double c = 1.0 / 1023.0;
    for (int i = 0; i < 1024; ++i) {
        const double t = i * c;
        const double u = 1.0 - t;
        const double b = ((u * t) * t) * 3.0 + ((u * u) * t) * 3.0;
        const double t3 = t * t * t;
        const double x = t3 + d * b;
        const double y = t3 + (1.0 - d) * b;
        // Amounts outside -0.5..0.5 leave the curve's x range; keep inside the table.
        const int index = std::min(255, std::max(0, static_cast<int>(x * 255.0)));
        const int value = std::min(65535, std::max(0, static_cast<int>(y * 65535.0)));
        table[index] = static_cast<uint8_t>(value >> 8);
    }
}

void buildSrgbTables(float g, uint16_t *table16, uint8_t table8[256])
{
    const double gd = g;
    const double c8 = 1.0 / 255.0;
    for (int i = 0; i < 256; ++i)
        table8[i] = static_cast<uint8_t>(srgbSample(i * c8, gd) >> 8);
    const double c16 = 1.0 / 65535.0;
    for (int i = 0; i < 65536; ++i)
        table16[i] = static_cast<uint16_t>(srgbSample(i * c16, gd));
}

void refreshDisplayTables()
{
    if (!tablesDirty)
        return;
    // The pool is sized before the tables are built; if this throws, the tables still count as
    // dirty.
    applyDisplayCacheUnits(units);
    if (kSettings.srgbCurve) {
        ensureCurve16();
        buildSrgbTables(kSettings.gamma, curve16.shorts(), curve8);
    } else {
        buildToneCurve(kSettings.toneAmount, curve8);
        ensureCurve16();
        uint16_t *c = curve16.shorts();
        // Times 257 repeats the byte in both halves, 0x89 giving 0x8989, so the high byte of an
        // entry is exactly the 8-bit curve's value.
        for (int i = 0; i < 65536; ++i)
            c[i] = static_cast<uint16_t>(curve8[i >> 8] * 257);
    }
    // Cleared last, so a build that fails is tried again by the next call.
    tablesDirty = false;
}

const uint8_t *displayCurve8()
{
    refreshDisplayTables();
    return curve8;
}

const uint16_t *displayCurve16()
{
    refreshDisplayTables();
    return curve16.shorts();
}

void correctColor(uint32_t &out, uint32_t c, int mode)
{
    mode = resolveMode(mode);
    const uint8_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
    if (mode == 1) {
        refreshDisplayTables();
        // The word is put together from three bytes, so the top byte of c is dropped here and in
        // mode 2, while mode 0 keeps it.
        out = curve8[r] + (uint32_t(curve8[g]) << 8) + (uint32_t(curve8[b]) << 16);
    } else if (mode == 2) {
        uint16_t r16 = r * 257, g16 = g * 257, b16 = b * 257;
        mapRgb2_16(&r16, &g16, &b16);
        out = (r16 >> 8) + (uint32_t(g16 >> 8) << 8) + (uint32_t(b16 >> 8) << 16);
    } else {
        out = c;
    }
}

void correctTiles8(TileRGB8 &tiles, int mode)
{
    mode = resolveMode(mode);
    if (mode == 2) {
        mapRgb2Tiles8(tiles.red, tiles.green, tiles.blue);
        return;
    }
    if (mode != 1)
        return;
    refreshDisplayTables();
    if (curveIsNeutral())
        return;
    // Only when all three planes are uniform is the stored value corrected alone: 0x7575 becomes
    // 0x8989 with the tone curve. One plane with a block sends all three through the sample loop.
    if (!tiles.red.block && !tiles.green.block && !tiles.blue.block) {
        const uint16_t *c16 = curve16.shorts();
        for (int p = 0; p < 3; ++p) {
            Tile8 &t = tiles.plane(p);
            t.value = static_cast<uint16_t>((c16[t.value] >> 8) * 257);
        }
        return;
    }
    for (int p = 0; p < 3; ++p) {
        uint8_t *s = tiles.plane(p).writableData(true);
        for (int i = 0; i < 4096; ++i)
            s[i] = curve8[s[i]];
    }
}

void correctTiles16To8(const TileRGB16 &src, TileRGB8 &dst, int mode)
{
    mode = resolveMode(mode);
    if (mode == 1)
        refreshDisplayTables();
    if (mode == 2) {
        // The conversion works in place and src is const, so it gets a copy.
        TileRGB16 copy(src);
        mapRgb2Tiles16(copy.red, copy.green, copy.blue);
        for (int p = 0; p < 3; ++p)
            dst.plane(p).assignFrom16(copy.plane(p));
        return;
    }
    if (mode != 1 || curveIsNeutral()) {
        for (int p = 0; p < 3; ++p)
            dst.plane(p).assignFrom16(src.plane(p));
        return;
    }
    if (!src.red.block && !src.green.block && !src.blue.block) {
        const uint16_t *c16 = curve16.shorts();
        for (int p = 0; p < 3; ++p)
            dst.plane(p).setUniform(c16[src.plane(p).value]);
        return;
    }
    alignas(32) uint16_t scratch[4096];
    for (int p = 0; p < 3; ++p) {
        const uint16_t *s = src.plane(p).samples(scratch);
        uint8_t *d = dst.plane(p).writableData(false);
        for (int i = 0; i < 4096; ++i)
            d[i] = curve8[s[i] >> 8];
    }
}

void ditherRows8To5(uint8_t *samples, int width, int rows)
{
    static uint8_t lut[16][256];
    static bool built = false;
    if (!built) {
        for (int p = 0; p < 16; ++p) {
            const int threshold = kFiveBitMatrix[p >> 2][p & 3];
            for (int v = 0; v < 256; ++v) {
                int level = 0, fraction = 0, low = 0;
                if (v == 255) {
                    level = 31;
                    low = 7;
                } else if (v != 0) {
                    // Level is the 5-bit step at or below v and fraction the distance above that
                    // step. For v = 100 they are 12 and 2, so thresholds 0 and 1 give level 13
                    // (sample 111) and the others level 12 (sample 103). Level 31 is reached only
                    // by 255, whose fraction is 0, so level + 1 never passes 31.
                    level = 31 * v / 255;
                    fraction = v - 255 * level / 31;
                    low = 7;
                }
                lut[p][v] = static_cast<uint8_t>(((fraction > threshold ? level + 1 : level) << 3) | low);
            }
        }
        built = true;
    }
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows follow each other without padding: width is also the stride.
            uint8_t &s = samples[y * width + x];
            s = lut[(y & 3) * 4 + (x & 3)][s];
        }
}

void ditherTileTo5Bits(Tile8 &tile) { ditherRows8To5(tile.writableData(true), 64, 64); }

void ditherTilesTo5Bits(TileRGB8 &tiles)
{
    for (int p = 0; p < 3; ++p)
        ditherTileTo5Bits(tiles.plane(p));
}

const TileRGB16 &checkerTiles()
{
    static TileRGB16 checker;
    static bool dirty = true;
    if (dirty) {
        uint16_t *planes[3];
        for (int p = 0; p < 3; ++p)
            planes[p] = checker.plane(p).writableData(false);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Pixel (0, 0) is grey, (0, 1) white by its odd row and (8, 0) white by its
                // square.
                const bool white = ((x / 8 + y / 8) & 1) || (y & 1);
                for (uint16_t *s : planes)
                    s[y * 64 + x] = white ? 0xFFFF : 0xCC00;
            }
        dirty = false;
    }
    return checker;
}

namespace {
// The colour tables' hook found when the first live view came; the views'
// hook calls it and gives the place back when the last view goes.
void (*chainedColorChange)() = nullptr;
} // namespace

void addLiveView(CacheViewBase *view)
{
    liveViews.append(view);
    // The comparison keeps the hook from being chained to itself, which would make
    // dropAllViewDisplayTiles call itself without end.
    if (liveViews.count == 1 && ColorTables::displayColorChange != dropAllViewDisplayTiles) {
        chainedColorChange = ColorTables::displayColorChange;
        ColorTables::displayColorChange = dropAllViewDisplayTiles;
    }
}

void removeLiveView(CacheViewBase *view)
{
    const int i = liveViews.find(view);
    if (i < 0)
        return;
    liveViews.removeAt(i);
    // The earlier hook is put back only while this one is still in place, so a hook set later by
    // others is not overwritten.
    if (liveViews.count == 0 && ColorTables::displayColorChange == dropAllViewDisplayTiles) {
        ColorTables::displayColorChange = chainedColorChange;
        chainedColorChange = nullptr;
    }
}

int liveViewCount() { return liveViews.count; }

void dropAllViewDisplayTiles()
{
    for (int i = 0; i < liveViews.count; ++i)
        liveViews.items[i]->dropDisplayTiles();
    if (chainedColorChange)
        chainedColorChange();
}

void setDisplayCacheUnits(int n)
{
    // Setting the starting value of 20 does nothing here; the pool then gets its size from
    // refreshDisplayTables.
    if (n != units)
        applyDisplayCacheUnits(n);
}

void applyDisplayCacheUnits(int n)
{
    // 20 units give 327680 bytes and 40 entries. The units are stored afterwards, so a failed
    // configure leaves the old setting.
    DisplayTileCache::configure(n * 16384, 2 * n);
    units = n;
}

int displayCacheUnits() { return units; }

} // namespace QZ
