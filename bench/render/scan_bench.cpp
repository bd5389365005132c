// The exact-area scan converter into an 8-bit plane (a disc of 256 edges and
// a glyph-sized star that crosses itself), beside the integer fill of the
// same shapes and memset of the plane's bytes, measured in the same run.
#include "framework/core/Polygon.h"
#include "framework/tiles/Plane8.h"
#include "framework/tiles/PolyFill.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace QZ;

namespace {

// Times two ways of filling the same polygon into an 8-bit plane, with memset of 512 x 512 bytes
// as the yardstick. The shapes are built once per benchmark, before the timed loop, and passed to
// one of two helpers that own the plane. Each iteration clears the whole plane and then fills the
// shape, so the clear is part of both fill figures.
constexpr int kSide = 512;

TmpPolygon<float> disc()
{
    TmpPolygon<float> p(true);
    for (int i = 0; i < 256; ++i) {
        // Steps of 1/256 turn around (256, 256) with radius 240 keep the disc between 16 and 496,
        // inside the 512-wide plane.
        const double a = i * 2 * 3.14159265358979 / 256;
        p.append(TmpPoint<float>(static_cast<float>(256 + 240 * std::cos(a)),
                                 static_cast<float>(256 + 240 * std::sin(a))));
    }
    return p;
}

// A five-pointed star drawn in one stroke, 120 pixels across.
TmpPolygon<float> star()
{
    TmpPolygon<float> p(true);
    for (int i = 0; i < 5; ++i) {
        // Each step is 4π/5, or 144 degrees, so the stroke jumps to every second tip and crosses
        // itself, closing after two turns. The first point is the top tip at (64.3, 4.7).
        const double a = i * 4 * 3.14159265358979 / 5;
        p.append(TmpPoint<float>(static_cast<float>(64.3 + 60 * std::sin(a)),
                                 static_cast<float>(64.7 - 60 * std::cos(a))));
    }
    return p;
}

void scanInto(benchmark::State &state, const TmpPolygon<float> &shape, int side)
{
    Plane8 plane(side, side, 0);
    plane.allocate(true);
    for (auto _ : state) {
        // The rectangle's corners are inclusive, hence side - 1. Clearing first makes each pass
        // start from the same plane instead of the last pass's shape.
        plane.fillRect(IntRect(0, 0, side - 1, side - 1), 0, 255);
        plane.fillPolygonAA(shape, 255, true, nullptr, false);
        benchmark::DoNotOptimize(plane.data);
    }
    // Counts the whole plane, not the area covered: 262144 bytes a pass for the disc and 16384 for
    // the star.
    state.SetBytesProcessed(state.iterations() * side * side);
}

void fillInto(benchmark::State &state, const TmpPolygon<float> &shape, int side)
{
    Plane8 plane(side, side, 0);
    plane.allocate(true);
    // One work object serves all passes, so its construction stays outside the timing.
    PolyFillWork work;
    for (auto _ : state) {
        plane.fillRect(IntRect(0, 0, side - 1, side - 1), 0, 255);
        plane.fillPolygon(shape, nullptr, 255, &work);
        benchmark::DoNotOptimize(plane.data);
    }
    state.SetBytesProcessed(state.iterations() * side * side);
}

void BM_MemsetPlane512(benchmark::State &state)
{
    std::vector<uint8_t> b(kSide * kSide);
    for (auto _ : state) {
        std::memset(b.data(), static_cast<int>(state.iterations() & 0xFF), b.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_MemsetPlane512);

void BM_ScanDisc512(benchmark::State &state) { scanInto(state, disc(), kSide); }
BENCHMARK(BM_ScanDisc512);
void BM_IntegerFillDisc512(benchmark::State &state) { fillInto(state, disc(), kSide); }
BENCHMARK(BM_IntegerFillDisc512);
void BM_ScanStar128(benchmark::State &state) { scanInto(state, star(), 128); }
BENCHMARK(BM_ScanStar128);
void BM_IntegerFillStar128(benchmark::State &state) { fillInto(state, star(), 128); }
BENCHMARK(BM_IntegerFillStar128);

} // namespace

BENCHMARK_MAIN();
