// The album view's edit commands on a real album of the generated data (a
// cover with one photo cell, an inner page with six cells and their
// captions, a back cover), sent to a frame whose active view is the album
// view: undo with an engaged aid, paste points by page kind, duplicates
// that get records of their own, markers, grid and snap, page navigation,
// centring, the tool bar's states, and a drag of a photo out of the view
// onto another page of the page list, which the view carries out through
// the frame's cut, paste and centring commands.
#include "album/dialogs/CDlgBookMark.h"
#include "album/dialogs/CDlgSmallValues.h"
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
#include "framework/bitmap/imageio/YImageAccess.h"
#include "framework/core/QZGlobal.h"
#include "framework/display/cache/CacheView.h"
#include "framework/stroke/Aid.h"
#include "framework/stroke/AttrString.h"
#include "framework/stroke/Fat.h"
#include "framework/stroke/Basis.h"
#include "framework/stroke/Undo.h"
#include "framework/stroke/Unit.h"
#include "framework/tools/PinselAids.h"
#include "framework/tools/YCmdBase.h"
#include "tests/album/model/AlbumDocFixture.h"
#include "tests/album/ui/RecordingViewSite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using QZ::FStroke::Unit;

CString dataPath(const char *relative)
{
    CString folder;
    getProgramFolder(folder);
    return folder + "Env\\Lumoro\\" + relative;
}

std::vector<Unit *> unitsOf(CAlbumPage *page, uint32_t mask)
{
    QZ::Array<Unit *> units;
    collectLayerUnits(page->getVectorDocument(), units, mask);
    return std::vector<Unit *>(units.begin(), units.end());
}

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
    delete doc->deselectAll(true);
    for (Unit *u : units)
        delete doc->select(u, false, false);
    doc->rebuildGuides();
}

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
    explicit EditSite(CAlbumBook &book) : theBook(book) { realBook = &book; }
    int pageCount() override { return theBook.getPageCount(); }
    int currentPageIndex() override { return theBook.getCurrentPageIndex(); }
    CSize pageSize() override
    {
        int w = 0, h = 0;
        theBook.getPageSize(w, h);
        return CSize(w, h);
    }
    bool currentPageHasCache() override { return theBook.getCurrentPage()->getViewCache() != nullptr; }
    double displayZoom() override { return theBook.getCurrentPage()->getViewCache()->scale(); }
    void setDisplayZoom(double z) override { theBook.setDisplayZoom(z); }
    bool drawPageStep(CDC *, CPoint, const CRect &, int) override { return false; }
    void idleStep() override
    {
        ++idleSteps;
        theBook.idleStep();
    }
    bool setCurrentPage(int index) override
    {
        note("setCurrentPage " + std::to_string(index));
        return theBook.setCurrentPage(index, true);
    }
    void pointerDown(const PointF &p) override
    {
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
    bool hostTracking() override
    {
        QZ::Pinsel::Aid *a = theBook.engagedAid();
        return (a && a->isTracking()) || (theBook.command && theBook.command->isTracking());
    }
    bool moveSelectionToPage(int index) override
    {
        note("moveSelectionToPage " + std::to_string(index));
        return CLumoroView::moveSelectionToPage(theBook, index, frame);
    }
    // As the main frame does: into every page's display cache.
    void setGridSpacingX(float s) override
    {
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
    bool answerOk = true;
    std::string answerLabel, shownLabel;
    QZ::WRGBColor answerColour, shownColour;
    float answerGrid = 0, shownGrid = -1;
    int shownShow = -1, shownSnap = -1;
};

bool same(const QZ::WRGBColor &a, const QZ::WRGBColor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.extra == b.extra;
}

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
    MSG m;
    while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
}

