/*
 * Forwards the album view's calls to the objects behind it, looking them up afresh on every call
 * instead of holding pointers. One path runs from the view to its document, on to that document's
 * book and then the book's current page. The other starts at the application's main window and
 * leads to the main frame and its main panel. A missing link makes the private lookups return
 * null, which the public methods mostly turn into a neutral result such as false, 0, -1 or an
 * empty string, or into no action at all. Progress display and the album root go through the
 * application object instead.
 */
#include "album/ui/LumoroDocViewSite.h"

#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CLumoroApp.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/UnitTags.h"
#include "album/model/win32/AlbumWindows.h"
#include "album/ui/CLumoroMainFrame.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/LumoroMainPanel.h"
#include "framework/display/cache/CacheView.h"
#include "framework/tools/PinselAids.h"
#include "framework/tools/PinselCommands.h"

namespace {

// Button value and key-state byte of every pointer event from the view.
constexpr uint16_t kButtons = 0xFFFF;
constexpr uint8_t kKeys = 0;

} // namespace

// Null in three cases: no view, a view with no document attached, or a document of another class.
// The run-time class test has to come before the static_cast, which checks nothing itself.
CLumoroDoc *LumoroDocViewSite::document() const
{
    CDocument *doc = view ? view->GetDocument() : nullptr;
    return doc && doc->IsKindOf(RUNTIME_CLASS(CLumoroDoc)) ? static_cast<CLumoroDoc *>(doc) : nullptr;
}

CAlbumBook *LumoroDocViewSite::book() const
{
    CLumoroDoc *doc = document();
    return doc ? doc->getBook() : nullptr;
}

// Null when the book exists but has no current page, so a non-null book() does not promise a page.
CAlbumPage *LumoroDocViewSite::page() const
{
    CAlbumBook *b = book();
    return b ? b->getCurrentPage() : nullptr;
}

// Goes through the application's main window, not through the view's parents. The result is null
// while there is no main window or when it is of another class.
CLumoroMainFrame *LumoroDocViewSite::frame() const
{
    CWnd *main = AfxGetMainWnd();
    return main && main->IsKindOf(RUNTIME_CLASS(CLumoroMainFrame)) ? static_cast<CLumoroMainFrame *>(main) : nullptr;
}

bool LumoroDocViewSite::hasDocument() { return document() != nullptr; }
bool LumoroDocViewSite::hasBook() { return book() != nullptr; }

int LumoroDocViewSite::pageCount()
{
    CAlbumBook *b = book();
    return b ? b->getPageCount() : 0;
}

int LumoroDocViewSite::currentPageIndex()
{
    CAlbumBook *b = book();
    // The page is tested as well as the book, so a book without a current page gives -1 and not
    // whatever index it holds. Index 0 therefore means a real first page.
    return b && b->getCurrentPage() ? b->getCurrentPageIndex() : -1;
}

CSize LumoroDocViewSite::pageSize()
{
    // Both start at 0 so that the size is (0, 0) when there is no document to fill them in.
    int w = 0, h = 0;
    if (CLumoroDoc *doc = document())
        doc->getPageSize(w, h);
    return CSize(w, h);
}

bool LumoroDocViewSite::currentPageHasCache()
{
    CAlbumPage *p = page();
    return p && p->getViewCache();
}

// Returns 0.0 when the current page has no view cache yet, so check currentPageHasCache() or the
// result before dividing by it.
double LumoroDocViewSite::displayZoom()
{
    CAlbumPage *p = page();
    QZ::CacheView *cache = p ? p->getViewCache() : nullptr;
    return cache ? cache->scale() : 0.0;
}

void LumoroDocViewSite::setDisplayZoom(double zoom)
{
    if (CAlbumBook *b = book())
        b->setDisplayZoom(zoom);
}

void LumoroDocViewSite::setViewMargins(int left, int top, int right, int bottom)
{
    if (CAlbumBook *b = book())
        b->setViewMargins(left, top, right, bottom);
}

void LumoroDocViewSite::invalidatePageRect(const CRect &pageRect)
{
    if (CAlbumBook *b = book())
        b->invalidatePageRect(-1, pageRect);
}

bool LumoroDocViewSite::drawPageStep(CDC *dc, CPoint origin, const CRect &pageRect, int budget)
{
    CAlbumBook *b = book();
    return b && b->drawPageStep(dc, -1, origin.x, origin.y, pageRect, budget);
}

void LumoroDocViewSite::idleStep()
{
    if (CAlbumBook *b = book())
        b->idleStep();
}

