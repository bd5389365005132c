/*
 * Shows the current album page and turns Windows messages into calls on a LumoroViewSite, which
 * reaches the document, book and frame. Mouse points go from client to logical to page coordinates
 * before the site gets them. Painting takes two steps: OnDraw only marks the damaged page area,
 * and the draw timer then renders it in slices through renderStep. recalcLayout is the one place
 * that recomputes zoom, scroll bars, page origin and rulers together, so zoom and size changes go
 * through it, while scrolling shifts the origin along one axis. The press and layout flags are
 * static and so shared by all views.
 */
#include "album/ui/CLumoroView.h"

#include "album/model/AlbumHelpers.h"
#include "album/model/CLumoroApp.h"
#include "album/model/UnitTags.h"
#include "album/model/win32/AlbumWindows.h"
#include "album/model/win32/CBookshelfWnd.h"
#include "album/ui/ViewIds.h"

#include <shellapi.h>

#include <algorithm>

IMPLEMENT_DYNCREATE(CLumoroView, CView)

bool CLumoroView::leftPressActive = false;
// Set when a right press went to the site, so that the matching release goes there too even if the
// tool state has changed in between.
bool CLumoroView::rightPressForwarded = false;
// True while recalcLayout runs; a nested call sees it and returns at once.
bool CLumoroView::layoutBusy = false;
// Not owned: whoever installs it must keep it alive, or install null, for as long as views use it.
LumoroViewSite *CLumoroView::defaultSite = nullptr;

namespace {

// Commands of the text edits a double click opens.
constexpr UINT kCmdEditShapeText = ID_VIEW_SHAPE_TEXT_EDIT;
constexpr UINT kCmdEditTextFrame = ID_VIEW_TEXT_FRAME_EDIT;
constexpr UINT kCmdEditLogoText = ID_VIEW_LOGO_EDIT;

// The registered class of every album view, kept for the process.
CString &viewClassName()
{
    // Built on the first call and empty until Create has registered the class, which is how Create
    // knows that it still has to.
    static CString name;
    return name;
}

ViewLayout::Point toLayout(CPoint p) { return ViewLayout::Point{p.x, p.y}; }

ViewLayout::Size sizeOf(const RECT &r) { return ViewLayout::Size{r.right - r.left, r.bottom - r.top}; }

} // namespace

CLumoroView::CLumoroView() = default;

// The view owns the shelf object. The pointer is null when OnCreate never ran or failed to create
// the child, and the delete then does nothing.
CLumoroView::~CLumoroView() { delete shelf; }

// Looks for a site in the order override, process-wide default, own document site. The last is a
// member, so the result is not null here. It is looked up afresh in each handler, so a site
// installed later takes effect with the next message.
LumoroViewSite *CLumoroView::site() const
{
    if (siteOverride)
        return siteOverride;
    return defaultSite ? defaultSite : &docSite;
}

void CLumoroView::setDefaultSite(LumoroViewSite *s) { defaultSite = s; }

// The class name passed in is ignored: the view always uses its own registered class. CS_DBLCLKS
// in it is what makes Windows send the double clicks OnLButtonDblClk relies on.
BOOL CLumoroView::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id,
                         void *context)
{
    CString &cls = viewClassName();
    if (cls.IsEmpty())
        // No class cursor: the view sets one on every mouse move.
        cls = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr,
                                  static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
    return CView::Create(cls, windowName, style, rect, parent, id, context);
}

BOOL CLumoroView::PreCreateWindow(CREATESTRUCTA &cs) { return CView::PreCreateWindow(cs); }

void CLumoroView::OnPrepareDC(CDC *dc, CPrintInfo *printInfo)
{
    if (dc && dc->IsPrinting())
        return;
    CView::OnPrepareDC(dc, printInfo);
}

// The layout comes before the fresh tool and the timer, so the first tick already draws with a
// valid zoom and page origin. DragAcceptFiles is what lets WM_DROPFILES reach OnDropFiles.
void CLumoroView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    recalcLayout();
    if (LumoroViewSite *s = site(); s && s->hasBook())
        s->setFreshTool();
    startDrawTimer();
    DragAcceptFiles(TRUE);
}

// Hint 1 with an open book means a full new layout and a fresh tool. Any other hint only brings
// the shelf in line with the frame mode and wakes the timer when there is a page to show.
void CLumoroView::OnUpdate(CView *, LPARAM hint, CObject *)
{
    LumoroViewSite *s = site();
    if (hint == 1 && s && s->hasBook()) {
        recalcLayout();
        s->setFreshTool();
    }
    updateShelfVisibility();
    if (hasPageToShow(s))
        startDrawTimer();
}

// A book alone is not enough: both page sides must be above zero. OnTimer uses the same test to
// stop the timer that OnUpdate uses to start it, so the two agree.
bool CLumoroView::hasPageToShow(LumoroViewSite *s)
{
    if (!s || !s->hasBook())
        return false;
    const CSize size = s->pageSize();
    return size.cx > 0 && size.cy > 0;
}

// The application tells the draw timer's ticks by this id.
static_assert(CLumoroView::kDrawTimer == CLumoroApp::kViewDrawTimer, "the view's draw timer");

// May be called at any time: a running timer is left alone, and without a window nothing happens.
// The flag is set only when SetTimer succeeds, so after a failure the next call tries again.
void CLumoroView::startDrawTimer()
{
    if (!drawTimerOn && GetSafeHwnd() && SetTimer(kDrawTimer, kTimerMs))
        drawTimerOn = true;
}

void CLumoroView::OnDraw(CDC *dc)
{
    // Frame mode 1 is the mode in which the shelf is hidden and the page is visible; in any other
    // mode there is no page area to mark.
    LumoroViewSite *s = site();
    if (!dc || dc->IsPrinting() || !s || s->frameMode() != 1)
        return;
    CRect box;
    dc->GetClipBox(&box);
    if (box.IsRectEmpty())
        return;
    // A CRect is laid out as two points, top left and bottom right, so both corners convert in one
    // call.
    dc->DPtoLP(reinterpret_cast<LPPOINT>(&box), 2);
    const CRect pageRect = clientRectToPage(box);
    if (s->hasBook()) {
        // Windows counts the area as painted once the paint message ends. Passing it to the site
        // keeps it for the next timer ticks, and the timer may have stopped, so it is started
        // again.
        s->invalidatePageRect(pageRect);
        startDrawTimer();
    }
}