class EditCommands : public AlbumTest::AlbumRoot {
protected:
    static void SetUpTestSuite()
    {
        static QZTest::TempDir *settings = new QZTest::TempDir;
        static const bool started = YImageAccess::initImageLibrary(settings->file("imagelib.ini").c_str());
        ASSERT_TRUE(started);
        static LumoroGlobalEnv env;
        QZ::QZGlobal::init(&env, -1);
    }
    void SetUp() override
    {
        AlbumRoot::SetUp();
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
        side.settings.pageWidth = 1170;
        side.settings.pageHeight = 826;
        side.settings.coverTemplate = dataPath("Template\\Cover\\002.fff");
        side.settings.innerTemplate = dataPath("Template\\Page\\0506.fff");
        side.settings.backTemplate = CString();
        photo = dataPath("Texture\\Page\\T01_0001\\1009001.png");
        ASSERT_TRUE(doc.OnNewDocument());
        book = doc.getBook();
        ASSERT_EQ(book->getPageCount(), 3);
        book->setPhotoResolution(64);
        book->setTool(select.build());

        site = std::make_unique<EditSite>(*book);
        frame = new CommandFrame;
        ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)), "edit commands",
                                    WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 640, nullptr, nullptr));
        app.m_pMainWnd = frame;
        site->frame = frame;
        ASSERT_TRUE(list.CreateEx(0, AfxRegisterWndClass(0), "pages", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 640),
                                  frame, 1003));
        site->list = &list;
        // Three rows of the list, one page each.
        site->hitTest = [this](CPoint screen) {
            CRect r;
            list.GetWindowRect(&r);
            return r.PtInRect(screen) ? (screen.y - r.top) / 200 : -1;
        };
        view = new EditView;
        view->setSite(site.get());
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(200, 0, 900, 640), frame, 100));
        frame->SetActiveView(view, FALSE);
        view->OnInitialUpdate();
    }
    void TearDown() override
    {
        frame->onCommand = nullptr;
        frame->SetActiveView(nullptr, FALSE);
        view->DestroyWindow();
        list.DestroyWindow();
        frame->DestroyWindow();
        app.m_pMainWnd = nullptr;
        pump();
        site.reset();
        AlbumRoot::TearDown();
    }

    // The command as the menu sends it: through the frame.
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    Probe state(UINT id)
    {
        Probe p;
        p.m_nID = id;
        frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &p, nullptr);
        return p;
    }
    bool enabled(UINT id) { return state(id).enabled == TRUE; }
    int undoable(int page) { return book->getPage(page)->getUndoControl()->undoableCount(); }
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
        return CPoint(view->pageOrigin.x + static_cast<int>(std::lround(x * view->zoom)),
                      view->pageOrigin.y + static_cast<int>(std::lround(y * view->zoom)));
    }
    void post(UINT message, WPARAM w, CPoint p)
    {
        view->PostMessage(message, w, MAKELPARAM(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
        pump();
    }
    // A drag with the left button from `press` past the drag threshold to
    // `release`, in client coordinates of the view.
    void drag(CPoint press, CPoint release)
    {
        // The screen's pointer over the press point: a move the system makes
        // up from it (at capture, for one) then changes nothing.
        CPoint screen = press;
        view->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        pump();
        post(WM_LBUTTONDOWN, MK_LBUTTON, press);
        post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 20, press.y));
        post(WM_MOUSEMOVE, MK_LBUTTON, CPoint(press.x + 60, press.y));
        post(WM_MOUSEMOVE, MK_LBUTTON, release);
        post(WM_LBUTTONUP, 0, release);
    }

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
        const std::vector<Unit *> pasted = selectedOf(page, kCategoryPhoto);
        ASSERT_EQ(pasted.size(), 1u) << index;
        EXPECT_NE(pasted[0], original);
        const uint32_t id = getUnitTagId(pasted[0]);
        EXPECT_NE(id, originalId) << index;
        const CAlbumPhotoInfo *record = book->findPhotoInfo(static_cast<int32_t>(id));
        ASSERT_NE(record, nullptr) << index;
        EXPECT_NE(record->pictureName, book->findPhotoInfo(static_cast<int32_t>(originalId))->pictureName);
        EXPECT_TRUE(AlbumTest::exists(record->getOriginalPath(true)));
        // Paste and re-tagging undo as one step.
        EXPECT_EQ(undoable(index), before + 1) << index;
        command(ID_VIEW_EDIT_UNDO);
        const std::vector<Unit *> after = unitsOf(page, 0xFFFFFFFFu);
        EXPECT_EQ(std::count(after.begin(), after.end(), pasted[0]), 0) << index;
    }
}

