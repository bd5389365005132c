// The album view's edit commands on a real album of the generated data (a
// cover with one photo cell, an inner page with six cells and their
// captions, a back cover), sent to a frame whose active view is the album
// view: undo with an engaged aid, paste points by page kind, duplicates
// that get records of their own, markers, grid and snap, page navigation,
// centring, the tool bar's states, and a drag of a photo out of the view
// onto another page of the page list, which the view carries out through
// the frame's cut, paste and centring commands. Then the arrange commands:
// new frames and texts, fitting, order and lock, resetting, scaling and
// turning, reverting and clipping photos, bitmap frames and mesh patterns,
// each one undo step whose redo gives the page record back byte for byte.
#include "album/dialogs/CDlgArrangeRotValue.h"
#include "album/dialogs/CDlgArrangeZoomValue.h"
#include "album/dialogs/CDlgBmpFrame.h"
#include "album/dialogs/CDlgBookMark.h"
#include "album/dialogs/CDlgPhotoClip.h"
#include "album/dialogs/CDlgPosLabel.h"
#include "album/dialogs/resource.h"
#include "album/dialogs/CDlgSmallValues.h"
#include "album/dialogs/CDlgPhotoProperty.h"
#include "album/dialogs/MeshPtnDlg.h"
#include "album/model/AlbumBitmaps.h"
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CAlbumPage.h"
#include "album/model/CAlbumPhotoInfo.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroGlobalEnv.h"
#include "album/model/UnitTags.h"
#include "album/model/YUndo.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/LumoroToolBar.h"
#include "album/ui/ViewIds.h"
#include "framework/bitmap/base/FBitmap.h"
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/bitmap/planes/FBitmapMLT.h"
#include "framework/bitmap/files/QZF.h"
#include "framework/render/StrokeViewTmp.h"
#include "framework/bitmap/records/BitmapCopy.h"
#include "framework/core/BuffArc.h"
#include "framework/core/QZGlobal.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AttrBitmap.h"
#include "framework/stroke/AttrColor.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/Pt.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/stroke/UnitMesh.h"
#include "framework/tools/PinselAids.h"
#include "framework/tools/YCmdBase.h"
#include "tests/album/model/AlbumDocFixture.h"
#include "tests/album/ui/RecordingViewSite.h"
#include "tests/tools/StrokeDocKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using AlbumTest::captionUnit;
using AlbumTest::dataPath;
using AlbumTest::startImageLibrary;

using QZ::FStroke::Unit;

// Takes a snapshot of the page's units whose category matches the mask; tests pass 0xFFFFFFFF
// where they want every category. The pointers still belong to the page's document, so callers
// free nothing, and the list must be taken anew after a command that adds, removes or reorders
// units.
std::vector<Unit *> unitsOf(CAlbumPage *page, uint32_t mask)
{
    QZ::Array<Unit *> units;
    collectLayerUnits(page->getVectorDocument(), units, mask);
    return std::vector<Unit *>(units.begin(), units.end());
}

// The same kind of snapshot as unitsOf, limited to the selection. Tests use it to get hold of what
// a command has just made, because pasting, duplicating and inserting leave the new units
// selected.
std::vector<Unit *> selectedOf(CAlbumPage *page, uint32_t mask)
{
    QZ::Array<Unit *> units;
    getSelectedUnits(page->getVectorDocument(), units, mask);
    return std::vector<Unit *>(units.begin(), units.end());
}

// Exactly these units selected, with the guide lists the commands ask.
void selectOnly(CAlbumPage *page, std::initializer_list<Unit *> units)
{
    QZ::FStroke::Basis *doc = page->getVectorDocument();
    // deselectAll and select hand back an object that the caller owns. Deleting it here, instead
    // of giving it to the page's undo control, lets a test set up its selection without adding a
    // step to the counts it compares later.
    delete doc->deselectAll(true);
    for (Unit *u : units)
        delete doc->select(u, false, false);
    // Comes after the last select, because the guide lists are built from the finished selection.
    // A test that asks for a command's state before this call would be asking about the earlier
    // selection.
    doc->rebuildGuides();
}

// The bounds as the unit itself reports them. They are not always the box of its corner points:
// the scaling test expects 321 units here for a photo whose corners lie 320 apart, so size checks
// on meshes use cornersOf instead.
QZ::FloatRect boundsOf(Unit *unit)
{
    QZ::FloatRect r;
    return unit->bounds(r);
}

float centreX(Unit *u)
{
    const QZ::FloatRect r = boundsOf(u);
    return (r.left + r.right) / 2;
}
float centreY(Unit *u)
{
    const QZ::FloatRect r = boundsOf(u);
    return (r.top + r.bottom) / 2;
}

// The recording site with the book's own answers where the commands and the
// mouse reach the book.
class EditSite : public QZTest::RecordingViewSite {
public:
    // Keeps a reference, so the book has to outlive the site; the fixture's TearDown drops the
    // site while the document that holds the book is still there. realBook gives the recording
    // base class the same book.
    explicit EditSite(CAlbumBook &book) : theBook(book) { realBook = &book; }
    int pageCount() override { return theBook.getPageCount(); }
    int currentPageIndex() override { return theBook.getCurrentPageIndex(); }
    CSize pageSize() override
    {
        int w = 0, h = 0;
        theBook.getPageSize(w, h);
        return CSize(w, h);
    }
    // displayZoom below reads the cache's scale without asking whether there is a cache, so this
    // answer has to be true before the zoom is requested.
    bool currentPageHasCache() override { return theBook.getCurrentPage()->getViewCache() != nullptr; }
    double displayZoom() override { return theBook.getCurrentPage()->getViewCache()->scale(); }
    void setDisplayZoom(double z) override { theBook.setDisplayZoom(z); }
    // Paints nothing and answers false, so the view's own window stays without page pixels in
    // these tests. The one test that looks at pixels draws the page into a memory bitmap through
    // CAlbumPage::drawView.
    bool drawPageStep(CDC *, CPoint, const CRect &, int) override { return false; }
    void idleStep() override
    {
        ++idleSteps;
        theBook.idleStep();
    }
    bool setCurrentPage(int index) override
    {
        // Noted before the book acts, so the log keeps the request even if the book refuses it.
        // The navigation test compares the whole log and depends on this exact wording.
        note("setCurrentPage " + std::to_string(index));
        return theBook.setCurrentPage(index, true);
    }
    void pointerDown(const PointF &p) override
    {
        // As with the other two pointer calls, the point is written to the log first and then
        // passed on to the real book, so a test can check both what the view asked for and what
        // the book's units did in response.
        note(point("down", p));
        theBook.pointerDown(p.x, p.y, 0xFFFF, 0, -1);
    }
    void pointerUp(const PointF &p) override
    {
        note(point("up", p));
        theBook.pointerUp(p.x, p.y, 0xFFFF, 0, -1);
    }
    void pointerMove(const PointF &p) override
    {
        note(point("move", p));
        theBook.pointerMove(p.x, p.y, 0xFFFF, 0, -1);
    }
    int cursorKind() override { return theBook.cursorKind(); }
    bool aidEngaged() override { return theBook.engagedAid() != nullptr; }
    // Tracking can come from two places: the engaged aid, or the book's current command when no
    // aid is tracking. Either pointer may be null between gestures, so each is tested before it is
    // asked.
    bool hostTracking() override
    {
        QZ::Pinsel::Aid *a = theBook.engagedAid();
        return (a && a->isTracking()) || (theBook.command && theBook.command->isTracking());
    }
    // Uses the view's real static routine and gives it the fixture's frame. The cut, paste and
    // centring therefore travel as commands through CommandFrame and back to the view, and are not
    // done by a shortcut in the test.
    bool moveSelectionToPage(int index) override
    {
        note("moveSelectionToPage " + std::to_string(index));
        return CLumoroView::moveSelectionToPage(theBook, index, frame);
    }
    // As the main frame does: into every page's display cache.
    void setGridSpacingX(float s) override
    {
        // The base class call writes the log entry that the grid test compares; the loop then
        // stores the value in the caches. Each page's cache has its own copy, so setting just the
        // current page's would lose the grid on turning the page. The three setters below work the
        // same way.
        RecordingViewSite::setGridSpacingX(s);
        forEachCache([s](QZ::CacheView &c) { c.gridStepX = s; });
    }
    void setGridSpacingY(float s) override
    {
        RecordingViewSite::setGridSpacingY(s);
        forEachCache([s](QZ::CacheView &c) { c.gridStepY = s; });
    }
    void setGridVisible(bool on) override
    {
        RecordingViewSite::setGridVisible(on);
        forEachCache([on](QZ::CacheView &c) { c.showGrid = on; });
    }
    void setSnapToGrid(bool on) override
    {
        RecordingViewSite::setSnapToGrid(on);
        forEachCache([on](QZ::CacheView &c) { c.snapToGrid = on; });
    }
    // Answers for the colour panel with whatever the test has put in the three fields below.
    // Removing a bitmap frame reads them: a width of 4 comes back as pen extents of 2 and 2, and
    // an opacity of 32768 as about 0.5.
    bool colourPanelValues(QZ::WRGBColor &c, int &opacity, float &width) override
    {
        c = panelColour;
        opacity = panelOpacity;
        width = panelWidth;
        return true;
    }
    // Colour channels and opacity run from 0 to 65535 here, so the default is a fully opaque red.
    QZ::WRGBColor panelColour{65535, 0, 0, 65535};
    int panelOpacity = 65535;
    float panelWidth = 4.0f;
    // Applies f to the display cache of each page and passes over pages that have none, so the
    // setters can be called whatever pages have been shown so far.
    template <class F>
    void forEachCache(F f)
    {
        for (int i = 0; i < theBook.getPageCount(); ++i)
            if (QZ::CacheView *c = theBook.getPage(i)->getViewCache())
                f(*c);
    }

    CAlbumBook &theBook;
};

// The marker and grid dialogs answered by the test: what they were shown,
// and what they give back (or a cancel).
class EditView : public CLumoroView {
public:
    // What the dialog was opened with is copied out before anything is overwritten, so a test can
    // check the values shown even when it answers with a cancel. On a cancel the dialog's fields
    // keep the values they came with.
    bool runMarkerDialog(CDlgBookMark &d) override
    {
        shownLabel = static_cast<const char *>(d.m_text);
        shownColour = d.m_color;
        if (!answerOk)
            return false;
        d.m_text = answerLabel.c_str();
        d.m_color = answerColour;
        return true;
    }
    // An OK switches both the grid and snapping on, whatever the dialog was opened with; the
    // spacing is the one value a test chooses. Spacing is in millimetres on this side.
    bool runGridDialog(CDlgGridSetup &d) override
    {
        shownGrid = d.m_gridSize;
        shownShow = d.m_showGrid;
        shownSnap = d.m_snap;
        if (!answerOk)
            return false;
        d.m_gridSize = answerGrid;
        d.m_showGrid = 1;
        d.m_snap = 1;
        return true;
    }
    // The arrange dialogs: the hook fills the dialog and answers; without
    // one every dialog is cancelled.
    bool runArrangeDialog(CDialog &d) override
    {
        // Counted before the hook is asked, so a cancelled dialog counts as well. That is how the
        // test of disabled commands can show that no dialog was opened at all.
        ++arrangeDialogs;
        return onDialog ? onDialog(d) : false;
    }
    // The temporary mask and the file handed to the external editor are directed to paths that the
    // derived fixtures place in the test's own directory. Tests then look for exactly these files
    // to check that they are removed again.
    CString clipMaskPath() override { return maskPath; }
    CString externalEditPath() override { return editPath; }
    // Collects the text in place of a message box, which would wait for a person and stop the test
    // run.
    void showMessage(const char *text, UINT) override { messages.push_back(text); }
    bool runThumbnailDialog(CDlgPhotoInfo &d) override
    {
        // The quality shown is kept before the hook may change it. Without a hook the dialog
        // counts as cancelled, the same convention as for the arrange dialogs.
        shownQuality = d.m_quality;
        return onQuality ? onQuality(d) : false;
    }
    std::function<bool(CDlgPhotoInfo &)> onQuality;
    int shownQuality = -1;
    std::vector<std::string> messages;
    CString editPath;
    std::function<bool(CDialog &)> onDialog;
    int arrangeDialogs = 0;
    CString maskPath;
    bool answerOk = true;
    std::string answerLabel, shownLabel;
    QZ::WRGBColor answerColour, shownColour;
    // The shown values start at -1, which no opened dialog would leave there, so a test that
    // expects a real value fails if the dialog was not run.
    float answerGrid = 0, shownGrid = -1;
    int shownShow = -1, shownSnap = -1;
};

// Compares all four components, including extra, so a colour that differs just in its fourth
// channel counts as different.
bool same(const QZ::WRGBColor &a, const QZ::WRGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.extra == b.extra;
}

// Both fields start at -1, which means that no handler has answered. The fixture's enabled() takes
// that as not enabled, while a test comparing with FALSE insists that a handler really switched
// the command off.
struct Probe : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    void SetCheck(int c) override { checked = c; }
    BOOL enabled = -1;
    int checked = -1;
};

// The frame's page list stand-in: a window left of the view.
class ListWnd : public CWnd {};

// The main window: every command it is sent is recorded (and shown to the
// hook) before it goes its way to the view.
class CommandFrame : public CFrameWnd {
public:
    // The hook runs before the command is dispatched, so what it reads from the book is the state
    // the command starts from. The test of moving a selection relies on this: at the cut it still
    // sees the old page as the current one.
    BOOL OnCommand(WPARAM w, LPARAM l) override
    {
        const int id = LOWORD(w);
        commands.push_back(id);
        if (onCommand)
            onCommand(id);
        return CFrameWnd::OnCommand(w, l);
    }
    std::vector<int> commands;
    std::function<void(int)> onCommand;
};

