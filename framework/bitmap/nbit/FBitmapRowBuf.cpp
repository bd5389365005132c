/*
 * Buffers one 64-row band of a bitmap so that pixels can go in and out by rows while the bitmap
 * itself works in 64 x 64 tiles. For writing, putRow has startBand open the band for its row, and
 * flush turns each tile column into tiles, converts their colours and puts them into the bitmap.
 * For reading, loadBand composes the bitmap's tiles, converts them the other way and lays them out
 * as rows. Both directions share one band and its origin, and the valid flag tells whether the
 * samples belong to that origin. A caller must flush after its last row, since startBand writes a
 * band out only when another replaces it.
 */
#include "framework/bitmap/nbit/FBitmapRowBuf.h"

#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColor.h"
#include "framework/kernels/blend/BlitParam.h"
#include "framework/kernels/blend/Compose.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"
#include "framework/tiles/TileColor.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

// Rounds towards minus infinity, where plain division would round towards 0: 130 gives 128, -1
// gives -64 and -64 stays -64.
int floorTo64(int y) { return y >= 0 ? y / 64 * 64 : -((-y + 63) / 64) * 64; }

// The one value of the tile's samples inside a w x h corner, or -1 when they
// differ. The tiles at the right and bottom edges reach past the bitmap,
// where nothing covers them: an opaque picture is opaque within its bounds.
int valueWithin(const Tile16 &tile, int w, int h)
{
    // A uniform tile answers at once, even for an empty corner; only a tile with samples needs the
    // bounds below.
    if (!tile.block)
        return tile.value;
    if (w <= 0 || h <= 0)
        return -1;
    const uint16_t *s = tile.data();
    const uint16_t first = s[0];
    for (int r = 0; r < h; ++r, s += 64)
        for (int c = 0; c < w; ++c)
            if (s[c] != first)
                return -1;
    return first;
}

} // namespace

// Any depth but 16 is taken as 8. Without a bitmap the width is 0 and so is planeSize, which
// putRow, startBand and loadBand test before they touch samples.
FBitmapRowBuf::FBitmapRowBuf(FBitmap *b, int m, int depth, int type, int table, bool alpha)
    : mode(m), tableFlag(table), bitmap(b), colourType(type), bits(depth == 16 ? 16 : 8),
      channels(type == 1 || type == 11 ? 1 : type == 3 ? 4 : 3), alphaState(0x8000), valid(0),
      width(b ? b->width : 0), height(b ? b->height : 0), planeSize(0), stride(0), bandX(0), bandY(0),
      tileColumns(0), withAlpha(alpha ? 1 : 0), ownerFlag(0)
{
    // Width 100 gives 2 tile columns, a stride of 128 and 8192 samples a plane. An RGB band then
    // has 4 planes, 32768 samples: the alpha plane is there even when rows carry no alpha, so
    // colours always start at plane 1.
    tileColumns = width > 0 ? (width + 63) / 64 : 0;
    stride = tileColumns * 64;
    planeSize = tileColumns * 4096;
    if (bits == 16)
        samples16.allocShorts((channels + 1) * planeSize);
    else
        samples8.allocBytes((channels + 1) * planeSize);
}

void FBitmapRowBuf::place(int y)
{
    bandX = 0;
    bandY = floorTo64(y);
}

void FBitmapRowBuf::startBand(int x, int y, int)
{
    if (holds(x, y) || planeSize == 0)
        return;
    // Must come before place: flush takes the position of its tiles from the old bandX and bandY.
    flush();
    place(y);
    // The clearing matters because flush writes whole tiles: samples that no row fills go out as
    // 0, not as leftovers of the band before.
    const size_t count = static_cast<size_t>(channels + 1) * planeSize;
    if (bits == 8)
        std::memset(samples8.bytes(), 0, count);
    else
        std::memset(samples16.shorts(), 0, count * 2);
    valid = 1;
}

void FBitmapRowBuf::putRow(int x, int y, int n, const uint8_t *source)
{
    if (bits != 8 || planeSize == 0)
        return;
    startBand(x, y, n);
    // The band starts at column 0 even after a move, so an x that is negative or beyond the stride
    // is still outside and the row is dropped.
    if (x < bandX || x >= bandX + stride)
        return;
    // The limit is the stride, not the bitmap's width: with a stride of 128, 20 pixels from x =
    // 120 are cut to 8.
    if (n > bandX + stride - x)
        n = bandX + stride - x;
    const int k = withAlpha ? channels + 1 : channels;
    const int first = withAlpha ? 0 : 1;
    // With RGB and alpha, k is 4 and planes 0 to 3 take bytes 3, 2, 1, 0 of each pixel. Without
    // alpha, k is 3 and planes 1 to 3 take bytes 2, 1, 0.
    for (int i = 0; i < k; ++i) {
        uint8_t *out = row8(first + i, y) + (x - bandX);
        const uint8_t *in = source + (k - 1 - i);
        for (int j = 0; j < n; ++j, in += k)
            out[j] = *in;
    }
}

