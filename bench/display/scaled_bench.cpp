// The scaled engine over a photo-like 2000 x 1500 RGB layer: every output
// tile at 1.5x, 2x nearest, 3x, 0.3x and 1.11x (a photograph in the album's
// cover frame) through renderBitmapTile16 (a fresh engine per run, so that
// every source tile is fetched once), also through the per-fraction kernels
// (the plain road of the bilinear enlargements), beside memcpy
// of the output bytes (four 16-bit planes) and, in the same run, ImageMagick
// (`convert -limit thread 1`, `-filter Triangle -resize`, `-sample` for
// nearest) to the same size. ImageMagick's time is also given net of its own
// load and save: the mean of `convert` copying the source and copying a
// picture of the output's size stands for one load and one save. Ratios are
// ours / peer.
//
// The layer-tree renderer is not linked here: its full-scale road, the
// layer's direct tile composition, stands in for it.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/kernels/base/ScaledRender.h"
#include "framework/tiles/PixBlk.h"
#include "framework/tiles/TileRGB.h"
#include "framework/tiles/TileSet.h"

#include "bench/LinuxPeers.h"

#include <benchmark/benchmark.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace QZ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kW = 2000, kH = 1500;

struct Job {
    const char *name;
    double zoom;
    int mode; // 0 nearest
};
const Job kJobs[] = {{"1.5x", 1.5, 1}, {"2x-nearest", 2.0, 0}, {"3x", 3.0, 1}, {"0.3x", 0.3, 1}, {"1.11x", 1.109375, 1}};

std::string workDir;
std::string photoPath() { return workDir + "/photo.ppm"; }

// Smooth gradients, soft blobs and a little noise, as the resampling
// benchmark's photo.
uint8_t photoSample(int x, int y, int c, uint32_t &noise)
{
    const double u = static_cast<double>(x) / kW, v = static_cast<double>(y) / kH;
    const double blob = ((x / 97 + y / 131) & 1) ? 40.0 : 0.0;
    noise = noise * 1664525u + 1013904223u;
    const double s = 60 + 120 * u * (c + 1) / 3 + 60 * v + blob + static_cast<int>(noise >> 29) - 4;
    return static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
}

void writePhoto(const std::vector<uint8_t> &rgb)
{
    FILE *f = std::fopen(photoPath().c_str(), "wb");
    if (!f)
        std::exit(2);
    std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
}

FBitmapRGB *photo = nullptr;

void fullScaleTile(FBitmap *bitmap, TileRGB16 &out, ScaledRender::Tile16 &alpha, ScaledRender::Point tilePos, int,
                   float, bool)
{
    TileSet16 planes;
    bitmap->composeLayerTile(planes, alpha, tilePos, false);
    out.fromColorModel(planes, bitmap->colors());
}

std::map<std::string, double> best;

void note(const std::string &key, double seconds)
{
    double &b = best[key];
    if (b == 0 || seconds < b)
        b = seconds;
}

// kernels: the bilinear enlargement through the per-fraction kernels (the
// plain road) instead of the direct pass.
void BM_Ours(benchmark::State &state, int job, bool kernels)
{
    const Job &j = kJobs[job];
    ScaledRender::setDrawTiles(fullScaleTile);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ScaledRender engine(photo, j.zoom, j.zoom, j.mode);
        engine.kernelRoad = kernels ? 1 : 0;
        TileRGB16 colours;
        ScaledRender::Tile16 mask;
        for (int ty = 0; ty < engine.tileRows(); ++ty)
            for (int tx = 0; tx < engine.tileColumns(); ++tx) {
                engine.renderBitmapTile16(ScaledRender::Point(64 * tx, 64 * ty), colours, mask);
                benchmark::DoNotOptimize(colours.red.block);
            }
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        note(std::string(j.name) + (kernels ? "/kernels" : "/ours"), s);
    }
}

// The same output bytes moved by memcpy: four planes of 16-bit samples.
void BM_Memcpy(benchmark::State &state, int job)
{
    const Job &j = kJobs[job];
    ScaledRender engine(photo, j.zoom, j.zoom, j.mode);
    const size_t bytes = static_cast<size_t>(engine.outW) * engine.outH * 4 * 2;
    std::vector<uint8_t> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        note(std::string(j.name) + "/memcpy", s);
    }
}

#ifndef _WIN32
double runConvert(const std::vector<std::string> &args)
{
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}
#else
double runConvert(const std::vector<std::string> &) { return -1; }
#endif

std::string outputPath(const Job &j) { return workDir + "/" + j.name + "-im.ppm"; }