// An aid that holds on until it is finished, and then commits its edit:
// the selection centred on the page.
class HoldingAid : public QZ::Pinsel::Aid {
public:
    explicit HoldingAid(void *page) : Aid(page) {}
    bool wantsInput() const override { return true; }
    void finish(QZ::Pinsel *host) override
    {
        ++finished;
        host->drafter.runAid(new QZ::FStroke::AidUnitArrange(view, QZ::FloatRect(0, 0, 1170, 826), 11));
    }
    static int finished;
};
int HoldingAid::finished = 0;

TEST_F(EditCommands, UndoWithAnEngagedAidCommitsItFirst)
{
    Unit *photoUnit = placePhoto(1);
    selectOnly(book->getCurrentPage(), {photoUnit});
    const float x0 = centreX(photoUnit);
    const int before = undoable(1);
    HoldingAid::finished = 0;
    book->startAid(new HoldingAid(book->getCurrentPage()), 0);
    ASSERT_NE(book->engagedAid(), nullptr);
    ASSERT_TRUE(enabled(ID_VIEW_EDIT_UNDO));
    command(ID_VIEW_EDIT_UNDO);
    // Committed, not undone: the photo is centred and that is a step.
    EXPECT_EQ(HoldingAid::finished, 1);
    EXPECT_EQ(book->engagedAid(), nullptr);
    EXPECT_NEAR(centreX(photoUnit), 585, 1.0f);
    EXPECT_EQ(undoable(1), before + 1);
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
    EXPECT_EQ(getUnitTagId(texts[0]), copyId) << "the copied caption names the copy";
    EXPECT_EQ(getUnitTagId(caption), id) << "the original caption keeps its photo";
    const CAlbumPhotoInfo *record = book->findPhotoInfo(static_cast<int32_t>(copyId));
    const CAlbumPhotoInfo *first = book->findPhotoInfo(static_cast<int32_t>(id));
    ASSERT_NE(record, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(record->pictureName, first->pictureName);
    EXPECT_EQ(AlbumTest::readBytes(record->getOriginalPath(true)), AlbumTest::readBytes(first->getOriginalPath(true)));
    EXPECT_EQ(undoable(1), before + 1) << "duplicate and re-tagging are one step";
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(page, kCategoryPhoto).size(), 1u);
}

TEST_F(EditCommands, DuplicatingAnEmptyFrameGivesANewIdAndNoRecord)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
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
    EXPECT_FALSE(enabled(ID_VIEW_EDIT_REDO));
}

TEST_F(EditCommands, ToolBarButtonsFollowTheSelection)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *page = book->getCurrentPage();
    selectOnly(page, {});
    LumoroToolBar::States s = LumoroToolBar::readStates(book);
    EXPECT_TRUE(s.pathCommand);
    EXPECT_FALSE(s.canCut || s.canCopy || s.canArrange || s.canModify);
    selectOnly(page, {photoUnit});
    s = LumoroToolBar::readStates(book);
    EXPECT_TRUE(s.canCut);
    EXPECT_TRUE(s.canCopy);
    EXPECT_TRUE(s.canModify);
    EXPECT_TRUE(s.canArrange);
    command(ID_VIEW_EDIT_COPY);
    EXPECT_TRUE(LumoroToolBar::readStates(book).canPaste);
}