// Messages until the queue is empty.
void pump()
{
    // Takes messages for all windows of this thread, since no window is named, and returns as soon
    // as none is waiting. Handlers that post further messages are served in the same loop.
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

// Builds a real three-page album, a main frame, a page list 200 pixels wide on its left and the
// album view on its right. Tests send commands to the frame or mouse messages to the view, then
// look at the book's units, the undo counts, the site's log and the answers the view has
// collected. The derived fixtures add temporary paths, dialogs and outside programs to the same
// set-up.
class EditCommands : public AlbumTest::AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        // Runs once for each fixture class, derived ones included. The environment is a
        // function-local static because init is given its address: the object has to stay alive
        // for later suites and is built just once.
        ASSERT_TRUE(startImageLibrary());
        static LumoroGlobalEnv env;
        QZ::QZGlobal::init(&env, -1);
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        // Microsoft Foundation Classes need their module handle and state before the first window
        // is made. A test program does not pass through the usual application start, so this is
        // done by hand.
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        // Size and templates have to be set before OnNewDocument, which builds the pages from
        // them. With the 0.254 mm per unit used by the grid and margin tests, 1170 x 826 units are
        // about 297 x 210 mm.
        side.settings.pageWidth = 1170;
        side.settings.pageHeight = 826;
        side.settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        side.settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        side.settings.backTemplate = CString();
        photo = dataPath("Texture\\Page\\T01_0001\\1009001.png");
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        // The tests address pages by fixed index: 0 is the cover, 1 the inner page and 2 the back
        // cover.
        ASSERT_EQ(book->getPageCount(), 3);
        // Photos placed from here on are recorded with a smaller thumbnail than the 320 some tests
        // ask for; the thumbnail quality test therefore sets 320 itself before it starts.
        book->setPhotoResolution(64);
        // The select tool is what turns presses and drags on the page into selections and moves.
        // Its command object is a member of the fixture, so it stays alive as long as the book may
        // use the tool.
        book->setTool(select.build());

        site = std::make_unique<EditSite>(*book);
        // The frame and the view are made with new and have no delete in the fixture: a CFrameWnd
        // and a CView free themselves when their windows are destroyed. The list is a plain CWnd
        // and can be a member.
        frame = new CommandFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "edit commands",
                                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 640, nullptr, nullptr));
        // The frame is made the application's main window for the length of the test and taken out
        // again in TearDown, so that the framework does not keep a pointer to a frame that is
        // gone.
        app.m_pMainWnd = frame;
        site->frame = frame;
        ASSERT_TRUE(list.CreateEx(0, AfxRegisterWndClass(0), "pages", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 640),
                                  frame, 1003));
        site->list = &list;
        // Three rows of the list, one page each.
        site->hitTest = [this](CPoint screen) {
            // Works in screen coordinates and gives the row by whole division: 100 pixels below
            // the top is row 0 and 300 is row 1. Anything outside the list gives -1, which stands
            // for no page.
            CRect r;
            list.GetWindowRect(&r);
            return r.PtInRect(screen) ? (screen.y - r.top) / 200 : -1;
        };
        view = new EditView;
        // The site is set before the window is created, because creating a window already sends it
        // messages and the view gets its answers about the book from the site.
        view->setSite(site.get());
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 900, 640), frame, 100));
        // The active view is where the frame sends commands and state queries first. Without this
        // the menu commands in the tests would not reach the view.
        frame->SetActiveView(view, FALSE);
        // Called by hand because the view is created directly and not by a document template,
        // which would normally make this call once the frame is ready.
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        // The hook goes first, since it may hold references to local variables of a test body that
        // has already returned, and destroying windows can still send commands.
        frame->onCommand = nullptr;
        // The frame has to forget the view before the view's window is destroyed, because
        // destroying it also frees the view object. After the next line the view pointer must not
        // be used.
        frame->SetActiveView(nullptr, FALSE);
        view->DestroyWindow();
        list.DestroyWindow();
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        // Empties the queue of what destroying the windows, the main window among them, has left
        // behind, so the next test does not start by handling old messages.
        pump();
        site.reset();
        AlbumRoot::TearDown();
    }

    // The command as the menu sends it: through the frame.
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // Asks for a command's state along the route a menu uses when it opens: an update notification
    // to the frame, which passes it to the active view. The result holds both the enabled state
    // and the check mark.
    Probe state(UINT id)
    {
        Probe p;
        p.m_nID = id;
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }
    bool enabled(UINT id) { return state(id).enabled == TRUE; }
    // Each page has an undo control of its own, so a count must be read for the page on which the
    // step is expected. Tests compare counts before and after instead of using absolute numbers.
    int undoable(int page) { return book->getPage(page)->getUndoControl()->undoableCount(); }
    // Makes the page current and fills its first empty cell. Each call uses up one cell, so the
    // page must still have one, and a second call on the same page takes the next. The unit keeps
    // its address, and its caption has the same tag id.
    Unit *placePhoto(int page)
    {
        EXPECT_TRUE(book->setCurrentPage(page, true));
        Unit *cell = unitsOf(book->getCurrentPage(), kCategoryEmptyCell)[0];
        EXPECT_TRUE(book->placePhotoFile(photo, CString(), CString(), false, false, cell));
        return cell; // the cell unit is the photo now
    }
    // The client point of a page point.
    CPoint client(float x, float y)
    {
        // Scales by the view's zoom, rounds and adds the page's origin: at a zoom of 0.5 a page x
        // of 585 gives 293 pixels to the right of the origin. Origin and zoom come from the last
        // layout, which is why tests call recalcLayout first.
        return CPoint(view->pageOrigin.x + static_cast<int>(std::lround(x * view->zoom)),
                      view->pageOrigin.y + static_cast<int>(std::lround(y * view->zoom)));
    }
    void post(UINT message, WPARAM w, CPoint p)
    {
        // The casts to 16 bits keep negative coordinates intact when the two are packed into one
        // parameter; a release at x = -100, left of the view, depends on it. The message is posted
        // and then pumped, so it has been fully handled on return.
        view->PostMessage(message, w, MAKELPARAM(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
        pump();
    }
    // The screen's pointer over a client point of the view: a move the
    // system makes up from it (at capture, for one) then changes nothing.
    void pointerOver(CPoint at)
    {
        // Converts its own copy of the point, so the caller's client coordinates stay as they were
        // for the messages that follow.
        view->ClientToScreen(&at);
        ::SetCursorPos(at.x, at.y);
        pump();
    }
    // A drag with the left button from `press` past the drag threshold to
    // `release`, in client coordinates of the view.
    void drag(CPoint press, CPoint release)
    {
        // The pointer is set down first, then the button goes down, and two moves of 20 and 60
        // pixels start the drag before it goes on to its end. A release outside the view is then
        // the end of a drag already under way and not of a click.
        pointerOver(press);
        post(WM_LBUTTONDOWN, MK_LBUTTON, press);
        post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 20, press.y));
        post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 60, press.y));
        post(WM_MOUSEMOVE, MK_LBUTTON, release);
        post(WM_LBUTTONUP, 0, release);
    }

    // The document owns the book, so the book pointer is valid as long as this member is. Being
    // declared first, the document is also destroyed after the members below it.
    CLumoroDoc doc;
    CAlbumBook *book = nullptr;
    CString photo;
    YCmdSelect select;
    std::unique_ptr<EditSite> site;
    CommandFrame *frame = nullptr;
    ListWnd list;
    EditView *view = nullptr;
};

TEST_F(EditCommands, PastePointAndVisibleSideFollowThePageKind)
{
    // The paste points are built from truncated integers. On a width of 1170 the half is 585 and
    // the quarter 292, which gives 585 + 292 = 877 on the cover and 585 - 292 = 293 on the back
    // cover. The visible side is not truncated: 1171 gives 585.5. These are exact comparisons, so
    // a change of rounding shows up.
    const struct {
        int kind, width, height;
        float x, y, left, right;
    } cases[] = {
        {CAlbumPage::kCover, 1170, 826, 877, 413, 585, 1170},
        {CAlbumPage::kInnerPage, 1170, 826, 585, 413, 0, 1170},
        {CAlbumPage::kBackCover, 1170, 826, 293, 413, 0, 585},
        // Integer halves: 1171 / 2 = 585, 585 / 2 = 292.
        {CAlbumPage::kCover, 1171, 827, 877, 413, 585.5f, 1171},
        {CAlbumPage::kBackCover, 1171, 827, 293, 413, 0, 585.5f},
    };
    for (const auto &c : cases) {
        const CLumoroView::PointF p = CLumoroView::pastePoint(c.kind, c.width, c.height);
        EXPECT_EQ(p.x, c.x) << c.kind << " " << c.width;
        EXPECT_EQ(p.y, c.y) << c.kind << " " << c.width;
        const QZ::FloatRect r = CLumoroView::visibleSide(c.kind, c.width, c.height);
        EXPECT_TRUE(r.isValid());
        EXPECT_EQ(r.left, c.left) << c.kind;
        EXPECT_EQ(r.right, c.right) << c.kind;
        EXPECT_EQ(r.top, 0.0f);
        EXPECT_EQ(r.bottom, static_cast<float>(c.height));
    }
}

TEST_F(EditCommands, APastedPhotoGetsARecordOfItsOwnInOneStep)
{
    // Copies once from the inner page and pastes on all three pages, the source page included. A
    // paste must not share the original's record anywhere, or a later change to one photo's record
    // would reach the other.
    Unit *original = placePhoto(1);
    const uint32_t originalId = getUnitTagId(original);
    selectOnly(book->getCurrentPage(), {original});
    ASSERT_TRUE(enabled(ID_VIEW_EDIT_COPY));
    command(ID_VIEW_EDIT_COPY);
    for (int index : {0, 1, 2}) {
        ASSERT_TRUE(book->setCurrentPage(index, true));
        CAlbumPage *page = book->getCurrentPage();
        const int before = undoable(index);
        ASSERT_TRUE(enabled(ID_VIEW_EDIT_PASTE)) << index;
        command(ID_VIEW_EDIT_PASTE);
        // Pasting leaves the new unit as the whole selection, which is how it is found. Its
        // address then serves to tell that it has gone after the undo.
        const std::vector<Unit *> pasted = selectedOf(page, kCategoryPhoto);
        ASSERT_EQ(pasted.size(), 1u) << index;
        EXPECT_NE(pasted[0], original);
        const uint32_t id = getUnitTagId(pasted[0]);
        EXPECT_NE(id, originalId) << index;
        const CAlbumPhotoInfo *record = book->findPhotoInfo(static_cast<int32_t>(id));
        ASSERT_NE(record, nullptr) << index;
        // A new id alone would not be enough. The picture name has to differ as well and its file
        // has to exist, so the copy does not depend on the file of the photo it came from.
        EXPECT_NE(record->pictureName, book->findPhotoInfo(static_cast<int32_t>(originalId))->pictureName);
        EXPECT_TRUE(AlbumTest::exists(record->getOriginalPath(true)));
        // Paste and re-tagging undo as one step.
        EXPECT_EQ(undoable(index), before + 1) << index;
        command(ID_VIEW_EDIT_UNDO);
        // The pasted unit is looked for by address among the page's units and is not dereferenced,
        // since after the undo it no longer belongs to the page.
        const std::vector<Unit *> after = unitsOf(page, 0xFFFFFFFFu);
        EXPECT_EQ(std::count(after.begin(), after.end(), pasted[0]), 0) << index;
    }
}

// An aid that holds on until it is finished, and then commits its edit:
// the selection centred on the page.
class HoldingAid : public QZ::Pinsel::Aid {
public:
    // Stays engaged because it goes on asking for input, so a command that arrives meanwhile has
    // to deal with it. finish runs one arrange step over the whole inner page, which gives the
    // test an edit it can measure.
    explicit HoldingAid(void *page) : Aid(page) {}
    bool wantsInput() const override { return true; }
    void finish(QZ::Pinsel *host) override
    {
        ++finished;
        host->drafter.runAid(new QZ::FStroke::AidUnitArrange(view, QZ::FloatRect(0, 0, 1170, 826), 11));
    }
    // Static because the aid is handed over to the book when it is started; once it has finished,
    // the test has no object left that it may ask.
    static int finished;
};
int HoldingAid::finished = 0;

TEST_F(EditCommands, UndoWithAnEngagedAidCommitsItFirst)
{
    Unit *photoUnit = placePhoto(1);
    selectOnly(book->getCurrentPage(), {photoUnit});
    // The position before the aid is kept so that the second undo can be told from the first. The
    // first one has to move the photo to 585, the middle of a page 1170 wide, and the second has
    // to bring it back to x0.
    const float x0 = centreX(photoUnit);
    const int before = undoable(1);
    HoldingAid::finished = 0;
    // The aid is started without any input, so at the moment of the undo command there is an
    // engaged aid with nothing committed yet.
    book->startAid(new HoldingAid(book->getCurrentPage()), 0);
    ASSERT_NE(book->engagedAid(), nullptr);
    ASSERT_TRUE(enabled(ID_VIEW_EDIT_UNDO));
    command(ID_VIEW_EDIT_UNDO);
    // Committed, not undone: the photo is centred and that is a step.
    EXPECT_EQ(HoldingAid::finished, 1);
    EXPECT_EQ(book->engagedAid(), nullptr);
    EXPECT_NEAR(centreX(photoUnit), 585, 1.0f);
    EXPECT_EQ(undoable(1), before + 1);
    // With no aid engaged any more, the same command is now a plain undo and takes back the
    // centring that the first one committed. The photo's placement stays, because it is an earlier
    // step.
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_NEAR(centreX(photoUnit), x0, 1.0f);
    EXPECT_EQ(undoable(1), before);
    EXPECT_EQ(getUnitCategory(photoUnit), kCategoryPhoto) << "the placement is the next undo";
}

TEST_F(EditCommands, DuplicatingAPhotoWithItsCaptionGivesBothTheNewId)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    const uint32_t id = getUnitTagId(photoUnit);
    Unit *caption = nullptr;
    // A caption is tied to its photo by carrying the same tag id, and there is no other link to
    // follow. The same search is used wherever a test needs the caption of a photo.
    for (Unit *t : unitsOf(page, kCategoryTextObject))
        if (getUnitTagId(t) == id)
            caption = t;
    ASSERT_NE(caption, nullptr) << "the caption follows its photo";
    // A free text object (id 0) and an empty frame's caption come along.
    selectOnly(page, {photoUnit, caption});
    const int before = undoable(1);
    ASSERT_TRUE(enabled(ID_VIEW_EDIT_DUPLICATE));
    command(ID_VIEW_EDIT_DUPLICATE);
    const std::vector<Unit *> photos = selectedOf(page, kCategoryPhoto);
    const std::vector<Unit *> texts = selectedOf(page, kCategoryTextObject);
    ASSERT_EQ(photos.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(photos[0], photoUnit);
    EXPECT_NE(texts[0], caption);
    const uint32_t copyId = getUnitTagId(photos[0]);
    EXPECT_NE(copyId, id);
    // If the copied caption kept the old id, two captions would name the first photo and none the
    // copy. A caption edit or a later search by id would then reach the wrong text.
    EXPECT_EQ(getUnitTagId(texts[0]), copyId) << "the copied caption names the copy";
    EXPECT_EQ(getUnitTagId(caption), id) << "the original caption keeps its photo";
    const CAlbumPhotoInfo *record = book->findPhotoInfo(static_cast<int32_t>(copyId));
    const CAlbumPhotoInfo *first = book->findPhotoInfo(static_cast<int32_t>(id));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(record->pictureName, first->pictureName);
    // The two records have different picture names but files of equal content: the picture was
    // copied for the duplicate and not referred to twice.
    EXPECT_EQ(AlbumTest::readBytes(record->getOriginalPath(true)), AlbumTest::readBytes(first->getOriginalPath(true)));
    EXPECT_EQ(undoable(1), before + 1) << "duplicate and re-tagging are one step";
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(page, kCategoryPhoto).size(), 1u);
}

TEST_F(EditCommands, DuplicatingAnEmptyFrameGivesANewIdAndNoRecord)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    // An empty cell carries a tag id too, shared with its caption, though no photo record stands
    // behind it. The copy therefore needs an id that no other cell on the page has, while the
    // book's number of records has to stay the same.
    Unit *cell = unitsOf(page, kCategoryEmptyCell)[2];
    const uint32_t id = getUnitTagId(cell);
    selectOnly(page, {cell});
    const int records = book->getPhotoInfos().count;
    command(ID_VIEW_EDIT_DUPLICATE);
    const std::vector<Unit *> copies = selectedOf(page, kCategoryEmptyCell);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], cell);
    const uint32_t copyId = getUnitTagId(copies[0]);
    EXPECT_NE(copyId, 0u);
    EXPECT_NE(copyId, id);
    for (Unit *other : unitsOf(page, kCategoryEmptyCell)) {
        if (other != copies[0]) {
            EXPECT_NE(getUnitTagId(other), copyId);
        }
    }
    EXPECT_EQ(book->findPhotoInfo(static_cast<int32_t>(copyId)), nullptr);
    EXPECT_EQ(book->getPhotoInfos().count, records);
}

TEST_F(EditCommands, ClipboardAndSelectionCommandsFollowTheToolHost)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    selectOnly(page, {});
    // With nothing selected, the commands that act on a selection have to be off, while select all
    // stays available. Without that the user could not get from an empty selection to a full one
    // by menu.
    for (UINT id :
         {ID_VIEW_EDIT_CUT, ID_VIEW_EDIT_COPY, ID_VIEW_EDIT_DUPLICATE, ID_VIEW_EDIT_CLEAR, ID_VIEW_EDIT_SELECT_NONE})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_VIEW_EDIT_SELECT_ALL));
    command(ID_VIEW_EDIT_SELECT_ALL);
    EXPECT_EQ(selectedOf(page, 0xFFFFFFFFu).size(), unitsOf(page, 0xFFFFFFFFu).size());
    command(ID_VIEW_EDIT_SELECT_NONE);
    EXPECT_TRUE(selectedOf(page, 0xFFFFFFFFu).empty());
    // Sent directly while disabled: nothing happens.
    const size_t count = unitsOf(page, 0xFFFFFFFFu).size();
    // Calling the handlers directly goes round the framework's check for disabled commands. The
    // handlers have to test the selection themselves, and the unchanged number of units shows that
    // they do.
    view->OnEditClear();
    view->OnEditCut();
    EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).size(), count);
    selectOnly(page, {photoUnit});
    command(ID_VIEW_EDIT_CLEAR);
    EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).size(), count - 1);
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).size(), count);
    EXPECT_TRUE(enabled(ID_VIEW_EDIT_REDO));
    command(ID_VIEW_EDIT_REDO);
    EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).size(), count - 1);
    // The undo left exactly one step to redo, and taking it empties the redo side again.
    EXPECT_FALSE(enabled(ID_VIEW_EDIT_REDO));
}

TEST_F(EditCommands, ToolBarButtonsFollowTheSelection)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    selectOnly(page, {});
    // The states are read straight from the book, without a tool bar window. With nothing selected
    // pathCommand is already true, so it does not depend on the selection as the other four do.
    LumoroToolBar::States s = LumoroToolBar::readStates(book);
    EXPECT_TRUE(s.pathCommand);
    EXPECT_FALSE(s.canCut || s.canCopy || s.canArrange || s.canModify);
    selectOnly(page, {photoUnit});
    s = LumoroToolBar::readStates(book);
    EXPECT_TRUE(s.canCut);
    EXPECT_TRUE(s.canCopy);
    EXPECT_TRUE(s.canModify);
    EXPECT_TRUE(s.canArrange);
    // Pasting depends on the clipboard and not on the selection, so it is asked for after a copy
    // has been made.
    command(ID_VIEW_EDIT_COPY);
    EXPECT_TRUE(LumoroToolBar::readStates(book).canPaste);
}

