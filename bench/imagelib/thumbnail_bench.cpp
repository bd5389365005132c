// Thumbnails of a folder of twenty 4000 x 3000 JPEG photos at 128 pixels:
// the image library (JPEG reduced decode, then area-average resampling),
// beside vipsthumbnail and ImageMagick's `convert -thumbnail` on the same
// files in the same run, each peer single-threaded. The peers run as
// processes and write their thumbnails as JPEG; ours runs in this process,
// once without and once with saving each thumbnail as JPEG. Ratios are ours
// (with saving) / peer: below 1 is faster.
#include "platform/imagelib/QZW32Lib.h"

#include "bench/LinuxPeers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// kBox is the side of the square box that each program is asked to fit its thumbnails into.
constexpr int kFiles = 20, kW = 4000, kH = 3000, kBox = 128;
std::string workDir;
// Keyed by the names passed to note. main looks the times up under the same strings, so a name
// changed in one place must be changed in the other.
std::map<std::string, double> best;  // seconds for the whole folder

// writePhotos creates these files, and ours and the peers read the same ones.
std::string photo(int i) { return workDir + "/photo" + std::to_string(i) + ".jpg"; }

// A sink that hands a picture to the library for saving.
struct Source : iPIXIO {
  int32_t w = 0, h = 0;
  // Four bytes a pixel with rows packed without padding, w * h * 4 bytes in all. readRow relies on
  // this layout.
  std::vector<uint8_t> bgra;
  int writeInfo(DocInfo_t& info) override {
    info.width = w, info.height = h, info.bytesPerPixel = 4;
    return 1;
  }
  // Copies count pixels from column x of row y. There is no range check, so x + count must stay
  // within w and y within h.
  int readRow(int32_t x, int32_t y, int32_t count, uint8_t* buf, int32_t* alpha) override {
    std::memcpy(buf, &bgra[(size_t(y) * w + x) * 4], size_t(count) * 4);
    *alpha = 1;
    return count;
  }
};

// Photo-like pictures: smooth light and shade with fine grain, a little
// different in each file.
void writePhotos() {
  // One buffer of 48,000,000 bytes serves all the files; each picture overwrites the last.
  Source s;
  s.w = kW, s.h = kH;
  s.bgra.resize(size_t(kW) * kH * 4);
  std::mt19937 rng(5);
  ImageLIB::FileDLGOPT opt;
  opt.jpegQuality = 90;
  for (int i = 0; i < kFiles; ++i) {
    // A photo that already exists is kept, so only the first run pays for the encoding. After a
    // change to the formulas below, the old files must be deleted for it to take effect.
    if (FILE* f = std::fopen(photo(i).c_str(), "rb")) {
      std::fclose(f);
      continue;
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        uint8_t* p = &s.bgra[(size_t(y) * kW + x) * 4];
        // Grain from 0 to 8, the same for the three colours of a pixel, so it varies the
        // brightness and not the hue.
        const int g = int(rng() % 9);
        // The mask makes the ramp wrap round. At x = 3999 in the last file, with g = 8, the sum is
        // 249 + 190 + 8 = 447, stored as 191. The term in i sets the files apart.
        p[0] = uint8_t((x / 16 + i * 10 + g) & 255);
        p[1] = uint8_t((y / 12 + x / 40 + g) & 255);
        p[2] = uint8_t(((x + y) / 28 + i * 3 + g) & 255);
        p[3] = 255;
      }
    ImageLIB lib;
    ImageLIB::FileIO list;
    lib.save(photo(i).c_str(), &s, list, true, &opt);
  }
}

void note(const std::string& name, double seconds) {
  // Looks the name up without inserting it. Reading best[name] first would create a 0 that no time
  // could beat.
  auto it = best.find(name);
  if (it == best.end() || seconds < it->second) best[name] = seconds;
}

// One iteration covers the whole folder, so the time is for twenty files and includes opening and
// reading each of them.
void BM_Ours(benchmark::State& state, bool save) {
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kFiles; ++i) {
      // The library object, file list and bitmap are made anew for each file, so nothing in them
      // carries over from one thumbnail to the next.
      ImageLIB lib;
      ImageLIB::FileIO list;
      ImgFileInfo_t info;
      DIBmp dib;
      IMGRECT_t rect;
      ImageLIB::CATALOG_t cat;
      cat.width = cat.height = kBox;
      cat.hintWidth = cat.hintHeight = kBox / 2;
      lib.load(photo(i).c_str(), info, dib, rect, cat, list);
      if (save) {
        Source s;
        s.w = dib.width, s.h = dib.height;
        // Source steps its rows by w * 4 bytes, so this plain copy relies on dib.stride being
        // dib.width * 4. The copy also gives the Source pixels of its own, apart from dib.
        s.bgra.assign(dib.pixels, dib.pixels + size_t(dib.stride) * dib.height);
        lib.save((workDir + "/out/ours" + std::to_string(i) + ".jpg").c_str(), &s, list);
      }
    }
    const double sec = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(sec);
    note(save ? "ours+save" : "ours", sec);
  }
}

