// The album view's edit commands: undo and redo, the clipboard, duplicate,
// delete, selection, the page marker, grid and snap, the previous and next
// page, and centring the selection on the visible side of the spread. Each
// acts on the current page through the album book's tool host and does
// nothing (and is disabled) without one, or when its state query says no,
// also when it is sent directly.
#include "album/dialogs/CDlgBookMark.h"
#include "album/dialogs/CDlgSmallValues.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/UnitTags.h"
#include "album/ui/CLumoroView.h"
#include "framework/core/Err.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Aid.h"
#include "framework/tools/AidEdit.h"
#include "framework/tools/CommandState.h"
#include "framework/tools/PinselAids.h"

#include <memory>
#include <new>
#include <vector>

namespace {

// Photo, empty frame and text object: the units that carry a record id.
constexpr uint32_t kRelinkMask = kCategoryPhoto | kCategoryEmptyCell | kCategoryTextObject;
// What the menu's centring accepts among the selection.
constexpr uint32_t kCentreCategories = kCategoryPicture | kCategoryImage | kCategoryPhoto | kCategoryEmptyCell;
constexpr int32_t kArrangeCentre = 11;
// Thumbnail size of the record made only for its id.
constexpr int kThumbnailSize = 320;
constexpr float kMillimetresPerPixel = 0.254f;
constexpr float kPixelsPerMillimetre = 3.937008f;

// A copy of the record in the album folder with its own stored files; none
// when it cannot be made or a stored file could not be copied.
CAlbumPhotoInfo *copyRecord(const CAlbumPhotoInfo &record, const CString &folder)
{
    std::unique_ptr<CAlbumPhotoInfo> copy;
    try {
        copy.reset(record.copyToFolder(folder));
    } catch (const std::bad_alloc &) {
        return nullptr;
    } catch (QZ::Err) {
        return nullptr;
    }
    if (!copy)
        return nullptr;
    // A name left empty marks a file that did not copy: the copy would show
    // another picture than the unit it is for.
    const bool complete = (record.pictureName.IsEmpty() || !copy->pictureName.IsEmpty()) &&
                          (record.editedName.IsEmpty() || !copy->editedName.IsEmpty()) &&
                          (record.maskName.IsEmpty() || !copy->maskName.IsEmpty());
    if (!complete) {
        copy->releaseFiles();
        return nullptr;
    }
    return copy.release();
}

// A fresh record id, from a record filled with no files; 0 when no record
// can be made.
uint32_t freshRecordId(const CString &folder)
{
    std::unique_ptr<CAlbumPhotoInfo> record(new (std::nothrow) CAlbumPhotoInfo);
    if (!record)
        return 0;
    try {
        record->importFiles(CString(), CString(), CString(), folder, kThumbnailSize);
    } catch (const std::bad_alloc &) {
        return 0;
    } catch (QZ::Err) {
        return 0;
    }
    return static_cast<uint32_t>(record->id);
}

// The tag change as an undoable step of the tool host.
void retag(CAlbumBook &book, CAlbumPage *page, QZ::FStroke::Unit *unit, uint32_t kind, uint32_t id)
{
    if (QZ::Pinsel::AidPathUnitChgUsrBuff *aid = makeUnitTagAid(page, unit, kind, id, nullptr, 0))
        book.startAid(aid, 0);
}

} // namespace

// ---- helpers ------------------------------------------------------------------------

CAlbumBook *CLumoroView::editBook() const
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true))
        return nullptr;
    CAlbumBook *book = s->albumBook();
    return book && book->getCurrentPage() ? book : nullptr;
}

HWND CLumoroView::clipboardWindow() const
{
    LumoroViewSite *s = site();
    CWnd *main = s ? s->mainFrame() : nullptr;
    return main ? main->GetSafeHwnd() : nullptr;
}

CLumoroView::PointF CLumoroView::pastePoint(int pageKind, int width, int height)
{
    const int half = width / 2;
    int x = half;
    if (pageKind == CAlbumPage::kCover)
        x = half + half / 2;
    else if (pageKind == CAlbumPage::kBackCover)
        x = half - half / 2;
    return PointF{static_cast<float>(x), static_cast<float>(height / 2)};
}

