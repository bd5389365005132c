// Adjustment layers over a 4000 x 3000 RGB picture (16 bits a sample), each
// beside ImageMagick doing the like on the same pixels in the same run
// (`convert -limit thread 1 <operation>`, one thread, its time net of its own
// load and save of the same file: `convert` without the operation) and
// memcpy of the same bytes. Ratios are ours / peer.
//   brightness_contrast  (10, 20)                     -brightness-contrast 10x20
//   hls                  hue +36 degrees, chroma x 1.5 -modulate 100,150,120
//   tone_curve           a gamma-like curve           -gamma 1.3
// The *_half cases cover the left half of the picture only (the peer's
// -region the same). Two pictures: a photo-like synthetic one, and the
// 4000 x 3000 top-left of the enlarged real photograph "coffee" when
// tools/bench has unpacked it (QZ_BENCH_PHOTOS).
#include "bench/LinuxPeers.h"
#include "bench/Photos.h"
#include "framework/bitmap/base/FBitmapGroup.h"
#include "framework/bitmap/planes/FBitmapFilterPixBlk.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/filters/ColorFilters.h"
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
// The region strings in the case table are written for these sizes, so a change of kW or kH must
// be made there too.
constexpr int kW = 4000, kH = 3000;

// Set at the start of main, before makePicture puts its PPM files there.
std::string workDir;

// Makes a new filter on each call. BM_Ours hands it to a layer with setFilter and does not delete
// it itself.
Pinsel::Filter *brightContrast()
{
    auto *f = new Pinsel::FilterBrightContrast;
    f->brightness = 10;
    f->contrast = 20;
    return f;
}

Pinsel::Filter *hueSaturation()
{
    auto *f = new Pinsel::FilterHLS;
    // 3600 hundredths are 36 degrees. ImageMagick's -modulate counts hue as 100 for no change and
    // 200 for half a turn, so its 120 is (120 - 100) x 180 / 100 = 36 degrees as well.
    f->hue = 3600;         // hundredths of a degree
    f->saturation = 32768; // chroma + half of itself
    return f;
}

Pinsel::Filter *toneCurve()
{
    auto *f = new Pinsel::FilterToneCurve;
    int32_t controls[256];
    // The exponent 1 / 1.3 is what -gamma 1.3 applies. The ends stay fixed, k = 0 giving 0 and k =
    // 255 giving 65535, and k = 128 rises to about 0.59 of full scale. Adding 0.5 makes the
    // truncating cast round to the nearest value.
    for (int k = 0; k < 256; ++k)
        controls[k] = static_cast<int32_t>(65535.0 * std::pow(k / 255.0, 1.0 / 1.3) + 0.5);
    f->workColorType = 2; // RGB, as the curve
    f->curves.front().setControls(controls);
    return f;
}

// One adjustment and its peer command. A case's index here is also its index in Picture::ours and
// Picture::peer.
struct Case {
    const char *name;
    // A factory and not a filter, so that each run of BM_Ours attaches an instance of its own.
    Pinsel::Filter *(*make)();
    // Goes into the shell command unquoted, so its spaces separate arguments. A -region must stand
    // before the operation that it limits.
    const char *operation; // the peer's
    // Gives our layer the width kW / 2 = 2000. It has to agree with a 2000x3000+0+0 region in the
    // operation, or the two sides do different amounts of work.
    bool half;
};

const Case cases[] = {
    {"brightness_contrast", brightContrast, "-brightness-contrast 10x20", false},
    {"hls", hueSaturation, "-modulate 100,150,120", false},
    {"hls_half", hueSaturation, "-region 2000x3000+0+0 -modulate 100,150,120", true},
    {"tone_curve", toneCurve, "-gamma 1.3", false},
    {"tone_curve_half", toneCurve, "-region 2000x3000+0+0 -gamma 1.3", true},
};
constexpr int kCases = sizeof cases / sizeof cases[0];

// One picture: ours as a layer group, the peer's as a 16-bit PPM.
struct Picture {
    std::string name;
    // Holds the base layer for good. BM_Ours adds one adjustment layer for its own run and takes
    // it out again.
    std::unique_ptr<FBitmapGroup> group;
    // Path of the peer's input; stays empty when the Linux peers are not run.
    std::string ppm;
    // Best times in seconds. 1e9 stands for "not measured", which the report in main tests for.
    double ours[kCases], peer[kCases], peerCopy = 1e9;
};
// The registered benchmarks keep raw Picture pointers. Holding each picture by unique_ptr keeps
// its address when the vector grows, and the vector must live until the benchmarks have run.
std::vector<std::unique_ptr<Picture>> pictures;
double memcpyTime = 1e9;

