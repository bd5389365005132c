// The album book's photo placement on a real album (the generated
// templates: a cover with one cell, inner pages with six cells and their
// captions, a back cover without cells), and the move of the selection to
// another page through the main window's commands.
#include "album/model/CAlbumBook.h"

#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Bitmap.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/core/PlaneValues.h"
#include "framework/winenv/RenderStrokeOverlays.h"
#include "framework/display/cache/CacheView.h"
#include "framework/bitmap/base/PathRenderCache.h"
#include "framework/tiles/PathTilePool.h"
#include "framework/tiles/TileRGB.h"
#include "tests/album/model/AlbumDocFixture.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace AlbumTest;
using QZ::FStroke::Unit;

// Returns the ids in the order the collector yields them, without sorting or dropping duplicates,
// so the tests can compare whole vectors and see both which cell changed and that the others kept
// their place.
std::vector<uint32_t> tagIds(CAlbumPage *page, uint32_t mask)
{
    QZ::Array<KV::UnitInfo> units;
    collectPageUnits(page->getVectorDocument(), units, mask);
    std::vector<uint32_t> out;
    for (const KV::UnitInfo &u : units)
        out.push_back(u.tagId);
    return out;
}

// Takes the same mask as tagIds but returns the units themselves. The pointers still belong to the
// page, and tests compare them by identity to tell a retagged unit from a replaced one.
std::vector<Unit *> unitsOf(CAlbumPage *page, uint32_t mask)
{
    QZ::Array<Unit *> units;
    collectLayerUnits(page->getVectorDocument(), units, mask);
    return std::vector<Unit *>(units.begin(), units.end());
}

// Gives null for a unit whose first attribute is missing or is no bitmap, and for a bitmap
// attribute without an object. The kind is checked before the static_cast, which would otherwise
// read a different attribute type as AttrBitmap.
QZ::FBitmap *unitRaster(Unit *unit)
{
    QZ::FStroke::Attr *attr = unit->attr(0);
    if (!attr || attr->kind() != QZ::FStroke::KindAttrBitmap)
        return nullptr;
    QZ::FStroke::Bitmap *object = static_cast<QZ::FStroke::AttrBitmap *>(attr)->bitmapObject;
    return object ? object->raster : nullptr;
}

// Each test starts on a fresh three-page album: page 0 is the cover, page 1 the inner page, page 2
// the back cover. The tests rely on these indices.
class AlbumBookPhotos : public AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the suite, ahead of the first SetUp, because the tests load and place real
        // picture files.
        ASSERT_TRUE(startImageLibrary());
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        // Comes before OnNewDocument, which builds the pages: their cells and captions come from
        // the templates set here.
        useGeneratedTemplates();
        photo = dataPath("Texture\\Page\\T01_0001\\1009001.png"); // 256 x 256
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        ASSERT_EQ(book->getPageCount(), 3);
        // Well below the 256 pixels of the source picture, so a placed raster 64 wide proves that
        // the reduction took place.
        book->setPhotoResolution(64);
    }

    // Undo history is kept per page, so a test has to name the page whose steps it counts. Reading
    // the wrong page would hide a step.
    int undoable(int page) { return book->getPage(page)->getUndoControl()->undoableCount(); }
    // Depth 0 after an operation means the undo group it opened was closed again, which the tests
    // also check on the failing paths.
    int groupDepth(int page) { return book->getPage(page)->getUndoControl()->groupDepthNow(); }
    // Places photos until the page has no empty cell left; a placement turns one empty cell into a
    // photo, so six cells take six rounds. With appending off no page is added. A failed placement
    // makes ASSERT_TRUE return from here, so the loop cannot spin.
    void fill(int page)
    {
        ASSERT_TRUE(book->setCurrentPage(page, true));
        while (!unitsOf(book->getCurrentPage(), kCategoryEmptyCell).empty())
            ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), false, false, nullptr));
    }

    // The document is a member, so it lives through the whole test. The book pointer below is
    // borrowed from it and is fetched again when a test makes another new document.
    CLumoroDoc doc;
    CAlbumBook *book = nullptr;
    CString photo;
};

