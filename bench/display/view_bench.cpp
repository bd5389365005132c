// Every display tile of a 4000 x 3000 page of three RGB layers (the tree of
// compose_bench) rendered by a view cache at zoom 1, 0.5 and 0.25 with a
// cold display-tile pool and the program's vector roads, beside memcpy of
// the output bytes and ImageMagick (`convert -limit thread 1 -scale`, a box
// filter like ours; a plain copy at zoom 1) on the flattened page in the
// same run: its scaling net of its load, both written to its null coder.
// A warm pass at 0.25 (every tile from the pool) beside memcpy too. Ratios
// are ours / peer.
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/ColorModel.h"
#include "framework/display/cache/CacheView.h"
#include "framework/display/cache/DisplayConvert.h"
#include "framework/tiles/RenderTilePool.h"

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
using Point = FBitmap::Point;
constexpr int kWidth = 4000, kHeight = 3000;

std::string workDir;

// Photo-like rows: gradients with a little noise, different per seed.
void fillPhoto(FBitmap *b, int planes, unsigned seed)
{
    std::vector<std::vector<uint16_t>> rows(static_cast<size_t>(planes), std::vector<uint16_t>(kWidth));
    uint32_t noise = seed * 2654435761u;
    for (int y = 0; y < kHeight; ++y) {
        const uint16_t *p[4];
        for (int c = 0; c < planes; ++c) {
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                rows[c][x] = static_cast<uint16_t>(((x * (c + 1) + y + seed * 97) % 4000) * 16 + (noise >> 28) * 257);
            }
            p[c] = rows[c].data();
        }
        b->writeSpan(Point(0, y), kWidth, p, false);
    }
}

struct Page {
    Page() : root(kWidth, kHeight, 0)
    {
        root.colorModel.set(ColorModel::KindRGB, nullptr, false);
        for (int i = 0; i < 3; ++i) {
            auto *l = new FBitmapRGB(kWidth, kHeight, 0, 8, true);
            fillPhoto(l, 3, static_cast<unsigned>(i + 1));
            root.addLayer(l, false);
        }
        FBitmap *middle = root.layerAt(1);
        middle->setOpacity(0xB000, false);
        middle->createAlphaMask(0xFFFF, 8);
        fillPhoto(middle->alphaMask, 1, 9);
        root.layerAt(2)->setBlendMode(2, nullptr);
        root.layerAt(2)->setOpacity(0x9000, false);
    }
    FBitmapRoot root;
};

Page &page()
{
    static Page p;
    return p;
}

const double kZooms[] = {1.0, 0.5, 0.25};
const char *const kScales[] = {nullptr, "50%", "25%"};

int64_t outputBytes(const CacheView &v) { return int64_t(v.engine.tileColumns()) * v.engine.tileRows() * 3 * 4096; }

// One pass over every display tile of the view.
void renderAll(CacheView &view)
{
    TileRGB8 out;
    for (int ty = 0; ty < view.engine.tileRows(); ++ty)
        for (int tx = 0; tx < view.engine.tileColumns(); ++tx) {
            view.renderDisplayTile(Point(tx, ty), out);
            benchmark::DoNotOptimize(out.red.block);
        }
}

std::string ppmPath() { return workDir + "/page.ppm"; }

// The flattened page as the view shows it at zoom 1.
void writePage()
{
    if (FILE *made = std::fopen(ppmPath().c_str(), "rb")) {
        std::fclose(made);
        return;
    }
    CacheView view(&page().root, 1.0, 0, true);
    view.overlayOn = false;
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    TileRGB8 out;
    for (int ty = 0; ty < view.engine.tileRows(); ++ty)
        for (int tx = 0; tx < view.engine.tileColumns(); ++tx) {
            view.renderDisplayTile(Point(tx, ty), out);
            for (int y = 0; y < 64 && ty * 64 + y < kHeight; ++y)
                for (int x = 0; x < 64 && tx * 64 + x < kWidth; ++x)
                    for (int p = 0; p < 3; ++p) {
                        const PixBlk8<64, 64> &t = out.plane(p);
                        rgb[(size_t(ty * 64 + y) * kWidth + tx * 64 + x) * 3 + p] =
                            t.block ? t.data()[y * 64 + x] : static_cast<uint8_t>(t.value >> 8);
                    }
        }
    FILE *f = std::fopen(ppmPath().c_str(), "wb");
    if (!f)
        std::exit(2);
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::fwrite(rgb.data(), 1, rgb.size(), f);
    std::fclose(f);
}

std::map<std::string, double> best;

void note(const std::string &key, double s)
{
    auto it = best.find(key);
    if (it == best.end() || s < it->second)
        best[key] = s;
}