TEST_F(EditCommands, MarkersStartFromTheDialogsDefaults)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    const QZ::WRGBColor yellow(65535, 65535, 0, 65535), red(65535, 0, 0, 65535), blue(0, 0, 65535, 65535);
    const std::string defaultLabel = "マーカー";
    // One row is one command together with the dialog's answer and the page expected afterwards.
    // The rows build on each other: each starts from the marker that the row before it left, so
    // they cannot be reordered or dropped one by one.
    struct Step {
        UINT command;
        bool ok;
        const char *answer;
        QZ::WRGBColor answerColour;
        // What the dialog was shown (none: no dialog) and the page after.
        const char *shown;
        QZ::WRGBColor shownColour;
        bool flag;
        const char *label;
        QZ::WRGBColor colour;
        bool modified;
    } steps[] = {
        {ID_VIEW_MARKER_INSERT, false, "x", red, defaultLabel.c_str(), yellow, false, defaultLabel.c_str(), yellow,
         false},
        {ID_VIEW_MARKER_INSERT, true, "旅行", red, defaultLabel.c_str(), yellow, true, "旅行", red, true},
        {ID_VIEW_MARKER_EDIT, false, "x", blue, "旅行", red, true, "旅行", red, false},
        {ID_VIEW_MARKER_EDIT, true, "海", blue, "旅行", red, true, "海", blue, true},
        {ID_VIEW_MARKER_REMOVE, true, "", red, nullptr, red, false, defaultLabel.c_str(), yellow, true},
        {ID_VIEW_MARKER_INSERT, true, "山", red, defaultLabel.c_str(), yellow, true, "山", red, true},
    };
    // The trace runs as follows: a cancelled insert keeps the defaults, an accepted one sets label
    // and flag, a cancelled edit keeps them, and an accepted edit replaces them. Removing restores
    // the default label and yellow, so the last insert is offered those again and not the label
    // that was removed.
    for (const Step &s : steps) {
        view->answerOk = s.ok;
        view->answerLabel = s.answer;
        view->answerColour = s.answerColour;
        view->shownLabel = "(none)";
        site->log.clear();
        command(s.command);
        const std::string what = std::to_string(s.command) + " " + s.answer;
        EXPECT_EQ(view->shownLabel, s.shown ? s.shown : "(none)") << what;
        if (s.shown) {
            EXPECT_TRUE(same(view->shownColour, s.shownColour)) << what;
        }
        EXPECT_EQ(page->markerFlag, s.flag) << what;
        EXPECT_EQ(std::string(static_cast<const char *>(page->markerLabel)), s.label) << what;
        EXPECT_TRUE(same(page->markerColour, s.colour)) << what;
        // A real change reports the album as modified exactly once and a cancel not at all. This
        // is the only trace a marker leaves for saving, since it makes no undo record.
        EXPECT_EQ(site->only("modified").size(), s.modified ? 1u : 0u) << what;
        // Markers leave no undo record.
        EXPECT_FALSE(page->canUndo()) << what;
        EXPECT_EQ(enabled(ID_VIEW_MARKER_INSERT), !page->markerFlag) << what;
        EXPECT_EQ(enabled(ID_VIEW_MARKER_EDIT), page->markerFlag) << what;
        EXPECT_EQ(enabled(ID_VIEW_MARKER_REMOVE), page->markerFlag) << what;
    }
}

TEST_F(EditCommands, GridSpacingGoesBetweenMillimetresAndPagePixels)
{
    view->answerOk = true;
    view->answerGrid = 10.0f;
    // Read before the command, because an OK overwrites the step in all caches. The first dialog
    // is then checked against this value times 0.254.
    const float gridBefore = book->getCurrentPage()->getViewCache()->gridStepX;
    site->log.clear();
    EXPECT_TRUE(enabled(ID_VIEW_GRID));
    EXPECT_EQ(state(ID_VIEW_GRID).checked, 0);
    command(ID_VIEW_GRID);
    EXPECT_NEAR(view->shownGrid, gridBefore * 0.254f, 1e-5f);
    // 10 mm divided by 0.254 mm per page unit is 39.37008 units. The text is made with to_string
    // from the same float, so that it matches the site's log entry digit for digit.
    const std::string px = std::to_string(39.37008f);
    // The whole log is compared, so the order counts too: both spacings, then visibility, then
    // snapping, with nothing else reported in between.
    EXPECT_EQ(site->log, (std::vector<std::string>{"gridX " + px, "gridY " + px, "gridVisible 1", "snap 1"}));
    for (int i = 0; i < book->getPageCount(); ++i)
        EXPECT_NEAR(book->getPage(i)->getViewCache()->gridStepX, 39.37008f, 1e-4f) << i;
    EXPECT_EQ(state(ID_VIEW_GRID).checked, 1);
    EXPECT_EQ(state(ID_VIEW_SNAP).checked, 1);
    // Reopened: 10 millimetres again; a cancel changes nothing.
    view->answerOk = false;
    site->log.clear();
    command(ID_VIEW_GRID);
    // Converting to page units and back has to give the user the 10 mm that were typed. Since the
    // answer is now a cancel, the log must stay empty.
    EXPECT_NEAR(view->shownGrid, 10.0f, 1e-5f);
    EXPECT_EQ(view->shownShow, 1);
    EXPECT_EQ(view->shownSnap, 1);
    EXPECT_TRUE(site->log.empty());
    // Snap toggles against the page's flag; grid and snap are no edit.
    command(ID_VIEW_SNAP);
    EXPECT_EQ(site->log, (std::vector<std::string>{"snap 0"}));
    EXPECT_EQ(state(ID_VIEW_SNAP).checked, 0);
    EXPECT_FALSE(book->getCurrentPage()->canUndo());
    EXPECT_TRUE(site->only("modified").empty());
}

TEST_F(EditCommands, PageNavigationStopsAtTheEnds)
{
    const struct {
        int from;
        bool previous, next;
    } cases[] = {{0, false, true}, {1, true, true}, {2, true, false}};
    for (const auto &c : cases) {
        ASSERT_TRUE(book->setCurrentPage(c.from, true));
        EXPECT_EQ(enabled(ID_VIEW_PREVIOUS_PAGE), c.previous) << c.from;
        EXPECT_EQ(enabled(ID_VIEW_NEXT_PAGE), c.next) << c.from;
        // Sent directly: only where enabled.
        site->log.clear();
        // The handlers are called directly, past the disabled state, so at the first and the last
        // page they must stop by themselves. A refused call is recognised by an empty log.
        view->OnPreviousPage();
        if (c.previous) {
            EXPECT_EQ(site->log,
                      (std::vector<std::string>{"setCurrentPage " + std::to_string(c.from - 1), "updateAllViews 1"}));
            EXPECT_EQ(book->getCurrentPageIndex(), c.from - 1);
            // After a page change the book's target has to be the new page's vector layer. If it
            // stayed on the old one, later edits would go to a page that is no longer shown.
            EXPECT_EQ(book->target, book->getPage(c.from - 1)->getVectorLayer()) << "the tool host is bound";
        } else {
            EXPECT_TRUE(site->log.empty()) << c.from;
        }
        // The call above may have moved to another page, so the starting page is set again before
        // the other direction is tried. The log is cleared afterwards, because it should hold just
        // what OnNextPage causes.
        ASSERT_TRUE(book->setCurrentPage(c.from, true));
        site->log.clear();
        view->OnNextPage();
        if (c.next) {
            EXPECT_EQ(book->getCurrentPageIndex(), c.from + 1);
        } else {
            EXPECT_TRUE(site->log.empty()) << c.from;
        }
    }
}

TEST_F(EditCommands, WithoutACurrentPageEveryCommandIsDisabled)
{
    // The site now reports that there is no book, as the view would find it without an open album.
    // It is set back at the end so that the view is torn down under normal conditions.
    site->book = false;
    for (UINT id : {ID_VIEW_EDIT_UNDO, ID_VIEW_EDIT_REDO, ID_VIEW_EDIT_CUT, ID_VIEW_EDIT_COPY, ID_VIEW_EDIT_PASTE,
                    ID_VIEW_EDIT_DUPLICATE, ID_VIEW_EDIT_CLEAR, ID_VIEW_EDIT_SELECT_ALL, ID_VIEW_EDIT_SELECT_NONE,
                    ID_VIEW_MARKER_INSERT, ID_VIEW_MARKER_EDIT, ID_VIEW_MARKER_REMOVE, ID_VIEW_GRID, ID_VIEW_SNAP,
                    ID_VIEW_PREVIOUS_PAGE, ID_VIEW_NEXT_PAGE, ID_VIEW_CENTRE, ID_VIEW_CENTRE_ANY})
        EXPECT_EQ(state(id).enabled, FALSE) << id;
    site->book = true;
}

TEST_F(EditCommands, CentringTakesTheVisibleSideAndTheMenusOneRefusesCaptions)
{
    Unit *photoUnit = placePhoto(0);
    CAlbumPage *cover = book->getCurrentPage();
    selectOnly(cover, {photoUnit});
    ASSERT_TRUE(enabled(ID_VIEW_CENTRE));
    command(ID_VIEW_CENTRE);
    // The cover's front is the right half of the sheet, from 585 to 1170, so its middle lies at
    // 877.5, three quarters of the width. The height is not divided, hence 413.
    EXPECT_NEAR(centreX(photoUnit), 1170 * 0.75f, 1.0f);
    EXPECT_NEAR(centreY(photoUnit), 413, 1.0f);

    // On the inner page with a caption among the selection: only the
    // book's command centres.
    Unit *inner = placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    Unit *caption = nullptr;
    for (Unit *t : unitsOf(page, kCategoryTextObject))
        if (getUnitTagId(t) == getUnitTagId(inner))
            caption = t;
    ASSERT_NE(caption, nullptr);
    selectOnly(page, {inner, caption});
    EXPECT_FALSE(enabled(ID_VIEW_CENTRE));
    EXPECT_TRUE(enabled(ID_VIEW_CENTRE_ANY));
    const float before = centreX(inner);
    // Called directly although the menu entry is off, to show that the handler refuses a selection
    // with a caption on its own account.
    view->OnCentre();
    EXPECT_EQ(centreX(inner), before);
    command(ID_VIEW_CENTRE_ANY);
    // The selection is centred as one group: it is the box around photo and caption together whose
    // middle comes to 585. Each unit alone may lie to one side of it, so checking the photo's own
    // centre would be wrong here.
    const QZ::FloatRect a = boundsOf(inner), b = boundsOf(caption);
    const float left = std::min(a.left, b.left), right = std::max(a.right, b.right);
    EXPECT_NEAR((left + right) / 2, 585, 1.0f);
}

TEST_F(EditCommands, ADragOntoAnotherPageOfTheListMovesThePhotoThereInOneStep)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *from = book->getPage(1);
    CAlbumPage *to = book->getPage(0);
    // All counts are taken for both pages beforehand, because the drag changes both: one unit
    // leaves page 1 and one arrives on page 0, each with steps in its own undo history.
    const size_t photosFrom = unitsOf(from, kCategoryPhoto).size();
    const size_t unitsTo = unitsOf(to, 0xFFFFFFFFu).size();
    const int undoFrom = undoable(1), undoTo = undoable(0);
    // Brings the view's origin and zoom up to date; client() uses them to find the photo for the
    // press.
    view->recalcLayout();
    // Released left of the view over the list's first row (the cover).
    drag(client(centreX(photoUnit), centreY(photoUnit)), CPoint(-100, 100));
    EXPECT_EQ(site->only("moveSelectionToPage"), (std::vector<std::string>{"moveSelectionToPage 0"}));
    EXPECT_EQ(book->getCurrentPageIndex(), 0);
    EXPECT_EQ(unitsOf(from, kCategoryPhoto).size(), photosFrom - 1);
    const std::vector<Unit *> moved = unitsOf(to, kCategoryPhoto);
    ASSERT_EQ(unitsOf(to, 0xFFFFFFFFu).size(), unitsTo + 1);
    ASSERT_FALSE(moved.empty());
    // The moved photo is a new unit on the target page, pasted from the clipboard, so the old
    // pointer is of no use here. It is found as the target page's selection.
    Unit *arrived = selectedOf(to, kCategoryPhoto).empty() ? nullptr : selectedOf(to, kCategoryPhoto)[0];
    ASSERT_NE(arrived, nullptr);
    EXPECT_NEAR(centreX(arrived), 1170 * 0.75f, 1.0f) << "centred on the front cover";
    EXPECT_NEAR(centreY(arrived), 413, 1.0f);
    EXPECT_NE(book->findPhotoInfo(static_cast<int32_t>(getUnitTagId(arrived))), nullptr);
    EXPECT_EQ(undoable(0), undoTo + 1) << "paste and centring are one step";
    // A group left open would swallow later edits into the same step, so the depth has to be back
    // at 0 when the move is over.
    EXPECT_EQ(to->getUndoControl()->groupDepthNow(), 0);
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(to, 0xFFFFFFFFu).size(), unitsTo);
    // On the page it left, the newest step is the cut.
    EXPECT_GT(undoable(1), undoFrom);
    ASSERT_TRUE(book->setCurrentPage(1, true));
    // Undo acts on the current page, so the page the photo came from has to be made current before
    // its cut can be taken back. Undoing the paste on page 0 did not bring the photo back by
    // itself.
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(from, kCategoryPhoto).size(), photosFrom);
}

TEST_F(EditCommands, MovingTheSelectionCutsSwitchesPastesAndCentresInOneGroup)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    std::vector<std::pair<int, int>> seen; // command, current page
    std::vector<int> depths;
    frame->commands.clear();
    // For each command the hook notes the current page and the depth of that page's undo group
    // before the command runs. The two lists together show where the page switch and the opening
    // of the group fall between the commands.
    frame->onCommand = [&](int id) {
        seen.push_back({id, book->getCurrentPageIndex()});
        depths.push_back(book->getCurrentPage()->getUndoControl()->groupDepthNow());
    };
    // Nothing selected: nothing sent.
    delete book->getCurrentPage()->getVectorDocument()->deselectAll(true);
    // An empty selection has to be refused before anything is sent. A cut with nothing selected,
    // followed by a paste, would bring in whatever the clipboard still held.
    EXPECT_FALSE(CLumoroView::moveSelectionToPage(*book, 2, frame));
    EXPECT_TRUE(frame->commands.empty());

    Unit *cell = unitsOf(book->getCurrentPage(), kCategoryEmptyCell)[0];
    delete book->getCurrentPage()->getVectorDocument()->select(cell, false, true);
    // Page indexes run from 0 to 2, so 3 is the first one past the end. It has to be refused
    // before the cut, or the units would be gone with no page to put them on.
    EXPECT_FALSE(CLumoroView::moveSelectionToPage(*book, 3, frame)) << "no page 3";
    EXPECT_TRUE(frame->commands.empty());
    ASSERT_TRUE(CLumoroView::moveSelectionToPage(*book, 2, frame));
    // The first command goes out while page 1 is current, the other two with page 2 current, so
    // the switch lies right after the first.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0xE123, 1}, {0xE125, 2}, {32850, 2}}));
    // Depth 0 at the cut and 1 at the other two commands: the group is opened on the new page
    // after the switch and holds the paste and the centring. The cut is a separate step of the old
    // page.
    EXPECT_EQ(depths, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(book->getCurrentPageIndex(), 2);
    EXPECT_EQ(book->getPage(2)->getUndoControl()->groupDepthNow(), 0);
    EXPECT_EQ(book->target, book->getPage(2)->getVectorLayer()) << "the tool host is bound to the new page";
}

TEST_F(EditCommands, ADragReleasedElsewherePutsThePhotoBack)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *page = book->getPage(1);
    view->recalcLayout();
    const float x0 = centreX(photoUnit), y0 = centreY(photoUnit);
    const size_t units = unitsOf(page, 0xFFFFFFFFu).size();
    // Both releases lie left of the view. At (-100, 300) the list answers row 1, which is the page
    // already shown. At (-300, 100) the point is 100 pixels left of the frame itself, and the list
    // gives no row.
    const struct {
        CPoint release;
        const char *where;
    } cases[] = {
        {CPoint(-100, 300), "over the current page's row"},
        {CPoint(-300, 100), "outside the main window"},
    };
    for (const auto &c : cases) {
        // The same photo is dragged twice, so the second case also depends on the first having put
        // it back within one unit of x0 and y0.
        site->log.clear();
        drag(client(x0, y0), c.release);
        EXPECT_TRUE(site->only("moveSelectionToPage").empty()) << c.where;
        EXPECT_EQ(book->getCurrentPageIndex(), 1) << c.where;
        EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).size(), units) << c.where;
        EXPECT_NEAR(centreX(photoUnit), x0, 1.0f) << c.where;
        EXPECT_NEAR(centreY(photoUnit), y0, 1.0f) << c.where;
    }
}

