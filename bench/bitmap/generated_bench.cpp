// One composed-size tile of each generated layer (three 16-bit planes and
// the coverage: 32 KiB of samples), beside memcpy of the same bytes and zlib
// level 1 of one plane's bytes measured in the same run. Every iteration
// asks for a tile the layer's cache does not hold.
#include "framework/bitmap/generated/FBitmapGrad.h"
#include "framework/bitmap/generated/FBitmapTexture.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileSet.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace QZ;

namespace {

using Pt = FBitmap::Point;

// A 64 x 64 tile of 16-bit samples is 64 * 64 * 2 = 8192 bytes, and there are four of them: three
// planes and the coverage.
constexpr int kTileBytes = 4 * 8192;

// A 16-bit RGB source with smooth content.
FBitmap *source(int w, int h)
{
    // The factors keep a 200 x 150 source inside 16 bits: 199 * 300 = 59700, 149 * 300 = 44700,
    // (199 + 149) * 150 = 52200. From a width of 220 on, the first plane would wrap and the
    // content would no longer be smooth.
    auto *b = new FBitmapRGB(w, h, 0, 16, true);
    std::vector<uint16_t> r(static_cast<size_t>(w)), g(static_cast<size_t>(w)), bl(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            r[static_cast<size_t>(x)] = static_cast<uint16_t>(x * 300);
            g[static_cast<size_t>(x)] = static_cast<uint16_t>(y * 300);
            bl[static_cast<size_t>(x)] = static_cast<uint16_t>((x + y) * 150);
        }
        const uint16_t *rows[3] = {r.data(), g.data(), bl.data()};
        b->writeSpan(Pt(0, y), w, rows, false);
    }
    return b;
}

// Coverage and planes of tiles along a row, as the compositor asks.
void tiles(benchmark::State &state, FBitmap &layer)
{
    // The walk stays in the tile row at y = 64 and wraps from 4032 to 0, so 64 different tiles
    // pass before the first comes again. A layer given here has to be at least 4096 wide and 128
    // high.
    int x = 0;
    for (auto _ : state) {
        // Made anew for each tile, so nothing is carried over from the one before.
        TileSet16 planes;
        FBitmap::Tile16 cover;
        layer.coverageTile(cover, Pt(x, 64), FBitmap::CoverOwnAlpha);
        layer.getPlaneTiles(planes, Pt(x, 64));
        benchmark::DoNotOptimize(planes.tiles[0].block);
        x = (x + 64) % 4096;
    }
    state.SetBytesProcessed(state.iterations() * kTileBytes);
}

void BM_Memcpy32K(benchmark::State &state)
{
    // Both buffers are written before the clock starts, which keeps first-touch page faults out of
    // the copy.
    std::vector<uint8_t> a(kTileBytes, 7), b(kTileBytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kTileBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kTileBytes);
}
BENCHMARK(BM_Memcpy32K);

