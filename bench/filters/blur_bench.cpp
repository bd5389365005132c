// The blur brush's Gaussian over a 4000 x 3000 RGB picture (16 bits a
// sample), fully selected, beside ImageMagick's Gaussian blur of the same
// pixels in the same run (`convert -limit thread 1 -gaussian-blur 0xB`, one
// thread, net of its own load and save of the same file). The filter is set
// up as the brush sets it: radius B, the Gaussian shape, planes and alpha,
// grid radius B / 10, grid sampling 1. B = 5 and B = 20; each also with grid
// radius 0 (every pixel computed). Prints ours / peer and the peak bytes of
// the driver's buffers. The peer's 0x20 blur is a direct 2-D convolution
// that takes many minutes over the whole picture: it runs over the top
// tenth (4000 x 300, net of that strip's own load and save) and its time is
// scaled by ten.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/QZGlobal.h"
#include "framework/filters/MatrixFilters.h"

#include "bench/LinuxPeers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 4000, kH = 3000;

std::string workDir, ppmPath;
std::vector<uint16_t> picture[3];

struct Case {
    const char *name;
    int b;
    bool grid;  // grid radius B / 10 (else 0)
    bool strip; // the peer over the top tenth
};
const Case cases[] = {{"B5", 5, true, false},
                      {"B20", 20, true, true},
                      {"B5_grid0", 5, false, false},
                      {"B20_grid0", 20, false, true}};
constexpr int kCases = sizeof cases / sizeof cases[0];
double ours[kCases], peer[kCases], peerCopy = 1e9, peerStripCopy = 1e9;
std::string stripPath;
double peakBytes[kCases];

// Smooth gradients, two soft blobs and fine noise: a photo's statistics.
uint16_t photoSample(int x, int y, int c, uint32_t &noise)
{
    noise = noise * 1664525u + 1013904223u;
    const double g = 0.5 + 0.3 * std::sin(x * 0.002 + c) * std::cos(y * 0.003 - c);
    const double blob = 0.2 * std::exp(-((x - 1500.0 * (c + 1)) * (x - 1500.0 * (c + 1)) + (y - 1200.0) * (y - 1200.0)) /
                                       (2.0 * 400.0 * 400.0));
    const double v = std::min(1.0, std::max(0.0, g + blob + ((noise >> 24) - 128) / 8192.0));
    return static_cast<uint16_t>(v * 65535.0);
}

std::unique_ptr<FBitmap> makeTarget()
{
    auto b = std::make_unique<FBitmapRGB>(kW, kH, 0, 16, true);
    for (int y = 0; y < kH; ++y) {
        const uint16_t *rows[3] = {&picture[0][static_cast<size_t>(y) * kW], &picture[1][static_cast<size_t>(y) * kW],
                                   &picture[2][static_cast<size_t>(y) * kW]};
        b->writeSpan(FBitmap::Point(0, y), kW, rows, false);
    }
    return b;
}

void BM_Ours(benchmark::State &state, int which)
{
    const Case &c = cases[which];
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<FBitmap> target = makeTarget();
        Pinsel host(target.get(), nullptr);
        Pinsel::FilterOutFocus3 blur;
        blur.radius = static_cast<float>(c.b);
        blur.shape = 2;
        blur.kernelFilterMode = 1;
        blur.buildKernel();
        blur.radiusX = blur.radiusY = c.grid ? c.b / 10 : 0;
        blur.gridSampling = 1;
        blur.showsProgress = 0;
        MaskList all;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        blur.start(host);
        blur.apply(host, all, nullptr, nullptr);
        const double sec = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(sec);
        ours[which] = std::min(ours[which], sec);
        // Mask, source and destination alpha, a source and a destination
        // buffer per plane (16-bit), per-pixel flags, the uniformity map.
        const double e = static_cast<double>(blur.pitch) * 64 * blur.windowHeight;
        peakBytes[which] = e * 2 * (3 + 2 * 3) + e + (blur.buildUniformityMap ? e * 5 : 0);
    }
}

