// The bitmap render target on one 2000 x 2000 chunk, store included: (a) 500
// random filled paths of 20 to 400 pixels, every fifth at opacity 0.5, and
// (b) 3,000 glyphs in lines of 40 (Mincho outlines at 40 pixels captured
// under Wine, bench/render/glyphs40.txt). In the same run the cairo library,
// through its Python binding, fills the same polygons into a 2000 x 2000
// image surface (paths unaliased and even-odd as the target fills them,
// glyphs grey-antialiased under the winding rule), its clock around the
// fills only. Prints the peer's time over ours.
//
// The peer's surface is made outside its clock, but its 16 MB come zeroed
// and untouched from the system, so its clock holds the first touch of
// every page it paints. Ours holds the same: the C library is told to give
// every block of 1 MB or more its own fresh mapping, so that each pass's
// four 4 MB planes are first touched inside the clock, as the peer's are.
// (Left to itself the library's moving threshold recycles the planes of
// some passes and not of others, and our times swung by half.)
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/Polygon.h"
#include "framework/core/QZGlobal.h"
#include "framework/core/colour/FColor.h"
#include "framework/render/RenderStrokeFBitmap.h"
#include "framework/stroke/AttrColor.h"

#include "bench/LinuxPeers.h"

#include <benchmark/benchmark.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace QZ;
using namespace QZ::FStroke;

namespace {

using FP = TmpPoint<float>;
using Clock = std::chrono::steady_clock;

constexpr int kSide = 2000;

struct Path {
    TmpPolyPolygon<float> polygons;
    float opacity;
    uint8_t red, green, blue;
};

// Random star-shaped polygons of 3 to 12 vertices in boxes of 20 to 400.
std::vector<Path> randomPaths()
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Path> out;
    for (int i = 0; i < 500; ++i) {
        const float size = 20 + 380 * unit(rng);
        const float cx = size / 2 + (kSide - size) * unit(rng), cy = size / 2 + (kSide - size) * unit(rng);
        const int n = 3 + static_cast<int>(10 * unit(rng)) % 10;
        Path p;
        TmpPolygon<float> &poly = p.polygons.addPolygon();
        poly.closed = 1;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.14159265358979 * (k + 0.8 * unit(rng)) / n;
            const float r = size / 2 * (0.3f + 0.7f * unit(rng));
            poly.append(FP(cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))));
        }
        p.opacity = i % 5 == 0 ? 0.5f : 1.0f;
        p.red = static_cast<uint8_t>(rng());
        p.green = static_cast<uint8_t>(rng());
        p.blue = static_cast<uint8_t>(rng());
        out.push_back(std::move(p));
    }
    return out;
}

struct Glyph {
    float advance;
    TmpPolyPolygon<float> outline;
};

std::vector<Glyph> readGlyphs(const std::string &file)
{
    std::vector<Glyph> out;
    std::ifstream in(file);
    std::string word;
    while (in >> word) {
        if (word == "glyph") {
            unsigned code;
            int polys;
            Glyph g;
            in >> code >> g.advance >> polys;
            out.push_back(std::move(g));
        } else if (word == "poly" && !out.empty()) {
            int n;
            in >> n;
            TmpPolygon<float> &p = out.back().outline.addPolygon();
            p.closed = 1;
            for (int k = 0; k < n; ++k) {
                float x, y;
                in >> x >> y;
                p.append(FP(x, y));
            }
        }
    }
    return out;
}

// 3,000 glyphs in lines of 40, 48 pixels apart, placed.
std::vector<TmpPolyPolygon<float>> glyphLines(const std::vector<Glyph> &glyphs)
{
    std::vector<TmpPolyPolygon<float>> out;
    if (glyphs.empty())
        return out;
    float x = 10, y = 40;
    for (int i = 0; i < 3000; ++i) {
        if (i % 40 == 0 && i > 0) {
            x = 10;
            y += 48;
        }
        const Glyph &g = glyphs[static_cast<size_t>(i) % glyphs.size()];
        TmpPolyPolygon<float> placed = g.outline;
        for (TmpPolygon<float> &p : placed)
            p.offset(FP(x, y));
        out.push_back(std::move(placed));
        x += g.advance;
    }
    return out;
}

void writeShapes(const std::string &file, const std::vector<Path> &paths,
                 const std::vector<TmpPolyPolygon<float>> &glyphs)
{
    std::ofstream f(file);
    for (const Path &p : paths) {
        f << "path " << p.opacity << ' ' << int(p.red) << ' ' << int(p.green) << ' ' << int(p.blue);
        for (const TmpPoint<float> &q : p.polygons.items[0])
            f << ' ' << q.x << ' ' << q.y;
        f << '\n';
    }
    for (const TmpPolyPolygon<float> &g : glyphs) {
        f << "glyph";
        for (const TmpPolygon<float> &p : g) {
            f << " |";
            for (const TmpPoint<float> &q : p)
                f << ' ' << q.x << ' ' << q.y;
        }
        f << '\n';
    }
}

std::unique_ptr<CatColor> colourCat(uint8_t r, uint8_t g, uint8_t b)
{
    FColor c;
    c.kind = 2;
    c.red = static_cast<uint16_t>(r * 257);
    c.green = static_cast<uint16_t>(g * 257);
    c.blue = static_cast<uint16_t>(b * 257);
    return std::make_unique<CatColor>(c);
}