void BM_Magick(benchmark::State &state, int job)
{
    const Job &j = kJobs[job];
    ScaledRender engine(photo, j.zoom, j.zoom, j.mode);
    const std::string size = std::to_string(engine.outW) + "x" + std::to_string(engine.outH) + "!";
    std::vector<std::string> args = {"/usr/bin/convert", "-limit", "thread", "1", photoPath()};
    if (j.mode)
        args.insert(args.end(), {"-filter", "Triangle", "-resize", size});
    else
        args.insert(args.end(), {"-sample", size});
    args.push_back(outputPath(j));
    for (auto _ : state) {
        const double s = runConvert(args);
        if (s < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(s);
        note(std::string(j.name) + "/magick", s);
    }
}

// One load and one save, of the source and of a picture of the output's
// size.
void BM_MagickCopy(benchmark::State &state, int job)
{
    const Job &j = kJobs[job];
    const std::string in = outputPath(j), out = workDir + "/" + j.name + "-copy.ppm";
    for (auto _ : state) {
        const double a = runConvert({"/usr/bin/convert", "-limit", "thread", "1", photoPath(), out});
        const double b = runConvert({"/usr/bin/convert", "-limit", "thread", "1", in, out});
        if (a < 0 || b < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime((a + b) / 2);
        note(std::string(j.name) + "/magick-copy", (a + b) / 2);
    }
}

void printRatios()
{
    std::printf("\nbest of each: ours (all output tiles), memcpy of the output bytes, ImageMagick (whole process, and "
                "net of one load and save)\n");
    for (const Job &j : kJobs) {
        const std::string n = j.name;
        std::printf("%-11s ours %.4f s, through the per-fraction kernels %.4f s\n", j.name, best[n + "/ours"],
                    best[n + "/kernels"]);
        const double ours = best[n + "/ours"], mem = best[n + "/memcpy"], im = best[n + "/magick"],
                     copy = best[n + "/magick-copy"], net = im - copy;
        if (!qzbench::linuxPeers) {
            std::printf("%-11s ours %.4f s | memcpy %.4f s (ours / memcpy %.1f) | magick: the host build's run\n", j.name,
                        ours, mem, mem > 0 ? ours / mem : 0.0);
            continue;
        }
        std::printf("%-11s ours %.4f s | memcpy %.4f s (ours / memcpy %.1f) | magick %.4f s, net %.4f s | "
                    "ours / magick net %.2f, ours / magick whole %.2f\n",
                    j.name, ours, mem, mem > 0 ? ours / mem : 0.0, im, net, net > 0 ? ours / net : 0.0,
                    im > 0 ? ours / im : 0.0);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *tmp = std::getenv("TMPDIR");
    workDir = std::string(tmp ? tmp : "/tmp") + "/qz_scaled_bench";
    const std::string mk = "mkdir -p '" + workDir + "'";
    if (qzbench::linuxPeers && std::system(mk.c_str()) != 0)
        return 2;

    std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * kW + x) * 3 + c] = photoSample(x, y, c, noise);
    if (qzbench::linuxPeers)
        writePhoto(rgb);
    std::unique_ptr<FBitmapRGB> bitmap(new FBitmapRGB(kW, kH, 0, 8, true));
    std::vector<uint16_t> planes(static_cast<size_t>(kW) * 3);
    const uint16_t *p[3] = {planes.data(), planes.data() + kW, planes.data() + 2 * kW};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c)
                planes[static_cast<size_t>(c) * kW + x] = static_cast<uint16_t>(rgb[(static_cast<size_t>(y) * kW + x) * 3 + c] * 257);
        bitmap->writeSpan(FBitmap::Point(0, y), kW, p, false);
    }
    photo = bitmap.get();

    for (int i = 0; i < static_cast<int>(sizeof kJobs / sizeof kJobs[0]); ++i) {
        const std::string n = kJobs[i].name;
        benchmark::RegisterBenchmark((n + "/ours").c_str(), BM_Ours, i, false)->UseManualTime()->Iterations(5);
        benchmark::RegisterBenchmark((n + "/kernels").c_str(), BM_Ours, i, true)->UseManualTime()->Iterations(5);
        benchmark::RegisterBenchmark((n + "/memcpy").c_str(), BM_Memcpy, i)->UseManualTime()->Iterations(20);
        if (!qzbench::linuxPeers)
            continue;
        benchmark::RegisterBenchmark((n + "/magick").c_str(), BM_Magick, i)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark((n + "/magick-copy").c_str(), BM_MagickCopy, i)->UseManualTime()->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
