// The library's operations: size clamp and thumbnails (with the JPEG
// reduced decode), the plug-in dispatch, failures and their clean-up, the
// option sets and their file, the configuration's exclusions.
#include "platform/imagelib/QZW32Lib.h"
#include "tests/imagelib/MemSink.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Exercises the image library end to end through files in a temporary folder and shared fixtures,
// with MemSink recording the calls it receives and FakePlugIn standing in as a plug-in. Each test
// starts from a fresh Init in SetUp, makes its input with saveRamp, raw bytes or a fixture, then
// checks sizes, pixels and call counts. Failures are compared as numbers: errorOf runs a callable
// and gives the iXERR code, or 0 when nothing was thrown, while exceptions of other types pass
// through. The configuration and the default option sets are global, so tests that change them
// rebuild them before they end, or leave it to the next SetUp.
int errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const iXERR& e) {
    return e.code();
  }
  return 0;
}

class ImageLibTest : public ::testing::Test {
 protected:
  // Runs before each test, so a test may end with the library shut down, as
  // FailedLoadsReleaseTheTarget does, without harming the next one.
  void SetUp() override {
    QZW32LIB::CFG_t cfg;
    ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
  }
  // Saves a w × h picture (a horizontal grey ramp) in the path's format.
  static void saveRamp(const std::string& path, int w, int h) {
    MemSink s;
    s.width = w;
    s.height = h;
    s.bgra.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &s.bgra[(size_t(y) * w + x) * 4];
        // Needs w of at least 2, as w − 1 is the divisor. With w = 3000, column 0 gives 0, column
        // 1500 gives 382500 / 2999 = 127 and column 2999 gives 255.
        p[0] = p[1] = p[2] = uint8_t(x * 255 / (w - 1));
        p[3] = 255;
      }
    ImageLIB lib;
    ImageLIB::FileIO list;
    lib.save(path.c_str(), &s, list);
  }
  QZTest::TempDir dir;
};

TEST_F(ImageLibTest, ClampedLoadOfALargePicture) {
  // 3000 × 2000 with a maximum side of 800 gives 800 × 533, through the
  // JPEG reduced decode and through plain resampling (PNG).
  for (const char* name : {"big.jpg", "big.png"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.file(name);
    saveRamp(path, 3000, 2000);
    ImageLIB lib;
    ImageLIB::FileIO list;
    MemSink sink;
    // MemSink::clampSize takes the smaller ratio, 800 / 3000, and truncates: 2000 × 0.2667 = 533.3
    // becomes 533.
    sink.maxSide = 800;
    ASSERT_EQ(lib.load(path.c_str(), &sink, list), &sink);
    // takeDocInfo sees the size of the file, while the target is made at the clamped size; the two
    // must not be mixed up.
    EXPECT_EQ(sink.given.width, 3000);
    EXPECT_EQ(sink.given.height, 2000);
    ASSERT_EQ(sink.width, 800);
    ASSERT_EQ(sink.height, 533);
    EXPECT_EQ(sink.rowsWritten, 533);
    // The ramp survives: each column is the mean of the columns it covers.
    for (int x : {0, 100, 400, 799}) {
      // Each output column covers 3.75 source columns. For x = 400: 400.5 × 3.75 = 1501.9, × 255 /
      // 2999 = 127.7, so 127. The 0.5 makes the whole product floating point, so nothing is cut
      // off before the final int().
      const int want = int((x + 0.5) * 3000 / 800 * 255 / 2999);
      // The three colour samples are equal in the ramp, so checking green is enough; the tolerance
      // of 3 leaves room for JPEG loss and rounding.
      EXPECT_NEAR(sink.at(x, 300)[1], want, 3) << x;
    }
    EXPECT_EQ(sink.percents.back(), 100);
  }
}

// The longer side takes the box and the other is rounded to nearest: 17 × 128 / 23 = 94.6 gives
// 95, and 17 × 10 / 23 = 7.4 gives 7.
TEST_F(ImageLibTest, ThumbnailsFitTheBox) {
  const std::string big = dir.file("big.jpg");
  saveRamp(big, 4000, 3000);
  const std::string small = QZTest::fixturePath("imagelib/png_rgb.png");
  struct Case {
    const std::string* path;
    int box;
    bool fit;
    int w, h;
  } cases[] = {
      {&big, 128, false, 128, 96},
      {&big, 128, true, 128, 96},
      {&small, 128, false, 23, 17},  // never enlarged without the fit flag
      {&small, 128, true, 128, 95},
      {&small, 10, false, 10, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.path + " " + std::to_string(c.box));
    ImageLIB lib;
    ImageLIB::FileIO list;
    ImgFileInfo_t info;
    DIBmp dib;
    IMGRECT_t rect;
    ImageLIB::CATALOG_t cat;
    cat.width = cat.height = c.box;
    // The hint is half the box, yet the expected sizes follow the full box: the hint must not
    // shrink the result.
    cat.hintWidth = cat.hintHeight = c.box / 2;
    cat.flags = c.fit ? ImageLIB::CatalogFit : 0;
    ASSERT_EQ(lib.load(c.path->c_str(), info, dib, rect, cat, list), 1);
    EXPECT_EQ(dib.width, c.w);
    EXPECT_EQ(dib.height, c.h);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, c.w);
    EXPECT_EQ(rect.bottom, c.h);
  }
}