QZ::FloatRect CLumoroView::visibleSide(int pageKind, int width, int height)
{
    const float w = static_cast<float>(width);
    float left = 0.0f, right = w;
    if (pageKind == CAlbumPage::kCover)
        left = w * 0.5f;
    else if (pageKind == CAlbumPage::kBackCover)
        right = w * 0.5f;
    return QZ::FloatRect(left, 0.0f, right, static_cast<float>(height));
}

bool CLumoroView::runMarkerDialog(CDlgBookMark &dialog) { return dialog.DoModal() == IDOK; }

bool CLumoroView::runGridDialog(CDlgGridSetup &dialog) { return dialog.DoModal() == IDOK; }

// ---- undo and redo ----------------------------------------------------------------------

void CLumoroView::OnEditUndo()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page || !page->canUndo())
        return;
    // An aid still engaged is committed first; the next undo undoes.
    if (page->finishPendingAids())
        return;
    page->undo();
}

void CLumoroView::OnUpdateEditUndo(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->getCurrentPage()->canUndo());
}

void CLumoroView::OnEditRedo()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (page && page->canRedo())
        page->redo();
}

void CLumoroView::OnUpdateEditRedo(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->getCurrentPage()->canRedo());
}

// ---- clipboard, duplicate, delete ---------------------------------------------------------

void CLumoroView::OnEditCut()
{
    if (CAlbumBook *book = editBook(); book && book->canCut())
        book->startAid(new QZ::Pinsel::AidEditCut(book->getCurrentPage(), clipboardWindow()), 0);
}

void CLumoroView::OnUpdateEditCut(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canCut());
}

void CLumoroView::OnEditCopy()
{
    if (CAlbumBook *book = editBook(); book && book->canCopy())
        book->startAid(new QZ::Pinsel::AidEditCopy(book->getCurrentPage(), clipboardWindow()), 0);
}

void CLumoroView::OnUpdateEditCopy(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canCopy());
}

void CLumoroView::OnEditPaste()
{
    CAlbumBook *book = editBook();
    if (!book || !book->canPaste(true))
        return;
    CAlbumPage *page = book->getCurrentPage();
    const HWND owner = clipboardWindow();
    // Asked as the original does; the answer changes nothing below.
    book->getPasteInfo(owner, nullptr, nullptr, nullptr, nullptr, nullptr);
    CAlbumPageUndoGroup group(page);
    int width = 0, height = 0;
    book->getPageSize(width, height);
    auto *paste = new QZ::Pinsel::AidEditPaste(page, owner);
    paste->position = pastePoint(page->getPageType(), width, height);
    paste->hasPosition = true;
    book->startAid(paste, 0);
    relinkPastedUnits(book);
}

void CLumoroView::OnUpdateEditPaste(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canPaste(true));
}

void CLumoroView::OnEditDuplicate()
{
    CAlbumBook *book = editBook();
    if (!book || !book->canDuplicate())
        return;
    CAlbumPage *page = book->getCurrentPage();
    CAlbumPageUndoGroup group(page);
    book->startAid(new QZ::Pinsel::AidEditDup(page), 0);
    relinkPastedUnits(book);
}

void CLumoroView::OnUpdateEditDuplicate(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canDuplicate());
}

void CLumoroView::OnEditClear()
{
    if (CAlbumBook *book = editBook(); book && book->canDelete())
        book->startAid(new QZ::Pinsel::AidEditClear(book->getCurrentPage()), 0);
}

void CLumoroView::OnUpdateEditClear(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canDelete());
}

void CLumoroView::OnEditSelectAll()
{
    if (CAlbumBook *book = editBook(); book && book->canSelectAll())
        book->startAid(new QZ::Pinsel::AidEditAll(book->getCurrentPage()), 0);
}

void CLumoroView::OnUpdateEditSelectAll(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canSelectAll());
}

void CLumoroView::OnEditSelectNone()
{
    if (CAlbumBook *book = editBook(); book && book->canSelectNone())
        book->startAid(new QZ::Pinsel::AidEditOff(book->getCurrentPage()), 0);
}

