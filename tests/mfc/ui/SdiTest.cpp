// Documents and views under Wine: a single-document program whose commands
// go view -> document -> frame -> application, File New, Save As, Open and
// the save question on close through the document's Serialize, a tool bar,
// a status bar and a dialog bar laid out by the frame, and the document
// manager's quoted paths and shortcuts. Leaves sdi.png in the build tree.
#include "platform/mfc/win32/AfxWin.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/mfc/ui/resource.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <functional>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

// The handlers of the document, view, frame and application append here in the order they run.
// Nothing clears it, so the comparison of the whole list in the first test holds only while no
// routed command ran before it.
std::vector<std::string> g_route;

class CMemoDoc;
// The document constructed last, or null once that one is destroyed. The tests reach the document
// through it because the framework creates the object.
CMemoDoc *g_doc = nullptr;

class CMemoDoc : public CDocument {
    DECLARE_DYNCREATE(CMemoDoc)
public:
    CMemoDoc() { g_doc = this; }
    ~CMemoDoc() override
    {
        // If a newer document has already taken the pointer over, the end of the older one must
        // leave it alone.
        if (g_doc == this)
            g_doc = nullptr;
    }
    // The contents are reset here because the object can be used again for the next document: the
    // tests expect a count of 0 after File New and an empty text after an open that failed.
    void DeleteContents() override
    {
        m_text.Empty();
        m_count = 0;
    }
    // Loading must read in the order storing wrote: the string with its length, then the 32-bit
    // count. The tests compare the file byte by byte, so a new field changes their expected data
    // as well.
    void Serialize(CArchive &ar) override
    {
        // Only storing fails, so a document with the flag set can still be opened.
        if (throwOnSave && ar.IsStoring()) {
            ar << m_text; // part of the data is out when the error comes
            throw 100005; // as the framework throws its errors, by value
        }
        if (ar.IsStoring())
            ar << m_text << m_count;
        else
            ar >> m_text >> m_count;
    }
    void OnRoute() { g_route.push_back("doc"); }
    void OnDocOnly() { g_route.push_back("doc"); }
    // Drives the tool bar button through the idle update: grey while the count is 0, enabled as
    // soon as a step sets it to 3.
    void OnUpdateTool(CCmdUI *ui) { ui->Enable(m_count > 0); }

    CString m_text;
    int m_count = 0;
    bool throwOnSave = false;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMemoDoc, CDocument)
BEGIN_MESSAGE_MAP(CMemoDoc, CDocument)
ON_COMMAND(ID_SDI_ROUTE, OnRoute)
ON_COMMAND(ID_SDI_DOC, OnDocOnly)
ON_UPDATE_COMMAND_UI(ID_SDI_TOOL, OnUpdateTool)
END_MESSAGE_MAP()

class CMemoView : public CView {
    DECLARE_DYNCREATE(CMemoView)
public:
    // Paints the whole client area itself and adds the text only when a document is attached.
    void OnDraw(CDC *dc) override
    {
        CMemoDoc *doc = static_cast<CMemoDoc *>(GetDocument());
        CRect r;
        GetClientRect(&r);
        dc->FillSolidRect(&r, RGB(240, 248, 255));
        if (doc)
            dc->TextOut(8, 8, doc->m_text);
    }
    void OnRoute() { g_route.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMemoView, CView)
BEGIN_MESSAGE_MAP(CMemoView, CView)
ON_COMMAND(ID_SDI_ROUTE, OnRoute)
END_MESSAGE_MAP()

class CMemoFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMemoFrame)
public:
    CToolBar toolBar;
    CStatusBar statusBar;
    CDialogBar dialogBar;
    int barCommands = 0;

    // Creates the bars after the base class has done its part of the creation. The order matters
    // for the layout: the tool bar comes before the dialog bar, so it lies above it. A bar that
    // fails returns -1, which refuses the frame.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT buttons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_SDI_TOOL};
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!toolBar.Create(this) || !statusBar.Create(this) ||
            !dialogBar.Create(this, IDD_DIALOGBAR, CBRS_TOP | WS_VISIBLE, AFX_IDW_DIALOGBAR))
            return -1;
        // The button images come from the common controls library, so the test needs no bitmap of
        // its own.
        TBADDBITMAP std = {HINST_COMMCTRL, IDB_STD_SMALL_COLOR};
        toolBar.SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&std));
        // The counts here and below are the array lengths with separators included, 5 and 2; they
        // have to follow a change of the arrays.
        toolBar.SetButtons(buttons, 5);
        statusBar.SetIndicators(indicators, 2);
        return 0;
    }
    void OnRoute() { g_route.push_back("frame"); }
    // Also bound to the document's command. The document stands earlier on the route, so a "frame"
    // entry for that command would show that the routing went wrong.
    void OnFrameOnly() { g_route.push_back("frame"); }
    void OnBarCommand() { ++barCommands; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMemoFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CMemoFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_SDI_ROUTE, OnRoute)