// ---- conversions --------------------------------------------------------------

CLumoroView::PointF CLumoroView::clientToPage(CPoint client) const
{
    PointF p;
    ViewLayout::clientToPage(client.x, client.y, toLayout(pageOrigin), zoom, p.x, p.y);
    return p;
}

CRect CLumoroView::clientRectToPage(const CRect &client) const
{
    const int in[4] = {client.left, client.top, client.right, client.bottom};
    int out[4];
    // Goes through plain int arrays in the order left, top, right, bottom, and uses the origin and
    // zoom of the last layout or scroll.
    ViewLayout::clientRectToPage(in, toLayout(pageOrigin), zoom, out);
    return CRect(out[0], out[1], out[2], out[3]);
}

// Each flag adds a test to that of an open document, and both page flags also require a book. The
// current page must lie from 0 to count - 1: with 4 pages, index 3 passes and 4 fails. Commands
// call this first because the later calls on the site rely on that page.
bool CLumoroView::hasCurrentPage(LumoroViewSite *s, bool needBook, bool needPages, bool needCurrentPage)
{
    if (!s || !s->hasDocument())
        return false;
    if (needBook && !s->hasBook())
        return false;
    if (needPages && (!s->hasBook() || s->pageCount() <= 0))
        return false;
    if (needCurrentPage && (!s->hasBook() || s->currentPageIndex() < 0 || s->currentPageIndex() >= s->pageCount()))
        return false;
    return true;
}

CPoint CLumoroView::toLogical(CPoint p)
{
    // OnPrepareDC is run on the temporary DC so that the point converts with the same mapping that
    // renderStep draws with.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&p);
    return p;
}

// ---- layout -----------------------------------------------------------------------

void CLumoroView::recalcLayout()
{
    LumoroViewSite *s = site();
    // Leaves everything as it was when there is no book or window, or when a layout is already
    // running.
    if (layoutBusy || !s || !s->hasBook() || !GetSafeHwnd())
        return;
    // Showing and hiding the bars sends WM_SIZE, which comes back here.
    struct Busy {
        Busy() { layoutBusy = true; }
        ~Busy() { layoutBusy = false; }
    } busy;
    // The zoom is read from and written to the current page's display cache, so without one there
    // is nothing to lay out. Returning here still clears layoutBusy, through the destructor of
    // busy.
    if (!s->currentPageHasCache())
        return;

    ViewLayout::Input in;
    CRect r;
    GetClientRect(&r);
    in.client = sizeOf(r);
    // A minimised window has an empty client area; the last good layout is kept for its return.
    if (in.client.cx < 1 || in.client.cy < 1)
        return;
    in.autoFit = autoFit;
    const CSize page = s->pageSize();
    in.pageSize = ViewLayout::Size{page.cx, page.cy};
    in.zoom = s->displayZoom();
    in.scrollCentre = toLayout(scrollCentre);
    const DWORD style = GetStyle();
    // The present state of the bars is taken from the window style before anything is shown or
    // hidden, as the computation is given the state before the change.
    in.hBarBefore = (style & WS_HSCROLL) != 0;
    in.vBarBefore = (style & WS_VSCROLL) != 0;
    // The client size is measured for all four combinations of bars, because showing one bar
    // shrinks the room along the other axis and can make the second one necessary.
    getClientRectForScrollBars(this, r, false, false);
    in.noBars = sizeOf(r);
    getClientRectForScrollBars(this, r, true, false);
    in.hBarOnly = sizeOf(r);
    getClientRectForScrollBars(this, r, false, true);
    in.vBarOnly = sizeOf(r);
    getClientRectForScrollBars(this, r, true, true);
    in.bothBars = sizeOf(r);

    // The computation works on the input alone; window and site are touched only after it reports
    // success, so a refused layout leaves no half-changed state.
    const ViewLayout::Result out = ViewLayout::compute(in);
    if (!out.done)
        return;

    // Auto-fit shows the whole page, so both bars go and their positions return to 0. The fitted
    // zoom is stored in the site, where currentZoom and the zoom commands read it.
    if (autoFit) {
        ShowScrollBar(SB_BOTH, FALSE);
        SetScrollPos(SB_HORZ, 0, FALSE);
        SetScrollPos(SB_VERT, 0, FALSE);
        s->setDisplayZoom(out.zoomExact);
    } else {
        ShowScrollBar(SB_HORZ, out.hBar.shown);
        ShowScrollBar(SB_VERT, out.vBar.shown);
        // A hidden bar keeps no range: setting one would show it again.
        const struct {
            int bar;
            const ViewLayout::Bar &b;
        } bars[] = {{SB_HORZ, out.hBar}, {SB_VERT, out.vBar}};
        for (const auto &e : bars) {
            if (!e.b.shown)
                continue;
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            si.nMin = e.b.min;
            si.nMax = e.b.max;
            si.nPage = static_cast<UINT>(e.b.page);
            si.nPos = e.b.pos;
            SetScrollInfo(e.bar, &si, TRUE);
        }
    }
    zoom = out.zoom;
    // Gives -1 when the zoom falls between the steps, as a fitted zoom often does; zoomIn and
    // zoomOut then search for the neighbouring step instead of counting from this one.
    zoomIndex = ViewLayout::stepOf(autoFit ? out.zoomExact : in.zoom);
    // The centre is stored as the layout returned it and goes in again as input next time, so the
    // viewed spot carries over from one layout to the next.
    scrollCentre = CPoint(out.scrollCentre.x, out.scrollCentre.y);
    pageOrigin = CPoint(out.pageOrigin.x, out.pageOrigin.y);
    if (autoFit) {
        s->setViewMargins(out.margins[0], out.margins[1], out.margins[2], out.margins[3]);
        s->setRulerOrigin(zoom, 100, out.rulerOriginX, out.rulerOriginY);
    } else {
        s->setRulerOrigin(zoom, 100, out.rulerOriginX, out.rulerOriginY);
        s->setViewMargins(out.margins[0], out.margins[1], out.margins[2], out.margins[3]);
    }
    // Paints what is already invalid now, while layoutBusy is still set, so a size message raised
    // on the way cannot start a second layout.
    UpdateWindow();
}

