// The album's sheets: which pages and parts a sheet holds, where the page
// goes on the paper and in the preview (values worked by hand), which page
// renderings a sheet keeps, and the flat page picture's halves.
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroDoc.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/core/PlaneValues.h"
#include "platform/mfc/win32/Gdi.h"
#include "tests/album/model/AlbumDocFixture.h"

#include <memory>
#include <vector>

namespace {

using namespace AlbumTest;
using Part = CAlbumBook::SheetPart;

std::vector<std::pair<int, int>> partsOf(int first, int count, bool pouch)
{
    Part parts[2];
    const int n = CAlbumBook::sheetParts(first, count, pouch, parts);
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i)
        out.push_back({parts[i].page, parts[i].selector});
    return out;
}

TEST(AlbumSheets, EachSheetsPagesAndParts)
{
    using V = std::vector<std::pair<int, int>>;
    // Three pages print as sheets 1 and 2 (first pages 0 and 1).
    EXPECT_EQ(partsOf(0, 3, false), (V{{0, 4}, {2, 2}}));
    EXPECT_EQ(partsOf(1, 3, false), (V{{1, 0}}));
    EXPECT_EQ(partsOf(0, 3, true), (V{{0, 5}, {1, 3}}));
    EXPECT_EQ(partsOf(1, 3, true), (V{{1, 5}, {2, 3}}));
    // A pouch sheet's second page past the end is left out.
    EXPECT_EQ(partsOf(2, 3, true), (V{{2, 5}}));
    EXPECT_EQ(partsOf(3, 3, false), V{});
    EXPECT_EQ(partsOf(-1, 3, true), V{});
}

