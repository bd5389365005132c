// The page's pixels: its display caches and thumbnail, the editing view
// with its surround, input and idle forwarding, and the preview, print and
// export pictures.
#include "album/model/AlbumBitmaps.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "album/model/win32/PageSurface_p.h"
#include "album/model/Guarded_p.h"
#include "framework/bitmap/base/FBitmapRoot.h"
#include "framework/bitmap/base/MaskList.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/Err.h"
#include "framework/core/QZGlobal.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/win32/Gdi.h"

#include <algorithm>
#include <memory>

using QZ::CacheView;
using QZ::FBitmap;
using QZ::FBitmapRoot;
using QZ::FStroke::Basis;

namespace {

// The factor 0.003125 in computeThumbnailSize is 1/320, so a change of this side needs that factor
// changed with it.
constexpr int kThumbnailSide = 320;
constexpr int kFullBudget = 1000;
constexpr float kGridStep = 19.685039f;
// Limits the destination length of one printed piece. The value below is twice as large because
// printPieces divides the whole span by it, while a half print covers only half of that span.
constexpr int kPrintPiece = 2000;
constexpr int kPrintHalfPiece = 4000;

using AlbumModel::guarded;

// Gives a new tree that the caller must delete or hand to a parent. The preview, print and export
// pictures work on such copies, so hiding layers or removing cells leaves the edited page as it
// is.
FBitmap *deepCopy(FBitmap *bitmap)
{
    return QZ::copyTreeFrom(*bitmap, nullptr, 0, 0, true, true, true, false, nullptr, nullptr);
}

void blitCopy(FBitmap *target, FBitmap *source, bool withAlpha)
{
    QZ::MaskList masks;
    target->composeFrom(QZ::BlitParam(1, -1, 0, nullptr, 0, 0), source, masks, withAlpha, false, nullptr, nullptr);
}

// Takes every empty photo cell out of a document.
void removeEmptyCells(Basis *document)
{
    // The cells are collected before the first one is removed, so the document does not change
    // while it is being searched. What remove hands back is deleted here.
    QZ::Array<QZ::FStroke::Unit *> cells;
    collectLayerUnits(document, cells, kCategoryEmptyCell);
    for (QZ::FStroke::Unit *cell : cells)
        delete document->remove(cell, true, true);
}

// A display cache over a tree with the settings the page's caches share.
CacheView *newCache(FBitmap *bitmap, double zoom, bool renderCaches, bool zoomOutPath)
{
    QZ::setStrokeViewGuideMode(2);
    // The unique_ptr deletes the cache if a setting throws. On return the cache passes to the
    // caller, who still has to add it to the bitmap.
    std::unique_ptr<CacheView> cache(new CacheView(bitmap, zoom, 0, renderCaches));
    cache->setOverlay(false);
    cache->directWhenNotMagnified = zoomOutPath;
    return cache.release();
}

// Passes the piece number on as the type. The page kind does not come through here: paintSurround
// reads it from surroundPageKind, which drawView sets before the draw starts.
void surroundCallback(QZ::WDC *surface, const QZ::IntRect &rect, void *, int piece)
{
    if (CDC *dc = pageSurfaceDC(surface))
        CAlbumPage::paintSurround(dc, CRect(rect.left, rect.top, rect.right, rect.bottom), piece);
}

// Flattening needs the vector layers' pixels, which the quick rendering of
// the editing view leaves undrawn: it is off while a flat picture is made.
class FullRendering {
public:
    // Keeps the value that was in force, so the destructor can restore it on an early return or a
    // throw as well as at the normal end.
    FullRendering() : previous(QZ::setDraftRendering(0)) {}
    ~FullRendering() { QZ::setDraftRendering(previous); }
    FullRendering(const FullRendering &) = delete;
    FullRendering &operator=(const FullRendering &) = delete;

private:
    int32_t previous;
};

} // namespace

// ---- Caches and thumbnail ----------------------------------------------------------

void CAlbumPage::computeThumbnailSize(int pageWidth, int pageHeight, int &width, int &height)
{
    // The full square stands for a square page, and also for a page with a zero side, where the
    // divisions below would have no meaning.
    width = kThumbnailSide;
    height = kThumbnailSide;
    // Each ratio tells how many thumbnail sides the page side covers, and the larger one decides
    // the scale. A page of 1600 x 800 gives 5 and 2.5, so the width stays 320 and the height
    // becomes 800 / 5 = 160.
    const float sx = float(pageWidth) * 0.003125f;
    const float sy = float(pageHeight) * 0.003125f;
    if (sx == 0.0f || sy == 0.0f)
        return;
    // The lower limit of 1 keeps a very long, narrow page from getting a side of 0, for which no
    // usable bitmap could be made.
    if (sx > sy)
        height = std::min(kThumbnailSide, std::max(1, int(float(pageHeight) / sx)));
    else if (sx < sy)
        width = std::min(kThumbnailSide, std::max(1, int(float(pageWidth) / sy)));
}

