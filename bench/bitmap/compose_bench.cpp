// Composing a 4000 x 3000 tree of three RGB layers (the bottom one opaque,
// one with opacity and an alpha mask, one multiplied) into 64x64 tiles with
// the render cache off, beside memcpy of the bytes the composed tiles hold
// (three planes and the coverage at 16 bits), in the same run.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/tiles/RenderTilePool.h"
#include "framework/tiles/TileSet.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace QZ;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
using Point = FBitmap::Point;

// Photo-like rows: gradients with a little noise, different per seed.
void fillPhoto(FBitmap *b, int planes, unsigned seed)
{
    std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(planes), std::vector<uint16_t>(kWidth));
    uint32_t noise = seed * 2654435761u;
    for (int y = 0; y < kHeight; ++y) {
        const uint16_t *p[4];
        for (int c = 0; c < planes; ++c) {
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                rows[c][x] = static_cast<uint16_t>(((x * (c + 1) + y + seed * 97) % 4000) * 16 + (noise >> 28) * 257);
            }
            p[c] = rows[c].data();
        }
        b->writeSpan(Point(0, y), kWidth, p, false);
    }
}

struct Tree {
    Tree() : root(kWidth, kHeight, 0)
    {
        root.colorModel.set(ColorModel::KindRGB, nullptr, false);
        for (int i = 0; i < 3; ++i) {
            auto *l = new FBitmapRGB(kWidth, kHeight, 0, 8, true);
            fillPhoto(l, 3, static_cast<unsigned>(i + 1));
            root.addLayer(l, false);
        }
        FBitmap *middle = root.layerAt(1);
        middle->setOpacity(0xB000, false);
        middle->createAlphaMask(0xFFFF, 8);
        fillPhoto(middle->alphaMask, 1, 9);
        root.layerAt(2)->setBlendMode(2, nullptr);
        root.layerAt(2)->setOpacity(0x9000, false);
    }
    FBitmapGroup root;
};

Tree &tree()
{
    static Tree t;
    return t;
}

constexpr int64_t composedBytes()
{
    return int64_t((kWidth + 63) / 64) * ((kHeight + 63) / 64) * 4 * 8192;
}

void BM_ComposeTree(benchmark::State &state)
{
    Tree &t = tree();
    renderTilePool.configure(0, 0);
    {
        // The tree must compose to real samples, not to uniform tiles.
        TileSet16 planes;
        PixBlk16<64, 64> coverage;
        t.root.composeLayerTile(planes, coverage, Point(1024, 1024), false);
        if (planes.count != 3 || !planes.tiles[0].block || coverage.value != 0xFFFF) {
            state.SkipWithError("the tree composed to uniform tiles");
            return;
        }
    }
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += 64)
            for (int x = 0; x < kWidth; x += 64) {
                TileSet16 planes;
                PixBlk16<64, 64> coverage;
                t.root.composeLayerTile(planes, coverage, Point(x, y), false);
                benchmark::DoNotOptimize(coverage.value);
            }
    }
    state.SetBytesProcessed(state.iterations() * composedBytes());
}
BENCHMARK(BM_ComposeTree)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemcpySameBytes(benchmark::State &state)
{
    std::vector<uint8_t> a(static_cast<size_t>(composedBytes()), 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * composedBytes());
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