TEST(AlbumSheets, PrintPlacementWorkedByHand)
{
    CAlbumBook::SheetLayout fit;
    CAlbumBook::SheetLayout whole;
    whole.fit = false;
    CAlbumBook::SheetLayout half = whole;
    half.scale = 0.70710678f; // an area of 50 %
    CAlbumBook::SheetLayout adjusted;
    adjusted.adjust[0] = 2.0f;
    adjusted.adjust[1] = -1.0f;
    adjusted.adjust[2] = 90.0f;
    adjusted.adjust[3] = 110.0f;
    struct Case {
        const char *name;
        int dpi, offset, paperWidth, paperHeight;
        const CAlbumBook::SheetLayout &layout;
        CAlbumBook::PrintPlacement want;
    };
    // 600 dpi, 94 pixels (4 mm): mx 94. A4 4960 x 7015, available 4772 x
    // 6827; the turned page (826 across, 1170 along) fills the width:
    // 1170 x 4772 / 826 = 6759, centred 34 down. Letter 5100 x 6600,
    // available 4912 x 6412: the height limits, 826 x 6412 / 1170 = 4526,
    // centred 193 across. Landscape A4 at 300 dpi (47 pixels, 3507 x 2480,
    // available 3413 x 2386): not turned, 1170 x 2386 / 826 = 3379.
    const Case cases[] = {
        {"A4 portrait", 600, 94, 21000, 29700, fit, {4772, 6759, 0, 34, 1}},
        {"Letter portrait", 600, 94, 21590, 27940, fit, {4526, 6412, 193, 0, 1}},
        {"A4 landscape", 300, 47, 29700, 21000, fit, {3379, 2386, 17, 0, 0}},
        // Fit off: the whole paper from (-mx, -my).
        {"A4 whole paper", 600, 94, 21000, 29700, whole, {4960, 6947, -94, -94, 1}},
        // 0.7071 of 4960 x 6947 = 3507 x 4912, centred in it.
        {"A4 half area", 600, 94, 21000, 29700, half, {3507, 4912, 632, 923, 1}},
        // Shifts at 300 dpi (2 mm = 23.6, -1 mm = -11.8), sizes in percent.
        {"A4 adjusted", 600, 94, 21000, 29700, adjusted, {4294, 7434, 23, 22, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CAlbumBook::PrintPlacement p = CAlbumBook::printPlacement(c.dpi, c.dpi, c.offset, c.offset,
                                                                        c.paperWidth, c.paperHeight, 1170, 826, c.layout);
        EXPECT_EQ(p.width, c.want.width);
        EXPECT_EQ(p.height, c.want.height);
        EXPECT_EQ(p.x, c.want.x);
        EXPECT_EQ(p.y, c.want.y);
        EXPECT_EQ(p.quarterTurns, c.want.quarterTurns);
    }
}

TEST(AlbumSheets, PreviewPlacementWorkedByHand)
{
    // 1000 x 700 for portrait A4 shown in landscape (29700 x 21000), 4 mm
    // offsets: margins 400 x 1000 / 29700 = 13, 400 x 700 / 21000 = 13. The
    // page's height limits: 1170 x 700 / 826 = 991, centred 4 across.
    CAlbumBook::SheetLayout layout;
    CRect sheet, frame;
    CAlbumBook::previewPlacement(1000, 700, 400, 400, 21000, 29700, 1170, 826, layout, sheet, frame);
    EXPECT_EQ(frame, CRect(13, 13, 987, 687));
    EXPECT_EQ(sheet, CRect(4 + 13, 13, 995 - 13, 700 - 13));
    // Fit off at a quarter of the area: 495 x 350, centred, no inset.
    layout.fit = false;
    layout.scale = 0.5f;
    CAlbumBook::previewPlacement(1000, 700, 400, 400, 21000, 29700, 1170, 826, layout, sheet, frame);
    EXPECT_EQ(sheet, CRect(252, 175, 747, 525));
    EXPECT_EQ(frame, CRect(13, 13, 987, 687));
}

class AlbumSheetsBook : public AlbumRoot {
protected:
    void SetUp() override
    {
        AlbumRoot::SetUp();
        side.settings.pageWidth = 1170;
        side.settings.pageHeight = 826;
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        while (book->getPageCount() < 5)
            ASSERT_TRUE(book->appendPage(false));
        screen.Attach(::GetDC(nullptr));
        ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
        ASSERT_TRUE(target.CreateCompatibleBitmap(&screen, 600, 420));
        old = memory.SelectObject(&target);
    }
    void TearDown() override
    {
        memory.SelectObject(old);
        memory.DeleteDC();
        ::ReleaseDC(nullptr, screen.Detach());
        AlbumRoot::TearDown();
    }

    CLumoroDoc doc;
    CAlbumBook *book = nullptr;
    CDC screen, memory;
    CBitmap target;
    CBitmap *old = nullptr;
};

TEST_F(AlbumSheetsBook, ASheetKeepsOnlyTheRenderingsItNeedsAndOutlinesThePrintableArea)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(book->getPage(i)->buildPreviewBitmap(&memory, true, true));
    memory.FillSolidRect(0, 0, 600, 420, RGB(255, 255, 255));
    EXPECT_TRUE(book->drawSheetPreview(&memory, 3, 10, 20, 0, 0, 500, 350));
    std::vector<bool> kept;
    for (int i = 0; i < 5; ++i)
        kept.push_back(book->getPage(i)->getPreviewBitmap() != nullptr);
    EXPECT_EQ(kept, (std::vector<bool>{false, false, true, true, true}));
    // Without a printer the paper has no margins: the frame is the area.
    EXPECT_EQ(memory.GetPixel(10, 20), RGB(255, 0, 0));
    EXPECT_EQ(memory.GetPixel(509, 369), RGB(255, 0, 0));
    EXPECT_EQ(memory.GetPixel(300, 369), RGB(255, 0, 0));
    EXPECT_FALSE(book->drawSheetPreview(&memory, 5, 0, 0, 0, 0, 500, 350));

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(book->getPage(i)->buildPrintBitmap(nullptr, 0, true, true));
    EXPECT_TRUE(book->printSheet(&memory, 2));
    kept.clear();
    for (int i = 0; i < 5; ++i)
        kept.push_back(book->getPage(i)->getPrintBitmap() != nullptr);
    EXPECT_EQ(kept, (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(AlbumSheetsBook, TheExportedPageBlacksTheHalfItIsAskedTo)
{
    std::vector<int> whole[2], halves[3][2];
    auto sample = [](QZ::FBitmap *image, int x, int y) {
        QZ::PlaneValues v;
        image->getSamples(QZ::FBitmap::Point(x, y), v);
        return std::vector<int>{v.values[0], v.values[1], v.values[2]};
    };
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        std::unique_ptr<QZ::FBitmap> image(book->renderPageImage(1, 0, 0, mode, true));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width, 1170);
        EXPECT_EQ(image->height, 826);
        halves[mode][0] = sample(image.get(), 292, 413);
        halves[mode][1] = sample(image.get(), 877, 413);
    }
    const std::vector<int> black{0, 0, 0};
    EXPECT_NE(halves[0][0], black);
    EXPECT_NE(halves[0][1], black);
    EXPECT_EQ(halves[1][0], halves[0][0]);
    EXPECT_EQ(halves[1][1], black);
    EXPECT_EQ(halves[2][0], black);
    EXPECT_EQ(halves[2][1], halves[0][1]);
    std::unique_ptr<QZ::FBitmap> flat(book->renderPageImage(1, 585, 413, 1, false));
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->width, 585);
    EXPECT_EQ(sample(flat.get(), 440, 200), black);
    EXPECT_EQ(book->renderPageImage(7, 100, 100, 0, true), nullptr);
}

} // namespace