void CAlbumPage::buildCaches()
{
    if (!pageBitmap)
        return;
    // Must come first: the zoom of the thumbnail cache and the size of the thumbnail bitmap are
    // both taken from these two fields.
    computeThumbnailSize(pageBitmap->width, pageBitmap->height, thumbnailWidth, thumbnailHeight);
    guarded(false, [&] {
        // The cache stays in the unique_ptr until addCache has returned, so a throw on the way
        // deletes it and leaves viewCache unchanged.
        std::unique_ptr<CacheView> view(newCache(pageBitmap, 1.0, true, true));
        view->gridStepX = kGridStep;
        view->gridStepY = kGridStep;
        view->markAll(true);
        pageBitmap->addCache(view.get(), false);
        viewCache = view.release();
        viewCache->setStrokeLayer(getVectorLayer());

        std::unique_ptr<CacheView> thumb(newCache(pageBitmap, 1.0, false, false));
        pageBitmap->addCache(thumb.get(), false);
        thumbnailCache = thumb.release();
        // The width alone gives the zoom, since computeThumbnailSize kept the aspect ratio. For a
        // 1600 x 800 page it is 320 / 1600 = 0.2, which also turns 800 into 160.
        const double zoom = double(thumbnailWidth) / double(pageBitmap->width);
        if (thumbnailCache->scale() != zoom)
            thumbnailCache->setZoom(zoom);
        return true;
    });
    if (!thumbnailBitmap) {
        HDC screen = GetWindowDC(nullptr);
        CDC *dc = CDC::FromHandle(screen);
        std::unique_ptr<CBitmap> bitmap(new CBitmap);
        if (bitmap->CreateCompatibleBitmap(dc, thumbnailWidth, thumbnailHeight)) {
            // A new compatible bitmap has undefined pixels. Filling it with white gives any part
            // that does not get rendered a defined look.
            fillGdiBitmap(*bitmap, 0xFFFFFF);
            thumbnailBitmap = bitmap.release();
        }
        ReleaseDC(nullptr, screen);
        // This also runs when the bitmap could not be created; renderThumbnail then finds none and
        // returns false.
        renderThumbnail(-1);
    }
    if (!undoControl)
        undoControl = new YUndoControl;
}

// Draws from the thumbnail cache into thumbnailBitmap, which drawThumbnail later copies to the
// screen. With step -1 a true result means only that the first draw was not enough, because the
// loop has gone on with the rest by then.
bool CAlbumPage::renderThumbnail(int step)
{
    if (!thumbnailCache || !thumbnailBitmap || !pageBitmap)
        return false;
    CDC memory;
    if (!memory.CreateCompatibleDC(nullptr))
        return false;
    CBitmap *old = memory.SelectObject(thumbnailBitmap);
    const QZ::IntRect page(0, 0, pageBitmap->width, pageBitmap->height);
    const bool left = guarded(false, [&] {
        const bool first =
            drawPageCacheRect(&memory, 0, 0, thumbnailCache, page, step < 0 ? kFullBudget : step, nullptr);
        if (step < 0) {
            bool more = first;
            // The counter ends the loop after 100000 draws, so a cache that keeps reporting work
            // cannot hang the user interface.
            for (int guard = 0; more && guard < 100000; ++guard)
                more = drawPageCacheRect(&memory, 0, 0, thumbnailCache, page, kFullBudget, nullptr);
        }
        return first;
    });
    // The bitmap has to leave the memory DC before that DC goes, since GDI does not let a bitmap
    // be selected into two DCs at once or deleted while selected.
    memory.SelectObject(old);
    return left;
}

