// JPEG storage of layer pixels on a 6000 x 4000 photo: the plane decoder and
// encoder (libjpeg plus the band moves into and out of the tiled planes)
// beside the library's own djpeg and cjpeg on the same file in the same run.
// The ratio is our overhead over the codec.
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/tiles/MemArc.h"
#include "framework/tiles/Plane8.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using namespace QZ;

namespace {

constexpr int kW = 6000, kH = 4000;

struct Photo {
    std::unique_ptr<FBitmapRGB> bitmap;
    std::string jpeg;
    std::string jpegPath, ppmPath;

    Photo()
    {
        bitmap.reset(new FBitmapRGB(kW, kH, 1, 8, true));
        std::string ppm = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
        const size_t head = ppm.size();
        ppm.resize(head + static_cast<size_t>(kW) * kH * 3);
        uint32_t seed = 1;
        for (int c = 0; c < 3; ++c) {
            Plane8 p(kW, kH);
            p.allocate(false);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    seed = seed * 1103515245u + 12345u;
                    // Smooth shading with a little grain, like a photo.
                    const int v = 40 + (x * 120) / kW + (y * 60) / kH + c * 10 + static_cast<int>((seed >> 16) & 7);
                    p.data[static_cast<size_t>(y) * kW + x] = static_cast<uint8_t>(v);
                    ppm[head + (static_cast<size_t>(y) * kW + x) * 3 + c] = static_cast<char>(v);
                }
            bitmap->childAt(c)->writeRect8(FBitmap::Point(0, 0), FBitmap::Point(0, 0), kW, kH, p, false);
        }
        BuffArc out;
        encodeJpegPlanes(*bitmap, out, nullptr, nullptr);
        jpeg.assign(reinterpret_cast<const char *>(out.data()), out.size());
        const char *tmp = std::getenv("TMPDIR");
        const std::string dir = tmp ? tmp : "/tmp";
        jpegPath = dir + "/qz_jpeg_bench.jpg";
        ppmPath = dir + "/qz_jpeg_bench.ppm";
        std::ofstream(jpegPath, std::ios::binary).write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
        std::ofstream(ppmPath, std::ios::binary).write(ppm.data(), static_cast<std::streamsize>(ppm.size()));
    }
    ~Photo()
    {
        std::remove(jpegPath.c_str());
        std::remove(ppmPath.c_str());
    }
};

Photo &photo()
{
    static Photo p;
    return p;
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

void BM_DecodePlanes(benchmark::State &state)
{
    Photo &p = photo();
    for (auto _ : state) {
        MemArc a(const_cast<char *>(p.jpeg.data()), static_cast<int>(p.jpeg.size()));
        std::unique_ptr<FBitmap> b(decodeJpegPlanes(a, nullptr, nullptr, static_cast<int>(p.jpeg.size())));
        if (!b)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DecodePlanes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Djpeg(benchmark::State &state) { tool(state, "djpeg -pnm -outfile /dev/null " + photo().jpegPath); }
BENCHMARK(BM_Djpeg)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EncodePlanes(benchmark::State &state)
{
    Photo &p = photo();
    for (auto _ : state) {
        BuffArc out(1 << 22, 1 << 22);
        if (!encodeJpegPlanes(*p.bitmap, out, nullptr, nullptr))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_EncodePlanes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Cjpeg(benchmark::State &state) { tool(state, "cjpeg -outfile /dev/null " + photo().ppmPath); }
BENCHMARK(BM_Cjpeg)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