// Follows one placement through everything it touches: the cell's tag, the photo record, the
// caption's tag, the raster, the selection and the undo history, and then takes all of it back.
TEST_F(AlbumBookPhotos, APhotoFillsTheFirstEmptyCellAndItsCaptionFollows)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    ASSERT_EQ(tagIds(page, kCategoryEmptyCell), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    const std::vector<uint32_t> captionsBefore = tagIds(page, kCategoryTextObject);
    // Kept from before the placement so that the same pointer can be looked for among the photos:
    // the cell's unit is retagged, not swapped for a new one.
    Unit *first = unitsOf(page, kCategoryEmptyCell)[0];
    const int before = undoable(1);

    // A null last argument names no target cell, so the first empty one on the current page is
    // taken.
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));

    EXPECT_EQ(book->getCurrentPageIndex(), 1);
    EXPECT_EQ(tagIds(page, kCategoryEmptyCell), (std::vector<uint32_t>{2, 3, 4, 5, 6}));
    const std::vector<uint32_t> photos = tagIds(page, kCategoryPhoto);
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(unitsOf(page, kCategoryPhoto)[0], first);
    // A photo unit's tag id is the id of its record. That is the link from the page to the file
    // copy, and it replaces the cell number 1 the unit had before.
    CAlbumPhotoInfo *record = book->findPhotoInfo(int32_t(photos[0]));
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->getSourcePath(), photo);
    EXPECT_TRUE(exists(record->getOriginalPath(true)));
    EXPECT_EQ(record->getThumbnailSize(), 64);
    // The caption of cell 1 takes the record's id; the others keep theirs.
    std::vector<uint32_t> captions = captionsBefore;
    // Builds the expected list from the old one: entries equal to 1 become the record's id, the
    // rest stay, so a caption wrongly retagged elsewhere on the page shows up too.
    for (uint32_t &id : captions)
        if (id == 1)
            id = photos[0];
    EXPECT_EQ(tagIds(page, kCategoryTextObject), captions);
    // The cell shows the photo reduced to the photo resolution.
    QZ::FBitmap *raster = unitRaster(first);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 64);
    EXPECT_EQ(raster->height, 64);
    // An opaque picture stays opaque.
    for (int xy : {0, 31, 63})
        EXPECT_EQ(raster->alphaAt(QZ::FBitmap::Point(xy, xy)), 0xFFFF) << xy;
    // The selection is the cell; the whole placement is one undo step.
    EXPECT_EQ(countSelectedUnits(page->getVectorDocument()), 1);
    // Retagging, raster, caption and selection all change, yet the count rises by one, because
    // they share one undo group.
    EXPECT_EQ(undoable(1), before + 1);
    EXPECT_EQ(groupDepth(1), 0);
    EXPECT_TRUE(doc.IsModified());

    // A single undo has to restore the cell tags and the caption tags together; were the caption a
    // step of its own, it would still carry the photo's id here.
    page->undo();
    EXPECT_EQ(tagIds(page, kCategoryEmptyCell), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(tagIds(page, kCategoryPhoto).size(), 0u);
    EXPECT_EQ(tagIds(page, kCategoryTextObject), captionsBefore);
}

TEST_F(AlbumBookPhotos, ThePlacedPhotoCoversItsCellInThePrintedPage)
{
    // The cover's cell over the blue cover texture: printed, its middle is
    // the photo's colour, not a mix with what lies below.
    ASSERT_TRUE(book->setCurrentPage(0, true));
    CAlbumPage *page = book->getCurrentPage();
    Unit *cell = unitsOf(page, kCategoryEmptyCell)[0];
    // The photo has to be on the page before buildPrintBitmap, since the print bitmap is rendered
    // from the page as it stands at that call.
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
    ASSERT_TRUE(page->buildPrintBitmap(nullptr, 0, true, true));
    QZ::FBitmap *print = page->getPrintBitmap();
    ASSERT_NE(print, nullptr);
    QZ::TmpPoint<float> pts[4];
    ASSERT_EQ(static_cast<QZ::FStroke::UnitMesh *>(cell)->getPoints4(pts, false), 4);
    // Corners 0 and 2 of the cell's quad lie opposite each other, so their average is the cell's
    // centre.
    const int cx = int((pts[0].x + pts[2].x) / 2), cy = int((pts[0].y + pts[2].y) / 2);
    std::unique_ptr<QZ::FBitmap> texture(YImageAccess::loadImage(photo, true, 0));
    ASSERT_NE(texture, nullptr);
    QZ::PlaneValues got, want;
    // Scales from page units, 1170 x 826, to print pixels. Multiplying before dividing keeps the
    // integer result exact enough: in a print 2340 wide, page x 877 maps to 877 * 2340 / 1170 =
    // 1754, while dividing first would give 0.
    print->getSamples(QZ::FBitmap::Point(cx * print->width / 1170, cy * print->height / 826), got);
    // The middle of the 256 x 256 picture, which lands at the centre of the cell.
    texture->getSamples(QZ::FBitmap::Point(128, 128), want);
    // Both sample sets need three colour planes before the loop below indexes them. The values are
    // 16-bit, so the tolerance of 1300 is out of 65535.
    ASSERT_GE(got.count, 3);
    ASSERT_GE(want.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got.values[i], want.values[i], 1300) << i; // 2 % for the resampling
    EXPECT_TRUE(page->freePrintBitmap());
}

// The pixel at page pixel (x, y) of a view cache's display tile, rendered
// as the drawing surface renders it: the path layers drawn into their render
// caches at the cache's zoom first.
std::vector<int> displayPixel(CAlbumPage *page, QZ::CacheView *view, int x, int y)
{
    const float zoom = float(view->scale());
    // Page pixel to display pixel, then to the 64-pixel tile holding it. At zoom 0.5, x = 877
    // gives px = 438, tile 438 / 64 = 6, and column 438 % 64 = 54 inside that tile.
    const int px = int(float(x) * zoom), py = int(float(y) * zoom);
    const int tx = px / 64, ty = py / 64;
    // Has to run before renderDisplayTile, which draws from the render caches this fills. The
    // rectangle's right and bottom are inclusive, hence the + 63: tile 6 spans 384 to 447.
    QZ::renderStrokeOverlays(page->getBitmap(), zoom, QZ::IntRect(tx * 64, ty * 64, tx * 64 + 63, ty * 64 + 63));
    QZ::TileRGB8 tile;
    view->renderDisplayTile(QZ::CacheView::Point(tx, ty), tile);
    std::vector<int> out;
    for (int i = 0; i < 3; ++i) {
        // Room for one plane of a tile, 64 * 64 bytes. The value is read through the pointer
        // samples() returns, not from the buffer directly, and is copied out before the buffer
        // goes out of scope.
        uint8_t buffer[4096];
        out.push_back(tile.plane(i).samples(buffer)[(py % 64) * 64 + px % 64]);
    }
    return out;
}