// Shows the thumbnail as last rendered and renders nothing itself. After an invalidation,
// renderThumbnail must run before the change can be seen here.
bool CAlbumPage::drawThumbnail(CDC *dc, int x, int y, int width, int height)
{
    if (!dc || !thumbnailBitmap || width < 1 || height < 1)
        return false;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return false;
    CBitmap *old = memory.SelectObject(thumbnailBitmap);
    if (width == thumbnailWidth && height == thumbnailHeight) {
        dc->BitBlt(x, y, width, height, &memory, 0, 0, SRCCOPY);
    } else {
        // The larger ratio belongs to the side that fills the cell. A 320 x 160 thumbnail in a 160
        // x 160 cell gives 2 and 1, so the drawn height is 160 / 2 = 80, centred with 40 pixels
        // above and below.
        const float rx = float(thumbnailWidth) / float(width);
        const float ry = float(thumbnailHeight) / float(height);
        int fw = width, fh = height;
        if (rx > ry)
            fh = std::min(height, std::max(1, int(float(thumbnailHeight) / rx)));
        else if (rx < ry)
            fw = std::min(width, std::max(1, int(float(thumbnailWidth) / ry)));
        const CRect cell(x, y, x + width, y + height);
        // The whole cell is painted first, so the bars beside the fitted picture do not keep what
        // was on the screen before.
        dc->FillSolidRect(&cell, 0xC0C0C0);
        const int mode = dc->SetStretchBltMode(HALFTONE);
        dc->StretchBlt(x + (width - fw) / 2, y + (height - fh) / 2, fw, fh, &memory, 0, 0, thumbnailWidth,
                       thumbnailHeight, SRCCOPY);
        dc->SetStretchBltMode(mode);
    }
    memory.SelectObject(old);
    return true;
}

// The arguments run left, top, right, bottom, though the assignments below stand in another order.
void CAlbumPage::setViewMargins(int a, int b, int c, int d)
{
    if (!viewCache)
        return;
    viewCache->marginLeft = a;
    viewCache->marginRight = c;
    viewCache->marginTop = b;
    viewCache->marginBottom = d;
}

// Only marks the caches: the view changes with the next drawView and the thumbnail bitmap with the
// next renderThumbnail. Without a view cache the thumbnail cache is left unmarked too.
bool CAlbumPage::invalidateCaches(bool flag)
{
    if (!viewCache)
        return false;
    viewCache->markAll(flag);
    if (thumbnailCache)
        thumbnailCache->markAll(flag);
    return true;
}

bool CAlbumPage::invalidateRect(const CRect &rect)
{
    CRect r(rect);
    // Swaps reversed edges, so a rectangle given from bottom right to top left counts as well. One
    // with no area is refused with false.
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return false;
    const QZ::IntRect pixels(r.left, r.top, r.right, r.bottom);
    if (viewCache)
        viewCache->markRect(pixels, true);
    if (thumbnailCache)
        thumbnailCache->markRect(pixels, true);
    return true;
}

// ---- Editing view -----------------------------------------------------------------------

int CAlbumPage::surroundPageKind = 0;

// Refuses to draw while the book is in preview or print mode. Otherwise the result is that of the
// cache draw, where true means the budget ran out with work left, so the caller has to draw again.
bool CAlbumPage::drawView(CDC *dc, int originX, int originY, const CRect &rect, int budget)
{
    if (!book || book->isPreviewMode() || book->isPrintMode() || !dc || !viewCache)
        return false;
    CRect r(rect);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return false;
    // paintSurround is static and learns the page kind only from this variable. It must be set
    // before each draw, since another page may have drawn in between.
    surroundPageKind = pageKind;
    return guarded(false, [&] {
        return drawPageCacheRect(dc, originX, originY, viewCache, QZ::IntRect(r.left, r.top, r.right, r.bottom), budget,
                                 surroundCallback);
    });
}