// Needs both ends: the frame builds the command from its panel's settings and the book receives
// it.
void LumoroDocViewSite::setFreshTool()
{
    CLumoroMainFrame *f = frame();
    CAlbumBook *b = book();
    if (!f || !b)
        return;
    // With no command built, the book is not called and keeps the tool it has.
    if (QZ::Pinsel::Cmd *tool = f->makeTool())
        b->setTool(tool);
}

// The pointer and right-button methods pass the same two constants, so the book learns which
// button is meant from the method called, not from these arguments.
void LumoroDocViewSite::pointerDown(const PointF &p)
{
    if (CAlbumBook *b = book())
        b->pointerDown(p.x, p.y, kButtons, kKeys, -1);
}

void LumoroDocViewSite::pointerUp(const PointF &p)
{
    if (CAlbumBook *b = book())
        b->pointerUp(p.x, p.y, kButtons, kKeys, -1);
}

void LumoroDocViewSite::pointerMove(const PointF &p)
{
    if (CAlbumBook *b = book())
        b->pointerMove(p.x, p.y, kButtons, kKeys, -1);
}

void LumoroDocViewSite::rightDown(const PointF &p)
{
    if (CAlbumBook *b = book())
        b->rightDown(p.x, p.y, kButtons, kKeys, -1);
}

void LumoroDocViewSite::rightUp(const PointF &p)
{
    if (CAlbumBook *b = book())
        b->rightUp(p.x, p.y, kButtons, kKeys, -1);
}

void LumoroDocViewSite::keyDown(int key, int repeat)
{
    if (CAlbumBook *b = book())
        b->keyDown(key, repeat, -1);
}

void LumoroDocViewSite::keyUp(int key, int repeat)
{
    if (CAlbumBook *b = book())
        b->keyUp(key, repeat, -1);
}

int LumoroDocViewSite::cursorKind()
{
    CAlbumBook *b = book();
    return b ? b->cursorKind() : 0;
}

bool LumoroDocViewSite::aidEngaged()
{
    CAlbumBook *b = book();
    return b && b->engagedAid();
}

bool LumoroDocViewSite::hostTracking()
{
    CAlbumBook *b = book();
    if (!b)
        return false;
    QZ::Pinsel::Aid *aid = b->engagedAid();
    // Tracking counts from either source: the engaged aid or the book's current command. Each may
    // be null on its own, so each is tested before it is asked.
    return (aid && aid->isTracking()) || (b->command && b->command->isTracking());
}

bool LumoroDocViewSite::moveSelectionToPage(int index)
{
    CAlbumBook *b = book();
    return b && CLumoroView::moveSelectionToPage(*b, index, AfxGetMainWnd());
}

// Appends one category per selected unit without clearing out or removing duplicates. Three
// selected units, two of them of the same category, add three entries. With no page or vector
// document, out is left as it was.
void LumoroDocViewSite::selectedCategories(QZ::Array<uint32_t> &out)
{
    CAlbumPage *p = page();
    QZ::FStroke::Basis *doc = p ? p->getVectorDocument() : nullptr;
    if (!doc)
        return;
    QZ::Array<KV::UnitInfo> units;
    collectSelectedUnits(doc, units, 0xFFFFFFFFu);
    for (int i = 0; i < static_cast<int>(units.size()); ++i)
        out.append(units[i].category);
}

// Looks only at the current page's vector document. The point is handed on unchanged, so it must
// already be in the coordinates getUnitAt works in. Null means no document or no unit found.
QZ::FStroke::Unit *LumoroDocViewSite::unitAt(const PointF &p)
{
    CAlbumPage *pg = page();
    QZ::FStroke::Basis *doc = pg ? pg->getVectorDocument() : nullptr;
    return doc ? getUnitAt(doc, p) : nullptr;
}

// Leaves out untouched when the current page has no vector document, so a caller that reuses the
// array must empty it first.
void LumoroDocViewSite::emptyFrames(QZ::Array<QZ::FStroke::Unit *> &out)
{
    CAlbumPage *p = page();
    if (QZ::FStroke::Basis *doc = p ? p->getVectorDocument() : nullptr)
        collectLayerUnits(doc, out, kCategoryEmptyCell);
}

bool LumoroDocViewSite::setCurrentPage(int index)
{
    CAlbumBook *b = book();
    return b && b->setCurrentPage(index, true);
}

bool LumoroDocViewSite::appendPage()
{
    CAlbumBook *b = book();
    return b && b->appendPage(true);
}

bool LumoroDocViewSite::placePhotoFile(const CString &path, const CString &captionPath, QZ::FStroke::Unit *target)
{
    CAlbumBook *b = book();
    return b && b->placePhotoFile(path, CString(), captionPath, true, true, target);
}

