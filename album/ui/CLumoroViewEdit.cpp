// The album view's edit commands: undo and redo, the clipboard, duplicate,
// delete, selection, the page marker, grid and snap, the previous and next
// page, and centring the selection on the visible side of the spread. Each
// acts on the current page through the album book's tool host and does
// nothing (and is disabled) without one, or when its state query says no,
// also when it is sent directly.
#include "album/dialogs/CDlgBookMark.h"
#include "album/dialogs/CDlgPosLabel.h"
#include "album/dialogs/CDlgSmallValues.h"
#include "album/model/AlbumHelpers.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/UnitTags.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/ViewIds.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Aid.h"
#include "framework/tools/AidEdit.h"
#include "framework/tools/CommandState.h"
#include "framework/tools/PinselAids.h"

#include <memory>

namespace {

// What the menu's centring accepts among the selection.
constexpr uint32_t kCentreCategories = kCategoryPicture | kCategoryImage | kCategoryPhoto | kCategoryEmptyCell;
// The same mode number goes to canArrangeActive as the test and to AidUnitArrange as the action,
// so what enables centring and what performs it cannot drift apart.
constexpr int32_t kArrangeCentre = 11;
// The modes whose state decides whether align and distribute are offered.
constexpr int32_t kAlignTest = 5;
constexpr int32_t kDistributeTest = 7;
// This and the next constant are reciprocals, 1 / 0.254 = 3.937008, so a length turned into
// millimetres and back returns to itself within rounding. Change both together.
constexpr float kMillimetresPerPixel = 0.254f;
constexpr float kPixelsPerMillimetre = 3.937008f;

} // namespace

// ---- helpers ------------------------------------------------------------------------

CAlbumBook *CLumoroView::editBook() const
{
    // Every check for a usable page is gathered here. A non-null result means that the site, the
    // book and the current page all exist, which is why callers go on to use getCurrentPage() and
    // site() without testing them again.
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true))
        return nullptr;
    CAlbumBook *book = s->albumBook();
    return book && book->getCurrentPage() ? book : nullptr;
}

// Null when there is no site or no main frame; cut, copy and paste then hand that null on to their
// aids as the clipboard owner.
HWND CLumoroView::clipboardWindow() const
{
    LumoroViewSite *s = site();
    CWnd *main = s ? s->mainFrame() : nullptr;
    return main ? main->GetSafeHwnd() : nullptr;
}

// Moves by cut and paste, and the order matters: the cut must run while the source page is still
// current, and the undo group is built only after the switch, so it belongs to the target page. A
// true result means the steps were run, not that a unit arrived.
bool CLumoroView::moveSelectionToPage(CAlbumBook &book, int index, CWnd *mainWindow)
{
    if (index < 0 || index >= book.getPageCount() || !book.hasSelectedUnits())
        return false;
    // SendMessage returns only after the command has been handled. A posted cut would run after
    // the page change and act on the wrong page.
    auto send = [mainWindow](UINT id) {
        if (mainWindow && mainWindow->m_hWnd)
            mainWindow->SendMessage(WM_COMMAND, id, 0);
    };
    send(ID_VIEW_EDIT_CUT);
    book.setCurrentPage(index, true);
    CAlbumPageUndoGroup group(book.getCurrentPage());
    send(ID_VIEW_EDIT_PASTE);
    // The variant without the category check is used, so a moved selection is centred whatever
    // kinds of unit it holds.
    send(ID_VIEW_CENTRE_ANY);
    return true;
}

// Gives the middle of the visible half on a cover and the middle of the whole spread otherwise.
// For 1000 x 700 the point is (500, 350), on the cover (750, 350), on the back cover (250, 350).
// All divisions are in whole pixels.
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

// The cover shows the right half of the spread and the back cover the left half. With a width of
// 1000 that is 500 to 1000 and 0 to 500; other pages keep 0 to 1000.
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
    // The page needs no test of its own, because editBook() returns a book only when it has a
    // current page.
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
    // The group lives until the method returns, so the paste and the relinking after it both run
    // inside it. Leaving its scope earlier would separate the two.
    CAlbumPageUndoGroup group(page);
    int width = 0, height = 0;
    book->getPageSize(width, height);
    auto *paste = new QZ::Pinsel::AidEditPaste(page, owner);
    // The position and its flag are set before startAid, which is handed the finished aid; nothing
    // here touches it afterwards.
    paste->position = pastePoint(page->getPageType(), width, height);
    paste->hasPosition = true;
    book->startAid(paste, 0);
    book->relinkPastedUnits();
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
    // As with paste, the group spans both the copying and the relinking of the copies.
    CAlbumPageUndoGroup group(page);
    book->startAid(new QZ::Pinsel::AidEditDup(page), 0);
    book->relinkPastedUnits();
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

// ---- markers ------------------------------------------------------------------------------

void CLumoroView::markerChanged()
{
    // The site is used unchecked: the marker commands come here only after editBook() has returned
    // a book, and that requires a site. The page list is repainted because a marker has changed,
    // and a missing list window is simply skipped.
    LumoroViewSite *s = site();
    if (CWnd *list = s->pageList(); list && list->GetSafeHwnd())
        list->Invalidate(TRUE);
    s->setDocumentModified();
}

