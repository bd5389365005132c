#include "album/model/CAlbumPage.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/RecordFields.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/BuffArc.h"
#include "framework/core/Err.h"
#include "framework/core/LittleEndian.h"
#include "framework/core/PlaneValues.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Unit.h"
#include "platform/mfc/win32/Gdi.h"
#include "tests/support/TestPaths.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using QZ::FBitmap;
using Pt = QZ::FBitmap::Point;

namespace {

// What the page asks of its book, over a tool host of its own.
class FakeBook : public QZ::Pinsel, public CAlbumPageOwner {
public:
    // The base gets two null pointers; the object serves as its own tool host, which is what
    // pageToolHost hands out.
    FakeBook() : QZ::Pinsel(nullptr, nullptr) {}
    // The book owns its records and both pictures. Whatever a test puts into them must come from
    // new, must not be deleted elsewhere, and an old picture has to be deleted before its pointer
    // is replaced.
    ~FakeBook() override
    {
        for (CAlbumPhotoInfo *info : records)
            delete info;
        delete cover;
        delete binding;
    }
    QZ::Pinsel *pageToolHost() override { return this; }
    FBitmap *getCoverPicture() override { return cover; }
    FBitmap *getBindingPicture() override { return binding; }
    // Linear search: with duplicate ids the record added first wins, and an unknown id gives null,
    // which is how a photo without a record comes about in the write test.
    CAlbumPhotoInfo *findPhotoInfo(int32_t id) override
    {
        for (CAlbumPhotoInfo *info : records)
            if (info->id == id)
                return info;
        return nullptr;
    }
    // Takes ownership of a non-null record. A null is refused and nothing is stored. The same
    // pointer may be added once at the most, since the destructor deletes each entry.
    bool addPhotoInfo(CAlbumPhotoInfo *info) override
    {
        if (!info)
            return false;
        records.push_back(info);
        return true;
    }
    bool isPreviewMode() const override { return preview; }
    bool isPrintMode() const override { return print; }

    std::vector<CAlbumPhotoInfo *> records;
    FBitmap *cover = nullptr;
    FBitmap *binding = nullptr;
    // Tests flip these directly to put the page's book into a mode, and put them back before they
    // expect drawing to work again.
    bool preview = false, print = false;
};

// No separator is put between the program folder and the rest, so the folder has to arrive with
// its closing backslash. With an empty argument the result is the data folder itself, ending in a
// backslash, ready to be used as a prefix.
CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

// Made when first used, not at start-up: the path helpers set the C
// locale, which other tests of this program must not find changed.
CString coverTexture() { return dataPath("Texture\\Page\\T00_0001\\color_4001.png"); }
CString innerTexture() { return dataPath("Texture\\Page\\T01_0001\\1009001.png"); }
CString binding() { return dataPath("Texture\\Bind\\LumaroBind1_1.png"); }
CString coverTemplate() { return dataPath("Template\\Cover\\002.fff"); }
CString innerTemplate() { return dataPath("Template\\Page\\0506.fff"); }

// GoogleTest makes a new fixture for each test, so the book starts without records, pictures or
// modes. Pages are locals of the test body and therefore go before the book member does.
class AlbumPage : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the pages here load PNG files, so the image
    // library has to be set up by then.
    static void SetUpTestSuite()
    {
        // The pointer is static and never deleted, so the folder that holds the library's settings
        // file is not torn down while tests still run.
        static QZTest::TempDir *settings = new QZTest::TempDir;
        ASSERT_TRUE(YImageAccess::initImageLibrary(settings->file("imagelib.ini").c_str()));
    }

    // Pass an empty string for a picture or template that the page is to do without. The page is
    // constructed first and gets its book afterwards, so construction has to manage with no book.
    std::unique_ptr<CAlbumPage> newPage(int kind, int w, int h, const CString &texture, const CString &binding,
                                        const CString &templ)
    {
        std::unique_ptr<CAlbumPage> page(new CAlbumPage(kind, w, h, 0, 0, &texture, &binding, &templ, true));
        page->setBook(&book);
        return page;
    }

    FakeBook book;
};

// The pointer belongs to the page and must not be deleted. Fetch it again after a call that may
// replace the layer's contents.
FBitmap *layer(CAlbumPage &page, int index) { return page.getBitmap()->layerAt(index); }

// Reads a single pixel through the span interface, which delivers 16-bit values at any depth. A
// picture of 8 bits gives its byte repeated: 0x80 comes back as 0x8080, that is 128 * 257. Plane 0
// is red, 1 green, and any other number gives blue.
uint16_t sample(FBitmap *bitmap, int plane, int x, int y)
{
    uint16_t r = 0, g = 0, b = 0;
    uint16_t *buffers[3] = {&r, &g, &b};
    bitmap->readSpan(Pt(x, y), 1, buffers);
    return plane == 0 ? r : plane == 1 ? g : b;
}

// Starts from 0 and returns what the span read leaves there: 65535 is opaque, 0 transparent.
uint16_t alphaAt(FBitmap *bitmap, int x, int y)
{
    uint16_t a = 0;
    bitmap->readAlphaSpan(Pt(x, y), 1, &a);
    return a;
}

// Units of a category with their tag ids, in document order.
std::vector<uint32_t> tagIds(QZ::FStroke::Basis *doc, uint32_t mask)
{
    // The mask is a set of category bits, so several categories can be joined with |, and
    // 0xFFFFFFFF collects units of all of them.
    QZ::Array<KV::UnitInfo> units;
    collectPageUnits(doc, units, mask);
    std::vector<uint32_t> out;
    for (const KV::UnitInfo &u : units)
        out.push_back(u.tagId);
    return out;
}

// The raster a picture unit shows.
FBitmap *unitRaster(QZ::FStroke::Unit *unit)
{
    QZ::FStroke::Attr *attr = unit->attr(0);
    // The kind has to be checked before the cast below, because a static_cast to the picture
    // attribute verifies nothing. Null therefore stands for both a unit without a picture and a
    // picture object without a raster.
    if (!attr || attr->kind() != QZ::FStroke::KindAttrBitmap)
        return nullptr;
    QZ::FStroke::Bitmap *object = static_cast<QZ::FStroke::AttrBitmap *>(attr)->bitmapObject;
    return object ? object->raster : nullptr;
}

// A w x h opaque RGB picture file of one colour, saved as QZF.
std::string writePicture(QZTest::TempDir &dir, const char *name, int w, int h, uint16_t r, uint16_t g, uint16_t b)
{
    std::unique_ptr<FBitmap> picture(newBitmapRGB(w, h, false, false, 8));
    QZ::PlaneValues v;
    // Values are added in plane order and given at 16 bits although the picture has 8; 0x4000 is
    // read back as 0x4040.
    v.add(r);
    v.add(g);
    v.add(b);
    picture->fill(v, 0);
    const std::string path = dir.file(name);
    // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function returning
    // a string does not allow.
    EXPECT_TRUE(saveQZFFile(path.c_str(), picture.get()));
    return path;
}

// The longer side becomes 320 and the other follows in proportion, cut to a whole number but never
// below 1. For 1170 x 826 the height is 826 * 320 / 1170 = 225.9, so 225; for 1000 x 1 it would be
// 0.32 and is raised to 1.
TEST_F(AlbumPage, ThumbnailSizes)
{
    struct Case {
        int w, h, tw, th;
    } cases[] = {{1000, 500, 320, 160}, {500, 1000, 160, 320}, {400, 400, 320, 320},
                 {1000, 1, 320, 1},     {1, 1000, 1, 320},     {1170, 826, 320, 225}};
    for (const Case &c : cases) {
        int tw = 0, th = 0;
        CAlbumPage::computeThumbnailSize(c.w, c.h, tw, th);
        EXPECT_EQ(tw, c.tw) << c.w << "x" << c.h;
        EXPECT_EQ(th, c.th) << c.w << "x" << c.h;
    }
}