// Clicks that only select leave the album unmodified (quitting asks nothing);
// one that moves a unit marks it.
TEST_F(EditCommands, AClickThatOnlySelectsLeavesTheAlbumUnmodified)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    view->recalcLayout();
    const std::vector<Unit *> cells = unitsOf(page, kCategoryEmptyCell);
    ASSERT_GE(cells.size(), 2u);
    Unit *a = cells.front(), *b = cells.back();
    // The two cells have to lie well apart; otherwise a click at the centre of one could hit the
    // other and the selections below would prove nothing.
    ASSERT_GT(std::fabs(centreX(a) - centreX(b)) + std::fabs(centreY(a) - centreY(b)), 100.0f);
    // A caption's frame follows its text; one that already fits is not
    // laid out anew by a click either.
    const std::vector<Unit *> captions = unitsOf(page, kCategoryTexts);
    ASSERT_FALSE(captions.empty());
    Unit *caption = captions.front();
    // Building the album has left the flag in some state, so it is cleared before the clicks; from
    // here on anything that sets it comes from the clicks themselves.
    doc.SetModifiedFlag(FALSE);
    // The order covers a first selection, a change to another cell, a return to the first, a
    // change to a text and a change back from it. Each step also takes the selection off the unit
    // before it.
    for (Unit *unit : {a, b, a, caption, b}) {
        const CPoint at = client(centreX(unit), centreY(unit));
        pointerOver(at);
        post(WM_LBUTTONDOWN, MK_LBUTTON, at);
        post(WM_LBUTTONUP, 0, at);
        EXPECT_EQ(selectedOf(page, 0xFFFFFFFFu), std::vector<Unit *>{unit});
        EXPECT_FALSE(doc.IsModified());
    }
    EXPECT_GT(undoable(1), 0) << "the selections are undoable all the same";
    // A click on the bare page deselects: still nothing changed.
    pointerOver(client(3, 3));
    post(WM_LBUTTONDOWN, MK_LBUTTON, client(3, 3));
    post(WM_LBUTTONUP, 0, client(3, 3));
    EXPECT_TRUE(selectedOf(page, 0xFFFFFFFFu).empty());
    EXPECT_FALSE(doc.IsModified());

    // The drag ends 60 page units to the right at the same height. It is the counterpart to the
    // clicks: with a real move the flag must be set, so the checks above cannot pass just because
    // it is stuck.
    const float x0 = centreX(b), y0 = centreY(b);
    drag(client(x0, y0), client(x0 + 60, y0));
    EXPECT_GT(std::fabs(centreX(b) - x0), 1.0f);
    EXPECT_TRUE(doc.IsModified());
}

// The plain text of a text unit; empty for any other unit.
std::string textOf(Unit *unit)
{
    // The first attribute is checked for its kind before the cast, since cells and photos carry
    // other attributes in the same place. A null unit or one without attributes gives an empty
    // text as well.
    auto *attr = unit && unit->attr(0) && unit->attr(0)->kind() == QZ::FStroke::KindAttrString
                     ? static_cast<QZ::FStroke::AttrString *>(unit->attr(0))
                     : nullptr;
    QZ::String text;
    if (attr)
        attr->plainText(text);
    return text.c_str();
}

TEST_F(EditCommands, TheCaptionsTextEditIsOneStepAndKeepsItsTag)
{
    // Works on the cover, page 0, which is current after the album has been made; that is why the
    // undo counts below are read for page 0.
    CAlbumPage *page = book->getCurrentPage();
    const std::vector<Unit *> captions = unitsOf(page, kCategoryTextObject);
    ASSERT_EQ(captions.size(), 1u);
    Unit *caption = captions[0];
    const uint32_t id = getUnitTagId(caption);
    const std::string old = textOf(caption);
    EXPECT_EQ(old, "\x83\x5E\x83\x43\x83\x67\x83\x8B"); // "タイトル"
    EXPECT_FALSE(enabled(ID_VIEW_TEXT_FRAME_EDIT)); // nothing selected
    selectOnly(page, {caption});
    EXPECT_TRUE(enabled(ID_VIEW_TEXT_FRAME_EDIT));
    EXPECT_FALSE(enabled(ID_VIEW_SHAPE_TEXT_EDIT));

    // Cancelled: nothing changes.
    side.attributeAnswer = 0x8000;
    const int before = undoable(0);
    // The dialog does run, as its counter shows, and the cancel must leave neither an undo step
    // nor a changed text.
    command(ID_VIEW_TEXT_FRAME_EDIT);
    EXPECT_EQ(side.textDialogs, 1);
    EXPECT_EQ(undoable(0), before);
    EXPECT_EQ(textOf(caption), old);

    // OK with a new attribute: one step; the frame keeps its tag.
    int flag = -1;
    side.attributeAnswer = 0x8001;
    // Stands for the user's editing: the first attribute in the list handed to the dialog is
    // exchanged for a new one with the text "ab". The command then has to put this list back on
    // the unit.
    side.attributeEdit = [&flag](QZ::FStroke::ObjectList *attrs, int f) {
        flag = f;
        auto *fresh = new QZ::FStroke::AttrString;
        fresh->runs.append(new QZ::FStroke::FatString("ab"));
        (*attrs)[0] = fresh;
    };
    command(ID_VIEW_TEXT_FRAME_EDIT);
    // The hook is taken off as soon as the command is done, because it refers to the local
    // variable flag.
    side.attributeEdit = nullptr;
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(textOf(caption), "ab");
    EXPECT_EQ(getUnitCategory(caption), static_cast<uint32_t>(kCategoryTextObject));
    // The new attribute comes without a tag, so the command has to carry category and id over to
    // it. A caption that lost its id would no longer be found from its photo.
    EXPECT_EQ(getUnitTagId(caption), id);
    EXPECT_EQ(undoable(0), before + 1);

    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(textOf(caption), old);
    EXPECT_EQ(getUnitTagId(caption), id);
    command(ID_VIEW_EDIT_REDO);
    EXPECT_EQ(textOf(caption), "ab");
    EXPECT_EQ(getUnitTagId(caption), id);
}

TEST_F(EditCommands, APhotosNewCaptionTextGetsAFrameOfItsOwnExtentAtTheOldScale)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    // No cell is given, so the photo comes as a unit of its own, and its caption is looked up
    // afterwards by the shared id.
    ASSERT_TRUE(book->placePhotoFile(photo, CString(), CString(), true, true, nullptr));
    Unit *placed = unitsOf(page, kCategoryPhoto)[0];
    const uint32_t id = getUnitTagId(placed);
    const KV::UnitInfo info(placed, kCategoryPhoto, id);
    Unit *caption = captionUnit(page, id);
    ASSERT_NE(caption, nullptr);
    auto *mesh = static_cast<QZ::FStroke::UnitMesh *>(caption);
    // The frame's point at the anchor its text's alignment gives stays.
    struct Frame {
        float width, height, anchorX, anchorY;
    };
    // Corners 0 and 2 lie opposite each other, so their difference gives width and height for a
    // frame that is not turned. The anchor is a fraction of that span: with a left edge at 100, a
    // width of 200 and anchorX 0.5 the point is at 200.
    auto frameOf = [&] {
        QZ::TmpPoint<float> c[4];
        EXPECT_EQ(mesh->getPoints4(c, false), 4);
        return Frame{c[2].x - c[0].x, c[2].y - c[0].y, c[0].x + mesh->anchorX * (c[2].x - c[0].x),
                     c[0].y + mesh->anchorY * (c[2].y - c[0].y)};
    };
    float oldWidth = 0, oldHeight = 0;
    // The extent the text needs by itself, apart from the frame it is drawn in. Frame and extent
    // are compared as a ratio, because the frame may show the text larger or smaller than its own
    // size.
    ASSERT_TRUE(caption->attr(0)->contentSize(oldWidth, oldHeight));
    ASSERT_GT(oldWidth, 0.0f);
    const Frame before = frameOf();

    // Three times as many full-width characters: the frame keeps its scale
    // to the text in each direction.
    ASSERT_TRUE(book->setPhotoCaption(page, &info, "\x89\xc4\x82\xcc\x97\xb7\x8d\x73\x82\xcc\x8e\xca\x90\x5e"));
    float newWidth = 0, newHeight = 0;
    ASSERT_TRUE(caption->attr(0)->contentSize(newWidth, newHeight));
    ASSERT_GT(newWidth, oldWidth);
    const Frame after = frameOf();
    // If the text's extent grows from 100 to 300, a frame 80 wide has to become 240, so both
    // ratios are 0.8. A frame left at 80 would squeeze the longer text into the old width.
    EXPECT_NEAR(after.width / newWidth, before.width / oldWidth, 1e-3f);
    EXPECT_NEAR(after.height / newHeight, before.height / oldHeight, 1e-3f);
    // The frame grows away from its anchor, so the anchor point has to stay where it was. With an
    // anchor in the middle, for instance, the frame widens equally to both sides.
    EXPECT_NEAR(after.anchorX, before.anchorX, 0.01f);
    EXPECT_NEAR(after.anchorY, before.anchorY, 0.01f);

    // One undo step takes the text and the frame back.
    page->undo();
    const Frame undone = frameOf();
    EXPECT_FLOAT_EQ(undone.width, before.width);
    EXPECT_FLOAT_EQ(undone.height, before.height);
    EXPECT_FLOAT_EQ(undone.anchorX, before.anchorX);
}

TEST_F(EditCommands, ADoubleClickOpensTheCaptionAndOneUndoTakesTheEditBack)
{
    CAlbumPage *page = book->getCurrentPage();
    Unit *caption = unitsOf(page, kCategoryTextObject)[0];
    const std::string old = textOf(caption);
    view->recalcLayout();
    side.attributeEdit = [](QZ::FStroke::ObjectList *attrs, int) {
        auto *fresh = new QZ::FStroke::AttrString;
        fresh->runs.append(new QZ::FStroke::FatString("ab"));
        (*attrs)[0] = fresh;
    };
    // The select tool takes the press; the view turns the double click into
    // the frame's command.
    site->categories = {kCategoryTextObject};
    const CPoint at = client(centreX(caption), centreY(caption));
    // These four messages are the order in which Windows reports a double click: the second press
    // arrives as the double click message and not as another button-down. The first pair alone
    // just selects the caption.
    post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    post(WM_LBUTTONUP, 0, at);
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    post(WM_LBUTTONUP, 0, at);
    side.attributeEdit = nullptr;
    // One double click must open the dialog once; the closing button-up must not open it again.
    ASSERT_EQ(side.textDialogs, 1);
    EXPECT_EQ(textOf(caption), "ab");
    // The first click has added a selection step of its own, but the text edit came later, so a
    // single undo reaches the edit.
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(textOf(caption), old);
}

// ---- arrange and transform commands --------------------------------------------------

using Bytes = std::vector<uint8_t>;

// The page as its record stores it. The first write after a change brings
// the page's rendered layers up to date, so the second one is kept.
Bytes pageRecord(CAlbumPage *page)
{
    Bytes out;
    // Both passes use a fresh archive, and assign replaces the first result, so the bytes returned
    // come wholly from the second write.
    for (int i = 0; i < 2; ++i) {
        QZ::BuffArc arc;
        EXPECT_TRUE(page->write(arc));
        out.assign(arc.data(), arc.data() + arc.size());
    }
    return out;
}

// The page's vector document as its record stores it.
Bytes documentRecord(CAlbumPage *page)
{
    QZ::BuffArc arc;
    // Covers the vector document alone, without rendered layers. It can therefore be compared byte
    // for byte after an undo, where the raster may differ in samples that nobody sees.
    page->getVectorDocument()->saveData(arc);
    return Bytes(arc.data(), arc.data() + arc.size());
}

// The page record with the vector layer's picture stream cut out where it
// stands. That stream holds the layer's rendered raster, whose hidden
// samples (colours under a transparent alpha, samples past the layer's
// right and bottom edges inside its edge tiles) keep whatever an earlier
// render left there, so an undo brings back every shown sample but not
// always those bytes.
Bytes pageRecordBesideTheRaster(CAlbumPage *page)
{
    // Written before the layer's stream is made, because writing the page brings its layers up to
    // date. In the other order the stream could show an older picture and would not be found in
    // the record.
    Bytes record = pageRecord(page);
    QZ::BuffArc arc;
    // The stream has to be made with the same settings as the page's own write uses, or the search
    // below finds nothing. In that case the expectation fails and the record is returned whole.
    EXPECT_TRUE(writeQZFStream(page->getBitmap()->layerAt(CAlbumPage::kVectorLayer), arc, nullptr, 0,
                               QZ::kQZFInfoBlockType, 2, -1, true));
    const Bytes stream(arc.data(), arc.data() + arc.size());
    const auto at = std::search(record.begin(), record.end(), stream.begin(), stream.end());
    EXPECT_TRUE(at != record.end()) << "the vector layer's stream inside the page record";
    if (at != record.end())
        record.erase(at, at + static_cast<std::ptrdiff_t>(stream.size()));
    return record;
}

// What the vector layer shows: its size and offset, its alpha everywhere
// inside it and its colours wherever the alpha is not 0.
std::vector<uint16_t> shownRaster(CAlbumPage *page)
{
    // Flattens the layer into one list that can be compared directly. Size and offset come first,
    // so two layers with the same samples but another place or shape still differ.
    QZ::FBitmap *layer = page->getBitmap()->layerAt(CAlbumPage::kVectorLayer);
    std::vector<uint16_t> out = {static_cast<uint16_t>(layer->width), static_cast<uint16_t>(layer->height),
                                 static_cast<uint16_t>(layer->offset.x), static_cast<uint16_t>(layer->offset.y)};
    QZ::FBitmap *mask = layer->alphaMask;
    for (int ty = 0; ty < layer->height; ty += 64)
        for (int tx = 0; tx < layer->width; tx += 64) {
            const QZ::FBitmap::Point at(tx, ty);
            // Starts as a uniform tile of 0xFFFF, so a layer without a mask counts as fully opaque
            // and all its colours are compared.
            QZ::FBitmap::Tile16 alpha(0xFFFF);
            if (mask)
                mask->getTile(alpha, at);
            std::vector<QZ::FBitmap::Tile16> planes(static_cast<size_t>(layer->childCount()));
            for (int c = 0; c < layer->childCount(); ++c)
                if (QZ::FBitmap *plane = layer->childAt(c))
                    plane->getTile(planes[static_cast<size_t>(c)], at);
            // A tile is either an array of samples or, with no data, one value for all of them.
            // Both forms give the same samples here, so an undo that stores a flat tile in the
            // other form is not taken for a difference.
            auto sample = [](const QZ::FBitmap::Tile16 &t, int i) { return t.data() ? t.data()[i] : t.value; };
            // Tiles are 64 x 64 and the last ones reach past the layer's edge. At a width of 1170
            // the last tile starts at 1152, so 18 of its columns count and the remaining 46 are
            // passed over.
            for (int y = 0; y < 64 && ty + y < layer->height; ++y)
                for (int x = 0; x < 64 && tx + x < layer->width; ++x) {
                    const int i = y * 64 + x;
                    const uint16_t a = sample(alpha, i);
                    out.push_back(a);
                    // Colours under an alpha of 0 are left out of the list. The list then gets
                    // shorter, but its alpha entries would already differ if the coverage had
                    // changed.
                    if (a != 0)
                        for (const QZ::FBitmap::Tile16 &p : planes)
                            out.push_back(sample(p, i));
                }
        }
    return out;
}


// The bounds of a mesh unit's four corners.
QZ::FloatRect cornersOf(Unit *unit)
{
    // The cast demands a mesh unit, which cells, photos and text frames are here. The box is taken
    // over all four corners, so it also holds for a turned unit, whose corner 0 need not be the
    // top left one.
    QZ::TmpPoint<float> p[4];
    EXPECT_EQ(static_cast<QZ::FStroke::UnitMesh *>(unit)->getPoints4(p, false), 4);
    QZ::FloatRect r(p[0].x, p[0].y, p[0].x, p[0].y);
    for (const auto &q : p) {
        r.left = std::min(r.left, q.x);
        r.right = std::max(r.right, q.x);
        r.top = std::min(r.top, q.y);
        r.bottom = std::max(r.bottom, q.y);
    }
    return r;
}

std::vector<float> cornerList(Unit *unit)
{
    // Keeps the corners in their own order, as eight numbers x, y, x, y and so on. A half turn
    // leaves the box as it was but moves each corner to another place, and this list shows it.
    QZ::TmpPoint<float> p[4];
    static_cast<QZ::FStroke::UnitMesh *>(unit)->getPoints4(p, false);
    std::vector<float> out;
    for (const auto &q : p) {
        out.push_back(q.x);
        out.push_back(q.y);
    }
    return out;
}

