// Rotating a 4000 x 3000 8-bit RGB layer by 30 degrees: the quick preview
// rotation, one 64-row band of the full-quality refinement into it, and the
// full bilinear rotation, beside memcpy of the layer's bytes in the same run.
// The interactive rotation wants the preview at most a quarter of the full
// rotation's time.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/Transform.h"

#include "bench/RunKey.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
using Point = FBitmap::Point;
const float kAngle = 0.5235988f;

// Photo-like rows: gradients with a little noise.
FBitmap &layer()
{
    static std::unique_ptr<FBitmap> b;
    if (!b) {
        b.reset(new FBitmapRGB(kWidth, kHeight, 0, 8, true));
        std::vector<std::vector<uint16_t>> rows(3, std::vector<uint16_t>(kWidth));
        uint32_t noise = 12345;
        for (int y = 0; y < kHeight; ++y) {
            const uint16_t *p[3];
            for (int c = 0; c < 3; ++c) {
                for (int x = 0; x < kWidth; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    rows[c][x] = static_cast<uint16_t>(((x * (c + 1) + y) % 4000) * 16 + (noise >> 28) * 257);
                }
                p[c] = rows[c].data();
            }
            b->writeSpan(Point(0, y), kWidth, p, false);
        }
    }
    return *b;
}

void BM_RotatePreview(benchmark::State &state)
{
    FBitmap &src = layer();
    for (auto _ : state) {
        std::unique_ptr<FBitmap> t(rotatePreview(src, std::sin(kAngle), std::cos(kAngle), true));
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_RotatePreview)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One idle step of the refinement: 64 rows through the middle of the preview.
void BM_RefineBand(benchmark::State &state)
{
    FBitmap &src = layer();
    std::unique_ptr<FBitmap> t(rotatePreview(src, std::sin(kAngle), std::cos(kAngle), true));
    const int first = (t->height / 2) & ~63;
    for (auto _ : state) {
        rotateRows(src, *t, std::sin(kAngle), std::cos(kAngle), first, first + 63, true, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RefineBand)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RotateFull(benchmark::State &state)
{
    FBitmap &src = layer();
    for (auto _ : state) {
        std::unique_ptr<FBitmap> t(rotate(src, std::sin(kAngle), std::cos(kAngle), true, 0, nullptr));
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_RotateFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MemcpyLayer(benchmark::State &state)
{
    std::vector<uint8_t> a(size_t(kWidth) * kHeight * 3, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyLayer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return qzbench::runWithRatios(argc, argv, [](std::map<std::string, double> &seconds) {
        const double copy = seconds["BM_MemcpyLayer"];
        const double full = seconds["BM_RotateFull"];
        std::printf("\nratios in this run (time / memcpy of the layer's bytes; preview / full rotation, target <= 0.25)\n");
        for (const char *name : {"BM_RotatePreview", "BM_RefineBand", "BM_RotateFull"}) {
            const double t = seconds[name];
            std::printf("%-18s %8.2f\n", name, copy > 0 ? t / copy : 0.0);
        }
        const double preview = seconds["BM_RotatePreview"];
        std::printf("preview / full     %8.3f\n", full > 0 ? preview / full : 0.0);
    });
}