void LumoroDocViewSite::beginProgress(CWnd *owner, int low, int high, int position)
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->beginProgress(owner, low, high, position);
}

void LumoroDocViewSite::setProgress(const CString &text, int position)
{
    if (CLumoroApp *app = CLumoroApp::get()) {
        app->setProgressText(text);
        app->setProgressPos(position);
    }
}

void LumoroDocViewSite::endProgress()
{
    if (CLumoroApp *app = CLumoroApp::get())
        app->endProgress();
}

CString LumoroDocViewSite::captionPath(const CString &imagePath)
{
    // Starts empty, so the caller gets an empty path if makeCaptionPath writes nothing.
    CString out;
    makeCaptionPath(imagePath, out);
    return out;
}

CString LumoroDocViewSite::albumRoot()
{
    CLumoroApp *app = CLumoroApp::get();
    return app ? app->albumRoot : CString();
}

int LumoroDocViewSite::frameMode()
{
    CLumoroMainFrame *f = frame();
    // -1 keeps a missing frame apart from mode 0, which is a real mode: the one in which the main
    // panel shows its start buttons.
    return f ? f->mode : -1;
}

CWnd *LumoroDocViewSite::mainFrame() { return frame(); }

void LumoroDocViewSite::setRulerOrigin(double scaleA, double scaleB, double originX, double originY)
{
    if (CLumoroMainFrame *f = frame())
        f->setRulerOrigin(scaleA, scaleB, originX, originY);
}

void LumoroDocViewSite::updateStatusTexts()
{
    if (CLumoroMainFrame *f = frame())
        f->updateStatusTexts();
}

void LumoroDocViewSite::trackRulerCursor()
{
    if (CLumoroMainFrame *f = frame())
        f->trackRulerCursor();
}

void LumoroDocViewSite::bringFrameToFront() { forceForegroundWindow(frame()); }

// On false the three outputs are not written, so the caller must keep its own defaults or ignore
// them. On true they come from the same colour panel that makeTool() reads, so they match what a
// newly made tool would get.
bool LumoroDocViewSite::colourPanelValues(QZ::WRGBColor &colour, int &opacity, float &lineWidth)
{
    CLumoroMainFrame *f = frame();
    if (!f || !f->mainPanel)
        return false;
    CPanelColor &panel = f->mainPanel->colorPanel();
    colour = panel.getColor();
    opacity = panel.getOpacity();
    lineWidth = panel.getLineWidth();
    return true;
}

// The list window is returned even while the drawing tab hides it, so a non-null result does not
// mean it is visible.
CWnd *LumoroDocViewSite::pageList()
{
    CLumoroMainFrame *f = frame();
    return f && f->mainPanel ? f->mainPanel->pageList() : nullptr;
}

// Takes screen coordinates; the panel converts them to the list's own. -1 stands for no frame, no
// panel or no list window.
int LumoroDocViewSite::pageListHitTest(CPoint screen)
{
    CLumoroMainFrame *f = frame();
    return f && f->mainPanel ? f->mainPanel->pageListHitTest(screen) : -1;
}

int LumoroDocViewSite::currentToolKind()
{
    CLumoroMainFrame *f = frame();
    return f && f->mainPanel ? f->mainPanel->currentToolKind() : 0;
}

// Hands out the book itself, which may be null. Ask again on later use instead of storing it,
// since the other methods also look it up each time.
CAlbumBook *LumoroDocViewSite::albumBook() { return book(); }

void LumoroDocViewSite::setDocumentModified()
{
    if (CLumoroDoc *doc = document())
        doc->SetModifiedFlag(TRUE);
}

void LumoroDocViewSite::updateAllViews(LPARAM hint)
{
    // The null sender makes MFC update every view of the document, including the one this site
    // serves. Passing that view would leave it out.
    if (CLumoroDoc *doc = document())
        doc->UpdateAllViews(nullptr, hint, nullptr);
}

void LumoroDocViewSite::setGridSpacingX(float spacing)
{
    if (CLumoroMainFrame *f = frame())
        f->setGridSpacingX(spacing);
}

void LumoroDocViewSite::setGridSpacingY(float spacing)
{
    if (CLumoroMainFrame *f = frame())
        f->setGridSpacingY(spacing);
}

void LumoroDocViewSite::setGridVisible(bool on)
{
    if (CLumoroMainFrame *f = frame())
        f->setGridVisible(on);
}

void LumoroDocViewSite::setSnapToGrid(bool on)
{
    if (CLumoroMainFrame *f = frame())
        f->setSnapToGrid(on);
}
