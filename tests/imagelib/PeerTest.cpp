// Files written by ImageMagick (tests/data/imagelib, made by
// tools/make-image-fixtures) load as ImageMagick itself reads them: every
// path through the library (into a sink, from memory, into a DIBmp, the
// thumbnail at full size) gives the same pixels.
#include "platform/imagelib/QZW32Lib.h"
#include "tests/imagelib/MemSink.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Fixture {
  const char* name;
  const char* ext;
  int tolerance;  // largest difference of a colour sample from ImageMagick's reading
  bool alpha;     // compare alpha too
};

// JPEG: both readers use libjpeg's accurate integer IDCT and the same
// upsampling, so grey, RGB and progressive files agree exactly; the CMYK
// file's conversion to RGB is the plain (1 − C)(1 − K) of both, rounded
// differently: within one step.
const Fixture kFixtures[] = {
    {"bmp_bits1", "bmp", 0, false},        {"bmp_bits4", "bmp", 0, false},
    {"bmp_bits8", "bmp", 0, false},        {"bmp_rle8", "bmp", 0, false},
    {"bmp_grey8", "bmp", 0, false},        {"bmp_bits16_565", "bmp", 0, false},
    {"bmp_bits24", "bmp", 0, false},       {"bmp_bits24_topdown", "bmp", 0, false},
    {"bmp_bits32_alpha", "bmp", 0, true},  {"png_grey8", "png", 0, false},
    {"png_grey1", "png", 0, false},        {"png_palette", "png", 0, false},
    {"png_palette_alpha", "png", 0, true}, {"png_rgb", "png", 0, false},
    {"png_rgba", "png", 0, true},          {"png_rgb_interlaced", "png", 0, false},
    {"png_rgba16", "png", 0, true},        {"jpeg_grey", "jpg", 0, false},
    {"jpeg_rgb", "jpg", 0, false},         {"jpeg_progressive", "jpg", 0, false},
    {"jpeg_cmyk", "jpg", 1, false},        {"tiff_grey8", "tif", 0, false},
    {"tiff_rgb", "tif", 0, false},         {"tiff_rgb_lzw", "tif", 0, false},
    {"tiff_rgb_deflate", "tif", 0, false}, {"tiff_rgba_lzw", "tif", 0, true},
    {"tiff_rgba_deflate", "tif", 0, true}, {"tiff_palette", "tif", 0, false},
    {"tiff_bilevel", "tif", 0, false},
};

constexpr int W = 23, H = 17;

class ImageLibPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    QZW32LIB::CFG_t cfg;
    ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
  }
};

// The largest difference between our B, G, R, A pixels and ImageMagick's
// R, G, B, A ones (alpha only when asked; colours of clear pixels are free).
int worst(const uint8_t* ours, const std::string& ref, bool alpha, std::string* where) {
  int most = 0;
  for (int i = 0; i < W * H; ++i) {
    const uint8_t* o = ours + 4 * i;
    const auto* r = reinterpret_cast<const uint8_t*>(ref.data()) + 4 * i;
    const int d[4] = {std::abs(o[2] - r[0]), std::abs(o[1] - r[1]), std::abs(o[0] - r[2]),
                      alpha ? std::abs(o[3] - r[3]) : 0};
    for (int k = 0; k < 4; ++k) {
      if (k < 3 && alpha && r[3] == 0) continue;
      if (d[k] > most) {
        most = d[k];
        *where = "pixel " + std::to_string(i % W) + "," + std::to_string(i / W) + " sample " + std::to_string(k);
      }
    }
  }
  return most;
}

TEST_F(ImageLibPeer, ImageMagickFilesLoadPixelEqualIntoASink) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const std::string path = QZTest::fixturePath(std::string("imagelib/") + f.name + "." + f.ext);
    const std::string ref = QZTest::readFileBytes(QZTest::fixturePath(std::string("imagelib/") + f.name + ".rgba"));
    ASSERT_EQ(ref.size(), size_t(W * H * 4));
    ImageLIB lib;
    ImageLIB::FileIO list;
    MemSink sink;
    try {
      ASSERT_EQ(lib.load(path.c_str(), &sink, list), &sink);
    } catch (const iXERR& e) {
      FAIL() << "error " << e.code();
    }
    ASSERT_EQ(sink.width, W);
    ASSERT_EQ(sink.height, H);
    EXPECT_EQ(sink.given.width, W);
    EXPECT_EQ(sink.rowsWritten, H);
    EXPECT_EQ(sink.finished, 1);
    EXPECT_EQ(sink.released, 0);
    EXPECT_EQ(sink.lastFlags == iPIXIO::RowHasAlpha, f.alpha);
    std::string where;
    EXPECT_LE(worst(sink.bgra.data(), ref, f.alpha, &where), f.tolerance) << where;

    // The same bytes from memory.
    const std::string bytes = QZTest::readFileBytes(path);
    ImageLIB::LOADIMAGE_t mem;
    mem.data = bytes.data();
    mem.size = uint32_t(bytes.size());
    MemSink fromMemory;
    ASSERT_EQ(lib.load(mem, &fromMemory, list), 1);
    EXPECT_EQ(fromMemory.bgra, sink.bgra);

    // A thumbnail box larger than the picture gives it at its own size,
    // over white where it is not opaque.
    ImgFileInfo_t info;
    DIBmp dib;
    IMGRECT_t rect;
    ImageLIB::CATALOG_t cat;
    cat.width = cat.height = 64;
    ASSERT_EQ(lib.load(path.c_str(), info, dib, rect, cat, list), 1);
    EXPECT_EQ(info.width, W);
    EXPECT_EQ(info.height, H);
    EXPECT_EQ(rect.width(), W);
    EXPECT_EQ(rect.height(), H);
    ASSERT_EQ(dib.width, W);
    for (int i = 0; i < W * H; ++i) {
      const uint8_t* s = sink.bgra.data() + 4 * i;
      const uint8_t* d = dib.row(i / W) + 4 * (i % W);
      for (int k = 0; k < 3; ++k) {
        const int want = (s[k] * s[3] + 255 * (255 - s[3]) + 127) / 255;
        ASSERT_EQ(d[k], want) << i;
      }
      ASSERT_EQ(d[3], 255);
    }
  }
}

}  // namespace