TEST_F(EditCommands, MarkersStartFromTheDialogsDefaults)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    CAlbumPage *page = book->getCurrentPage();
    const QZ::WRGBColor yellow(65535, 65535, 0, 65535), red(65535, 0, 0, 65535), blue(0, 0, 65535, 65535);
    const std::string defaultLabel = "マーカー";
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
    const float gridBefore = book->getCurrentPage()->getViewCache()->gridStepX;
    site->log.clear();
    EXPECT_TRUE(enabled(ID_VIEW_GRID));
    EXPECT_EQ(state(ID_VIEW_GRID).checked, 0);
    command(ID_VIEW_GRID);
    EXPECT_NEAR(view->shownGrid, gridBefore * 0.254f, 1e-5f);
    const std::string px = std::to_string(39.37008f);
    EXPECT_EQ(site->log, (std::vector<std::string>{"gridX " + px, "gridY " + px, "gridVisible 1", "snap 1"}));
    for (int i = 0; i < book->getPageCount(); ++i)
        EXPECT_NEAR(book->getPage(i)->getViewCache()->gridStepX, 39.37008f, 1e-4f) << i;
    EXPECT_EQ(state(ID_VIEW_GRID).checked, 1);
    EXPECT_EQ(state(ID_VIEW_SNAP).checked, 1);
    // Reopened: 10 millimetres again; a cancel changes nothing.
    view->answerOk = false;
    site->log.clear();
    command(ID_VIEW_GRID);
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
        view->OnPreviousPage();
        if (c.previous) {
            EXPECT_EQ(site->log,
                      (std::vector<std::string>{"setCurrentPage " + std::to_string(c.from - 1), "updateAllViews 1"}));
            EXPECT_EQ(book->getCurrentPageIndex(), c.from - 1);
            EXPECT_EQ(book->target, book->getPage(c.from - 1)->getVectorLayer()) << "the tool host is bound";
        } else {
            EXPECT_TRUE(site->log.empty()) << c.from;
        }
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
    view->OnCentre();
    EXPECT_EQ(centreX(inner), before);
    command(ID_VIEW_CENTRE_ANY);
    const QZ::FloatRect a = boundsOf(inner), b = boundsOf(caption);
    const float left = std::min(a.left, b.left), right = std::max(a.right, b.right);
    EXPECT_NEAR((left + right) / 2, 585, 1.0f);
}

TEST_F(EditCommands, ADragOntoAnotherPageOfTheListMovesThePhotoThereInOneStep)
{
    Unit *photoUnit = placePhoto(1);
    CAlbumPage *from = book->getPage(1);
    CAlbumPage *to = book->getPage(0);
    const size_t photosFrom = unitsOf(from, kCategoryPhoto).size();
    const size_t unitsTo = unitsOf(to, 0xFFFFFFFFu).size();
    const int undoFrom = undoable(1), undoTo = undoable(0);
    view->recalcLayout();
    // Released left of the view over the list's first row (the cover).
    drag(client(centreX(photoUnit), centreY(photoUnit)), CPoint(-100, 100));
    EXPECT_EQ(site->only("moveSelectionToPage"), (std::vector<std::string>{"moveSelectionToPage 0"}));
    EXPECT_EQ(book->getCurrentPageIndex(), 0);
    EXPECT_EQ(unitsOf(from, kCategoryPhoto).size(), photosFrom - 1);
    const std::vector<Unit *> moved = unitsOf(to, kCategoryPhoto);
    ASSERT_EQ(unitsOf(to, 0xFFFFFFFFu).size(), unitsTo + 1);
    ASSERT_FALSE(moved.empty());
    Unit *arrived = selectedOf(to, kCategoryPhoto).empty() ? nullptr : selectedOf(to, kCategoryPhoto)[0];
    ASSERT_NE(arrived, nullptr);
    EXPECT_NEAR(centreX(arrived), 1170 * 0.75f, 1.0f) << "centred on the front cover";
    EXPECT_NEAR(centreY(arrived), 413, 1.0f);
    EXPECT_NE(book->findPhotoInfo(static_cast<int32_t>(getUnitTagId(arrived))), nullptr);
    EXPECT_EQ(undoable(0), undoTo + 1) << "paste and centring are one step";
    EXPECT_EQ(to->getUndoControl()->groupDepthNow(), 0);
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(to, 0xFFFFFFFFu).size(), unitsTo);
    // On the page it left, the newest step is the cut.
    EXPECT_GT(undoable(1), undoFrom);
    ASSERT_TRUE(book->setCurrentPage(1, true));
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(unitsOf(from, kCategoryPhoto).size(), photosFrom);
}