void BM_ZlibLevel1Of8K(benchmark::State &state)
{
    std::vector<uint8_t> a(8192);
    // A slow ramp with a ripple of period 7, so deflate has some work to do: i = 10 gives 5 + 3 =
    // 8.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<uint8_t>(i / 2 + (i % 7));
    std::vector<uint8_t> out(compressBound(8192));
    for (auto _ : state) {
        // compress2 reads n as the room in out and overwrites it with the coded length, so it must
        // be set again every time.
        uLongf n = static_cast<uLongf>(out.size());
        compress2(out.data(), &n, a.data(), 8192, 1);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the raw bytes of one plane, a quarter of kTileBytes: compare bytes per second with
    // the other benchmarks, not time per iteration.
    state.SetBytesProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_ZlibLevel1Of8K);

void BM_TexturePlain(benchmark::State &state)
{
    FBitmapTexture t(4096, 256, 0);
    t.setChildAt(0, source(200, 150), false);
    tiles(state, t);
}
BENCHMARK(BM_TexturePlain);

void BM_TextureRotatedBilinear(benchmark::State &state)
{
    FBitmapTexture t(4096, 256, 0);
    t.setChildAt(0, source(200, 150), false);
    t.angle = 30;
    t.scaleX = t.scaleY = 1.5f;
    tiles(state, t);
}
BENCHMARK(BM_TextureRotatedBilinear);

FBitmap *ramp()
{
    auto *b = new FBitmapRGB(256, 1, 0, 16, true);
    // The mask has to exist before writeAlphaSpan fills it below. Alpha falls from 65535 to 65535
    // - 255 * 100 = 40035, so the ramp is partly transparent but nowhere empty.
    b->createAlphaMask(0xFFFF, 16);
    std::vector<uint16_t> r(256), g(256), bl(256), a(256);
    for (int x = 0; x < 256; ++x) {
        r[static_cast<size_t>(x)] = static_cast<uint16_t>(x * 257);
        g[static_cast<size_t>(x)] = static_cast<uint16_t>(65535 - x * 257);
        bl[static_cast<size_t>(x)] = 0x8000;
        a[static_cast<size_t>(x)] = static_cast<uint16_t>(0xFFFF - x * 100);
    }
    const uint16_t *rows[3] = {r.data(), g.data(), bl.data()};
    b->writeSpan(Pt(0, 0), 256, rows, false);
    b->writeAlphaSpan(Pt(0, 0), 256, a.data(), false);
    return b;
}

void BM_GradLinear(benchmark::State &state)
{
    FBitmapGrad g(4096, 256, 0, ramp());
    g.type = FBitmapGrad::TypeLinear;
    // The line is slanted, so the position along it changes with both x and y. The last tile, from
    // x = 4032, lies wholly beyond its end.
    g.setPoints(FBitmapGrad::FPoint(0, 0), FBitmapGrad::FPoint(4000, 200));
    tiles(state, g);
}
BENCHMARK(BM_GradLinear);

void BM_GradAngleAntialiased(benchmark::State &state)
{
    FBitmapGrad g(4096, 256, 0, ramp());
    g.type = FBitmapGrad::TypeAngle;
    // The first point is the middle of the layer. The tile row covers y 64 to 127 and so passes
    // just above it, seeing it from the far left round to the far right.
    g.setPoints(FBitmapGrad::FPoint(2048, 128), FBitmapGrad::FPoint(2100, 128));
    tiles(state, g);
}
BENCHMARK(BM_GradAngleAntialiased);

void BM_GradShape(benchmark::State &state)
{
    FBitmapGrad g(4096, 256, 0, ramp());
    g.type = FBitmapGrad::TypeShape;
    std::unique_ptr<FBitmap> shape(FBitmap::newPlane(4096, 256, 0, 8, nullptr));
    // The left edge is a saw of 40 rows and the right edge draws in: row 100 starts at 20 and is
    // 3900 long. No row reaches beyond x = 4000.
    for (int y = 0; y < 256; ++y)
        shape->fillSpan(Pt(y % 40, y), 4000 - y, 0xFFFF, false);
    // Built once, outside the clock; BM_GradShapeDistanceMap times this step by itself.
    g.buildDistanceMap(shape.get(), nullptr);
    tiles(state, g);
}
BENCHMARK(BM_GradShape);

void BM_GradShapeDistanceMap(benchmark::State &state)
{
    FBitmapGrad g(512, 512, 0, ramp());
    g.type = FBitmapGrad::TypeShape;
    std::unique_ptr<FBitmap> shape(FBitmap::newPlane(512, 512, 0, 8, nullptr));
    // A disc of radius 250 about (256, 256) spans 6 to 506, leaving an empty margin on all sides.
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            if ((x - 256) * (x - 256) + (y - 256) * (y - 256) <= 250 * 250)
                shape->setSample(Pt(x, y), 0xFFFF, false);
    // Each round builds the map again from the same unchanged shape.
    for (auto _ : state)
        g.buildDistanceMap(shape.get(), nullptr);
    state.SetItemsProcessed(state.iterations() * 512 * 512);
}
BENCHMARK(BM_GradShapeDistanceMap)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