ON_COMMAND(ID_SDI_DOC, OnFrameOnly)
ON_COMMAND(ID_SDI_FRAME, OnFrameOnly)
ON_COMMAND(ID_CMD_BAR, OnBarCommand)
END_MESSAGE_MAP()

class CSdiApp : public CWinApp {
public:
    CSdiApp() : CWinApp("QzMfcSdiTest") {}
    // Runs the script of a test, one step for each idle call in which the base class has nothing
    // left to do. The pump looks at the queue between the calls, so what a step posts is handled
    // before the next step reads the results.
    BOOL OnIdle(LONG count) override
    {
        if (CWinApp::OnIdle(count))
            return TRUE;
        if (!steps.empty()) {
            auto step = steps.front();
            // Taken off the list before it runs, so that idle processing nested inside the step
            // would go on with the next one and not repeat this one.
            steps.erase(steps.begin());
            step();
            return TRUE;
        }
        // With the script used up the loop only waits for messages until the main window is gone,
        // then it quits.
        if (m_pMainWnd)
            return FALSE; // the last step closes the frame
        ::PostQuitMessage(0);
        return FALSE;
    }
    // Stands in for the file dialog: notes which kind was asked for and answers at once, so that
    // no modal window stops the script.
    BOOL DoPromptFileName(CString &fileName, UINT, DWORD, BOOL openDialog, CDocTemplate *) override
    {
        prompts.push_back(openDialog ? "open" : "save");
        fileName = promptAnswer.c_str();
        return TRUE;
    }
    // Stands in for the message box. The text is kept for the checks, and the answer is whatever
    // the running step has set.
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        return boxAnswer;
    }
    void OnRoute() { g_route.push_back("app"); }
    void OnAppOnly() { g_route.push_back("app"); }

    std::vector<std::function<void()>> steps;
    std::vector<std::string> prompts, boxes;
    std::string promptAnswer;
    // Stays in force until a step changes it, so a step sets it before it posts a command that may
    // ask.
    int boxAnswer = IDYES;
    DECLARE_MESSAGE_MAP()
};
// The commands meant for the document and the frame are bound here too. The application comes last
// on the route, so one that slipped past its proper handler would log "app" and break the expected
// list.
BEGIN_MESSAGE_MAP(CSdiApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_SDI_ROUTE, OnRoute)
ON_COMMAND(ID_SDI_DOC, OnAppOnly)
ON_COMMAND(ID_SDI_FRAME, OnAppOnly)
ON_COMMAND(ID_SDI_APP, OnAppOnly)
END_MESSAGE_MAP()

std::string fileBytes(const std::string &path) { return QZTest::readFileBytes(path); }

// Gives the child's rectangle in the parent's client coordinates. The window rectangle is in
// screen coordinates, and the mapping treats it as two points: with the client origin at (24, 50),
// a child at screen (24, 80) comes out at (0, 30).
CRect childRect(HWND parent, HWND child)
{
    CRect r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
}

// All five rectangles are in the frame's client coordinates, so their edges can be compared
// directly.
struct Layout {
    CRect client, tool, dialog, status, view;
};

Layout layoutOf(CMemoFrame *f)
{
    Layout l;
    f->GetClientRect(&l.client);
    l.tool = childRect(f->m_hWnd, f->toolBar.m_hWnd);
    l.dialog = childRect(f->m_hWnd, f->dialogBar.m_hWnd);
    l.status = childRect(f->m_hWnd, f->statusBar.m_hWnd);
    // The view is found by its control id, the first pane id, which the framework gives to the
    // view of a frame.
    l.view = childRect(f->m_hWnd, ::GetDlgItem(f->m_hWnd, AFX_IDW_PANE_FIRST));
    return l;
}

