// Tile coders, the copy-on-write gate and a mix kernel on one 64x64 tile,
// beside memcpy of the same bytes and zlib level 1 measured in the same run.
#include "framework/kernels/base/MixKernels.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

using namespace QZ;

namespace {

// A photo-like tile: a smooth gradient with a little noise.
std::vector<uint8_t> smoothTile()
{
    // The fixed seed gives the same noise on every call, so the encode, decode and zlib runs that
    // use this tile work on identical bytes and their coded sizes can be compared.
    std::mt19937 rng(1);
    std::vector<uint8_t> s(4096);
    // Values stay inside a byte, so the cast never wraps: the smallest is 40 and the largest, at
    // row 63 and column 63, is 40 + 63 + 31 + 2 = 136.
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            s[r * 64 + c] = static_cast<uint8_t>(40 + c + r / 2 + static_cast<int>(rng() % 3));
    return s;
}

// A mask-like tile: long runs of few values.
std::vector<uint8_t> runTile()
{
    std::vector<uint8_t> s(4096, 0);
    // The right edge moves one column every four rows: row 10 sets columns 5 to 41, row 49 sets
    // columns 5 to 51. The rest stays 0, so the tile holds just two values.
    for (int r = 10; r < 50; ++r)
        for (int c = 5; c < 40 + r / 4; ++c)
            s[r * 64 + c] = 0xFF;
    return s;
}

void BM_Memcpy4096(benchmark::State &state)
{
    std::vector<uint8_t> a = smoothTile(), b(4096);
    // Setup before this loop is not timed; the library measures only the loop body and picks the
    // number of passes.
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), 4096);
        // Together with ClobberMemory this makes the copied bytes count as used. Without the pair
        // the optimizer could drop a memcpy whose result nobody reads.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_Memcpy4096);

void BM_Memcpy8192(benchmark::State &state)
{
    // 8192 bytes is what 4096 samples of 16 bits take, so this is the copy to set beside
    // BM_MixSamplesByMask16.
    std::vector<uint8_t> a(8192, 7), b(8192);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), 8192);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_Memcpy8192);

