// Saving and loading the body of a 6000 x 4000 8-bit tiled plane (version 3)
// of a real photograph (the first plane of an enlargement tools/bench has
// unpacked) and of synthetic photo-like samples, beside memcpy of the same 24,000,000 raw
// bytes and zlib level 1 compressing and uncompressing the same 64 x 64 tiles
// one by one, in the same run. The first save codes every tile and
// leaves the packable ones packed; a second save of the unchanged plane
// writes the packed records as they are. The summary gives MB/s of raw
// samples, the ratio to memcpy, the body size and the packed memory use as
// shares of the raw bytes; then the body read of each photograph of the
// 6000 x 4000 set (its first plane) beside zlib level 1 on its tiles.
#include "framework/bitmap/nbit/FBitmapNBit.h"
#include "framework/core/BuffArc.h"
#include "framework/tiles/Plane8.h"

#include "bench/Photos.h"
#include "bench/RunKey.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace QZ;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr double kRaw = double(kWidth) * kHeight;

// The real photograph's first plane (empty without the photographs).
std::vector<uint8_t> realPhoto()
{
    qzbench::Photo p;
    if (!qzbench::readPnm(qzbench::largePhotoPath("astronaut"), p) || p.width != kWidth || p.height != kHeight)
        return {};
    return std::move(p.planes[0]);
}

// Smooth gradients and soft waves with fine noise on top; or the real one.
const std::vector<uint8_t> &photo(bool real)
{
    static std::vector<uint8_t> r = realPhoto();
    if (real)
        return r;
    static std::vector<uint8_t> s = [] {
        std::vector<uint8_t> v(size_t(kWidth) * kHeight);
        std::mt19937 rng(1);
        std::normal_distribution<double> noise(0.0, 1.5);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double u = x / double(kWidth), w = y / double(kHeight);
                double f = 0.45 + 0.25 * u - 0.15 * w + 0.08 * std::sin(40.0 * u + 17.0 * w) +
                           0.05 * std::cos(70.0 * w - 23.0 * u) + 0.04 * std::sin(120.0 * u * w);
                f = f * 255.0 + noise(rng);
                v[size_t(y) * kWidth + x] = static_cast<uint8_t>(f < 0 ? 0 : f > 255 ? 255 : f);
            }
        return v;
    }();
    return s;
}

std::unique_ptr<FBitmap8Bit> planeOf(const std::vector<uint8_t> &samples)
{
    auto b = std::make_unique<FBitmap8Bit>(kWidth, kHeight, 0);
    Plane8 p(kWidth, kHeight, 0);
    p.allocate(false);
    std::memcpy(p.data, samples.data(), samples.size());
    b->writeRect8Impl({0, 0}, {0, 0}, kWidth, kHeight, p, 0);
    return b;
}
std::unique_ptr<FBitmap8Bit> plane(bool real) { return planeOf(photo(real)); }

std::map<std::string, double> rates; // MB/s of raw samples
std::map<std::string, double> shares;

void note(benchmark::State &state, bool) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRaw)); }

void BM_Memcpy(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    const std::vector<uint8_t> &src = photo(real);
    std::vector<uint8_t> dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    note(state, real);
}
BENCHMARK_CAPTURE(BM_Memcpy, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Memcpy, synthetic, false)->Unit(benchmark::kMillisecond);

// zlib's reference on what the body codes: each 64 x 64 tile (smaller at the
// right and bottom edges) compressed on its own, and uncompressed again.
struct ZlibTiles {
    std::vector<std::vector<uint8_t>> raw, coded;
    size_t codedBytes = 0;
};

ZlibTiles makeZlibTiles(const std::vector<uint8_t> &src);

const ZlibTiles &zlibTiles(bool real)
{
    static ZlibTiles zs[2];
    static bool made[2] = {};
    ZlibTiles &z = zs[real];
    if (!made[real]) {
        made[real] = true;
        z = makeZlibTiles(photo(real));
    }
    return z;
}

ZlibTiles makeZlibTiles(const std::vector<uint8_t> &src)
{
    {
        ZlibTiles t;
        for (int y = 0; y < kHeight; y += 64)
            for (int x = 0; x < kWidth; x += 64) {
                const int w = std::min(64, kWidth - x), h = std::min(64, kHeight - y);
                std::vector<uint8_t> tile(size_t(w) * h);
                for (int r = 0; r < h; ++r)
                    std::memcpy(tile.data() + size_t(r) * w, src.data() + size_t(y + r) * kWidth + x, size_t(w));
                std::vector<uint8_t> out(compressBound(uLong(tile.size())));
                uLongf n = uLongf(out.size());
                compress2(out.data(), &n, tile.data(), uLong(tile.size()), 1);
                out.resize(n);
                t.codedBytes += n;
                t.raw.push_back(std::move(tile));
                t.coded.push_back(std::move(out));
            }
        return t;
    }
}

