// The album view as a window over a recording site, driven by posted and
// sent messages: layout and scroll bars, painting that only marks the page
// dirty while the timer draws it, mouse and key routing with the drag out
// to the page list, the cursor table, double clicks, dropped files, zoom
// commands, scrolling and the wheel, and the bookshelf's visibility.
#include "album/model/UnitTags.h"
#include "album/model/win32/CBookshelfWnd.h"
#include "album/ui/CLumoroView.h"
#include "album/ui/ViewIds.h"
#include "tests/album/ui/RecordingViewSite.h"
#include "tests/album/ui/ViewTestApp.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

using QZTest::RecordingViewSite;

namespace {

// The main window: a captionless frame at the screen's origin that records
// the commands it receives.
class TestFrame : public CFrameWnd {
public:
    // Takes the command id from the low word of wParam and returns TRUE, which tells MFC the
    // command is handled, so no further routing takes place. Zoom and menu-key commands therefore
    // have to be sent straight to the view, not to this frame.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    std::vector<UINT> commands;
};

// The page list's place in the main panel: records its scroll messages.
class TestList : public CWnd {
public:
    // Records the scroll code before the default handling runs, so a message is noted whatever the
    // base class makes of it. The position in the high word is dropped.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL)
            scrolls.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> scrolls;
};

class TestView : public CLumoroView {
public:
    // Counts the request and keeps its client point. The real selection logic runs only with
    // realMenus set, and even then ends in trackContextMenu below, so a test can check the routing
    // and the choice of menu separately.
    void showContextMenu(CPoint p) override
    {
        ++menus;
        menuAt = p;
        if (realMenus)
            CLumoroView::showContextMenu(p);
    }
    // Stands in for the step that would show the popup and does not call the base. No menu opens
    // to wait for a choice, and the test reads the menu id and the screen point instead.
    void trackContextMenu(int id, CPoint screen) override { tracked.push_back({id, screen}); }
    int menus = 0;
    CPoint menuAt;
    bool realMenus = false;
    struct Tracked {
        int id;
        CPoint screen;
    };
    std::vector<Tracked> tracked;
};

// One frame serves every test in the process: it is created on first use and never destroyed here.
// Its recorded commands therefore carry over from test to test, and a test that reads them clears
// them first.
TestFrame &frame()
{
    static TestFrame *f = nullptr;
    if (!f) {
        // The application object is fetched before the first MFC window is made, since window
        // class registration and creation rely on the module state it sets up.
        CWinApp &app = QZTest::viewTestApp();
        f = new TestFrame;
        // A popup without caption or border at 0,0 makes client and screen coordinates equal,
        // which the drag, wheel and menu tests use. It must be visible, because hidden windows get
        // no WM_PAINT and their pixels can't be read back.
        f->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr), "Lumoro view test",
                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 600, nullptr, nullptr);
        app.m_pMainWnd = f;
    }
    return *f;
}

// Dispatches until the queue is empty. Paint and timer messages are produced by Windows when
// nothing else is waiting, so a pump may also paint and let a due timer tick run. Tests that must
// keep ticks out do not pump and use SendMessage or UpdateWindow.
void pump()
{
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

// Packs a point as mouse messages carry it. The casts to WORD keep the low 16 bits of each
// coordinate, so a negative x can't spill into y: -1 becomes 0xFFFF and reads back as -1 when
// taken as a signed short.
LPARAM at(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// An HDROP as the shell builds it: ANSI paths, each ended by a NUL, and a
// NUL after the last.
HDROP makeDrop(const std::vector<std::string> &paths, POINT point)
{
    // Room for the header and the final NUL; the loop adds each path with its own NUL. For the
    // single path C:\a.jpg, eight characters, that is sizeof(DROPFILES) + 1 + 9 bytes.
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string &p : paths)
        bytes += p.size() + 1;
    // A drop handle is a movable global block, which GHND gives, zero-filled as well. The callers
    // here don't free it: whoever handles WM_DROPFILES releases it with DragFinish.
    HGLOBAL memory = ::GlobalAlloc(GHND, bytes);
    auto *files = static_cast<DROPFILES *>(::GlobalLock(memory));
    // The offset from the start of the block to the first path, which lies directly behind the
    // header.
    files->pFiles = sizeof(DROPFILES);
    files->pt = point;
    // With fNC FALSE the drop point counts as client coordinates, so 116,66 means the same place
    // as in the mouse tests. fWide FALSE announces the paths as ANSI, matching the char copies
    // below.
    files->fNC = FALSE;
    files->fWide = FALSE;
    char *out = reinterpret_cast<char *>(files + 1);
    for (const std::string &p : paths) {
        memcpy(out, p.c_str(), p.size() + 1);
        out += p.size() + 1;
    }
    *out = 0;
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class AlbumView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both flags are static and outlive the view. A test may end with a button still down, as
        // the right-button test does with the left one, and the next test would then start in the
        // middle of a press.
        CLumoroView::leftPressActive = false;
        CLumoroView::rightPressForwarded = false;
        site.frame = &frame();
        list = new TestList;
        // The list covers y 20 to 420 at x 600 to 800, clear of the view, which ends at x 532.
        // Points between the two, or below the list, belong to the frame alone.
        ASSERT_TRUE(list->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                   CRect(600, 20, 800, 420), &frame(), 1003));
        site.list = list;
        // Turns a screen point into a page index, or -1 outside the list. For 700,270 it gives
        // (270 - 20) / 100 = 2, for 700,70 it gives 0, the page that is current by default.
        site.hitTest = [this](CPoint screen) {
            CRect r;
            list->GetWindowRect(&r);
            // Four cells, 100 pixels high each.
            return r.PtInRect(screen) ? (screen.y - r.top) / 100 : -1;
        };
        view = new TestView;
        // The site is set before the window is created, so messages sent during Create already
        // find it.
        view->setSite(&site);
        // The size is chosen for round numbers: 532 - 2 * 16 leaves 500 pixels for a page 1000
        // wide, 432 - 2 * 16 leaves 400 for one 800 high, and both give an auto-fit zoom of 0.5.
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 532, 432), &frame(), 100));
        // Called by hand because no document template or frame set-up does it here. It lays the
        // page out and starts the draw timer.
        view->OnInitialUpdate();
        pump();
        // Tests compare the whole log, so entries from set-up must go. The other records stay: the
        // first test reads the margins, rulers and tools noted during set-up.
        site.log.clear();
    }
    void TearDown() override
    {
        // The view must go before anything is pumped again. Its timer could otherwise still call
        // site.drawStep, which may refer to local variables of a test body that has already
        // returned.
        view->DestroyWindow(); // deletes the view
        list->DestroyWindow();
        // A plain CWnd does not delete itself when its window is destroyed, unlike the view, so
        // the list is deleted here. The pump afterwards empties the queue for the next test.
        delete list;
        pump();
    }

    // Sends the message through the queue, as real input arrives, and returns when it and whatever
    // it posted in turn have been handled.
    void post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        view->PostMessage(message, wParam, lParam);
        pump();
    }

    // Waits for timer ticks until the condition holds or two seconds pass.
    template <class F>
    bool waitFor(F done)
    {
        // The elapsed time is an unsigned difference, which stays right when the tick count wraps
        // around. The wait inside the loop ends after 10 ms or on new input, so the loop neither
        // spins nor misses a timer tick.
        const DWORD start = ::GetTickCount();
        while (!done()) {
            if (::GetTickCount() - start > 2000)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            pump();
        }
        return true;
    }

    RecordingViewSite site;
    TestView *view = nullptr;
    TestList *list = nullptr;
};

} // namespace

