// Resampling RGB pictures: a real photograph enlarged to 6000 x 4000 (when
// tools/bench has unpacked them) and a photo-like synthetic one of that size
// shrunk to 1600 pixels on the long side, and 800 x 600 enlarged by 2.5,
// beside libvips (`vips resize`, one thread) and ImageMagick (`convert
// -resize`, one thread) on the same pixels in the same run. Every
// measurement runs in a process of its own that reads the same PPM file
// (ours in bands of 64 rows into the planes' tiles, the processor switches
// set as the program sets them), so that peak memory (the child's maximum
// resident set) compares like with like; the peers' times are also given
// net of their own load-and-save of the same file (`vips copy`, `convert`
// without a resize). Ratios are ours / peer.
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/transform/Resample.h"
#include "framework/core/QZGlobal.h"
#include "framework/tiles/Plane8.h"

#include "bench/Photos.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

std::string selfPath;
std::string workDir;

struct Job {
    const char *name;
    int w, h;      // source
    int ow, oh;    // ours
    int quality;
    const char *vipsScale;
    const char *magickGeometry;
    const char *photo; // a real photograph's enlargement, or null for the synthetic picture
};

const Job kJobs[] = {
    {"shrink-real", 6000, 4000, 1600, 1067, 0, "0.26666667", "1600x1600", "astronaut"},
    {"shrink", 6000, 4000, 1600, 1067, 0, "0.26666667", "1600x1600", nullptr},
    {"enlarge", 800, 600, 2000, 1500, 0, "2.5", "250%", nullptr},
};
constexpr int kJobCount = sizeof kJobs / sizeof kJobs[0];

std::string ppmPath(const Job &j)
{
    return j.photo ? qzbench::largePhotoPath(j.photo) : workDir + "/" + j.name + ".ppm";
}

// Photo-like content: smooth gradients, soft blobs and a little noise.
void writePhoto(const Job &j)
{
    const std::string path = ppmPath(j);
    if (j.photo || access(path.c_str(), R_OK) == 0)
        return;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::exit(2);
    std::fprintf(f, "P6\n%d %d\n255\n", j.w, j.h);
    std::vector<uint8_t> row(static_cast<size_t>(j.w) * 3);
    uint32_t noise = 12345;
    for (int y = 0; y < j.h; ++y) {
        for (int x = 0; x < j.w; ++x) {
            const double u = static_cast<double>(x) / j.w, v = static_cast<double>(y) / j.h;
            const double blob = ((x / 97 + y / 131) & 1) ? 40.0 : 0.0;
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                double s = 60 + 120 * u * (c + 1) / 3 + 60 * v + blob + static_cast<int>(noise >> 29) - 4;
                row[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
            }
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
}

// The child's part: read the PPM into an 8-bit RGB bitmap and resample it;
// prints the resample's seconds.
int runOurs(const Job &j)
{
    FILE *f = std::fopen(ppmPath(j).c_str(), "rb");
    int w = 0, h = 0, maxv = 0;
    if (!f || std::fscanf(f, "P6 %d %d %d", &w, &h, &maxv) != 3 || std::fgetc(f) == EOF)
        return 2;
    FBitmapRGB bitmap(w, h, 0, 8, true);
    // Bands of 64 rows, a tile high, through the planes' rectangle road.
    Plane8Set band;
    band.count = 3;
    band.width = w;
    band.height = 64;
    for (int c = 0; c < 3; ++c) {
        band.planes[c].setWidth(w);
        band.planes[c].setHeight(64);
        band.planes[c].allocate(false);
    }
    std::vector<uint8_t> rows(static_cast<size_t>(w) * 3 * 64);
    for (int y = 0; y < h; y += 64) {
        const int n = std::min(64, h - y);
        const size_t bytes = static_cast<size_t>(w) * 3 * n;
        if (std::fread(rows.data(), 1, bytes, f) != bytes)
            return 2;
        for (int r = 0; r < n; ++r) {
            const uint8_t *__restrict in = rows.data() + static_cast<size_t>(r) * w * 3;
            const size_t at = static_cast<size_t>(r) * w;
            uint8_t *__restrict p0 = band.planes[0].data + at;
            uint8_t *__restrict p1 = band.planes[1].data + at;
            uint8_t *__restrict p2 = band.planes[2].data + at;
            // Four pixels a step as three words (x86: little-endian).
            int x = 0;
            for (; x + 4 <= w; x += 4) {
                uint32_t a, b, c;
                std::memcpy(&a, in + 3 * x, 4);
                std::memcpy(&b, in + 3 * x + 4, 4);
                std::memcpy(&c, in + 3 * x + 8, 4);
                const uint32_t r = (a & 0xFF) | (a >> 24) << 8 | (b >> 16 & 0xFF) << 16 | (c >> 8 & 0xFF) << 24;
                const uint32_t g = (a >> 8 & 0xFF) | (b & 0xFF) << 8 | (b >> 24) << 16 | (c >> 16 & 0xFF) << 24;
                const uint32_t bl = (a >> 16 & 0xFF) | (b >> 8 & 0xFF) << 8 | (c & 0xFF) << 16 | (c >> 24) << 24;
                std::memcpy(p0 + x, &r, 4);
                std::memcpy(p1 + x, &g, 4);
                std::memcpy(p2 + x, &bl, 4);
            }
            for (; x < w; ++x) {
                p0[x] = in[3 * x];
                p1[x] = in[3 * x + 1];
                p2[x] = in[3 * x + 2];
            }
        }
        bitmap.writeRect8Planes(FBitmap::Point(0, y), FBitmap::Point(0, 0), w, n, band, false);
    }
    std::fclose(f);
    const auto t0 = Clock::now();
    std::unique_ptr<FBitmap> out(resample(bitmap, j.ow, j.oh, false, j.quality, nullptr, 0, 0));
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!out || out->width != j.ow || out->height != j.oh)
        return 3;
    std::printf("%.6f\n", s);
    return 0;
}

struct Result {
    double seconds = 0; // wall time of the child (ours: of the resample)
    double wall = 0;    // wall time of the whole child
    double peakMiB = 0;
};

// Runs argv in a child; wall time, peak resident set, and (ours) the
// seconds the child printed.
Result runChild(std::vector<std::string> args, bool readTime, const char *env = nullptr)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(2);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        if (env)
            putenv(const_cast<char *>(env));
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    Result r;
    r.seconds = r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.peakMiB = ru.ru_maxrss / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (%d)\n", args[0].c_str(), status);
        r.seconds = -1;
    } else if (readTime) {
        r.seconds = std::atof(out.c_str());
    }
    return r;
}

