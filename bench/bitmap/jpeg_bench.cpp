// JPEG storage of layer pixels on a 6000 x 4000 picture (a real photograph
// enlarged, when tools/bench has unpacked them, and a synthetic photo-like
// one): the plane decoder and encoder (libjpeg plus the band moves into and
// out of the tiled planes) beside the library's own djpeg and cjpeg on the
// same file in the same run. The ratio is our overhead over the codec.
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"

#include "bench/Photos.h"
#include "bench/RunKey.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

constexpr int kW = 6000, kH = 4000;

struct Photo {
    std::unique_ptr<FBitmapRGB> bitmap;
    std::string jpeg;
    std::string jpegPath, ppmPath;
    bool ok = false;

    // real: the enlarged photograph `name`; otherwise the synthetic picture.
    Photo(const char *name, bool real)
    {
        bitmap.reset(new FBitmapRGB(kW, kH, 1, 8, true));
        std::string ppm = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
        const size_t head = ppm.size();
        ppm.resize(head + static_cast<size_t>(kW) * kH * 3);
        qzbench::Photo real8;
        if (real && !(qzbench::readPnm(qzbench::largePhotoPath(name), real8) && real8.width == kW &&
                      real8.height == kH && real8.planes.size() == 3))
            return;
        uint32_t seed = 1;
        for (int c = 0; c < 3; ++c) {
            Plane8 p(kW, kH);
            p.allocate(false);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const size_t at = static_cast<size_t>(y) * kW + x;
                    seed = seed * 1103515245u + 12345u;
                    // Smooth shading with a little grain, like a photo.
                    const int v = real ? real8.planes[size_t(c)][at]
                                       : 40 + (x * 120) / kW + (y * 60) / kH + c * 10 + static_cast<int>((seed >> 16) & 7);
                    p.data[at] = static_cast<uint8_t>(v);
                    ppm[head + at * 3 + c] = static_cast<char>(v);
                }
            bitmap->childAt(c)->writeRect8(FBitmap::Point(0, 0), FBitmap::Point(0, 0), kW, kH, p, false);
        }
        BuffArc out;
        encodeJpegPlanes(*bitmap, out, nullptr, nullptr);
        jpeg.assign(reinterpret_cast<const char *>(out.data()), out.size());
        const char *tmp = std::getenv("TMPDIR");
        const std::string dir = std::string(tmp ? tmp : "/tmp") + "/qz_jpeg_bench_" + name;
        jpegPath = dir + ".jpg";
        ppmPath = dir + ".ppm";
        std::ofstream(jpegPath, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
        std::ofstream(ppmPath, std::ios::binary).write(ppm.data(), static_cast<std::streamsize>(ppm.size()));
        ok = true;
    }
    ~Photo()
    {
        if (!ok)
            return;
        std::remove(jpegPath.c_str());
        std::remove(ppmPath.c_str());
    }
};

// The real photograph of the set, and the synthetic picture.
Photo &photo(bool real)
{
    static Photo r("astronaut", true), s("synthetic", false);
    return real ? r : s;
}

void tool(benchmark::State &state, const std::string &command)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("tool failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_DecodePlanes(benchmark::State &state, bool real)
{
    Photo &p = photo(real);
    if (!p.ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    for (auto _ : state) {
        MemArc a(const_cast<char *>(p.jpeg.data()), static_cast<int>(p.jpeg.size()));
        std::unique_ptr<FBitmap> b(decodeJpegPlanes(a, nullptr, nullptr, static_cast<int>(p.jpeg.size())));
        if (!b)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_Djpeg(benchmark::State &state, bool real)
{
    if (!photo(real).ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    tool(state, "djpeg -pnm -outfile /dev/null " + photo(real).jpegPath);
}

void BM_EncodePlanes(benchmark::State &state, bool real)
{
    Photo &p = photo(real);
    if (!p.ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    for (auto _ : state) {
        BuffArc out(1 << 22, 1 << 22);
        if (!encodeJpegPlanes(*p.bitmap, out, nullptr, nullptr))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_Cjpeg(benchmark::State &state, bool real)
{
    if (!photo(real).ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    tool(state, "cjpeg -outfile /dev/null " + photo(real).ppmPath);
}

// Times kept for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (!r.error_occurred && r.iterations > 0 && !qzbench::runKey(r).empty())
                seconds[qzbench::runKey(r)] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    for (const char *set : {"real", "synthetic"}) {
        const bool real = set[0] == 'r';
        const std::string n = set;
        benchmark::RegisterBenchmark(("DecodePlanes/" + n).c_str(), BM_DecodePlanes, real)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Djpeg/" + n).c_str(), BM_Djpeg, real)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("EncodePlanes/" + n).c_str(), BM_EncodePlanes, real)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("Cjpeg/" + n).c_str(), BM_Cjpeg, real)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios in this run (time, ours / the library's tool)\n");
    for (const char *set : {"real", "synthetic"}) {
        const std::string n = set;
        auto ratio = [&](const std::string &a, const std::string &b) {
            const auto x = reporter.seconds.find(a + "/" + n), y = reporter.seconds.find(b + "/" + n);
            return x == reporter.seconds.end() || y == reporter.seconds.end() || y->second <= 0 ? 0.0
                                                                                                : x->second / y->second;
        };
        std::printf("%-9s decode planes / djpeg %5.2f   encode planes / cjpeg %5.2f\n", set,
                    ratio("DecodePlanes", "Djpeg"), ratio("EncodePlanes", "Cjpeg"));
    }
    benchmark::Shutdown();
    return 0;
}
