// The plug-in list, the option sets' name test, the records and the error type.
#include "platform/imagelib/QZW32Lib.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// Counts destructor runs, the only trace a plug-in leaves once the list has deleted it. The test
// resets it before use.
int g_deleted = 0;

// A plug-in whose calls do nothing and return 0; what matters is its destructor, which shows when
// the list gives up ownership.
class CountingPlugIn : public iIMGIO {
 public:
  ~CountingPlugIn() override { ++g_deleted; }
  const IODESC_t* loadDescriptor() override { return &desc; }
  const IODESC_t* saveDescriptor() override { return &desc; }
  int loadPreview(const char*, DIBmp&, iUI*) override { return 0; }
  int load(const char*, CObject*, iPIXIO*, iUI*) override { return 0; }
  int probe(const char*, ImgFileInfo_t&) override { return 0; }
  IODESC_t desc{"1TST", "tst", "test", 14, {}};
};

TEST(ImageLibFileIO, OwnsAndReplacesItsPlugIns) {
  g_deleted = 0;
  {
    // The inner scope ends the list's life before the last check, so that its destructor's
    // deletions are counted too.
    ImageLIB::FileIO list;
    EXPECT_EQ(list.num(), 0);
    EXPECT_TRUE(list.add(new CountingPlugIn));
    EXPECT_TRUE(list.add(new CountingPlugIn));
    EXPECT_EQ(list.num(), 2);
    // Setting a slot deletes the plug-in it held, and setting it to null empties the slot: two are
    // gone and one is left.
    list.set(0, new CountingPlugIn);
    EXPECT_EQ(g_deleted, 1);
    list.set(1, nullptr);
    EXPECT_EQ(g_deleted, 2);
    EXPECT_EQ(list.num(), 1);
    // Starts at 1 because one plug-in remains. Reaching Slots entries means the slot emptied above
    // is used again.
    for (int i = 1; i < ImageLIB::FileIO::Slots; ++i) EXPECT_TRUE(list.add(new CountingPlugIn));
    EXPECT_FALSE(list.add(new CountingPlugIn));  // full: deleted at once
    EXPECT_EQ(g_deleted, 3);
    EXPECT_EQ(list[ImageLIB::FileIO::Slots], nullptr);
    EXPECT_EQ(list[-1], nullptr);
  }
  // Two replaced, one refused and Slots still held at the end: each plug-in is deleted exactly
  // once.
  EXPECT_EQ(g_deleted, 3 + ImageLIB::FileIO::Slots);
}

// Pins the record layouts in 4-byte words, so a field inserted or resized ahead of one of these
// fails here. hasOptions is given in bytes instead.
TEST(ImageLibRecords, WordOffsetsThePluginsUse) {
  EXPECT_EQ(offsetof(DocInfo_t, xResolution), 11 * 4u);
  EXPECT_EQ(offsetof(DocInfo_t, reading), 13 * 4u);
  EXPECT_EQ(offsetof(DocInfo_t, background), 23 * 4u);
  EXPECT_EQ(offsetof(DocInfo_t, aux30), 30 * 4u);
  EXPECT_EQ(offsetof(ImgFileInfo_t, thumbWidth), 115 * 4u);
  EXPECT_EQ(offsetof(ImgFileInfo_t, thumbHeightGiven), 118 * 4u);
  EXPECT_EQ(offsetof(DIBmp, stride), 28 * 4u);
  // With 8-byte pointers stride ends at byte 116 and the pointer moves up to 120, which is word
  // 30.
  EXPECT_EQ(offsetof(DIBmp, pixels), sizeof(void*) == 4 ? 29 * 4u : 30 * 4u);  // 8-byte aligned on the host
  EXPECT_EQ(offsetof(iIMGIO::DLGINFO, hasOptions), 14u);
  // The offset is 48 with 4-byte pointers and 52 with 8-byte ones, the growth of a single pointer.
  EXPECT_EQ(offsetof(LayerInfo_t, left), 12 * sizeof(int32_t) + (sizeof(void*) - 4));
}