TEST_F(ImageLibTest, ReducedLoadFromMemoryIntoADib) {
  const std::string bytes = QZTest::readFileBytes(QZTest::fixturePath("imagelib/png_rgba.png"));
  ImageLIB lib;
  ImageLIB::FileIO list;
  ImageLIB::LOADIMAGE_t mem;
  mem.data = bytes.data();
  mem.size = uint32_t(bytes.size());
  // The 23 × 17 fixture in a 12 × 12 box: 17 × 12 / 23 = 8.9, so 12 × 9.
  mem.width = 12;
  mem.height = 12;
  mem.flags = ImageLIB::LoadReduced;
  DIBmp dib;
  ASSERT_EQ(lib.load(mem, dib, list), 1);
  EXPECT_EQ(dib.width, 12);
  EXPECT_EQ(dib.height, 9);
  // The width and height of 12 stay set on purpose of the check below: a whole load ignores them,
  // and the DIBmp still holding 12 × 9 must take the new size.
  mem.flags = ImageLIB::LoadWhole;
  ASSERT_EQ(lib.load(mem, dib, list), 1);
  EXPECT_EQ(dib.width, 23);
  // Column 0 of the fixture is clear: over white, opaque.
  EXPECT_EQ(dib.row(4)[0], 255);
  EXPECT_EQ(dib.row(4)[3], 255);
}

// A plug-in for files that start with "FAKE": a 40 × 30 picture with a
// 4 × 3 red preview.
struct FakePlugIn : iIMGIO {
  IODESC_t loadD{"1FAK", "fak", "fake", ImageLIB::CapLoad | ImageLIB::CapProbe | ImageLIB::CapPreview, {}};
  IODESC_t saveD{"1FAK", "fak", "fake", 15, {}};
  int loads = 0, previews = 0, probes = 0, saves = 0;
  CObject* context = nullptr;
  bool throwOnProbe = false;
  // Hands out the address of a member, so the descriptor is valid only as long as the plug-in
  // itself.
  const IODESC_t* loadDescriptor() override { return &loadD; }
  const IODESC_t* saveDescriptor() override { return &saveD; }
  int probe(const char* path, ImgFileInfo_t& info) override {
    ++probes;
    if (throwOnProbe) throw ImageLIB::Err(2003);
    // rfind with position 0 matches only at the very start, so this is a prefix test; an empty or
    // shorter file gives npos and is refused.
    if (QZTest::readFileBytes(path).rfind("FAKE", 0) != 0) return 0;
    info.width = 40;
    info.height = 30;
    // The preview's size is announced here, and loadPreview accepts only an image that already has
    // it: the library must size the DIBmp from the probe before asking for the preview.
    info.thumbWidth = 4;
    info.thumbHeight = 3;
    return 1;
  }
  int loadPreview(const char*, DIBmp& image, iUI*) override {
    ++previews;
    if (image.width != 4 || image.height != 3) return 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) std::memcpy(image.row(y) + 4 * x, "\0\0\xff\xff", 4);
    return 1;
  }
  // Never touches the sink, which is why the caller's MemSink still counts no created target after
  // a successful load.
  int load(const char*, CObject* ctx, iPIXIO*, iUI*) override {
    ++loads;
    context = ctx;
    return 1;
  }
  // The comma expression counts the call and then answers 1, whatever the count is.
  int save(const char*, iPIXIO*, iUI*) override { return ++saves, 1; }
};