void CLumoroView::OnUpdateEditSelectNone(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->canSelectNone());
}

// ---- records of pasted units --------------------------------------------------------------

bool CLumoroView::relinkPastedUnits(CAlbumBook *book)
{
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page || !page->getBitmap())
        return false;
    CAlbumPageUndoGroup group(page);
    QZ::Array<KV::UnitInfo> units;
    collectSelectedUnits(page->getVectorDocument(), units, kRelinkMask);
    const CString &folder = book->getFolderPath();
    // The id each photo and frame ends with (0 once untagged).
    std::vector<uint32_t> newIds(static_cast<size_t>(units.count), 0);
    for (int i = 0; i < units.count; ++i) {
        const KV::UnitInfo &u = units[i];
        if (u.category == kCategoryPhoto) {
            const CAlbumPhotoInfo *record = book->findPhotoInfo(static_cast<int32_t>(u.tagId));
            std::unique_ptr<CAlbumPhotoInfo> copy(record ? copyRecord(*record, folder) : nullptr);
            if (copy) {
                const uint32_t id = static_cast<uint32_t>(copy->id);
                newIds[static_cast<size_t>(i)] = id;
                // The book holds the record before the unit names it, so a
                // failure in between never leaves a unit without its record.
                book->addPhotoInfo(copy.get());
                copy.release();
                retag(*book, page, u.unit, kTagPhoto, id);
            } else {
                retag(*book, page, u.unit, kTagRemove, 0);
            }
        } else if (u.category == kCategoryEmptyCell) {
            const uint32_t id = freshRecordId(folder);
            newIds[static_cast<size_t>(i)] = id;
            retag(*book, page, u.unit, id ? kTagEmptyCell : kTagRemove, id);
        }
    }
    for (int i = 0; i < units.count; ++i) {
        const KV::UnitInfo &text = units[i];
        if (text.category != kCategoryTextObject)
            continue;
        uint32_t id = 0;
        for (int j = 0; j < units.count; ++j) {
            const KV::UnitInfo &owner = units[j];
            if ((owner.category == kCategoryPhoto || owner.category == kCategoryEmptyCell) &&
                owner.tagId == text.tagId) {
                id = newIds[static_cast<size_t>(j)];
                break;
            }
        }
        retag(*book, page, text.unit, kTagText, id);
    }
    return true;
}

// ---- markers ------------------------------------------------------------------------------

void CLumoroView::markerChanged()
{
    LumoroViewSite *s = site();
    if (CWnd *list = s->pageList(); list && list->GetSafeHwnd())
        list->Invalidate(TRUE);
    s->setDocumentModified();
}

void CLumoroView::OnMarkerInsert()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page || page->markerFlag)
        return;
    CDlgBookMark dialog(this);
    if (!runMarkerDialog(dialog))
        return;
    page->markerFlag = true;
    page->markerLabel = dialog.m_text;
    page->markerColour = dialog.m_color;
    markerChanged();
}

void CLumoroView::OnUpdateMarkerInsert(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && !book->getCurrentPage()->markerFlag);
}

void CLumoroView::OnMarkerEdit()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page || !page->markerFlag)
        return;
    CDlgBookMark dialog(this);
    dialog.m_text = page->markerLabel;
    dialog.m_color = page->markerColour;
    if (!runMarkerDialog(dialog))
        return;
    page->markerLabel = dialog.m_text;
    page->markerColour = dialog.m_color;
    markerChanged();
}

void CLumoroView::OnUpdateMarkerEdit(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    ui->Enable(book && book->getCurrentPage()->markerFlag);
}

void CLumoroView::OnMarkerRemove()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    if (!page || !page->markerFlag)
        return;
    page->resetMarker();
    markerChanged();
}

void CLumoroView::OnUpdateMarkerRemove(CCmdUI *ui) { OnUpdateMarkerEdit(ui); }

// ---- grid and snap ------------------------------------------------------------------------