TEST_F(EditCommands, MovingTheSelectionCutsSwitchesPastesAndCentresInOneGroup)
{
    ASSERT_TRUE(book->setCurrentPage(1, true));
    std::vector<std::pair<int, int>> seen; // command, current page
    std::vector<int> depths;
    frame->commands.clear();
    frame->onCommand = [&](int id) {
        seen.push_back({id, book->getCurrentPageIndex()});
        depths.push_back(book->getCurrentPage()->getUndoControl()->groupDepthNow());
    };
    // Nothing selected: nothing sent.
    delete book->getCurrentPage()->getVectorDocument()->deselectAll(true);
    EXPECT_FALSE(CLumoroView::moveSelectionToPage(*book, 2, frame));
    EXPECT_TRUE(frame->commands.empty());

    Unit *cell = unitsOf(book->getCurrentPage(), kCategoryEmptyCell)[0];
    delete book->getCurrentPage()->getVectorDocument()->select(cell, false, true);
    EXPECT_FALSE(CLumoroView::moveSelectionToPage(*book, 3, frame)) << "no page 3";
    EXPECT_TRUE(frame->commands.empty());
    ASSERT_TRUE(CLumoroView::moveSelectionToPage(*book, 2, frame));
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0xE123, 1}, {0xE125, 2}, {32850, 2}}));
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
    const struct {
        CPoint release;
        const char *where;
    } cases[] = {
        {CPoint(-100, 300), "over the current page's row"},
        {CPoint(-300, 100), "outside the main window"},
    };
    for (const auto &c : cases) {
        site->log.clear();
        drag(client(x0, y0), c.release);
        EXPECT_TRUE(site->only("moveSelectionToPage").empty()) << c.where;
        EXPECT_EQ(book->getCurrentPageIndex(), 1) << c.where;
        EXPECT_EQ(unitsOf(page, 0xFFFFFFFFu).size(), units) << c.where;
        EXPECT_NEAR(centreX(photoUnit), x0, 1.0f) << c.where;
        EXPECT_NEAR(centreY(photoUnit), y0, 1.0f) << c.where;
    }
}

namespace {

std::string textOf(Unit *unit)
{
    QZ::String text;
    static_cast<QZ::FStroke::AttrString *>(unit->attr(0))->plainText(text);
    return text.c_str();
}

} // namespace

TEST_F(EditCommands, TheCaptionsTextEditIsOneStepAndKeepsItsTag)
{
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
    command(ID_VIEW_TEXT_FRAME_EDIT);
    EXPECT_EQ(side.textDialogs, 1);
    EXPECT_EQ(undoable(0), before);
    EXPECT_EQ(textOf(caption), old);

    // OK with a new attribute: one step; the frame keeps its tag.
    int flag = -1;
    side.attributeAnswer = 0x8001;
    side.attributeEdit = [&flag](QZ::FStroke::ObjectList *attrs, int f) {
        flag = f;
        auto *fresh = new QZ::FStroke::AttrString;
        fresh->runs.append(new QZ::FStroke::FatString("ab"));
        (*attrs)[0] = fresh;
    };
    command(ID_VIEW_TEXT_FRAME_EDIT);
    side.attributeEdit = nullptr;
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(textOf(caption), "ab");
    EXPECT_EQ(getUnitCategory(caption), static_cast<uint32_t>(kCategoryTextObject));
    EXPECT_EQ(getUnitTagId(caption), id);
    EXPECT_EQ(undoable(0), before + 1);

    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(textOf(caption), old);
    EXPECT_EQ(getUnitTagId(caption), id);
    command(ID_VIEW_EDIT_REDO);
    EXPECT_EQ(textOf(caption), "ab");
    EXPECT_EQ(getUnitTagId(caption), id);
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
    post(WM_LBUTTONDOWN, MK_LBUTTON, at);
    post(WM_LBUTTONUP, 0, at);
    post(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    post(WM_LBUTTONUP, 0, at);
    side.attributeEdit = nullptr;
    ASSERT_EQ(side.textDialogs, 1);
    EXPECT_EQ(textOf(caption), "ab");
    command(ID_VIEW_EDIT_UNDO);
    EXPECT_EQ(textOf(caption), old);
}

} // namespace