TEST_F(ImageLibTest, PlugInsByExtensionThenByContent) {
  // The three files separate the two rules: the first matches by extension and content, the second
  // by content alone under a foreign extension, the third by extension alone, which is not enough.
  const std::string byName = dir.file("a.fak"), byContent = dir.file("b.jpg"), other = dir.file("c.fak");
  QZTest::writeFileBytes(byName, "FAKE1");
  QZTest::writeFileBytes(byContent, "FAKE2");
  QZTest::writeFileBytes(other, "nothing anyone reads");
  auto* p = new FakePlugIn;
  // An address that is easy to recognise later; it points at an int, so it may be compared but
  // never used as a CObject.
  CObject* ctx = reinterpret_cast<CObject*>(&p->loads);  // only handed on
  // The context given to the list comes back as the second argument of the plug-in's load.
  ImageLIB::FileIO list(ctx);
  list.add(p);
  ImageLIB lib;
  MemSink sink;
  EXPECT_EQ(lib.load(byName.c_str(), &sink, list), &sink);
  EXPECT_EQ(p->loads, 1);
  EXPECT_EQ(p->context, ctx);
  EXPECT_EQ(sink.created, 0);  // the plug-in keeps its picture itself
  EXPECT_EQ(lib.load(byContent.c_str(), &sink, list), &sink);
  EXPECT_EQ(p->loads, 2);
  EXPECT_EQ(errorOf([&] { lib.load(other.c_str(), &sink, list); }), ImageLIB::ErrFormat);
  // Without plug-ins the library knows none of them.
  EXPECT_EQ(errorOf([&] { lib.load(byName.c_str(), &sink, list, false); }), ImageLIB::ErrFormat);
  // The counters run on through the whole test; still 2 means that neither refused call got as far
  // as the plug-in's load.
  EXPECT_EQ(p->loads, 2);

  // Thumbnail: the probed preview size, then fitted; the file's own size.
  ImgFileInfo_t info;
  DIBmp dib;
  IMGRECT_t rect;
  ImageLIB::CATALOG_t cat;
  // The 4 × 3 preview doubles to 8 × 6, as CatalogFit allows enlarging, while info keeps the
  // picture's own 40 × 30.
  cat.width = cat.height = 8;
  cat.flags = ImageLIB::CatalogFit;
  ASSERT_EQ(lib.load(byName.c_str(), info, dib, rect, cat, list), 1);
  EXPECT_EQ(p->previews, 1);
  EXPECT_EQ(info.width, 40);
  EXPECT_EQ(dib.width, 8);
  EXPECT_EQ(dib.height, 6);
  // Samples are in B, G, R, A order, so index 2 is red; the preview is one flat colour, which
  // resampling must leave unchanged.
  EXPECT_EQ(dib.row(5)[2], 255);
  EXPECT_EQ(dib.row(5)[0], 0);

  // A probe that throws counts as "not mine".
  p->throwOnProbe = true;
  EXPECT_EQ(errorOf([&] { lib.load(byName.c_str(), &sink, list); }), ImageLIB::ErrFormat);
  p->throwOnProbe = false;

  // Saving under the plug-in's extension goes to the plug-in.
  MemSink src;
  // The source is empty, which a built-in writer refuses with ErrNoTarget (see
  // FailedSavesLeaveNoFile); success here shows that the plug-in did the work.
  EXPECT_EQ(lib.save(dir.file("d.fak").c_str(), &src, list), &src);
  EXPECT_EQ(p->saves, 1);
}

