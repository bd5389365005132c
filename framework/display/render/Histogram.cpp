// Sample histograms of a bitmap for the image filters' host: over the whole
// bitmap or, with a layer list, where the listed layers cover.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/core/Err.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/core/colour/FColor.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"
#include "framework/core/Progress.h"

#include <algorithm>
#include <cstring>

namespace QZ {

namespace {

using Tile16 = FBitmap::Tile16;
using Point = FBitmap::Point;

bool isZero(const Tile16 &t) { return !t.block && t.value == 0; }

bool listed(const FBitmap *layer) { return layer && layer->visible; }

} // namespace

// Walks the tiles, weighs each by layers, alpha mask and bounds, and counts its samples. bins
// holds the total in its first 256 entries and, with perChannel, channel i from 256 x (i + 1), so
// the caller must supply 256 x (c + 1) ints. Returns false when nothing was counted or an Err was
// thrown.
bool FBitmap::channelHistogram(int *bins, int *histogramCount, int *sampleCount, bool perChannel,
                               const Array<FBitmap *> *layerList, Progress *progress, int colourType)
{
    const int t = colourType ? colourType : colors().kind;
    const int c = std::min(FColor::channelCount(t), 4);
    std::memset(bins, 0, sizeof(int) * 256 * static_cast<size_t>(perChannel ? c + 1 : 1));
    int32_t own[4][256];
    std::memset(own, 0, sizeof own);
    *sampleCount = 0;
    *histogramCount = (perChannel ? c : 0) + 1;
    try {
        // Tile indices with both ends included: a width of 130 gives columns 0 to 2.
        IntRect range(0, 0, (width + 63) / 64 - 1, (height + 63) / 64 - 1);
        if (layerList) {
            for (FBitmap *l : *layerList) {
                // Hidden layers have no say, and an unbounded one cannot narrow the range.
                if (!listed(l) || l->unbounded)
                    continue;
                IntRect o;
                l->opaqueBounds(o, 0);
                if (!o.isValid())
                    continue;
                // Bounds are in the layer's own coordinates; the offset brings them to the
                // bitmap's before they are turned into tile indices.
                o += l->offset;
                o.normalize();
                o.divFloor(64, 64);
                range.intersect(o);
            }
        }
        // Listed layers that share no tile leave nothing to count.
        if (!range.isValid() || range.right < range.left || range.bottom < range.top)
            return false;

        IntRect area;
        bounds(area);
        const long long tiles = static_cast<long long>(range.right - range.left + 1) * (range.bottom - range.top + 1);
        ProgressStage stage(progress, static_cast<int>(std::min<long long>(tiles, 0x7FFFFFFF)));
        int32_t total[256];
        std::memset(total, 0, sizeof total);
        const ColorModel &model = colors();
        for (int ty = range.top; ty <= range.bottom; ++ty)
            for (int tx = range.left; tx <= range.right; ++tx) {
                // Counted before the tests that skip a tile, so the stage sees the whole range.
                stage.step();
                const Point p(tx * 64, ty * 64);
                Tile16 w(0xFFFF);
                if (layerList) {
                    bool hidden = false;
                    // One listed layer with nothing in this tile rules the tile out, which spares
                    // the combining below.
                    for (FBitmap *l : *layerList)
                        if (listed(l) && l->tileUniformity(p - l->offset) == 0) {
                            hidden = true;
                            break;
                        }
                    if (hidden)
                        continue;
                    combineLayerTiles(w, *layerList, p);
                }
                if (alphaMask) {
                    if (alphaMask->tileUniformity(p) == 0)
                        continue;
                    Tile16 a;
                    alphaMask->getTile(a, p);
                    w.multiplyBy(a);
                }
                // Edge tiles reach past the bitmap; this gives the samples outside it weight 0.
                Tile16 inside;
                inside.setRectMask(p.x, p.y, area);
                w.multiplyBy(inside);
                // isZero recognises just tiles without a block, so a weight that came to 0
                // throughout has to be collapsed first.
                w.modified = 1;
                w.checkUniform();
                if (isZero(w))
                    continue;

                if (t == ColorModel::KindGray) {
                    Tile16 s;
                    getTile(s, p);
                    *sampleCount += s.histogram(total, &w);
                } else if (t == ColorModel::KindRGB) {
                    TileSet16 planes;
                    getPlaneTiles(planes, p);
                    TileRGB16 rgb;
                    rgb.fromColorModel(planes, model);
                    // The total of an RGB histogram is that of the luma, and so is the sample
                    // count; the channels go straight into bins without adding to it.
                    Tile16 luma;
                    lumaTile(luma, rgb.red, rgb.green, rgb.blue);
                    *sampleCount += luma.histogram(total, &w);
                    if (perChannel)
                        for (int i = 0; i < c && i < 3; ++i)
                            rgb.plane(i).histogram(bins + 256 * (i + 1), &w);
                } else {
                    TileSet16 planes;
                    getPlaneTiles(planes, p);
                    // Here the count grows by every channel's samples, so one pixel is counted
                    // once per channel.
                    for (int i = 0; i < c && i < planes.count; ++i)
                        *sampleCount += planes.tiles[i].histogram(own[i], &w);
                }
            }

        if (t != ColorModel::KindGray && t != ColorModel::KindRGB) {
            // Bin 0 of the fourth channel is dropped from both the total and the per-channel copy,
            // while *sampleCount still includes its samples.
            if (t == ColorModel::KindCMYK)
                own[3][0] = 0;
            for (int i = 0; i < c; ++i)
                for (int b = 0; b < 256; ++b)
                    total[b] += own[i][b];
        }
        for (int b = 0; b < 256; ++b)
            bins[b] = total[b];
        if (*sampleCount == 0)
            return false;
        if (perChannel) {
            if (t == ColorModel::KindGray)
                // The one channel of grey is the total.
                std::memcpy(bins + 256, total, sizeof total);
            else if (t != ColorModel::KindRGB)
                for (int i = 0; i < c; ++i)
                    for (int b = 0; b < 256; ++b)
                        bins[256 * (i + 1) + b] = own[i][b];
        }
        return true;
    } catch (Err) {
        // An Err thrown in the walk ends here; *sampleCount, and bins for RGB channels, may by
        // then hold counts of the tiles already done.
        return false;
    }
}

} // namespace QZ