// ---- painting -----------------------------------------------------------------------

bool CLumoroView::renderStep(int budget)
{
    LumoroViewSite *s = site();
    if (!s || !s->hasDocument() || !s->hasBook() || !GetSafeHwnd())
        return false;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CSize page = s->pageSize();
    return s->drawPageStep(&dc, pageOrigin, CRect(0, 0, page.cx, page.cy), budget);
}

bool CLumoroView::invalidateAll()
{
    if (GetSafeHwnd())
        Invalidate(TRUE);
    return false;
}

void CLumoroView::OnTimer(UINT_PTR id)
{
    if (id != kDrawTimer) {
        CView::OnTimer(id);
        return;
    }
    LumoroViewSite *s = site();
    // The timer and its flag must change together: if the flag stayed true after KillTimer,
    // startDrawTimer would refuse to start the timer again and the page would stop updating.
    if (!hasPageToShow(s)) {
        KillTimer(kDrawTimer);
        drawTimerOn = false;
        return;
    }
    // A slice may take up to 50 ms though the timer is set to 20 ms. Timer messages do not pile up
    // in the queue, so a slow page delays ticks without building a backlog. The site's idle work
    // follows the drawing.
    renderStep(kTickBudgetMs);
    s->idleStep();
}

// ---- creation and the bookshelf -----------------------------------------------------

int CLumoroView::OnCreate(LPCREATESTRUCT cs)
{
    // Returning -1 from here makes Windows give up creating the view window.
    if (CView::OnCreate(cs) == -1)
        return -1;
    // The shelf starts with no size; OnSize stretches it over the whole client area.
    shelf = new CBookshelfWnd;
    if (!shelf->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
                       kShelfId)) {
        // The pointer is cleared along with the object, since OnSize, updateShelfVisibility and
        // the destructor all go by it.
        delete shelf;
        shelf = nullptr;
        return -1;
    }
    if (LumoroViewSite *s = site())
        shelf->setRootFolder(s->albumRoot());
    return 0;
}

void CLumoroView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    // When the layout shows or hides a bar, this handler is entered again from inside this call,
    // and the inner recalcLayout returns at once because layoutBusy is set.
    recalcLayout();
    if (shelf && shelf->GetSafeHwnd())
        shelf->MoveWindow(0, 0, cx, cy, TRUE);
}

void CLumoroView::updateShelfVisibility()
{
    LumoroViewSite *s = site();
    if (!s || !shelf || !shelf->GetSafeHwnd())
        return;
    // Mode 1 is page editing, so the shelf is hidden and disabled. Mode 0 shows it, with its
    // content refreshed before it appears. Any other mode leaves it as it is.
    switch (s->frameMode()) {
    case 1:
        shelf->ShowWindow(SW_HIDE);
        shelf->EnableWindow(FALSE);
        break;
    case 0:
        shelf->refresh();
        shelf->ShowWindow(SW_SHOW);
        shelf->EnableWindow(TRUE);
        break;
    default:
        break;
    }
}

// ---- input --------------------------------------------------------------------------

void CLumoroView::OnLButtonDown(UINT, CPoint point)
{
    // Cleared first, so a press that is turned down for want of a book cannot leave an older press
    // active and let OnLButtonUp send a release without its press.
    leftPressActive = false;
    LumoroViewSite *s = site();
    if (!s || !s->hasBook())
        return;
    const PointF p = clientToPage(toLogical(point));
    // Kept in page coordinates for OnLButtonUp, which puts the objects back here when the drag
    // ends outside the view.
    lastPressPoint = p;
    s->pointerDown(p);
    leftPressActive = true;
}

void CLumoroView::OnMouseMove(UINT, CPoint point)
{
    LumoroViewSite *s = site();
    if (!s)
        return;
    point = toLogical(point);
    // The move goes to the site before the cursor is chosen, so the cursor, the status texts and
    // the ruler marks reflect the state after the move.
    if (s->hasBook())
        s->pointerMove(clientToPage(point));
    updateCursor(point);
    s->updateStatusTexts();
    s->trackRulerCursor();
}

void CLumoroView::OnLButtonUp(UINT, CPoint point)
{
    // Ignores a release whose press did not reach the site. A double click sends down, up, double
    // click, up: the third message does not set the flag, so the last release ends here.
    if (!leftPressActive)
        return;
    leftPressActive = false;
    LumoroViewSite *s = site();
    if (!s || !s->hasBook())
        return;
    point = toLogical(point);
    // Besides setting the cursor this tells where a drag ended: 0 for a normal release, 1 over
    // another page in the page list, 3 elsewhere outside the view.
    const int r = updateCursor(point);
    if (r == 0) {
        s->pointerUp(clientToPage(point));
        return;
    }
    // The drag left the view: the dragged objects drop back where the press
    // began, and over another page of the page list they move there. The
    // host takes one drag move per idle step: without one between, the move
    // back would still wait and the release would keep the objects where
    // the drag last had them.
    s->pointerMove(lastPressPoint);
    s->idleStep();
    s->pointerUp(lastPressPoint);
    // The objects are back at their old place before they move to the other page. Example: page 2
    // is current and the drag ends over entry 5 of the list; updateCursor gives 1, the hit test
    // gives 5, and the selection moves to page 5. With result 3 the drop back is all that happens.
    if (r == 1 && s->pageList()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        const int index = s->pageListHitTest(screen);
        if (index >= 0)
            s->moveSelectionToPage(index);
    }
}

