// A 4000 x 3000 photo-like RGB picture (16 bits a sample) composed with a
// brightness-and-contrast adjustment layer (10, 20), beside ImageMagick on
// the same pixels in the same run (`convert -limit thread 1
// -brightness-contrast 10x20`, one thread, its time net of its own load and
// save of the same file: `convert` without the operation) and memcpy of the
// same bytes. Ratios are ours / peer.
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/filters/ToneFilters.h"
#include "framework/tiles/TileSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 4000, kH = 3000;

// main sets this before makePicture, which writes photo.ppm there; each peer run overwrites
// out.ppm beside it.
std::string workDir;
// Built once, with the base picture and the adjustment layer already in place, so BM_Ours has
// nothing to set up.
std::unique_ptr<FBitmapGroup> picture;
// Seconds. The high start lets the first measurement replace it, and note keeps the smallest after
// that.
double best[4] = {1e9, 1e9, 1e9, 1e9}; // ours, peer, peer copy, memcpy

// The result depends on the noise state as well as the position. Changing the order of the loops
// in makePicture would therefore change the picture.
uint16_t photoSample(int x, int y, int c, uint32_t &noise)
{
    noise = noise * 1664525u + 1013904223u;
    // The gradient alone stays between 0.2 and 0.8, and c shifts its phase so that the three
    // channels differ.
    const double g = 0.5 + 0.3 * std::sin(x * 0.002 + c) * std::cos(y * 0.003 - c);
    const double blob = 0.2 * std::exp(-((x - 1500.0 * (c + 1)) * (x - 1500.0 * (c + 1)) + (y - 1200.0) * (y - 1200.0)) /
                                       (2.0 * 400.0 * 400.0));
    const double v = std::min(1.0, std::max(0.0, g + blob + ((noise >> 24) - 128) / 8192.0));
    // Full scale maps to 65535; the cast truncates.
    return static_cast<uint16_t>(v * 65535.0);
}

// Builds our layers and the peer's PPM from one pass over the samples, so both sides see the same
// pixels.
void makePicture()
{
    picture = std::make_unique<FBitmapGroup>(kW, kH, 0);
    picture->colorModel.set(ColorModel::KindRGB, nullptr, false);
    auto *base = new FBitmapRGB(kW, kH, 0, 16, true);
    std::vector<uint16_t> rows(3 * static_cast<size_t>(kW));
    std::vector<uint8_t> ppm(static_cast<size_t>(kW) * kH * 6);
    // A fixed seed makes the picture the same in every run.
    uint32_t noise = 1;
    for (int y = 0; y < kH; ++y) {
        uint16_t *r[3] = {&rows[0], &rows[kW], &rows[2 * static_cast<size_t>(kW)]};
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint16_t v = photoSample(x, y, c, noise);
                r[c][x] = v;
                // Pixels are interleaved at 6 bytes each, while r above is one row per plane.
                // Pixel x = 2, channel 1 of the first row goes to byte 12 + 2 = 14.
                uint8_t *p = &ppm[(static_cast<size_t>(y) * kW + x) * 6 + 2 * static_cast<size_t>(c)];
                // High byte first, as PPM requires for a maximum of 65535.
                p[0] = static_cast<uint8_t>(v >> 8);
                p[1] = static_cast<uint8_t>(v);
            }
        base->writeSpan(FBitmap::Point(0, y), kW, r, false);
    }
    // The base goes in before the adjustment layer, which is to work on it.
    picture->addLayer(base, false);
    auto *layer = new FBitmapFilterPixBlk(kW, kH, 0);
    auto *f = new Pinsel::FilterBrightContrast;
    // The values must match the 10x20 in runConvert, or the ratio compares two different
    // adjustments.
    f->brightness = 10;
    f->contrast = 20;
    layer->setFilter(f, true);
    picture->addLayer(layer, false);

    // Both peer runs read this file, the one with the operation and the one without.
    FILE *out = std::fopen((workDir + "/photo.ppm").c_str(), "wb");
    if (!out)
        std::exit(2);
    std::fprintf(out, "P6\n%d %d\n65535\n", kW, kH);
    std::fwrite(ppm.data(), 1, ppm.size(), out);
    std::fclose(out);
}

void note(int which, double seconds) { best[which] = std::min(best[which], seconds); }

void BM_Ours(benchmark::State &state)
{
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Collects something from each tile so that composing can't be optimized away.
        uint64_t sum = 0;
        // 47 x 63 = 2961 tiles cover the picture; those at the right and bottom edges extend
        // beyond it, as neither 4000 nor 3000 is a multiple of 64.
        for (int ty = 0; ty < kH; ty += 64)
            for (int tx = 0; tx < kW; tx += 64) {
                TileSet16 s;
                FBitmap::Tile16 a;
                picture->composeLayerTile(s, a, FBitmap::Point(tx, ty), false);
                sum += s.tiles[0].value;
            }
        benchmark::DoNotOptimize(sum);
        const double sec = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(sec);
        note(0, sec);
    }
}

// Measures one process from start to exit, or gives -1 if it fails. The call without the operation
// costs the same start, load and save, which main takes off.
double runConvert(bool withOperation)
{
    std::string cmd = "/usr/bin/convert -limit thread 1 '" + workDir + "/photo.ppm' ";
    if (withOperation)
        cmd += "-brightness-contrast 10x20 ";
    cmd += "'" + workDir + "/out.ppm'";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Magick(benchmark::State &state, bool withOperation)
{
    for (auto _ : state) {
        const double sec = runConvert(withOperation);
        if (sec < 0) {
            // Leaves before note, so a failure's -1 never becomes the best time.
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(sec);
        // Slot 1 is the full run and slot 2 the load and save alone.
        note(withOperation ? 1 : 2, sec);
    }
}

void BM_Memcpy(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(kW) * kH * 6;
    // Filling both vectors touches their 72,000,000 bytes each before the timing begins.
    std::vector<uint8_t> from(n, 1), to(n);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        const double sec = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(sec);
        note(3, sec);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *tmp = std::getenv("TMPDIR");
    workDir = std::string(tmp ? tmp : "/tmp") + "/qz_tone_bench";
    // The directory has to exist before makePicture, which ends the program with status 2 if it
    // can't open its file.
    if (std::system(("mkdir -p '" + workDir + "'").c_str()) != 0)
        return 2;
    makePicture();
    benchmark::RegisterBenchmark("brightness_contrast/ours", BM_Ours)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("brightness_contrast/magick", BM_Magick, true)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("brightness_contrast/magick-copy", BM_Magick, false)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("brightness_contrast/memcpy", BM_Memcpy)->UseManualTime()->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The two best times may come from different iterations, and noise can bring the difference to
    // zero or below; the ratio then prints as 0.00. With 1.5 s and 1.0 s the net is 0.5 s, so ours
    // at 0.25 s gives 0.50.
    const double net = best[1] - best[2];
    std::printf("\nours %.3f s | peer %.3f s, net of load and save %.3f s | memcpy %.4f s\n"
                "ratio ours / peer (net) %.2f; ours / memcpy %.1f\n",
                best[0], best[1], net, best[3], net > 0 ? best[0] / net : 0.0, best[0] / best[3]);
    return 0;
}