void zlibCompress(benchmark::State &state, const std::vector<uint8_t> &s)
{
    // compressBound gives the worst-case size, so even a tile that does not shrink fits and
    // compress2 cannot run out of room.
    std::vector<uint8_t> out(compressBound(4096));
    for (auto _ : state) {
        // len goes in as the capacity and comes out as the compressed size. It must be set again
        // in each pass, or the second pass would be offered only the size the first one produced.
        uLongf len = out.size();
        compress2(out.data(), &len, s.data(), 4096, 1);
        benchmark::DoNotOptimize(len);
    }
    // The rate counts the 4096 uncompressed bytes, not the coded ones, which keeps it comparable
    // with memcpy and the tile coders.
    state.SetBytesProcessed(state.iterations() * 4096);
}
void zlibUncompress(benchmark::State &state, const std::vector<uint8_t> &s)
{
    std::vector<uint8_t> packed(compressBound(4096)), back(4096);
    uLongf len = packed.size();
    // Compressed once outside the loop, so the timing below covers decompression alone.
    compress2(packed.data(), &len, s.data(), 4096, 1);
    for (auto _ : state) {
        // Also an in-out length: the capacity of back on entry, the bytes written on return.
        uLongf n = 4096;
        uncompress(back.data(), &n, packed.data(), len);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = static_cast<double>(len);
}
void BM_ZlibLevel1_Smooth(benchmark::State &state) { zlibCompress(state, smoothTile()); }
void BM_ZlibLevel1_Runs(benchmark::State &state) { zlibCompress(state, runTile()); }
void BM_ZlibUncompress_Smooth(benchmark::State &state) { zlibUncompress(state, smoothTile()); }
void BM_ZlibUncompress_Runs(benchmark::State &state) { zlibUncompress(state, runTile()); }
BENCHMARK(BM_ZlibLevel1_Smooth);
BENCHMARK(BM_ZlibLevel1_Runs);
BENCHMARK(BM_ZlibUncompress_Smooth);
BENCHMARK(BM_ZlibUncompress_Runs);

void BM_ChangeMaskEncode_Runs(benchmark::State &state)
{
    const std::vector<uint8_t> s = runTile();
    std::vector<uint8_t> out(4096 + 512);
    // Declared outside the loop so that the counter can report the length of the last pass; the
    // input never changes between passes.
    int len = 0;
    for (auto _ : state) {
        len = Tile8::encodeChangeMask(4096, s.data(), out.data(), nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = len;
}
BENCHMARK(BM_ChangeMaskEncode_Runs);

void BM_ChangeMaskDecode_Runs(benchmark::State &state)
{
    const std::vector<uint8_t> s = runTile();
    std::vector<uint8_t> coded(4096 + 512), back(4096);
    // The coded length is needed twice: the decoder takes it as the size of its input, and the
    // counter reports it.
    const int len = Tile8::encodeChangeMask(4096, s.data(), coded.data(), nullptr);
    for (auto _ : state) {
        Tile8::decodeChangeMask(4096, coded.data(), len, back.data());
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = len;
}
BENCHMARK(BM_ChangeMaskDecode_Runs);

void BM_TwoLevelDecode_Runs(benchmark::State &state)
{
    const std::vector<uint8_t> s = runTile();
    std::vector<uint8_t> coded(4096 + 512), back(4096);
    int flag = 0;
    const int len = Tile8::encodeTwoLevel(4096, s.data(), coded.data(), &flag);
    for (auto _ : state) {
        Tile8::decodeTwoLevel(4096, coded.data(), len, back.data());
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = len;
}
BENCHMARK(BM_TwoLevelDecode_Runs);

void BM_PredictorPlanAndEncode_Smooth(benchmark::State &state)
{
    const std::vector<uint8_t> s = smoothTile();
    // One entry fewer than the tile's 64 * 64 = 4096 samples.
    std::vector<int32_t> residuals(4095);
    std::vector<uint8_t> out(10000);
    int len = 0;
    for (auto _ : state) {
        int estimate = 0;
        // Planning fills residuals and yields k, and the encoder takes both, so the two calls must
        // stay in this order with the same tile. Both are inside the loop, so the rate covers the
        // pair.
        const int k = Tile8::planPredictor(64, 64, s.data(), residuals.data(), &estimate);
        len = Tile8::encodePredictor(64, 64, s.data(), residuals.data(), out.data(), k);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = len;
}
BENCHMARK(BM_PredictorPlanAndEncode_Smooth);

void BM_PredictorDecode_Smooth(benchmark::State &state)
{
    const std::vector<uint8_t> s = smoothTile();
    std::vector<int32_t> residuals(4095);
    std::vector<uint8_t> coded(10000), back(4096);
    int estimate = 0;
    // Here planning and encoding are setup, and only the decoder is timed.
    const int k = Tile8::planPredictor(64, 64, s.data(), residuals.data(), &estimate);
    const int len = Tile8::encodePredictor(64, 64, s.data(), residuals.data(), coded.data(), k);
    for (auto _ : state) {
        Tile8::decodePredictor(64, 64, back.data(), coded.data(), len);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = len;
}
BENCHMARK(BM_PredictorDecode_Smooth);

void BM_DeltaDecode_Smooth(benchmark::State &state)
{
    const std::vector<uint8_t> s = smoothTile();
    std::vector<int32_t> diff(4095);
    std::vector<uint8_t> packed(4096), back(4096);
    // The width found here must go unchanged to packDeltas and decodeDeltas, and it also sets the
    // packed length.
    const int w = Tile8::deltaWidth(64, 64, s.data(), diff.data());
    Tile8::packDeltas(64, 64, diff.data(), packed.data(), w);
    // 4095 deltas of w bits, rounded up to whole bytes: w = 3 gives 12285 bits, so 1536 bytes. The
    // packed buffer has room for widths up to 8, which take 4095 bytes.
    const int len = (4095 * w + 7) / 8;
    for (auto _ : state) {
        // The first sample is passed on its own, as the 4095 deltas are one short of the 4096
        // samples.
        Tile8::decodeDeltas(64, 64, s[0], packed.data(), len, back.data(), w);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.counters["coded"] = len + 2;
}
BENCHMARK(BM_DeltaDecode_Smooth);

// Share a tile, write through the copy (one block copy), give it back.
void BM_ShareMakeUniqueRelease(benchmark::State &state)
{
    Tile8 a;
    a.writableData(true);
    for (auto _ : state) {
        // b lives for one pass, so its destructor, and with it the release, is part of the
        // measured time along with the copy and makeUnique.
        Tile8 b(a);
        b.makeUnique();
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_ShareMakeUniqueRelease);

void BM_MixSamplesByMask8(benchmark::State &state)
{
    // d is not refilled between passes: a pass starts from whatever the previous one left there.
    std::vector<uint8_t> d = smoothTile(), s = runTile(), m = smoothTile();
    for (auto _ : state) {
        maskMixToSrc8(d.data(), s.data(), m.data(), 512);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_MixSamplesByMask8);

void BM_MixSamplesByMask16(benchmark::State &state)
{
    // Flat destination and source with a mask that ramps from 0 to 4095 * 16 = 65520, which still
    // fits 16 bits, so a pass meets 4096 different mask values.
    std::vector<uint16_t> d(4096, 0x1234), s(4096, 0xF000), m(4096);
    for (int i = 0; i < 4096; ++i)
        m[i] = static_cast<uint16_t>(i * 16);
    for (auto _ : state) {
        maskMixToSrc16(d.data(), s.data(), m.data(), 512);
        benchmark::DoNotOptimize(d.data());
    }
    state.SetBytesProcessed(state.iterations() * 8192);
}
BENCHMARK(BM_MixSamplesByMask16);

} // namespace

// Expands to main, which must be at global scope, so it stays outside the unnamed namespace. It
// runs the benchmarks registered above.
BENCHMARK_MAIN();