TEST_F(AlbumBookPhotos, ThePlacedPhotoCoversItsCellInTheEditingViewAndThumbnail)
{
    // Over the blue cover texture the quick rendering of the editing view and
    // of the thumbnail shows the photo as the printed page does, not mixed
    // with the texture below.
    side.settings.coverTexture = dataPath("Texture\\Page\\T01_0001\\color_4001.png");
    // SetUp already built a cover with the former texture, so the document is made anew for the
    // changed setting to take effect, and the book is fetched again afterwards.
    ASSERT_TRUE(doc.OnNewDocument());
    book = doc.getBook();
    // The program's quick rendering and tile pool, as the application sets
    // them at start-up, for the length of the test.
    struct QuickRendering {
        // setDraftRendering returns the previous mode, which is kept for the destructor. These
        // settings are global to the process, so leaving them changed would affect the tests that
        // run later.
        QuickRendering() : draft(QZ::setDraftRendering(1)) { QZ::setDisplayTileBudget(6000); }
        ~QuickRendering()
        {
            // Runs on each way out of the test, including the early return of a failed ASSERT,
            // which plain statements at the end of the body would miss.
            QZ::setDraftRendering(draft);
            QZ::setDisplayTileBudget(3000);
            QZ::pathTilePool.configure(0, 0);
        }
        int32_t draft;
    } quick;
    ASSERT_TRUE(book->setCurrentPage(0, true));
    CAlbumPage *page = book->getCurrentPage();
    Unit *cell = unitsOf(page, kCategoryEmptyCell)[0];
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
    QZ::TmpPoint<float> pts[4];
    ASSERT_EQ(static_cast<QZ::FStroke::UnitMesh *>(cell)->getPoints4(pts, false), 4);
    // The printed page is the reference here; the two views are compared with it point by point
    // instead of with fixed colours.
    ASSERT_TRUE(page->buildPrintBitmap(nullptr, 0, true, true));
    QZ::FBitmap *print = page->getPrintBitmap();
    ASSERT_NE(print, nullptr);
    // The editing view and the thumbnail have scales of their own, and displayPixel takes the zoom
    // from the view it is given, so the same page points serve for both.
    for (QZ::CacheView *view : {page->getViewCache(), page->getThumbnailCache()}) {
        ASSERT_NE(view, nullptr);
        // Three points along the cell's diagonal from corner 0 to corner 2. With corners at x =
        // 100 and x = 300, 0.3 gives x = 160. All lie well inside the photo, away from edges
        // blurred by resampling.
        for (float f : {0.3f, 0.5f, 0.7f}) {
            const int x = int(pts[0].x + f * (pts[2].x - pts[0].x)), y = int(pts[0].y + f * (pts[2].y - pts[0].y));
            const std::vector<int> shown = displayPixel(page, view, x, y);
            QZ::PlaneValues printed;
            print->getSamples(QZ::FBitmap::Point(x * print->width / 1170, y * print->height / 826), printed);
            // Guards the three plane reads below. The printed samples are 16-bit and the shown
            // ones 8-bit, so the comparison shifts the printed value right by 8: 0x8040 becomes
            // 0x80.
            ASSERT_GE(printed.count, 3);
            // The display's colour conversion and the photo's reduced
            // resolution leave a few levels.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(shown[i], printed.values[i] >> 8, 12) << "zoom " << view->scale() << " at " << x << ","
                                                                 << y << " plane " << i;
        }
    }
    EXPECT_TRUE(page->freePrintBitmap());
}

// The caption's text of a page's first text object tagged with the id.
std::string captionText(CAlbumPage *page, uint32_t id)
{
    QZ::Array<KV::UnitInfo> texts;
    collectPageUnits(page->getVectorDocument(), texts, kCategoryTextObject);
    for (const KV::UnitInfo &t : texts)
        if (t.tagId == id) {
            QZ::String plain;
            // The cast relies on the text object mask: a unit collected with it has its AttrString
            // as first attribute.
            static_cast<QZ::FStroke::AttrString *>(t.unit->attr(0))->plainText(plain);
            return std::string(plain.c_str());
        }
    // A marker instead of an empty string, so that a missing caption can be told from one whose
    // text is empty.
    return "(none)";
}

