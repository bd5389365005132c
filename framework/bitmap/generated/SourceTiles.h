#pragma once
// The composed tiles of a generated layer's source, read once per generated
// tile and sampled at any point of the source repeated with its size as
// period.
#include "framework/bitmap/base/FBitmap.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace QZ {

class SourceTiles {
public:
    explicit SourceTiles(FBitmap &source)
        : source_(source), width(source.width), height(source.height),
          channels(std::min(source.channelCount(), 4))
    {
    }

    // The coverage and channels (`channels` of them) of source pixel (u, v),
    // both taken modulo the size. The caller checks the size is not empty.
    void sample(int64_t u, int64_t v, uint16_t &coverage, uint16_t *out)
    {
        const int x = static_cast<int>(wrap(u, width));
        const int y = static_cast<int>(wrap(v, height));
        const Cell &c = cell(x & ~63, y & ~63);
        const int i = ((y & 63) << 6) | (x & 63);
        coverage = c.coverData ? c.coverData[i] : c.coverValue;
        for (int k = 0; k < channels; ++k)
            out[k] = c.data[k] ? c.data[k][i] : c.value[k];
    }

    // n samples of source row y from column x on (both inside the source,
    // the run inside one source tile and x + n <= width): coverage and
    // channels, as sample gives them one by one.
    void span(int x, int y, int n, uint16_t *coverage, uint16_t *const *out)
    {
        const Cell &c = cell(x & ~63, y & ~63);
        const int i = ((y & 63) << 6) | (x & 63);
        if (c.coverData)
            std::copy(c.coverData + i, c.coverData + i + n, coverage);
        else
            std::fill(coverage, coverage + n, c.coverValue);
        for (int k = 0; k < channels; ++k) {
            if (c.data[k])
                std::copy(c.data[k] + i, c.data[k] + i + n, out[k]);
            else
                std::fill(out[k], out[k] + n, c.value[k]);
        }
    }

    static int64_t wrap(int64_t a, int64_t n)
    {
        if (a >= 0 && a < n)
            return a;
        // 32-bit division where it suffices: 64-bit division is a library call on 32-bit targets.
        if (a >= INT32_MIN && a <= INT32_MAX && n <= INT32_MAX) {
            const int32_t r = static_cast<int32_t>(a) % static_cast<int32_t>(n);
            return r < 0 ? r + n : r;
        }
        const int64_t r = a % n;
        return r < 0 ? r + n : r;
    }

    // Every coverage sample of the source the same (the value in out).
    bool uniformCoverage(uint16_t &out)
    {
        for (int y = 0; y < height; y += 64)
            for (int x = 0; x < width; x += 64) {
                const Cell &c = cell(x, y);
                if (c.coverData)
                    return false;
                if (x == 0 && y == 0)
                    out = c.coverValue;
                else if (c.coverValue != out)
                    return false;
            }
        return width > 0 && height > 0;
    }

private:
    struct Cell {
        TileSet16 planes;
        FBitmap::Tile16 cover;
        const uint16_t *data[4] = {};
        uint16_t value[4] = {};
        const uint16_t *coverData = nullptr;
        uint16_t coverValue = 0;
    };

    const Cell &cell(int x, int y)
    {
        // Neighbouring pixels mostly share their tile.
        if (last_ && lastX_ == x && lastY_ == y)
            return *last_;
        std::unique_ptr<Cell> &c = cells_[std::make_pair(x, y)];
        if (!c) {
            c.reset(new Cell);
            source_.composeLayerTile(c->planes, c->cover, FBitmap::Point(x, y), false);
            for (int k = 0; k < channels; ++k) {
                if (k < c->planes.count) {
                    const FBitmap::Tile16 &t = c->planes.tiles[k];
                    c->data[k] = t.block ? t.data() : nullptr;
                    c->value[k] = t.value;
                }
            }
            c->coverData = c->cover.block ? c->cover.data() : nullptr;
            c->coverValue = c->cover.value;
        }
        last_ = c.get();
        lastX_ = x;
        lastY_ = y;
        return *c;
    }

    FBitmap &source_;
    std::map<std::pair<int, int>, std::unique_ptr<Cell>> cells_;
    const Cell *last_ = nullptr;
    int lastX_ = 0, lastY_ = 0;

public:
    const int width;
    const int height;
    const int channels;
};

} // namespace QZ