// Sends the command's output to /dev/null to keep it out of the report. The time includes the
// start of the shell and the program; a non-zero status gives -1.
double runCommand(const std::string& cmd) {
  const auto t0 = Clock::now();
  if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Vips(benchmark::State& state) {
  // vipsthumbnail itself replaces %s with the name of each input, so the outputs don't collide.
  // The variable set before the command holds it to one thread.
  std::string cmd = "VIPS_CONCURRENCY=1 /usr/bin/vipsthumbnail -s " + std::to_string(kBox) + " -o '" + workDir +
                    "/out/%s_vips.jpg'";
  // All twenty files go to a single process, so its start-up is paid once per iteration.
  for (int i = 0; i < kFiles; ++i) cmd += " '" + photo(i) + "'";
  for (auto _ : state) {
    const double sec = runCommand(cmd);
    if (sec < 0) state.SkipWithError("vipsthumbnail failed");
    state.SetIterationTime(std::max(sec, 1e-9));
    note("vipsthumbnail", sec);
  }
}

// `hint`: ImageMagick's own shrink-on-load request (-define jpeg:size).
void BM_Magick(benchmark::State& state, bool hint) {
  for (auto _ : state) {
    double total = 0;
    // One process per file, unlike the vipsthumbnail run, so the total contains twenty start-ups.
    for (int i = 0; i < kFiles; ++i) {
      std::string cmd = "/usr/bin/convert -limit thread 1 ";
      // Asks the JPEG decoder for about 256 x 256, twice the box, which leaves -thumbnail some
      // detail to reduce.
      if (hint) cmd += "-define jpeg:size=" + std::to_string(2 * kBox) + "x" + std::to_string(2 * kBox) + " ";
      cmd += "'" + photo(i) + "' -thumbnail " + std::to_string(kBox) + "x" + std::to_string(kBox) + " '" + workDir +
             "/out/im" + std::to_string(i) + ".jpg'";
      const double sec = runCommand(cmd);
      if (sec < 0) {
        state.SkipWithError("convert failed");
        break;
      }
      total += sec;
    }
    state.SetIterationTime(std::max(total, 1e-9));
    note(hint ? "convert -thumbnail (jpeg:size hint)" : "convert -thumbnail", total);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const char* tmp = std::getenv("TMPDIR");
  workDir = std::string(tmp ? tmp : "/tmp") + "/qz_thumbnail_bench";
  std::error_code made;
  // Creates the working directory along with out. The error_code form reports failure in made and
  // does not throw.
  std::filesystem::create_directories(workDir + "/out", made);
  if (made) return 2;
  // Comes before writePhotos, the first user of ImageLIB.
  QZW32LIB::Init(QZW32LIB::CFG_t(), "bench", "bench", 1089);
  // Runs outside the benchmarks, so making the photos is in no one's time.
  writePhotos();
  benchmark::RegisterBenchmark("thumbnails20/ours", BM_Ours, false)->UseManualTime()->Iterations(3);
  benchmark::RegisterBenchmark("thumbnails20/ours+save", BM_Ours, true)->UseManualTime()->Iterations(3);
  if (qzbench::linuxPeers) {
    benchmark::RegisterBenchmark("thumbnails20/vipsthumbnail", BM_Vips)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("thumbnails20/convert", BM_Magick, false)->UseManualTime()->Iterations(3);
    benchmark::RegisterBenchmark("thumbnails20/convert-hint", BM_Magick, true)->UseManualTime()->Iterations(3);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // operator[] yields 0 for a name that was never noted, as when a filter left the benchmark out;
  // the report then shows 0.000.
  const double ours = best["ours+save"];
  std::printf("\nthumbnails of %d %dx%d JPEGs at %d pixels, best of 3 (whole folder)\n", kFiles, kW, kH, kBox);
  std::printf("  ours (decode only) %.3f s, ours with saving %.3f s\n", best["ours"], ours);
  if (!qzbench::linuxPeers) std::printf("  the peers: the host build's run\n");
  // These strings must equal the names given to note in BM_Vips and BM_Magick.
  for (const char* peer : {"vipsthumbnail", "convert -thumbnail", "convert -thumbnail (jpeg:size hint)"}) {
    if (!qzbench::linuxPeers) break;
    const double p = best[peer];
    // Ours at 1.0 s against a peer's 4.0 s prints 0.25. A peer without a positive time prints 0.00
    // and is not divided by.
    std::printf("  %-36s %.3f s   ratio ours/peer %.2f\n", peer, p, p > 0 ? ours / p : 0.0);
  }
  return 0;
}