// The optional third argument names a stored caption. The test covers a good file, its undo, a
// truncated file and a missing one; in the last two the photo must still be placed.
TEST_F(AlbumBookPhotos, TheCaptionFileGivesTheCaptionItsAttribute)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    // Cell 2 is not the one being filled, so its caption shows whether the file's text reached a
    // text object it should not.
    const std::string before = captionText(page, 2);
    const int undoBefore = undoable(1);
    const CString captionFile = QZTest::fixturePath("stroke/caption.qst").c_str();
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), captionFile, true, true, nullptr));
    const uint32_t id = tagIds(page, kCategoryPhoto)[0];
    // The literal is split before the C because a hex escape takes all hex digits that follow it,
    // and C is one: written together it would be read as \xa0C.
    EXPECT_EQ(captionText(page, id), "Ab\x82\xa0" "C");
    EXPECT_EQ(captionText(page, 2), before) << "another cell's caption is untouched";
    EXPECT_EQ(undoable(1), undoBefore + 1);
    // Undone, the caption has its cell's id again.
    page->undo();
    // Placement had moved this caption's tag from 1 to the record's id. After the undo, id 1 is
    // found again and the record's id is not.
    EXPECT_NE(captionText(page, 1), "(none)");
    EXPECT_EQ(captionText(page, id), "(none)");

    // A damaged caption file, or none there, leaves the caption as it is;
    // the photo is placed.
    std::string cut = QZTest::readFileBytes(QZTest::fixturePath("stroke/caption.qst"));
    // Dropping the last three bytes leaves a file that exists and starts correctly but ends too
    // early, a different failure from the missing file tried next.
    cut.resize(cut.size() - 3);
    const std::string damaged = dir.file("damaged.qst");
    QZTest::writeFileBytes(damaged, cut);
    for (const std::string &file : {damaged, dir.file("missing.qst")}) {
        // Read afresh in each round, since the round before filled a cell: the damaged file meets
        // cell 1, the missing file cell 2.
        const uint32_t cellId = tagIds(page, kCategoryEmptyCell)[0];
        const std::string was = captionText(page, cellId);
        const std::vector<uint32_t> photosBefore = tagIds(page, kCategoryPhoto);
        ASSERT_TRUE(book->placePhotoFile(photo, CString(), file.c_str(), true, true, nullptr)) << file;
        uint32_t placed = 0;
        // The new photo is the one whose id was not there before. The value 0 stands for "not
        // found" and is ruled out just below.
        for (uint32_t p : tagIds(page, kCategoryPhoto))
            if (std::find(photosBefore.begin(), photosBefore.end(), p) == photosBefore.end())
                placed = p;
        ASSERT_NE(placed, 0u) << file;
        // The caption is looked up by the new record id but must still hold the cell's old text:
        // the tag moves even when the caption file gives nothing.
        EXPECT_EQ(captionText(page, placed), was) << file;
    }
}

TEST_F(AlbumBookPhotos, PlacementMovesOnToTheNextInnerPageAndAppendsBeforeTheBackCover)
{
    // From the cover: its one cell, then the inner page's six, then a new
    // inner page inserted before the back cover.
    ASSERT_TRUE(book->setCurrentPage(0, true));
    std::vector<int> landed;
    // Eight photos trace the whole path: the first fills the cover's one cell, the next six fill
    // page 1, and the eighth finds no empty cell left and brings in a new page at index 2.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr)) << i;
        landed.push_back(book->getCurrentPageIndex());
        // Checked on the page where the photo landed, because a placement that changes pages could
        // leave a group open there.
        EXPECT_EQ(groupDepth(book->getCurrentPageIndex()), 0) << i;
    }
    EXPECT_EQ(landed, (std::vector<int>{0, 1, 1, 1, 1, 1, 1, 2}));
    // The new page went in at index 2 and moved the back cover to 3. It has the template's six
    // cells, one now taken and five empty.
    ASSERT_EQ(book->getPageCount(), 4);
    EXPECT_EQ(book->getPage(2)->getPageType(), CAlbumPage::kInnerPage);
    EXPECT_EQ(book->getPage(3)->getPageType(), CAlbumPage::kBackCover);
    EXPECT_EQ(tagIds(book->getPage(2), kCategoryPhoto).size(), 1u);
    EXPECT_EQ(unitsOf(book->getPage(2), kCategoryEmptyCell).size(), 5u);
}

// A saved album reopened from its folder builds the pages it adds from the
// layout it was made with. The stored layout names a file below the data
// folder; read back, it is that very path (the test folder, as a program
// folder laid out on a case-sensitive file system, also holds a lowercase
// "env" folder beside "Env").
TEST_F(AlbumBookPhotos, AReopenedAlbumAddsPagesWithTheCellsOfItsLayout)
{
    const CString path = temporary + "Bramwick.qza";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CLumoroDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    CAlbumBook *again = reopened.getBook();
    ASSERT_EQ(again->getPageCount(), 3);
    // The path is compared as a whole string, so a change in letter case alone, such as "env" for
    // "Env", fails here.
    EXPECT_EQ(again->getInnerTemplate(), side.settings.innerTemplate);

    ASSERT_TRUE(again->setCurrentPage(1, true));
    // Six photos fill the inner page, and the seventh forces a page to be built from the layout
    // read back from the file.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(again->placePhotoFile(photo, CString(), CString(), true, true, nullptr)) << i;
    ASSERT_EQ(again->getPageCount(), 4);
    EXPECT_EQ(again->getCurrentPageIndex(), 2);
    EXPECT_EQ(again->getPage(2)->getPageType(), CAlbumPage::kInnerPage);
    EXPECT_EQ(tagIds(again->getPage(2), kCategoryPhoto).size(), 1u);
    EXPECT_EQ(unitsOf(again->getPage(2), kCategoryEmptyCell).size(), 5u);
}