// Bars along the edges in creation order, the view in between, nothing left.
void expectTiled(const Layout &l)
{
    EXPECT_EQ(l.tool.top, l.client.top);
    EXPECT_EQ(l.tool.left, 0);
    EXPECT_EQ(l.tool.right, l.client.right);
    // The heights are checked as well, because a bar with no height would still satisfy the
    // comparisons of the edges.
    EXPECT_GT(l.tool.Height(), 0);
    EXPECT_EQ(l.dialog.top, l.tool.bottom);
    EXPECT_GT(l.dialog.Height(), 0);
    EXPECT_EQ(l.view.top, l.dialog.bottom);
    EXPECT_EQ(l.view.bottom, l.status.top);
    EXPECT_EQ(l.status.bottom, l.client.bottom);
    EXPECT_EQ(l.view.right, l.client.right);
    EXPECT_GT(l.status.Height(), 0);
}

// Writes a shell link to the target and returns true only when the link file was saved. Both
// interfaces are released before COM is closed again.
bool makeShortcut(const std::string &target, const std::string &lnk)
{
    ::CoInitialize(nullptr);
    IShellLinkA *link = nullptr;
    bool ok = false;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void **>(&link)))) {
        link->SetPath(target.c_str());
        IPersistFile *file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))) {
            // The link file's interface takes a wide path, so the ANSI one is converted first.
            WCHAR wide[MAX_PATH];
            ::MultiByteToWideChar(CP_ACP, 0, lnk.c_str(), -1, wide, MAX_PATH);
            ok = SUCCEEDED(file->Save(wide, TRUE));
            file->Release();
        }
        link->Release();
    }
    ::CoUninitialize();
    return ok;
}

