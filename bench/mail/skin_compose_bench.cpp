// Composing an 800 x 600 plane set (three colour planes) into a window-sized
// back-buffer through a soft mask and through a uniform mask of 255, on the
// vector roads (the graphics base's MMX switch) and the plain ones, beside
// memcpy of the bytes the composition writes (three planes and the mask),
// in the same run.
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/SkinPlane8.h"

#include "bench/RunKey.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace QZ;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int64_t kBytes = int64_t(kWidth) * kHeight * 4;

SkinPlane8 noise(unsigned seed, int lo, int hi)
{
    SkinPlane8 p(kWidth, kHeight, 0);
    p.allocate(false);
    uint32_t r = seed * 2654435761u;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        r = r * 1664525u + 1013904223u;
        p.data[i] = static_cast<uint8_t>(lo + (((i % kWidth) + (r >> 28)) % (hi - lo + 1)));
    }
    return p;
}

void BM_Compose(benchmark::State &state, bool soft, bool vector)
{
    SkinGraphics &g = SkinGraphics::instance();
    const bool saved = g.useMMX;
    g.useMMX = vector;
    SkinPlaneSet source, back, dest;
    source.count = back.count = 3;
    for (int c = 0; c < 3; ++c) {
        source[c] = noise(c + 1, 0, 255);
        back[c] = noise(c + 7, 0, 255);
    }
    // A soft mask of every coverage over a back-buffer mask of every
    // coverage: no run a shortcut takes.
    const SkinPlane8 mask = soft ? noise(11, 1, 254) : SkinPlane8(kWidth, kHeight, 255);
    const SkinPlane8 backMask = noise(13, 1, 254);
    SkinPlane8 destMask;
    for (auto _ : state) {
        state.PauseTiming();
        dest = back;
        destMask = backMask;
        state.ResumeTiming();
        composePlaneSet(dest, destMask, SkinPlane8::Point(0, 0), source, mask);
        benchmark::DoNotOptimize(dest[0].data);
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
    g.useMMX = saved;
}
BENCHMARK_CAPTURE(BM_Compose, soft / vector, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compose, full / vector, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compose, soft / plain, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compose, full / plain, false, false)->Unit(benchmark::kMillisecond);

void BM_MemcpySameBytes(benchmark::State &state)
{
    std::vector<uint8_t> a(static_cast<size_t>(kBytes), 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qzbench::runWithRatios(argc, argv, [](std::map<std::string, double> &seconds) {
        const double copy = seconds["BM_MemcpySameBytes"];
        std::printf("\nratios in this run (time, compose / memcpy of the composed bytes; targets 20 soft, 2 full)\n");
        // The names as the capture macro spells them.
        for (const char *set : {"soft / vector", "full / vector", "soft / plain", "full / plain"}) {
            const double t = seconds[std::string("BM_Compose/") + set];
            std::printf("%-14s %6.2f\n", set, copy > 0 ? t / copy : 0.0);
        }
    });
}
