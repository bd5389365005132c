/*
 * Keeps the thumbnail list in step with the current book by polling it. On each idle pass
 * refreshStep compares the book's id, page count and current page with the values last seen, and
 * only when they agree does it advance one thumbnail. reload takes over the book's values, and
 * idleRefresh decides whether another pass is needed. Reads of the book go through the source that
 * book() returns.
 */
#include "album/ui/CCtrlAlbumPageList.h"

#include "album/model/CAlbumBook.h"
#include "album/model/CLumoroApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCtrlAlbumPageList, YCtrlThumbnailList)

int CCtrlAlbumPageList::idleCursor = 0;

namespace {

// The application's current book.
class AppBookSource : public AlbumPageListSource {
public:
    bool hasApplication() override { return CLumoroApp::get() != nullptr; }
    bool hasBook() override { return book() != nullptr; }
    int bookId() override { return book() ? book()->getBookId() : 0; }
    int pageCount() override { return book() ? book()->getPageCount() : 0; }
    int currentPageIndex() override { return book() ? book()->getCurrentPageIndex() : -1; }
    bool renderThumbnail(int index, int budget) override { return book() && book()->renderPageThumbnail(index, budget); }
    bool drawThumbnail(CDC *dc, int index, int x, int y, int width, int height) override
    {
        return book() && book()->drawPageThumbnail(dc, index, x, y, width, height);
    }

private:
    // Looked up on each call, so a book that was closed or replaced between two passes is noticed
    // and no old pointer is kept.
    static CAlbumBook *book()
    {
        CLumoroApp *app = CLumoroApp::get();
        return app ? app->getBook() : nullptr;
    }
};

} // namespace

CCtrlAlbumPageList::CCtrlAlbumPageList() = default;
CCtrlAlbumPageList::~CCtrlAlbumPageList() = default;

AlbumPageListSource &CCtrlAlbumPageList::book()
{
    static AppBookSource app;
    return source ? *source : app;
}

void CCtrlAlbumPageList::reload()
{
    AlbumPageListSource &b = book();
    // Without an application the last values stay as they are, unlike the case without a book
    // below, which empties the list.
    if (!b.hasApplication())
        return;
    if (b.hasBook()) {
        bookIdentity = b.bookId();
        m_count = b.pageCount();
        currentIndex = b.currentPageIndex();
    } else {
        bookIdentity = 0;
        m_count = 0;
        currentIndex = -1;
    }
    m_selected = currentIndex;
    Layout();
}

void CCtrlAlbumPageList::idleRefresh()
{
    // Each pass runs in the idle update of the command user interface: while
    // a pass changes something, and until every thumbnail has come back
    // unchanged once in a row, the next idle run is asked for another pass.
    const bool changed = refreshStep();
    // With 3 pages, a change sets the count to 0 and the next clean passes make it 1, 2 and 3; the
    // first two ask for another pass and the third stops. An empty list stops after one clean
    // pass.
    cleanPasses = changed ? 0 : cleanPasses + 1;
    if (changed || cleanPasses < std::max(m_count, 1))
        if (CWinThread *thread = AfxGetThread())
            thread->DelayUpdateCmdUI();
}

bool CCtrlAlbumPageList::refreshStep()
{
    AlbumPageListSource &b = book();
    if (!b.hasBook()) {
        // Only a list that still shows something is cleared. Reporting a change each time would
        // keep the idle passes going without end.
        if (bookIdentity != 0 || m_count != 0) {
            reload();
            Invalidate(TRUE);
            return true;
        }
        return false;
    }
    if (b.bookId() != bookIdentity || b.pageCount() != m_count) {
        reload();
        Invalidate(TRUE);
        return true;
    }
    if (b.currentPageIndex() != currentIndex) {
        // Only the highlight moves.
        currentIndex = b.currentPageIndex();
        m_selected = currentIndex;
        if (m_hWnd) {
            CClientDC dc(this);
            DrawLabels(&dc);
        }
        return true;
    }
    if (m_count < 0)
        return false;
    // The cursor is shared by all page lists, so a longer list may have left it beyond this one's
    // end.
    if (idleCursor >= m_count)
        idleCursor = 0;
    // The small budget keeps an idle pass short. The cursor moves on even if this thumbnail has
    // more to do, so the pages take turns.
    const bool redrawn = b.renderThumbnail(idleCursor, 1);
    if (redrawn)
        RedrawItem(idleCursor);
    ++idleCursor;
    return redrawn;
}

void CCtrlAlbumPageList::drawItem(CDC *dc, int index, int x, int y, int width, int height)
{
    AlbumPageListSource &b = book();
    if (!dc || !b.hasBook())
        return;
    // A painted item gets a larger budget than an idle pass, and is drawn in whatever state it has
    // then reached.
    b.renderThumbnail(index, 50);
    b.drawThumbnail(dc, index, x, y, width, height);
}

void CCtrlAlbumPageList::OnRButtonUp(UINT flags, CPoint p)
{
    YCtrlThumbnailList::OnRButtonUp(flags, p);
    const int hit = HitTest(p.x, p.y);
    // The test for a negative hit is needed on its own: currentIndex is -1 without a book, and a
    // miss of -1 would equal it.
    if (hit < 0 || hit != currentIndex)
        return;
    CPoint screen = p;
    ClientToScreen(&screen);
    showPageMenu(screen);
}

void CCtrlAlbumPageList::showPageMenu(CPoint screen)
{
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kMenuId));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    CWnd *main = AfxGetMainWnd();
    // The main window owns the pop-up and so receives the chosen command. TrackPopupMenu returns
    // once the menu has closed, and destroying the menu then takes its pop-up with it.
    if (popup && main)
        ::TrackPopupMenu(popup, TPM_LEFTBUTTON, screen.x, screen.y, 0, main->GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
}

BEGIN_MESSAGE_MAP(CCtrlAlbumPageList, YCtrlThumbnailList)
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()