// Builds the program, queues six steps and lets the pump run them. The steps only collect values
// and post the next commands; nearly all checks come after the pump has returned, when frame and
// document are gone.
TEST(Sdi, DocumentViewFrameBarsAndFiles)
{
    QZTest::TempDir dir;
    const std::string saved = dir.file("memo.qzm");
    const std::string lnk = dir.file("memo.lnk");
    // The application object has to exist before the framework is started, since that looks it up.
    CSdiApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    app.AddDocTemplate(new CSingleDocTemplate(IDR_SDIFRAME, RUNTIME_CLASS(CMemoDoc), RUNTIME_CLASS(CMemoFrame),
                                              RUNTIME_CLASS(CMemoView)));
    app.RegisterShellFileTypes();
    CCommandLineInfo cmd;
    ASSERT_TRUE(app.ProcessShellCommand(cmd)); // File New
    CMemoFrame *frame = static_cast<CMemoFrame *>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CMemoFrame)));
    ASSERT_NE(g_doc, nullptr);
    ASSERT_TRUE(frame->GetActiveView() && frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CMemoView)));
    EXPECT_EQ(frame->GetActiveDocument(), g_doc);
    EXPECT_STREQ(g_doc->GetTitle(), "\x83\x81\x83\x82"); // メモ
    // The frame object deletes itself with its window, so the later checks use this copy of the
    // handle.
    HWND hFrame = frame->m_hWnd;

    // The button states, the modified flag and the counts start with values the checks would
    // reject, so a step that did not run cannot pass unnoticed.
    BOOL toolBefore = TRUE, toolAfter = FALSE;
    std::vector<std::string> route;
    Layout first, resized;
    bool shot = false;
    std::string bytesAfterSave, pathAfterSave, statusText;
    BOOL modifiedAfterSave = TRUE;
    int countAfterNew = -1, countAfterOpen = -1, countAfterLnk = -1, barRuns = -1;
    std::string textAfterOpen, pathAfterLnk;
    size_t boxesBeforeClose = 0;
    bool frameAliveAfterCancel = false;

    // First step: the button is read while the count is still 0. The posted commands wait in the
    // queue until the step returns, and the second step sees their effect.
    app.steps.push_back([&] {
        toolBefore = static_cast<BOOL>(frame->toolBar.SendMessage(TB_ISBUTTONENABLED, ID_SDI_TOOL));
        // The first command has a handler in all four classes and must stop at the view. The
        // others have theirs further along, so the route reads view, doc, frame, app.
        for (UINT id : {ID_SDI_ROUTE, ID_SDI_DOC, ID_SDI_FRAME, ID_SDI_APP})
            ::PostMessageA(hFrame, WM_COMMAND, id, 0);
        // The dialog bar's button reaches the frame.
        ::PostMessageA(frame->dialogBar.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_CMD_BAR, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(frame->dialogBar.m_hWnd, ID_CMD_BAR)));
        // Six bytes in Shift-JIS. The second one, 0x5c, is also the ASCII backslash, which shows
        // up code that looks at single bytes.
        g_doc->m_text = "\x95\x5c\x83\x81\x83\x82"; // 表メモ
        g_doc->m_count = 3;
        g_doc->SetModifiedFlag();
        g_doc->UpdateAllViews(nullptr);
    });
    // Second step: the idle update has run since the count became 3, so the button should be
    // enabled by now.
    app.steps.push_back([&] {
        route = g_route;
        barRuns = frame->barCommands;
        toolAfter = static_cast<BOOL>(frame->toolBar.SendMessage(TB_ISBUTTONENABLED, ID_SDI_TOOL));
        // Two sizes from the same corner, so the layout is checked once as it first stands and
        // once after the frame grew.
        frame->SetWindowPos(nullptr, 20, 20, 560, 360, SWP_NOZORDER);
        first = layoutOf(frame);
        frame->SetWindowPos(nullptr, 20, 20, 720, 480, SWP_NOZORDER);
        resized = layoutOf(frame);
        frame->SetMessageText("\x95\x5c\x8e\xa6"); // 表示
        statusText = static_cast<LPCSTR>(frame->statusBar.GetPaneText(0));
    });
    app.steps.push_back([&] {
        shot = QZTest::screenshot("sdi.png", frame->m_hWnd);
        // The answer has to be in place before the posted Save As command asks for a name.
        app.promptAnswer = saved;
        ::PostMessageA(hFrame, WM_COMMAND, ID_FILE_SAVE_AS, 0);
    });
    app.steps.push_back([&] {
        // Expected are 11 bytes: the length 6, the six bytes of text, then the count 3 as a 32-bit
        // number with the low byte first.
        bytesAfterSave = fileBytes(saved);
        pathAfterSave = static_cast<LPCSTR>(g_doc->GetPathName());
        modifiedAfterSave = g_doc->IsModified();
        // A changed document makes File New ask first. The answer No must discard the 9, so the
        // next step finds a count of 0.
        g_doc->m_count = 9;
        g_doc->SetModifiedFlag();
        app.boxAnswer = IDNO; // drop the change
        ::PostMessageA(hFrame, WM_COMMAND, ID_FILE_NEW, 0);
    });
    app.steps.push_back([&] {
        countAfterNew = g_doc->m_count;
        // The path is passed in quotes, as a command line has it; the open works only if they are
        // taken off.
        app.OpenDocumentFile(("\"" + saved + "\"").c_str());
        countAfterOpen = g_doc ? g_doc->m_count : -1;
        textAfterOpen = g_doc ? static_cast<LPCSTR>(g_doc->m_text) : "";
        // Empties the document again, so that a count of 3 after the shortcut can come only from
        // the file.
        app.OnFileNew();
        if (makeShortcut(saved, lnk) && app.OpenDocumentFile(lnk.c_str())) {
            countAfterLnk = g_doc->m_count;
            pathAfterLnk = static_cast<LPCSTR>(g_doc->GetPathName());
        }
        // The unsaved 7 is used twice: the close with Cancel must keep the frame, and the exit
        // with Yes must write it to the file.
        g_doc->m_count = 7;
        g_doc->SetModifiedFlag();
        app.boxAnswer = IDCANCEL;
        // Boxes shown up to here, the question answered with No among them, are left out of the
        // later count.
        boxesBeforeClose = app.boxes.size();
        ::PostMessageA(hFrame, WM_CLOSE, 0, 0);
    });
    // Last step: the frame must have outlived the cancelled close. The exit command then asks once
    // more, and Yes saves before the window goes.
    app.steps.push_back([&] {
        frameAliveAfterCancel = ::IsWindow(hFrame) != 0;
        app.boxAnswer = IDYES; // save, then close
        // The exit command as a menu sends it: the application's own map
        // closes the main window.
        ::PostMessageA(hFrame, WM_COMMAND, ID_APP_EXIT, 0);
    });

    EXPECT_EQ(app.Run(), 0);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(g_doc, nullptr); // closed with its frame

    const std::vector<std::string> expected = {"view", "doc", "frame", "app"};
    EXPECT_EQ(route, expected);
    EXPECT_EQ(barRuns, 1);
    EXPECT_FALSE(toolBefore); // greyed while the document is empty
    EXPECT_TRUE(toolAfter);
    expectTiled(first);
    expectTiled(resized);
    EXPECT_EQ(resized.client.Width(), resized.tool.Width());
    // The bars keep their heights, so the added height goes to the view.
    EXPECT_GT(resized.view.Height(), first.view.Height());
    EXPECT_EQ(resized.tool.Height(), first.tool.Height());
    EXPECT_EQ(statusText, "\x95\x5c\x8e\xa6");
    // Without a runner no picture is made and the call returns false, so the two values must agree
    // either way.
    EXPECT_EQ(shot, QZTest::screenshotsWanted());

    // Serialize wrote the string in the archive form, then the count.
    EXPECT_EQ(bytesAfterSave, std::string("\x06\x95\x5c\x83\x81\x83\x82\x03\x00\x00\x00", 11));
    // Compared without regard to case, as paths are on Windows.
    EXPECT_EQ(::lstrcmpiA(pathAfterSave.c_str(), saved.c_str()), 0);
    EXPECT_FALSE(modifiedAfterSave);
    EXPECT_EQ(countAfterNew, 0);
    EXPECT_EQ(countAfterOpen, 3);
    EXPECT_EQ(textAfterOpen, "\x95\x5c\x83\x81\x83\x82");
    EXPECT_EQ(countAfterLnk, 3);
    EXPECT_EQ(::lstrcmpiA(pathAfterLnk.c_str(), saved.c_str()), 0);
    EXPECT_TRUE(frameAliveAfterCancel);
    EXPECT_EQ(app.boxes.size(), boxesBeforeClose + 2); // asked on cancel and on yes
    ASSERT_GE(app.boxes.size(), 1u);
    EXPECT_NE(app.boxes.back().find("memo.qzm"), std::string::npos);
    // The last close saved the change.
    EXPECT_EQ(fileBytes(saved), std::string("\x06\x95\x5c\x83\x81\x83\x82\x07\x00\x00\x00", 11));
    // No temporary file may be left beside the saved one.
    EXPECT_FALSE(QZTest::fileExists(saved + ".~tmp"));

    // The file type went into the registry.
    char value[64] = "";
    LONG size = sizeof value;
    EXPECT_EQ(::RegQueryValueA(HKEY_CLASSES_ROOT, ".qzm", value, &size), ERROR_SUCCESS);
    EXPECT_STREQ(value, "QzMfcTest.Memo");
}

