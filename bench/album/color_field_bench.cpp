// The colour dialog's field rebuilt (65,536 colours through the colour
// correction) beside memcpy of its 196,608 bytes in the same run.
#include "album/dialogs/ColorField.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

void FieldRebuild(benchmark::State &state)
{
    std::vector<uint8_t> bits(ColorField::kBytes);
    int value = 0;
    for (auto _ : state) {
        // The second argument steps through 1, 2 and 3 and the third through 0 to 255, so no round
        // repeats the arguments of the one before: round 300 passes 1 and 44.
        ColorField::build(bits.data(), 1 + value % 3, value & 255);
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
        ++value;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ColorField::kBytes);
}
BENCHMARK(FieldRebuild);

void MemcpyReference(benchmark::State &state)
{
    // Constructing the vectors writes both buffers before timing starts, which keeps the cost of
    // first touching their memory out of the measured copies.
    std::vector<uint8_t> from(ColorField::kBytes, 0x5A), to(ColorField::kBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ColorField::kBytes);
}
BENCHMARK(MemcpyReference);

} // namespace

BENCHMARK_MAIN();
