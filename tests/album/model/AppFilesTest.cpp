// The application's file commands, start page and idle turns over the real
// document and template, with a stand-in frame and view and recording hosts
// for the frame and the dialogs; albums are written below an album root with
// a Japanese name.
#include "album/model/AlbumFiles.h"
#include "album/model/CAlbumBook.h"
#include "album/model/CLumoroDoc.h"
#include "album/model/LumoroDocTemplate.h"
#include "album/model/win32/CBookshelfWnd.h"
#include "tests/album/model/AppTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using namespace AppTest;

// The document template creates its frame from a runtime class, which MFC can only do for a class
// with DECLARE_DYNCREATE. A plain CFrameWnd with that support is enough here, because the tests
// look at what the frame host records and not at the frame.
class StandInFrame : public CFrameWnd {
    DECLARE_DYNCREATE(StandInFrame)
};
IMPLEMENT_DYNCREATE(StandInFrame, CFrameWnd)

class StandInView : public CView {
    DECLARE_DYNCREATE(StandInView)
public:
    // CView leaves OnDraw pure virtual, so the view needs this empty body before MFC can create it
    // from its runtime class.
    void OnDraw(CDC *) override {}
};
IMPLEMENT_DYNCREATE(StandInView, CView)

bool exists(const CString &path) { return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// Each test starts with an application that has already run its start command, over its own
// temporary folder. What the application asks of the frame and the dialogs ends up in the two fake
// hosts, and the tests read it from there.
class AppFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        startWindows();
        // Both classes have to be in the host before the document template is made below, since
        // the template takes them from these fields.
        frames.frame = RUNTIME_CLASS(StandInFrame);
        frames.view = RUNTIME_CLASS(StandInView);
        frames.currentMode = 1;
        // The root ends with a backslash, so that folder and file names can simply be appended to
        // it. Only the directory call gets it without that last character.
        root = CString((dir.path() + "\\ケストロ・アルバム\\").c_str());
        ::CreateDirectoryA(root.Left(root.GetLength() - 1), nullptr);
        app.albumRoot = root;
        const CString program((dir.path() + "\\").c_str());
        app.programFolder = program;
        // Both page texture folders are the same path here. The resource folders all lie below the
        // test's own directory and are set before the start command runs.
        app.pageTextureFolder = app.pageTextureFolder2 = program + "Env\\Lumoro\\Texture\\Page\\";
        app.coverTemplateFolder = program + "Env\\Lumoro\\Template\\Cover\\";
        app.pageTemplateFolder = program + "Env\\Lumoro\\Template\\Page\\";
        app.bindTextureFolder = program + "Env\\Lumoro\\Texture\\Bind\\";
        // The manager must be in place before the template is added: AddDocTemplate would
        // otherwise create MFC's plain CDocManager. The application deletes the manager, and the
        // manager its templates, so neither is freed in TearDown.
        app.m_pDocManager = new LumoroDocManager;
        app.AddDocTemplate(new LumoroDocTemplate(129, RUNTIME_CLASS(CLumoroDoc), frames.frame, frames.view));
        LumoroCommandLineInfo commandLine;
        // No argument is parsed into the command line, so this is the start without a file. It
        // also creates the main window that the tests use as a parent and that TearDown destroys.
        ASSERT_TRUE(app.ProcessShellCommand(commandLine));
        ASSERT_NE(app.m_pMainWnd, nullptr);
    }
    void TearDown() override
    {
        if (app.m_pMainWnd && app.m_pMainWnd->m_hWnd) {
            // A test may leave its album modified; the flag is cleared so that the document goes
            // down with nothing left to save.
            if (CLumoroDoc *doc = app.getDoc())
                doc->SetModifiedFlag(FALSE);
            app.m_pMainWnd->DestroyWindow();
        }
        // A CFrameWnd deletes itself once its window is destroyed, so the pointer must not outlive
        // the call above.
        app.m_pMainWnd = nullptr;
        // The locale belongs to the whole process, so it is put back for the tests that run
        // afterwards.
        setlocale(LC_ALL, "C");
    }
    // Built from the fixture's root and not from app.albumRoot, so it still names the first
    // temporary folder when a test points the application at another root.
    CString temporary() const { return root + "_CreateNow_tmp_\\"; }

    // Members are destroyed in reverse order: the application goes first, while the hosts and the
    // directory it worked with still exist.
    QZTest::TempDir dir;
    CString root;
    FakeFrameHost frames;
    FakeDialogHost dialogs;
    RecordingApp app;
};