TEST(Sdi, FailedSaveKeepsThePreviousFileAndFailedOpenEmptiesTheDocument)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("keep.qzm");
    // The literal is split after the length byte, because "\x02ab" would be read as a single
    // hexadecimal escape. In all 7 bytes: length 2, "ab", and the count 5.
    const std::string before("\x02" "ab" "\x05\x00\x00\x00", 7);
    QZTest::writeFileBytes(path, before);
    CSdiApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    CMemoDoc *doc = new CMemoDoc;
    // This document belongs to no frame; the test deletes it itself at the end.
    doc->m_bAutoDelete = FALSE;
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_STREQ(doc->m_text, "ab");
    EXPECT_EQ(doc->m_count, 5);

    doc->m_text = "new";
    doc->throwOnSave = true;
    // The error comes when part of the data is already written. The old file must still hold its 7
    // bytes, no temporary file may remain, and one message is shown.
    EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
    EXPECT_EQ(QZTest::readFileBytes(path), before); // untouched
    EXPECT_FALSE(QZTest::fileExists(path + ".~tmp"));
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0], "\xc4\xde\xb7\xad\xd2\xdd\xc4\x82\xcc\x95\xdb\x91\xb6\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x42"); // ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。

    // A cut file: the archive's end-of-file error, reported; nothing kept.
    QZTest::writeFileBytes(path, std::string("\x05" "ab", 3));
    // The length byte promises 5 characters and only 2 follow. The text "new" from before must be
    // gone too, not just the part that was read.
    EXPECT_FALSE(doc->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(doc->m_text.IsEmpty());
    EXPECT_EQ(app.boxes.size(), 2u);
    delete doc;
}

// A file whose closing fails after its handle went, as a full disk
// reports the last flush; it counts how often it is let go.
class CloseFailsFile : public CFile {
public:
    // Holds a reference, so the counter has to outlive the file: the destructor still adds to it.
    explicit CloseFailsFile(int &deleted) : deleted(deleted) {}
    ~CloseFailsFile() override { ++deleted; }
    void Close() override
    {
        CFile::Close();
        AfxThrowFileException(CFileException::diskFull);
    }
    int &deleted;
};