void CLumoroView::OnLButtonDblClk(UINT, CPoint)
{
    LumoroViewSite *s = site();
    if (!s || !s->hasBook())
        return;
    // The array holds one category for each selected unit, so only a selection of exactly one unit
    // opens an editor.
    QZ::Array<uint32_t> categories;
    s->selectedCategories(categories);
    if (categories.size() != 1)
        return;
    UINT command = 0;
    switch (categories[0]) {
    case kCategoryLogo: command = kCmdEditLogoText; break;
    case kCategoryShapeText: command = kCmdEditShapeText; break;
    case kCategoryTextObject: command = kCmdEditTextFrame; break;
    default: return;
    }
    // Sent through the main frame as if chosen from a menu, so the edit takes the same route as
    // the command itself. SendMessage returns only when the command has been handled.
    if (CWnd *main = s->mainFrame())
        main->SendMessage(WM_COMMAND, command, 0);
}

void CLumoroView::OnRButtonDown(UINT, CPoint point)
{
    // While the left button drags, right clicks are ignored, both press and release, so no menu
    // opens in the middle of a drag.
    if (leftPressActive)
        return;
    rightPressForwarded = false;
    LumoroViewSite *s = site();
    if (!s || !s->hasBook())
        return;
    // The site gets the press only when a tool aid or a running tracking wants it. Otherwise
    // nothing happens until the release opens the context menu.
    if (s->aidEngaged() || s->hostTracking()) {
        rightPressForwarded = true;
        s->rightDown(clientToPage(toLogical(point)));
    }
}

void CLumoroView::OnRButtonUp(UINT, CPoint point)
{
    if (leftPressActive)
        return;
    LumoroViewSite *s = site();
    if (!s || !s->hasBook())
        return;
    point = toLogical(point);
    // The flag covers a press that itself ended the tracking: the site still gets the release, and
    // no menu pops up after it.
    if (s->aidEngaged() || s->hostTracking() || rightPressForwarded) {
        s->rightUp(clientToPage(point));
        rightPressForwarded = false;
        return;
    }
    showContextMenu(point);
}

// No selection and several units have menus of their own, whatever the categories are. A single
// unit is matched by its category, and 0 for an unknown one makes showContextMenu do nothing.
int CLumoroView::contextMenuFor(const QZ::Array<uint32_t> &categories)
{
    if (categories.count == 0)
        return IDR_VIEW_MENU_NONE;
    if (categories.count > 1)
        return IDR_VIEW_MENU_SEVERAL;
    switch (categories[0]) {
    case kCategoryPicture:
        return IDR_VIEW_MENU_PICTURE;
    case kCategoryImage:
        return IDR_VIEW_MENU_IMAGE;
    case kCategoryPhoto:
        return IDR_VIEW_MENU_PHOTO;
    case kCategoryLogo:
        return IDR_VIEW_MENU_LOGO;
    case kCategoryEmptyCell:
        return IDR_VIEW_MENU_EMPTY_CELL;
    case kCategoryShapeText:
        return IDR_VIEW_MENU_SHAPE_TEXT;
    case kCategoryTextObject:
        return IDR_VIEW_MENU_TEXT_FRAME;
    default:
        return 0;
    }
}

void CLumoroView::showContextMenu(CPoint client)
{
    LumoroViewSite *s = site();
    if (!hasCurrentPage(s, true, true, true))
        return;
    QZ::Array<uint32_t> categories;
    s->selectedCategories(categories);
    const int menu = contextMenuFor(categories);
    if (menu == 0)
        return;
    // The menu is tracked in screen coordinates, while the callers pass a client point.
    CPoint screen = client;
    ClientToScreen(&screen);
    trackContextMenu(menu, screen);
}

void CLumoroView::trackContextMenu(int menuId, CPoint screen)
{
    // LoadMenu gives a menu bar whose first entry is the pop-up to show. Destroying the bar frees
    // the pop-up as well, so the one DestroyMenu at the end serves every path past the null test.
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(menuId));
    if (!menu)
        return;
    HMENU popup = ::GetSubMenu(menu, 0);
    CFrameWnd *frame = GetParentFrame();
    if (popup && frame)
        ::TrackPopupMenu(popup, TPM_LEFTBUTTON, screen.x, screen.y, 0, frame->GetSafeHwnd(), nullptr);
    ::DestroyMenu(menu);
}

// From the keyboard there is no mouse point, so the menu opens at the top left corner of the
// client area.
void CLumoroView::OnContextMenuKey() { showContextMenu(CPoint(0, 0)); }

void CLumoroView::OnUpdateContextMenuKey(CCmdUI *ui) { ui->Enable(hasCurrentPage(site(), true, true, true)); }

void CLumoroView::OnKeyDown(UINT key, UINT repeat, UINT)
{
    if (LumoroViewSite *s = site(); s && s->hasBook())
        s->keyDown(static_cast<int>(key), static_cast<int>(repeat));
}

void CLumoroView::OnKeyUp(UINT key, UINT repeat, UINT)
{
    if (LumoroViewSite *s = site(); s && s->hasBook())
        s->keyUp(static_cast<int>(key), static_cast<int>(repeat));
}

// ---- cursor -------------------------------------------------------------------------

int CLumoroView::updateCursor(CPoint client)
{
    LumoroViewSite *s = site();
    if (!s)
        return 0;
    // Asked on every call, since the kind can change with each pointer move.
    const int kind = s->cursorKind();
    int resource = 0;        // a cursor resource of the program
    LPCSTR system = nullptr; // or a system cursor
    int result = 0;
    switch (kind) {
    case 0: {
        // Tool kinds 1 to 9 match nine cursor resources in a row: kind 1 takes the first, kind 4
        // the first plus 3. The resource ids must stay consecutive and in tool order.
        const int tool = s->currentToolKind();
        if (tool == 0)
            system = IDC_ARROW;
        else if (tool >= 1 && tool <= 9)
            resource = IDC_VIEW_TOOL_CURSOR_FIRST + tool - 1;
        else
            return 0; // left as it is
        break;
    }
    case 2: resource = 139; break;
    case 3: resource = 140; break;
    case 4: system = IDC_WAIT; break;
    case 1026:
        // Without a running drag, or with an aid engaged, this kind only sets cursor 143 and the
        // result stays 0, so a release is handled as a normal one.
        if (!s->aidEngaged() && s->hostTracking()) {
            result = dragExitTarget(client, s->currentPageIndex());
            // dragExitTarget here gives 0, 1 or 3, but it is virtual and an override may give 2.
            // That shows the same cursor as 1, while OnLButtonUp then only drops the objects back.
            resource = result == 1 || result == 2 ? 139 : result == 3 ? 140 : 143;
        } else {
            resource = 143;
        }
        break;
    case 1027: resource = 144; break;
    case 1028:
    case 1031: resource = 142; break;
    case 1029: resource = 141; break;
    case 1030: resource = 145; break;
    case 1032: resource = 146; break;
    case 1033: resource = 143; break;
    default: system = IDC_ARROW; break;
    }
    // System cursors are loaded with a null instance, the program's own from its resources. When
    // loading fails the present cursor stays.
    HCURSOR cursor = system ? ::LoadCursorA(nullptr, system)
                            : ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(resource));
    if (cursor)
        ::SetCursor(cursor);
    return result;
}