// The types number a 3 x 3 grid by rows: 0 to 2 lie above the page, 3 and 5 to its left and right,
// 6 to 8 below. Type 4 would be the page itself and paints nothing. Each piece draws the page's
// outline on the side that touches the page.
void CAlbumPage::paintSurround(CDC *dc, const CRect &rect, int type)
{
    // A COLORREF holds blue in the high byte and red in the low one, so kBackground is red C0,
    // green BE, blue AF.
    constexpr COLORREF kWhite = 0xFFFFFF, kLight = 0xE1E1E1, kEdge = 0xA2AAA6, kBackground = 0xAFBEC0;
    if (!dc)
        return;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The area reaches one pixel further right and down than the rectangle.
    CRect area(l, t, r + 1, b + 1);
    if (area.IsRectEmpty())
        return;
    const bool inner = surroundPageKind == kInnerPage;
    // Skips empty parts, so a piece too narrow for its background does not reach FillSolidRect
    // with reversed edges.
    auto fill = [&](int left, int top, int right, int bottom, COLORREF c) {
        const CRect part(left, top, right, bottom);
        if (!part.IsRectEmpty())
            dc->FillSolidRect(&part, c);
    };
    auto column = [&](int x, COLORREF c) { fill(x, t, x + 1, b + 1, c); };
    switch (type) {
    case 0:
        fill(area.left, area.top, area.right, area.bottom, kBackground);
        // The corner pixel is set after the background, which would otherwise cover it. On an
        // inner page four more pixels carry the line across the five edge columns that types 3 and
        // 5 draw.
        dc->SetPixelV(r, b, kWhite);
        if (inner)
            for (int i = 1; i <= 4; ++i)
                dc->SetPixelV(r - i, b, kWhite);
        break;
    case 1:
        fill(l, b, r + 1, b + 1, kWhite);
        // The bottom edge of a fill is exclusive, so area.bottom - 1 stops just above the white
        // row at b.
        fill(area.left, area.top, area.right, area.bottom - 1, kBackground);
        break;
    case 2:
        fill(area.left, area.top, area.right, area.bottom, kBackground);
        dc->SetPixelV(l, b, kWhite);
        if (inner)
            for (int i = 1; i <= 4; ++i)
                dc->SetPixelV(l + i, b, kWhite);
        break;
    case 3:
        // From the page outwards an inner page shows black, light, black, light, black at r down
        // to r - 4, like stacked sheets. The background ends before r - 4 because the right edge
        // of a fill is exclusive.
        column(r, 0);
        if (inner) {
            column(r - 1, kLight);
            column(r - 2, 0);
            column(r - 3, kLight);
            column(r - 4, 0);
            fill(area.left, area.top, r - 4, area.bottom, kBackground);
        } else {
            fill(area.left, area.top, r, area.bottom, kBackground);
        }
        break;
    case 5:
        // Mirrors type 3. The left edge of a fill is inclusive, so the background starts at l + 5,
        // just after the last column at l + 4.
        column(l, 0);
        if (inner) {
            column(l + 1, kLight);
            column(l + 2, 0);
            column(l + 3, kLight);
            column(l + 4, 0);
            fill(l + 5, area.top, area.right, area.bottom, kBackground);
        } else {
            fill(l + 1, area.top, area.right, area.bottom, kBackground);
        }
        break;
    case 6:
        fill(area.left, area.top, area.right, area.bottom, kBackground);
        dc->SetPixelV(r, t, kEdge);
        if (inner)
            for (int i = 1; i <= 4; ++i)
                dc->SetPixelV(r - i, t, kEdge);
        break;
    case 7:
        // The row that touches the page from below takes the edge colour, where type 1 above the
        // page uses white; the background starts one row further down.
        fill(l, t, r + 1, t + 1, kEdge);
        fill(area.left, area.top + 1, area.right, area.bottom, kBackground);
        break;
    case 8:
        fill(area.left, area.top, area.right, area.bottom, kBackground);
        dc->SetPixelV(l, t, kEdge);
        if (inner)
            for (int i = 1; i <= 4; ++i)
                dc->SetPixelV(l + i, t, kEdge);
        break;
    default:
        break;
    }
}

// The view cache receives the input and is given the book's tool host, with this page as the
// view's identity. The point is cut to whole pixels towards zero, and only the low 8 bits of keys
// are passed on.
void CAlbumPage::buttonDown(const QZ::TmpPoint<float> &point, int button, uint32_t keys)
{
    if (book && viewCache)
        guarded(false, [&] {
            viewCache->buttonDown(book->pageToolHost(), this, QZ::TmpPoint<int>(int(point.x), int(point.y)),
                                  uint16_t(button), uint8_t(keys));
            return true;
        });
    refreshViewGuides();
}

void CAlbumPage::buttonUp(const QZ::TmpPoint<float> &point, int button, uint32_t keys)
{
    if (book && viewCache)
        guarded(false, [&] {
            viewCache->buttonUp(book->pageToolHost(), this, QZ::TmpPoint<int>(int(point.x), int(point.y)),
                                uint16_t(button), uint8_t(keys));
            return true;
        });
    refreshViewGuides();
}

void CAlbumPage::mouseMove(const QZ::TmpPoint<float> &point, int button, uint32_t keys)
{
    if (book && viewCache)
        guarded(false, [&] {
            viewCache->mouseMove(book->pageToolHost(), this, QZ::TmpPoint<int>(int(point.x), int(point.y)),
                                 uint16_t(button), uint8_t(keys));
            return true;
        });
    refreshViewGuides();
}