void CLumoroView::OnMarkerInsert()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book ? book->getCurrentPage() : nullptr;
    // Insert requires that the page has no marker, while edit and remove require one, so a page
    // holds at most one and the menu never offers insert together with the other two.
    if (!page || page->markerFlag)
        return;
    CDlgBookMark dialog(this);
    if (!runMarkerDialog(dialog))
        return;
    // The page is written only after OK, so cancelling leaves it as it was. The fields are set
    // directly and not through an aid or an undo group.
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
    // The dialog starts from the present label and colour, so confirming without a change writes
    // the same values back.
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
    // The grid state shown in the dialog is read from the current page's view cache; without a
    // cache there is nothing to start from and the command ends.
    const QZ::CacheView *cache = book ? book->getCurrentPage()->getViewCache() : nullptr;
    if (!cache)
        return;
    CDlgGridSetup dialog(this);
    // Only the horizontal step is read, since the dialog has a single size. A step of 39.37 pixels
    // shows as 10 mm.
    dialog.m_gridSize = cache->gridStepX * kMillimetresPerPixel;
    dialog.m_showGrid = cache->showGrid ? 1 : 0;
    dialog.m_snap = cache->snapToGrid ? 1 : 0;
    if (!runGridDialog(dialog))
        return;
    // The way back: 10 mm becomes 39.37 pixels. The one value is set for both directions, so after
    // OK the grid is square even if the two steps differed before.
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
    // The check mark depends on the cache as well as the page; with no cache the item appears
    // unchecked.
    ui->SetCheck(cache && cache->showGrid ? 1 : 0);
}

void CLumoroView::OnSnap()
{
    CAlbumBook *book = editBook();
    // Reads the state from the page's cache but sets the opposite through the site, the same route
    // the grid dialog takes.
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
    // The views are refreshed only when the site accepted the new page; a refused change leaves
    // the display alone.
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
    // Indexes start at 0, so with 10 pages index 9 is the last: 9 + 1 >= 10 ends the command.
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
    // These conditions hold for both centring commands; the flag only adds the test of the unit
    // kinds below.
    if (!book || !book->isPathCommand() || !QZ::FStroke::canArrangeActive(book->drafter, kArrangeCentre, true))
        return false;
    if (!checkCategories)
        return true;
    const uint32_t categories = getSelectedCategories(book->getCurrentPage()->getVectorDocument());
    // Each kind in the selection sets a bit. No bits means that nothing suitable is selected, and
    // one bit outside the accepted set refuses the whole selection, so a photo together with a
    // foreign kind is not centred.
    return categories != 0 && (categories & ~kCentreCategories) == 0;
}

// Call this only after canCentre has said yes; the book is used here without a test.
void CLumoroView::centreSelection()
{
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    int width = 0, height = 0;
    book->getPageSize(width, height);
    const QZ::FloatRect side = visibleSide(page->getPageType(), width, height);
    // The inner aid stays guarded until the outer one has been constructed, so an exception in
    // between would not leak it. It is released afterwards because the outer aid then holds it;
    // keeping the guard would delete it under that aid.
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

// ---- align and distribute within the page ------------------------------------------

QZ::FloatRect CLumoroView::arrangeFrame(int pageKind, int width, int height, float marginMm)
{
    // The margin is cut to whole pixels: 10 mm is 39.37 and becomes 39. A 1000 x 700 page then
    // gives 39, 39, 961, 661. The cover moves the left edge to 500 + 39 = 539, and the back cover
    // moves the right edge to 961 - 500 = 461, so the margin is also kept at the middle of the
    // spread.
    const int m = static_cast<int>(marginMm * kPixelsPerMillimetre);
    QZ::FloatRect r(static_cast<float>(m), static_cast<float>(m), static_cast<float>(width - m),
                    static_cast<float>(height - m));
    if (pageKind == CAlbumPage::kCover)
        r.left = static_cast<float>(width / 2 + m);
    else if (pageKind == CAlbumPage::kBackCover)
        r.right = static_cast<float>((width - m) - width / 2);
    return r;
}

// The menu state and the command share this test. Unlike canCentre(true) it does not look at the
// kinds of unit selected.
bool CLumoroView::canArrangeInPage(int mode) const
{
    CAlbumBook *book = editBook();
    return book && book->isPathCommand() && QZ::FStroke::canArrangeActive(book->drafter, mode, true);
}

// The mode serves only as the test for whether the command is available. The arrangement carried
// out is the kind chosen in the dialog, and the margin comes from there too.
void CLumoroView::arrangeInPage(CDlgPosLabel &dialog, int mode)
{
    if (!canArrangeInPage(mode))
        return;
    dialog.EnableStateSave(true, true);
    if (!runArrangeDialog(dialog))
        return;
    CAlbumBook *book = editBook();
    CAlbumPage *page = book->getCurrentPage();
    int width = 0, height = 0;
    book->getPageSize(width, height);
    const QZ::FloatRect frame = arrangeFrame(page->getPageType(), width, height, dialog.m_margin);
    std::unique_ptr<QZ::FStroke::AidUnitArrange> arrange(new QZ::FStroke::AidUnitArrange(page, frame, dialog.m_kind));
    auto *aid = new QZ::Pinsel::AidPathArrange(page, arrange.get());
    arrange.release();
    book->startAid(aid, 0);
}

void CLumoroView::OnAlignInPage()
{
    CDlgPosLineupLabel dialog(this);
    arrangeInPage(dialog, kAlignTest);
}

void CLumoroView::OnDistributeInPage()
{
    CDlgPosSpaceLabel dialog(this);
    arrangeInPage(dialog, kDistributeTest);
}

void CLumoroView::OnUpdateAlignInPage(CCmdUI *ui) { ui->Enable(canArrangeInPage(kAlignTest)); }

void CLumoroView::OnUpdateDistributeInPage(CCmdUI *ui) { ui->Enable(canArrangeInPage(kDistributeTest)); }