TEST_F(ImageLibTest, FailedLoadsReleaseTheTarget) {
  const std::string png = QZTest::fixturePath("imagelib/png_rgb.png");
  ImageLIB lib;
  ImageLIB::FileIO list;
  {
    MemSink sink;
    EXPECT_EQ(errorOf([&] { lib.load(dir.file("missing.png").c_str(), &sink, list); }), ImageLIB::ErrOpen);
    // A file that can't be opened fails before any target is made, so there is nothing to release.
    EXPECT_EQ(sink.created, 0);
  }
  {
    MemSink sink;
    sink.refuseTarget = true;
    EXPECT_EQ(errorOf([&] { lib.load(png.c_str(), &sink, list); }), ImageLIB::ErrNoTarget);
  }
  {
    MemSink sink;
    // progress answers 0 from 10 percent on, when the target already exists: it must be released
    // exactly once, and finishRows must not be called on a partial picture.
    sink.cancelAt = 10;
    EXPECT_EQ(errorOf([&] { lib.load(png.c_str(), &sink, list); }), ImageLIB::ErrCancel);
    EXPECT_EQ(sink.created, 1);
    EXPECT_EQ(sink.released, 1);
    EXPECT_EQ(sink.finished, 0);
  }
  {
    // A truncated file: the rows already given are dropped with the target.
    std::string bytes = QZTest::readFileBytes(QZTest::fixturePath("imagelib/jpeg_rgb.jpg"));
    // Three quarters of the file keep the header and the first rows, so the failure comes in the
    // middle of the pixels and not at recognition.
    bytes.resize(bytes.size() * 3 / 4);
    const std::string cut = dir.file("cut.jpg");
    QZTest::writeFileBytes(cut, bytes);
    MemSink sink;
    EXPECT_EQ(errorOf([&] { lib.load(cut.c_str(), &sink, list); }), ImageLIB::ErrBadData);
    EXPECT_EQ(sink.created, 1);
    // releaseTarget clears the pixels but not this counter, so it still shows that rows had
    // arrived before the error.
    EXPECT_GT(sink.rowsWritten, 0);
    EXPECT_EQ(sink.released, 1);
  }
  // Has to stay the last step: from here on each load answers ErrNotReady, until the next SetUp
  // calls Init again.
  QZW32LIB::Exit();
  MemSink sink;
  EXPECT_EQ(errorOf([&] { lib.load(png.c_str(), &sink, list); }), ImageLIB::ErrNotReady);
}

TEST_F(ImageLibTest, FailedSavesLeaveNoFile) {
  ImageLIB lib;
  ImageLIB::FileIO list;
  MemSink src;
  src.width = 2;
  src.height = 2;
  // 2 × 2 pixels of 4 bytes: a complete source, so the errors below can come only from the path.
  src.bgra.assign(16, 0x80);
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {dir.file("x.xyz"), ImageLIB::ErrNoWriter},
      {dir.file("no/such/folder.png"), ImageLIB::ErrWrite},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { lib.save(c.path.c_str(), &src, list); }), c.code) << c.path;
    EXPECT_FALSE(QZTest::fileExists(c.path));
  }
  MemSink empty;  // writeInfo answers 0
  // The extension has a writer here, so the error comes from the source.
  EXPECT_EQ(errorOf([&] { lib.save(dir.file("e.png").c_str(), &empty, list); }), ImageLIB::ErrNoTarget);
  // The message of the failure is the library's own text.
  try {
    lib.save(dir.file("x.xyz").c_str(), &src, list);
  } catch (const iXERR& e) {
    EXPECT_STREQ(e.text(), ImageLIB::Err::message(ImageLIB::ErrNoWriter));
  }
}