TEST_F(AlbumPage, KeepLastComponentsAndRebase)
{
    // A path with more than n components loses the front ones, and a shorter one stays whole. With
    // n = 4, C:\Old\Env\Lumoro\Texture\Page\G\t.png keeps Texture, Page, G and t.png.
    struct Case {
        const char *path;
        int n;
        const char *kept;
    } cases[] = {
        {"", 4, ""},
        {"C:\\Old\\Env\\Lumoro\\Texture\\Page\\G\\t.png", 4, "Texture\\Page\\G\\t.png"},
        {"C:\\Old\\Env\\Lumoro\\Texture\\Bind\\b.png", 3, "Texture\\Bind\\b.png"},
        {"Texture\\Page\\t.png", 4, "Texture\\Page\\t.png"},
        {"t.png", 4, "t.png"},
        // The second byte of a double-byte character is no separator.
        {"C:\\a\\\x95\x5c\\b.png", 2, "\x95\x5c\\b.png"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(CAlbumPage::keepLastComponents(c.path, c.n), c.kept) << c.path;

    const CString base = dataPath("");
    // The path is first cut to its last n components and then judged. Of ..\..\..\Windows\win.ini,
    // four components leave ..\..\Windows\win.ini, which still climbs and is refused. C:\evil.png
    // has just two, so the drive survives the cut and it is refused too.
    struct Rebase {
        const char *stored;
        int n;
        bool accepted;
        const char *result; // below <program>\Env\Lumoro\ when accepted
    } rebases[] = {
        {"C:\\Old\\Env\\Lumoro\\Texture\\Page\\G\\t.png", 4, true, "Texture\\Page\\G\\t.png"},
        {"Texture\\Page\\t.png", 4, true, "Texture\\Page\\t.png"},
        {"t.png", 4, true, "t.png"},
        {"", 4, true, ""},
        // A crafted album may not reach outside the data folders.
        {"..\\..\\..\\Windows\\win.ini", 4, false, nullptr},
        {"x\\..\\..\\..\\..\\evil.png", 4, false, nullptr},
        {"C:\\evil.png", 4, false, nullptr},
        // A template path stored with four components reads back right.
        {"Lumoro\\Template\\Page\\0506.fff", 3, true, "Template\\Page\\0506.fff"},
        // Cut first: what is left lies below the data folder.
        {"\\\\server\\share\\x.png", 3, true, "server\\share\\x.png"},
    };
    for (const Rebase &r : rebases) {
        // A copy of its own for each case, since rebasing changes the string in place.
        CString path = r.stored;
        EXPECT_EQ(CAlbumPage::rebaseStoredPath(path, r.n), r.accepted) << r.stored;
        // The resulting text is compared only for accepted, non-empty paths; for the others the
        // return value is what counts.
        if (r.accepted && *r.stored) {
            EXPECT_STREQ(path, base + r.result);
        }
    }
}

// The odd width of 1001 shows the rounding: each half panel is 1001 / 2 = 500 wide, the cover's at
// 0 and the back cover's at 1001 - 500 = 501, so column 500 belongs to neither.
TEST_F(AlbumPage, CoverAndBackCoverPanels)
{
    const CString none;
    auto cover = newPage(CAlbumPage::kCover, 1001, 400, none, none, none);
    auto back = newPage(CAlbumPage::kBackCover, 1001, 400, none, none, none);
    auto inner = newPage(CAlbumPage::kInnerPage, 1001, 400, none, none, none);
    // The layers are addressed by fixed index below, so a page with another count must stop the
    // test here.
    for (CAlbumPage *page : {cover.get(), back.get(), inner.get()})
        ASSERT_EQ(page->getBitmap()->layerCount(), 4);
    FBitmap *panel = layer(*cover, CAlbumPage::kPanelLayer);
    EXPECT_EQ(panel->width, 500);
    EXPECT_EQ(panel->height, 400);
    EXPECT_EQ(panel->offset.x, 0);
    // 49152 is 0xC000; at 8 bits its high byte 192 remains, and it reads back as 192 * 257 =
    // 49344.
    EXPECT_EQ(sample(panel, 2, 10, 10), 192 * 257); // 49152 at 8 bits
    EXPECT_EQ(alphaAt(panel, 10, 10), 65535);
    FBitmap *backPanel = layer(*back, CAlbumPage::kPanelLayer);
    EXPECT_EQ(backPanel->width, 500);
    EXPECT_EQ(backPanel->offset.x, 501);
    FBitmap *innerPanel = layer(*inner, CAlbumPage::kPanelLayer);
    // An inner page has the panel layer as well, over its full width but fully transparent, so the
    // layer order is the same for all three kinds.
    EXPECT_EQ(innerPanel->width, 1001);
    EXPECT_EQ(alphaAt(innerPanel, 10, 10), 0);
    // Without pictures: the white 64 x 64 tile and the transparent strip.
    FBitmap *tile = layer(*inner, CAlbumPage::kTextureLayer)->childAt(0);
    EXPECT_EQ(tile->width, 64);
    EXPECT_EQ(sample(tile, 0, 5, 5), 65535);
    FBitmap *strip = layer(*inner, CAlbumPage::kBindingLayer);
    EXPECT_EQ(strip->width, 64);
    EXPECT_EQ(strip->height, 400);
    // The strip is centred at (1001 - 64) / 2 = 468. Its child sits at -468 relative to the strip,
    // so the pattern starts at the page's left edge. The division cuts towards zero on both signs,
    // which keeps the two offsets exact opposites for an odd difference.
    EXPECT_EQ(strip->offset.x, (1001 - 64) / 2);
    EXPECT_EQ(strip->childAt(0)->offset.x, -(1001 - 64) / 2);
    // The page is built complete.
    for (CAlbumPage *page : {cover.get(), back.get(), inner.get()}) {
        EXPECT_NE(page->getViewCache(), nullptr);
        EXPECT_NE(page->getThumbnailBitmap(), nullptr);
        EXPECT_NE(page->getUndoControl(), nullptr);
        EXPECT_NE(page->getVectorDocument(), nullptr);
    }
    // The label and colour a page has before anything sets them. The literal is a narrow string,
    // so its bytes depend on the character set this source is compiled with.
    EXPECT_STREQ(cover->markerLabel, "マーカー");
    EXPECT_EQ(cover->markerColour.blue, 0);
}

// Half the page width is the limit. On a page 1000 wide a texture of 500 stays as it is and
// repeats as a 500 x 40 tile; one of 501 is scaled to 500 x 300, half the page by its whole
// height.
TEST_F(AlbumPage, TexturesTiledOrStretched)
{
    QZTest::TempDir dir;
    // The CString copies the characters before the temporary std::string dies at the end of the
    // statement, so keeping the result is fine.
    const CString narrow = writePicture(dir, "t500.qzf", 500, 40, 0x8000, 0x4000, 0x2000).c_str();
    const CString wide = writePicture(dir, "t501.qzf", 501, 40, 0x8000, 0x4000, 0x2000).c_str();
    const CString none;
    auto tiled = newPage(CAlbumPage::kInnerPage, 1000, 300, narrow, none, none);
    FBitmap *tile = layer(*tiled, CAlbumPage::kTextureLayer)->childAt(0);
    EXPECT_EQ(tile->width, 500);
    EXPECT_EQ(tile->height, 40);
    EXPECT_EQ(sample(tile, 0, 3, 3), 0x8080); // stored at 8 bits
    auto stretched = newPage(CAlbumPage::kInnerPage, 1000, 300, wide, none, none);
    tile = layer(*stretched, CAlbumPage::kTextureLayer)->childAt(0);
    EXPECT_EQ(tile->width, 500);
    EXPECT_EQ(tile->height, 300);
    // The page remembers the path it was given, not something made from the scaled picture.
    EXPECT_STREQ(stretched->getTexturePath(), wide);
}

TEST_F(AlbumPage, BindingStripCentred)
{
    const CString none;
    auto page = newPage(CAlbumPage::kInnerPage, 1170, 826, none, binding(), none);
    FBitmap *strip = layer(*page, CAlbumPage::kBindingLayer);
    ASSERT_NE(strip->childAt(0), nullptr);
    // With a binding picture the strip is 48 wide here, not the 64 of the empty strip, and as high
    // as the page. It lies at (1170 - 48) / 2 = 561, and its child at -561 brings the pattern back
    // to the page's left edge.
    EXPECT_EQ(strip->width, 48);
    EXPECT_EQ(strip->height, 826);
    EXPECT_EQ(strip->offset.x, (1170 - 48) / 2);
    EXPECT_EQ(strip->childAt(0)->offset.x, -(1170 - 48) / 2);
    // The picture's transparency must survive loading, or the strip would cover the texture with a
    // solid bar.
    EXPECT_NE(strip->childAt(0)->alphaMask, nullptr);
}

TEST_F(AlbumPage, TheGeneratedDataBuildsPages)
{
    auto cover = newPage(CAlbumPage::kCover, 1170, 826, coverTexture(), CString(), coverTemplate());
    auto inner = newPage(CAlbumPage::kInnerPage, 1170, 826, innerTexture(), binding(), innerTemplate());
    EXPECT_STREQ(cover->getTemplatePath(), coverTemplate());
    // An empty cell and its caption carry the same tag id, which is what pairs them; both lists
    // therefore run over the same numbers.
    EXPECT_EQ(tagIds(cover->getVectorDocument(), kCategoryEmptyCell), (std::vector<uint32_t>{1}));
    EXPECT_EQ(tagIds(cover->getVectorDocument(), kCategoryTextObject), (std::vector<uint32_t>{1}));
    EXPECT_EQ(tagIds(inner->getVectorDocument(), kCategoryEmptyCell), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tagIds(inner->getVectorDocument(), kCategoryTextObject), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    // Every empty cell shows the empty-cell picture (320 x 240).
    QZ::Array<QZ::FStroke::Unit *> cells;
    // The loop below would pass without a single cell; the id lists above are what guarantee that
    // there are six.
    collectLayerUnits(inner->getVectorDocument(), cells, kCategoryEmptyCell);
    for (QZ::FStroke::Unit *cell : cells) {
        FBitmap *raster = unitRaster(cell);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(raster->width, 320);
        EXPECT_EQ(raster->height, 240);
    }
    // Real textures, not the white fallback tile.
    for (CAlbumPage *page : {cover.get(), inner.get()}) {
        FBitmap *tile = layer(*page, CAlbumPage::kTextureLayer)->childAt(0);
        // The fallback tile is 64 wide and white, so a wider tile with a blue sample below 65535
        // shows that the file was really loaded.
        EXPECT_GT(tile->width, 64);
        EXPECT_NE(sample(tile, 2, 0, 0), 65535);
    }
    EXPECT_EQ(layer(*inner, CAlbumPage::kBindingLayer)->width, 48);
    EXPECT_EQ(layer(*inner, CAlbumPage::kVectorLayer)->width, 1170);
    EXPECT_EQ(inner->getVectorDocument()->contentMode, -1);
}

TEST_F(AlbumPage, TemplatesOfTheDataFolder)
{
    for (const char *name : {"Template\\Cover\\001.fff", "Template\\Cover\\002.fff", "Template\\Page\\0501.fff",
                             "Template\\Page\\0502.fff", "Template\\Page\\0506.fff"}) {
        // All templates, those for covers too, are put on an inner page: loading does not depend
        // on the page's kind.
        auto page = newPage(CAlbumPage::kInnerPage, 1170, 826, CString(), CString(), dataPath(name));
        EXPECT_GT(tagIds(page->getVectorDocument(), kCategoryEmptyCell).size(), 0u) << name;
    }
    // A missing template gives an empty vector layer and no template path.
    auto page = newPage(CAlbumPage::kInnerPage, 600, 400, CString(), CString(), dataPath("Template\\none.fff"));
    // The full mask makes sure that no unit of any category was left behind, not just that cells
    // are missing.
    EXPECT_EQ(tagIds(page->getVectorDocument(), 0xFFFFFFFFu).size(), 0u);
    EXPECT_STREQ(page->getTemplatePath(), "");
}

// ---- The page record ----------------------------------------------------------------

struct RecordView {
    std::vector<int32_t> head; // kind, reserved A, B
    std::string texture, binding, templ;
    int32_t textureCode = 0, bindingCode = 0;
};

// A field is a little-endian 32-bit length followed by that many bytes; the writer counts the
// closing NUL, so "ab" has length 3. The pointer is taken by reference and moved on, so calls must
// follow the record's order. A negative length gives an empty string and moves past the length
// alone. There is no end check: use it on records just written.
std::string readField(const uint8_t *&p)
{
    const int32_t n = int32_t(QZ::LE::get32(p));
    p += 4;
    std::string s(reinterpret_cast<const char *>(p), size_t(n > 0 ? n : 0));
    p += n > 0 ? n : 0;
    return s;
}

// Shares the cursor with readField; each call moves it on by four bytes.
int32_t readInt(const uint8_t *&p)
{
    const int32_t v = int32_t(QZ::LE::get32(p));
    p += 4;
    return v;
}

// Skips a QZF stream: the header and chunks up to the end chunk (the main
// chunk's size is -1, so the stream is read through a fresh reader).
void skipStream(QZ::BuffArc &arc)
{
    // The picture read is deleted at once: what is wanted is that the archive's position ends up
    // behind the stream.
    delete QZ::readQZF(arc, false, nullptr, nullptr, nullptr, QZ::kQZFInfoBlockType, 2, -1);
}

// Compares geometry for the four layers, pixels for the texture and binding pictures, and units
// for the vector layer. A failed ASSERT leaves this function only; the calling test goes on.
void expectSameTrees(CAlbumPage &a, CAlbumPage &b)
{
    int aw, ah, bw, bh;
    a.getPageSize(aw, ah);
    b.getPageSize(bw, bh);
    ASSERT_EQ(aw, bw);
    ASSERT_EQ(ah, bh);
    ASSERT_EQ(b.getBitmap()->layerCount(), 4);
    for (int i = 0; i < 4; ++i) {
        FBitmap *la = layer(a, i), *lb = layer(b, i);
        EXPECT_EQ(la->kind(), lb->kind()) << i;
        EXPECT_EQ(la->width, lb->width) << i;
        EXPECT_EQ(la->height, lb->height) << i;
        EXPECT_EQ(la->offset.x, lb->offset.x) << i;
        EXPECT_EQ(la->offset.y, lb->offset.y) << i;
        FBitmap *ca = la->childAt(0), *cb = lb->childAt(0);
        // Only these two layers are required to have a child picture and are compared by pixels;
        // the others may have none.
        if (i == CAlbumPage::kTextureLayer || i == CAlbumPage::kBindingLayer) {
            ASSERT_TRUE(ca && cb) << i;
            EXPECT_EQ(ca->width, cb->width);
            EXPECT_EQ(ca->height, cb->height);
            // Every seventh row and fifth column is enough to notice a wrong picture and keeps the
            // pass short. The sizes were only expected to agree, not asserted.
            for (int y = 0; y < ca->height; y += 7)
                for (int x = 0; x < ca->width; x += 5)
                    for (int p = 0; p < 3; ++p)
                        ASSERT_EQ(sample(ca, p, x, y), sample(cb, p, x, y)) << i << " " << x << "," << y;
        }
    }
    // Units are compared pairwise, so a record has to keep the document order as well as the units
    // themselves.
    QZ::Array<KV::UnitInfo> ua, ub;
    collectPageUnits(a.getVectorDocument(), ua, 0xFFFFFFFFu);
    collectPageUnits(b.getVectorDocument(), ub, 0xFFFFFFFFu);
    ASSERT_EQ(ua.count, ub.count);
    for (int i = 0; i < ua.count; ++i) {
        EXPECT_EQ(ua[i].category, ub[i].category);
        EXPECT_EQ(ua[i].tagId, ub[i].tagId);
        QZ::FloatRect ra, rb;
        ua[i].unit->computeBounds(ra);
        ub[i].unit->computeBounds(rb);
        // Bounds pass through floating point on the way, so they are compared with a tolerance of
        // a few units in the last place.
        EXPECT_FLOAT_EQ(ra.left, rb.left);
        EXPECT_FLOAT_EQ(ra.bottom, rb.bottom);
    }
}

TEST_F(AlbumPage, RecordRoundTrip)
{
    // Code 1 means that a picture stream follows in the record, code 2 that none does and the
    // picture is found elsewhere. Covers and back covers store the binding and not the texture;
    // inner pages do the opposite.
    struct Case {
        int kind;
        int32_t textureCode, bindingCode;
    } cases[] = {{CAlbumPage::kCover, 2, 1}, {CAlbumPage::kInnerPage, 1, 2}, {CAlbumPage::kBackCover, 2, 1}};
    for (const Case &c : cases) {
        const CString texture = c.kind == CAlbumPage::kInnerPage ? innerTexture() : coverTexture();
        const CString templ = c.kind == CAlbumPage::kInnerPage ? innerTemplate() : coverTemplate();
        auto page = newPage(c.kind, 1170, 826, texture, binding(), templ);
        page->markerFlag = true;
        page->markerLabel = "";
        // The fourth component, 9, does not go into the record, which holds three colour values;
        // after reading it is 65535.
        page->markerColour = QZ::WRGBColor(1, 2, 3, 9);
        QZ::BuffArc arc;
        ASSERT_TRUE(page->write(arc));

        // The fixed head is read straight from the bytes. From the first picture stream on, an
        // archive takes over, because the stream's length is known only by reading it.
        const uint8_t *p = arc.data();
        EXPECT_EQ(readInt(p), c.kind);
        EXPECT_EQ(readInt(p), 0);
        EXPECT_EQ(readInt(p), 0);
        // The stored length includes the closing NUL, so it has to be part of the expected string;
        // a plain comparison without it would differ by one character.
        EXPECT_EQ(readField(p), std::string(CAlbumPage::keepLastComponents(texture, 4)) + '\0');
        EXPECT_EQ(readField(p), std::string("Texture\\Bind\\LumaroBind1_1.png") + '\0');
        // Templates lie three components below the data folder.
        EXPECT_EQ(readField(p), std::string(CAlbumPage::keepLastComponents(templ, 3)) + '\0');
        EXPECT_EQ(readInt(p), 0);
        EXPECT_EQ(readInt(p), 0);
        EXPECT_EQ(readInt(p), 1170);
        EXPECT_EQ(readInt(p), 826);
        EXPECT_EQ(readInt(p), c.textureCode);
        QZ::BuffArc walk;
        walk.write(arc.data(), arc.size());
        // Continues where the byte pointer stopped, just behind the texture code. The archive has
        // its own copy of the record, so moving in it leaves the first archive's position alone.
        walk.seek(int(p - arc.data()));
        if (c.textureCode == 1)
            skipStream(walk);
        EXPECT_EQ(walk.readInt32(), c.bindingCode);
        if (c.bindingCode == 1)
            skipStream(walk);
        EXPECT_EQ(walk.readInt32(), 1); // vector code
        skipStream(walk);
        EXPECT_EQ(walk.readInt32(), 0); // panel code: never written
        EXPECT_EQ(walk.readInt32(), 0); // no photos
        EXPECT_EQ(walk.readInt32(), 1);
        // The empty label: length 1 and a NUL.
        EXPECT_EQ(walk.readInt32(), 1);
        EXPECT_EQ(walk.readUInt8(), 0);
        EXPECT_EQ(walk.readInt32(), 1);
        EXPECT_EQ(walk.readInt32(), 2);
        EXPECT_EQ(walk.readInt32(), 3);
        // Six numbers end the record. The last one must be -1: RecordRefusals puts 0 there and the
        // read is refused.
        for (int32_t v : {0, 0, -1, 0, 0, -1})
            EXPECT_EQ(walk.readInt32(), v);
        // Nothing may be left over; a field added to the writer alone would show up here.
        EXPECT_EQ(walk.tell(), arc.size());

        // The book supplies the cover and binding pictures the codes name.
        delete book.cover;
        book.cover = layer(*page, CAlbumPage::kTextureLayer)->childAt(0)->duplicate(true);
        delete book.binding;
        book.binding = layer(*page, CAlbumPage::kBindingLayer)->childAt(0)->duplicate(true);
        CAlbumPage back;
        back.setBook(&book);
        // Writing left the position at the end; without going back, the read would find no data.
        arc.seek(0);
        ASSERT_TRUE(back.read(arc, "C:\\album\\"));
        EXPECT_EQ(back.getPageType(), c.kind);
        EXPECT_TRUE(back.markerFlag);
        EXPECT_STREQ(back.markerLabel, "");
        EXPECT_EQ(back.markerColour.blue, 3);
        EXPECT_EQ(back.markerColour.extra, 65535);
        // The record held only the last components. Getting the full path back shows that reading
        // puts the data folder in front again.
        EXPECT_STREQ(back.getTexturePath(), texture);
        EXPECT_STREQ(back.getBindingPath(), binding());
        EXPECT_STREQ(back.getTemplatePath(), templ);
        expectSameTrees(*page, back);
        // The panel is rebuilt.
        FBitmap *panel = layer(back, CAlbumPage::kPanelLayer);
        // 1170 / 2 = 585: half a page for cover and back cover, with the back cover's half
        // starting at 585. The record's panel code is 0, so these sizes come from the page's kind
        // and size.
        EXPECT_EQ(panel->width, c.kind == CAlbumPage::kInnerPage ? 1170 : 585);
        EXPECT_EQ(panel->offset.x, c.kind == CAlbumPage::kBackCover ? 585 : 0);
        EXPECT_NE(back.getViewCache(), nullptr);
    }
}

// A back cover keeps a texture of its own, which the album's cover picture
// (the cover's texture) is not: read back, it shows its own texture again,
// and the cover picture only when its file is gone.
TEST_F(AlbumPage, ABackCoverReadsItsOwnTextureBackAndTheCoversOnlyWhenItsFileIsGone)
{
    // Stored paths are kept relative to the data folder: the copy lies there.
    const CString own = dataPath("Texture\\Page\\T00_0001\\back_cover_own.png");
    // FALSE lets the copy replace a file that an aborted run left behind.
    ASSERT_TRUE(::CopyFileA(coverTexture(), own, FALSE));
    // The cover gets a different texture from the back cover, or the two possible sources of the
    // picture could not be told apart.
    auto cover = newPage(CAlbumPage::kCover, 1170, 826, innerTexture(), binding(), coverTemplate());
    delete book.cover;
    book.cover = layer(*cover, CAlbumPage::kTextureLayer)->childAt(0)->duplicate(true);
    // The order matters: the second round deletes the file that the first one needs.
    for (const bool fileKept : {true, false}) {
        auto page = newPage(CAlbumPage::kBackCover, 1170, 826, own, binding(), coverTemplate());
        QZ::BuffArc arc;
        ASSERT_TRUE(page->write(arc));
        if (!fileKept) {
            // Deleted after the write and before the read, so the page is still built and saved
            // with its own texture. It also removes the copy from the data folder.
            ASSERT_TRUE(::DeleteFileA(own));
        }
        CAlbumPage back;
        back.setBook(&book);
        arc.seek(0);
        ASSERT_TRUE(back.read(arc, "C:\\album\\"));
        SCOPED_TRACE(fileKept ? "the file kept" : "the file gone");
        if (fileKept)
            expectSameTrees(*page, back);
        // With the file present the page's own tile is expected; without it, the picture the book
        // holds as its cover.
        FBitmap *want = fileKept ? layer(*page, CAlbumPage::kTextureLayer)->childAt(0) : book.cover;
        FBitmap *got = layer(back, CAlbumPage::kTextureLayer)->childAt(0);
        ASSERT_TRUE(got);
        ASSERT_EQ(got->width, want->width);
        ASSERT_EQ(got->height, want->height);
        // Differences are counted so that a wrong picture gives one failure with a number and not
        // thousands of lines.
        int differing = 0;
        for (int y = 0; y < want->height; y += 7)
            for (int x = 0; x < want->width; x += 5)
                for (int p = 0; p < 3; ++p)
                    differing += sample(got, p, x, y) != sample(want, p, x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A record written by hand: an inner page at (w, h) whose texture path is
// the given one, codes 3 (no pictures), no vector layer, no panel.
std::vector<uint8_t> handRecord(const char *texturePath, int32_t lastMark)
{
    QZ::BuffArc arc;
    // The page kind, 2 for an inner page, and the two reserved numbers.
    for (int32_t v : {2, 0, 0})
        arc.writeInt32(v);
    writeStringField(arc, texturePath);
    writeStringField(arc, "");
    writeStringField(arc, "");
    // In order: two zeros, the size 200 x 100, texture and binding code 3, then 0 each for vector
    // code, panel code, photo count and marker flag.
    for (int32_t v : {0, 0, 200, 100, 3, 3, 0, 0, 0, 0})
        arc.writeInt32(v);
    writeStringField(arc, "m");
    // The marker's three colour values, then the six closing numbers, the last of which the caller
    // chooses to make the record valid or not.
    for (int32_t v : {1, 2, 3, 0, 0, -1, 0, 0, lastMark})
        arc.writeInt32(v);
    // Copied out, because the archive and its buffer end with this function.
    return std::vector<uint8_t>(arc.data(), arc.data() + arc.size());
}

TEST_F(AlbumPage, RecordRefusals)
{
    // Reading cuts a texture path to four components before judging it.
    // ..\..\..\..\Windows\win.ini leaves ..\..\Windows\win.ini, and C:\Windows\win.ini has only
    // three and keeps its drive, so both are refused.
    struct Case {
        const char *texture;
        int32_t lastMark;
        bool accepted;
    } cases[] = {
        {"Texture\\Page\\G\\t.png", -1, true},
        {"..\\..\\..\\..\\Windows\\win.ini", -1, false},
        {"C:\\Windows\\win.ini", -1, false},
        {"Texture\\Page\\G\\t.png", 0, false},
    };
    for (const Case &c : cases) {
        const std::vector<uint8_t> bytes = handRecord(c.texture, c.lastMark);
        QZ::BuffArc arc;
        arc.write(bytes.data(), int(bytes.size()));
        // Filling the archive moved its position to the end, so it has to be set back before
        // reading.
        arc.seek(0);
        CAlbumPage page;
        page.setBook(&book);
        EXPECT_EQ(page.read(arc, "C:\\album\\"), c.accepted) << c.texture;
        if (c.accepted) {
            EXPECT_EQ(layer(page, CAlbumPage::kBindingLayer)->width, 64);
            EXPECT_EQ(layer(page, CAlbumPage::kTextureLayer)->childAt(0)->width, 64);
            EXPECT_NE(page.getVectorDocument(), nullptr);
        }
    }
    // A short record throws the archive's error.
    std::vector<uint8_t> bytes = handRecord("t.png", -1);
    QZ::BuffArc arc;
    // Drops the last number, so all earlier fields read well and the very last read runs out of
    // data. A record too short throws, while one with unacceptable values returns false.
    arc.write(bytes.data(), int(bytes.size()) - 4);
    arc.seek(0);
    CAlbumPage page;
    page.setBook(&book);
    EXPECT_THROW(page.read(arc, "C:\\album\\"), QZ::Err);
}

TEST_F(AlbumPage, PhotoWithoutRecordFailsTheWrite)
{
    auto page = newPage(CAlbumPage::kInnerPage, 1170, 826, CString(), CString(), innerTemplate());
    QZ::Array<QZ::FStroke::Unit *> cells;
    collectLayerUnits(page->getVectorDocument(), cells, kCategoryEmptyCell);
    ASSERT_GT(cells.count, 0);
    {
        // The block ends the temporary tool host before the page is written.
        CAlbumPage::TmpPinsel host(page->getBitmap());
        host.attach(page->getVectorDocument());
        // Turns the first empty cell into a photo with id 4242, an id the book has no record for;
        // the write looks it up, finds nothing and has to fail.
        host.startAid(makeUnitTagAid(nullptr, cells[0], kTagPhoto, 4242, nullptr, 0), 0);
    }
    QZ::BuffArc arc;
    EXPECT_FALSE(page->write(arc));
    // With the record in the book it writes.
    CAlbumPhotoInfo *info = new CAlbumPhotoInfo;
    info->id = 4242;
    // From here on the book owns the record and deletes it.
    book.addPhotoInfo(info);
    // A second archive, so that anything the failed write has put into the first one does not
    // precede this record.
    QZ::BuffArc again;
    EXPECT_TRUE(page->write(again));
}

TEST_F(AlbumPage, DuplicateGivesEmptyCellsWithNewIds)
{
    auto page = newPage(CAlbumPage::kInnerPage, 1170, 826, innerTexture(), binding(), innerTemplate());
    // Taken before the tags change: the loop below goes by the categories and ids of this list,
    // not by what the units have become meanwhile.
    QZ::Array<KV::UnitInfo> units;
    collectPageUnits(page->getVectorDocument(), units, kCategoryEmptyCell | kCategoryTextObject);
    // Cell 1 becomes a photo (its caption follows it), caption 6 loses its
    // cell.
    {
        CAlbumPage::TmpPinsel host(page->getBitmap());
        host.attach(page->getVectorDocument());
        for (const KV::UnitInfo &u : units) {
            if (u.category == kCategoryEmptyCell && u.tagId == 1)
                host.startAid(makeUnitTagAid(nullptr, u.unit, kTagPhoto, 1, nullptr, 0), 0);
            // No cell has id 99, so this caption has no partner when the page is copied.
            if (u.category == kCategoryTextObject && u.tagId == 6)
                host.startAid(makeUnitTagAid(nullptr, u.unit, kTagText, 99, nullptr, 0), 0);
        }
    }
    std::unique_ptr<CAlbumPage> copy(page->duplicateLayout());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPageType(), CAlbumPage::kInnerPage);
    EXPECT_STREQ(copy->getTexturePath(), innerTexture());
    // The copy is not tied to a book; whoever takes it has to set one.
    EXPECT_EQ(copy->getBook(), nullptr);
    EXPECT_NE(copy->getViewCache(), nullptr);
    EXPECT_EQ(tagIds(copy->getVectorDocument(), kCategoryPhoto).size(), 0u);
    const std::vector<uint32_t> cells = tagIds(copy->getVectorDocument(), kCategoryEmptyCell);
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(std::set<uint32_t>(cells.begin(), cells.end()).size(), 6u) << "ids must be distinct";
    // The template used ids 1 to 6, so new ones must be above 6 to clash with none of them.
    for (uint32_t id : cells)
        EXPECT_GT(id, 6u);
    const std::vector<uint32_t> captions = tagIds(copy->getVectorDocument(), kCategoryTextObject);
    ASSERT_EQ(captions.size(), 6u);
    // Captions follow their cells to the new ids, the one whose cell was a photo included, as that
    // cell comes back empty.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(captions[i], cells[i]) << i;
    // The caption without a partner gets 0, which no cell uses.
    EXPECT_EQ(captions[5], 0u);
    // The original is untouched.
    EXPECT_EQ(tagIds(page->getVectorDocument(), kCategoryPhoto), (std::vector<uint32_t>{1}));
}

// The copy shows at this page's view zoom: the engine, which draws the
// tiles, maps by it too.
TEST_F(AlbumPage, DuplicateTakesTheViewZoomOnBothAxes)
{
    auto page = newPage(CAlbumPage::kInnerPage, 1170, 826, innerTexture(), binding(), innerTemplate());
    page->getViewCache()->setZoom(0.5);
    std::unique_ptr<CAlbumPage> copy(page->duplicateLayout());
    ASSERT_NE(copy, nullptr);
    QZ::CacheView *cache = copy->getViewCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->scale(), 0.5);
    EXPECT_EQ(cache->engine.zoomX, 0.5);
    EXPECT_EQ(cache->engine.zoomY, 0.5);
    // Half of 1170 is 585; the tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(cache->engine.outW, 585, 1);
}

TEST_F(AlbumPage, ChangeTextureAndBinding)
{
    QZTest::TempDir dir;
    const CString wide = writePicture(dir, "w.qzf", 800, 50, 0x1000, 0x2000, 0x3000).c_str();
    auto page = newPage(CAlbumPage::kInnerPage, 1000, 400, CString(), binding(), CString());
    // A file that cannot be loaded changes nothing: the page still reports the path it had.
    EXPECT_FALSE(page->changeTexture(dataPath("Texture\\none.png")));
    EXPECT_STREQ(page->getTexturePath(), "");
    ASSERT_TRUE(page->changeTexture(wide));
    FBitmap *tile = layer(*page, CAlbumPage::kTextureLayer)->childAt(0);
    // 800 is more than half of the 1000-wide page, so the picture is scaled to 500 x 400.
    EXPECT_EQ(tile->width, 500);
    EXPECT_EQ(tile->height, 400);
    EXPECT_STREQ(page->getTexturePath(), wide);

    EXPECT_FALSE(page->changeBinding(dataPath("Texture\\none.png")));
    EXPECT_STREQ(page->getBindingPath(), binding());
    // An empty path is a valid choice and not a failure: it takes the binding away and puts the
    // 64-wide empty strip in its place.
    ASSERT_TRUE(page->changeBinding(CString()));
    FBitmap *strip = layer(*page, CAlbumPage::kBindingLayer);
    EXPECT_EQ(strip->childAt(0)->width, 64);
    EXPECT_EQ(strip->width, 48); // the layer keeps its width
    // The offsets follow the layer's width and not the new picture's: (1000 - 48) / 2 = 476, and
    // -476 for the child.
    EXPECT_EQ(strip->offset.x, (1000 - 48) / 2);
    EXPECT_EQ(strip->childAt(0)->offset.x, -(1000 - 48) / 2);
    EXPECT_STREQ(page->getBindingPath(), "");
}

TEST_F(AlbumPage, UndoForwards)
{
    // A page made without size or pictures has no undo control; the calls must still return, with
    // false or 0.
    CAlbumPage empty;
    EXPECT_FALSE(empty.canUndo());
    EXPECT_FALSE(empty.canRedo());
    EXPECT_EQ(empty.undoGroup(true), 0);
    empty.undo();
    empty.redo();
    EXPECT_FALSE(empty.finishPendingAids());
    auto page = newPage(CAlbumPage::kInnerPage, 200, 100, CString(), CString(), CString());
    // Groups are counted: opening gives 1, closing it gives 0, and a close without an open group
    // answers -1. Callers must pair the calls.
    EXPECT_EQ(page->undoGroup(true), 1);
    EXPECT_EQ(page->undoGroup(false), 0);
    EXPECT_EQ(page->undoGroup(false), -1);
    EXPECT_FALSE(page->canRedo());
    EXPECT_FALSE(page->finishPendingAids());
}

// Each idle call moves the page root's outline windows one step on, in
// opposite directions; a page without a book or bitmap has nothing to step.
TEST_F(AlbumPage, IdleStepsTheOutlinePattern)
{
    CAlbumPage empty;
    empty.onIdle();
    auto page = newPage(CAlbumPage::kInnerPage, 200, 100, CString(), CString(), CString());
    QZ::FBitmapRoot *root = page->getBitmap();
    ASSERT_NE(root, nullptr);
    // The windows are pointers into pattern data, so their distance from these starting points is
    // the number of bytes stepped.
    const uint8_t *a0 = root->outlineWindowA(), *b0 = root->outlineWindowB();
    page->onIdle();
    EXPECT_EQ(root->outlineWindowA() - a0, 64);
    EXPECT_EQ(root->outlineWindowB() - b0, -64);
    // Starts at 1 because one call was made above: 64 calls in all, after which both windows are
    // back where they began.
    for (int i = 1; i < 64; ++i)
        page->onIdle();
    EXPECT_EQ(root->outlineWindowA(), a0); // modulo 64
    EXPECT_EQ(root->outlineWindowB(), b0);
}

TEST_F(AlbumPage, PhotoRecordsGoToTheBook)
{
    auto page = newPage(CAlbumPage::kInnerPage, 200, 100, CString(), CString(), CString());
    CAlbumPhotoInfo *info = new CAlbumPhotoInfo;
    info->id = 77;
    // The record now belongs to the page, which finds it there while the book still has none.
    page->getPhotoInfos().append(info);
    EXPECT_EQ(page->findPhotoInfo(77), info);
    EXPECT_EQ(page->findPhotoInfo(78), nullptr);
    // Destroying the page passes its records on to the book, so the pointer stays valid and the
    // book deletes it later.
    page.reset();
    ASSERT_EQ(book.records.size(), 1u);
    EXPECT_EQ(book.records[0], info);
}

// ---- Selectors, pieces, surround -------------------------------------------------------

TEST_F(AlbumPage, SelectorParts)
{
    // s and d are the source and target lengths; the results are first position and length in
    // each. Selector 0 takes everything. Selectors 2 and 3 take the first half, rounded down: 101
    // / 2 = 50. Selectors 4 and 5 start at (101 + 1) / 2 = 51. For selector 4 the print flag moves
    // the target start from 51 / 2 = 25 to (51 + 1) / 2 = 26.
    struct Case {
        int selector, s, d;
        bool print;
        int sf, sl, df, dl;
    } cases[] = {
        {0, 101, 51, false, 0, 101, 0, 51},  {2, 101, 51, false, 0, 50, 0, 25},  {3, 101, 51, false, 0, 50, 25, 25},
        {4, 101, 51, false, 51, 51, 25, 26}, {4, 101, 51, true, 51, 51, 26, 26}, {5, 101, 51, true, 51, 51, 0, 26},
    };
    for (const Case &c : cases) {
        int sf, sl, df, dl;
        ASSERT_TRUE(CAlbumPage::selectorParts(c.selector, c.s, c.d, c.print, sf, sl, df, dl)) << c.selector;
        EXPECT_EQ(sf, c.sf) << c.selector;
        EXPECT_EQ(sl, c.sl) << c.selector;
        EXPECT_EQ(df, c.df) << c.selector;
        EXPECT_EQ(dl, c.dl) << c.selector;
    }
    int a, b, c, d;
    // Selector 1 is refused although it lies between valid ones. The four results are not looked
    // at after a refusal.
    for (int selector : {-1, 1, 6})
        EXPECT_FALSE(CAlbumPage::selectorParts(selector, 10, 10, true, a, b, c, d));
}

TEST_F(AlbumPage, PrintPieces)
{
    // The cases fit span / 2000 + 1: 3999 gives 2 and 4000 gives 3. Where a half selector is
    // split, its half is counted: for 3999, selector 2 has 1999 and needs one piece, selector 4
    // has (3999 + 1) / 2 = 2000 and needs two. Selector 0 gives 2 even for a span of 100.
    struct Case {
        int selector, span;
        bool split;
        int pieces;
    } cases[] = {{0, 3999, true, 2}, {0, 4000, true, 3}, {0, 100, false, 2},  {2, 3999, true, 1},  {2, 4000, true, 2},
                 {4, 3999, true, 2}, {5, 3998, true, 1}, {2, 1999, false, 1}, {2, 2000, false, 2}, {3, 8000, true, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(CAlbumPage::printPieces(c.selector, c.span, c.split), c.pieces) << c.selector << " " << c.span;
}

// Paints the surround into a white 16 x 12 memory DC and reads it back.
std::vector<COLORREF> surround(int type, int pageKind, const CRect &rect)
{
    HDC screen = GetDC(nullptr);
    CDC memory;
    memory.CreateCompatibleDC(CDC::FromHandle(screen));
    CBitmap bitmap;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    // A negative height makes the rows run from top to bottom.
    info.bmiHeader.biHeight = -12;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, dib);
    const CRect all(0, 0, 16, 12);
    // A ground colour the painter does not use, so pixels it left alone can be recognised.
    memory.FillSolidRect(&all, 0x123456);
    // The painter takes the page kind from this static and not from an argument, so it has to be
    // set before each call.
    CAlbumPage::surroundPageKind = pageKind;
    CAlbumPage::paintSurround(&memory, rect, type);
    std::vector<COLORREF> out;
    // Row by row, so pixel (x, y) is found at y * 16 + x.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            out.push_back(memory.GetPixel(x, y));
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(memory, old);
    DeleteObject(dib);
    return out;
}

// The expected picture: background B over the area, and the listed pixels.
TEST_F(AlbumPage, SurroundPainter)
{
    constexpr COLORREF N = 0x123456, B = 0xAFBEC0, W = 0xFFFFFF, L = 0xE1E1E1, E = 0xA2AAA6, K = 0;
    // The painter includes the right and bottom edges, unlike most uses of CRect: column 11 and
    // row 8 belong to the area.
    const CRect r(2, 1, 11, 8); // area 2..11 x 1..8
    // The ASSERT inside leaves only this lambda, so each picture reports its first wrong pixel and
    // the next picture is still checked.
    auto expectPicture = [&](int type, int kind, auto pixel) {
        const std::vector<COLORREF> got = surround(type, kind, r);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inArea = x >= 2 && x <= 11 && y >= 1 && y <= 8;
                ASSERT_EQ(got[size_t(y * 16 + x)], pixel(x, y, inArea))
                    << "type " << type << " kind " << kind << " at " << x << "," << y;
            }
    };
    // Kind 2 adds four more columns next to the edge that kind 1 has; the rest is the same for
    // both.
    for (int kind : {1, 2}) {
        const bool inner = kind == 2;
        // The types fit a 3 x 3 grid around the page, read row by row, and the marks lie on the
        // side facing its middle. Type 0 is marked at the bottom right, type 2 at the bottom left.
        expectPicture(0, kind, [&](int x, int y, bool in) {
            if (y == 8 && (x == 11 || (inner && x >= 7 && x <= 10)))
                return W;
            return in ? B : N;
        });
        expectPicture(1, kind, [&](int, int y, bool in) { return in ? (y == 8 ? W : B) : N; });
        expectPicture(2, kind, [&](int x, int y, bool in) {
            if (y == 8 && (x == 2 || (inner && x >= 3 && x <= 6)))
                return W;
            return in ? B : N;
        });
        // Beside the page the edge column is black; for an inner page, light and black columns
        // alternate next to it, light at 10 and 8, black at 9 and 7. Type 5 is the mirror image.
        expectPicture(3, kind, [&](int x, int, bool in) {
            if (!in)
                return N;
            if (x == 11)
                return K;
            if (inner && x >= 7)
                return (x == 10 || x == 8) ? L : K;
            return B;
        });
        expectPicture(5, kind, [&](int x, int, bool in) {
            if (!in)
                return N;
            if (x == 2)
                return K;
            if (inner && x <= 6)
                return (x == 3 || x == 5) ? L : K;
            return B;
        });
        expectPicture(6, kind, [&](int x, int y, bool in) {
            if (y == 1 && (x == 11 || (inner && x >= 7 && x <= 10)))
                return E;
            return in ? B : N;
        });
        expectPicture(7, kind, [&](int, int y, bool in) { return in ? (y == 1 ? E : B) : N; });
        expectPicture(8, kind, [&](int x, int y, bool in) {
            if (y == 1 && (x == 2 || (inner && x >= 3 && x <= 6)))
                return E;
            return in ? B : N;
        });
        // The middle of the grid is the page's own place, so nothing may be painted there.
        expectPicture(4, kind, [&](int, int, bool) { return N; });
    }
    // An empty area paints nothing.
    const std::vector<COLORREF> none = surround(0, 2, CRect(5, 5, 3, 3));
    for (COLORREF c : none)
        EXPECT_EQ(c, N);
}

} // namespace

namespace {

// ---- Pixels ---------------------------------------------------------------------

// A 32-bit memory DC of w x h pixels, filled with one colour.
class MemoryDC {
public:
    // The bitmap's memory is mapped to bits, so pixels can be read without going through GDI. That
    // pointer lives as long as the bitmap does.
    MemoryDC(int w, int h, COLORREF fill = 0x123456) : width(w), height(h)
    {
        HDC screen = GetDC(nullptr);
        dc.Attach(CreateCompatibleDC(screen));
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits), nullptr, 0);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, dib);
        const CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, fill);
    }
    // The order counts: the bitmap must be out of the DC before it can be deleted, and the handle
    // is detached so that the CDC does not delete it a second time.
    ~MemoryDC()
    {
        SelectObject(dc, old);
        DeleteObject(dib);
        DeleteDC(dc.Detach());
    }
    // As a COLORREF (0x00BBGGRR).
    COLORREF at(int x, int y) const
    {
        // GDI may collect drawing calls and carry them out later; flushing makes sure they have
        // reached the memory before it is read.
        GdiFlush();
        const uint32_t v = bits[size_t(y) * size_t(width) + size_t(x)];
        // The bitmap holds 0x00RRGGBB, a COLORREF has red in the low byte. Pure red is 0x00FF0000
        // in memory and 0x000000FF here.
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    CDC dc;
    int width, height;
    HBITMAP dib;
    HGDIOBJ old;
    uint32_t *bits = nullptr;
};

// The colour of a flat RGB bitmap at a pixel, 8 bits per channel.
COLORREF flatAt(FBitmap *bitmap, int x, int y)
{
    // The high byte of each 16-bit sample is the 8-bit value: 0x8080 gives 0x80.
    return RGB(sample(bitmap, 0, x, y) >> 8, sample(bitmap, 1, x, y) >> 8, sample(bitmap, 2, x, y) >> 8);
}

// The first empty cell's bounds, in page pixels.
QZ::FloatRect firstCell(CAlbumPage &page, QZ::FStroke::Unit **unit = nullptr)
{
    QZ::Array<QZ::FStroke::Unit *> cells;
    collectLayerUnits(page.getVectorDocument(), cells, kCategoryEmptyCell);
    QZ::FloatRect r;
    // Without an empty cell the rectangle stays as constructed and the caller's pointer is not
    // touched, so callers check one or the other before going on.
    if (cells.count > 0) {
        cells[0]->computeBounds(r);
        if (unit)
            *unit = cells[0];
    }
    return r;
}

} // namespace