void expectNear(const std::vector<float> &a, const std::vector<float> &b, float tolerance, const char *what)
{
    // The sizes are asserted first, since the loop reads both lists by the same index.
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " " << i;
}

// The pages of a new album show what their vector documents draw: a
// redraw of each whole vector layer changes no shown sample (the pages are
// copies of their templates; a copy that missed the template's redraw
// shows the cover caption's coverage over the template's white).
TEST_F(EditCommands, ANewAlbumsPagesShowWhatTheirDocumentsDraw)
{
    for (int i = 0; i < book->getPageCount(); ++i) {
        SCOPED_TRACE(i);
        CAlbumPage *page = book->getPage(i);
        QZ::FBitmapRoot *root = page->getBitmap();
        ASSERT_NE(root, nullptr);
        QZ::FBitmap *layer = root->layerAt(CAlbumPage::kVectorLayer);
        ASSERT_NE(layer->pathView.get(), nullptr);
        // Taken before anything is marked as dirty, so it is the picture the page got when the
        // album was made.
        const std::vector<uint16_t> shown = shownRaster(page);
        // Marks the whole layer for redrawing, with right and bottom given as the last sample and
        // not one past it. Without the mark renderStrokeDoc would have nothing to redraw and the
        // comparison would hold by itself.
        layer->pathView.get()->dirty.unite(
            QZ::FloatRect(0, 0, static_cast<float>(layer->width - 1), static_cast<float>(layer->height - 1)));
        layer->renderStrokeDoc();
        EXPECT_TRUE(shownRaster(page) == shown);
    }
}

class ArrangeCommands : public EditCommands {
protected:
    void SetUp() override
    {
        EditCommands::SetUp();
        // Placed in the test's directory so that tests can check that the temporary mask is gone
        // after clipping.
        view->maskPath = CString((dir.path() + "\\Mask.qzf").c_str());
        edited = dataPath("Texture\\Page\\T01_0001\\color_4001.png");
    }
    // The command (sent as the menu sends it) is one undo step; undo gives
    // the page's vector document from before, redo the one after, byte for
    // byte, and so the rest of the page record and every sample its vector
    // layer shows.
    void expectOneStep(UINT id, const char *what)
    {
        CAlbumPage *page = book->getCurrentPage();
        const int index = book->getCurrentPageIndex();
        // Three views of the page are kept: the document's bytes, the record without the raster
        // stream, and the samples shown. A step that restored the units but not the picture would
        // pass the first and fail the third.
        const Bytes before = documentRecord(page);
        const Bytes recordBefore = pageRecordBesideTheRaster(page);
        const std::vector<uint16_t> shownBefore = shownRaster(page);
        const int steps = undoable(index);
        // A command that is off ends this helper at once but not the test that called it, so the
        // caller's own checks run on. The label tells which call it was.
        ASSERT_TRUE(enabled(id)) << what;
        // The command runs once in here; undo and redo work from the stored step, so a dialog hook
        // is asked one time.
        command(id);
        EXPECT_EQ(undoable(index), steps + 1) << what;
        const Bytes after = documentRecord(page);
        const Bytes recordAfter = pageRecordBesideTheRaster(page);
        const std::vector<uint16_t> shownAfter = shownRaster(page);
        EXPECT_NE(after, before) << what;
        command(ID_VIEW_EDIT_UNDO);
        EXPECT_EQ(documentRecord(page), before) << what << ": undo";
        EXPECT_TRUE(pageRecordBesideTheRaster(page) == recordBefore) << what << ": undo";
        EXPECT_TRUE(shownRaster(page) == shownBefore) << what << ": undo";
        // Ends with the redo, so when the helper returns the page is in the state after the
        // command. Callers go on to measure the result and have to undo it themselves if they need
        // the old state.
        command(ID_VIEW_EDIT_REDO);
        EXPECT_EQ(documentRecord(page), after) << what << ": redo";
        EXPECT_TRUE(pageRecordBesideTheRaster(page) == recordAfter) << what << ": redo";
        EXPECT_TRUE(shownRaster(page) == shownAfter) << what << ": redo";
    }
    Unit *placeEditedPhoto(int pageIndex)
    {
        EXPECT_TRUE(book->setCurrentPage(pageIndex, true));
        Unit *cell = unitsOf(book->getCurrentPage(), kCategoryEmptyCell)[0];
        // Gives the record an original and an edited picture, which the revert and clip tests
        // need: reverting is possible where there is an edited one.
        EXPECT_TRUE(book->placePhotoFile(photo, edited, CString(), false, false, cell));
        return cell;
    }
    Unit *captionOf(Unit *photoUnit)
    {
        for (Unit *t : unitsOf(book->getCurrentPage(), kCategoryTextObject))
            if (getUnitTagId(t) == getUnitTagId(photoUnit))
                return t;
        // Null when no text on the current page shares the photo's id. The search looks at the
        // current page, so the photo has to be on it.
        return nullptr;
    }
    // Looks the record up anew by the unit's present id. Since a revert or a clip gives the unit
    // another id, a record pointer taken earlier keeps naming the old record.
    CAlbumPhotoInfo *recordOf(Unit *unit) { return book->findPhotoInfo(static_cast<int32_t>(getUnitTagId(unit))); }

    CString edited;
};

TEST_F(ArrangeCommands, NewFramesAndTextsLandInTheMiddleOfTheVisibleSide)
{
    // A missing picture gives the placeholder; the generated one its size.
    std::unique_ptr<QZ::FBitmap> placeholder(CLumoroView::photoFramePicture(dataPath("NoSuchCell.qzf")));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->width, 512);
    EXPECT_EQ(placeholder->height, 384);
    std::unique_ptr<QZ::FBitmap> cellPicture(CLumoroView::photoFramePicture(dataPath("NullCellBitmap.qzf")));
    ASSERT_NE(cellPicture, nullptr);
    EXPECT_EQ(cellPicture->width, 320);
    EXPECT_EQ(cellPicture->height, 240);

    // The expected middles are exact halves of the visible side: 585 to 1170 gives 877.5, 0 to
    // 1170 gives 585 and 0 to 585 gives 292.5.
    const struct {
        int page;
        float x;
    } sides[] = {{0, 877.5f}, {1, 585}, {2, 292.5f}};
    for (const auto &c : sides) {
        ASSERT_TRUE(book->setCurrentPage(c.page, true));
        CAlbumPage *page = book->getCurrentPage();
        const size_t cells = unitsOf(page, kCategoryEmptyCell).size();
        const int records = book->getPhotoInfos().count;
        expectOneStep(ID_VIEW_INSERT_PHOTO_FRAME, "photo frame");
        // The helper has undone and redone the insertion by now, so this also shows that a redo
        // leaves the new frame selected.
        const std::vector<Unit *> fresh = selectedOf(page, kCategoryEmptyCell);
        ASSERT_EQ(fresh.size(), 1u) << c.page;
        EXPECT_EQ(unitsOf(page, kCategoryEmptyCell).size(), cells + 1) << c.page;
        EXPECT_NE(getUnitTagId(fresh[0]), 0u);
        EXPECT_EQ(book->getPhotoInfos().count, records) << "an empty cell has no record";
        EXPECT_NEAR(centreX(fresh[0]), c.x, 1.0f) << c.page;
        EXPECT_NEAR(centreY(fresh[0]), 413, 1.0f) << c.page;
    }

    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    expectOneStep(ID_VIEW_INSERT_TEXT_FRAME, "text frame");
    std::vector<Unit *> texts = selectedOf(page, kCategoryTextObject);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(textOf(texts[0]), "新規テキスト枠");
    EXPECT_EQ(getUnitTagId(texts[0]), 0u) << "tied to no photo";
    EXPECT_NEAR(centreX(texts[0]), 585, 1.0f);

    expectOneStep(ID_VIEW_INSERT_SHAPE_TEXT, "shape text");
    texts = selectedOf(page, kCategoryTexts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(textOf(texts[0]), "新規図形文字");
    EXPECT_EQ(texts[0]->getFlag(), 0) << "its fit flag is off";
    QZ::FStroke::TextChipArray chips;
    static_cast<QZ::FStroke::AttrString *>(texts[0]->attr(0))->toChips(chips);
    ASSERT_GT(chips.count, 0);
    // The text is broken down into chips to read the size it is set in; the new shape text has to
    // start at 60.
    EXPECT_EQ(chips[0].size, 60.0f);
}

TEST_F(ArrangeCommands, FitTakesTheVisibleSideAndStatesFollowTheSelection)
{
    Unit *coverPhoto = placePhoto(0);
    selectOnly(book->getCurrentPage(), {coverPhoto});
    expectOneStep(ID_VIEW_FIT, "fit on the cover");
    QZ::FloatRect r = cornersOf(coverPhoto);
    // The photo is fitted to the front half of the cover, 585 to 1170, and not over the whole
    // sheet, half of which is the back side with no room for it.
    EXPECT_NEAR(r.left, 585, 1.0f);
    EXPECT_NEAR(r.right, 1170, 1.0f);

    // The back cover gets a frame of its own first, which is selected on insertion and can be
    // fitted directly. Its visible half is the left one, from 0 to 585.
    ASSERT_TRUE(book->setCurrentPage(2, true));
    command(ID_VIEW_INSERT_PHOTO_FRAME);
    Unit *backFrame = selectedOf(book->getCurrentPage(), kCategoryEmptyCell)[0];
    command(ID_VIEW_FIT);
    r = cornersOf(backFrame);
    EXPECT_NEAR(r.left, 0, 1.0f);
    EXPECT_NEAR(r.right, 585, 1.0f);

    Unit *inner = placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    Unit *caption = captionOf(inner);
    ASSERT_NE(caption, nullptr);
    // Photo and caption together separate the commands: fitting and flipping refuse a text object,
    // turning accepts it, and clipping wants exactly one unit.
    selectOnly(page, {inner, caption});
    EXPECT_FALSE(enabled(ID_VIEW_FIT)) << "a text object among the selection";
    EXPECT_FALSE(enabled(ID_VIEW_FLIP_VERTICAL));
    EXPECT_FALSE(enabled(ID_VIEW_FLIP_HORIZONTAL));
    for (UINT id : {ID_VIEW_ROTATE_180, ID_VIEW_ROTATE_LEFT, ID_VIEW_ROTATE_RIGHT, ID_VIEW_ROTATE_ANGLE})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(ID_VIEW_CLIP_PHOTO)) << "two units";

    selectOnly(page, {inner});
    for (UINT id : {ID_VIEW_FIT, ID_VIEW_FLIP_VERTICAL, ID_VIEW_FLIP_HORIZONTAL, ID_VIEW_CLIP_PHOTO})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(ID_VIEW_UNLOCK));
    // Lock and unlock are offered by the state of the selected unit, so unlock is off before this
    // command, on after it, and off again once the unit is free.
    expectOneStep(ID_VIEW_LOCK, "lock");
    EXPECT_TRUE(inner->isLocked());
    EXPECT_TRUE(enabled(ID_VIEW_UNLOCK));
    expectOneStep(ID_VIEW_UNLOCK, "unlock");
    EXPECT_FALSE(inner->isLocked());
    EXPECT_FALSE(enabled(ID_VIEW_UNLOCK));

    // Order: to the back puts the photo first among the page's units.
    selectOnly(page, {inner});
    expectOneStep(ID_VIEW_TO_BACK, "to the back");
    // The document's list runs from back to front, so the first unit lies under all others and the
    // last one on top.
    EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).front(), inner);
    selectOnly(page, {inner});
    expectOneStep(ID_VIEW_TO_FRONT, "to the front");
    EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).back(), inner);
}

TEST_F(ArrangeCommands, ResetSizeScalingAndTurnsTransformTheSelection)
{
    // A 640 x 480 photo, fitted into a frame of twice its size.
    const CString wide((dir.path() + "\\wide.png").c_str());
    // The fixture's own photo has another size, so a picture of known proportions is written into
    // the test's directory. 640 x 480 makes every expected size below easy to follow.
    ASSERT_TRUE(YImageAccess::saveImage(wide, newBitmapRGB(640, 480, false, false, 8)));
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    Unit *unit = unitsOf(page, kCategoryEmptyCell)[0];
    ASSERT_TRUE(book->placePhotoFile(wide, CString(), CString(), false, false, unit));
    selectOnly(page, {unit});
    // Stretches the photo to 1280 x 960 by the same kind of aid that fitting uses, so the reset
    // below has a size to undo that is clearly not its own.
    book->startAid(new QZ::Pinsel::AidPathModifyFit(
                       page, new QZ::FStroke::AidModifyFit(page, QZ::FloatRect(100, 100, 1380, 1060), 0)),
                   0);
    QZ::FloatRect r = cornersOf(unit);
    ASSERT_NEAR(r.right - r.left, 1280, 0.5f);
    ASSERT_NEAR(r.bottom - r.top, 960, 0.5f);
    expectOneStep(ID_VIEW_RESET_SIZE, "reset size");
    r = cornersOf(unit);
    // Resetting gives 320 x 240: the shape of 4 to 3 is kept and the stretched size has no
    // influence on the result.
    EXPECT_NEAR(r.right - r.left, 320, 0.5f);
    EXPECT_NEAR(r.bottom - r.top, 240, 0.5f);

    // Scaling: the dialog is shown the size in millimetres and answers
    // 200 % and 50 %.
    double shownWidth = 0, shownHeight = 0;
    view->onDialog = [&](CDialog &d) {
        // A cast by reference throws if another dialog was opened, so a command that runs the
        // wrong dialog cannot pass unnoticed.
        auto &zoom = dynamic_cast<CDlgArrangeZoomValue &>(d);
        shownWidth = zoom.m_startWidth;
        shownHeight = zoom.m_startHeight;
        zoom.m_widthPercent = 200;
        zoom.m_heightPercent = 50;
        return true;
    };
    expectOneStep(ID_VIEW_SCALE, "scale");
    // The dialog gets the size of the unit's bounds, 321 by 241 units, which is one more each way
    // than the distance of the corners. In millimetres that is 321 x 0.254 = 81.5 and 241 x 0.254
    // = 61.2.
    EXPECT_NEAR(shownWidth, 321 * 0.254, 0.01);
    EXPECT_NEAR(shownHeight, 241 * 0.254, 0.01);
    const QZ::FloatRect scaled = cornersOf(unit);
    // 200 % of 320 is 640 and 50 % of 240 is 120, so the two directions are scaled separately.
    EXPECT_NEAR(scaled.right - scaled.left, 640, 0.5f);
    EXPECT_NEAR(scaled.bottom - scaled.top, 120, 0.5f);

    // 90 degrees clockwise (direction 0) turns as the right quarter turn,
    // counter-clockwise as the left one.
    const std::vector<float> start = cornerList(unit);
    command(ID_VIEW_ROTATE_RIGHT);
    const std::vector<float> right = cornerList(unit);
    command(ID_VIEW_EDIT_UNDO);
    command(ID_VIEW_ROTATE_LEFT);
    const std::vector<float> left = cornerList(unit);
    command(ID_VIEW_EDIT_UNDO);
    expectNear(cornerList(unit), start, 0.01f, "undone");
    for (int direction : {0, 1}) {
        view->onDialog = [direction](CDialog &d) {
            auto &rot = dynamic_cast<CDlgArrangeRotValue &>(d);
            rot.m_angle = 90;
            rot.m_direction = direction;
            return true;
        };
        expectOneStep(ID_VIEW_ROTATE_ANGLE, "rotate by an angle");
        expectNear(cornerList(unit), direction == 0 ? right : left, 0.5f, "by the angle");
        // The helper leaves the turn applied, so it is taken back before the other direction is
        // tried.
        command(ID_VIEW_EDIT_UNDO);
    }
    expectOneStep(ID_VIEW_FLIP_HORIZONTAL, "flip");
    expectOneStep(ID_VIEW_ROTATE_180, "half turn");
}