int CLumoroView::dragExitTarget(CPoint client, int currentPage)
{
    CRect r;
    GetClientRect(&r);
    // Tested first, so a point inside the view counts as an ordinary drag even where another
    // window of the frame lies over it. PtInRect leaves out the right and bottom edges.
    if (r.PtInRect(client))
        return 0;
    LumoroViewSite *s = site();
    CWnd *frame = s ? s->mainFrame() : nullptr;
    if (!frame || !frame->GetSafeHwnd())
        return 3;
    CPoint screen = client;
    ClientToScreen(&screen);
    CRect frameRect;
    frame->GetWindowRect(&frameRect);
    // From here the tests use screen coordinates, because the frame and the page list are separate
    // windows with their own client origins.
    if (!frameRect.PtInRect(screen))
        return 3;
    CWnd *list = s->pageList();
    if (!list || !list->GetSafeHwnd())
        return 3;
    CRect listRect;
    list->GetWindowRect(&listRect);
    if (listRect.PtInRect(screen)) {
        const int index = s->pageListHitTest(screen);
        // The current page does not count as a target, as the objects are on it already; neither
        // does a spot without an entry, which gives -1. Both end in 3.
        if (index != -1 && index != currentPage)
            return 1;
    }
    return 3;
}

// ---- dropped files ------------------------------------------------------------------

void CLumoroView::OnDropFiles(HDROP drop)
{
    LumoroViewSite *s = site();
    // Index 0xFFFFFFFF asks for the number of files. Without a current page the count is taken as
    // 0, so the drop is released and nothing is placed.
    const UINT count = hasCurrentPage(s, true, true, true) ? ::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) : 0;
    if (count == 0) {
        ::DragFinish(drop);
        return;
    }
    POINT at{0, 0};
    ::DragQueryPoint(drop, &at);
    s->bringFrameToFront();
    CStringArray paths;
    for (UINT i = 0; i < count; ++i) {
        // The length first: a longer path would come back cut to the buffer
        // and name another file.
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        // The buffer holds MAX_PATH, 260, characters with the closing zero, so a path of 259 is
        // the longest taken. Longer or empty ones are skipped and the other files still go in.
        if (length < 1 || length > MAX_PATH - 1)
            continue;
        char buffer[MAX_PATH];
        const UINT read = ::DragQueryFileA(drop, i, buffer, MAX_PATH);
        if (read >= 1 && read <= MAX_PATH - 1)
            paths.Add(CString(buffer, static_cast<int>(read)));
    }
    // All paths are copied out before placing begins. When every file was skipped the page stays
    // untouched, and the drop handle is released either way.
    if (paths.GetSize() > 0)
        placeDroppedFiles(*s, this, paths, clientToPage(CPoint(at)));
    ::DragFinish(drop);
}

void CLumoroView::placeDroppedFiles(LumoroViewSite &s, CWnd *owner, const CStringArray &paths, const PointF &at)
{
    const int n = static_cast<int>(paths.GetSize());
    // What lies under the drop point decides the mode: with a unit there, files go into frames;
    // without one, every file is placed with no target.
    QZ::FStroke::Unit *hit = s.unitAt(at);
    QZ::Array<QZ::FStroke::Unit *> frames;
    int f = 0;
    if (hit) {
        // Taken once: a frame filled by this drop stays in the list.
        s.emptyFrames(frames);
        const int length = static_cast<int>(frames.size());
        // Starts at the end of the list and moves to the hit frame when that one is empty. A unit
        // that is not an empty frame leaves f at length, so the first file already turns the page.
        f = length;
        for (int i = 0; i < length; ++i)
            if (frames[i] == hit) {
                f = i;
                break;
            }
    }
    const int length = static_cast<int>(frames.size());
    s.beginProgress(owner, 0, n - 1, 0);
    for (int i = 0; i < n; ++i) {
        // stripFolder changes its argument, so it works on a copy; the full path is still needed
        // for the caption and the placement.
        CString name = paths[i];
        stripFolder(name);
        s.setProgress(CString("写真の追加中 ： ") + name, i);
        const CString caption = s.captionPath(paths[i]);
        QZ::FStroke::Unit *target = nullptr;
        if (hit) {
            // Example with three empty frames and a drop on the second: f starts at 1, files 0 and
            // 1 fill frames 1 and 2, file 2 finds f equal to 3 and turns the page, and file 3 is
            // past the list and follows on that page. Files after the list go in with no target.
            if (f < length) {
                target = frames[f];
            } else if (f == length) {
                const int current = s.currentPageIndex();
                // The last page is not turned to. With 10 pages, page 7 moves on to 8, but from
                // page 8 a page is appended instead of going to page 9.
                if (current < s.pageCount() - 2)
                    s.setCurrentPage(current + 1);
                else
                    s.appendPage();
            }
            ++f;
        }
        s.placePhotoFile(paths[i], caption, target);
    }
    s.endProgress();
}

// ---- zoom -----------------------------------------------------------------------------

double CLumoroView::currentZoom() const
{
    LumoroViewSite *s = site();
    return s ? s->displayZoom() : 0.0;
}