// The back cover has no cells, so the new page is inserted in front of it. The current index stays
// 2 but now names the inserted inner page, while the back cover moves to 3.
TEST_F(AlbumBookPhotos, OnTheBackCoverANewInnerPageTakesThePhoto)
{
    ASSERT_TRUE(book->setCurrentPage(2, true));
    ASSERT_TRUE(unitsOf(book->getCurrentPage(), kCategoryEmptyCell).empty());
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
    ASSERT_EQ(book->getPageCount(), 4);
    EXPECT_EQ(book->getCurrentPageIndex(), 2);
    EXPECT_EQ(book->getPage(3)->getPageType(), CAlbumPage::kBackCover);
    EXPECT_EQ(tagIds(book->getPage(2), kCategoryPhoto).size(), 1u);
    EXPECT_EQ(unitsOf(book->getPage(2), kCategoryEmptyCell).size(), 5u);
}

// The copies of photos placed after the last save are named by no saved
// page: they go when the album closes, on each road that closes it, also
// when closing first gives a saved new album its dated folder; the copies
// the saved pages name stay.
TEST_F(AlbumBookPhotos, UnsavedPhotoCopiesGoWhenTheAlbumClosesAndSavedOnesStay)
{
    const CString other = root + "別のアルバム\\";
    // The path ends in a backslash, which is stripped for CreateDirectoryA.
    CreateDirectoryA(other.Left(other.GetLength() - 1), nullptr);
    {
        // The folder setting is switched so that the maker's album belongs to the other folder,
        // and switched back before the roads run. The scope ends the maker's life before any road
        // opens its album.
        side.settings.folderPath = other;
        CLumoroDoc maker;
        ASSERT_TRUE(maker.OnNewDocument());
        ASSERT_TRUE(maker.OnSaveDocument(other + "Bramwick.qza"));
        side.settings.folderPath = temporary;
    }
    const struct {
        const char *name;
        bool reopened; // the album opened from its own folder, else a new one
        // Takes the unique_ptr by reference so that a road can destroy the document itself, as
        // quitting does. A failed ASSERT inside a lambda leaves just that lambda.
        std::function<void(std::unique_ptr<CLumoroDoc> &)> close;
    } roads[] = {
        {"reopened, then a new album", true, [](std::unique_ptr<CLumoroDoc> &d) { ASSERT_TRUE(d->OnNewDocument()); }},
        {"new, then a new album", false, [](std::unique_ptr<CLumoroDoc> &d) { ASSERT_TRUE(d->OnNewDocument()); }},
        {"new, then another album opened", false,
         [&](std::unique_ptr<CLumoroDoc> &d) { ASSERT_TRUE(d->OnOpenDocument(other + "Bramwick.qza")); }},
        {"new, then quit without saving", false,
         [&](std::unique_ptr<CLumoroDoc> &d) {
             // Answering No lets SaveModified return true without writing, so the document is then
             // destroyed with its last two photos still unsaved.
             app.answer = IDNO;
             ASSERT_TRUE(d->SaveModified());
             d.reset();
         }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        // Closing a saved new album moves it out of this folder, so an earlier road may have left
        // it missing. Where it still exists the call fails, and the result is ignored on purpose.
        CreateDirectoryA(temporary.Left(temporary.GetLength() - 1), nullptr);
        auto album = std::make_unique<CLumoroDoc>();
        ASSERT_TRUE(album->OnNewDocument());
        const CString path = (road.reopened ? other : temporary) + "Bramwick.qza";
        if (road.reopened) {
            side.settings.folderPath = other; // the album commands set it before opening
            ASSERT_TRUE(album->OnOpenDocument(path));
            // Restored before the road is closed, because a road that makes a new document takes
            // its folder from this setting.
            side.settings.folderPath = temporary;
        }
        CAlbumBook *b = album->getBook();
        ASSERT_TRUE(b->setCurrentPage(1, true));
        auto place = [&](std::vector<CString> &names) {
            ASSERT_TRUE(b->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
            // A new record is appended at the end of the book's list, so the last one belongs to
            // the photo just placed. Its file name is kept because the record is gone once the
            // album has closed.
            names.push_back(b->getPhotoInfos()[b->getPhotoInfos().count - 1]->pictureName);
        };
        std::vector<CString> saved, unsaved;
        place(saved);
        place(saved);
        // Saving between the two pairs is what divides them: the data file on disk names the first
        // two copies and not the last two.
        ASSERT_TRUE(album->OnSaveDocument(path));
        place(unsaved);
        place(unsaved);
        const CString folder = b->getFolderPath();
        // All four copies must exist before closing; otherwise the later check that the unsaved
        // ones are gone could pass without anything having been removed.
        for (const CString &name : saved)
            ASSERT_TRUE(exists(folder + name)) << name;
        for (const CString &name : unsaved)
            ASSERT_TRUE(exists(folder + name)) << name;

        // Cleared so that a folder left by an earlier road cannot be taken for the result of this
        // one.
        side.lastAlbumPath.Empty();
        road.close(album);
        // A saved new album now lies in its dated folder.
        const CString closed = road.reopened ? other : side.lastAlbumPath;
        ASSERT_FALSE(closed.IsEmpty());
        ASSERT_TRUE(exists(closed + "Bramwick.qza"));
        for (const CString &name : saved)
            EXPECT_TRUE(exists(closed + name)) << name;
        for (const CString &name : unsaved)
            EXPECT_FALSE(exists(closed + name)) << name;
        // On the quitting road the pointer is already null, and reset then does nothing.
        album.reset();
    }
}

// With the fifth argument false, a full last inner page ends the search. The refusal must leave no
// trace: same page, same page count, no undo step and no open group.
TEST_F(AlbumBookPhotos, WithoutAppendingAFullLastInnerPageGivesFalse)
{
    fill(1);
    // Counted after fill, whose own placements add steps to this page.
    const int before = undoable(1);
    EXPECT_FALSE(book->placePhotoFile(photo, CString(), CString(), true, false, nullptr));
    EXPECT_EQ(book->getCurrentPageIndex(), 1);
    EXPECT_EQ(book->getPageCount(), 3);
    EXPECT_EQ(undoable(1), before);
    EXPECT_EQ(groupDepth(1), 0);
}

TEST_F(AlbumBookPhotos, ATargetCellIsTakenEvenWhenItHoldsAPhoto)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
    Unit *filled = unitsOf(page, kCategoryPhoto)[0];
    const uint32_t firstId = tagIds(page, kCategoryPhoto)[0];

    // Naming a unit overrides the search for an empty cell, so this photo replaces the first one
    // although five cells are free.
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, filled));
    const std::vector<uint32_t> photos = tagIds(page, kCategoryPhoto);
    ASSERT_EQ(photos.size(), 1u);
    // The replacement gets a record and id of its own, while the unit stays the same one. The
    // caption must move from the old id to the new, or it would point at a photo no longer shown.
    EXPECT_NE(photos[0], firstId);
    EXPECT_EQ(unitsOf(page, kCategoryPhoto)[0], filled);
    EXPECT_EQ(unitsOf(page, kCategoryEmptyCell).size(), 5u) << "the other cells stay empty";
    // The caption followed the photo to its new record.
    const std::vector<uint32_t> captions = tagIds(page, kCategoryTextObject);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), photos[0]), 1);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), firstId), 0);
}