void FBitmapRowBuf::loadBand(int x, int y, int)
{
    if (holds(x, y))
        return;
    // Cleared first, so that an exception below leaves no half-filled band that holds would
    // accept. Nothing is flushed here: rows put but not yet flushed are lost.
    valid = 0;
    place(y);
    if (!bitmap || planeSize == 0)
        return;
    const ColorModel &source = bitmap->colors();
    const ColorModel model(colourType, source.palette);
    const Tile16 full(0xFFFF), none(0);
    int last = -1;
    bool same = true;
    uint16_t buffer[4096];
    for (int i = 0; i < tileColumns; ++i) {
        const FBitmap::Point at(bandX + 64 * i, bandY);
        TileSet16 planes;
        Tile16 alpha;
        bitmap->composeLayerTile(planes, alpha, at, false);
        // An edge tile counts only up to the bitmap's bounds: at width 100, the second column is
        // checked over 36 samples a row.
        const int v = valueWithin(alpha, std::min(64, width - at.x), std::min(64, height - bandY));
        if (v < 0 || (last >= 0 && v != last))
            same = false;
        else
            last = v;
        if (withAlpha)
            putColumn(0, i, alpha.samples(buffer));
        if (!alpha.block && alpha.value == 0) {
            // Nothing shows here: colours of 0, not those of the band before.
            for (int p = 1; p <= channels; ++p)
                putColumn(p, i, nullptr);
            continue;
        }
        TileSet16 converted;
        converted.fillEmpty(channels);
        composeTiles16(converted, model, planes, source, full, BlitParam(1, -1, 0, nullptr, 0, 0), none, full);
        // One buffer serves all planes, because putColumn copies the samples before the next call
        // fills it again.
        for (int c = 0; c < channels; ++c)
            putColumn(c + 1, i, c < converted.count ? converted.tile(c)->samples(buffer) : nullptr);
    }
    valid = 1;
    alphaState = same && (last == 0 || last == 0xFFFF) ? last : 0x8000;
}

void FBitmapRowBuf::putColumn(int p, int column, const uint16_t *samples)
{
    for (int r = 0; r < 64; ++r) {
        if (bits == 16) {
            uint16_t *out = row16(p, bandY + r) + 64 * column;
            if (samples)
                std::memcpy(out, samples + 64 * r, 128);
            else
                std::memset(out, 0, 128);
        } else {
            uint8_t *out = row8(p, bandY + r) + 64 * column;
            // Keeps the high byte, which undoes the widening by 257 in takeColumn exactly.
            if (samples)
                for (int c = 0; c < 64; ++c)
                    out[c] = static_cast<uint8_t>(samples[64 * r + c] >> 8);
            else
                std::memset(out, 0, 64);
        }
    }
}

void FBitmapRowBuf::takeColumn(int p, int column, Tile16 &tile) const
{
    uint16_t *d = tile.writableData(false);
    for (int r = 0; r < 64; ++r, d += 64) {
        if (bits == 16) {
            std::memcpy(d, row16(p, bandY + r) + 64 * column, 128);
        } else {
            const uint8_t *s = row8(p, bandY + r) + 64 * column;
            // Spreads 8 bits over the full 16-bit range: 255 becomes 65535 and 0xAB becomes
            // 0xABAB.
            for (int c = 0; c < 64; ++c)
                d[c] = static_cast<uint16_t>(s[c] * 257);
        }
    }
    // flush relies on this to recognise a column whose alpha is all 0, as it looks for a tile
    // without a block.
    tile.checkUniform();
}

void FBitmapRowBuf::flush()
{
    if (!valid)
        return;
    if (bitmap) {
        ColorModel &target = bitmap->colors();
        const ColorModel model(colourType, target.palette);
        const Tile16 full(0xFFFF), none(0);
        const int targetChannels = FColor::channelCount(target.kind);
        for (int i = 0; i < tileColumns; ++i) {
            const FBitmap::Point at(bandX + 64 * i, bandY);
            if (withAlpha) {
                Tile16 alpha;
                takeColumn(0, i, alpha);
                // Nothing shows in this column when the alpha reaches a mask:
                // the colours stay as they are. Without a mask the alpha
                // hides nothing, and the column's colours are the picture's.
                if (bitmap->alphaMask) {
                    // The mask gets its tile before the test below, so a column with alpha 0 still
                    // clears the mask there.
                    bitmap->alphaMask->putTile(alpha, at, true);
                    if (!alpha.block && alpha.value == 0)
                        continue;
                }
            }
            TileSet16 set;
            for (int c = 0; c < channels; ++c) {
                Tile16 tile;
                takeColumn(c + 1, i, tile);
                set.add(tile);
            }
            TileSet16 converted;
            converted.fillEmpty(targetChannels > 0 ? targetChannels : channels);
            composeTiles16(converted, target, set, model, full, BlitParam(1, -1, 0, nullptr, 0, 0), none, full);
            if (tableFlag == 1 && colourType == ColorModel::KindRGB && converted.count >= 3)
                mapRgb3Tiles16Precise(*converted.tile(0), *converted.tile(1), *converted.tile(2));
            bitmap->putPlaneTiles(converted, at, true);
        }
    }
    // A band that failed above stays valid.
    valid = 0;
}

} // namespace QZ