void CLumoroView::setZoomStep(int step)
{
    LumoroViewSite *s = site();
    // Without a current page there is no display cache to hold a zoom, so the mode and the zoom
    // stay as they are.
    if (!hasCurrentPage(s, true, true, true))
        return;
    {
        CWaitCursor wait;
        // Step -1 only switches the mode; recalcLayout then works out the fitted zoom. A step from
        // the table is stored in the site first, since recalcLayout reads the zoom back from
        // there. Any other number leaves auto-fit but keeps the zoom.
        if (step == -1) {
            autoFit = true;
        } else {
            autoFit = false;
            if (step >= 0 && step < ViewLayout::kZoomStepCount)
                s->setDisplayZoom(ViewLayout::zoomStep(step));
        }
        recalcLayout();
        // The whole client area is marked and painted at once. That paint only records the damage,
        // and the timer draws the page at the new zoom.
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// From a step to its neighbour; from a zoom between the steps (auto-fit)
// to the nearest step beyond it.
void CLumoroView::zoomIn()
{
    // Step numbers fall as the zoom grows, so zooming in goes from 3 to 2 and stays at 0.
    setZoomStep(zoomIndex >= 0 ? std::max(zoomIndex - 1, 0) : ViewLayout::stepAbove(currentZoom()));
}

void CLumoroView::zoomOut()
{
    // The opposite way: from 3 to 4, and the last step, count - 1, stays where it is.
    setZoomStep(zoomIndex >= 0 ? std::min(zoomIndex + 1, ViewLayout::kZoomStepCount - 1)
                               : ViewLayout::stepBelow(currentZoom()));
}

void CLumoroView::OnZoomAuto() { setZoomStep(-1); }
// Greyed while auto-fit is on, since choosing it again would change nothing.
void CLumoroView::OnUpdateZoomAuto(CCmdUI *ui) { ui->Enable(!autoFit); }
void CLumoroView::OnZoomIn() { zoomIn(); }
void CLumoroView::OnUpdateZoomIn(CCmdUI *ui) { ui->Enable(hasCurrentPage() && ViewLayout::canZoomIn(currentZoom())); }
void CLumoroView::OnZoomOut() { zoomOut(); }
void CLumoroView::OnUpdateZoomOut(CCmdUI *ui)
{
    // Without a current page the command stays enabled and does nothing.
    ui->Enable(!hasCurrentPage() || ViewLayout::canZoomOut(currentZoom()));
}

// ---- scrolling ------------------------------------------------------------------------

void CLumoroView::scrollAxisMessage(int bar, UINT code, UINT pos)
{
    // A hidden bar keeps the range it had: the page fits along that axis
    // and stays where the layout put it.
    if (!(GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)))
        return;
    // Position, range and page are read back from the bar, so the step is worked out from the
    // values recalcLayout set there.
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    if (!GetScrollInfo(bar, &si, SIF_ALL))
        return;
    const int next = ViewLayout::scrollPosition(code, si.nPos, si.nMin, si.nMax, si.nPage, static_cast<int>(pos));
    SetScrollPos(bar, next, TRUE);
    LumoroViewSite *s = site();
    // Only the scrolled axis changes. Centre and origin are worked on in local copies and written
    // back together, and the next layout starts from the new centre.
    if (hasCurrentPage(s, true, true, true)) {
        CRect r;
        GetClientRect(&r);
        const double z = currentZoom();
        const bool h = bar == SB_HORZ;
        int centre = h ? scrollCentre.x : scrollCentre.y, origin = h ? pageOrigin.x : pageOrigin.y;
        ViewLayout::scrollAxis(h ? r.Width() : r.Height(), next, z, centre, origin);
        (h ? scrollCentre.x : scrollCentre.y) = centre;
        (h ? pageOrigin.x : pageOrigin.y) = origin;
    }
    // The ruler starts at the page position at the view's edge, which is the negated origin
    // divided by the zoom: an origin of -200 at zoom 0.5 gives 400. The test also guards the
    // division.
    if (s && zoom > 0)
        s->setRulerOrigin(zoom, 100, -pageOrigin.x / static_cast<double>(zoom),
                          -pageOrigin.y / static_cast<double>(zoom));
    Invalidate(TRUE);
}

void CLumoroView::OnHScroll(UINT code, UINT pos, CScrollBar *) { scrollAxisMessage(SB_HORZ, code, pos); }

void CLumoroView::OnVScroll(UINT code, UINT pos, CScrollBar *) { scrollAxisMessage(SB_VERT, code, pos); }

// The wheel scrolls the page list under the pointer, not the page itself. FALSE means the message
// was not used: Shift or Ctrl held, no list window, the pointer outside it, or no vertical bar to
// scroll.
BOOL CLumoroView::OnMouseWheel(UINT keys, short delta, CPoint screen)
{
    if (keys & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    LumoroViewSite *s = site();
    CWnd *list = s ? s->pageList() : nullptr;
    if (!list || !list->GetSafeHwnd())
        return FALSE;
    CRect r;
    list->GetWindowRect(&r);
    if (!r.PtInRect(screen))
        return FALSE;
    // A scroll-bar control of the list's own, or its window bar.
    HWND bar = nullptr;
    // Walks the list's direct children of class ScrollBar and takes the first that is vertical and
    // enabled.
    for (HWND child = ::FindWindowExA(list->GetSafeHwnd(), nullptr, "ScrollBar", nullptr); child;
         child = ::FindWindowExA(list->GetSafeHwnd(), child, "ScrollBar", nullptr))
        if ((::GetWindowLongA(child, GWL_STYLE) & SBS_VERT) && ::IsWindowEnabled(child)) {
            bar = child;
            break;
        }
    const bool barControl = bar != nullptr;
    if (!barControl && !(list->GetStyle() & WS_VSCROLL))
        return FALSE;
    // Three lines is the value kept if the system setting cannot be read.
    UINT lines = 3;
    ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // One notch down is a delta of -120, which with 3 lines gives 3. MulDiv rounds to the nearest
    // whole number, so a fine delta of -10 gives 0 and sends nothing.
    const int n = ::MulDiv(-delta, static_cast<int>(lines), 120);
    int code = -1;
    // WHEEL_PAGESCROLL becomes -1 when cast to int and turns the sign of n round, so the direction
    // is taken from delta here.
    if (n == -1 || lines == WHEEL_PAGESCROLL)
        code = delta <= 0 ? SB_LINEDOWN : SB_LINEUP;
    else if (n > 0)
        code = SB_LINEDOWN;
    else if (n < 0)
        code = SB_LINEUP;
    // One line message is sent however large n is: 3 lines a notch still move the list by one
    // step. A scroll-bar control is named by its handle in the last parameter, while a window's
    // own bar must give 0.
    if (code >= 0)
        list->SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), barControl ? reinterpret_cast<LPARAM>(bar) : 0);
    return TRUE;
}