double runConvert(const char *operation, bool strip)
{
    std::string cmd = "/usr/bin/convert -limit thread 1 '" + (strip ? stripPath : ppmPath) + "' ";
    if (operation)
        cmd += std::string(operation) + " ";
    cmd += "'" + workDir + "/out.ppm'";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// which -1: the peer's load and save alone (-2: of the strip).
void BM_Magick(benchmark::State &state, int which)
{
    std::string op;
    if (which >= 0)
        op = "-gaussian-blur 0x" + std::to_string(cases[which].b);
    const bool strip = which == -2 || (which >= 0 && cases[which].strip);
    for (auto _ : state) {
        const double sec = runConvert(which < 0 ? nullptr : op.c_str(), strip);
        if (sec < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(sec);
        double &best = which == -1 ? peerCopy : which == -2 ? peerStripCopy : peer[which];
        best = std::min(best, sec);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *tmp = std::getenv("TMPDIR");
    workDir = std::string(tmp ? tmp : "/tmp") + "/qz_blur_bench";
    if (qzbench::linuxPeers && std::system(("mkdir -p '" + workDir + "'").c_str()) != 0)
        return 2;
    // The plain road: the lists and running sums, no packed form.
    theGlobal.useMMX = 0;
    uint32_t noise = 1;
    std::vector<uint8_t> ppm(static_cast<size_t>(kW) * kH * 6);
    for (auto &p : picture)
        p.resize(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint16_t v = photoSample(x, y, c, noise);
                picture[c][static_cast<size_t>(y) * kW + x] = v;
                uint8_t *q = &ppm[(static_cast<size_t>(y) * kW + x) * 6 + 2 * static_cast<size_t>(c)];
                q[0] = static_cast<uint8_t>(v >> 8);
                q[1] = static_cast<uint8_t>(v);
            }
    ppmPath = workDir + "/photo.ppm";
    stripPath = workDir + "/strip.ppm";
    FILE *out = qzbench::linuxPeers ? std::fopen(ppmPath.c_str(), "wb") : nullptr;
    if (qzbench::linuxPeers && !out)
        return 2;
    if (out) {
        std::fprintf(out, "P6\n%d %d\n65535\n", kW, kH);
        std::fwrite(ppm.data(), 1, ppm.size(), out);
        std::fclose(out);
        out = std::fopen(stripPath.c_str(), "wb");
        if (!out)
            return 2;
        std::fprintf(out, "P6\n%d %d\n65535\n", kW, kH / 10);
        std::fwrite(ppm.data(), 1, ppm.size() / 10, out);
        std::fclose(out);
    }
    std::fill(ours, ours + kCases, 1e9);
    std::fill(peer, peer + kCases, 1e9);
    for (int i = 0; i < kCases; ++i) {
        benchmark::RegisterBenchmark((std::string(cases[i].name) + "/ours").c_str(), BM_Ours, i)
            ->UseManualTime()
            ->Iterations(1);
        if (cases[i].grid && qzbench::linuxPeers)
            benchmark::RegisterBenchmark((std::string(cases[i].name) + "/magick").c_str(), BM_Magick, i)
                ->UseManualTime()
                ->Iterations(1);
    }
    if (qzbench::linuxPeers) {
        benchmark::RegisterBenchmark("magick-copy", BM_Magick, -1)->UseManualTime()->Iterations(2);
        benchmark::RegisterBenchmark("magick-copy-strip", BM_Magick, -2)->UseManualTime()->Iterations(2);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (qzbench::linuxPeers)
        std::printf("\npeer load and save %.3f s (strip %.3f s)\n", peerCopy, peerStripCopy);
    else
        std::printf("\n");
    for (int i = 0; i < kCases; ++i) {
        if (ours[i] >= 1e9)
            continue;
        if (!qzbench::linuxPeers) {
            std::printf("  %-10s ours %.3f s | peer: the host build's run | buffers %.1f MB\n", cases[i].name, ours[i],
                        peakBytes[i] / 1e6);
            continue;
        }
        const int peerCase = cases[i].grid ? i : i - 2;
        const double net = cases[peerCase].strip ? 10 * (peer[peerCase] - peerStripCopy) : peer[peerCase] - peerCopy;
        std::printf("  %-10s ours %.3f s | peer (0x%d) %.3f s, net %.3f s | ours / peer (net) %.2f | buffers %.1f MB\n",
                    cases[i].name, ours[i], cases[i].b, peer[peerCase], net, net > 0 ? ours[i] / net : 0.0,
                    peakBytes[i] / 1e6);
    }
    return 0;
}