TEST_F(AlbumBookPhotos, APictureThatDoesNotLoadGivesFalseWithTheGroupClosed)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    const int before = undoable(1);
    // The load fails after the undo group was opened and the cell selected, so the group has to be
    // closed on this path as well. That is why the history grows by one step although no photo was
    // placed.
    EXPECT_FALSE(book->placePhotoFile(dir.file("missing.png").c_str(), CString(), CString(), true, true, nullptr));
    EXPECT_EQ(groupDepth(1), 0);
    EXPECT_EQ(unitsOf(page, kCategoryEmptyCell).size(), 6u);
    // The selection change stays: the first cell alone is selected.
    EXPECT_EQ(countSelectedUnits(page->getVectorDocument()), 1);
    EXPECT_EQ(undoable(1), before + 1);
    // An alternative picture that does not load falls back to the image.
    EXPECT_TRUE(book->placePhotoFile(photo, dir.file("missing.png").c_str(), CString(), true, true, nullptr));
    // One cell fewer shows that the main image was used when the alternative picture could not be
    // loaded.
    EXPECT_EQ(unitsOf(page, kCategoryEmptyCell).size(), 5u);
}

QZ::FloatRect boundsOf(Unit *unit)
{
    QZ::FloatRect r;
    return unit->bounds(r);
}

TEST_F(AlbumBookPhotos, AnInsertedPictureLandsOnTheVisibleSideAsOneStep)
{
    // The middle of the cover's right half, of an inner page, of the back
    // cover's left half.
    const struct {
        int page;
        // Expected centres on a page 1170 wide: 1170 * 3 / 4 = 877.5 on the cover, 1170 / 2 = 585
        // on an inner page, 1170 / 4 = 292.5 on the back cover. The height is 826, so y is 413 on
        // all three.
        float x;
    } cases[] = {{0, 877.5f}, {1, 585.0f}, {2, 292.5f}};
    for (const auto &c : cases) {
        ASSERT_TRUE(book->setCurrentPage(c.page, true));
        CAlbumPage *page = book->getCurrentPage();
        // A mask with all bits set takes in every category, so the added unit is found however it
        // was tagged.
        const std::vector<Unit *> before = unitsOf(page, 0xFFFFFFFFu);
        const int undoBefore = undoable(c.page);
        // The bitmap is passed as a raw pointer and the test neither keeps nor deletes it
        // afterwards.
        ASSERT_TRUE(book->insertBitmap(newBitmapRGB(64, 48, true, false, 8), CString())) << c.page;
        std::vector<Unit *> added;
        for (Unit *u : unitsOf(page, 0xFFFFFFFFu))
            if (std::find(before.begin(), before.end(), u) == before.end())
                added.push_back(u);
        ASSERT_EQ(added.size(), 1u) << c.page;
        const QZ::FloatRect r = boundsOf(added[0]);
        EXPECT_FLOAT_EQ((r.left + r.right) / 2, c.x) << c.page;
        EXPECT_FLOAT_EQ((r.top + r.bottom) / 2, 413.0f) << c.page;
        EXPECT_EQ(undoable(c.page), undoBefore + 1) << c.page;
        EXPECT_EQ(groupDepth(c.page), 0) << c.page;
    }
    // A null bitmap is refused even when a usable source path comes with it; the path is not
    // loaded in its place.
    EXPECT_FALSE(book->insertBitmap(nullptr, photo));
}