class CCloseFailsDoc : public CMemoDoc {
public:
    // Opens the file of the failing kind, so both opening and saving a document meet the error.
    // The caller takes over the returned object; one that could not be opened is deleted here,
    // which counts as well.
    CFile *GetFile(LPCSTR name, UINT flags, CFileException *error) override
    {
        auto *file = new CloseFailsFile(deleted);
        if (!file->Open(name, flags, error)) {
            delete file;
            return nullptr;
        }
        return file;
    }
    int deleted = 0;
};

// Closing the file throws: the open or save fails, reported, and the file
// is let go once.
TEST(Sdi, AFileWhoseClosingFailsIsReleasedOnce)
{
    QZTest::TempDir dir;
    const std::string path = dir.file("close.qzm");
    // A valid file, so that only the closing can make the open fail.
    const std::string before("\x02" "ab" "\x05\x00\x00\x00", 7);
    QZTest::writeFileBytes(path, before);
    CSdiApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    CCloseFailsDoc doc;
    // The document is a local object, so the framework must not delete it.
    doc.m_bAutoDelete = FALSE;
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.deleted, 1);
    // The data had been read in full before the closing failed, yet none of it may stay.
    EXPECT_TRUE(doc.m_text.IsEmpty());
    doc.m_text = "new";
    EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
    // One more than after the open: the save made a second file object and let it go once.
    EXPECT_EQ(doc.deleted, 2);
    EXPECT_EQ(QZTest::readFileBytes(path), before);
    EXPECT_FALSE(QZTest::fileExists(path + ".~tmp"));
    EXPECT_EQ(app.boxes.size(), 2u);
}

} // namespace

namespace {

TEST(FileDialog, FiltersSplitByCharacterAndMultiSelectNames)
{
    // ポ is 0x83 0x7C: its second byte is '|' and must stay in the text.
    CFileDialog open(TRUE, "qzm", nullptr, OFN_ALLOWMULTISELECT, "\x83\x7c (*.qzm)|*.qzm|all|*.*||");
    // The filter is a list of strings, each ended by a null, in place of the text with bars. The
    // steps below move past one string and its null at a time.
    const char *f = open.m_ofn.lpstrFilter;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::string(f), "\x83\x7c (*.qzm)");
    f += std::strlen(f) + 1;
    EXPECT_EQ(std::string(f), "*.qzm");
    f += std::strlen(f) + 1;
    EXPECT_EQ(std::string(f), "all");
    f += std::strlen(f) + 1;
    EXPECT_EQ(std::string(f), "*.*");
    f += std::strlen(f) + 1;
    // An empty string closes the list after the last pattern.
    EXPECT_EQ(*f, '\0');

    // What the dialog leaves for several files: folder, names, empty name.
    const char several[] = "C:\\dir\0a.txt\0\x95\x5c.txt\0";
    // The size takes in the literal's own terminator, so the list ends with two nulls: 21 bytes in
    // all.
    std::memcpy(open.m_ofn.lpstrFile, several, sizeof several);
    std::vector<std::string> names;
    // The position turns null after the last name, which ends the loop. Each name must come back
    // joined to the folder.
    for (POSITION p = open.GetStartPosition(); p;)
        names.push_back(static_cast<LPCSTR>(open.GetNextPathName(p)));
    const std::vector<std::string> expected = {"C:\\dir\\a.txt", "C:\\dir\\\x95\x5c.txt"};
    EXPECT_EQ(names, expected);
    // One file: the whole text is the path.
    const char one[] = "C:\\dir\\only.txt\0";
    // These 17 bytes leave the end of the longer list in the buffer; the two nulls after the path
    // must stop the reading before it.
    std::memcpy(open.m_ofn.lpstrFile, one, sizeof one);
    POSITION p = open.GetStartPosition();
    EXPECT_STREQ(open.GetNextPathName(p), "C:\\dir\\only.txt");
    EXPECT_EQ(p, nullptr);
    EXPECT_STREQ(open.GetFileExt(), "txt");
    EXPECT_STREQ(open.GetFileTitle(), "only");
}