TEST_F(AlbumPage, ThumbnailIsRenderedAndDrawnIntoCells)
{
    QZTest::TempDir dir;
    const CString red = writePicture(dir, "red.qzf", 64, 64, 0xFFFF, 0, 0).c_str();
    auto page = newPage(CAlbumPage::kInnerPage, 1000, 500, red, CString(), CString());
    int tw, th;
    page->getThumbnailSize(tw, th);
    ASSERT_EQ(tw, 320);
    ASSERT_EQ(th, 160);
    // The thumbnail shows the red texture (the binding strip is empty),
    // through the display's tone table.
    MemoryDC exact(tw, th);
    ASSERT_TRUE(page->drawThumbnail(&exact.dc, 0, 0, tw, th));
    const COLORREF shown = exact.at(10, 10);
    // The tone table may shift full red a little, so a strong red is asked for and the exact shade
    // is kept for the comparisons below.
    EXPECT_GT(GetRValue(shown), 240);
    // In a COLORREF this mask covers green and blue, which must both be 0.
    EXPECT_EQ(shown & 0xFFFF00, 0u);
    EXPECT_EQ(exact.at(tw - 1, th - 1), shown);
    // Another cell: grey around the fitted picture, which is centred.
    MemoryDC cell(100, 100);
    ASSERT_TRUE(page->drawThumbnail(&cell.dc, 0, 0, 100, 100));
    // A 320 x 160 picture fits a 100 x 100 cell as 100 x 50, in rows 25 to 74. Rows 5 and 95 are
    // therefore border and row 50 is picture.
    EXPECT_EQ(cell.at(50, 5), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(cell.at(50, 50), shown);
    EXPECT_EQ(cell.at(50, 95), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(page->drawThumbnail(nullptr, 0, 0, 10, 10));
    CAlbumPage empty;
    EXPECT_FALSE(empty.drawThumbnail(&cell.dc, 0, 0, 10, 10));
    EXPECT_FALSE(empty.renderThumbnail(-1));
}

TEST_F(AlbumPage, ViewDrawingAndItsRefusals)
{
    QZTest::TempDir dir;
    const CString red = writePicture(dir, "red.qzf", 64, 64, 0xFFFF, 0, 0).c_str();
    auto page = newPage(CAlbumPage::kInnerPage, 200, 100, red, CString(), CString());
    MemoryDC screen(300, 200);
    const CRect all(0, 0, 200, 100);
    // A rectangle without width has nothing to draw and is refused, as are a null DC and a book in
    // preview or print mode.
    EXPECT_FALSE(page->drawView(&screen.dc, 10, 10, CRect(5, 5, 5, 50), 1000));
    EXPECT_FALSE(page->drawView(nullptr, 10, 10, all, 1000));
    book.preview = true;
    EXPECT_FALSE(page->drawView(&screen.dc, 10, 10, all, 1000));
    book.preview = false;
    book.print = true;
    EXPECT_FALSE(page->drawView(&screen.dc, 10, 10, all, 1000));
    book.print = false;
    page->invalidateCaches(true);
    // Drawing may take several calls: the loop goes on while the call returns true, and the limit
    // of 100 keeps a page that never finishes from hanging the test.
    for (int i = 0; i < 100 && page->drawView(&screen.dc, 10, 10, all, 1000); ++i) {
    }
    // The page starts at (10, 10), so these are page pixels (5, 5) and (199, 99), the latter being
    // its last corner.
    EXPECT_EQ(screen.at(15, 15), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(209, 109), RGB(255, 0, 0));
    // Drawing a view also leaves the page's kind behind for the surround painter.
    EXPECT_EQ(CAlbumPage::surroundPageKind, CAlbumPage::kInnerPage);
    CAlbumPage bookless;
    EXPECT_FALSE(bookless.drawView(&screen.dc, 0, 0, all, 1000));
    EXPECT_FALSE(page->invalidateRect(CRect(4, 4, 4, 9)));
    // Swapped corners still describe an area and are accepted; the zero width above does not.
    EXPECT_TRUE(page->invalidateRect(CRect(9, 9, 4, 4)));
}

TEST_F(AlbumPage, PreviewLeavesOutPanelAndEmptyCells)
{
    QZTest::TempDir dir;
    const CString blue = writePicture(dir, "blue.qzf", 64, 64, 0, 0, 0xFFFF).c_str();
    const CString templ = dataPath("Template\\Cover\\001.fff");
    auto cover = newPage(CAlbumPage::kCover, 1170, 826, blue, CString(), templ);
    // The cell is located on the page itself, because the preview will no longer show where it
    // was.
    const QZ::FloatRect cell = firstCell(*cover);
    ASSERT_GT(cell.right, cell.left);
    const int cx = int((cell.left + cell.right) / 2), cy = int((cell.top + cell.bottom) / 2);
    MemoryDC screen(8, 8);
    ASSERT_TRUE(cover->buildPreviewBitmap(&screen.dc, true, true));
    // A preview that exists is kept, so other flags have no effect until it has been freed; the
    // pixel checks below rest on the first call's flags.
    EXPECT_TRUE(cover->buildPreviewBitmap(&screen.dc, false, false)); // kept as built
    MemoryDC sheet(1170, 826);
    ASSERT_TRUE(cover->drawPreview(&sheet.dc, 0, 0, 1170, 826, 0, 0, true, true, 0));
    // The point (100, 100) lies in the left half, which the cover's panel would fill with its own
    // colour.
    EXPECT_EQ(sheet.at(100, 100), RGB(0, 0, 255)) << "the panel is hidden";
    EXPECT_EQ(sheet.at(cx, cy), RGB(0, 0, 255)) << "the empty cell is left out";
    // Selector 4 of an odd width starts at (S + 1) / 2.
    ASSERT_TRUE(cover->freePreviewBitmap());
    EXPECT_EQ(cover->getPreviewBitmap(), nullptr);
    auto odd = newPage(CAlbumPage::kInnerPage, 5, 2, CString(), CString(), CString());
    ASSERT_TRUE(odd->buildPreviewBitmap(&screen.dc, true, true));
    MemoryDC half(10, 2);
    half.dc.StartRecording();
    ASSERT_TRUE(odd->drawPreview(&half.dc, 0, 0, 10, 2, 0, 0, true, true, 4));
    // Selector 7 names no part: the call still returns true but draws nothing, which is why one
    // blit is counted below.
    ASSERT_TRUE(odd->drawPreview(&half.dc, 0, 0, 10, 2, 0, 0, true, true, 7));
    int blits = 0;
    for (const std::string &line : half.dc.GetRecording())
        if (line.rfind("StretchBlt", 0) == 0) {
            ++blits;
            // The source is 5 wide: it starts at (5 + 1) / 2 = 3 and takes 3. The target is 10
            // wide: it starts at 5 and takes 5.
            EXPECT_EQ(line, "StretchBlt 5 0 5 2 3 0 3 2 CC0020");
        }
    EXPECT_EQ(blits, 1);
}

TEST_F(AlbumPage, PrintBandsAndPrintBitmap)
{
    QZTest::TempDir dir;
    const CString green = writePicture(dir, "green.qzf", 64, 64, 0, 0xFFFF, 0).c_str();
    auto page = newPage(CAlbumPage::kCover, 200, 100, green, CString(), CString());
    MemoryDC printer(64, 64);
    ASSERT_TRUE(page->buildPrintBitmap(&printer.dc, 0, true, true));
    FBitmap *print = page->getPrintBitmap();
    ASSERT_NE(print, nullptr);
    // The print bitmap has three pixels for each page pixel on both axes: 200 x 100 becomes 600 x
    // 300, and 300 x 600 when turned.
    EXPECT_EQ(print->width, 600);
    EXPECT_EQ(print->height, 300);
    EXPECT_EQ(flatAt(print, 10, 10), RGB(0, 255, 0)) << "no panel in print";
    ASSERT_TRUE(page->freePrintBitmap());
    // Turned, without texture: white.
    ASSERT_TRUE(page->buildPrintBitmap(&printer.dc, 1, false, true));
    // Fetched again, since freeing the first bitmap made the old pointer invalid.
    print = page->getPrintBitmap();
    EXPECT_EQ(print->width, 300);
    EXPECT_EQ(print->height, 600);
    EXPECT_EQ(flatAt(print, 10, 10), RGB(255, 255, 255));
    ASSERT_TRUE(page->freePrintBitmap());

    struct Case {
        int width, columns;
    } cases[] = {{3999, 2}, {4000, 3}};
    for (const Case &c : cases) {
        // Each case counts its own blits, so those of the case before have to go.
        printer.dc.ClearRecording();
        printer.dc.StartRecording();
        ASSERT_TRUE(page->printPage(&printer.dc, CRect(0, 0, c.width, 100), 0, 0, 0, true, true, 0));
        printer.dc.StopRecording();
        std::set<std::string> lefts;
        int bands = 0;
        for (const std::string &line : printer.dc.GetRecording())
            if (line.rfind("StretchBlt", 0) == 0) {
                ++bands;
                // "StretchBlt " is 11 characters long, so the text from there to the next blank is
                // the target's left edge. Distinct edges give the number of columns.
                lefts.insert(line.substr(11, line.find(' ', 11) - 11));
            }
        EXPECT_EQ(int(lefts.size()), c.columns) << c.width;
        // The height of 100 is printed in two rows, so there are two blits for each column: 4 for
        // a width of 3999 and 6 for 4000.
        EXPECT_EQ(bands, c.columns * 2) << c.width;
    }
    // A band shows the print bitmap's pixels.
    MemoryDC sheet(60, 30);
    ASSERT_TRUE(page->printPage(&sheet.dc, CRect(0, 0, 60, 30), 0, 0, 0, true, true, 0));
    EXPECT_EQ(sheet.at(5, 5), RGB(0, 255, 0));
    EXPECT_EQ(sheet.at(55, 25), RGB(0, 255, 0));
}

TEST_F(AlbumPage, ExportKeepsThePanelAndHidesEmptyCells)
{
    QZTest::TempDir dir;
    const CString blue = writePicture(dir, "blue.qzf", 64, 64, 0, 0, 0xFFFF).c_str();
    auto cover = newPage(CAlbumPage::kCover, 1170, 826, blue, CString(), dataPath("Template\\Cover\\001.fff"));
    const QZ::FloatRect cell = firstCell(*cover);
    // The two numbers bound the width and height. 585 halves the page's 1170, and the height
    // follows as 826 / 2 = 413, well below 1000. The caller owns the result.
    std::unique_ptr<FBitmap> flat(cover->renderFlatImage(585, 1000));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->width, 585);
    EXPECT_EQ(flat->height, 413);
    // Unlike preview and print, the exported image shows the panel, so this point has its colour
    // and not the texture's blue.
    EXPECT_EQ(flatAt(flat.get(), 50, 50), RGB(255, 255, 192)) << "the cover's panel";
    // Half for the centre and half again for the image's scale, hence the division by 4.
    const int cx = int((cell.left + cell.right) / 4), cy = int((cell.top + cell.bottom) / 4);
    EXPECT_EQ(flatAt(flat.get(), cx, cy), RGB(0, 0, 255)) << "no empty cell";
    EXPECT_EQ(flat->alphaMask, nullptr);
}

TEST_F(AlbumPage, PhotosPrintFromTheirEditedCopyCutByTheMask)
{
    QZTest::TempDir dir;
    const CString blue = writePicture(dir, "blue.qzf", 64, 64, 0, 0, 0xFFFF).c_str();
    // Original green, edited copy red, texture blue: each pixel tells which picture it came from.
    writePicture(dir, "photo.qzf", 40, 30, 0, 0xFFFF, 0);
    writePicture(dir, "edited.qzf", 40, 30, 0xFFFF, 0, 0);
    {
        // The mask: white on the left half, black on the right.
        std::unique_ptr<FBitmap> mask(newBitmapRGB(40, 30, false, false, 8));
        QZ::PlaneValues black;
        for (int i = 0; i < 3; ++i)
            black.add(0);
        uint16_t row[40];
        for (int x = 0; x < 40; ++x)
            row[x] = x < 20 ? 0xFFFF : 0;
        // One row serves all three planes, which makes the mask grey.
        uint16_t *planes[3] = {row, row, row};
        for (int y = 0; y < 30; ++y)
            mask->writeSpan(Pt(0, y), 40, planes, false);
        ASSERT_TRUE(saveQZFFile(dir.file("mask.qzf").c_str(), mask.get()));
    }
    auto page = newPage(CAlbumPage::kInnerPage, 1170, 826, blue, CString(), innerTemplate());
    QZ::FStroke::Unit *unit = nullptr;
    // Has to come before the cell is made a photo, because only empty cells are searched.
    const QZ::FloatRect cell = firstCell(*page, &unit);
    ASSERT_NE(unit, nullptr);
    {
        CAlbumPage::TmpPinsel host(page->getBitmap());
        host.attach(page->getVectorDocument());
        host.startAid(makeUnitTagAid(nullptr, unit, kTagPhoto, 5150, nullptr, 0), 0);
    }
    CAlbumPhotoInfo *info = new CAlbumPhotoInfo;
    info->id = 5150;
    // The folder is given with its closing backslash; the picture names are relative to it.
    info->albumFolder = (dir.path() + "\\").c_str();
    info->pictureName = "photo.qzf";
    info->editedName = "edited.qzf";
    info->maskName = "mask.qzf";
    book.addPhotoInfo(info);
    std::unique_ptr<FBitmap> output(info->loadOutputPicture());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(flatAt(output.get(), 5, 5), RGB(255, 0, 0));
    // The mask ends up in the alpha: white at column 5 is opaque, black at column 35 is fully
    // transparent.
    EXPECT_EQ(alphaAt(output.get(), 5, 5), 65535);
    EXPECT_EQ(alphaAt(output.get(), 35, 5), 0);

    MemoryDC printer(8, 8);
    ASSERT_TRUE(page->buildPrintBitmap(&printer.dc, 0, true, true));
    FBitmap *print = page->getPrintBitmap();
    // Page positions times 3 are positions in the print bitmap.
    const int cy = int((cell.top + cell.bottom) / 2) * 3;
    const int mid = int((cell.left + cell.right) / 2) * 3;
    const int quarter = int((cell.right - cell.left) / 4) * 3;
    // A quarter of the cell to either side of its middle falls well inside the mask's white and
    // black halves. On the black side the page's texture must show through.
    EXPECT_EQ(flatAt(print, mid - quarter, cy), RGB(255, 0, 0)) << "the edited copy";
    EXPECT_EQ(flatAt(print, mid + quarter, cy), RGB(0, 0, 255)) << "cut away by the mask";
}

// Every cut and a spread of single-byte changes of a real record: the
// reader answers false or throws the framework's error, and never crashes.
TEST_F(AlbumPage, DamagedRecordsAreRefused)
{
    auto page = newPage(CAlbumPage::kCover, 200, 100, CString(), CString(), CString());
    page->markerLabel = "ab";
    QZ::BuffArc good;
    ASSERT_TRUE(page->write(good));
    const std::vector<uint8_t> bytes(good.data(), good.data() + good.size());
    // Gives 1 for a record that was read, 0 for a refusal and -1 for the framework's error. Any
    // other exception type escapes and fails the test.
    auto tryRead = [&](const std::vector<uint8_t> &data) {
        QZ::BuffArc arc;
        // An empty vector may have a null data pointer, so nothing is written for it.
        if (!data.empty())
            arc.write(data.data(), int(data.size()));
        arc.seek(0);
        CAlbumPage back;
        back.setBook(&book);
        try {
            return back.read(arc, "C:\\album\\") ? 1 : 0;
        } catch (QZ::Err) {
            return -1;
        }
    };
    EXPECT_EQ(tryRead(bytes), 1);
    // The step grows with n: each length below 64 is tried, then every second one, from 128 on
    // every third. No shortened record may be accepted.
    for (size_t n = 0; n < bytes.size(); n += 1 + n / 64)
        EXPECT_NE(tryRead(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n))), 1) << n;
    uint32_t seed = 12345;
    for (int i = 0; i < 400; ++i) {
        // A fixed seed and unsigned arithmetic that wraps at 32 bits give the same 400 changes on
        // each run, so a failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        std::vector<uint8_t> changed = bytes;
        // One part of the number picks the byte and another picks which of its eight bits is
        // flipped.
        changed[(seed >> 8) % changed.size()] ^= uint8_t(1u << ((seed >> 4) & 7));
        // The answer is not checked: a changed colour or label byte can still make a readable
        // record. What matters is that the call comes back.
        tryRead(changed);
    }
}