TEST_F(AlbumView, AutoFitLayoutOfTheWindow)
{
    EXPECT_DOUBLE_EQ(site.zoom, 0.5);
    EXPECT_FLOAT_EQ(view->zoom, 0.5f);
    // With the page fitted exactly, its origin is just the 16 pixel margin, while scrollCentre is
    // in page units: the middle of 1000 by 800.
    EXPECT_EQ(view->pageOrigin, CPoint(16, 16));
    EXPECT_EQ(view->scrollCentre, CPoint(500, 400));
    EXPECT_EQ(site.margins, (std::vector<int>{16, 16, 16, 16}));
    ASSERT_FALSE(site.rulers.empty());
    // The last two values are the client origin in page units: (0 - 16) / 0.5 = -32 on both axes.
    EXPECT_EQ(site.rulers.back(), (std::vector<double>{0.5, 100, -32, -32}));
    EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    // The first update made the book's tool.
    EXPECT_GE(site.freshTools, 1);
}

TEST_F(AlbumView, ManualZoomShowsBarsAndAutoFitHidesThem)
{
    // Steps count from the largest zoom down: 1 gives 2.0, 3 gives 1.0, and -1 goes back to
    // auto-fit.
    view->setZoomStep(3);
    EXPECT_FALSE(view->autoFit);
    EXPECT_DOUBLE_EQ(site.zoom, 1.0);
    ASSERT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL));
    // Read after the zoom change, because the new bars take their width from the client area. That
    // width depends on the system settings, so the test measures it and does not assume a number.
    CRect client;
    view->GetClientRect(&client);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    view->GetScrollInfo(SB_HORZ, &si);
    EXPECT_EQ(si.nMin, 0);
    // The range is the zoomed page with its two margins: 1000 * 1.0 + 2 * 16.
    EXPECT_EQ(si.nMax, 1032);
    EXPECT_EQ(static_cast<int>(si.nPage), client.Width());
    // The first layout with the bar centres the page.
    EXPECT_EQ(view->scrollCentre.x, 500);
    // Scroll position and page origin mirror each other: position 0 puts the page at the 16 pixel
    // margin, and scrolling on moves the origin left by the same amount.
    EXPECT_EQ(si.nPos, 16 - view->pageOrigin.x);

    view->setZoomStep(-1);
    EXPECT_TRUE(view->autoFit);
    EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    EXPECT_EQ(view->pageOrigin, CPoint(16, 16));
}

TEST_F(AlbumView, ScrollMessagesMoveByTwentiethsAndHalvesAndStopAtTheEnd)
{
    view->setZoomStep(1); // 2.0
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    view->GetScrollInfo(SB_HORZ, &si);
    // Taken once, before any scrolling. The steps below run in order on the same bar, and their
    // expected values are built from this start, so reordering them breaks the table. With a page
    // of 515 a line would be 25 and a half page 257.
    const int page = static_cast<int>(si.nPage), start = si.nPos;
    struct Step {
        int code, expected;
    } steps[] = {
        {SB_LINEDOWN, start + page / 20},
        {SB_PAGEDOWN, start + page / 20 + page / 2},
        {SB_PAGEUP, start + page / 20},
        {SB_LINEUP, start},
        {SB_BOTTOM, si.nMax - page},
        {SB_LINEDOWN, si.nMax - page},
        {SB_TOP, 0},
        {SB_LINEUP, 0},
    };
    for (const Step &s : steps) {
        view->SendMessage(WM_HSCROLL, MAKEWPARAM(s.code, 0), 0);
        EXPECT_EQ(view->GetScrollPos(SB_HORZ), s.expected) << s.code;
        // The page follows: the position is again 16 - origin (to a pixel).
        EXPECT_NEAR(16 - view->pageOrigin.x, s.expected, 1) << s.code;
        // The rulers get the offset in page units, so the pixel origin is divided by the zoom of
        // 2.0: at the top end an origin of 16 gives -8.
        EXPECT_DOUBLE_EQ(site.rulers.back()[2], -view->pageOrigin.x / 2.0);
    }
    // The vertical bar the same way.
    view->GetScrollInfo(SB_VERT, &si);
    // The structure still holds the vertical position from before this message, so half a page is
    // added to the old value.
    view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), si.nPos + static_cast<int>(si.nPage) / 2);
    EXPECT_NEAR(16 - view->pageOrigin.y, view->GetScrollPos(SB_VERT), 1);
    // A later layout keeps the scrolled centre while the bars stay.
    const CPoint centre = view->scrollCentre;
    // Only the layout in which the bars appear centres the page. If a later one did so too, any
    // relayout would throw away the user's scrolling.
    view->recalcLayout();
    EXPECT_EQ(view->scrollCentre, centre);
}