// The source path decides what the inserted picture becomes: a photo with a record, an empty cell
// when the path is empty, or a plain picture when the file cannot be copied.
TEST_F(AlbumBookPhotos, AnInsertedPictureWithASourceIsAPhotoWithoutOneAnEmptyCell)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    const int recordsBefore = book->getPhotoInfos().count;
    const std::vector<uint32_t> photosBefore = tagIds(page, kCategoryPhoto);
    ASSERT_TRUE(book->insertBitmap(YImageAccess::loadImage(photo, false, 0), photo));
    const std::vector<uint32_t> photos = tagIds(page, kCategoryPhoto);
    ASSERT_EQ(photos.size(), photosBefore.size() + 1);
    CAlbumPhotoInfo *record = book->findPhotoInfo(int32_t(photos.back()));
    ASSERT_NE(record, nullptr);
    // Unlike placePhotoFile, whose record took the resolution of 64 set in SetUp, insertion
    // records 320. The raster on the page is still reduced to 64, as checked below.
    EXPECT_EQ(record->getThumbnailSize(), 320) << "not the photo resolution";
    EXPECT_STREQ(record->getSourcePath(), photo);
    EXPECT_TRUE(exists(record->getOriginalPath(true)));
    EXPECT_EQ(book->getPhotoInfos().count, recordsBefore + 1);
    // The picture is reduced to the photo resolution.
    QZ::FBitmap *raster = unitRaster(unitsOf(page, kCategoryPhoto).back());
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->width, 64);

    const std::vector<uint32_t> cellsBefore = tagIds(page, kCategoryEmptyCell);
    // An empty source makes no record, so the new cell's id must lead to none and must not clash
    // with a cell already on the page, or captions and photos would be matched to the wrong cell.
    ASSERT_TRUE(book->insertBitmap(newBitmapRGB(40, 40, true, false, 8), CString()));
    const std::vector<uint32_t> cells = tagIds(page, kCategoryEmptyCell);
    ASSERT_EQ(cells.size(), cellsBefore.size() + 1);
    const uint32_t fresh = cells.back();
    EXPECT_EQ(std::count(cellsBefore.begin(), cellsBefore.end(), fresh), 0) << "a fresh id";
    EXPECT_NE(fresh, 0u);
    EXPECT_EQ(book->findPhotoInfo(int32_t(fresh)), nullptr);
    EXPECT_EQ(book->getPhotoInfos().count, recordsBefore + 1);

    // A source that does not copy leaves a plain picture.
    ASSERT_TRUE(book->insertBitmap(newBitmapRGB(40, 40, true, false, 8), dir.file("missing.png").c_str()));
    EXPECT_EQ(tagIds(page, kCategoryPhoto).size(), photos.size());
    EXPECT_EQ(book->getPhotoInfos().count, recordsBefore + 1);
    // The picture category keeps such a unit out of both the photos and the empty cells, so it has
    // no record to look up and is not filled by a later placement.
    EXPECT_EQ(unitsOf(page, kCategoryPicture).size(), 1u);
}

TEST_F(AlbumBookPhotos, AnInsertedTextIsAFreeTextObjectInTheMiddle)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    EXPECT_FALSE(book->insertText(book->getPage(0), "x")) << "not the current page";
    const std::vector<Unit *> before = unitsOf(page, kCategoryTextObject);
    const int undoBefore = undoable(1);
    ASSERT_TRUE(book->insertText(page, "\x89\xc4")); // 夏
    std::vector<Unit *> added;
    for (Unit *u : unitsOf(page, kCategoryTextObject))
        if (std::find(before.begin(), before.end(), u) == before.end())
            added.push_back(u);
    ASSERT_EQ(added.size(), 1u);
    // Id 0 ties the text to no photo or cell, so a placement that retags captions does not pick it
    // up.
    EXPECT_EQ(getUnitTagId(added[0]), 0u);
    QZ::TmpPoint<float> corners[4];
    ASSERT_EQ(static_cast<QZ::FStroke::UnitMesh *>(added[0])->getPoints4(corners, false), 4);
    // The box is 256 square around the page centre (585, 413): 585 - 128 = 457 and 585 + 128 = 713
    // across, 413 - 128 = 285 and 413 + 128 = 541 down.
    EXPECT_FLOAT_EQ(corners[0].x, 457.0f);
    EXPECT_FLOAT_EQ(corners[0].y, 285.0f);
    EXPECT_FLOAT_EQ(corners[2].x, 713.0f);
    EXPECT_FLOAT_EQ(corners[2].y, 541.0f);
    auto *text = static_cast<QZ::FStroke::AttrString *>(added[0]->attr(0));
    QZ::FStroke::TextChipArray chips;
    text->toChips(chips);
    // The count is checked first, since the next line reads chip 0.
    ASSERT_GE(chips.count, 1);
    EXPECT_FLOAT_EQ(chips[0].size, 48.0f);
    EXPECT_EQ(undoable(1), undoBefore + 1);
    EXPECT_EQ(groupDepth(1), 0);
    page->undo();
    EXPECT_EQ(unitsOf(page, kCategoryTextObject).size(), before.size());
}