TEST(Frame, MenuPromptsOnTheMessageLineAndModalState)
{
    CSdiApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    app.AddDocTemplate(new CSingleDocTemplate(IDR_SDIFRAME, RUNTIME_CLASS(CMemoDoc), RUNTIME_CLASS(CMemoFrame),
                                              RUNTIME_CLASS(CMemoView)));
    // Creates frame, view and document without running the pump; the test then sends its messages
    // directly.
    app.OnFileNew();
    CMemoFrame *frame = static_cast<CMemoFrame *>(app.m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    // The prompt is the string resource up to '\n'; the idle text after.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_SDI_TOOL, MF_STRING), 0);
    EXPECT_STREQ(frame->statusBar.GetPaneText(0), "\x83\x63\x81\x5b\x83\x8b\x82\xcc\x90\xe0\x96\xbe"); // ツールの説明
    // Flags of 0xFFFF with no menu handle are how Windows reports that the menu was closed.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ(frame->statusBar.GetPaneText(0), "\x83\x8c\x83\x66\x83\x42"); // レディ

    frame->BeginModalState();
    EXPECT_FALSE(frame->IsWindowEnabled());
    // The modal states are counted: after two begins, the first end must leave the frame disabled
    // and the second enables it.
    frame->BeginModalState(); // nested
    frame->EndModalState();
    EXPECT_FALSE(frame->IsWindowEnabled());
    frame->EndModalState();
    EXPECT_TRUE(frame->IsWindowEnabled());

    // Hiding a bar gives its room to the view.
    CRect before, after;
    ::GetWindowRect(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), &before);
    frame->ShowControlBar(&frame->toolBar, FALSE, FALSE);
    ::GetWindowRect(::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST), &after);
    // Both rectangles are in screen coordinates; the top edge moves up because the tool bar lay
    // above the view.
    EXPECT_LT(after.top, before.top);
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // A WM_QUIT left in this thread's queue would end the next message loop at once, in whichever
    // test runs it.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) // the WM_QUIT of the closed main frame
        ;
}

} // namespace

namespace {

// Finds a visible window of the system's dialog class. Returning FALSE ends the enumeration at the
// first one; without a match the caller's handle stays null.
BOOL CALLBACK findShownDialog(HWND w, LPARAM out)
{
    char name[32] = {};
    ::GetClassNameA(w, name, sizeof name);
    if (std::strcmp(name, "#32770") == 0 && ::IsWindowVisible(w)) {
        *reinterpret_cast<HWND *>(out) = w;
        return FALSE;
    }
    return TRUE;
}

// The colour chooser answered from another thread once it shows.
INT_PTR answerColorDialog(CColorDialog &dialog, WPARAM answer)
{
    // Taken before the helper starts: inside it the same call would give the helper's own id, and
    // the dialog would not be found.
    const DWORD thread = ::GetCurrentThreadId();
    std::thread user([thread, answer] {
        // Looks for about ten seconds, 400 times with 25 ms between, since the dialog appears only
        // after DoModal has begun.
        for (int i = 0; i < 400; ++i) {
            HWND found = nullptr;
            ::EnumThreadWindows(thread, findShownDialog, reinterpret_cast<LPARAM>(&found));
            if (found) {
                ::PostMessageA(found, WM_COMMAND, answer, 0);
                return;
            }
            ::Sleep(25);
        }
    });
    const INT_PTR result = dialog.DoModal();
    user.join();
    return result;
}

TEST(ColorDialog, OkReturnsTheInitialColourAndCancelKeepsIt)
{
    CColorDialog chosen(RGB(0x12, 0x34, 0x56), CC_FULLOPEN);
    // The constructor has to add the flag that makes the chooser start with the given colour.
    EXPECT_EQ(chosen.m_cc.Flags, static_cast<DWORD>(CC_FULLOPEN | CC_RGBINIT));
    EXPECT_EQ(chosen.m_cc.lpCustColors, CColorDialog::GetSavedCustomColors());
    EXPECT_EQ(answerColorDialog(chosen, IDOK), IDOK);
    EXPECT_EQ(chosen.GetColor(), RGB(0x12, 0x34, 0x56));

    CColorDialog cancelled(RGB(1, 2, 3));
    // The colour given at the start must survive a cancelled dialog.
    EXPECT_EQ(answerColorDialog(cancelled, IDCANCEL), IDCANCEL);
    EXPECT_EQ(cancelled.GetColor(), RGB(1, 2, 3));
}

} // namespace