TEST_F(AlbumView, ScrollMessagesForAHiddenBarLeaveTheFittedPage)
{
    // The bars had a range at 2.0; at auto-fit they are hidden and the page
    // fits: no scroll code moves it.
    view->setZoomStep(1);
    // Moves off the centre first, so the bar has held a position and range unlike those of the
    // fitted page. A handler that still used them after the bars are hidden would shift the
    // origin.
    view->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    view->setZoomStep(-1);
    ASSERT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    const CPoint origin = view->pageOrigin, centre = view->scrollCentre;
    // A copy, not a reference, since further layouts may add entries to the vector and move its
    // contents.
    const std::vector<double> rulers = site.rulers.back();
    for (UINT message : {WM_HSCROLL, WM_VSCROLL})
        for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_TOP}) {
            view->SendMessage(message, MAKEWPARAM(code, 0), 0);
            EXPECT_EQ(view->pageOrigin, origin) << message << " " << code;
            EXPECT_EQ(view->scrollCentre, centre) << message << " " << code;
            EXPECT_EQ(site.rulers.back(), rulers) << message << " " << code;
        }
}

TEST_F(AlbumView, ZoomCommandsAndTheirEnabling)
{
    // CCmdUI::Enable works on a menu item or control, and there is none here. The override just
    // keeps the state that the update handler asks for.
    struct Probe : CCmdUI {
        void Enable(BOOL on) override { enabled = on; }
        BOOL enabled = -1;
    };
    auto inEnabled = [&] {
        Probe p;
        view->OnUpdateZoomIn(&p);
        return p.enabled;
    };
    auto outEnabled = [&] {
        Probe p;
        view->OnUpdateZoomOut(&p);
        return p.enabled;
    };
    auto autoEnabled = [&] {
        Probe p;
        view->OnUpdateZoomAuto(&p);
        return p.enabled;
    };
    EXPECT_FALSE(autoEnabled());
    // From the auto-fit 0.5.
    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN, 0);
    // Auto-fit need not lie on a zoom step. Zooming in goes to the next larger one, 0.5 to 0.75,
    // and leaves auto-fit; a further command reaches 1.0.
    EXPECT_DOUBLE_EQ(site.zoom, 0.75);
    EXPECT_FALSE(view->autoFit);
    EXPECT_TRUE(autoEnabled());
    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_IN, 0);
    EXPECT_DOUBLE_EQ(site.zoom, 1.0);
    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT, 0);
    EXPECT_DOUBLE_EQ(site.zoom, 0.75);
    // Step 0 is the upper end and step 8 the lower, so one of the two commands is disabled at
    // each.
    view->setZoomStep(0);
    EXPECT_FALSE(inEnabled());
    EXPECT_TRUE(outEnabled());
    view->setZoomStep(8);
    EXPECT_TRUE(inEnabled());
    EXPECT_FALSE(outEnabled());
    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_AUTO, 0);
    EXPECT_TRUE(view->autoFit);
    EXPECT_DOUBLE_EQ(site.zoom, 0.5);

    // Without a current page zoom in is off, zoom out on and idle.
    site.current = -1;
    EXPECT_FALSE(inEnabled());
    EXPECT_TRUE(outEnabled());
    site.log.clear();
    // The command is still enabled without a current page, so it can arrive and must then do
    // nothing: no zoom is set and auto-fit stays on.
    view->SendMessage(WM_COMMAND, ID_VIEW_ZOOM_OUT, 0);
    EXPECT_TRUE(site.only("setDisplayZoom").empty());
    EXPECT_TRUE(view->autoFit);
}

TEST_F(AlbumView, PaintingOnlyMarksThePageDirty)
{
    CRect client;
    view->GetClientRect(&client);
    {
        // Paints the client blue as a marker. Any drawing or background erasing by the view would
        // replace it, which the pixel checks below would notice.
        CClientDC dc(view);
        dc.FillSolidRect(&client, RGB(0, 0, 255));
    }
    // Drops whatever is still waiting to be painted, so the one update region afterwards is the
    // damaged rectangle.
    view->ValidateRect(nullptr);
    site.dirty.clear();
    CRect damaged(10, 10, 50, 50);
    view->InvalidateRect(&damaged, TRUE);
    // Delivers WM_PAINT directly. Pumping instead could let the draw timer tick and draw over the
    // blue, and the test could no longer tell painting from the timer's work.
    view->UpdateWindow();
    ASSERT_EQ(site.dirty.size(), 1u);
    // (10 - 16) / 0.5 and (50 - 16 + 1) / 0.5.
    EXPECT_EQ(site.dirty[0], CRect(-12, -12, 70, 70));
    CClientDC dc(view);
    // Two points lie at the corners of the damage, 49,49 being the last pixel inside since the
    // right and bottom edges at 50 are excluded. One is in the middle and 5,5 is outside it.
    for (CPoint p : {CPoint(20, 20), CPoint(10, 10), CPoint(49, 49), CPoint(5, 5)})
        EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(0, 0, 255)) << p.x << "," << p.y;

    // Outside the editing mode nothing is marked.
    site.mode = 0;
    view->InvalidateRect(&damaged, TRUE);
    view->UpdateWindow();
    EXPECT_EQ(site.dirty.size(), 1u);
}

