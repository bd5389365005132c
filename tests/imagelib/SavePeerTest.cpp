// Every file the library saves is read by ImageMagick (host tree: it runs
// /usr/bin/identify and /usr/bin/convert) with the same size and pixels;
// JPEG, which is lossy, is compared with the library's own reading of the
// same file and, loosely, with what was saved.
#include "platform/imagelib/QZW32Lib.h"
#include "tests/imagelib/MemSink.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int W = 37, H = 29;

bool haveImageMagick() { return QZTest::fileExists("/usr/bin/convert") && QZTest::fileExists("/usr/bin/identify"); }

std::string run(const std::string& cmd, const std::string& outFile) {
  if (std::system((cmd + " > " + outFile + " 2>/dev/null").c_str()) != 0) return "<failed>";
  return QZTest::readFileBytes(outFile);
}

// A picture with noise (smooth for JPEG, whose chroma subsampling blurs
// noise away) and, when asked, alpha from 0 to 255.
MemSink picture(bool alpha, bool smooth) {
  MemSink s;
  s.width = W;
  s.height = H;
  s.bgra.resize(W * H * 4);
  std::mt19937 rng(3);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = &s.bgra[(y * W + x) * 4];
      p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 9), p[2] = uint8_t(smooth ? x * 3 + y * 4 : rng() & 255);
      p[3] = alpha ? uint8_t((x * 255) / (W - 1)) : 255;
    }
  s.alphaFlag = alpha ? 0 : 1;
  return s;
}

struct Case {
  const char* file;
  bool alpha;
  void (*options)(ImageLIB::FileDLGOPT&);
};

const Case kCases[] = {
    {"rgb.bmp", false, nullptr},
    {"rgba.bmp", true, nullptr},
    {"rgb.png", false, nullptr},
    {"rgba.png", true, nullptr},
    {"rgba_interlaced.png", true, [](ImageLIB::FileDLGOPT& o) { o.pngInterlace = true; }},
    {"rgb_level0.png", false, [](ImageLIB::FileDLGOPT& o) { o.pngLevel = 0; }},
    {"rgb_lzw.tif", false, [](ImageLIB::FileDLGOPT& o) { o.tiffCompression = 5; }},
    {"rgba_deflate.tiff", true, [](ImageLIB::FileDLGOPT& o) { o.tiffCompression = 8; }},
    {"rgb_none.tif", false, [](ImageLIB::FileDLGOPT& o) { o.tiffCompression = 1; }},
    {"rgb.jpg", false, [](ImageLIB::FileDLGOPT& o) { o.jpegQuality = 95; }},
    {"rgb_progressive.jpeg", false, [](ImageLIB::FileDLGOPT& o) { o.jpegQuality = 95, o.jpegProgressive = true; }},
};

TEST(ImageLibSavePeer, ImageMagickReadsWhatTheLibrarySaves) {
  if (!haveImageMagick()) GTEST_SKIP() << "no ImageMagick";
  QZW32LIB::CFG_t cfg;
  ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
  QZTest::TempDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir.file(c.file);
    ImageLIB::FileDLGOPT opt;
    if (c.options) c.options(opt);
    const bool jpeg = std::string(c.file).find(".jp") != std::string::npos;
    MemSink src = picture(c.alpha, jpeg);
    ImageLIB lib;
    ImageLIB::FileIO list;
    ASSERT_EQ(lib.save(path.c_str(), &src, list, true, &opt), &src);
    EXPECT_EQ(src.finished, 1);

    const std::string size = run("/usr/bin/identify -format '%w %h' '" + path + "'", dir.file("size.txt"));
    EXPECT_EQ(size, std::to_string(W) + " " + std::to_string(H));
    const std::string rgba =
        run("/usr/bin/convert '" + path + "' -colorspace sRGB -depth 8 RGBA:-", dir.file("pixels.rgba"));
    ASSERT_EQ(rgba.size(), size_t(W * H * 4));
    if (!jpeg) {
      for (int i = 0; i < W * H; ++i) {
        const uint8_t* s = &src.bgra[i * 4];
        const auto* r = reinterpret_cast<const uint8_t*>(rgba.data()) + i * 4;
        ASSERT_EQ(r[3], s[3]) << i;
        if (s[3] == 0) continue;  // the colour of a clear pixel is free
        ASSERT_EQ(r[0], s[2]) << i;
        ASSERT_EQ(r[1], s[1]) << i;
        ASSERT_EQ(r[2], s[0]) << i;
      }
      continue;
    }
    // JPEG: ImageMagick's reading and ours of the same file agree within one
    // step of rounding; both stay near what was saved at quality 95.
    MemSink back;
    ASSERT_EQ(lib.load(path.c_str(), &back, list), &back);
    int most = 0;
    double sum = 0;
    for (int i = 0; i < W * H; ++i) {
      const auto* r = reinterpret_cast<const uint8_t*>(rgba.data()) + i * 4;
      for (int k = 0; k < 3; ++k) {
        most = std::max(most, std::abs(int(r[k]) - int(back.bgra[i * 4 + 2 - k])));
        sum += std::abs(int(r[k]) - int(src.bgra[i * 4 + 2 - k]));
      }
    }
    EXPECT_LE(most, 1);
    EXPECT_LT(sum / (W * H * 3), 2.0);
  }
}

}  // namespace