TEST_F(AlbumBookPhotos, APhotosCaptionTakesTheNewTextAndKeepsItsAttributes)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
    const uint32_t id = tagIds(page, kCategoryPhoto)[0];
    const KV::UnitInfo info(unitsOf(page, kCategoryPhoto)[0], kCategoryPhoto, id);
    Unit *caption = captionUnit(page, id);
    ASSERT_NE(caption, nullptr);
    auto stringOf = [](Unit *u) { return static_cast<QZ::FStroke::AttrString *>(u->attr(0)); };
    QZ::FStroke::TextChipArray before;
    stringOf(caption)->toChips(before);
    ASSERT_GE(before.count, 1);
    // Read before the change, as are the chips: the new text must take these over from the caption
    // it replaces.
    const int32_t alignment = stringOf(caption)->alignment, direction = stringOf(caption)->direction;
    const int textCount = int(unitsOf(page, kCategoryTexts).size());
    // Taken before the two refused calls below, so the later count of one extra step also shows
    // that they recorded nothing.
    const int undoBefore = undoable(1);

    EXPECT_FALSE(book->setPhotoCaption(book->getPage(0), &info, "x")) << "not the current page";
    EXPECT_FALSE(book->setPhotoCaption(page, nullptr, "x"));
    ASSERT_TRUE(book->setPhotoCaption(page, &info, "\x89\xc4\x82\xcc\x97\xb7")); // 夏の旅

    EXPECT_EQ(captionText(page, id), "\x89\xc4\x82\xcc\x97\xb7");
    EXPECT_EQ(int(unitsOf(page, kCategoryTexts).size()), textCount) << "no new text";
    QZ::FStroke::TextChipArray after;
    stringOf(caption)->toChips(after);
    // The six bytes are three double-byte characters, which make three chips.
    ASSERT_EQ(after.count, 3);
    for (int i = 0; i < after.count; ++i) {
        // A copy of the old first chip with just the character code replaced. Equality then means
        // size, font and the other chip attributes carried over, also to characters beyond the
        // length of the old text.
        QZ::FStroke::TextChip want(before[0]);
        want.code = after[i].code;
        EXPECT_TRUE(want.equals(after[i])) << i;
    }
    EXPECT_EQ(stringOf(caption)->alignment, alignment);
    EXPECT_EQ(stringOf(caption)->direction, direction);
    EXPECT_EQ(undoable(1), undoBefore + 1);
    page->undo();
    EXPECT_NE(captionText(page, id), "\x89\xc4\x82\xcc\x97\xb7");
}

// An inserted photo, unlike a placed one, has no cell caption to reuse, so setPhotoCaption must
// create a text and tag it with the photo's id, again as one undo step.
TEST_F(AlbumBookPhotos, APhotoWithoutACaptionGetsOneCentredOnIt)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    ASSERT_TRUE(book->insertBitmap(YImageAccess::loadImage(photo, false, 0), photo));
    Unit *unit = unitsOf(page, kCategoryPhoto).back();
    const uint32_t id = getUnitTagId(unit);
    ASSERT_EQ(captionText(page, id), "(none)");
    const KV::UnitInfo info(unit, kCategoryPhoto, id);
    const int undoBefore = undoable(1);
    ASSERT_TRUE(book->setPhotoCaption(page, &info, "ab"));
    EXPECT_EQ(captionText(page, id), "ab");
    Unit *caption = captionUnit(page, id);
    ASSERT_NE(caption, nullptr);
    QZ::TmpPoint<float> corners[4];
    ASSERT_EQ(static_cast<QZ::FStroke::UnitMesh *>(caption)->getPoints4(corners, false), 4);
    // The new box is 256 wide. Its centre (585, 413) is that of the photo, which insertion put in
    // the middle of this inner page.
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 256.0f);
    EXPECT_FLOAT_EQ((corners[0].x + corners[2].x) / 2, 585.0f);
    EXPECT_FLOAT_EQ((corners[0].y + corners[2].y) / 2, 413.0f);
    EXPECT_EQ(undoable(1), undoBefore + 1);
}

// The limit applies to the longer side and the other follows in proportion: 2000 * 320 / 3000 =
// 213.3 gives 213. Pictures within the limit count as success and are not enlarged. For 1000 x 1
// at limit 10 the short side would round to 0, so the call returns false and the bitmap keeps its
// size.
TEST_F(AlbumBookPhotos, ScaleDownBitmap)
{
    const struct {
        int w, h, limit;
        bool result;
        int ew, eh;
    } cases[] = {
        {3000, 2000, 320, true, 320, 213},
        {200, 100, 320, true, 200, 100},
        {320, 320, 320, true, 320, 320},
        {2000, 3000, 320, true, 213, 320},
        {1000, 1, 10, false, 1000, 1}, // the short side would vanish
    };
    for (const auto &c : cases) {
        std::unique_ptr<QZ::FBitmap> bitmap(newBitmapRGB(c.w, c.h, true, false, 8));
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(scaleDownBitmap(bitmap.get(), c.limit), c.result) << c.w << "x" << c.h;
        EXPECT_EQ(bitmap->width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(bitmap->height, c.eh) << c.w << "x" << c.h;
    }
    // A null bitmap gives false rather than being dereferenced, so a caller may pass on the result
    // of a failed load.
    EXPECT_FALSE(scaleDownBitmap(nullptr, 320));
}

} // namespace
