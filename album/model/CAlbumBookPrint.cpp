// The album book's sheets: the pages and parts of a sheet, their place on
// the printer's paper and in the print preview, and the flat page picture of
// the export.
#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroApp.h"
#include "album/model/FPrinterInfo.h"
#include "album/model/Guarded_p.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/core/PlaneValues.h"

#include <memory>
#include <utility>

using AlbumModel::guarded;

namespace {

// Millimetres per inch, inverted, as the layout's arithmetic has it.
constexpr double kInchPerMm = 0.03937008;

// 1/100 mm at the given dots per inch, truncated.
int toPixels(int hundredthsMm, int dpi) { return int(hundredthsMm * 0.01 * dpi * kInchPerMm); }

// The application's paper and printable offset (1/100 mm), the settings'
// paper size (mm) where the printer gives none. Without the application (a
// book printed on its own) a printer DC's own paper.
void paperOf(CDC *printer, int &width, int &height, int &offsetX, int &offsetY)
{
    // 297 x 210 mm, landscape A4, stands when there is no application to ask.
    CLumoroApp *app = CLumoroApp::get();
    float w = 297.0f, h = 210.0f;
    if (app)
        app->getPaperSize(w, h);
    width = int(w * 100.0f);
    height = int(h * 100.0f);
    offsetX = offsetY = 0;
    // The record replaces paper size and offsets together. Without it the offsets stay 0, and a
    // given printer DC that reports a physical width replaces the size set above, even when the
    // application supplied one.
    if (FPrinterInfo *record = app ? app->getPrinterInfo() : nullptr) {
        record->getPrintOffset(offsetX, offsetY);
        record->getPaperSize(width, height);
    } else if (printer && printer->GetDeviceCaps(PHYSICALWIDTH) > 0) {
        // Device pixels to 1/100 mm, 2540 to the inch: 3508 pixels at 300 dpi give 29701. MulDiv
        // keeps the product in 64 bits and rounds to nearest.
        width = ::MulDiv(printer->GetDeviceCaps(PHYSICALWIDTH), 2540, printer->GetDeviceCaps(LOGPIXELSX));
        height = ::MulDiv(printer->GetDeviceCaps(PHYSICALHEIGHT), 2540, printer->GetDeviceCaps(LOGPIXELSY));
    }
}

// Copies the picture onto the target at the offset, in copy mode.
void blitAt(QZ::FBitmap *target, QZ::FBitmap *source, int x, int y)
{
    // The offset is stored in the source bitmap itself and stays there after the copy.
    source->setOffset(QZ::FBitmap::Point(x, y), false);
    const QZ::MaskList none;
    target->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), source, none, false, false, nullptr, nullptr);
}

} // namespace

// Without the application the layout keeps the values SheetLayout starts with.
CAlbumBook::SheetLayout CAlbumBook::currentSheetLayout()
{
    SheetLayout layout;
    if (CLumoroApp *app = CLumoroApp::get()) {
        layout.fit = app->isPrintFit();
        layout.texture = app->isPrintTexture();
        layout.binding = app->isPrintBinding();
        layout.pouch = app->isPouchBinding();
        layout.scale = app->getPrintScale();
        app->getPrintAdjust(layout.adjust[0], layout.adjust[1], layout.adjust[2], layout.adjust[3]);
    }
    return layout;
}

// Fills parts with page index and selector pairs and returns how many of them count; callers must
// not go past that number. A first page out of range gives 0.
int CAlbumBook::sheetParts(int first, int pageCount, bool pouch, SheetPart parts[2])
{
    if (first < 0 || first >= pageCount)
        return 0;
    // A pouch sheet pairs a page with its successor. For the last page parts[1] names an index
    // past the end, and the returned 1 keeps callers off it.
    if (pouch) {
        parts[0] = {first, 5};
        parts[1] = {first + 1, 3};
        return first + 1 < pageCount ? 2 : 1;
    }
    if (first != 0) {
        parts[0] = {first, 0};
        return 1;
    }
    // The cover and the back cover side by side.
    parts[0] = {0, 4};
    parts[1] = {pageCount - 1, 2};
    return 2;
}

