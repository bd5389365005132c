// Mask blending and two-tile arithmetic on 64 x 64 tiles beside memcpy of
// the same tile bytes in the same run. Each operation works on a fresh
// copy of a shared tile, so the copy on write is part of every figure, as it
// is when a layer's tile is changed. Masks and samples are random (no
// group shortcuts): the slow end of every operation.
#include "framework/core/QZGlobal.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileAliases.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

// Runs a table of tile operations over 64 pairs of random tiles and prints their speed as a share
// of memcpy's. The operations are registered under names that end in the sample size and the form,
// and each runs with the vector switch off and then on. The reporter stores each rate under its
// benchmark's name, and the closing table looks rates up by rebuilding those names, so the two
// spellings must agree.
constexpr int kTiles = 64;

template <class Tile>
std::vector<Tile> randomTiles(unsigned seed)
{
    // A fixed seed gives the same samples on each run. The cast below keeps the low 8 or 16 bits
    // of each number drawn.
    std::mt19937 rng(seed);
    std::vector<Tile> tiles(kTiles);
    for (Tile &t : tiles) {
        auto *d = t.writableData(false);
        for (int i = 0; i < 4096; ++i)
            d[i] = static_cast<typename Tile::Sample>(rng());
        t.modified = 0;
    }
    return tiles;
}

// Each set has its own seed, so destination, source and mask are unrelated data.
struct Sets {
    std::vector<Tile8> a8 = randomTiles<Tile8>(1), b8 = randomTiles<Tile8>(2), m8 = randomTiles<Tile8>(3);
    std::vector<Tile16> a16 = randomTiles<Tile16>(4), b16 = randomTiles<Tile16>(5), m16 = randomTiles<Tile16>(6);
};

Sets &sets()
{
    // Built on the first call and kept until the program ends, which the pointers and references
    // held by the registered benchmarks depend on.
    static Sets s;
    return s;
}

void memcpyTiles(benchmark::State &state, int bytes)
{
    // Widening to size_t comes before the multiplication. The buffers hold 262144 bytes at 8 bits
    // and 524288 at 16.
    std::vector<uint8_t> src(size_t(kTiles) * bytes, 0x5A), dst(src.size());
    for (auto _ : state) {
        for (int t = 0; t < kTiles; ++t)
            std::memcpy(dst.data() + size_t(t) * bytes, src.data() + size_t(t) * bytes, size_t(bytes));
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kTiles) * bytes);
}