// Routes window messages and commands to the handlers. Some commands share one update handler, as
// to front, to back and lock share OnUpdateOrder, so a change to such a handler affects all of
// them.
BEGIN_MESSAGE_MAP(CLumoroView, CView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_DROPFILES()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_COMMAND(ID_VIEW_ZOOM_AUTO, OnZoomAuto)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_AUTO, OnUpdateZoomAuto)
ON_COMMAND(ID_VIEW_ZOOM_IN, OnZoomIn)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN, OnUpdateZoomIn)
ON_COMMAND(ID_VIEW_ZOOM_OUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT, OnUpdateZoomOut)
ON_COMMAND(ID_VIEW_CONTEXT_MENU, OnContextMenuKey)
ON_UPDATE_COMMAND_UI(ID_VIEW_CONTEXT_MENU, OnUpdateContextMenuKey)
ON_COMMAND(ID_VIEW_IMPORT_MEMORY, OnImportMemory)
ON_COMMAND(ID_VIEW_IMPORT_FOLDER, OnImportFolder)
ON_COMMAND(ID_VIEW_IMPORT_FILES, OnImportFiles)
ON_UPDATE_COMMAND_UI(ID_VIEW_IMPORT_MEMORY, OnUpdateImport)
ON_UPDATE_COMMAND_UI(ID_VIEW_IMPORT_FOLDER, OnUpdateImport)
ON_UPDATE_COMMAND_UI(ID_VIEW_IMPORT_FILES, OnUpdateImport)
// The edit commands (CLumoroViewEdit.cpp).
ON_COMMAND(ID_VIEW_EDIT_UNDO, OnEditUndo)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_UNDO, OnUpdateEditUndo)
ON_COMMAND(ID_VIEW_EDIT_REDO, OnEditRedo)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_REDO, OnUpdateEditRedo)
ON_COMMAND(ID_VIEW_EDIT_CUT, OnEditCut)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_CUT, OnUpdateEditCut)
ON_COMMAND(ID_VIEW_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_COPY, OnUpdateEditCopy)
ON_COMMAND(ID_VIEW_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(ID_VIEW_EDIT_DUPLICATE, OnEditDuplicate)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_DUPLICATE, OnUpdateEditDuplicate)
ON_COMMAND(ID_VIEW_EDIT_CLEAR, OnEditClear)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_CLEAR, OnUpdateEditClear)
ON_COMMAND(ID_VIEW_EDIT_SELECT_ALL, OnEditSelectAll)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_SELECT_ALL, OnUpdateEditSelectAll)
ON_COMMAND(ID_VIEW_EDIT_SELECT_NONE, OnEditSelectNone)
ON_UPDATE_COMMAND_UI(ID_VIEW_EDIT_SELECT_NONE, OnUpdateEditSelectNone)
ON_COMMAND(ID_VIEW_MARKER_INSERT, OnMarkerInsert)
ON_UPDATE_COMMAND_UI(ID_VIEW_MARKER_INSERT, OnUpdateMarkerInsert)
ON_COMMAND(ID_VIEW_MARKER_EDIT, OnMarkerEdit)
ON_UPDATE_COMMAND_UI(ID_VIEW_MARKER_EDIT, OnUpdateMarkerEdit)
ON_COMMAND(ID_VIEW_MARKER_REMOVE, OnMarkerRemove)
ON_UPDATE_COMMAND_UI(ID_VIEW_MARKER_REMOVE, OnUpdateMarkerRemove)
ON_COMMAND(ID_VIEW_GRID, OnGrid)
ON_UPDATE_COMMAND_UI(ID_VIEW_GRID, OnUpdateGrid)
ON_COMMAND(ID_VIEW_SNAP, OnSnap)
ON_UPDATE_COMMAND_UI(ID_VIEW_SNAP, OnUpdateSnap)
ON_COMMAND(ID_VIEW_PREVIOUS_PAGE, OnPreviousPage)
ON_UPDATE_COMMAND_UI(ID_VIEW_PREVIOUS_PAGE, OnUpdatePreviousPage)
ON_COMMAND(ID_VIEW_NEXT_PAGE, OnNextPage)
ON_UPDATE_COMMAND_UI(ID_VIEW_NEXT_PAGE, OnUpdateNextPage)
ON_COMMAND(ID_VIEW_CENTRE, OnCentre)
ON_UPDATE_COMMAND_UI(ID_VIEW_CENTRE, OnUpdateCentre)
ON_COMMAND(ID_VIEW_CENTRE_ANY, OnCentreAny)
ON_UPDATE_COMMAND_UI(ID_VIEW_CENTRE_ANY, OnUpdateCentreAny)
// The text edits (CLumoroViewText.cpp).
ON_COMMAND(ID_VIEW_SHAPE_TEXT_EDIT, OnShapeTextEdit)
ON_UPDATE_COMMAND_UI(ID_VIEW_SHAPE_TEXT_EDIT, OnUpdateShapeTextEdit)
ON_COMMAND(ID_VIEW_TEXT_FRAME_EDIT, OnTextFrameEdit)
ON_UPDATE_COMMAND_UI(ID_VIEW_TEXT_FRAME_EDIT, OnUpdateTextFrameEdit)
ON_COMMAND(57609, OnAlbumPrint)
ON_UPDATE_COMMAND_UI(57609, OnUpdateAlbumPrint)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
ON_COMMAND(ID_VIEW_INSERT_PHOTO_FRAME, OnInsertPhotoFrame)
ON_UPDATE_COMMAND_UI(ID_VIEW_INSERT_PHOTO_FRAME, OnUpdateInsertPhotoFrame)
ON_COMMAND(ID_VIEW_INSERT_TEXT_FRAME, OnInsertTextFrame)
ON_UPDATE_COMMAND_UI(ID_VIEW_INSERT_TEXT_FRAME, OnUpdateInsertText)
ON_COMMAND(ID_VIEW_INSERT_SHAPE_TEXT, OnInsertShapeText)
ON_UPDATE_COMMAND_UI(ID_VIEW_INSERT_SHAPE_TEXT, OnUpdateInsertText)
ON_COMMAND(ID_VIEW_LOGO_INSERT, OnLogoInsert)
ON_UPDATE_COMMAND_UI(ID_VIEW_LOGO_INSERT, OnUpdateLogoInsert)
ON_COMMAND(ID_VIEW_LOGO_EDIT, OnLogoEdit)
ON_UPDATE_COMMAND_UI(ID_VIEW_LOGO_EDIT, OnUpdateLogoEdit)
ON_COMMAND(ID_VIEW_EXTERNAL_EDIT, OnExternalEdit)
ON_UPDATE_COMMAND_UI(ID_VIEW_EXTERNAL_EDIT, OnUpdateExternalEdit)
ON_COMMAND(ID_VIEW_THUMBNAIL_QUALITY, OnThumbnailQuality)
ON_UPDATE_COMMAND_UI(ID_VIEW_THUMBNAIL_QUALITY, OnUpdateThumbnailQuality)
ON_COMMAND(ID_VIEW_PHOTO_PROPERTY, OnPhotoProperty)
ON_UPDATE_COMMAND_UI(ID_VIEW_PHOTO_PROPERTY, OnUpdatePhotoProperty)
ON_COMMAND(ID_VIEW_ALIGN_IN_PAGE, OnAlignInPage)
ON_UPDATE_COMMAND_UI(ID_VIEW_ALIGN_IN_PAGE, OnUpdateAlignInPage)
ON_COMMAND(ID_VIEW_DISTRIBUTE_IN_PAGE, OnDistributeInPage)
ON_UPDATE_COMMAND_UI(ID_VIEW_DISTRIBUTE_IN_PAGE, OnUpdateDistributeInPage)
ON_COMMAND(ID_VIEW_FIT, OnFit)
ON_UPDATE_COMMAND_UI(ID_VIEW_FIT, OnUpdateFit)
ON_COMMAND(ID_VIEW_TO_FRONT, OnToFront)
ON_UPDATE_COMMAND_UI(ID_VIEW_TO_FRONT, OnUpdateOrder)
ON_COMMAND(ID_VIEW_TO_BACK, OnToBack)
ON_UPDATE_COMMAND_UI(ID_VIEW_TO_BACK, OnUpdateOrder)
ON_COMMAND(ID_VIEW_LOCK, OnLock)
ON_UPDATE_COMMAND_UI(ID_VIEW_LOCK, OnUpdateOrder)
ON_COMMAND(ID_VIEW_UNLOCK, OnUnlock)
ON_UPDATE_COMMAND_UI(ID_VIEW_UNLOCK, OnUpdateUnlock)
ON_COMMAND(ID_VIEW_REVERT_PHOTO, OnRevertPhoto)
ON_UPDATE_COMMAND_UI(ID_VIEW_REVERT_PHOTO, OnUpdateRevertPhoto)
ON_COMMAND(ID_VIEW_RESET_SIZE, OnResetSize)
ON_UPDATE_COMMAND_UI(ID_VIEW_RESET_SIZE, OnUpdateResetSize)
ON_COMMAND(ID_VIEW_BITMAP_FRAME, OnBitmapFrame)
ON_UPDATE_COMMAND_UI(ID_VIEW_BITMAP_FRAME, OnUpdateBitmapFrame)
ON_COMMAND(ID_VIEW_BITMAP_FRAME_REMOVE, OnBitmapFrameRemove)
ON_UPDATE_COMMAND_UI(ID_VIEW_BITMAP_FRAME_REMOVE, OnUpdateBitmapFrameRemove)
ON_COMMAND(ID_VIEW_CLIP_PHOTO, OnClipPhoto)
ON_UPDATE_COMMAND_UI(ID_VIEW_CLIP_PHOTO, OnUpdateClipPhoto)
ON_COMMAND(ID_VIEW_FLIP_VERTICAL, OnFlipVertical)
ON_UPDATE_COMMAND_UI(ID_VIEW_FLIP_VERTICAL, OnUpdateFlip)
ON_COMMAND(ID_VIEW_FLIP_HORIZONTAL, OnFlipHorizontal)
ON_UPDATE_COMMAND_UI(ID_VIEW_FLIP_HORIZONTAL, OnUpdateFlip)
ON_COMMAND(ID_VIEW_ROTATE_180, OnRotate180)
ON_UPDATE_COMMAND_UI(ID_VIEW_ROTATE_180, OnUpdateRotate)
ON_COMMAND(ID_VIEW_ROTATE_LEFT, OnRotateLeft)
ON_UPDATE_COMMAND_UI(ID_VIEW_ROTATE_LEFT, OnUpdateRotate)
ON_COMMAND(ID_VIEW_ROTATE_RIGHT, OnRotateRight)
ON_UPDATE_COMMAND_UI(ID_VIEW_ROTATE_RIGHT, OnUpdateRotate)
ON_COMMAND(ID_VIEW_ROTATE_FREE, OnRotateFree)
ON_UPDATE_COMMAND_UI(ID_VIEW_ROTATE_FREE, OnUpdateRotate)
ON_COMMAND(ID_VIEW_ROTATE_ANGLE, OnRotateAngle)
ON_UPDATE_COMMAND_UI(ID_VIEW_ROTATE_ANGLE, OnUpdateRotate)
ON_COMMAND(ID_VIEW_SCALE, OnScale)
ON_UPDATE_COMMAND_UI(ID_VIEW_SCALE, OnUpdateScale)
ON_COMMAND(ID_VIEW_MESH, OnMesh)
ON_UPDATE_COMMAND_UI(ID_VIEW_MESH, OnUpdateDeform)
END_MESSAGE_MAP()