std::map<std::string, Result> results;

void record(benchmark::State &state, const std::string &key, const Result &r)
{
    if (r.seconds < 0) {
        state.SkipWithError("child failed");
        return;
    }
    state.SetIterationTime(r.seconds);
    state.counters["peak_MiB"] = r.peakMiB;
    Result &best = results[key];
    if (best.seconds == 0 || r.seconds < best.seconds)
        best.seconds = r.seconds;
    if (best.wall == 0 || r.wall < best.wall)
        best.wall = r.wall;
    best.peakMiB = std::max(best.peakMiB, r.peakMiB);
}

void BM_Ours(benchmark::State &state, int job)
{
    const Job &j = kJobs[job];
    for (auto _ : state) {
        record(state, std::string(j.name) + "/ours", runChild({selfPath, "--child", std::to_string(job)}, true));
    }
}

void BM_Vips(benchmark::State &state, int job, bool resize)
{
    const Job &j = kJobs[job];
    const std::string out = workDir + "/" + j.name + (resize ? "-vips.v" : "-vipscopy.v");
    for (auto _ : state) {
        std::vector<std::string> args = resize ? std::vector<std::string>{"/usr/bin/vips", "resize", ppmPath(j), out, j.vipsScale}
                                               : std::vector<std::string>{"/usr/bin/vips", "copy", ppmPath(j), out};
        record(state, std::string(j.name) + (resize ? "/vips" : "/vips-copy"),
               runChild(args, false, "VIPS_CONCURRENCY=1"));
    }
}

void BM_Magick(benchmark::State &state, int job, bool resize)
{
    const Job &j = kJobs[job];
    const std::string out = workDir + "/" + j.name + (resize ? "-im.ppm" : "-imcopy.ppm");
    for (auto _ : state) {
        std::vector<std::string> args = {"/usr/bin/convert", "-limit", "thread", "1", ppmPath(j)};
        if (resize) {
            args.push_back("-resize");
            args.push_back(j.magickGeometry);
        }
        args.push_back(out);
        record(state, std::string(j.name) + (resize ? "/magick" : "/magick-copy"), runChild(args, false));
    }
}

void printRatios()
{
    std::printf("\nratios ours / peer (time: resample only against the peer's time net of its load and save; "
                "total: whole processes; memory: peak resident set of the whole process)\n");
    for (const Job &j : kJobs) {
        const std::string n = j.name;
        if (!results.count(n + "/ours"))
            continue;
        const Result ours = results[n + "/ours"];
        for (const char *peer : {"vips", "magick"}) {
            const Result full = results[n + "/" + peer], copy = results[n + "/" + peer + "-copy"];
            const double net = full.seconds - copy.seconds;
            std::printf("%-8s %-7s ours %.3f s (process %.3f s), %.0f MiB | peer %.3f s (net %.3f s), %.0f MiB | "
                        "time %.2f (net), %.2f (total), memory %.2f\n",
                        j.name, peer, ours.seconds, ours.wall, ours.peakMiB, full.seconds, net, full.peakMiB,
                        net > 0 ? ours.seconds / net : 0.0, full.seconds > 0 ? ours.wall / full.seconds : 0.0,
                        full.peakMiB > 0 ? ours.peakMiB / full.peakMiB : 0.0);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    selfPath = argv[0];
    const char *tmp = std::getenv("TMPDIR");
    workDir = std::string(tmp ? tmp : "/tmp") + "/qz_resample_bench";
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        // The processor switches as the program sets them.
        QZGlobal::init(nullptr, QZGlobal::InitMMX | QZGlobal::InitSSE);
        const int job = std::atoi(argv[2]);
        return job >= 0 && job < kJobCount ? runOurs(kJobs[job]) : 2;
    }
    std::string mk = "mkdir -p '" + workDir + "'";
    if (std::system(mk.c_str()) != 0)
        return 2;
    for (const Job &j : kJobs)
        writePhoto(j);
    for (int i = 0; i < kJobCount; ++i) {
        const std::string n = kJobs[i].name;
        if (ppmPath(kJobs[i]).empty()) {
            std::printf("%s: no real photographs (QZ_BENCH_PHOTOS)\n", kJobs[i].name);
            continue;
        }
        benchmark::RegisterBenchmark((n + "/ours").c_str(), BM_Ours, i)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark((n + "/vips").c_str(), BM_Vips, i, true)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark((n + "/vips-copy").c_str(), BM_Vips, i, false)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark((n + "/magick").c_str(), BM_Magick, i, true)->UseManualTime()->Iterations(3);
        benchmark::RegisterBenchmark((n + "/magick-copy").c_str(), BM_Magick, i, false)
            ->UseManualTime()
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios();
    return 0;
}