TEST_F(AlbumView, InvalidateAllRepaintsTheWholeClient)
{
    view->ValidateRect(nullptr);
    site.dirty.clear();
    EXPECT_FALSE(view->invalidateAll());
    CRect update, client;
    ::GetUpdateRect(view->GetSafeHwnd(), &update, FALSE);
    view->GetClientRect(&client);
    EXPECT_EQ(update, client);
    view->UpdateWindow();
    ASSERT_EQ(site.dirty.size(), 1u);
    EXPECT_EQ(site.dirty[0], view->clientRectToPage(client));
    // From the client of 532 by 432: (0 - 16) / 0.5 = -32, (532 - 16 + 1) / 0.5 = 1034 and (432 -
    // 16 + 1) / 0.5 = 834. The added pixel keeps the excluded right and bottom edge covered.
    EXPECT_EQ(site.dirty[0], CRect(-32, -32, 1034, 834));
}

TEST_F(AlbumView, TheTimerDrawsThePageStepByStep)
{
    // The book's stand-in draws one band of eight per step into the DC it
    // gets, with the page at the origin it gets.
    int bands = 0;
    // Returns whether more is left to draw. Eight bands of 50 pixels make up the 400 pixel height
    // of the page at zoom 0.5, and the eighth call returns false.
    site.drawStep = [&](CDC *dc, CPoint origin) {
        if (bands >= 8)
            return false;
        dc->FillSolidRect(origin.x, origin.y + bands * 50, 500, 50, RGB(200, 0, 0));
        ++bands;
        return bands < 8;
    };
    {
        CRect client;
        view->GetClientRect(&client);
        CClientDC dc(view);
        dc.FillSolidRect(&client, RGB(255, 255, 255));
    }
    // Set-up may already have let ticks through, so steps are counted from here and not from zero.
    const int before = site.drawSteps;
    ASSERT_TRUE(waitFor([&] { return bands == 8; }));
    // One step per tick, each with the 50 ms budget, and an idle step each.
    EXPECT_EQ(site.drawSteps - before, 8);
    EXPECT_EQ(site.lastBudget, 50);
    EXPECT_EQ(site.lastOrigin, CPoint(16, 16));
    EXPECT_EQ(site.lastPageRect, CRect(0, 0, 1000, 800));
    EXPECT_GE(site.idleSteps, 8);
    CClientDC dc(view);
    // The first two points are opposite corners of the page, 16 + 500 - 1 = 515 and 16 + 400 - 1 =
    // 415. The margin pixel checked after them must have kept its white.
    for (CPoint p : {CPoint(16, 16), CPoint(515, 415), CPoint(250, 200)})
        EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(200, 0, 0)) << p.x << "," << p.y;
    EXPECT_EQ(dc.GetPixel(8, 8), RGB(255, 255, 255));
}

TEST_F(AlbumView, TheTimerStopsWithNoPageToShowAndStartsAgainWithOne)
{
    // Pumps for a while with no condition, so that ticks would show.
    const auto idleFor = [this](DWORD ms) {
        const DWORD start = ::GetTickCount();
        while (::GetTickCount() - start < ms) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            pump();
        }
    };
    const CSize pageSize = site.size;
    // Takes the book away and waits for the tick that notices it. The timer is not stopped at the
    // call itself but in its own handler, so messages have to be pumped.
    const auto stop = [&] {
        site.book = false;
        ASSERT_TRUE(waitFor([&] { return !view->drawTimerRunning(); }));
    };
    // With a book the ticks go on.
    const int before = site.idleSteps;
    ASSERT_TRUE(waitFor([&] { return site.idleSteps >= before + 3; }));
    EXPECT_TRUE(view->drawTimerRunning());

    // Without one the first tick ends the timer: nothing is drawn or
    // stepped any more, and the window holds no timer.
    stop();
    const int draws = site.drawSteps, idles = site.idleSteps;
    idleFor(120);
    EXPECT_EQ(site.drawSteps, draws);
    EXPECT_EQ(site.idleSteps, idles);
    // KillTimer fails when the window has no timer with that id. This checks the real timer,
    // whereas drawTimerRunning reports only what the view believes.
    EXPECT_FALSE(::KillTimer(view->GetSafeHwnd(), CLumoroView::kDrawTimer));

    const auto update = [](TestView &v) { v.OnUpdate(nullptr, 0, nullptr); };
    const auto paint = [](TestView &v) { v.InvalidateRect(nullptr, TRUE), v.UpdateWindow(); };
    const struct {
        const char *what;
        bool book;
        bool sized; // the pages have an area (the empty document's have none)
        void (*act)(TestView &);
        // starts is the state directly after the action, before any message is pumped.
        // keepsRunning is the state once ticks have had the chance to end the timer.
        bool starts, keepsRunning;
    } cases[] = {
        {"update without a book", false, true, update, false, false},
        {"paint without a book", false, true, paint, false, false},
        {"update of the empty document", true, false, update, false, false},
        {"new book (hint 1)", true, true, [](TestView &v) { v.OnUpdate(nullptr, 1, nullptr); }, true, true},
        {"plain update", true, true, update, true, true},
        {"paint with a book", true, true, paint, true, true},
        {"initial update", true, true, [](TestView &v) { v.OnInitialUpdate(); }, true, true},
        // Started as before, the first tick ends it again.
        {"initial update of the empty document", true, false, [](TestView &v) { v.OnInitialUpdate(); }, true,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case begins with the timer off, so a running one can only come from the action.
        // Stopping clears site.book, which is why the case sets its own book afterwards.
        stop();
        site.size = pageSize;
        site.book = c.book;
        if (!c.sized)
            site.size = CSize(0, 0);
        c.act(*view);
        EXPECT_EQ(view->drawTimerRunning(), c.starts);
        if (c.starts && !c.keepsRunning) {
            EXPECT_TRUE(waitFor([&] { return !view->drawTimerRunning(); }));
            EXPECT_FALSE(::KillTimer(view->GetSafeHwnd(), CLumoroView::kDrawTimer));
            continue;
        }
        const int steps = site.idleSteps;
        if (c.keepsRunning) {
            // Two further idle steps show that the timer really fires and goes on after its first
            // tick, not merely that the flag is set.
            EXPECT_TRUE(waitFor([&] { return site.idleSteps >= steps + 2; })) << "ticks again";
            EXPECT_TRUE(view->drawTimerRunning());
        } else {
            idleFor(60);
            EXPECT_EQ(site.idleSteps, steps);
            EXPECT_FALSE(::KillTimer(view->GetSafeHwnd(), CLumoroView::kDrawTimer));
        }
    }
    site.size = pageSize;
}