TEST(ImageLibRecords, WhiteColourAndItsCmyk) {
  const COLOR_t w = COLOR_t::fromRGBA8(255, 255, 255, 255);
  // The RGB half is widened to 16 bits, 255 to 65535, while the ink half stays in 8 bits, as the
  // 127 and 255 below show.
  EXPECT_EQ(w.red, 65535);
  EXPECT_EQ(w.alpha, 65535);
  EXPECT_EQ(w.cyan + w.magenta + w.yellow + w.black, 0);
  const COLOR_t c = COLOR_t::fromRGBA8(255, 128, 0, 0);
  EXPECT_EQ(c.black, 0);
  EXPECT_EQ(c.cyan, 0);
  EXPECT_EQ(c.magenta, 127);
  EXPECT_EQ(c.yellow, 255);
}

// Black is 255 minus the largest channel, and each ink is that largest channel minus its own,
// without scaling. For 10, 20, 30 black is 225 and the inks are 20, 10, 0. The fifth byte is the
// alpha passed through.
TEST(ImageLibRecords, RgbToCmykBytes) {
  struct Case { uint8_t r, g, b, a; uint8_t want[5]; };
  const Case cases[] = {
      {255, 255, 255, 9, {0, 0, 0, 0, 9}},
      {0, 0, 0, 200, {0, 0, 0, 255, 200}},
      {10, 20, 30, 7, {20, 10, 0, 225, 7}},
  };
  for (const Case& c : cases) {
    // Filled with 1, a value no case expects, so a byte left unwritten shows up.
    uint8_t out[5] = {1, 1, 1, 1, 1};
    rgbToCmykBytes(c.r, c.g, c.b, c.a, out);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], c.want[i]) << int(c.r) << " byte " << i;
  }
  // The colour record's CMYK half is the same function, for every triple.
  int mismatches = 0;
  // Over 16 million triples are tried, so differences are counted and checked once.
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        uint8_t out[5];
        rgbToCmykBytes(uint8_t(r), uint8_t(g), uint8_t(b), 0, out);
        const COLOR_t c = COLOR_t::fromRGBA8(uint8_t(r), uint8_t(g), uint8_t(b), 0);
        if (c.cyan != out[0] || c.magenta != out[1] || c.yellow != out[2] || c.black != out[3]) ++mismatches;
      }
  EXPECT_EQ(mismatches, 0);
}

TEST(ImageLibDIBmp, CreateBoundsTheSizeFirst) {
  DIBmp d;
  d.create(3, 2, 0x80102030);
  EXPECT_EQ(d.stride, 12);
  // Byte 4 starts the second pixel of the row. The fill 0x80102030 puts its lowest byte, 0x30,
  // first and the alpha 0x80 last.
  EXPECT_EQ(d.row(1)[4], 0x30);
  EXPECT_EQ(d.row(1)[7], 0x80);
  struct Case { int w, h, code; } cases[] = {
      {0, 5, ImageLIB::ErrArgument},
      {5, -1, ImageLIB::ErrArgument},
      {ImageLIB::MaxSide + 1, 1, ImageLIB::ErrTooLarge},
      {60000, 60000, ImageLIB::ErrTooLarge},
  };
  // The same bitmap is used throughout, so the first case starts from a valid 3 x 2 picture. A
  // refused size must leave it empty, not holding the old pixels.
  for (const Case& c : cases) {
    try {
      d.create(c.w, c.h);
      ADD_FAILURE() << c.w << "x" << c.h;
    } catch (const iXERR& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(d.pixels, nullptr);
      EXPECT_EQ(d.width, 0);
    }
  }
}

TEST(ImageLibErr, CarriesCodeAndTheLibraryText) {
  const ImageLIB::Err a(ImageLIB::ErrBadData);
  EXPECT_STREQ(a.text(), ImageLIB::Err::message(ImageLIB::ErrBadData));
  const ImageLIB::Err b(2003, "own");
  EXPECT_STREQ(b.text(), "own");
  // The code must also be readable through the base type, which is how the handlers in these tests
  // catch errors.
  const iXERR& x = b;
  EXPECT_EQ(x.code(), 2003);
}