TEST_F(ImageLibTest, ExcludedFormatsAreNeitherReadNorOffered) {
  QZW32LIB::CFG_t cfg;
  cfg.exclude = "-EPS, -png";
  // Replaces the plain configuration that SetUp has just installed.
  ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
  ImageLIB lib;
  ImageLIB::FileIO list;
  MemSink sink;
  EXPECT_EQ(errorOf([&] { lib.load(QZTest::fixturePath("imagelib/png_rgb.png").c_str(), &sink, list); }),
            ImageLIB::ErrFormat);
  // The exclusion applies to the named formats alone; other built-in readers go on working.
  EXPECT_EQ(lib.load(QZTest::fixturePath("imagelib/bmp_bits24.bmp").c_str(), &sink, list), &sink);
  ImageLIB::initFileDLGOPT(list, true);
  EXPECT_FALSE(ImageLIB::defaultOpenFileDLGOPT.verifyName("a.png", true));
  EXPECT_TRUE(ImageLIB::defaultOpenFileDLGOPT.verifyName("a.TIFF", true));
  QZW32LIB::CFG_t plain;
  // Init comes before the option sets are rebuilt, because these leave out the excluded formats;
  // the other way round, the global sets would still lack PNG for later tests.
  QZW32LIB::Init(plain, "test", "test 1", 1089);
  ImageLIB::initFileDLGOPT(list, true);
}

TEST_F(ImageLibTest, OptionSetsAndTheirFile) {
  ImageLIB::FileIO list;
  list.add(new FakePlugIn);
  ImageLIB::initFileDLGOPT(list, true);
  const ImageLIB::FileDLGOPT& def = ImageLIB::defaultOpenFileDLGOPT;
  // One type from the plug-in, listed first, and four built-in ones.
  ASSERT_EQ(def.typeNum(), 5);
  const char* exts[] = {"fak", "bmp", "jpg", "png", "tif"};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(def.fextName(i), exts[i]);
  // Matching ignores case and accepts the longer spelling, though fextName gives only "jpg".
  EXPECT_TRUE(def.verifyName("x.JPEG", true));
  EXPECT_TRUE(def.verifyName("x.fak", true));
  EXPECT_FALSE(def.verifyName("x.gif", true));
  EXPECT_EQ(ImageLIB::defaultSaveFileDLGOPT.typeNum(), 5);  // the fake saves (capability 15)

  ImageLIB::FileDLGOPT open, save;
  const std::string file = dir.file("options.dat");
  // The answer false still leaves both sets filled with their types, ready for use.
  EXPECT_FALSE(ImageLIB::readFileDLGOPT(list, file.c_str(), open, save));  // none yet: the defaults
  EXPECT_EQ(open.typeNum(), 5);
  // 77 differs from the default of 90, so a value that was lost on the way would show.
  save.jpegQuality = 77;
  save.jpegProgressive = true;
  save.tiffCompression = 8;
  // A backslash and non-ASCII bytes must come back from the file unchanged.
  open.folder = "C:\\写真";
  open.selected = 3;
  ASSERT_TRUE(ImageLIB::writeFileDLGOPT(file.c_str(), open, save));
  ImageLIB::FileDLGOPT open2, save2;
  ASSERT_TRUE(ImageLIB::readFileDLGOPT(list, file.c_str(), open2, save2));
  EXPECT_EQ(save2.jpegQuality, 77);
  EXPECT_TRUE(save2.jpegProgressive);
  EXPECT_EQ(save2.tiffCompression, 8);
  EXPECT_EQ(open2.folder, "C:\\写真");
  EXPECT_EQ(open2.selected, 3);

  // Values out of range and unknown keys keep the defaults.
  QZTest::writeFileBytes(file, "[save]\njpegQuality=900\npngLevel=x\nnonsense=1\n[open]\nselected=99\n");
  ImageLIB::FileDLGOPT open3, save3;
  // Bad lines don't fail the file: the read answers true, 900 and "x" leave 90 and 6 in place, and
  // 99 lies past the five types, so the selection stays 0.
  ASSERT_TRUE(ImageLIB::readFileDLGOPT(list, file.c_str(), open3, save3));
  EXPECT_EQ(save3.jpegQuality, 90);
  EXPECT_EQ(save3.pngLevel, 6);
  EXPECT_EQ(open3.selected, 0);
  ImageLIB::FileIO none;
  // The default sets are global and outlive the test; rebuilding them from an empty list takes the
  // plug-in's type out again.
  ImageLIB::initFileDLGOPT(none, true);
}