// Goes straight to the tool host, so unlike the other button it needs no view cache, and the point
// keeps its fractions.
void CAlbumPage::rightButtonDown(const QZ::TmpPoint<float> &point, int button, uint32_t keys)
{
    if (book)
        guarded(false, [&] {
            book->pageToolHost()->rightButtonDown(this, point, button, keys, -1);
            return true;
        });
    refreshViewGuides();
}

void CAlbumPage::rightButtonUp(const QZ::TmpPoint<float> &point, int button, uint32_t keys)
{
    if (book)
        guarded(false, [&] {
            book->pageToolHost()->rightButtonUp(this, point, button, keys, -1);
            return true;
        });
    refreshViewGuides();
}

void CAlbumPage::keyDown(int virtualKey, int repeat)
{
    if (book && viewCache)
        guarded(false, [&] {
            viewCache->keyDown(book->pageToolHost(), this, QZ::QZGlobal::translateKey(virtualKey), repeat);
            return true;
        });
    refreshViewGuides();
}

void CAlbumPage::keyUp(int virtualKey, int repeat)
{
    if (book && viewCache)
        guarded(false, [&] {
            viewCache->keyUp(book->pageToolHost(), this, QZ::QZGlobal::translateKey(virtualKey), repeat);
            return true;
        });
    refreshViewGuides();
}

// The tool host has its idle step first and the outlines move afterwards. The guides come last, so
// they reflect whatever both steps changed.
void CAlbumPage::onIdle()
{
    if (!pageBitmap || !book)
        return;
    book->pageToolHost()->onIdle(pageBitmap);
    // The root's idle step: the outlines' pattern moves on and the caches
    // redraw them. Called from timers, so a failure ends here.
    guarded(false, [&] {
        pageBitmap->stepOutlinePattern();
        return true;
    });
    refreshViewGuides();
}

void CAlbumPage::refreshViewGuides()
{
    if (!viewCache || !viewCache->strokeView)
        return;
    guarded(false, [&] {
        viewCache->strokeView->refreshGuides();
        return true;
    });
}

// ---- Preview, print and export --------------------------------------------------------

bool CAlbumPage::selectorParts(int selector, int s, int d, bool forPrint, int &sourceFrom, int &sourceLength,
                               int &destFrom, int &destLength)
{
    // Selectors 2 and 3 take the first half of the page to the first or second half of the
    // destination; 4 and 5 take the second half to the second or first. With spans 2000 and 1000,
    // selector 4 copies 1000 from 1000 on to 500 from 500 on. For other selectors the outputs stay
    // unset, so callers must test the result.
    switch (selector) {
    case 0:
        sourceFrom = 0, sourceLength = s, destFrom = 0, destLength = d;
        return true;
    case 2:
        sourceFrom = 0, sourceLength = s / 2, destFrom = 0, destLength = d / 2;
        return true;
    case 3:
        sourceFrom = 0, sourceLength = s / 2, destFrom = d / 2, destLength = d / 2;
        return true;
    case 4:
        sourceFrom = (s + 1) / 2, sourceLength = (s + 1) / 2;
        // The two forms differ only for an odd span: 501 starts the half at 251 in print and at
        // 250 in the preview.
        destFrom = forPrint ? (d + 1) / 2 : d / 2;
        destLength = (d + 1) / 2;
        return true;
    case 5:
        sourceFrom = (s + 1) / 2, sourceLength = (s + 1) / 2, destFrom = 0, destLength = (d + 1) / 2;
        return true;
    default:
        return false;
    }
}

// destSpan is the whole destination span even when a half is printed. For 9000, selector 0 gives
// 9000 / 2000 + 1 = 5 pieces of 1800, and selector 2 on the split axis gives 9000 / 4000 + 1 = 3
// pieces over 4500, so 1500 each. A span of 0 still gives at least one piece.
int CAlbumPage::printPieces(int selector, int destSpan, bool splitAxis)
{
    if (selector == 0)
        return std::max(2, destSpan / kPrintPiece + 1);
    if (!splitAxis)
        return destSpan / kPrintPiece + 1;
    if (selector == 4 || selector == 5)
        return (destSpan + 1) / kPrintHalfPiece + 1;
    return destSpan / kPrintHalfPiece + 1;
}