TEST_F(AlbumView, PressAndReleaseInsideGoToTheBookAtPagePoints)
{
    post(WM_LBUTTONDOWN, MK_LBUTTON, at(116, 66));
    post(WM_MOUSEMOVE, MK_LBUTTON, at(126, 76));
    post(WM_LBUTTONUP, 0, at(136, 86));
    // Client points become page points by (116 - 16) / 0.5 = 200 and (66 - 16) / 0.5 = 100, and
    // likewise for the move and the release.
    EXPECT_EQ(site.log, (std::vector<std::string>{"down 200,100", "move 220,120", "up 240,140"}));
    EXPECT_EQ(view->lastPressPoint.x, 200.0f);
    EXPECT_FALSE(CLumoroView::leftPressActive);
    EXPECT_GE(site.statusUpdates, 1);
    EXPECT_GE(site.rulerTracks, 1);
    // A release without a forwarded press is dropped.
    site.log.clear();
    post(WM_LBUTTONUP, 0, at(136, 86));
    EXPECT_TRUE(site.log.empty());
}

TEST_F(AlbumView, DragOutToAnotherPageOfThePageListMovesTheSelection)
{
    // The move cursor together with active tracking is what makes a release outside the view count
    // as a drag out.
    site.cursor = 1026;
    site.tracking = true;
    post(WM_LBUTTONDOWN, MK_LBUTTON, at(116, 66));
    // Over the page list's third cell (page 2); the view is at the screen's
    // origin, so client and screen points agree.
    post(WM_LBUTTONUP, 0, at(700, 20 + 250));
    // The objects first go back to the press point: the move and the release carry 200,100 and not
    // the point outside. Only then is the selection moved to page 2, so it arrives with its old
    // position.
    EXPECT_EQ(site.log,
              (std::vector<std::string>{"down 200,100", "move 200,100", "up 200,100", "moveSelectionToPage 2"}));
}

TEST_F(AlbumView, DragOutElsewherePutsTheObjectsBack)
{
    site.cursor = 1026;
    site.tracking = true;
    struct Case {
        int x, y;
    } cases[] = {
        {560, 500},        // in the frame, beside the list
        {700, 20 + 50},    // over the current page's cell
        {1000, 700},       // outside the main window
    };
    for (const Case &c : cases) {
        site.log.clear();
        post(WM_LBUTTONDOWN, MK_LBUTTON, at(116, 66));
        post(WM_LBUTTONUP, 0, at(c.x, c.y));
        EXPECT_EQ(site.log, (std::vector<std::string>{"down 200,100", "move 200,100", "up 200,100"})) << c.x;
    }
}

TEST_F(AlbumView, RightButtonGoesToABusyToolHostWithItsRelease)
{
    // Idle host: the release opens the context menu.
    post(WM_RBUTTONDOWN, MK_RBUTTON, at(50, 60));
    post(WM_RBUTTONUP, 0, at(50, 60));
    EXPECT_TRUE(site.log.empty());
    EXPECT_EQ(view->menus, 1);
    EXPECT_EQ(view->menuAt, CPoint(50, 60));

    // During a drag: press and release go to the host, also when it has
    // become idle in between.
    site.aid = true;
    // Whether the release is forwarded depends on the press, not on the host's state at release
    // time. Otherwise a host that became idle in between would never see the button go up, and a
    // menu would open after the drag.
    post(WM_RBUTTONDOWN, MK_RBUTTON, at(116, 66));
    site.aid = false;
    post(WM_RBUTTONUP, 0, at(116, 66));
    EXPECT_EQ(site.log, (std::vector<std::string>{"rdown 200,100", "rup 200,100"}));
    EXPECT_EQ(view->menus, 1);
    EXPECT_FALSE(CLumoroView::rightPressForwarded);

    // While the left button is held the right one is ignored.
    site.log.clear();
    site.tracking = true;
    post(WM_LBUTTONDOWN, MK_LBUTTON, at(116, 66));
    post(WM_RBUTTONDOWN, MK_RBUTTON | MK_LBUTTON, at(116, 66));
    post(WM_RBUTTONUP, MK_LBUTTON, at(116, 66));
    EXPECT_EQ(site.log, (std::vector<std::string>{"down 200,100"}));
    EXPECT_EQ(view->menus, 1);
}

TEST_F(AlbumView, KeysGoToTheBook)
{
    // The low word of lParam is the repeat count, hence the 3 in the log. The high word holds the
    // scan code, and for the release also the bits for a key that was down and is going up.
    post(WM_KEYDOWN, VK_LEFT, MAKELPARAM(3, 0x4B));
    post(WM_KEYUP, VK_LEFT, MAKELPARAM(1, 0xC04B));
    EXPECT_EQ(site.log, (std::vector<std::string>{"keydown 37 3", "keyup 37 1"}));
}

TEST_F(AlbumView, NothingIsForwardedWithoutABook)
{
    site.book = false;
    post(WM_LBUTTONDOWN, MK_LBUTTON, at(116, 66));
    post(WM_LBUTTONUP, 0, at(116, 66));
    post(WM_RBUTTONDOWN, MK_RBUTTON, at(116, 66));
    post(WM_RBUTTONUP, 0, at(116, 66));
    post(WM_KEYDOWN, VK_LEFT, 1);
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, at(116, 66));
    EXPECT_TRUE(site.log.empty());
    EXPECT_EQ(view->menus, 0);
    EXPECT_FALSE(view->renderStep(50));
}