// Works in device pixels, except for the paper, which comes in 1/100 mm. The position counts from
// the corner of the printable area, where a printer DC has its origin. Both dpi values and both
// page sides must be above 0, since they divide.
CAlbumBook::PrintPlacement CAlbumBook::printPlacement(int dpiX, int dpiY, int offsetX, int offsetY, int paperWidth,
                                                      int paperHeight, int pageWidth, int pageHeight,
                                                      const SheetLayout &layout)
{
    // The offset goes through 1/100 mm and back, so truncation can cost a pixel: 50 at 300 dpi
    // becomes 423, then 49.
    const int mx = toPixels(::MulDiv(offsetX, 2540, dpiX), dpiX);
    const int my = toPixels(::MulDiv(offsetY, 2540, dpiY), dpiY);
    const int pw = toPixels(paperWidth, dpiX), ph = toPixels(paperHeight, dpiY);
    // The margin is taken off both sides, as if the paper's unprintable edges were symmetric.
    // 29700 x 21000 at 300 dpi is 3507 x 2480 pixels; margins of 49 leave 3409 x 2382.
    const int aw = pw - 2 * mx, ah = ph - 2 * my;
    PrintPlacement p = {};
    // Portrait paper takes the page turned: its height along the width.
    p.quarterTurns = pw < ph ? 1 : 0;
    const int across = p.quarterTurns ? pageHeight : pageWidth;
    const int along = p.quarterTurns ? pageWidth : pageHeight;
    // The smaller ratio decides, so that the page fits both ways with its proportions kept. A 3000
    // x 2000 page in 3409 x 2382 gives 1.136 against 1.191: width 3409, height 2272, then y = 55
    // to centre it.
    const float ra = float(aw) / float(across), rb = float(ah) / float(along);
    if (ra < rb) {
        p.width = aw;
        p.height = int(float(along) * ra);
    } else {
        p.width = int(float(across) * rb);
        p.height = ah;
    }
    p.x = (aw - p.width) / 2;
    p.y = (ah - p.height) / 2;
    if (!layout.fit) {
        // The whole paper, margins included, then the print scale.
        p.width += 2 * mx;
        p.height += 2 * my;
        p.x = -mx;
        p.y = -my;
        // Scaling keeps the centre in place: width 3507 at x = -49 and scale 0.5 becomes 1753 at x
        // = 828.
        if (layout.scale != 1.0f) {
            const int w2 = int(layout.scale * float(p.width)), h2 = int(layout.scale * float(p.height));
            p.x += (p.width - w2) / 2;
            p.y += (p.height - h2) / 2;
            p.width = w2;
            p.height = h2;
        }
    }
    // The adjust's shifts count at 300 dpi whatever the printer's.
    p.x = int(float(p.x) + layout.adjust[0] * 300.0f * float(kInchPerMm));
    p.y = int(float(p.y) + layout.adjust[1] * 300.0f * float(kInchPerMm));
    // The last two adjust values are percentages, 100 leaving the size alone. Unlike the print
    // scale they hold the top left corner: 3409 at 98 becomes 3340 with x unchanged.
    p.width = int(float(p.width) * layout.adjust[2] * 0.01f);
    p.height = int(float(p.height) * layout.adjust[3] * 0.01f);
    return p;
}

// Gives both rectangles relative to a box of width x height starting at 0,0; the caller moves them
// into place. The frame is the printable area, the sheet is where the page goes. The page sides
// must not be 0.
void CAlbumBook::previewPlacement(int width, int height, int offsetX, int offsetY, int paperWidth, int paperHeight,
                                  int pageWidth, int pageHeight, const SheetLayout &layout, CRect &sheet, CRect &frame)
{
    // The preview shows the sheet in landscape.
    if (paperWidth < paperHeight) {
        // The offsets turn with the paper, or each margin would be scaled against the wrong side.
        std::swap(paperWidth, paperHeight);
        std::swap(offsetX, offsetY);
    }
    const int mx = paperWidth > 0 ? int(double(offsetX) * width / paperWidth) : 0;
    const int my = paperHeight > 0 ? int(double(offsetY) * height / paperHeight) : 0;
    frame = CRect(mx, my, width - mx, height - my);
    int w = width, h = height;
    // The box's side with the smaller ratio is kept and the other shrinks: a 3000 x 1500 page in a
    // 600 x 400 box gives 600 x 300. Equal ratios fill the box.
    const float rx = float(width) / float(pageWidth), ry = float(height) / float(pageHeight);
    if (rx < ry)
        h = int(float(pageHeight) * rx);
    else if (rx > ry)
        w = int(float(pageWidth) * ry);
    if (!layout.fit && layout.scale != 1.0f) {
        w = int(layout.scale * float(w));
        h = int(layout.scale * float(h));
    }
    // A small scale could truncate a side to 0; the sheet keeps at least one pixel each way.
    w = w < 1 ? 1 : w;
    h = h < 1 ? 1 : h;
    sheet = CRect(0, 0, w, h);
    // A sheet scaled beyond the box gets a negative offset and overhangs equally on both sides:
    // 900 in 600 starts at -150.
    sheet.OffsetRect((width - w) / 2, (height - h) / 2);
    if (layout.fit)
        sheet.DeflateRect(mx, my);
}