// Each call advances the noise state, so a sample depends on the order of the calls as well as on
// x, y and c. The same seed and the same loop order give the same picture.
uint16_t photoSample(int x, int y, int c, uint32_t &noise)
{
    // Unsigned arithmetic wraps modulo 2^32, which is the modulus of this generator. A state of 1
    // becomes 1664525 + 1013904223 = 1015568748.
    noise = noise * 1664525u + 1013904223u;
    const double g = 0.5 + 0.3 * std::sin(x * 0.002 + c) * std::cos(y * 0.003 - c);
    // The centre moves with the channel: x = 1500, 3000 and 4500 for c = 0, 1 and 2. The last lies
    // beyond the right edge, so only the flank of that blob shows.
    const double blob = 0.2 * std::exp(-((x - 1500.0 * (c + 1)) * (x - 1500.0 * (c + 1)) + (y - 1200.0) * (y - 1200.0)) /
                                       (2.0 * 400.0 * 400.0));
    const double v = std::min(1.0, std::max(0.0, g + blob + ((noise >> 24) - 128) / 8192.0));
    // v is within 0 to 1 here, so the product fits 16 bits; the cast drops the fraction.
    return static_cast<uint16_t>(v * 65535.0);
}

// The picture from a sample source, written as our bitmap and as the PPM.
template <class Sample> std::unique_ptr<Picture> makePicture(const std::string &name, Sample sample)
{
    auto p = std::make_unique<Picture>();
    p->name = name;
    // The arrays have no initial value of their own. A zero left in them would win every later
    // std::min and hide the real times.
    std::fill(p->ours, p->ours + kCases, 1e9);
    std::fill(p->peer, p->peer + kCases, 1e9);
    p->group = std::make_unique<FBitmapGroup>(kW, kH, 0);
    p->group->colorModel.set(ColorModel::KindRGB, nullptr, false);
    auto *base = new FBitmapRGB(kW, kH, 0, 16, true);
    // One row for three planes, end to end: the planes start at samples 0, 4000 and 8000.
    std::vector<uint16_t> rows(3 * static_cast<size_t>(kW));
    std::vector<uint8_t> ppm(static_cast<size_t>(kW) * kH * 6);
    for (int y = 0; y < kH; ++y) {
        uint16_t *r[3] = {&rows[0], &rows[kW], &rows[2 * static_cast<size_t>(kW)]};
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                // Sampled once and stored twice, so both sides work on equal pixels. A second call
                // would give another value where the source keeps a noise state.
                const uint16_t v = sample(x, y, c);
                r[c][x] = v;
                // Interleaved, 6 bytes a pixel: x = 1, y = 0, c = 2 lands at byte 6 + 4 = 10.
                uint8_t *q = &ppm[(static_cast<size_t>(y) * kW + x) * 6 + 2 * static_cast<size_t>(c)];
                // PPM stores samples with a maximum above 255 high byte first, whatever the byte
                // order of the host.
                q[0] = static_cast<uint8_t>(v >> 8);
                q[1] = static_cast<uint8_t>(v);
            }
        base->writeSpan(FBitmap::Point(0, y), kW, r, false);
    }
    p->group->addLayer(base, false);
    if (!qzbench::linuxPeers)
        return p;
    p->ppm = workDir + "/" + name + ".ppm";
    FILE *out = std::fopen(p->ppm.c_str(), "wb");
    if (!out)
        std::exit(2);
    std::fprintf(out, "P6\n%d %d\n65535\n", kW, kH);
    std::fwrite(ppm.data(), 1, ppm.size(), out);
    std::fclose(out);
    return p;
}

// Times only the composing of tiles. The layer is built before the clock starts and removed after
// the loop, so the next case finds the base layer alone.
void BM_Ours(benchmark::State &state, Picture *p, int which)
{
    const Case &c = cases[which];
    auto *layer = new FBitmapFilterPixBlk(c.half ? kW / 2 : kW, kH, 0);
    layer->setFilter(c.make(), true);
    const int index = p->group->addLayer(layer, false);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        uint64_t sum = 0;
        // Tile origins step by 64, giving 47 rows of 63 tiles. The last column starts at 3968 and
        // the last row at 2944, so their tiles reach past the picture's edge.
        for (int ty = 0; ty < kH; ty += 64)
            for (int tx = 0; tx < kW; tx += 64) {
                TileSet16 s;
                FBitmap::Tile16 a;
                p->group->composeLayerTile(s, a, FBitmap::Point(tx, ty), false);
                sum += s.tiles[0].value;
            }
        // Together with the sum over the tiles this makes the results count as used, so the
        // compiler can't drop the work.
        benchmark::DoNotOptimize(sum);
        const double sec = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(sec);
        p->ours[which] = std::min(p->ours[which], sec);
    }
    // The layer leaves the group before it is deleted; the other order would leave the group
    // holding a dead pointer.
    p->group->removeLayer(index, false);
    delete layer;
}