TEST_F(AlbumView, DoubleClickOpensTheTextEditOfTheOneSelectedUnit)
{
    struct Case {
        std::vector<uint32_t> categories;
        // 0 stands for no command. That applies to a photo, to an empty selection and to two
        // selected units, even when both are text.
        UINT command;
    } cases[] = {
        {{kCategoryTextObject}, 32810},
        {{kCategoryLogo}, 32841},
        {{kCategoryShapeText}, 32808},
        {{kCategoryPhoto}, 0},
        {{kCategoryTextObject, kCategoryTextObject}, 0},
        {{}, 0},
    };
    for (const Case &c : cases) {
        frame().commands.clear();
        site.categories = c.categories;
        post(WM_LBUTTONDBLCLK, MK_LBUTTON, at(116, 66));
        if (c.command)
            EXPECT_EQ(frame().commands, std::vector<UINT>{c.command});
        else
            EXPECT_TRUE(frame().commands.empty()) << c.categories.size();
    }
    // The double click itself is not forwarded.
    EXPECT_TRUE(site.only("down").empty());
}

TEST_F(AlbumView, CursorOfEachKind)
{
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    // LoadCursor returns a shared handle, the same one for repeated loads of a resource, so
    // handles can be compared directly.
    auto res = [&](int id) { return ::LoadCursorA(module, MAKEINTRESOURCEA(id)); };
    HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW), wait = ::LoadCursorA(nullptr, IDC_WAIT);
    struct Case {
        int kind, tool;
        HCURSOR expected;
    } cases[] = {
        {0, 0, arrow},     {0, 1, res(251)},  {0, 4, res(254)},  {0, 9, res(259)},   {1, 0, arrow},
        {5, 0, arrow},     {6, 0, arrow},     {77, 0, arrow},    {2, 0, res(139)},   {3, 0, res(140)},
        {4, 0, wait},      {1026, 0, res(143)}, {1027, 0, res(144)}, {1028, 0, res(142)}, {1031, 0, res(142)},
        {1029, 0, res(141)}, {1030, 0, res(145)}, {1032, 0, res(146)}, {1033, 0, res(143)},
    };
    for (const Case &c : cases) {
        // A missing resource would load as null and equal the cleared cursor below, so the
        // expected handle is checked first. Clearing the cursor before each case keeps the
        // previous one from passing for the new.
        ASSERT_NE(c.expected, nullptr) << c.kind;
        ::SetCursor(nullptr);
        site.cursor = c.kind;
        site.toolKind = c.tool;
        EXPECT_EQ(view->updateCursor(CPoint(100, 100)), 0) << c.kind;
        EXPECT_EQ(::GetCursor(), c.expected) << c.kind << " tool " << c.tool;
    }
    // A tool kind beyond the nine leaves the cursor as it is.
    ::SetCursor(wait);
    site.cursor = 0;
    site.toolKind = 12;
    view->updateCursor(CPoint(100, 100));
    EXPECT_EQ(::GetCursor(), wait);
}

TEST_F(AlbumView, MoveCursorDuringADragTellsWhereTheDragWouldEnd)
{
    HINSTANCE module = ::GetModuleHandleA(nullptr);
    auto res = [&](int id) { return ::LoadCursorA(module, MAKEINTRESOURCEA(id)); };
    site.cursor = 1026;
    site.tracking = true;
    struct Case {
        CPoint client;
        // 0 means the point is inside the view, 1 over another page's cell, 3 anywhere else
        // outside. updateCursor returns the same value as dragExitTarget and shows the cursor that
        // goes with it.
        int result;
        int cursor;
    } cases[] = {
        {CPoint(100, 100), 0, 143},   // inside the view
        {CPoint(700, 270), 1, 139},   // another page of the page list
        {CPoint(700, 70), 3, 140},    // the current page's cell
        {CPoint(560, 500), 3, 140},   // the frame beside the list
        {CPoint(1000, 700), 3, 140},  // outside the main window
    };
    for (const Case &c : cases) {
        EXPECT_EQ(view->dragExitTarget(c.client, 0), c.result) << c.client.x;
        EXPECT_EQ(view->updateCursor(c.client), c.result) << c.client.x;
        EXPECT_EQ(::GetCursor(), res(c.cursor)) << c.client.x;
    }
    // With an aid engaged the move cursor shows and the result is 0.
    site.aid = true;
    EXPECT_EQ(view->updateCursor(CPoint(700, 270)), 0);
    EXPECT_EQ(::GetCursor(), res(143));
    // Without a main frame or main panel every point outside is 3.
    site.aid = false;
    // Only the site's pointer is cleared. The fixture keeps its own, which TearDown needs to
    // destroy the list.
    site.list = nullptr;
    EXPECT_EQ(view->dragExitTarget(CPoint(700, 270), 0), 3);
    site.frame = nullptr;
    EXPECT_EQ(view->dragExitTarget(CPoint(700, 270), 0), 3);
    EXPECT_EQ(view->dragExitTarget(CPoint(10, 10), 0), 0);
}

