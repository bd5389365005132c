// The block compositors on whole 64x64 tiles with samples (copy, multiply,
// add, and hue on three planes), on the plain road and on the vector road
// (MMX and SSE switches on), each beside memcpy of the bytes it writes,
// measured in the same run. With repetitions the summary takes the best run
// of each row; interleaved (--benchmark_enable_random_interleaving), a busy
// moment of the machine spreads over all rows. A call starts as the compose
// front ends start it: dst a shared copy of the backdrop (the colour outputs
// uniform 0).
#include "framework/core/QZGlobal.h"
#include "framework/kernels/blend/BlendCodes.h"
#include "framework/kernels/blend/BlendColor.h"
#include "framework/kernels/blend/BlendTiles.h"
#include "framework/tiles/TileAliases.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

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

// The road for one benchmark, the switches put back afterwards.
class Road {
public:
    explicit Road(bool vector) : mmx(theGlobal.useMMX), sse(theGlobal.useSSE)
    {
        theGlobal.useMMX = theGlobal.useSSE = vector ? 1 : 0;
    }
    ~Road()
    {
        theGlobal.useMMX = mmx;
        theGlobal.useSSE = sse;
    }

private:
    int mmx, sse;
};

void copyBytes(benchmark::State &state, int bytes)
{
    std::vector<uint8_t> a(static_cast<size_t>(bytes), 7), b(static_cast<size_t>(bytes));
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

template <class Tile> void blendPlane(benchmark::State &state, unsigned code, bool vector)
{
    const Road road(vector);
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

template <class Tile> void blendColour(benchmark::State &state, unsigned code, bool vector)
{
    const Road road(vector);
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

struct Row {
    const char *label;
    int depth;
    unsigned code;
    bool colour;
    int bytes() const { return (colour ? 3 : 1) * (depth == 16 ? 8192 : 4096); }
    std::string name(const char *road) const
    {
        return "Blend" + std::to_string(depth) + "/" + std::to_string(code) + "/" + road;
    }
};

const Row kRows[] = {
    {"copy", 16, BlendTypeCopy, false},     {"multiply", 16, BlendTypeMultiply, false}, {"add", 16, BlendTypeAdd, false},
    {"hue", 16, BlendTypeHue, true},        {"copy", 8, BlendTypeCopy, false},          {"multiply", 8, BlendTypeMultiply, false},
    {"add", 8, BlendTypeAdd, false},        {"hue", 8, BlendTypeHue, true},
};

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            const auto rate = r.counters.find("bytes_per_second");
            if (!r.error_occurred && rate != r.counters.end()) {
                // The best of repeated runs (--benchmark_repetitions): the
                // one least disturbed by other work on the machine.
                double &best = rates[r.benchmark_name()];
                best = std::max(best, rate->second.value / 1e6);
            }
        }
    }
    double rate(const std::string &name) const
    {
        const auto it = rates.find(name);
        return it == rates.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> rates;
};

void printSummary(const SummaryReporter &rep)
{
    std::printf("\nMB/s of result bytes; ratios from this run (memcpy of the same bytes, vector over plain)\n");
    std::printf("%-10s %5s %6s %10s %10s %10s %10s %10s %9s\n", "code", "bits", "bytes", "memcpy", "plain", "vector",
                "plain/cpy", "vec/cpy", "vec/plain");
    for (const Row &r : kRows) {
        const double copy = rep.rate("Memcpy/" + std::to_string(r.bytes()));
        const double plain = rep.rate(r.name("plain")), vector = rep.rate(r.name("vector"));
        std::printf("%-10s %5d %6d %10.0f %10.0f %10.0f %10.3f %10.3f %9.2f\n", r.label, r.depth, r.bytes(), copy, plain,
                    vector, copy > 0 ? plain / copy : 0.0, copy > 0 ? vector / copy : 0.0,
                    plain > 0 ? vector / plain : 0.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (int bytes : {4096, 8192, 12288, 24576})
        benchmark::RegisterBenchmark(("Memcpy/" + std::to_string(bytes)).c_str(), copyBytes, bytes);
    for (const Row &r : kRows) {
        for (bool vector : {false, true}) {
            const std::string name = r.name(vector ? "vector" : "plain");
            if (r.colour)
                benchmark::RegisterBenchmark(name.c_str(), r.depth == 16 ? blendColour<Tile16> : blendColour<Tile8>,
                                             r.code, vector);
            else
                benchmark::RegisterBenchmark(name.c_str(), r.depth == 16 ? blendPlane<Tile16> : blendPlane<Tile8>,
                                             r.code, vector);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
