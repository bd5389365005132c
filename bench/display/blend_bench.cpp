// The plain road of the block compositors on whole 64x64 tiles with samples
// (copy, multiply, add, and hue on three planes), each beside memcpy of the
// bytes it writes, measured in the same run. A call starts as the compose
// front ends start it: dst a shared copy of the backdrop.
#include "framework/display/blend/BlendCodes.h"
#include "framework/display/blend/BlendColor.h"
#include "framework/display/blend/BlendTiles.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

using namespace QZ;

namespace {

using Tile8 = PixBlk8<64, 64>;
using Tile16 = PixBlk16<64, 64>;

// A photo-like plane: a gradient with noise, different per seed.
template <class Tile> void photoTile(Tile &t, unsigned seed)
{
    std::mt19937 rng(seed);
    auto *d = t.writableData(false);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const unsigned v = (seed * 37 + static_cast<unsigned>(3 * c + r)) % 200 + rng() % 40;
            d[r * 64 + c] = static_cast<typename Tile::Sample>(sizeof(*d) == 2 ? v * 257 + rng() % 257 : v);
        }
}

void memcpyBytes(benchmark::State &state, int bytes)
{
    std::vector<uint8_t> a(static_cast<size_t>(bytes), 7), b(static_cast<size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
void BM_Memcpy4096(benchmark::State &state) { memcpyBytes(state, 4096); }
void BM_Memcpy8192(benchmark::State &state) { memcpyBytes(state, 8192); }
void BM_Memcpy24576(benchmark::State &state) { memcpyBytes(state, 3 * 8192); }
void BM_Memcpy12288(benchmark::State &state) { memcpyBytes(state, 3 * 4096); }
BENCHMARK(BM_Memcpy4096);
BENCHMARK(BM_Memcpy8192);
BENCHMARK(BM_Memcpy12288);
BENCHMARK(BM_Memcpy24576);

template <class Tile> void blendPlane(benchmark::State &state)
{
    const unsigned code = static_cast<unsigned>(state.range(0));
    Tile a, b, d;
    photoTile(a, 1);
    photoTile(b, 2);
    for (auto _ : state) {
        d.assign(a);
        if constexpr (sizeof(typename Tile::Sample) == 2)
            blendTiles16(d, a, b, code, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, false);
        else
            blendTiles8(d, a, b, code, -1, nullptr, 0, 0, 0, 0, 0, 64, 64, 0, false);
        benchmark::DoNotOptimize(d.block);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * Tile::kBlockBytes);
}
BENCHMARK(blendPlane<Tile16>)->Name("BM_Blend16")->Arg(BlendTypeCopy)->Arg(BlendTypeMultiply)->Arg(BlendTypeAdd);
BENCHMARK(blendPlane<Tile8>)->Name("BM_Blend8")->Arg(BlendTypeCopy)->Arg(BlendTypeMultiply)->Arg(BlendTypeAdd);

template <class Tile> void blendColour(benchmark::State &state)
{
    const unsigned code = static_cast<unsigned>(state.range(0));
    Tile a[3], b[3], o[3];
    for (unsigned c = 0; c < 3; ++c) {
        photoTile(a[c], 10 + c);
        photoTile(b[c], 20 + c);
    }
    for (auto _ : state) {
        for (Tile &t : o)
            t.setUniform(0);
        if constexpr (sizeof(typename Tile::Sample) == 2)
            blendColorTiles16(o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2], code, -1, nullptr, 0);
        else
            blendColorTiles8(o[0], o[1], o[2], a[0], a[1], a[2], b[0], b[1], b[2], code, -1, nullptr, 0);
        benchmark::DoNotOptimize(o[0].block);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 3 * Tile::kBlockBytes);
}
BENCHMARK(blendColour<Tile16>)->Name("BM_BlendColor16")->Arg(BlendTypeHue);
BENCHMARK(blendColour<Tile8>)->Name("BM_BlendColor8")->Arg(BlendTypeHue);

} // namespace

BENCHMARK_MAIN();
