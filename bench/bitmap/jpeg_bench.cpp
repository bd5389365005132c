// JPEG storage of layer pixels on a 6000 x 4000 picture (a real photograph
// enlarged, when tools/bench has unpacked them, and a synthetic photo-like
// one): the plane decoder and encoder (libjpeg plus the moves into and out
// of the tiled planes), on the program's roads (processor switches on) and
// the plain ones, beside the library's own djpeg and cjpeg on the same file
// in the same run. The ratio is our overhead over the codec. djpeg is timed
// twice: writing its PPM into memory as we store our planes (a file on the
// tmpfs of /dev/shm, made anew by every run), the peer the target names,
// and writing to /dev/null, where its rows are never stored at all (the
// codec alone, a lower bound; the kernel's page cache makes the first the
// slower by far). cjpeg writes into memory the same way. In the Windows
// build the tools are djpeg.exe and cjpeg.exe from the folder named by
// QZ_BENCH_JPEG_TOOLS (built by tools/setup from the same source as the
// library), each started as a process of its own under the same Wine server.
#include "framework/bitmap/jpeg/JpegPlanes.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/QZGlobal.h"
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

#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#endif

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

// Where the tools write: memory-backed when the system has /dev/shm.
std::string toolOutput(const char *name)
{
    struct stat st;
    const char *tmp = std::getenv("TMPDIR");
    const std::string dir = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : tmp ? tmp : "/tmp";
    return dir + "/qz_jpeg_bench_out_" + name;
}

#ifdef _WIN32
const char *const kNull = "NUL";
#else
const char *const kNull = "/dev/null";
#endif

// Runs "tool arguments" and waits for it; its exit status (-1: not started).
int runTool(const std::string &command)
{
#ifdef _WIN32
    const char *dir = std::getenv("QZ_BENCH_JPEG_TOOLS");
    const size_t space = command.find(' ');
    std::string line = "\"" + std::string(dir ? dir : ".") + "/" + command.substr(0, space) + ".exe\"" +
                       command.substr(space);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
#else
    return std::system(command.c_str());
#endif
}

// `command` writes `output` (none: /dev/null), removed before each run
// (outside the clock) so that every run stores into fresh memory.
void tool(benchmark::State &state, const std::string &command, const std::string &output)
{
    for (auto _ : state) {
        if (!output.empty())
            std::remove(output.c_str());
        const auto t0 = std::chrono::steady_clock::now();
        if (runTool(command) != 0)
            state.SkipWithError("tool failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    struct stat st;
    if (!output.empty() && (stat(output.c_str(), &st) != 0 || st.st_size == 0))
        state.SkipWithError("the tool wrote nothing");
    if (!output.empty())
        std::remove(output.c_str());
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The processor switches for one benchmark: the program's setting (on) for
// the fast roads, off for the plain ones.
struct Switches {
    explicit Switches(bool on) : mmx(theGlobal.useMMX), sse(theGlobal.useSSE)
    {
        theGlobal.useMMX = theGlobal.useSSE = on ? 1 : 0;
    }
    ~Switches()
    {
        theGlobal.useMMX = mmx;
        theGlobal.useSSE = sse;
    }
    int mmx, sse;
};

void BM_DecodePlanes(benchmark::State &state, bool real, bool fast)
{
    Photo &p = photo(real);
    if (!p.ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    Switches on(fast);
    for (auto _ : state) {
        MemArc a(const_cast<char *>(p.jpeg.data()), static_cast<int>(p.jpeg.size()));
        std::unique_ptr<FBitmap> b(decodeJpegPlanes(a, nullptr, nullptr, static_cast<int>(p.jpeg.size())));
        if (!b)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(b.get());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// memory: the PPM stored in memory, the peer the target names; otherwise
// thrown away on /dev/null (the codec's time alone, a lower bound).
void BM_Djpeg(benchmark::State &state, bool real, bool memory)
{
    if (!photo(real).ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    if (!memory) {
        tool(state, std::string("djpeg -pnm -outfile ") + kNull + " " + photo(real).jpegPath, "");
        return;
    }
    const std::string out = toolOutput("decoded.ppm");
    tool(state, "djpeg -pnm -outfile " + out + " " + photo(real).jpegPath, out);
}

void BM_EncodePlanes(benchmark::State &state, bool real, bool fast)
{
    Photo &p = photo(real);
    if (!p.ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    Switches on(fast);
    for (auto _ : state) {
        BuffArc out(1 << 22, 1 << 22);
        if (!encodeJpegPlanes(*p.bitmap, out, nullptr, nullptr))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_Cjpeg(benchmark::State &state, bool real, bool)
{
    if (!photo(real).ok) {
        state.SkipWithError("no real photographs (QZ_BENCH_PHOTOS)");
        return;
    }
    const std::string out = toolOutput("coded.jpg");
    tool(state, "cjpeg -outfile " + out + " " + photo(real).ppmPath, out);
}

} // namespace

int main(int argc, char **argv)
{
    for (const char *set : {"real", "synthetic"}) {
        const bool real = set[0] == 'r';
        const std::string n = set;
        auto ours = [&](const std::string &name, void (*f)(benchmark::State &, bool, bool), bool fast) {
            benchmark::RegisterBenchmark((name + "/" + n).c_str(), f, real, fast)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        auto peer = [&](const std::string &name, void (*f)(benchmark::State &, bool, bool), bool memory) {
            benchmark::RegisterBenchmark((name + "/" + n).c_str(), f, real, memory)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime();
        };
        ours("DecodePlanes", BM_DecodePlanes, true);
        ours("DecodePlanesPlain", BM_DecodePlanes, false);
        peer("Djpeg", BM_Djpeg, true);
        peer("DjpegToNull", BM_Djpeg, false);
        ours("EncodePlanes", BM_EncodePlanes, true);
        ours("EncodePlanesPlain", BM_EncodePlanes, false);
        peer("Cjpeg", BM_Cjpeg, true);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qzbench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios in this run (time, ours / the library's tool; the plain roads in brackets)\n");
    for (const char *set : {"real", "synthetic"}) {
        const std::string n = set;
        auto ratio = [&](const std::string &a, const std::string &b) {
            const auto x = reporter.seconds.find(a + "/" + n), y = reporter.seconds.find(b + "/" + n);
            return x == reporter.seconds.end() || y == reporter.seconds.end() || y->second <= 0 ? 0.0
                                                                                                : x->second / y->second;
        };
        std::printf("%-9s decode planes / djpeg to a PPM in memory %5.2f (%5.2f), / djpeg to /dev/null %5.2f "
                    "(%5.2f); encode planes / cjpeg %5.2f (%5.2f)\n",
                    set, ratio("DecodePlanes", "Djpeg"), ratio("DecodePlanesPlain", "Djpeg"),
                    ratio("DecodePlanes", "DjpegToNull"), ratio("DecodePlanesPlain", "DjpegToNull"),
                    ratio("EncodePlanes", "Cjpeg"), ratio("EncodePlanesPlain", "Cjpeg"));
    }
    benchmark::Shutdown();
    return 0;
}