TEST_F(AlbumView, TheWheelScrollsThePageListOnly)
{
    auto wheel = [&](int keys, int delta, int x, int y) {
        list->scrolls.clear();
        // The wheel delta is a signed value in the high word: -120 is stored as 0xFF88. The point
        // of a wheel message is in screen coordinates, which equal client ones in this frame.
        return view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                                 at(x, y));
    };
    EXPECT_TRUE(wheel(0, -120, 700, 100));
    EXPECT_EQ(list->scrolls, std::vector<int>{SB_LINEDOWN});
    EXPECT_TRUE(wheel(0, 120, 700, 100));
    EXPECT_EQ(list->scrolls, std::vector<int>{SB_LINEUP});
    // Over the view, with Shift or Ctrl: nothing scrolls or zooms.
    const double z = site.zoom;
    EXPECT_FALSE(wheel(0, -120, 100, 100));
    EXPECT_FALSE(wheel(MK_SHIFT, -120, 700, 100));
    EXPECT_FALSE(wheel(MK_CONTROL, -120, 700, 100));
    EXPECT_TRUE(list->scrolls.empty());
    EXPECT_DOUBLE_EQ(site.zoom, z);
    EXPECT_EQ(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);
    // A list without a bar is left alone.
    list->ModifyStyle(WS_VSCROLL, 0, SWP_FRAMECHANGED);
    EXPECT_FALSE(wheel(0, -120, 700, 100));
    EXPECT_TRUE(list->scrolls.empty());
}

TEST_F(AlbumView, DroppedFilesFillTheHitFrameThenTheFollowingPages)
{
    site.frames = {RecordingViewSite::unit(0), RecordingViewSite::unit(1)};
    site.hit = RecordingViewSite::unit(1);
    view->SendMessage(WM_DROPFILES,
                      reinterpret_cast<WPARAM>(makeDrop({"C:\\p\\a.jpg", "D:\\x\\y\\z\\b.jpg", "C:\\c.jpg"}, {116, 66})), 0);
    // The hit frame takes just the first file. The second turns to page 1 and the third stays
    // there, both using the first empty frame. The progress range runs from 0 to the last index, 2
    // for three files, and the label shows the file name without its folder.
    EXPECT_EQ(site.log, (std::vector<std::string>{
                            "front",
                            "unitAt 200,100",
                            "beginProgress 0 2 0",
                            "progress 0 写真の追加中 ： a.jpg",
                            "place C:\\p\\a.jpg page 0 frame 1",
                            "progress 1 写真の追加中 ： b.jpg",
                            "setCurrentPage 1",
                            "place D:\\x\\y\\z\\b.jpg page 1 first caption D:\\cap.qst",
                            "progress 2 写真の追加中 ： c.jpg",
                            "place C:\\c.jpg page 1 first",
                            "endProgress",
                        }));
}

TEST_F(AlbumView, DropOntoAFilledPhotoStartsOnTheFollowingPage)
{
    site.frames = {RecordingViewSite::unit(0)};
    site.hit = RecordingViewSite::unit(5); // a photo, not an empty frame
    // On the last inner page a page is appended instead.
    site.current = 2;
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({"C:\\a.jpg", "C:\\b.jpg"}, {116, 66})), 0);
    // With page 2 the last inner page, the files go to the appended page 3. The page is added once
    // for the whole drop, not per file.
    EXPECT_EQ(site.only("place"), (std::vector<std::string>{"place C:\\a.jpg page 3 first", "place C:\\b.jpg page 3 first"}));
    EXPECT_EQ(site.only("appendPage").size(), 1u);
    EXPECT_TRUE(site.only("setCurrentPage").empty());
}

TEST_F(AlbumView, DropOutsideAnyUnitPlacesEachIntoTheFirstEmptyFrame)
{
    site.frames = {RecordingViewSite::unit(0), RecordingViewSite::unit(1)};
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({"C:\\a.jpg", "C:\\b.jpg"}, {116, 66})), 0);
    EXPECT_EQ(site.only("place"), (std::vector<std::string>{"place C:\\a.jpg page 0 first", "place C:\\b.jpg page 0 first"}));
    EXPECT_TRUE(site.only("setCurrentPage").empty());
    EXPECT_TRUE(site.only("appendPage").empty());
}

TEST_F(AlbumView, DroppedPathsOf260CharactersOrMoreAreSkipped)
{
    auto pathOf = [](size_t length) {
        std::string p = "C:\\";
        p += std::string(length - 3 - 4, 'a');
        return p + ".jpg";
    };
    const std::string ok = pathOf(259), tooLong = pathOf(260), farTooLong = pathOf(400);
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({tooLong, ok, farTooLong}, {116, 66})), 0);
    EXPECT_EQ(site.only("place"), std::vector<std::string>{"place " + ok + " page 0 first"});
    // Skipped paths don't count towards the progress: one usable file out of three gives a last
    // index of 0.
    EXPECT_EQ(site.only("beginProgress"), std::vector<std::string>{"beginProgress 0 0 0"});

    // Only too long paths: nothing at all.
    site.log.clear();
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({tooLong}, {116, 66})), 0);
    EXPECT_TRUE(site.only("place").empty());
    EXPECT_TRUE(site.only("beginProgress").empty());

    // Without a current page the drop is only finished.
    site.log.clear();
    site.current = -1;
    view->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({ok}, {116, 66})), 0);
    EXPECT_TRUE(site.log.empty());
}

TEST_F(AlbumView, TheBookshelfCoversTheViewOnTheStartPage)
{
    CWnd *shelf = view->GetDlgItem(CLumoroView::kShelfId);
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(view->shelf->getRootFolder(), CString("C:\\Albums\\"));
    CRect r;
    shelf->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 532, 432));
    // Editing: hidden and disabled.
    EXPECT_FALSE(shelf->IsWindowVisible());
    EXPECT_FALSE(shelf->IsWindowEnabled());
    // The modes used here are 0 for the start page, 1 for editing and 2 for printing. OnUpdate is
    // what carries a change of mode over to the shelf.
    site.mode = 0;
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_TRUE(shelf->IsWindowVisible());
    EXPECT_TRUE(shelf->IsWindowEnabled());
    // Printing changes nothing.
    site.mode = 2;
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_TRUE(shelf->IsWindowVisible());
    site.mode = 1;
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_FALSE(shelf->IsWindowVisible());
}