TEST(ImageLibDLGOPT, VerifyNameByExtensionAnyCase) {
  ImageLIB::DLGOPT o;
  ImageLIB::FileType jpeg;
  jpeg.ext = "jpg";
  jpeg.aliases = {"jpeg"};
  jpeg.caps = ImageLIB::CapLoad;
  ImageLIB::FileType eps;
  eps.ext = "eps";
  eps.caps = ImageLIB::CapSave;
  o.types = {jpeg, eps};
  EXPECT_EQ(o.typeNum(), 2);
  EXPECT_STREQ(o.fextName(0), "jpg");
  // An index past the last type gives an empty string, not null.
  EXPECT_STREQ(o.fextName(2), "");
  // Only the ending after the last dot of the file name counts, so neither b.jpg.txt nor a dot in
  // a folder name matches. The flag picks load or save ability: x.eps is refused for loading and
  // accepted for saving.
  struct Case { const char* path; bool loadable, expect; } cases[] = {
      {"C:\\a\\b.JPG", true, true},
      {"b.Jpeg", true, true},
      {"b.jpg.txt", true, false},
      {"C:\\a.jpg\\b", true, false},
      {"noext", true, false},
      {"x.eps", true, false},
      {"x.eps", false, true},
      // A Shift-JIS trail byte 0x5C is no separator: "ソ.jpg".
      {"\x83\x5C.jpg", true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(o.verifyName(c.path, c.loadable), c.expect) << c.path;
}

}  // namespace

#include "platform/imagelib/Dialog.h"

namespace {

TEST(ImageLibDialog, FilterListsEveryReadableType) {
  ImageLIB::DLGOPT o;
  ImageLIB::FileType jpeg;
  jpeg.ext = "jpg";
  jpeg.aliases = {"jpeg"};
  jpeg.description = "JPEG";
  jpeg.caps = ImageLIB::CapLoad;
  // The copy keeps the alias and description, so only its missing load ability can keep it out of
  // the filter.
  ImageLIB::FileType saveOnly = jpeg;
  saveOnly.ext = "eps";
  saveOnly.caps = ImageLIB::CapSave;
  o.types = {jpeg, saveOnly};
  const std::string f = qzimg::dialogFilter(o);
  std::string want;
  for (const char* part : {"画像ファイル", "*.jpg;*.jpeg", "JPEG (*.jpg;*.jpeg)", "*.jpg;*.jpeg",
                           "すべてのファイル (*.*)", "*.*"}) {
    want += part;
    // The filter is a run of label and pattern pairs, each string ended by a NUL and the whole by
    // one more. Appending a C string drops its NUL, so it is added by hand.
    want.push_back('\0');
  }
  want.push_back('\0');
  EXPECT_EQ(f, want);
}

TEST(ImageLibDialog, SplitsTheSelection) {
  // With several files the folder comes first and the names follow, to be joined to it. The names
  // start with letters because a digit from 0 to 7 would become part of the \0 escape.
  const char many[] = "C:\\pics\0a.jpg\0b c.png\0\0";
  EXPECT_EQ(qzimg::splitSelection(many, sizeof many),
            (std::vector<std::string>{"C:\\pics\\a.jpg", "C:\\pics\\b c.png"}));
  // A root folder already ends in a backslash, so no second one may be put in.
  const char root[] = "C:\\\0a.jpg\0b.jpg\0\0";
  EXPECT_EQ(qzimg::splitSelection(root, sizeof root), (std::vector<std::string>{"C:\\a.jpg", "C:\\b.jpg"}));
  // A single string is the full path itself, not a folder without files.
  const char one[] = "C:\\pics\\a.jpg\0\0";
  EXPECT_EQ(qzimg::splitSelection(one, sizeof one), (std::vector<std::string>{"C:\\pics\\a.jpg"}));
  const char none[] = "\0";
  EXPECT_TRUE(qzimg::splitSelection(none, sizeof none).empty());
}

}  // namespace