// Only a file that is not there is read quietly as the defaults; a folder
// in its place is the file's error, whichever way it is written, and the
// sets still get their types.
TEST_F(ImageLibTest, AnOptionFileThatIsAFolderIsTheFilesError) {
#ifdef _WIN32
  // Ends the folder's path in the last case, so that both ways of writing a folder are tried.
  const char separator = '\\';
#else
  const char separator = '/';
#endif
  ImageLIB::FileIO list;
  list.add(new FakePlugIn);
  ImageLIB::initFileDLGOPT(list, true);
  const std::string file = dir.file("options.dat");
  ImageLIB::FileDLGOPT open, save;
  save.jpegQuality = 77;
  ASSERT_TRUE(ImageLIB::writeFileDLGOPT(file.c_str(), open, save));
  struct Case {
    std::string path;
    int error;  // 0: answered
    bool read;
  } cases[] = {
      {file, 0, true},
      {dir.file("missing.dat"), 0, false},
      {dir.file("no such folder") + separator + "options.dat", 0, false},
      {dir.path(), ImageLIB::ErrOpen, false},
      {dir.path() + separator, ImageLIB::ErrOpen, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Fresh sets for each case, so the 77 read in the first one can't carry over into the others.
    ImageLIB::FileDLGOPT o, s;
    // Stays false when readFileDLGOPT throws, which is what the table expects for the ErrOpen
    // cases.
    bool read = false;
    EXPECT_EQ(errorOf([&] { read = ImageLIB::readFileDLGOPT(list, c.path.c_str(), o, s); }), c.error);
    EXPECT_EQ(read, c.read);
    // Checked after a thrown error too: the types must be in place before the file is opened.
    EXPECT_EQ(o.typeNum(), 5);
    EXPECT_EQ(s.typeNum(), 5);
    EXPECT_EQ(s.jpegQuality, c.read ? 77 : 90);
  }
  ImageLIB::FileIO none;
  ImageLIB::initFileDLGOPT(none, true);
}

}  // namespace

#include "platform/imagelib/Codec.h"

namespace {

TEST_F(ImageLibTest, JpegThumbnailsDecodeReduced) {
  // A 4000 × 3000 photo for a 128-pixel thumbnail decodes at 1/8, the
  // smallest DCT scale that still covers 128 × 96; a 800-pixel clamp at 2/8.
  const std::string path = dir.file("photo.jpg");
  saveRamp(path, 4000, 3000);
  const std::string bytes = QZTest::readFileBytes(path);
  // Points into bytes, which must therefore outlive each decoder made from it.
  const auto* d = reinterpret_cast<const uint8_t*>(bytes.data());
  struct Case {
    // In the last case 1/8 gives 500 columns, one short of 501, so the scale goes up to 2/8 (1000
    // × 750), although the height of 10 would be covered long before: both sides must be.
    int w, h, outW, outH;
  } cases[] = {{128, 96, 500, 375}, {800, 600, 1000, 750}, {4000, 3000, 4000, 3000}, {501, 10, 1000, 750}};
  for (const Case& c : cases) {
    auto dec = qzimg::openJpeg(d, bytes.size());
    // The scale has to be chosen before start, as libjpeg fixes the output size when decompression
    // starts; the sizes are read after that.
    dec->reduceTo(c.w, c.h);
    dec->start();
    EXPECT_EQ(dec->outWidth(), c.outW) << c.w;
    EXPECT_EQ(dec->outHeight(), c.outH) << c.w;
  }
}

}  // namespace