TEST_F(AlbumView, UpdateWithHintOneLaysOutAgainAndMakesAFreshTool)
{
    const int tools = site.freshTools;
    site.zoom = 0.25; // another page's cache
    view->OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(site.freshTools, tools + 1);
    EXPECT_DOUBLE_EQ(site.zoom, 0.5); // auto-fit set it again
    // An update without the hint keeps the tool in use, so an ordinary refresh doesn't replace it.
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(site.freshTools, tools + 1);
}

TEST_F(AlbumView, HasCurrentPageAsksForWhatIsNeeded)
{
    // The three flags ask in turn for a book, for pages and for a current page. The test removes
    // these from the last to the first, showing that each loss matters only while its flag is set.
    // A site with a document is needed in any case.
    EXPECT_TRUE(CLumoroView::hasCurrentPage(&site, true, true, true));
    site.current = -1;
    EXPECT_FALSE(CLumoroView::hasCurrentPage(&site, true, true, true));
    EXPECT_TRUE(CLumoroView::hasCurrentPage(&site, true, true, false));
    site.pages = 0;
    EXPECT_FALSE(CLumoroView::hasCurrentPage(&site, true, true, false));
    EXPECT_TRUE(CLumoroView::hasCurrentPage(&site, true, false, false));
    site.book = false;
    EXPECT_FALSE(CLumoroView::hasCurrentPage(&site, true, false, false));
    EXPECT_TRUE(CLumoroView::hasCurrentPage(&site, false, false, false));
    site.document = false;
    EXPECT_FALSE(CLumoroView::hasCurrentPage(&site, false, false, false));
    EXPECT_FALSE(CLumoroView::hasCurrentPage(nullptr, false, false, false));
}

TEST_F(AlbumView, TheContextMenuFollowsTheSelection)
{
    view->realMenus = true;
    struct Case {
        std::vector<uint32_t> categories;
        // 0 means that no menu opens. More than one selected unit gives 241 whatever the kinds
        // are, even for three colours, although a single colour has no menu.
        int menu;
    } cases[] = {
        {{}, 242},
        {{kCategoryPicture}, 321},
        {{kCategoryImage}, 243},
        {{kCategoryPhoto}, 240},
        {{kCategoryLogo}, 246},
        {{kCategoryEmptyCell}, 247},
        {{kCategoryShapeText}, 245},
        {{kCategoryTextObject}, 244},
        {{kCategoryColour}, 0},
        {{kCategoryForeign}, 0},
        {{kCategoryPhoto, kCategoryTextObject}, 241},
        {{kCategoryColour, kCategoryColour, kCategoryColour}, 241},
    };
    CPoint origin(0, 0);
    view->ClientToScreen(&origin);
    for (const Case &c : cases) {
        view->tracked.clear();
        site.categories = c.categories;
        post(WM_RBUTTONDOWN, MK_RBUTTON, at(116, 66));
        post(WM_RBUTTONUP, 0, at(116, 66));
        if (c.menu) {
            ASSERT_EQ(view->tracked.size(), 1u) << c.menu;
            EXPECT_EQ(view->tracked[0].id, c.menu);
            EXPECT_EQ(view->tracked[0].screen, CPoint(origin.x + 116, origin.y + 66));
        } else {
            // Indexing the first category holds because the cases without a menu have one
            // category; the empty selection has menu 242 and takes the other branch.
            EXPECT_TRUE(view->tracked.empty()) << c.categories[0];
        }
    }
    // The context-menu key opens it at the client origin.
    view->tracked.clear();
    site.categories = {kCategoryPhoto};
    view->SendMessage(WM_COMMAND, ID_VIEW_CONTEXT_MENU, 0);
    ASSERT_EQ(view->tracked.size(), 1u);
    EXPECT_EQ(view->tracked[0].id, 240);
    EXPECT_EQ(view->tracked[0].screen, origin);
    // Without a book: no menu at all.
    view->tracked.clear();
    site.book = false;
    post(WM_RBUTTONUP, 0, at(116, 66));
    view->SendMessage(WM_COMMAND, ID_VIEW_CONTEXT_MENU, 0);
    EXPECT_TRUE(view->tracked.empty());
}

TEST_F(AlbumView, TheContextMenusHoldTheirCommands)
{
    const std::vector<UINT> edit = {57635, 57634, 57637, 57632};
    // Puts the commands special to one kind of unit in front of the shared editing commands. Photo
    // menu 240 also gets one behind them.
    auto with = [&](std::vector<UINT> lead) {
        lead.insert(lead.end(), edit.begin(), edit.end());
        return lead;
    };
    const struct {
        int menu;
        std::vector<UINT> commands; // separators left out
    } cases[] = {
        {242, {57642}},
        {321, edit},
        {243, with({32809})},
        {240, [&] {
             std::vector<UINT> v = with({32809, 32847});
             v.push_back(32813);
             return v;
         }()},
        {246, with({32841})},
        {247, edit},
        {245, with({32808})},
        {244, with({32810})},
        {241, edit},
    };
    for (const auto &c : cases) {
        HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.menu));
        ASSERT_NE(menu, nullptr) << c.menu;
        HMENU popup = ::GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr) << c.menu;
        std::vector<UINT> ids;
        for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
            const UINT id = ::GetMenuItemID(popup, i);
            // Separators report the id 0 and are left out. A submenu would report -1 and stay in
            // the list, so one added to the resource makes the comparison fail.
            if (id != 0)
                ids.push_back(id);
        }
        EXPECT_EQ(ids, c.commands) << c.menu;
        ::DestroyMenu(menu);
    }
    // The texts reach the program in code page 932.
    HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(242));
    // GetMenuStringA converts to the ANSI code page of the process and the comparison goes byte by
    // byte, so the process and the literal below must both use 932. The text then takes 14 bytes
    // and its NUL, well within the buffer.
    char text[64] = {};
    ::GetMenuStringA(::GetSubMenu(menu, 0), 0, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "すべて選択(&A)");
    ::DestroyMenu(menu);
}