bool CAlbumPage::buildPreviewBitmap(CDC *dc, bool withTexture, bool withBinding)
{
    // An existing picture is kept whatever the flags say. To change texture or binding, call
    // freePreviewBitmap first.
    if (previewBitmap)
        return true;
    if (!dc || !pageBitmap)
        return false;
    guarded(false, [&] {
        std::unique_ptr<FBitmap> copy(deepCopy(pageBitmap));
        // The layers are reached by fixed index up to kPanelLayer, so a tree with fewer than four
        // is refused.
        if (!copy || copy->layerCount() < 4)
            return false;
        removeEmptyCells(copy->layerAt(kVectorLayer)->pathDocument.get());
        copy->layerAt(kPanelLayer)->setVisible(false);
        copy->layerAt(kTextureLayer)->setVisible(withTexture);
        copy->layerAt(kBindingLayer)->setVisible(withBinding);
        std::unique_ptr<CacheView> cache(newCache(copy.get(), 1.0, true, true));
        cache->background = QZ::TileRGB8(0xFFFF);
        copy->addCache(cache.get(), false);
        cache->markAll(true);

        const int w = copy->width, h = copy->height;
        std::unique_ptr<CBitmap> bitmap(new CBitmap);
        bool made = false;
        if (bitmap->CreateCompatibleBitmap(dc, w, h)) {
            CDC memory;
            if (memory.CreateCompatibleDC(dc)) {
                CBitmap *old = memory.SelectObject(bitmap.get());
                const QZ::IntRect page(0, 0, w, h);
                for (int guard = 0; guard < 100000; ++guard)
                    if (!drawPageCacheRect(&memory, 0, 0, cache.get(), page, kFullBudget, nullptr))
                        break;
                memory.SelectObject(old);
                made = true;
            }
        }
        // The cache is taken off the copy and deleted while the copy still exists, so the copy is
        // not left holding a deleted cache.
        copy->removeCache(cache.get(), false, false);
        cache.reset();
        if (made)
            previewBitmap = bitmap.release();
        return made;
    });
    // The member decides the result, so a failure inside guarded and a plain false look the same
    // to the caller.
    return previewBitmap != nullptr;
}

bool CAlbumPage::freePreviewBitmap()
{
    delete previewBitmap;
    previewBitmap = nullptr;
    return true;
}

bool CAlbumPage::drawPreview(CDC *dc, int left, int top, int right, int bottom, int xOffset, int yOffset,
                             bool withTexture, bool withBinding, int selector)
{
    // Builds the picture on first use; later calls reuse it and ignore both flags. False is
    // returned only when it cannot be built, while an unknown selector draws nothing and still
    // returns true.
    if (!previewBitmap && !buildPreviewBitmap(dc, withTexture, withBinding))
        return false;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return true;
    CBitmap *old = memory.SelectObject(previewBitmap);
    BITMAP info = {};
    previewBitmap->GetBitmap(&info);
    const int mode = dc->SetStretchBltMode(HALFTONE);
    // Windows asks for the brush origin to be set again after switching to HALFTONE, or the
    // pattern may be misaligned. The old origin and mode are put back because the DC is the
    // caller's.
    const CPoint origin = dc->SetBrushOrg(0, 0);
    int sf, sl, df, dl;
    if (selectorParts(selector, info.bmWidth, right - left, false, sf, sl, df, dl))
        dc->StretchBlt(left + xOffset + df, top + yOffset, dl, bottom - top, &memory, sf, 0, sl, info.bmHeight,
                       SRCCOPY);
    dc->SetBrushOrg(origin.x, origin.y);
    dc->SetStretchBltMode(mode);
    memory.SelectObject(old);
    return true;
}

void CAlbumPage::fillPhotoUnits(FBitmap *root, Basis *document)
{
    if (!document)
        return;
    QZ::Array<KV::UnitInfo> photos;
    collectPageUnits(document, photos, kCategoryPhoto);
    if (photos.count == 0)
        return;
    // The pictures are exchanged by running editing aids, which produce undo steps. This host
    // throws the steps away, so nothing reaches the page's undo history.
    TmpPinsel host(root);
    host.attach(document);
    for (const KV::UnitInfo &photo : photos) {
        const int32_t id = int32_t(photo.tagId);
        // The book's search covers the records of other pages too; without a book only this page's
        // own are looked through. A photo without a record or output picture keeps the picture it
        // has.
        CAlbumPhotoInfo *info = book ? book->findPhotoInfo(id) : findPhotoInfo(id);
        FBitmap *picture = info ? info->loadOutputPicture() : nullptr;
        if (!picture)
            continue;
        // The unit is made active before the second aid changes its picture, so keep the two aids
        // in this order.
        host.startAid(new QZ::Pinsel::AidPathAddActive(nullptr, new QZ::FStroke::AidAddActive(nullptr, photo.unit, 1)),
                      0);
        std::unique_ptr<QZ::FStroke::AidUnitChgBitmap> change(
            new QZ::FStroke::AidUnitChgBitmap(nullptr, photo.unit, picture, true, true));
        host.startAid(new QZ::Pinsel::AidPathUnitChgBitmap(nullptr, change.release()), 0);
    }
}