TEST_F(ArrangeCommands, RevertGivesThePhotoARecordOfItsOwnPicture)
{
    Unit *unit = placeEditedPhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    selectOnly(page, {unit});
    const uint32_t oldId = getUnitTagId(unit);
    // This pointer stays in use after the revert: the old record is kept in the book, since an
    // undo gives the photo its old id back and needs it.
    const CAlbumPhotoInfo *old = recordOf(unit);
    ASSERT_NE(old, nullptr);
    ASSERT_FALSE(old->editedName.IsEmpty());
    ASSERT_TRUE(enabled(ID_VIEW_REVERT_PHOTO));
    const int steps = undoable(1);
    command(ID_VIEW_REVERT_PHOTO);
    // Changing the picture and the tag counts as one step, so a single undo brings both back.
    EXPECT_EQ(undoable(1), steps + 1);
    const uint32_t newId = getUnitTagId(unit);
    EXPECT_NE(newId, oldId);
    EXPECT_EQ(getUnitCategory(unit), kCategoryPhoto);
    const CAlbumPhotoInfo *fresh = recordOf(unit);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->pictureName, old->pictureName) << "a copy of its own";
    // The new record has its own file with the bytes of the original picture. The edited picture
    // and the mask are not carried over, as the empty names below show.
    EXPECT_EQ(AlbumTest::readBytes(fresh->getOriginalPath(true)), AlbumTest::readBytes(old->getOriginalPath(true)));
    EXPECT_TRUE(fresh->editedName.IsEmpty());
    EXPECT_TRUE(fresh->maskName.IsEmpty());
    EXPECT_FALSE(enabled(ID_VIEW_REVERT_PHOTO)) << "nothing edited left to revert";
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(getUnitTagId(unit), oldId);
}

// A modal dialog does not return until it is closed, so the test's steps inside it are left here
// and run by a timer from the dialog's own message loop.
std::function<void()> timedScript;
// The timer belongs to no window and would go on firing, so it is stopped by its id before the
// script runs. The script then takes place once, even if it lasts longer than the interval.
void CALLBACK runTimedScript(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    if (timedScript)
        timedScript();
}

// The dialog shown for real: an image chosen there goes along the selected
// shape of its page copy; the page itself keeps its shape until OK.
TEST_F(ArrangeCommands, TheBitmapFrameDialogFramesItsPreviewOnly)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    QZ::FStroke::Basis *doc = page->getVectorDocument();
    // Adds a shape to the page's document for the frame to run along; the units stay owned by the
    // document.
    std::vector<QZ::FStroke::UnitBez *> shape = StrokeDocKit::path(*doc, 1, 200);
    selectOnly(page, {shape[0]});
    bool ran = false;
    view->onDialog = [&](CDialog &d) {
        auto &frameDialog = dynamic_cast<CDlgBmpFrame &>(d);
        timedScript = [&] {
            ran = true;
            QZ::FBitmap *copy = frameDialog.pageCopy();
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(frameDialog.m_preview.bitmap(), copy);
            ASSERT_GT(copy->layerCount(), 1);
            QZ::FStroke::Basis *shown = copy->layerAt(1)->pathDocument.get();
            ASSERT_NE(shown, nullptr);
            // activeFrameAttr gives an object that the caller has to free, so each result goes
            // into a unique_ptr, even where it is expected to be null.
            EXPECT_EQ(std::unique_ptr<QZ::FStroke::AttrBitmapFrame>(shown->activeFrameAttr()), nullptr);
            frameDialog.setImage(newBitmapRGB(40, 20, false, false, 8));
            frameDialog.startFrameAid();
            std::unique_ptr<QZ::FStroke::AttrBitmapFrame> framed(shown->activeFrameAttr());
            ASSERT_NE(framed, nullptr) << "the preview's shape carries the frame";
            // An image of 40 x 20 gives a frame size of 30 x 15: the width starts at 30 and the
            // height follows the image's proportion of 2 to 1.
            EXPECT_EQ(framed->frameSizeX, 30.0f);
            EXPECT_EQ(framed->frameSizeY, 15.0f);
            // A released size slider re-frames the preview's shape.
            FSliderNotify n = {};
            // Builds the notification the slider would send when it is let go. Sender, id and code
            // have to match those of the size slider, or the dialog would not take it as its own.
            n.hdr.hwndFrom = frameDialog.m_sizeSlider.m_hWnd;
            n.hdr.idFrom = IDC_BMPFRAME_SIZE;
            n.hdr.code = kSliderReleased;
            n.values[0] = 50;
            frameDialog.SendMessage(WM_NOTIFY, IDC_BMPFRAME_SIZE, reinterpret_cast<LPARAM>(&n));
            framed.reset(shown->activeFrameAttr());
            ASSERT_NE(framed, nullptr);
            // The width takes the slider's 50 and the height follows as 25, so the proportion of
            // the image is kept here too.
            EXPECT_EQ(framed->frameSizeX, 50.0f);
            EXPECT_EQ(framed->frameSizeY, 25.0f);
            EXPECT_EQ(std::unique_ptr<QZ::FStroke::AttrBitmapFrame>(doc->activeFrameAttr()), nullptr)
                << "the page is untouched";
            // Posted and not sent, so the dialog closes after the script has returned and not
            // while the script still uses it.
            frameDialog.PostMessage(WM_COMMAND, IDCANCEL);
        };
        ::SetTimer(nullptr, 0, 100, runTimedScript);
        const INT_PTR answer = frameDialog.DoModal();
        // The script refers to local variables of this hook, so it is cleared before they go out
        // of scope.
        timedScript = nullptr;
        return answer == IDOK;
    };
    command(ID_VIEW_BITMAP_FRAME);
    EXPECT_TRUE(ran);
    EXPECT_EQ(std::unique_ptr<QZ::FStroke::AttrBitmapFrame>(doc->activeFrameAttr()), nullptr);
}

TEST_F(ArrangeCommands, ABitmapFrameGoesAlongTheShapeAndComesOffAsAPlainLine)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    QZ::FStroke::Basis *doc = page->getVectorDocument();
    std::vector<QZ::FStroke::UnitBez *> shape = StrokeDocKit::path(*doc, 1, 200);
    selectOnly(page, {shape[0]});
    ASSERT_TRUE(enabled(ID_VIEW_BITMAP_FRAME));
    EXPECT_FALSE(enabled(ID_VIEW_BITMAP_FRAME_REMOVE));
    int chosenWidth = 0, chosenHeight = 0;
    view->onDialog = [&](CDialog &d) {
        auto &frameDialog = dynamic_cast<CDlgBmpFrame &>(d);
        EXPECT_NE(frameDialog.pageCopy(), nullptr);
        // The dialog brings a large image down before it is used: 300 x 150 becomes 128 x 64,
        // still 2 to 1. The size along the line is set separately by the fields below.
        frameDialog.setImage(newBitmapRGB(300, 150, false, false, 8));
        chosenWidth = frameDialog.image()->width;
        chosenHeight = frameDialog.image()->height;
        frameDialog.m_imageWidth = 24;
        frameDialog.m_imageHeight = 12;
        frameDialog.m_gap = 6;
        return true;
    };
    expectOneStep(ID_VIEW_BITMAP_FRAME, "bitmap frame");
    EXPECT_EQ(chosenWidth, 128);
    EXPECT_EQ(chosenHeight, 64);
    ASSERT_NE(shape[0]->attr(0), nullptr);
    ASSERT_EQ(shape[0]->attr(0)->kind(), QZ::FStroke::KindAttrBitmapFrame);
    auto *frame = static_cast<QZ::FStroke::AttrBitmapFrame *>(shape[0]->attr(0));
    EXPECT_EQ(frame->frameType, 1);
    EXPECT_EQ(frame->frameSizeX, 24.0f);
    EXPECT_EQ(frame->frameSizeY, 12.0f);
    // The frame's width is the image's width plus the gap, 24 + 6 = 30, while the gap is also kept
    // by itself so that the dialog can show it again.
    EXPECT_EQ(frame->frameWidth, 30.0f);
    EXPECT_EQ(frame->frameParamA, 6.0f);

    // Again without a new image: the dialog is shown the values and its
    // changes replace them.
    view->onDialog = [](CDialog &d) {
        auto &frameDialog = dynamic_cast<CDlgBmpFrame &>(d);
        EXPECT_EQ(frameDialog.m_imageWidth, 24.0);
        EXPECT_EQ(frameDialog.m_gap, 6.0);
        EXPECT_EQ(frameDialog.m_rotate, 1);
        frameDialog.m_rotate = 0;
        frameDialog.m_gap = 10;
        return true;
    };
    expectOneStep(ID_VIEW_BITMAP_FRAME, "frame values");
    // Fetched again from the shape, because the command and the undo and redo inside the helper
    // may have put another attribute object in place of the old one.
    frame = static_cast<QZ::FStroke::AttrBitmapFrame *>(shape[0]->attr(0));
    EXPECT_EQ(frame->frameType, 0);
    EXPECT_EQ(frame->frameParamA, 10.0f);

    // A width of 4 has to come out as 2 to each side of the line, and an opacity of 32768 out of
    // 65535 as about 0.5.
    site->panelWidth = 4.0f;
    site->panelOpacity = 32768;
    expectOneStep(ID_VIEW_BITMAP_FRAME_REMOVE, "remove the frame");
    ASSERT_NE(shape[0]->attr(0), nullptr);
    ASSERT_EQ(shape[0]->attr(0)->kind(), QZ::FStroke::KindAttrColor);
    auto *line = static_cast<QZ::FStroke::AttrColor *>(shape[0]->attr(0));
    EXPECT_EQ(line->penExtent1, 2.0f);
    EXPECT_EQ(line->penExtent2, 2.0f);
    EXPECT_NEAR(line->opacity, 32768 / 65535.0f, 1e-6f);
    EXPECT_FALSE(enabled(ID_VIEW_BITMAP_FRAME_REMOVE));
}

TEST_F(ArrangeCommands, ClipSavesTheNumberedMaskIntoANewRecordAndLeavesNoTemporaryFile)
{
    Unit *unit = placeEditedPhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    selectOnly(page, {unit});
    const uint32_t oldId = getUnitTagId(unit);
    std::unique_ptr<QZ::FBitmap> expected;
    int shownShape = -1, shownSoft = -1;
    auto chooseShape = [&](int shape, int soft) {
        // Shape and softness are captured by value, since the hook runs after chooseShape has
        // returned. The variables that receive results are captured by reference and live in the
        // test body.
        view->onDialog = [&, shape, soft](CDialog &d) {
            auto &clip = dynamic_cast<CDlgPhotoClip &>(d);
            shownShape = clip.m_shape;
            shownSoft = clip.m_softEdge;
            clip.m_shape = shape;
            clip.m_softEdge = soft;
            // Takes the photo out of the dialog, so the hook holds it until setPicture gives it
            // back together with the mask. The mask is loaded at the photo's size.
            QZ::FBitmap *photoBitmap = clip.takePhoto();
            EXPECT_NE(photoBitmap, nullptr);
            QZ::FBitmap *mask = CDlgPhotoClip::loadShapeMask(shape, soft != 0, photoBitmap->width, photoBitmap->height);
            EXPECT_NE(mask, nullptr);
            // A full copy is made because the mask itself is handed to the dialog on the next line
            // and may not be used by the test afterwards.
            expected.reset(QZ::copyTreeFrom(*mask, nullptr, 0, 0, true, true, true, false, nullptr, nullptr));
            clip.setPicture(photoBitmap, mask);
            return true;
        };
    };
    chooseShape(5, 1);
    expectOneStep(ID_VIEW_CLIP_PHOTO, "clip");
    // The photo has no mask yet, so the dialog opens with shape 0 and no soft edge.
    EXPECT_EQ(shownShape, 0);
    EXPECT_EQ(shownSoft, 0);
    EXPECT_NE(getUnitTagId(unit), oldId);
    const CAlbumPhotoInfo *record = recordOf(unit);
    ASSERT_NE(record, nullptr);
    ASSERT_FALSE(record->maskName.IsEmpty());
    EXPECT_FALSE(record->editedName.IsEmpty());
    EXPECT_FALSE(AlbumTest::exists(view->maskPath)) << "the temporary mask is gone";
    std::unique_ptr<QZ::FBitmap> stored(loadBitmapFile(record->getMaskPath(true), false, false));
    ASSERT_NE(stored, nullptr);
    // The mask's name stores the choice as a number: shape 5 with the flag 0x1000 for the soft
    // edge is 5 + 4096 = 4101.
    EXPECT_STREQ(stored->name.c_str(), "4101") << "5 | 0x1000";
    // The copy is the mask as saved, byte for byte.
    expected->setName("4101");
    const CString resaved((dir.path() + "\\expected.qzf").c_str());
    ASSERT_TRUE(saveQZFFile(resaved, expected.get()));
    EXPECT_EQ(AlbumTest::readBytes(record->getMaskPath(true)), AlbumTest::readBytes(resaved));

    // Opened again: the stored number comes back as shape and flag.
    chooseShape(12, 0);
    command(ID_VIEW_CLIP_PHOTO);
    // Taken from the stored number: 4101 without 4096 gives shape 5, and the flag gives the soft
    // edge. The new choice, 12 without the flag, is then stored as plain 12.
    EXPECT_EQ(shownShape, 5);
    EXPECT_EQ(shownSoft, 1);
    // The record is looked up again, because the second clip has given the photo another record
    // with another mask file.
    stored.reset(loadBitmapFile(recordOf(unit)->getMaskPath(true), false, false));
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->name.c_str(), "12");

    // A cancel changes nothing; a record that cannot be made (its picture
    // copy gone) leaves the photo untagged, and no mask behind either.
    const Bytes before = pageRecord(page);
    view->onDialog = nullptr;
    command(ID_VIEW_CLIP_PHOTO);
    EXPECT_EQ(pageRecord(page), before);
    // Clipping makes a new record by copying the original picture. With that file gone the copy
    // cannot be made, so the command gets as far as writing the mask and then has to clean up.
    ASSERT_TRUE(::DeleteFileA(recordOf(unit)->getOriginalPath(true)));
    chooseShape(3, 0);
    command(ID_VIEW_CLIP_PHOTO);
    EXPECT_EQ(getUnitCategory(unit), kCategoryPicture);
    EXPECT_FALSE(AlbumTest::exists(view->maskPath));
}

TEST_F(ArrangeCommands, MeshPatternsDeformThePhoto)
{
    Unit *unit = placePhoto(1);
    selectOnly(book->getCurrentPage(), {unit});
    ASSERT_TRUE(enabled(ID_VIEW_MESH));
    int shownPattern = -2;
    float shownAmount = -1;
    view->onDialog = [&](CDialog &d) {
        auto &mesh = dynamic_cast<MeshPtnDlg &>(d);
        shownPattern = mesh.m_pattern;
        shownAmount = mesh.m_amount;
        // The result fields are set apart from the ones the dialog was opened with, which were
        // read above as pattern 0 and amount 1. The helper then checks that the page's document
        // really changed.
        mesh.m_resultPattern = 7;
        mesh.m_resultAmount = 0.37f;
        return true;
    };
    expectOneStep(ID_VIEW_MESH, "mesh pattern");
    EXPECT_EQ(shownPattern, 0);
    EXPECT_EQ(shownAmount, 1.0f);
}

TEST_F(ArrangeCommands, DisabledCommandsChangeNothingAndOpenNoDialog)
{
    placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    selectOnly(page, {});
    const UINT selectionCommands[] = {
        ID_VIEW_FIT,         ID_VIEW_TO_FRONT,      ID_VIEW_TO_BACK,
        ID_VIEW_LOCK,        ID_VIEW_UNLOCK,        ID_VIEW_REVERT_PHOTO,
        ID_VIEW_RESET_SIZE,  ID_VIEW_BITMAP_FRAME,  ID_VIEW_BITMAP_FRAME_REMOVE,
        ID_VIEW_CLIP_PHOTO,  ID_VIEW_FLIP_VERTICAL, ID_VIEW_FLIP_HORIZONTAL,
        ID_VIEW_ROTATE_180,  ID_VIEW_ROTATE_LEFT,   ID_VIEW_ROTATE_RIGHT,
        ID_VIEW_ROTATE_FREE, ID_VIEW_ROTATE_ANGLE,  ID_VIEW_SCALE,
        ID_VIEW_MESH,        ID_VIEW_ALIGN_IN_PAGE, ID_VIEW_DISTRIBUTE_IN_PAGE,
    };
    // The hook would answer OK to any dialog, so a command that wrongly opened one would also go
    // on to change the page.
    view->onDialog = [](CDialog &) { return true; };
    const Bytes before = pageRecord(page);
    const int steps = undoable(1);
    for (UINT id : selectionCommands) {
        EXPECT_FALSE(enabled(id)) << id;
        // The command is sent although it is off. The page record is compared after each one, so a
        // failure names the command that caused it.
        command(id);
        EXPECT_EQ(pageRecord(page), before) << id;
    }
    EXPECT_EQ(undoable(1), steps);
    EXPECT_EQ(view->arrangeDialogs, 0);
    // Some of the commands work by starting an aid that waits for the mouse. Such an aid would not
    // change the page at once, so it is checked for separately.
    EXPECT_EQ(book->engagedAid(), nullptr);

    site->book = false;
    for (UINT id : selectionCommands)
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_FALSE(enabled(ID_VIEW_INSERT_TEXT_FRAME));
    EXPECT_FALSE(enabled(ID_VIEW_INSERT_SHAPE_TEXT));
    EXPECT_TRUE(enabled(ID_VIEW_INSERT_PHOTO_FRAME)) << "always enabled";
    // The photo frame command stays enabled without a book and therefore has to find out by itself
    // that there is no page to put a frame on. The page record at the end shows that it does.
    command(ID_VIEW_INSERT_PHOTO_FRAME);
    command(ID_VIEW_INSERT_TEXT_FRAME);
    site->book = true;
    EXPECT_EQ(pageRecord(page), before);
}