// Returns the wall time of the whole process, with start, load and save, or -1 when the command
// fails. A null operation measures load and save alone, which main subtracts.
double runConvert(const Picture &p, const char *operation)
{
    std::string cmd = "/usr/bin/convert -limit thread 1 '" + p.ppm + "' ";
    if (operation)
        cmd += std::string(operation) + " ";
    cmd += "'" + workDir + "/out.ppm'";
    const auto t0 = Clock::now();
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// which -1: the peer's load and save alone.
void BM_Magick(benchmark::State &state, Picture *p, int which)
{
    for (auto _ : state) {
        const double sec = runConvert(*p, which < 0 ? nullptr : cases[which].operation);
        if (sec < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(sec);
        // The best time goes to the slot that belongs to this run; an index of -1 must not reach
        // the peer array.
        double &best = which < 0 ? p->peerCopy : p->peer[which];
        best = std::min(best, sec);
    }
}

void BM_Memcpy(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(kW) * kH * 6;
    // Both buffers are written here, before the clock starts, so the first touch of their memory
    // is not part of the copy's time.
    std::vector<uint8_t> from(n, 1), to(n);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(to.data(), from.data(), n);
        benchmark::DoNotOptimize(to.data());
        const double sec = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(sec);
        memcpyTime = std::min(memcpyTime, sec);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *tmp = std::getenv("TMPDIR");
    workDir = std::string(tmp ? tmp : "/tmp") + "/qz_filters_bench";
    if (qzbench::linuxPeers && std::system(("mkdir -p '" + workDir + "'").c_str()) != 0)
        return 2;
    // The lambda below holds this by reference, and makePicture uses the lambda only during its
    // call.
    uint32_t noise = 1;
    pictures.push_back(
        makePicture("synthetic", [&noise](int x, int y, int c) { return photoSample(x, y, c, noise); }));
    qzbench::Photo photo;
    const std::string path = qzbench::largePhotoPath("coffee");
    // The tests run left to right: the sizes mean something only after readPnm has succeeded. A
    // photograph smaller than 4000 x 3000 is refused, since the sampler reads that whole area.
    if (!path.empty() && qzbench::readPnm(path, photo) && photo.planes.size() == 3 && photo.width >= kW &&
        photo.height >= kH)
        pictures.push_back(makePicture("coffee", [&photo](int x, int y, int c) {
            // Multiplying by 257 spreads 0 to 255 exactly over 0 to 65535, as 255 x 257 = 65535.
            // Rows are stepped by the photograph's own width, which may exceed kW, so the top left
            // part is taken.
            return static_cast<uint16_t>(photo.planes[size_t(c)][size_t(y) * size_t(photo.width) + size_t(x)] * 257);
        }));
    else
        std::printf("the real photograph is not there (QZ_BENCH_PHOTOS): synthetic picture only\n");
    for (auto &p : pictures) {
        for (int i = 0; i < kCases; ++i) {
            const std::string name = p->name + "/" + cases[i].name;
            // With manual time the library reports what SetIterationTime was given and not its own
            // clock. Three iterations give the best-of-three kept in Picture.
            benchmark::RegisterBenchmark((name + "/ours").c_str(), BM_Ours, p.get(), i)->UseManualTime()->Iterations(3);
            if (!qzbench::linuxPeers)
                continue;
            benchmark::RegisterBenchmark((name + "/magick").c_str(), BM_Magick, p.get(), i)
                ->UseManualTime()
                ->Iterations(3);
        }
        if (qzbench::linuxPeers)
            benchmark::RegisterBenchmark((p->name + "/magick-copy").c_str(), BM_Magick, p.get(), -1)
                ->UseManualTime()
                ->Iterations(3);
    }
    benchmark::RegisterBenchmark("memcpy", BM_Memcpy)->UseManualTime()->Iterations(3);
    // Takes the library's own flags out of argv. A filter given there can leave benchmarks out,
    // hence the checks for 1e9 in the report.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nmemcpy %.4f s\n", memcpyTime);
    for (const auto &p : pictures) {
        if (qzbench::linuxPeers)
            std::printf("%s: peer load and save %.3f s\n", p->name.c_str(), p->peerCopy);
        else
            std::printf("%s:\n", p->name.c_str());
        for (int i = 0; i < kCases; ++i) {
            // A case that did not run in this mode falls through to the next test, which skips it.
            if (!qzbench::linuxPeers && p->ours[i] < 1e9) {
                std::printf("  %-20s ours %.3f s | peer: the host build's run | ours / memcpy %.1f\n", cases[i].name,
                            p->ours[i], p->ours[i] / memcpyTime);
                continue;
            }
            if (p->ours[i] >= 1e9 || p->peer[i] >= 1e9 || p->peerCopy >= 1e9)
                continue; // filtered out
            // Both times contain process start, load and save, so the difference leaves the
            // operation. Peer 2.0 s and copy 1.2 s give 0.8 s net, and ours at 0.4 s then prints
            // 0.50. A net of zero or less prints 0.00 and avoids the division.
            const double net = p->peer[i] - p->peerCopy;
            std::printf("  %-20s ours %.3f s | peer %.3f s, net %.3f s | ours / peer (net) %.2f; ours / memcpy %.1f\n",
                        cases[i].name, p->ours[i], p->peer[i], net, net > 0 ? p->ours[i] / net : 0.0,
                        p->ours[i] / memcpyTime);
        }
    }
    return 0;
}