// vectorRoad: the MMX switch while the operation runs (the mix kernels' vector
// forms; the other arithmetic has one form).
template <class Tile>
void tileOp(benchmark::State &state, const std::vector<Tile> *dst, std::function<void(Tile &, int)> op, int vectorRoad)
{
    // The switch is global, so it is put back after the loop; otherwise the setting would carry
    // over into the next benchmark.
    const int saved = theGlobal.useMMX;
    theGlobal.useMMX = vectorRoad;
    for (auto _ : state) {
        for (int t = 0; t < kTiles; ++t) {
            // Copying leaves the shared tile as it was, so each pass starts from the same samples.
            // Making and destroying the copy are both timed.
            Tile d((*dst)[t]);
            op(d, t);
            benchmark::DoNotOptimize(d.block);
        }
    }
    theGlobal.useMMX = saved;
    state.SetBytesProcessed(state.iterations() * int64_t(kTiles) * Tile::kBlockBytes);
}

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The base class still prints the usual console lines; the loop below only records.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const auto rate = r.counters.find("bytes_per_second");
            // Stored in units of a million bytes a second. A name reported again overwrites its
            // earlier value.
            if (!r.error_occurred && rate != r.counters.end())
                rates[r.benchmark_name()] = rate->second.value / 1e6;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char **argv)
{
    Sets &s = sets();
    benchmark::RegisterBenchmark("Memcpy/8bit", memcpyTiles, 4096);
    benchmark::RegisterBenchmark("Memcpy/16bit", memcpyTiles, 8192);
    // Each entry pairs a name with an operation on d, the fresh copy of tile t. The weight tile is
    // constructed inside the call and so is timed. The second mask of the ratio mix is the next
    // tile's, with tile 63 wrapping round to tile 0.
    const std::pair<const char *, std::function<void(Tile8 &, int)>> ops8[] = {
        {"BlendMasked/8bit", [&s](Tile8 &d, int t) { d.blendMasked(s.b8[t], s.m8[t]); }},
        {"BlendByWeight/8bit", [&s](Tile8 &d, int t) { d.blendMasked(s.b8[t], Tile8(0x6000)); }},
        {"MixByMaskRatio/8bit",
         [&s](Tile8 &d, int t) { d.mixByMaskRatio(s.a8[t], s.b8[t], s.m8[t], s.m8[(t + 1) % kTiles], s.b8[t]); }},
        {"Multiply/8bit", [&s](Tile8 &d, int t) { d.multiply(s.b8[t]); }},
    };
    const std::pair<const char *, std::function<void(Tile16 &, int)>> ops16[] = {
        {"BlendMasked/16bit", [&s](Tile16 &d, int t) { d.blendMasked(s.b16[t], s.m16[t]); }},
        {"BlendByWeight/16bit", [&s](Tile16 &d, int t) { d.blendMasked(s.b16[t], Tile16(0x6000)); }},
        {"AddMaskShare/16bit",
         [&s](Tile16 &d, int t) {
             // The result tile is new on each call, so its construction and release count in this
             // figure.
             Tile16 out;
             d.addMaskShare(s.b16[t], out);
         }},
        {"Multiply/16bit", [&s](Tile16 &d, int t) { d.multiply(s.b16[t]); }},
        {"DivideBy/16bit", [&s](Tile16 &d, int t) { d.divideBy(s.b16[t]); }},
        {"Screen/16bit", [&s](Tile16 &d, int t) { d.screen(s.b16[t]); }},
        {"Add/16bit", [&s](Tile16 &d, int t) { d.add(s.b16[t], false); }},
    };
    for (int vectorRoad : {0, 1}) {
        const std::string form = vectorRoad ? "/vector" : "/plain";
        for (const auto &op : ops8)
            benchmark::RegisterBenchmark((op.first + form).c_str(), tileOp<Tile8>, &s.a8, op.second, vectorRoad);
        for (const auto &op : ops16)
            benchmark::RegisterBenchmark((op.first + form).c_str(), tileOp<Tile16>, &s.a16, op.second, vectorRoad);
    }

    // Takes the library's own flags out of argv, so what is left over is unrecognized and ends the
    // program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nMB/s of destination tile bytes (x memcpy of the same bytes)\n");
    std::printf("%-28s %10s %9s\n", "operation", "MB/s", "x memcpy");
    auto row = [&](const std::string &name, const std::string &ref) {
        // A benchmark that was filtered out has no entry, and the lookup yields 0. The test on
        // copy then prints 0.000 instead of dividing by zero. With 3000 MB/s against a memcpy of
        // 12000, the last column shows 0.250.
        const double r = reporter.rates[name], copy = reporter.rates[ref];
        std::printf("%-28s %10.0f %9.3f\n", name.c_str(), r, copy > 0 ? r / copy : 0.0);
    };
    row("Memcpy/8bit", "Memcpy/8bit");
    for (const char *form : {"/plain", "/vector"})
        for (const auto &op : ops8)
            row(op.first + std::string(form), "Memcpy/8bit");
    // The 16-bit rows are measured against the 8192-byte copy, so both sides of the ratio handle
    // tiles of the same size.
    row("Memcpy/16bit", "Memcpy/16bit");
    for (const char *form : {"/plain", "/vector"})
        for (const auto &op : ops16)
            row(op.first + std::string(form), "Memcpy/16bit");
    benchmark::Shutdown();
    return 0;
}