void CLumoroView::OnGrid()
{
    CAlbumBook *book = editBook();
    const QZ::CacheView *cache = book ? book->getCurrentPage()->getViewCache() : nullptr;
    if (!cache)
        return;
    CDlgGridSetup dialog(this);
    dialog.m_gridSize = cache->gridStepX * kMillimetresPerPixel;
    dialog.m_showGrid = cache->showGrid ? 1 : 0;
    dialog.m_snap = cache->snapToGrid ? 1 : 0;
    if (!runGridDialog(dialog))
        return;
    const float spacing = dialog.m_gridSize * kPixelsPerMillimetre;
    LumoroViewSite *s = site();
    s->setGridSpacingX(spacing);
    s->setGridSpacingY(spacing);
    s->setGridVisible(dialog.m_showGrid != 0);
    s->setSnapToGrid(dialog.m_snap != 0);
}

void CLumoroView::OnUpdateGrid(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    const QZ::CacheView *cache = book ? book->getCurrentPage()->getViewCache() : nullptr;
    ui->Enable(book != nullptr);
    ui->SetCheck(cache && cache->showGrid ? 1 : 0);
}

void CLumoroView::OnSnap()
{
    CAlbumBook *book = editBook();
    if (const QZ::CacheView *cache = book ? book->getCurrentPage()->getViewCache() : nullptr)
        site()->setSnapToGrid(!cache->snapToGrid);
}

void CLumoroView::OnUpdateSnap(CCmdUI *ui)
{
    CAlbumBook *book = editBook();
    const QZ::CacheView *cache = book ? book->getCurrentPage()->getViewCache() : nullptr;
    ui->Enable(book != nullptr);
    ui->SetCheck(cache && cache->snapToGrid ? 1 : 0);
}

// ---- previous and next page ---------------------------------------------------------------

void CLumoroView::OnPreviousPage()
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true) || s->currentPageIndex() <= 0)
        return;
    if (s->setCurrentPage(s->currentPageIndex() - 1))
        s->updateAllViews(1);
}

void CLumoroView::OnUpdatePreviousPage(CCmdUI *ui)
{
    LumoroViewSite *s = site();
    ui->Enable(hasCurrentPage(s, true, true, true) && s->currentPageIndex() > 0);
}

void CLumoroView::OnNextPage()
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true) || s->currentPageIndex() + 1 >= s->pageCount())
        return;
    if (s->setCurrentPage(s->currentPageIndex() + 1))
        s->updateAllViews(1);
}

void CLumoroView::OnUpdateNextPage(CCmdUI *ui)
{
    LumoroViewSite *s = site();
    ui->Enable(hasCurrentPage(s, true, true, true) && s->currentPageIndex() + 1 < s->pageCount());
}

// ---- centring -----------------------------------------------------------------------------

bool CLumoroView::canCentre(bool checkCategories) const
{
    CAlbumBook *book = editBook();
    if (!book || !book->isPathCommand() || !QZ::FStroke::canArrangeActive(book->drafter, kArrangeCentre, true))
        return false;
    if (!checkCategories)
        return true;
    const uint32_t categories = getSelectedCategories(book->getCurrentPage()->getVectorDocument());
    return categories != 0 && (categories & ~kCentreCategories) == 0;
}

void CLumoroView::centreSelection()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    int width = 0, height = 0;
    book->getPageSize(width, height);
    const QZ::FloatRect side = visibleSide(page->getPageType(), width, height);
    std::unique_ptr<QZ::FStroke::AidUnitArrange> arrange(new QZ::FStroke::AidUnitArrange(page, side, kArrangeCentre));
    auto *aid = new QZ::Pinsel::AidPathArrange(page, arrange.get());
    arrange.release();
    book->startAid(aid, 0);
}

void CLumoroView::OnCentre()
{
    if (canCentre(true))
        centreSelection();
}

void CLumoroView::OnUpdateCentre(CCmdUI *ui) { ui->Enable(canCentre(true)); }

void CLumoroView::OnCentreAny()
{
    if (canCentre(false))
        centreSelection();
}

void CLumoroView::OnUpdateCentreAny(CCmdUI *ui) { ui->Enable(canCentre(false)); }