bool CAlbumBook::drawSheetPreview(CDC *dc, int first, int xOffset, int yOffset, int left, int top, int right,
                                  int bottom)
{
    if (!getPage(first))
        return false;
    // Only the page shown and its direct neighbours keep their preview bitmaps, which bounds the
    // memory used while leafing through the album.
    for (int i = 0; i < pages.count; ++i)
        if (i < first - 1 || i > first + 1)
            pages[i]->freePreviewBitmap();
    int paperWidth, paperHeight, offsetX, offsetY;
    // With no printer DC the paper comes from the printer record, the application's settings or
    // the default.
    paperOf(nullptr, paperWidth, paperHeight, offsetX, offsetY);
    const SheetLayout layout = currentSheetLayout();
    CRect sheet, frame;
    previewPlacement(right - left, bottom - top, offsetX, offsetY, paperWidth, paperHeight, settings.pageWidth,
                     settings.pageHeight, layout, sheet, frame);
    // previewPlacement was given only the box's size, so the sheet still has to move to the box's
    // corner.
    sheet.OffsetRect(left, top);
    SheetPart parts[2];
    const int count = sheetParts(first, pages.count, layout.pouch, parts);
    bool result = false;
    for (int i = 0; i < count; ++i)
        result = pages[parts[i].page]->drawPreview(dc, sheet.left, sheet.top, sheet.right, sheet.bottom, xOffset,
                                                   yOffset, layout.texture, layout.binding, parts[i].selector);
    // Drawn after the pages so that the outline of the printable area lies on top of them.
    dc->Draw3dRect(xOffset + frame.left, yOffset + frame.top, frame.Width(), frame.Height(), RGB(255, 0, 0),
                   RGB(255, 0, 0));
    return result;
}

bool CAlbumBook::printSheet(CDC *dc, int first)
{
    if (!getPage(first))
        return false;
    // Print bitmaps of the other pages are dropped before this sheet is rendered, so they do not
    // pile up over a print job.
    for (int i = 0; i < pages.count; ++i)
        if (i != first)
            pages[i]->freePrintBitmap();
    int paperWidth, paperHeight, offsetX, offsetY;
    paperOf(dc, paperWidth, paperHeight, offsetX, offsetY);
    const SheetLayout layout = currentSheetLayout();
    // The margins come straight from the device in pixels, as printPlacement expects; the offsets
    // from paperOf are in 1/100 mm and are not used here.
    const PrintPlacement p = printPlacement(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY),
                                            dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY),
                                            paperWidth, paperHeight, settings.pageWidth, settings.pageHeight, layout);
    SheetPart parts[2];
    const int count = sheetParts(first, pages.count, layout.pouch, parts);
    bool result = false;
    // Both parts get the same rectangle and turn; only the page and the selector differ.
    for (int i = 0; i < count; ++i)
        result = pages[parts[i].page]->printPage(dc, CRect(0, 0, p.width, p.height), p.x, p.y, p.quarterTurns,
                                                 layout.texture, layout.binding, parts[i].selector);
    return result;
}

// The caller owns the returned picture; null means there was none to make. The size limits apply
// only when the page is rendered afresh, as the copy of the page bitmap keeps that bitmap's size.
QZ::FBitmap *CAlbumBook::renderPageImage(int index, int maxWidth, int maxHeight, int halfMode, bool fromPageBitmap)
{
    CAlbumPage *page = getPage(index);
    // The page must have its bitmap even when the picture is rendered afresh.
    QZ::FBitmapRoot *pageBitmap = page ? page->getBitmap() : nullptr;
    if (!pageBitmap)
        return nullptr;
    return guarded<QZ::FBitmap *>(nullptr, [&]() -> QZ::FBitmap * {
        std::unique_ptr<QZ::FBitmap> image;
        if (fromPageBitmap) {
            image.reset(newBitmapRGB(pageBitmap->width, pageBitmap->height, false, false, 8));
            if (!image)
                return nullptr;
            image->blitSimple(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), pageBitmap);
        } else {
            image.reset(page->renderFlatImage(maxWidth, maxHeight));
            if (!image)
                return nullptr;
        }
        if (halfMode == 0)
            return image.release();
        // A nonzero halfMode blackens half of the picture without changing its size: 1 covers the
        // right half, other values the left.
        const int half = image->width / 2;
        std::unique_ptr<QZ::FBitmap> black(newBitmapRGB(half, image->height, false, false, 8));
        if (!black)
            return nullptr;
        // One zero for each of the three colour planes, which makes black.
        QZ::PlaneValues zero;
        for (int i = 0; i < 3; ++i)
            zero.add(0);
        black->fill(zero, 0);
        blitAt(image.get(), black.get(), halfMode == 1 ? half : 0, 0);
        return image.release();
    });
}