bool CAlbumPage::buildPrintBitmap(CDC *, int quarterTurns, bool withTexture, bool withBinding)
{
    // A picture built before is returned whatever the turn and flags are. freePrintBitmap must be
    // called before printing with other settings.
    if (printBitmap)
        return true;
    if (!pageBitmap || !getVectorLayer())
        return false;
    const int pw = pageBitmap->width, ph = pageBitmap->height;
    // The base layers are built already turned and at scale 3. The vector layer is prepared
    // separately below with the same scale and turn, and the two must agree for the layers to
    // match.
    std::unique_ptr<FBitmapRoot> tree(
        buildLayerTree(pageKind, pw, ph, texturePath, bindingPath, nullptr, quarterTurns, 3.0f));
    if (!tree)
        return false;
    FullRendering full;
    printBitmap = guarded<FBitmap *>(nullptr, [&]() -> FBitmap * {
        std::unique_ptr<FBitmapRoot> root(newRootBitmap(pw, ph));
        if (!root)
            return nullptr;
        FBitmap *vector = deepCopy(getVectorLayer());
        if (!vector)
            return nullptr;
        root->addLayer(vector, false);
        removeEmptyCells(vector->pathDocument.get());
        // The photos go in before the enlargement, so they are scaled together with the rest of
        // the layer.
        fillPhotoUnits(root.get(), vector->pathDocument.get());
        delete root->resizeTree(3.0f, 3.0f, true, true, false, nullptr, 0, false, false);
        std::unique_ptr<FBitmap> flat(newBitmapRGB(root->width, root->height, true, false, 8));
        if (!flat)
            return nullptr;
        // Alpha is kept here, because this picture becomes a layer with the texture beneath it.
        // The final copy further down has no alpha.
        blitCopy(flat.get(), root.get(), true);
        // Frees the enlarged tree before the print picture is made; at three times each side it
        // covers nine times the page's pixels.
        root.reset();
        if (quarterTurns != 0)
            delete flat->rotate90Tree(quarterTurns, true, true, false, nullptr);

        // The old layer is detached before it is deleted. The flat picture then goes in at the
        // same index, which keeps the stacking order and the fixed layer indices used below.
        FBitmap *old = tree->layerAt(kVectorLayer);
        tree->removeLayer(kVectorLayer, false);
        delete old;
        flat->setOffset(QZ::TmpPoint<int>(0, 0), false);
        tree->insertLayer(kVectorLayer, flat.release(), false);
        tree->layerAt(kPanelLayer)->setVisible(false);
        tree->layerAt(kTextureLayer)->setVisible(withTexture);
        tree->layerAt(kBindingLayer)->setVisible(withBinding);

        // The size comes from the tree and not from pw and ph, so it includes the scale and any
        // turn.
        std::unique_ptr<FBitmap> print(newBitmapRGB(tree->width, tree->height, false, false, 8));
        if (!print)
            return nullptr;
        blitCopy(print.get(), tree.get(), false);
        return print.release();
    });
    return printBitmap != nullptr;
}

bool CAlbumPage::freePrintBitmap()
{
    delete printBitmap;
    printBitmap = nullptr;
    return true;
}