double oursPaths(const std::vector<Path> &paths, FBitmapRGB &dest)
{
    std::vector<std::unique_ptr<CatColor>> cats;
    for (const Path &p : paths)
        cats.push_back(colourCat(p.red, p.green, p.blue));
    const auto t0 = Clock::now();
    RenderStrokeFBitmap target(nullptr, kSide, kSide, TmpPoint<int>(0, 0), 1.0f, &dest);
    for (size_t i = 0; i < paths.size(); ++i)
        target.fillPolygons(nullptr, paths[i].polygons, cats[i].get(), paths[i].opacity, 0);
    target.store();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double oursGlyphs(const std::vector<TmpPolyPolygon<float>> &glyphs, FBitmapRGB &dest)
{
    const auto t0 = Clock::now();
    RenderStrokeFBitmap target(nullptr, kSide, kSide, TmpPoint<int>(0, 0), 1.0f, &dest);
    target.beginText(nullptr);
    target.setColor(nullptr, WRGBColor(0x2000, 0x2000, 0x8000, 0xFFFF), nullptr);
    for (const TmpPolyPolygon<float> &g : glyphs)
        target.glyph(nullptr, g, 0xFFFF);
    target.endText(nullptr);
    target.store();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The peer's two times (paths, glyphs), from the cairo script.
bool peerTimes(const std::string &shapes, double &paths, double &glyphs)
{
    if (!qzbench::linuxPeers)
        return false;
    const std::string cmd = std::string("/usr/bin/python3 ") + QZ_BENCH_SOURCE_DIR + "/render/cairo_fill.py " + shapes;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    const int got = std::fscanf(p, "%lf %lf", &paths, &glyphs);
    const int status = pclose(p);
    return got == 2 && status == 0;
}

struct Figures {
    std::vector<Path> paths;
    std::vector<TmpPolyPolygon<float>> glyphs;
    std::string shapes;
};

Figures &figures()
{
    static Figures f = [] {
        Figures r;
        r.paths = randomPaths();
        r.glyphs = glyphLines(readGlyphs(std::string(QZ_BENCH_SOURCE_DIR) + "/render/glyphs40.txt"));
        const char *tmp = std::getenv("TMPDIR");
        r.shapes = std::string(tmp ? tmp : "/tmp") + "/qz_fill_bench_shapes.txt";
        writeShapes(r.shapes, r.paths, r.glyphs);
        return r;
    }();
    return f;
}

void BM_OursPaths(benchmark::State &state)
{
    FBitmapRGB dest(kSide, kSide, 0, 8, true);
    dest.createAlphaMask(0, 8);
    for (auto _ : state)
        state.SetIterationTime(oursPaths(figures().paths, dest));
}

void BM_OursGlyphs(benchmark::State &state)
{
    if (figures().glyphs.empty()) {
        state.SkipWithError("no glyph fixture");
        return;
    }
    FBitmapRGB dest(kSide, kSide, 0, 8, true);
    dest.createAlphaMask(0, 8);
    for (auto _ : state)
        state.SetIterationTime(oursGlyphs(figures().glyphs, dest));
}

void BM_Cairo(benchmark::State &state)
{
    for (auto _ : state) {
        double a = 0, b = 0;
        if (!peerTimes(figures().shapes, a, b)) {
            state.SkipWithError("python3-cairo missing or failed");
            return;
        }
        state.SetIterationTime(a + b);
        state.counters["paths_s"] = a;
        state.counters["glyphs_s"] = b;
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    // The roads the program takes after start-up on any processor with SSE2.
    theGlobal.useMMX = theGlobal.useSSE = 1;
    benchmark::RegisterBenchmark("fill/ours/paths", BM_OursPaths)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("fill/ours/glyphs", BM_OursGlyphs)->UseManualTime()->Iterations(3);
    if (qzbench::linuxPeers)
        benchmark::RegisterBenchmark("fill/cairo", BM_Cairo)->UseManualTime()->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();

    // The ratios from three more runs of each side, medians.
    Figures &f = figures();
    FBitmapRGB dest(kSide, kSide, 0, 8, true);
    dest.createAlphaMask(0, 8);
    auto median = [](double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); };
    const double pa = median(oursPaths(f.paths, dest), oursPaths(f.paths, dest), oursPaths(f.paths, dest));
    double ga = 0;
    if (!f.glyphs.empty())
        ga = median(oursGlyphs(f.glyphs, dest), oursGlyphs(f.glyphs, dest), oursGlyphs(f.glyphs, dest));
    double cp = 0, cg = 0;
    double peer[3][2];
    bool peerOk = qzbench::linuxPeers;
    for (auto &run : peer)
        peerOk = peerOk && peerTimes(f.shapes, run[0], run[1]);
    if (peerOk) {
        cp = median(peer[0][0], peer[1][0], peer[2][0]);
        cg = median(peer[0][1], peer[1][1], peer[2][1]);
    }
    if (peerOk)
        std::printf("\nratios cairo / ours (target >= 1): (a) paths %.2f (ours %.4f s, cairo %.4f s); (b) glyphs %.2f "
                    "(ours %.4f s, cairo %.4f s)\n",
                    cp / pa, pa, cp, ga > 0 ? cg / ga : 0.0, ga, cg);
    else if (!qzbench::linuxPeers)
        std::printf("\ncairo: the host build's run; ours (a) paths %.4f s, (b) glyphs %.4f s\n", pa, ga);
    else
        std::printf("\ncairo peer missing (python3-cairo): ours (a) %.4f s, (b) %.4f s\n", pa, ga);
    benchmark::Shutdown();
    return 0;
}
