// Outside files the readers must refuse with the library's error, never a
// crash, a read past the data or a huge allocation: truncations of every
// fixture, headers that lie about the size, and the named files fuzzing
// found (tests/data/refused/imagelib).
#include "platform/imagelib/QZW32Lib.h"
#include "tests/imagelib/MemSink.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

namespace {

const char* const kFixtures[] = {
    "bmp_bits1.bmp",  "bmp_bits4.bmp",       "bmp_bits8.bmp",        "bmp_rle8.bmp",       "bmp_bits16_565.bmp",
    "bmp_bits24.bmp", "bmp_bits32_alpha.bmp", "png_grey1.png",        "png_palette.png",    "png_rgba.png",
    "png_rgb_interlaced.png", "png_rgba16.png", "jpeg_grey.jpg",      "jpeg_rgb.jpg",       "jpeg_progressive.jpg",
    "jpeg_cmyk.jpg",  "tiff_grey8.tif",       "tiff_rgb_lzw.tif",     "tiff_rgba_deflate.tif", "tiff_palette.tif",
    "tiff_bilevel.tif",
};

// The code of the error the library gives for the bytes, or 0 when they
// load; both roads (sink, reduced DIBmp) must agree.
int loadCode(const std::string& bytes) {
  ImageLIB lib;
  ImageLIB::FileIO list;
  ImageLIB::LOADIMAGE_t mem;
  mem.data = bytes.data();
  mem.size = uint32_t(bytes.size());
  int sinkCode = 0, dibCode = 0;
  MemSink sink;
  try {
    lib.load(mem, &sink, list);
  } catch (const iXERR& e) {
    sinkCode = e.code();
    EXPECT_TRUE(sink.created == 0 || sink.released == 1) << "target left behind";
  }
  try {
    DIBmp dib;
    mem.width = mem.height = 8;
    mem.flags = ImageLIB::LoadReduced;
    lib.load(mem, dib, list);
  } catch (const iXERR& e) {
    dibCode = e.code();
  }
  EXPECT_EQ(sinkCode, dibCode);
  return sinkCode;
}

class ImageLibRefusal : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(QZW32LIB::Init(QZW32LIB::CFG_t(), "test", "test 1", 1089)); }
  static std::string fixture(const char* name) {
    return QZTest::readFileBytes(QZTest::fixturePath(std::string("imagelib/") + name));
  }
};

TEST_F(ImageLibRefusal, EveryTruncationIsAnError) {
  for (const char* name : kFixtures) {
    const std::string whole = fixture(name);
    ASSERT_EQ(loadCode(whole), 0) << name;
    const size_t n = whole.size();
    for (size_t cut : {size_t(1), size_t(8), size_t(20), size_t(60), n / 4, n / 2, n * 3 / 4, n - 20, n - 3}) {
      if (cut >= n) continue;
      const int code = loadCode(whole.substr(0, cut));
      EXPECT_TRUE(code == ImageLIB::ErrBadData || code == ImageLIB::ErrFormat) << name << " cut at " << cut
                                                                                 << ": " << code;
    }
  }
}

void put16be(std::string& s, size_t at, unsigned v) {
  s[at] = char(v >> 8), s[at + 1] = char(v);
}
void put32le(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}
void put32be(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (24 - 8 * i));
}

// The PNG with another IHDR size, its CRC made right again.
std::string pngSized(std::string s, uint32_t w, uint32_t h) {
  put32be(s, 16, w);
  put32be(s, 20, h);
  put32be(s, 29, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data() + 12), 17)));
  return s;
}

// The JPEG with another frame size.
std::string jpegSized(std::string s, unsigned w, unsigned h) {
  for (size_t i = 2; i + 9 < s.size(); ++i)
    if (uint8_t(s[i]) == 0xFF && (uint8_t(s[i + 1]) == 0xC0 || uint8_t(s[i + 1]) == 0xC2)) {
      put16be(s, i + 5, h);
      put16be(s, i + 7, w);
      return s;
    }
  ADD_FAILURE() << "no frame header";
  return s;
}