// ---- align and distribute within the page ------------------------------------------

// The unit's points mapped so that its bounds become the rectangle, as one
// step of the page (so that its pictures follow).
void placeAt(CAlbumBook &book, CAlbumPage *page, Unit *unit, const QZ::FloatRect &to)
{
    // Maps each point by its share of the old bounds. From a width of 0 to 100 to a target of 100
    // to 300 the factor is 2, and a point at 50 goes to 200. The unit must have a width and a
    // height, since both are divisors.
    const QZ::FloatRect from = boundsOf(unit);
    const float sx = (to.right - to.left) / (from.right - from.left);
    const float sy = (to.bottom - to.top) / (from.bottom - from.top);
    // Collects each point once, even if the unit uses it in several places; otherwise it would be
    // scaled and shifted more than once.
    QZ::FStroke::ObjectList points(0, 64);
    for (int j = 0; j < unit->pointCount(); ++j)
        if (QZ::FStroke::Pt *p = unit->point(j))
            if (points.find(p) < 0)
                points.append(p);
    book.drafter.beginUndo(page);
    // Made before the points are moved, so that it holds their old positions. It is handed to the
    // drafter afterwards, between beginUndo and endUndo, which makes the whole placement one step.
    auto *record = new QZ::FStroke::UndoPtModify(points);
    for (int k = 0; k < points.count; ++k) {
        auto *p = static_cast<QZ::FStroke::Pt *>(points[k]);
        p->setPosition(QZ::TmpPoint<float>(to.left + (p->position.x - from.left) * sx,
                                           to.top + (p->position.y - from.top) * sy),
                       false, true);
    }
    book.drafter.addUndo(record);
    book.drafter.endUndo();
}

struct Box {
    float l, t, r, b;
};

// Compares the four edges with a tolerance of 0.01, fine enough to tell apart the half units that
// occur when centres are spread evenly.
void expectBox(Unit *unit, const Box &want, const std::string &what)
{
    const QZ::FloatRect got = boundsOf(unit);
    EXPECT_NEAR(got.left, want.l, 0.01f) << what;
    EXPECT_NEAR(got.top, want.t, 0.01f) << what;
    EXPECT_NEAR(got.right, want.r, 0.01f) << what;
    EXPECT_NEAR(got.bottom, want.b, 0.01f) << what;
}

class ArrangeInPage : public ArrangeCommands {
protected:
    // Three new frames on the page at the boxes, all selected.
    std::vector<Unit *> framesAt(int pageIndex, std::initializer_list<Box> boxes)
    {
        EXPECT_TRUE(book->setCurrentPage(pageIndex, true));
        CAlbumPage *page = book->getCurrentPage();
        std::vector<Unit *> units;
        for (const Box &b : boxes) {
            command(ID_VIEW_INSERT_PHOTO_FRAME);
            // An insertion leaves the new frame as the only one selected, so the first entry is
            // the one just made. All frames are selected together after the loop.
            Unit *u = selectedOf(page, kCategoryEmptyCell).at(0);
            placeAt(*book, page, u, QZ::FloatRect(b.l, b.t, b.r, b.b));
            units.push_back(u);
        }
        QZ::FStroke::Basis *doc = page->getVectorDocument();
        // The last insertion has left just its own frame selected. The selection is cleared and
        // built up again without undo steps, as selectOnly does it.
        delete doc->deselectAll(true);
        for (Unit *u : units)
            delete doc->select(u, false, false);
        doc->rebuildGuides();
        // The layer's picture drawn anew as a whole: the template's stored
        // one differs from a fresh drawing wherever a step redraws.
        QZ::FBitmap *layer = page->getVectorLayer();
        // The rectangle is given with its last sample and not one past it. Drawing everything
        // first means that the pictures compared later differ just by what the tested command did.
        layer->renderStrokeDocRect(QZ::IntRect(0, 0, layer->width - 1, layer->height - 1));
        return units;
    }
    // The dialog answered with the kind and margin.
    void answer(int kind, float margin)
    {
        view->onDialog = [this, kind, margin](CDialog &d) {
            // Cast by pointer, so a wrong dialog is reported as a failure and cancelled, and the
            // test can go on.
            auto *pos = dynamic_cast<CDlgPosLabel *>(&d);
            EXPECT_NE(pos, nullptr);
            if (!pos)
                return false;
            shownDialog = pos->dialogId();
            restoring = pos->saveEnabled();
            pos->m_kind = kind;
            pos->m_margin = margin;
            return true;
        };
    }
    int shownDialog = 0;
    bool restoring = false;
};

TEST_F(ArrangeInPage, TheMarginFrameFollowsThePageKind)
{
    // A margin is turned into units and cut off to a whole number: 10 mm give 39.37, so 39; 100 mm
    // give 393; 1 mm gives 3. On the cover it starts from the fold, 585 + 39 = 624, and on the
    // back cover it ends there, 585 - 39 = 546.
    const struct {
        int kind;
        float margin;
        QZ::FloatRect want;
    } cases[] = {
        {CAlbumPage::kInnerPage, 10, QZ::FloatRect(39, 39, 1131, 787)},
        {CAlbumPage::kCover, 10, QZ::FloatRect(624, 39, 1131, 787)},
        {CAlbumPage::kBackCover, 10, QZ::FloatRect(39, 39, 546, 787)},
        {CAlbumPage::kInnerPage, 0, QZ::FloatRect(0, 0, 1170, 826)},
        {CAlbumPage::kInnerPage, 100, QZ::FloatRect(393, 393, 777, 433)},
        {CAlbumPage::kInnerPage, 1, QZ::FloatRect(3, 3, 1167, 823)},
    };
    for (const auto &c : cases) {
        const QZ::FloatRect r = CLumoroView::arrangeFrame(c.kind, 1170, 826, c.margin);
        EXPECT_TRUE(r.isValid());
        EXPECT_EQ(r.left, c.want.left) << c.kind << " " << c.margin;
        EXPECT_EQ(r.top, c.want.top) << c.kind << " " << c.margin;
        EXPECT_EQ(r.right, c.want.right) << c.kind << " " << c.margin;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.kind << " " << c.margin;
    }
}

// A (100, 100)-(300, 250), B (400, 300)-(500, 500) and C (700, 200)-(1000,
// 260) on the inner page, 10 mm (39 units) in: the frame is 39 … 1131 by
// 39 … 787, its centre (585, 413).
TEST_F(ArrangeInPage, EachKindMovesTheFramesAsWorkedOutAndIsOneUndoStep)
{
    // Kinds 1 to 4 put the units against the top, bottom, left and right of the frame; for kind 2,
    // A is 150 high and starts at 787 - 150 = 637. Kinds 5 and 6 centre them: A goes to 413 - 75 =
    // 338 in height and to 585 - 100 = 485 across. The other direction stays untouched each time.
    const struct {
        int kind;
        UINT command;
        Box a, b, c;
    } cases[] = {
        {1, ID_VIEW_ALIGN_IN_PAGE, {100, 39, 300, 189}, {400, 39, 500, 239}, {700, 39, 1000, 99}},
        {2, ID_VIEW_ALIGN_IN_PAGE, {100, 637, 300, 787}, {400, 587, 500, 787}, {700, 727, 1000, 787}},
        {3, ID_VIEW_ALIGN_IN_PAGE, {39, 100, 239, 250}, {39, 300, 139, 500}, {39, 200, 339, 260}},
        {4, ID_VIEW_ALIGN_IN_PAGE, {931, 100, 1131, 250}, {1031, 300, 1131, 500}, {831, 200, 1131, 260}},
        {5, ID_VIEW_ALIGN_IN_PAGE, {100, 338, 300, 488}, {400, 313, 500, 513}, {700, 383, 1000, 443}},
        {6, ID_VIEW_ALIGN_IN_PAGE, {485, 100, 685, 250}, {535, 300, 635, 500}, {435, 200, 735, 260}},
        // Vertical order A, C, B: gaps of (748 - 410) / 2 = 169.
        {7, ID_VIEW_DISTRIBUTE_IN_PAGE, {100, 39, 300, 189}, {400, 587, 500, 787}, {700, 358, 1000, 418}},
        // Horizontal order A, B, C: gaps of (1092 - 600) / 2 = 246.
        {8, ID_VIEW_DISTRIBUTE_IN_PAGE, {39, 100, 239, 250}, {485, 300, 585, 500}, {831, 200, 1131, 260}},
        // Centres from 39 + 75 to 787 - 100, C halfway at 400.5.
        {9, ID_VIEW_DISTRIBUTE_IN_PAGE, {100, 39, 300, 189}, {400, 587, 500, 787}, {700, 370.5f, 1000, 430.5f}},
        // Centres from 39 + 100 to 1131 - 150, B halfway at 560.
        {10, ID_VIEW_DISTRIBUTE_IN_PAGE, {39, 100, 239, 250}, {510, 300, 610, 500}, {831, 200, 1131, 260}},
    };
    const std::vector<Unit *> units =
        framesAt(1, {{100, 100, 300, 250}, {400, 300, 500, 500}, {700, 200, 1000, 260}});
    CAlbumPage *page = book->getCurrentPage();
    for (const auto &c : cases) {
        const std::string what = "kind " + std::to_string(c.kind);
        answer(c.kind, 10);
        // Kept here a second time because the helper ends with the redo. The undo after the
        // measurements has to bring back exactly this state, from which the next kind starts.
        const Bytes document = documentRecord(page), record = pageRecordBesideTheRaster(page);
        const std::vector<uint16_t> shown = shownRaster(page);
        expectOneStep(c.command, what.c_str());
        // The two commands use different dialogs, told apart by their resource ids. The ids are
        // part of what is checked, since both are answered by the same hook.
        EXPECT_EQ(shownDialog, c.command == ID_VIEW_ALIGN_IN_PAGE ? 210 : 211) << what;
        EXPECT_TRUE(restoring) << what;
        expectBox(units[0], c.a, what + " A");
        expectBox(units[1], c.b, what + " B");
        expectBox(units[2], c.c, what + " C");
        command(ID_VIEW_EDIT_UNDO);
        EXPECT_EQ(documentRecord(page), document) << what << ": the document as it was";
        EXPECT_EQ(pageRecordBesideTheRaster(page), record) << what << ": the page as it was";
        EXPECT_EQ(shownRaster(page), shown) << what << ": the page shows what it showed";
        expectBox(units[0], {100, 100, 300, 250}, what + " A back");
    }
}

TEST_F(ArrangeInPage, CoversUseTheirVisibleSideAndCancelChangesNothing)
{
    // On the cover the left edge of the frame is 585 + 39 = 624, so units 100 wide end at 724. On
    // the back cover the right edge is 585 - 39 = 546, so a unit 100 wide starts at 446 and one 50
    // wide at 496.
    std::vector<Unit *> units = framesAt(0, {{700, 100, 800, 200}, {900, 300, 1000, 360}});
    answer(3, 10);
    command(ID_VIEW_ALIGN_IN_PAGE);
    expectBox(units[0], {624, 100, 724, 200}, "cover A");
    expectBox(units[1], {624, 300, 724, 360}, "cover B");

    units = framesAt(2, {{100, 100, 200, 200}, {300, 300, 350, 400}});
    answer(4, 10);
    command(ID_VIEW_ALIGN_IN_PAGE);
    expectBox(units[0], {446, 100, 546, 200}, "back cover A");
    expectBox(units[1], {496, 300, 546, 400}, "back cover B");

    // One unit alone is enough for both commands.
    ASSERT_TRUE(book->setCurrentPage(2, true));
    CAlbumPage *page = book->getCurrentPage();
    // Just one of the two frames stays selected. The same hook is then replaced by one that
    // cancels, and neither the page record nor the number of steps may change.
    selectOnly(page, {units[0]});
    EXPECT_TRUE(enabled(ID_VIEW_ALIGN_IN_PAGE));
    EXPECT_TRUE(enabled(ID_VIEW_DISTRIBUTE_IN_PAGE));
    const Bytes before = pageRecord(page);
    const int steps = undoable(2);
    view->onDialog = [](CDialog &) { return false; };
    command(ID_VIEW_ALIGN_IN_PAGE);
    command(ID_VIEW_DISTRIBUTE_IN_PAGE);
    EXPECT_EQ(pageRecord(page), before);
    EXPECT_EQ(undoable(2), steps);
}


// ---- the one selected photo ---------------------------------------------------------

class PhotoCommands : public ArrangeCommands {
protected:
    void SetUp() override
    {
        ArrangeCommands::SetUp();
        view->editPath = CString((dir.path() + "\\Photo.qzf").c_str());
        log = CString((dir.path() + "\\editor.log").c_str());
        ::SetEnvironmentVariableA("QZ_PICTREL_LOG", log);
        // Every test of this fixture starts with one placed photo, selected, on the inner page.
        // The environment variables are how the tests tell the editor program what to do, because
        // it runs as a process of its own.
        unit = placePhoto(1);
        page = book->getCurrentPage();
        selectOnly(page, {unit});
    }
    void TearDown() override
    {
        // The variables belong to the whole test process and are passed on to each program it
        // starts, so one left set would change the behaviour of the editor in later tests.
        for (const char *name : {"QZ_PICTREL_LOG", "QZ_PICTREL_SOURCE", "QZ_PICTREL_WAIT", "QZ_PICTREL_SAME_SECOND"})
            ::SetEnvironmentVariableA(name, nullptr);
        ArrangeCommands::TearDown();
    }
    // An edited picture for the editor to save: another image as a QZF file.
    CString savedEdit()
    {
        const CString path((dir.path() + "\\saved.qzf").c_str());
        // Saves another picture than the one placed, so that a change can be recognised. The path
        // returned goes into the variable that tells the editor what to save.
        std::unique_ptr<QZ::FBitmap> picture(YImageAccess::loadImage(edited, false, 0));
        EXPECT_NE(picture, nullptr);
        EXPECT_TRUE(picture && saveQZFFile(path, picture.get()));
        return path;
    }
    Unit *unit = nullptr;
    CAlbumPage *page = nullptr;
    CString log;
};

TEST_F(PhotoCommands, AnEditedFileComesBackAsANewRecordInOneStep)
{
    ::SetEnvironmentVariableA("QZ_PICTREL_SOURCE", savedEdit());
    // In the second case the file is saved within the same second in which it was handed over. A
    // comparison by whole seconds would take it for unchanged and the edit would be lost.
    const struct {
        const char *what;
        const char *sameSecond;
    } cases[] = {{"saved at once", nullptr}, {"saved within the second of the hand-over", "1"}};
    for (const auto &c : cases) {
        ::SetEnvironmentVariableA("QZ_PICTREL_SAME_SECOND", c.sameSecond);
        view->messages.clear();
        const uint32_t oldId = getUnitTagId(unit);
        const int records = book->getPhotoInfos().count;
        expectOneStep(ID_VIEW_EXTERNAL_EDIT, c.what);
        ASSERT_EQ(view->messages.size(), 1u);
        EXPECT_EQ(view->messages[0], "画像の編集を行います。\nケストロ・アルバムで再編集するためには、画像編集ツールを終了させてください。");
        const Bytes logged = AlbumTest::readBytes(log);
        const std::string line(logged.begin(), logged.end());
        // The log holds the command line of the editor. It is checked for the switch and the path,
        // each in its own quotes, so that a path with spaces arrives as one argument.
        EXPECT_NE(line.find(std::string(" \"/WM\" \"") + static_cast<const char *>(view->editPath) + "\""),
                  std::string::npos)
            << line;
        EXPECT_FALSE(AlbumTest::exists(view->editPath)) << c.what << ": the temporary file goes";
        // Undone and redone by the check: the new record is the unit's.
        const uint32_t newId = getUnitTagId(unit);
        EXPECT_NE(newId, oldId) << c.what;
        const CAlbumPhotoInfo *fresh = recordOf(unit);
        ASSERT_NE(fresh, nullptr) << c.what;
        // One record more, although the helper has undone and redone the step since: undo and redo
        // change the photo's tag and do not add or remove records.
        EXPECT_EQ(book->getPhotoInfos().count, records + 1) << c.what << ": the old record stays";
        EXPECT_FALSE(fresh->editedName.IsEmpty());
        EXPECT_EQ(fresh->getThumbnailSize(), 320);
        command(ID_VIEW_EDIT_UNDO);
        EXPECT_EQ(getUnitTagId(unit), oldId) << c.what << ": undo gives the old tag";
        command(ID_VIEW_EDIT_REDO);
        // The next case needs the photo as the selection, which undo and redo may have changed.
        selectOnly(page, {unit});
    }
}