TEST_F(AppFiles, StartsWithAnEmptyDocumentOnTheStartPage)
{
    CLumoroDoc *doc = app.getDoc();
    ASSERT_NE(doc, nullptr);
    // Starting from -1 makes a width of 0 proof that the call wrote it.
    int width = -1, height = -1;
    doc->getPageSize(width, height);
    EXPECT_EQ(width, 0);
    // One single mode change, to the start page, although SetUp gave the host mode 1 as its
    // current one.
    EXPECT_EQ(frames.modes, std::vector<int>{0});
    EXPECT_EQ(frames.toolBar, std::vector<bool>{false});
}

TEST_F(AppFiles, NewAlbumWithTheWizardOpensItModifiedForEditing)
{
    dialogs.wizardAnswer = false;
    app.OnCmdMsg(32852, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(dialogs.wizardRuns, 1);
    EXPECT_FALSE(exists(temporary() + "Bramwick.qza"));
    // The one entry is the start page's from SetUp; a refused wizard adds none.
    EXPECT_EQ(frames.modes.size(), 1u);

    // The defaults the wizard is given.
    const CAlbumBookInfo &r = dialogs.wizardRecord;
    const CString textures = app.pageTextureFolder;
    EXPECT_STREQ(r.folderPath, temporary());
    EXPECT_STREQ(r.title, "タイトル未定");
    EXPECT_EQ(r.pageWidth, 1170);
    EXPECT_EQ(r.pageHeight, 826);
    EXPECT_EQ(r.coverTextureOption, 0);
    EXPECT_STREQ(r.coverTexture, textures + "T00_0001\\color_4001.png");
    EXPECT_TRUE(r.coverBinding.IsEmpty());
    EXPECT_STREQ(r.coverTemplate, app.coverTemplateFolder + "002.fff");
    EXPECT_STREQ(r.innerTexture, app.pageTextureFolder2 + "T01_0001\\1009001.png");
    EXPECT_STREQ(r.innerBinding, app.bindTextureFolder + "LumaroBind1_1.png");
    EXPECT_STREQ(r.innerTemplate, app.pageTemplateFolder + "0506.fff");
    EXPECT_EQ(r.backTextureOption, 0);
    EXPECT_STREQ(r.backTexture, r.coverTexture);
    EXPECT_TRUE(r.backBinding.IsEmpty() && r.backTemplate.IsEmpty());
    EXPECT_STREQ(r.spineImage, textures + "T01_0001\\color_4001.png");
    EXPECT_TRUE(r.spineSecondPath.IsEmpty() && r.spineThirdPath.IsEmpty());
    EXPECT_EQ(r.titleColour, 0xFFFF00);
    EXPECT_EQ(r.photoResolution, 320);
    const int32_t reserved[5] = {100, 0, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(r.reserved[i], reserved[i]) << i;

    dialogs.wizardAnswer = true;
    app.OnCmdMsg(32852, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(exists(temporary() + "Bramwick.qza"));
    EXPECT_TRUE(exists(temporary() + "Bramwick.INI"));
    CLumoroDoc *doc = app.getDoc();
    ASSERT_NE(doc, nullptr);
    // The album's files are already on disk at this point, yet the new album counts as modified.
    EXPECT_TRUE(doc->IsModified());
    // The album written into the temporary folder is opened from there.
    ASSERT_FALSE(app.opened.empty());
    EXPECT_EQ(CString(app.opened.back().c_str()).CompareNoCase(temporary() + "Bramwick.qza"), 0);
    LumoroDocTemplate *tmpl = app.albumTemplate();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_STREQ(tmpl->settings.folderPath, temporary());
    EXPECT_TRUE(app.boxes.empty());
    EXPECT_EQ(doc->GetPathName().CompareNoCase(temporary() + "Bramwick.qza"), 0) << doc->GetPathName();
    ASSERT_NE(doc->getBook(), nullptr);
    EXPECT_EQ(doc->getBook()->getPageCount(), 3);
    EXPECT_EQ(frames.modes.back(), 1);
    EXPECT_EQ(frames.toolBar.back(), true);
}

TEST_F(AppFiles, ANewAlbumIsNotMadeWhileTheSavedOneCannotMove)
{
    dialogs.wizardAnswer = true;
    app.OnCmdMsg(32852, CN_COMMAND, nullptr, nullptr);
    CLumoroDoc *doc = app.getDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName()));
    CAlbumBook *book = doc->getBook();
    // The saved new album's dated folder would go below a root that is not
    // there: the move fails, is reported, and the album stays open.
    app.albumRoot = root + "missing\\";
    // Only the difference is checked, so boxes shown earlier in the test do not matter.
    const size_t boxes = app.boxes.size();
    app.OnCmdMsg(32852, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(app.boxes.size(), boxes + 1) << "the failed move is reported";
    // The same book pointer shows that the open album was neither closed nor loaded again.
    EXPECT_EQ(app.getDoc()->getBook(), book);
    EXPECT_TRUE(exists(temporary() + "Bramwick.qza"));
    EXPECT_FALSE(exists(root + "missing\\_CreateNow_tmp_\\Bramwick.qza")) << "no second album was made";
}

TEST_F(AppFiles, ReopenAndQuickNewNeedTheirState)
{
    // Both commands must leave the mode list as it is, so its length is compared and not its
    // content.
    const size_t before = frames.modes.size();
    app.OnCmdMsg(32867, CN_COMMAND, nullptr, nullptr); // no last album
    app.OnCmdMsg(32816, CN_COMMAND, nullptr, nullptr); // the wizard has no state
    EXPECT_EQ(frames.modes.size(), before);
    EXPECT_FALSE(exists(temporary()));

    dialogs.remembered = true;
    dialogs.choices.coverTexture = app.pageTextureFolder + "T00_0002\\a.png";
    dialogs.choices.innerTemplate = app.pageTemplateFolder + "0101.fff";
    dialogs.choices.innerTexture = app.pageTextureFolder + "T01_0002\\b.png";
    dialogs.choices.backTexture = app.pageTextureFolder + "T00_0003\\c.png";
    dialogs.choices.spineImage.Empty(); // one of the five missing
    dialogs.choices.coverTextureOption = 1;
    app.OnCmdMsg(32816, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(exists(temporary()));

    CAlbumBookInfo quick;
    // The record builder refuses the incomplete choices itself, so the command above had nothing
    // to make an album from.
    EXPECT_FALSE(app.makeQuickNewAlbumRecord(quick));
    dialogs.choices.spineImage = app.pageTextureFolder + "T01_0003\\d.png";
    // The options are now 1 for the cover, 2 for the spine and 3 for the back, while the inner
    // pages stay at 0. As all four differ, a value copied into the wrong field shows.
    dialogs.choices.spineOption = 2;
    dialogs.choices.backTextureOption = 3;
    ASSERT_TRUE(app.makeQuickNewAlbumRecord(quick));
    // What the wizard does not remember, such as the cover template and the inner binding, is
    // expected to equal the ordinary defaults.
    CAlbumBookInfo defaults;
    app.fillNewAlbumDefaults(defaults);
    EXPECT_STREQ(quick.folderPath, temporary());
    EXPECT_EQ(quick.coverTextureOption, 1);
    EXPECT_STREQ(quick.coverTexture, dialogs.choices.coverTexture);
    EXPECT_STREQ(quick.innerTemplate, dialogs.choices.innerTemplate);
    EXPECT_STREQ(quick.innerTexture, dialogs.choices.innerTexture);
    EXPECT_EQ(quick.innerTextureOption, 0);
    EXPECT_STREQ(quick.backTexture, dialogs.choices.backTexture);
    EXPECT_EQ(quick.backTextureOption, 3);
    EXPECT_STREQ(quick.spineImage, dialogs.choices.spineImage);
    EXPECT_EQ(quick.spineOption, 2);
    EXPECT_STREQ(quick.coverTemplate, defaults.coverTemplate);
    EXPECT_STREQ(quick.innerBinding, defaults.innerBinding);
    EXPECT_TRUE(quick.coverBinding.IsEmpty() && quick.backBinding.IsEmpty() && quick.backTemplate.IsEmpty());
    EXPECT_EQ(quick.pageWidth, 1170);

    app.OnCmdMsg(32816, CN_COMMAND, nullptr, nullptr);
    // The album is made from the remembered choices alone, without the wizard being run.
    EXPECT_EQ(dialogs.wizardRuns, 0);
    ASSERT_TRUE(exists(temporary() + "Bramwick.qza"));
    EXPECT_EQ(frames.modes.back(), 1);
    CLumoroDoc *doc = app.getDoc();
    ASSERT_TRUE(doc && doc->getBook());
    EXPECT_TRUE(doc->IsModified());

    // Reopening the album that is open only activates it.
    CAlbumBook *book = doc->getBook();
    doc->SetPathName(temporary() + "Bramwick.qza");
    // The last album is remembered as its folder, while the document's path names the data file
    // inside it. The two have to agree for the album to be recognised as the open one.
    frames.lastPath = temporary();
    app.OnCmdMsg(32867, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(app.getDoc(), doc);
    // The book is the stronger evidence: a single document template can reuse its document object
    // for a newly read file, but a reload would bring another book.
    EXPECT_EQ(doc->getBook(), book);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(app.boxes.empty()); // no save question: nothing was reloaded
}

TEST_F(AppFiles, NewFileShowsTheStartPage)
{
    // The answer is not set here; the check below confirms that the dialog host accepts the wizard
    // by default.
    app.OnCmdMsg(32852, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(frames.modes.back(), 1);
    // A modified document would bring up the save question before the new file command goes on.
    app.getDoc()->SetModifiedFlag(FALSE);
    app.OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(frames.modes.back(), 0);
    EXPECT_EQ(frames.toolBar.back(), false);
}

TEST_F(AppFiles, IdleTurns)
{
    app.OnCmdMsg(32852, CN_COMMAND, nullptr, nullptr);
    CAlbumBook *book = app.getBook();
    ASSERT_NE(book, nullptr);

    // Other counts keep idling; 1000 ends the run.
    for (LONG count : {2L, 5L, 11L, 99L, 101L, 999L})
        EXPECT_TRUE(app.OnIdle(count)) << count;
    // MFC calls OnIdle with a rising count until it returns FALSE, so this result is what lets the
    // message loop wait for the next message.
    EXPECT_FALSE(app.OnIdle(1000));
    // The pump looks at the queue only before the counts that work.
    for (LONG count : {0L, 1L, 10L, 100L})
        EXPECT_TRUE(app.IsIdleStep(count)) << count;
    for (LONG count : {2L, 9L, 11L, 99L, 101L, 999L, 1000L})
        EXPECT_FALSE(app.IsIdleStep(count)) << count;

    // Without the panel the book's refresh waits.
    frames.panel = false;
    frames.panelUpdates.clear();
    // Whether a refresh is due after the album opens is not fixed here. The state is noted, and
    // the turn without a panel must leave it unchanged.
    const bool pending = book->needsPanelRefresh();
    EXPECT_TRUE(app.OnIdle(10));
    EXPECT_TRUE(frames.panelUpdates.empty());
    EXPECT_EQ(book->needsPanelRefresh(), pending);

    frames.panel = true;
    frames.currentMode = 1;
    // With a refresh due, one turn at count 10 passes the book to the panel once and clears the
    // request. With none due there is nothing to check.
    if (pending) {
        EXPECT_TRUE(app.OnIdle(10));
        EXPECT_EQ(frames.panelUpdates, std::vector<CAlbumBook *>{book});
        EXPECT_FALSE(book->needsPanelRefresh());
    }
    frames.panelUpdates.clear();
    EXPECT_TRUE(app.OnIdle(10)); // nothing to refresh while editing
    EXPECT_TRUE(frames.panelUpdates.empty());
    frames.currentMode = 0;
    EXPECT_TRUE(app.OnIdle(10)); // the start page is refreshed with no book
    // In mode 0 the panel is updated though no refresh was asked for, and it gets a null book even
    // while an album is open.
    EXPECT_EQ(frames.panelUpdates, std::vector<CAlbumBook *>{nullptr});

    EXPECT_TRUE(app.OnIdle(100)); // the tool host's turn on the current page

    // No main frame: nothing at all.
    frames.hasFrame = false;
    frames.panelUpdates.clear();
    EXPECT_TRUE(app.OnIdle(10));
    EXPECT_TRUE(app.OnIdle(100));
    EXPECT_TRUE(frames.panelUpdates.empty());
    // The application reaches its book through the frame, so without one the open album is not
    // found either.
    EXPECT_EQ(app.getBook(), nullptr);
    // TearDown asks the application for its document again, so the frame is given back first.
    frames.hasFrame = true;
}

TEST_F(AppFiles, OnlyTheDrawAndHoverTicksLeaveTheCommandUI)
{
    StandInView *view = new StandInView; // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), app.m_pMainWnd, 0x2001));
    CBookshelfWnd shelf;
    ASSERT_TRUE(shelf.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), app.m_pMainWnd, 0x2002));
    // Created through the Windows API alone, so no MFC window object stands behind this handle.
    HWND foreign = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(foreign, nullptr);
    const HWND frame = app.m_pMainWnd->m_hWnd;
    // A timer message leaves the command UI alone only when window and timer id both fit: the view
    // with id 2 and the shelf with its scroll timer still answer TRUE, as do the key and mouse
    // messages.
    const struct {
        HWND window;
        UINT message;
        WPARAM id;
        BOOL changes;
    } cases[] = {
        {view->m_hWnd, WM_TIMER, CLumoroApp::kViewDrawTimer, FALSE}, // the draw timer
        {view->m_hWnd, WM_TIMER, 2, TRUE},
        {shelf.m_hWnd, WM_TIMER, CBookshelfWnd::kHoverTimer, FALSE},
        {shelf.m_hWnd, WM_TIMER, CBookshelfWnd::kScrollTimer, TRUE},
        {frame, WM_TIMER, 1, TRUE},
        {foreign, WM_TIMER, 1, TRUE},
        {view->m_hWnd, WM_KEYDOWN, 'A', TRUE},
        {view->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, TRUE},
        {shelf.m_hWnd, WM_MOUSEMOVE, 0, TRUE},
    };
    for (const auto &c : cases) {
        // The message is only handed to the check and never dispatched, so no timer has to run.
        MSG m = {c.window, c.message, c.id, 0, 0, {0, 0}};
        EXPECT_EQ(app.ChangesCmdUI(&m), c.changes) << std::hex << c.message << " " << c.id;
    }
    ::DestroyWindow(foreign);
    // The shelf lives on the stack, so its window is destroyed while the object is still whole.
    // The view is on the heap and is not to be touched after its DestroyWindow.
    shelf.DestroyWindow();
    view->DestroyWindow();
}

} // namespace

TEST_F(AppFiles, AClickOnASpineOpensThatAlbumForEditing)
{
    // A summary-only album of the shelf fixtures: the document does not
    // read it, but the open goes to its folder and the frame to editing.
    ASSERT_TRUE(copyFolderTree(CString(QZTest::treePath(QZ_SHELF_FIXTURES, "albums\\B").c_str()), root + "B"));
    CBookshelfWnd shelf;
    ASSERT_TRUE(shelf.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), app.m_pMainWnd, 0x1000));
    shelf.setRootFolder(root);
    ASSERT_EQ(shelf.index.getCount(), 1);
    shelf.UpdateWindow();
    // SetUp left the host in mode 1, so the click has to start from the start page for the change
    // to editing to mean something.
    frames.currentMode = 0;
    const size_t before = frames.modes.size();
    // SendMessage returns only after the window has handled the message, so the outcome can be
    // checked without a message loop. With one album on the shelf, x = 30 lies on its spine and x
    // = 300 beyond it.
    shelf.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 100));
    shelf.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(30, 100));
    // The press and release together give exactly one mode change.
    ASSERT_EQ(frames.modes.size(), before + 1);
    EXPECT_EQ(frames.modes.back(), 1);
    EXPECT_STREQ(app.albumTemplate()->settings.folderPath, root + "B\\");
    // Off the spines nothing opens.
    shelf.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 100));
    shelf.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 100));
    EXPECT_EQ(frames.modes.size(), before + 1);
    shelf.DestroyWindow();
}