void BM_Zlib1Tiles(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    const ZlibTiles &z = zlibTiles(real);
    std::vector<uint8_t> out(compressBound(64 * 64));
    for (auto _ : state) {
        for (const std::vector<uint8_t> &tile : z.raw) {
            uLongf n = uLongf(out.size());
            compress2(out.data(), &n, tile.data(), uLong(tile.size()), 1);
            benchmark::DoNotOptimize(out.data());
        }
    }
    note(state, real);
    shares[std::string(real ? "real" : "synthetic") + " zlib 1 per tile size"] = double(z.codedBytes) / kRaw;
}
BENCHMARK_CAPTURE(BM_Zlib1Tiles, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Zlib1Tiles, synthetic, false)->Unit(benchmark::kMillisecond);

void BM_ZlibUncompressTiles(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    const ZlibTiles &z = zlibTiles(real);
    std::vector<uint8_t> out(64 * 64);
    for (auto _ : state) {
        for (const std::vector<uint8_t> &coded : z.coded) {
            uLongf n = uLongf(out.size());
            uncompress(out.data(), &n, coded.data(), uLong(coded.size()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    note(state, real);
}
BENCHMARK_CAPTURE(BM_ZlibUncompressTiles, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ZlibUncompressTiles, synthetic, false)->Unit(benchmark::kMillisecond);

void BM_SaveFirst(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    auto original = plane(real);
    int64_t size = 0;
    double packed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A copy sharing the original's blocks: packing it leaves the
        // original's tiles open for the next round.
        std::unique_ptr<FBitmapNBit8> copy(original->duplicate());
        BuffArc arc(30000000, 1 << 20);
        arc.version = 3;
        state.ResumeTiming();
        copy->saveBody(arc, nullptr, nullptr);
        state.PauseTiming();
        size = arc.size();
        packed = copy->memoryUse() / kRaw;
        copy.reset();
        state.ResumeTiming();
    }
    note(state, real);
    shares[std::string(real ? "real" : "synthetic") + " body size"] = double(size) / kRaw;
    shares[std::string(real ? "real" : "synthetic") + " packed memory use"] = packed;
}
BENCHMARK_CAPTURE(BM_SaveFirst, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveFirst, synthetic, false)->Unit(benchmark::kMillisecond);

void BM_SaveAgain(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    auto b = plane(real);
    BuffArc first(30000000, 1 << 20);
    first.version = 3;
    b->saveBody(first, nullptr, nullptr);
    for (auto _ : state) {
        BuffArc arc(30000000, 1 << 20);
        arc.version = 3;
        b->saveBody(arc, nullptr, nullptr);
        benchmark::DoNotOptimize(arc.data());
    }
    note(state, real);
}
BENCHMARK_CAPTURE(BM_SaveAgain, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveAgain, synthetic, false)->Unit(benchmark::kMillisecond);

const BuffArc &savedBody(bool real)
{
    static BuffArc arcs[2] = {BuffArc(30000000, 1 << 20), BuffArc(30000000, 1 << 20)};
    BuffArc &arc = arcs[real];
    if (arc.size() == 0) {
        arc.version = 3;
        plane(real)->saveBody(arc, nullptr, nullptr);
    }
    return arc;
}

// readBody of a saved body, and with out every sample read into it (which
// decodes the tiles loading left packed): the archive copy and the bitmap's
// end are not timed (zlib's side times its uncompressing alone too).
void timeReadBody(benchmark::State &state, const BuffArc &body, Plane8 *out = nullptr)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto in = std::make_unique<BuffArc>(body.size(), 1 << 20);
        in->write(body.data(), body.size());
        in->seek(0);
        in->version = 3;
        auto b = std::make_unique<FBitmap8Bit>(kWidth, kHeight, 0);
        state.ResumeTiming();
        b->readBody(*in, nullptr);
        if (out) {
            b->readRect8Impl({0, 0}, {0, 0}, kWidth, kHeight, *out);
            benchmark::DoNotOptimize(out->data);
        }
        benchmark::DoNotOptimize(b->superBlocks);
        state.PauseTiming();
        b.reset();
        in.reset();
        state.ResumeTiming();
    }
}

void BM_Load(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    timeReadBody(state, savedBody(real));
    note(state, real);
}
BENCHMARK_CAPTURE(BM_Load, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, synthetic, false)->Unit(benchmark::kMillisecond);

void BM_LoadAndRead(benchmark::State &state, bool real)
{
    if (real && photo(true).empty()) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    // Loading leaves packable tiles packed; reading every sample decodes them.
    Plane8 out(kWidth, kHeight, 0);
    timeReadBody(state, savedBody(real), &out);
    note(state, real);
}
BENCHMARK_CAPTURE(BM_LoadAndRead, real, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadAndRead, synthetic, false)->Unit(benchmark::kMillisecond);

// The body read on each photograph of the 6000 x 4000 set (its first plane)
// beside zlib level 1 uncompressing the same tiles.
struct PhotoBody {
    std::string name;
    ZlibTiles zlib;
    BuffArc body{30000000, 1 << 20};
};
std::vector<std::unique_ptr<PhotoBody>> photoBodies()
{
    std::vector<std::unique_ptr<PhotoBody>> all;
    for (const char *name : qzbench::photoNames) {
        qzbench::Photo p;
        if (!qzbench::readPnm(qzbench::largePhotoPath(name), p) || p.width != kWidth || p.height != kHeight)
            continue;
        auto one = std::make_unique<PhotoBody>();
        one->name = name;
        one->zlib = makeZlibTiles(p.planes[0]);
        one->body.version = 3;
        planeOf(p.planes[0])->saveBody(one->body, nullptr, nullptr);
        all.push_back(std::move(one));
    }
    return all;
}

void BM_LoadPhoto(benchmark::State &state, const PhotoBody *p)
{
    timeReadBody(state, p->body);
    note(state, true);
}

void BM_LoadAndReadPhoto(benchmark::State &state, const PhotoBody *p)
{
    Plane8 out(kWidth, kHeight, 0);
    timeReadBody(state, p->body, &out);
    note(state, true);
}

void BM_ZlibUncompressPhoto(benchmark::State &state, const PhotoBody *p)
{
    std::vector<uint8_t> out(64 * 64);
    for (auto _ : state) {
        for (const std::vector<uint8_t> &coded : p->zlib.coded) {
            uLongf n = uLongf(out.size());
            uncompress(out.data(), &n, coded.data(), uLong(coded.size()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    note(state, true);
}

// Collects MB/s per benchmark for the summary.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            auto it = r.counters.find("bytes_per_second");
            if (it != r.counters.end() && !qzbench::runKey(r).empty())
                rates[qzbench::runKey(r)] = it->second.value / 1e6;
        }
    }
};

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::unique_ptr<PhotoBody>> bodies = photoBodies();
    for (const auto &p : bodies) {
        benchmark::RegisterBenchmark(("BM_LoadPhoto/" + p->name).c_str(), BM_LoadPhoto, p.get())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_LoadAndReadPhoto/" + p->name).c_str(), BM_LoadAndReadPhoto, p.get())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_ZlibUncompressPhoto/" + p->name).c_str(), BM_ZlibUncompressPhoto, p.get())
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Summary reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n6000 x 4000 8-bit plane (%.0f raw bytes)\n", kRaw);
    for (const auto &r : rates) {
        const std::string set = r.first.substr(r.first.find('/'));
        if (!rates.count("BM_Memcpy" + set))
            continue; // a photograph of the set: in its own lines below
        const double mem = rates["BM_Memcpy" + set];
        std::printf("  %-34s %9.1f MB/s  %6.3f x memcpy\n", r.first.c_str(), r.second, mem > 0 ? r.second / mem : 0.0);
    }
    for (const char *set : {"/real", "/synthetic"}) {
        const std::string n = set;
        const double z = rates.count("BM_ZlibUncompressTiles" + n) ? rates["BM_ZlibUncompressTiles" + n] : 0;
        const double zc = rates.count("BM_Zlib1Tiles" + n) ? rates["BM_Zlib1Tiles" + n] : 0;
        auto rate = [&](const char *b) { return rates.count(b + n) ? rates[b + n] : 0.0; };
        std::printf("  ratios%-11s load and read / zlib-1 uncompress %6.2f   load / zlib-1 uncompress %6.2f   "
                    "first save / zlib-1 compress %6.2f\n",
                    set, z > 0 ? rate("BM_LoadAndRead") / z : 0.0, z > 0 ? rate("BM_Load") / z : 0.0,
                    zc > 0 ? rate("BM_SaveFirst") / zc : 0.0);
    }
    for (const auto &p : bodies) {
        const double z = rates.count("BM_ZlibUncompressPhoto/" + p->name) ? rates["BM_ZlibUncompressPhoto/" + p->name] : 0;
        const double l = rates.count("BM_LoadPhoto/" + p->name) ? rates["BM_LoadPhoto/" + p->name] : 0;
        const double lr = rates.count("BM_LoadAndReadPhoto/" + p->name) ? rates["BM_LoadAndReadPhoto/" + p->name] : 0;
        std::printf("  photograph %-10s load and read / zlib-1 uncompress %6.2f (target 5)   load / zlib-1 uncompress "
                    "%6.2f   body %5.1f %% of raw, zlib-1 %5.1f %%\n",
                    p->name.c_str(), z > 0 ? lr / z : 0.0, z > 0 ? l / z : 0.0, 100.0 * p->body.size() / kRaw,
                    100.0 * double(p->zlib.codedBytes) / kRaw);
    }
    for (const auto &s : shares)
        std::printf("  %-22s %6.1f %% of raw\n", s.first.c_str(), 100.0 * s.second);
    benchmark::Shutdown();
    return 0;
}