TEST_F(PhotoCommands, AnUnchangedFileOrAMissingEditorChangesNothing)
{
    const Bytes before = documentRecord(page);
    const int records = book->getPhotoInfos().count;
    const int steps = undoable(1);
    // The variable with the picture to save is not set here, so the editor ends without writing.
    // The file then counts as unchanged, and neither record nor step may come of it.
    command(ID_VIEW_EXTERNAL_EDIT); // the editor saves nothing
    EXPECT_EQ(documentRecord(page), before);
    EXPECT_EQ(book->getPhotoInfos().count, records);
    EXPECT_EQ(undoable(1), steps);
    EXPECT_FALSE(AlbumTest::exists(view->editPath));
    // Without this check the test would also pass if the editor had not started at all, because
    // the page stays unchanged in that case too.
    EXPECT_TRUE(AlbumTest::exists(log)) << "the editor ran";

    CString folder;
    getProgramFolder(folder);
    const CString editor = folder + "Pictrel.exe", away = folder + "Pictrel.away";
    // The program file is moved aside so that starting it fails. It goes back to its place right
    // after the command and before the checks, since later tests need it.
    ASSERT_TRUE(::MoveFileA(editor, away));
    ::SetEnvironmentVariableA("QZ_PICTREL_SOURCE", savedEdit());
    command(ID_VIEW_EXTERNAL_EDIT);
    ::MoveFileA(away, editor);
    EXPECT_EQ(documentRecord(page), before);
    EXPECT_EQ(undoable(1), steps);
    EXPECT_FALSE(AlbumTest::exists(view->editPath));
}

TEST_F(PhotoCommands, TheWaitForTheEditorSleeps)
{
    ::SetEnvironmentVariableA("QZ_PICTREL_WAIT", "2000");
    FILETIME created, ended, kernel0, user0, kernel1, user1;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel0, &user0);
    const DWORD start = ::GetTickCount();
    command(ID_VIEW_EXTERNAL_EDIT);
    const DWORD wall = ::GetTickCount() - start;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &ended, &kernel1, &user1);
    // A FILETIME counts steps of 100 nanoseconds in two halves of 32 bits. Joined and divided by
    // 10000 they give milliseconds, the same unit as the tick count.
    auto ticks = [](const FILETIME &f) { return (uint64_t(f.dwHighDateTime) << 32 | f.dwLowDateTime) / 10000; };
    // Kernel and user time of this process, not of the editor. A loop that keeps asking whether
    // the editor has ended would show up here as time close to the whole wait.
    const uint64_t busy = ticks(kernel1) - ticks(kernel0) + ticks(user1) - ticks(user0);
    EXPECT_GE(wall, 2000u);
    // At most a tenth of the wait may be processor time: for a wait of 2000 ms that is less than
    // 200 ms.
    EXPECT_LT(busy * 10, uint64_t(wall)) << busy << " ms of processor time in " << wall << " ms";
}

TEST_F(PhotoCommands, ThumbnailQualityAppliesOnlyWhatOkChose)
{
    CAlbumPhotoInfo *record = recordOf(unit);
    ASSERT_NE(record, nullptr);
    record->setThumbnailSize(320); // the fixture places its photos smaller
    const Bytes before = documentRecord(page);
    const int steps = undoable(1);
    // The same size, and another one cancelled: nothing.
    for (bool ok : {true, false}) {
        view->onQuality = [ok](CDlgPhotoInfo &d) {
            // Two ways of choosing nothing: an OK with the 320 already set, and a cancel after 640
            // was entered. A command that read the field without looking at the answer would fail
            // in the second.
            d.m_quality = ok ? 320 : 640;
            return ok;
        };
        command(ID_VIEW_THUMBNAIL_QUALITY);
        EXPECT_EQ(view->shownQuality, 320);
        EXPECT_EQ(record->getThumbnailSize(), 320) << ok;
        EXPECT_EQ(documentRecord(page), before) << ok;
        EXPECT_EQ(undoable(1), steps) << ok;
    }
    view->onQuality = [](CDlgPhotoInfo &d) {
        d.m_quality = 640;
        return true;
    };
    command(ID_VIEW_THUMBNAIL_QUALITY);
    EXPECT_EQ(record->getThumbnailSize(), 640);
    // The size belongs to the record, and yet the change counts as a step of the page. The
    // document changes with it, while the photo keeps its id and with it the same record.
    EXPECT_EQ(undoable(1), steps + 1) << "one step";
    EXPECT_EQ(getUnitTagId(unit), uint32_t(record->id));
    EXPECT_NE(documentRecord(page), before);
    command(ID_VIEW_EDIT_UNDO);
    // The undo has to restore the size in the record as well as the document. If just one of them
    // went back, the page and its record would no longer agree.
    EXPECT_EQ(record->getThumbnailSize(), 320);
    EXPECT_EQ(documentRecord(page), before);

    // The property dialog shows the record and changes nothing.
    int shown = 0;
    view->onDialog = [&](CDialog &d) {
        // Counts only dialogs of the property type. The hook answers OK, so the unchanged document
        // shows that even an OK there writes nothing.
        shown += dynamic_cast<CDlgPhotoProperty *>(&d) != nullptr;
        return true;
    };
    ASSERT_TRUE(enabled(ID_VIEW_PHOTO_PROPERTY));
    command(ID_VIEW_PHOTO_PROPERTY);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(documentRecord(page), before);
}


// ---- logos ------------------------------------------------------------------------------

class LogoCommands : public ArrangeCommands {
protected:
    void SetUp() override
    {
        ArrangeCommands::SetUp();
        log = CString((dir.path() + "\\brandlet.log").c_str());
        ::SetEnvironmentVariableA("QZ_BRANDLET_LOG", log);
    }
    void TearDown() override
    {
        // The variables that steer the logo library are removed after each test, also when a test
        // has stopped half way with one of them set.
        for (const char *name : {"QZ_BRANDLET_LOG", "QZ_BRANDLET_CANCEL", "QZ_BRANDLET_NO_PICTURE"})
            ::SetEnvironmentVariableA(name, nullptr);
        ArrangeCommands::TearDown();
    }
    // The lines the library logged: what it was handed each time.
    std::vector<std::string> handed()
    {
        // Each line ends with a line feed and is stored when that is reached; a last line without
        // one would be left out.
        const Bytes b = AlbumTest::readBytes(log);
        std::vector<std::string> lines;
        std::string line;
        for (uint8_t c : b)
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else {
                line += char(c);
            }
        return lines;
    }
    static Bytes payloadOf(Unit *unit)
    {
        QZ::Array<uint8_t> bytes;
        // A unit without a payload gives an empty list. No logo has that, so comparing with
        // kFirstLogo fails for it in a readable way.
        if (!getUnitTagPayload(unit, bytes))
            return {};
        return Bytes(bytes.begin(), bytes.end());
    }
    CString log;
};

// The stand-in's first source data: the length 16, "BRANDLET", number 1.
const Bytes kFirstLogo = {0x10, 0, 0, 0, 'B', 'R', 'A', 'N', 'D', 'L', 'E', 'T', 1, 0, 0, 0};

TEST_F(LogoCommands, ALogoLandsOnTheVisibleFaceTaggedWithItsSourceData)
{
    // 40 x 20 pixels at 360 per inch on a page of 100; the fixture's back
    // cover has no template, and its document no resolution to scale by.
    const struct {
        int page;
        float x;
        bool scaled;
    } faces[] = {{0, 877.5f, true}, {1, 585, true}, {2, 292.5f, false}};
    for (const auto &c : faces) {
        ASSERT_TRUE(book->setCurrentPage(c.page, true));
        CAlbumPage *page = book->getCurrentPage();
        ASSERT_TRUE(enabled(ID_VIEW_LOGO_INSERT));
        expectOneStep(ID_VIEW_LOGO_INSERT, "logo");
        const std::vector<Unit *> logos = unitsOf(page, kCategoryLogo);
        ASSERT_EQ(logos.size(), 1u) << c.page;
        Unit *logo = logos[0];
        // The library is loaded for each run, so its numbering starts anew.
        EXPECT_EQ(payloadOf(logo), kFirstLogo) << c.page;
        EXPECT_EQ(getUnitTagId(logo), 0u);
        const QZ::FloatRect r = boundsOf(logo);
        const float scale = c.scaled ? 100 / 360.0f : 1.0f;
        EXPECT_NEAR(r.right - r.left, 40 * scale, 0.6f) << c.page;
        EXPECT_NEAR(r.bottom - r.top, 20 * scale, 0.6f) << c.page;
        EXPECT_NEAR(centreX(logo), c.x, 1.0f) << c.page;
        EXPECT_NEAR(centreY(logo), 413, 1.0f) << c.page;
    }
    // One line for each page and a dash in each: the undo and redo in the helper do not call the
    // library again, so the three insertions are the only runs.
    EXPECT_EQ(handed(), (std::vector<std::string>{"-", "-", "-"})) << "a new logo gets no source data";
}

TEST_F(LogoCommands, EditingHandsTheSourceDataBackAndReplacesThePictureInPlace)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    command(ID_VIEW_LOGO_INSERT);
    Unit *logo = unitsOf(page, kCategoryLogo).at(0);
    selectOnly(page, {logo});
    ASSERT_TRUE(enabled(ID_VIEW_LOGO_EDIT));
    expectOneStep(ID_VIEW_LOGO_EDIT, "logo edit");
    const std::vector<Unit *> logos = unitsOf(page, kCategoryLogo);
    ASSERT_EQ(logos.size(), 1u);
    // Editing exchanges the picture inside the unit and does not replace the unit, so its place in
    // the order and pointers to it stay valid.
    EXPECT_EQ(logos[0], logo) << "the same unit";
    EXPECT_EQ(payloadOf(logo), kFirstLogo);
    const std::vector<std::string> lines = handed();
    ASSERT_GE(lines.size(), 2u);
    // The log writes the bytes in hexadecimal. These are the 16 bytes of kFirstLogo in their
    // order, so the stored data reached the library with nothing added, cut off or swapped.
    EXPECT_EQ(lines[1], "10000000" "4252414e444c4554" "01000000") << "the payload handed back as stored";

    // Cancel in the library, or no picture: nothing changes.
    for (const char *planted : {"QZ_BRANDLET_CANCEL", "QZ_BRANDLET_NO_PICTURE"}) {
        ::SetEnvironmentVariableA(planted, "1");
        // Selected anew for each round, since the edit is offered just for a single logo. Both
        // commands are then tried, and neither may leave a step or change the stored data.
        selectOnly(page, {logo});
        const Bytes before = pageRecord(page);
        const int steps = undoable(1);
        command(ID_VIEW_LOGO_EDIT);
        command(ID_VIEW_LOGO_INSERT);
        EXPECT_EQ(pageRecord(page), before) << planted;
        EXPECT_EQ(undoable(1), steps) << planted;
        EXPECT_EQ(payloadOf(logo), kFirstLogo) << planted;
        ::SetEnvironmentVariableA(planted, nullptr);
    }

    // Not a single logo: the edit is off.
    Unit *photo = placePhoto(1);
    // Two ways for the selection not to be one logo: a logo with a photo beside it, and a photo
    // alone.
    selectOnly(page, {logo, photo});
    EXPECT_FALSE(enabled(ID_VIEW_LOGO_EDIT));
    selectOnly(page, {photo});
    EXPECT_FALSE(enabled(ID_VIEW_LOGO_EDIT));
}

} // namespace

// The page lays a text out flat at its own size: every caption of the
// generated templates, and the cover's title, has a frame of its text's
// extent (else the text is stretched over the frame), centred under its
// photo cell.
TEST_F(EditCommands, EveryTemplateCaptionHasAFrameOfItsOwnExtentCentredUnderItsCell)
{
    int texts = 0;
    for (int i = 0; i < book->getPageCount(); ++i) {
        CAlbumPage *page = book->getPage(i);
        for (Unit *text : unitsOf(page, kCategoryTexts)) {
            // The count is checked at the end, because the loops would also pass without a
            // complaint if the pages had no texts at all.
            ++texts;
            const std::string where = "page " + std::to_string(i) + " text " + textOf(text);
            float w = 0, h = 0;
            // contentSize gives the extent the text needs. The frame's width and height may differ
            // from it by one unit at most, so the text is drawn at its own scale.
            ASSERT_TRUE(text->attr(0) && text->attr(0)->contentSize(w, h)) << where;
            const QZ::FloatRect f = cornersOf(text);
            EXPECT_NEAR(f.right - f.left, w, 1.0f) << where;
            EXPECT_NEAR(f.bottom - f.top, h, 1.0f) << where;
            Unit *cell = nullptr;
            // Searches photos and cells alike for the one with the text's id. The cover's title
            // has such a cell as well, so no text is left out of the check.
            for (Unit *u : unitsOf(page, kCategoryEmptyCell | kCategoryPhoto))
                if (getUnitTagId(u) == getUnitTagId(text))
                    cell = u;
            ASSERT_NE(cell, nullptr) << where;
            const QZ::FloatRect c = cornersOf(cell);
            EXPECT_NEAR((f.left + f.right) / 2, (c.left + c.right) / 2, 1.0f) << where;
            // The frame has to begin below the cell, but less than 60 units below, so it cannot
            // have slipped down to another row.
            EXPECT_GT(f.top, c.bottom) << where << ": below its cell";
            EXPECT_LT(f.top, c.bottom + 60) << where;
        }
    }
    EXPECT_EQ(texts, 7) << "the cover's title and the inner page's six captions";
}

// The view shows the selection's marks (squares at a cell's corners) where
// the selection is now: after A, then B, is selected by a click, B has them
// and A has none, without any other redraw.
TEST_F(EditCommands, SelectingAnotherUnitTakesTheMarksOffTheFirst)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    view->recalcLayout();
    const std::vector<Unit *> cells = unitsOf(page, kCategoryEmptyCell);
    ASSERT_GE(cells.size(), 2u);
    Unit *a = cells.front(), *b = cells.back();
    // Turns page units into pixels of the drawing below. It is the scale of the page's own cache
    // and not the view's zoom, because the page is drawn here directly.
    const double z = page->getViewCache()->scale();
    CClientDC screen(view);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap picture;
    // Made from the screen's context. A bitmap made from a fresh memory context would be in black
    // and white, and the colours tested below could not be told apart.
    ASSERT_TRUE(picture.CreateCompatibleBitmap(&screen, 1200, 900));
    CBitmap *old = memory.SelectObject(&picture);
    // The page's view drawn as the view's timer draws it, until done.
    auto draw = [&] {
        // Each call draws for a limited time and answers whether more is left. The limit of 200
        // rounds keeps a page that never gets done from hanging the test.
        for (int i = 0; i < 200; ++i)
            if (!page->drawView(&memory, 0, 0, CRect(0, 0, 1170, 826), 100000))
                break;
    };
    // Dark pixels around a unit's top-left corner: the mark's square (the
    // cells and the paper are light).
    auto markAt = [&](Unit *u) {
        const QZ::FloatRect r = cornersOf(u);
        int dark = 0;
        // Looks at 9 x 9 = 81 pixels around the corner and wants more than 8 dark ones, so a thin
        // line or a single dark pixel is not taken for a mark. Only red and green are tested for
        // darkness.
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const COLORREF c = memory.GetPixel(static_cast<int>(r.left * z) + dx, static_cast<int>(r.top * z) + dy);
                dark += GetRValue(c) < 100 && GetGValue(c) < 100;
            }
        return dark > 8;
    };
    // Before anything is selected neither cell may show a mark, which also proves that the corners
    // are light enough for the test to tell the difference.
    draw();
    EXPECT_FALSE(markAt(a));
    EXPECT_FALSE(markAt(b));
    // Going back to A at the end checks that marks once removed also return, and that B loses them
    // in turn.
    for (Unit *cell : {a, b, a}) {
        const CPoint at = client(centreX(cell), centreY(cell));
        pointerOver(at);
        post(WM_LBUTTONDOWN, MK_LBUTTON, at);
        post(WM_LBUTTONUP, 0, at);
        // Nothing is invalidated by hand here. The selection itself has to have marked both the
        // old and the new unit's area for redrawing, or the old marks would still stand in the
        // picture.
        draw();
        EXPECT_EQ(markAt(a), cell == a) << (cell == a ? "A" : "B") << " selected";
        EXPECT_EQ(markAt(b), cell == b) << (cell == a ? "A" : "B") << " selected";
    }
    // The picture has to be taken out of the context before both are destroyed, because a bitmap
    // that is still selected cannot be deleted.
    memory.SelectObject(old);
}