void BM_ViewCold(benchmark::State &state, int zoom)
{
    Page &p = page();
    renderTilePool.configure(0, 0);
    int64_t bytes = 0;
    for (auto _ : state) {
        setDisplayCacheUnits(312);
        const auto t0 = Clock::now();
        CacheView view(&p.root, kZooms[zoom], 0, true);
        view.overlayOn = false;
        renderAll(view);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        note(std::string("ours/") + std::to_string(zoom), s);
        bytes = outputBytes(view);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ViewWarm(benchmark::State &state)
{
    Page &p = page();
    setDisplayCacheUnits(312);
    CacheView view(&p.root, 0.25, 0, true);
    view.overlayOn = false;
    renderAll(view);
    for (auto _ : state) {
        view.markAll(true);
        const auto t0 = Clock::now();
        renderAll(view);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        note("warm", s);
    }
    state.SetBytesProcessed(state.iterations() * outputBytes(view));
}

void BM_Memcpy(benchmark::State &state, int zoom)
{
    const double z = kZooms[zoom];
    const int64_t bytes = int64_t(int(z * kWidth + 63) / 64) * (int(z * kHeight + 63) / 64) * 3 * 4096;
    std::vector<uint8_t> a(static_cast<size_t>(bytes), 7), b(a.size());
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        note(std::string("memcpy/") + std::to_string(zoom), s);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

#ifndef _WIN32
double runChild(std::vector<std::string> args)
{
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (auto &a : args)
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
double runChild(std::vector<std::string>) { return -1; }
#endif

// zoom index 0: a plain load and save (the peer's cost at zoom 1). The
// scaled runs and the load-only run (index 3) write to ImageMagick's null
// coder, so their difference is the scaling alone.
void BM_Magick(benchmark::State &state, int zoom)
{
    for (auto _ : state) {
        std::vector<std::string> args = {"/usr/bin/convert", "-limit", "thread", "1", ppmPath()};
        if (zoom > 0 && zoom < 3) {
            args.push_back("-scale");
            args.push_back(kScales[zoom]);
        }
        args.push_back(zoom == 0 ? workDir + "/out-0.ppm" : std::string("null:"));
        const double s = runChild(args);
        if (s < 0) {
            state.SkipWithError("convert failed");
            return;
        }
        state.SetIterationTime(s);
        note(std::string("magick/") + std::to_string(zoom), s);
    }
}

void printRatios()
{
    std::printf("\nratios ours / peer (ImageMagick: at zoom 1 its load and save, scaled its scaling net of its load)\n");
    const double copy = best["magick/0"], load = best["magick/3"];
    for (int z = 0; z < 3; ++z) {
        const double ours = best["ours/" + std::to_string(z)];
        const double mem = best["memcpy/" + std::to_string(z)];
        const double magick = z == 0 ? copy : best["magick/" + std::to_string(z)] - load;
        if (!qzbench::linuxPeers) {
            std::printf("zoom %-5g ours %.3f s | memcpy %.4f s, ratio %.1f | magick: the host build's run\n", kZooms[z],
                        ours, mem, mem > 0 ? ours / mem : 0.0);
            continue;
        }
        std::printf("zoom %-5g ours %.3f s | memcpy %.4f s, ratio %.1f | magick %.3f s, ratio %.2f\n", kZooms[z],
                    ours, mem, mem > 0 ? ours / mem : 0.0, magick, magick > 0 ? ours / magick : 0.0);
    }
    const double warm = best["warm"], mem = best["memcpy/2"];
    std::printf("zoom 0.25 warm ours %.4f s | memcpy %.4f s, ratio %.1f\n", warm, mem, mem > 0 ? warm / mem : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    const char *tmp = std::getenv("TMPDIR");
    workDir = std::string(tmp ? tmp : "/tmp") + "/qz_view_bench";
    const std::string mk = "mkdir -p '" + workDir + "'";
    if (qzbench::linuxPeers && std::system(mk.c_str()) != 0)
        return 2;
    // The program's set-up: the vector roads on where the processor has them.
    QZGlobal::init(nullptr, QZGlobal::InitMMX | QZGlobal::InitSSE);
    if (qzbench::linuxPeers)
        writePage();
    for (int z = 0; z < 3; ++z) {
        const std::string n = "zoom" + std::to_string(kZooms[z]).substr(0, 4);
        benchmark::RegisterBenchmark((n + "/ours").c_str(), BM_ViewCold, z)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark((n + "/memcpy").c_str(), BM_Memcpy, z)->UseManualTime()->Iterations(20);
        if (qzbench::linuxPeers)
            benchmark::RegisterBenchmark((n + "/magick").c_str(), BM_Magick, z)->UseManualTime()->Iterations(3);
    }
    if (qzbench::linuxPeers)
        benchmark::RegisterBenchmark("magick-load", BM_Magick, 3)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("zoom0.25/warm", BM_ViewWarm)->UseManualTime()->Iterations(10);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