bool CAlbumPage::printPage(CDC *dc, const CRect &dest, int xOffset, int yOffset, int quarterTurns, bool withTexture,
                           bool withBinding, int selector)
{
    if (!printBitmap && !buildPrintBitmap(dc, quarterTurns, withTexture, withBinding))
        return false;
    CDC probe;
    // Only tests whether the DC can give a memory DC at all. If not, nothing is printed but the
    // result is true, since false stands for a picture that could not be built.
    if (!dc || !probe.CreateCompatibleDC(dc))
        return true;
    probe.DeleteDC();
    // The halves run across x, or across y for a turned print.
    const bool turned = quarterTurns != 0;
    const int sSplit = turned ? printBitmap->height : printBitmap->width;
    const int sWhole = turned ? printBitmap->width : printBitmap->height;
    const int dSplit = turned ? dest.Height() : dest.Width();
    const int dWhole = turned ? dest.Width() : dest.Height();
    int sf, sl, df, dl;
    if (!selectorParts(selector, sSplit, dSplit, true, sf, sl, df, dl))
        return true;
    const int nSplit = printPieces(selector, dSplit, true);
    const int nWhole = printPieces(selector, dWhole, false);
    for (int i = 0; i < nSplit; ++i) {
        // Neighbouring pieces compute their shared edge with the same formula, so rounding leaves
        // no gap or overlap. A length of 1000 in 3 pieces has its edges at 0, 333, 666 and 1000.
        // The source is cut by the same index, so both sides stay in step.
        const int d0 = df + dl * i / nSplit, d1 = df + dl * (i + 1) / nSplit;
        const int s0 = sf + sl * i / nSplit, s1 = sf + sl * (i + 1) / nSplit;
        for (int j = 0; j < nWhole; ++j) {
            const int e0 = dWhole * j / nWhole, e1 = dWhole * (j + 1) / nWhole;
            const int t0 = sWhole * j / nWhole, t1 = sWhole * (j + 1) / nWhole;
            CRect source, target;
            if (turned) {
                source = CRect(t0, s0, t1, s1);
                target = CRect(e0, d0, e1, d1);
            } else {
                source = CRect(s0, t0, s1, t1);
                target = CRect(d0, e0, d1, e1);
            }
            // The offsets move only the target; the part of the picture that is read stays the
            // same.
            target.OffsetRect(xOffset, yOffset);
            drawPrintBand(dc, printBitmap, source, target);
        }
    }
    return true;
}

// Copies one piece through a bitmap of just its own source size, so the whole enlarged picture
// never needs a compatible bitmap. A piece that cannot be made is left out and still gives true.
bool CAlbumPage::drawPrintBand(CDC *dc, FBitmap *bitmap, const CRect &source, const CRect &dest)
{
    if (!dc || !bitmap || source.Width() < 1 || source.Height() < 1)
        return true;
    CBitmap band;
    if (!band.CreateCompatibleBitmap(dc, source.Width(), source.Height()))
        return true;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc))
        return true;
    CBitmap *old = memory.SelectObject(&band);
    guarded(false, [&] {
        // The negative offset brings the source corner to 0, 0 of the band, and everything outside
        // the band is clipped.
        drawPageBitmap(&memory, -source.left, -source.top, bitmap);
        return true;
    });
    dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &memory, 0, 0, source.Width(), source.Height(),
                   SRCCOPY);
    memory.SelectObject(old);
    return true;
}

FBitmap *CAlbumPage::renderFlatImage(int maxWidth, int maxHeight)
{
    if (!pageBitmap || !getVectorLayer())
        return nullptr;
    const int pw = pageBitmap->width, ph = pageBitmap->height;
    // The smaller ratio makes both sides fit: a 2000 x 1000 page in 500 x 500 gives 0.25 and 0.5,
    // so the picture is about 500 x 250. Nothing limits the scale to 1, so a small page is
    // enlarged.
    const float scale = std::min(float(maxWidth) / float(pw), float(maxHeight) / float(ph));
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!(scale > 0.0f))
        return nullptr;
    std::unique_ptr<FBitmapRoot> tree(buildLayerTree(pageKind, pw, ph, texturePath, bindingPath, nullptr, 0, scale));
    if (!tree)
        return nullptr;
    FullRendering full;
    return guarded<FBitmap *>(nullptr, [&]() -> FBitmap * {
        std::unique_ptr<FBitmap> vector(deepCopy(getVectorLayer()));
        if (!vector)
            return nullptr;
        delete vector->resizeTree(scale, scale, true, true, false, nullptr, 0, false, false);
        vector->setOffset(QZ::TmpPoint<int>(0, 0), false);
        // The pointer is fetched while the layer is still held here. It stays valid after the
        // release below, because the tree then keeps the layer alive.
        Basis *document = vector->pathDocument.get();
        FBitmap *old = tree->layerAt(kVectorLayer);
        tree->removeLayer(kVectorLayer, false);
        delete old;
        tree->insertLayer(kVectorLayer, vector.release(), false);
        removeEmptyCells(document);
        // Unlike in the print picture, the photos go in after the resizing. The layer must already
        // be in the tree, because the tool host works on the tree's root.
        fillPhotoUnits(tree.get(), document);
        std::unique_ptr<FBitmap> flat(newBitmapRGB(tree->width, tree->height, false, false, 8));
        if (!flat)
            return nullptr;
        blitCopy(flat.get(), tree.get(), false);
        return flat.release();
    });
}