// The (little-endian) TIFF with another width in its first directory.
std::string tiffWidth(std::string s, uint32_t w) {
  const auto u16 = [&](size_t at) { return unsigned(uint8_t(s[at])) | unsigned(uint8_t(s[at + 1])) << 8; };
  size_t ifd = uint8_t(s[4]) | uint8_t(s[5]) << 8 | uint8_t(s[6]) << 16 | size_t(uint8_t(s[7])) << 24;
  for (unsigned i = 0, n = u16(ifd); i < n; ++i) {
    const size_t e = ifd + 2 + 12 * i;
    if (u16(e) == 256) {
      s[e + 2] = 4, s[e + 3] = 0;  // LONG
      put32le(s, e + 8, w);
      return s;
    }
  }
  ADD_FAILURE() << "no width";
  return s;
}

TEST_F(ImageLibRefusal, HeadersThatLieAboutTheSize) {
  const std::string bmp = fixture("bmp_bits24.bmp"), png = fixture("png_rgb.png"), jpg = fixture("jpeg_rgb.jpg"),
                    tif = fixture("tiff_rgb_lzw.tif");
  auto bmpSized = [&](int32_t w, int32_t h) {
    std::string s = bmp;
    put32le(s, 18, uint32_t(w));
    put32le(s, 22, uint32_t(h));
    return s;
  };
  struct Case {
    const char* what;
    std::string bytes;
    int code;
  } cases[] = {
      {"bmp sides past the bound", bmpSized(70000, 10), ImageLIB::ErrTooLarge},
      {"bmp pixels past the bound", bmpSized(20000, 20000), ImageLIB::ErrTooLarge},
      {"bmp larger than its data", bmpSized(100, 100), ImageLIB::ErrBadData},
      {"bmp width 0", bmpSized(0, 17), ImageLIB::ErrBadData},
      {"bmp height -2^31", bmpSized(23, INT32_MIN), ImageLIB::ErrTooLarge},
      {"png sides past the bound", pngSized(png, 70000, 17), ImageLIB::ErrBadData},
      {"png pixels past the bound", pngSized(png, 30000, 30000), ImageLIB::ErrTooLarge},
      {"png larger than its data", pngSized(png, 230, 170), ImageLIB::ErrBadData},
      {"jpeg pixels past the bound", jpegSized(jpg, 60000, 60000), ImageLIB::ErrTooLarge},
      {"jpeg larger than its data", jpegSized(jpg, 2300, 1700), ImageLIB::ErrBadData},
      {"tiff sides past the bound", tiffWidth(tif, 100000), ImageLIB::ErrTooLarge},
      {"tiff larger than its data", tiffWidth(tif, 2300), ImageLIB::ErrBadData},
  };
  for (const Case& c : cases) EXPECT_EQ(loadCode(c.bytes), c.code) << c.what;
}

// Named files fuzzing found, with what the library must answer (0: loads).
TEST_F(ImageLibRefusal, FilesFuzzingFound) {
  struct Case {
    const char* file;
    int code;
  } cases[] = {
      // A text chunk whose length runs 1.6 GB past the end of the file:
      // libpng allocated it before reading.
      {"png_text_length_past_end.png", ImageLIB::ErrBadData},
      // A 16-bit picture with an empty red mask: the bit repetition of an
      // empty field never ended.
      {"bmp_empty_red_mask.bmp", 0},
      // A 52-byte header with alpha bit fields, cut at the header's end:
      // the alpha mask was read from past the header and the file.
      {"bmp_alpha_fields_past_header.bmp", ImageLIB::ErrBadData},
      // A 52-byte header with alpha bit fields, the alpha mask right after
      // it and the pixels missing: the mask was read past its own place.
      {"bmp_alpha_mask_after_a_52_byte_header.bmp", ImageLIB::ErrBadData},
      // 65281 bits a sample, 65535 samples a pixel: their product overflowed.
      {"tiff_sample_count_65535.tif", ImageLIB::ErrBadData},
  };
  for (const Case& c : cases)
    EXPECT_EQ(loadCode(QZTest::readFileBytes(QZTest::fixturePath(std::string("refused/imagelib/") + c.file))),
              c.code)
        << c.file;
}

}  // namespace
