// The document window over the program's own skin: its panels laid out
// around the content window, typed text reaching the editor, a saved mail
// document reopened into another window, the save dialog and the question
// before a document is replaced, a save that fails over a saved document,
// the partner address book opened from the sending panel, and the busy
// guards.
#include "framework/core/Err.h"
#include "mail/app/BusyGuards.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/app/CDocWnd.h"
#include "mail/app/CMainFrame.h"
#include "mail/app/CSplashWnd.h"
#include "mail/app/CWndContent.h"
#include "mail/app/MailDialogIds.h"
#include "mail/app/MailDocumentFile.h"
#include "mail/app/MailEditorHost.h"
#include "mail/app/MailSettings.h"
#include "mail/app/SendRoad.h"
#include "mail/editor/EditorDialogIds.h"
#include "mail/editor/EditorScreen.h"
#include "mail/editor/FHTextAttr.h"
#include "mail/editor/FHTextCont.h"
#include "mail/skin/Bank.h"
#include "platform/imagelib/QZW32Lib.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/MailJpeg.h"
#include "mail/skin/ObjComboBox.h"
#include "mail/skin/ObjGraphic.h"
#include "mail/skin/ObjList.h"
#include "mail/skin/ObjSlider.h"
#include "mail/skin/SkinGraphics.h"
#include "mail/skin/Value.h"
#include "mail/skin/win32/FDialog.h"
#include "tests/mail/editor/EditorTestKit.h"
#include "tests/mail/editor/PreviewFailsScreen.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TestPaths.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <shlobj.h>

extern CDocWnd *currentDocWnd;

namespace {

using QZ::FWindow::Component;
using QZ::FWindow::Obj;

void pump(int ms)
{
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(ms);
    MSG msg;
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    }
}

std::string bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's skin, a pane of 800 x 600 with the frame's menu bar (20
// high) and one document window in it.
struct Desk {
    std::unique_ptr<QZ::FWindow::Bank> bank;
    CWnd pane;
    CWnd menuBar;
    std::unique_ptr<CDocWnd> doc;
    explicit Desk(bool withMenuBar = true)
    {
        QZ::SkinGraphics::instance().setSystem(nullptr);
        QZ::FWindow::clearHelpTable();
        bank.reset(QZ::FWindow::loadBank(QZTest::treePath(QZ_MAIL_SKIN_FOLDER, "FWindowBank.fwb").c_str()));
        pane.CreateEx(0, nullptr, "pane", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 600, nullptr, nullptr);
        if (withMenuBar)
            menuBar.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 20, pane.GetSafeHwnd(),
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(CDocWnd::kMenuBarId)));
        doc.reset(new CDocWnd);
        CRect client;
        pane.GetClientRect(&client);
        doc->create(&pane, client);
        currentDocWnd = doc.get();
        pump(100);
    }
    ~Desk()
    {
        currentDocWnd = nullptr;
        doc.reset();
        if (menuBar.GetSafeHwnd())
            menuBar.DestroyWindow();
        pane.DestroyWindow();
        bank.reset();
        QZ::FWindow::clearHelpTable();
    }
    CRect inPane(HWND h) const
    {
        CRect r;
        ::GetWindowRect(h, &r);
        ::MapWindowPoints(HWND_DESKTOP, pane.GetSafeHwnd(), reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
    void type(const char *text)
    {
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
            ::PostMessageA(doc->GetSafeHwnd(), WM_CHAR, *p, 1);
        pump(150);
    }
};

// The text of the document's character items, in order.
std::string textOf(const FHText &doc)
{
    std::string out;
    for (int i = 0; i < doc.itemCount(); ++i) {
        const FHText::Cont *c = doc.itemAt(i);
        if (c && c->getType() == FHText::Cont::TypeCR)
            out += '\r';
        if (c && c->getType() == FHText::Cont::TypeCode) {
            const unsigned code = static_cast<const FHText::ContCode *>(c)->code;
            if (code > 0xFF)
                out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        }
    }
    return out;
}

// Answers the next save dialog of this process: the name typed into its
// file field and OK, or cancel.
class SaveDialogAnswer {
public:
    SaveDialogAnswer(const char *title, std::string file)
        : title_(title), file_(std::move(file)), thread_([this] { run(); })
    {
    }
    ~SaveDialogAnswer() { thread_.join(); }
    bool seen() const { return seen_; }

private:
    void run()
    {
        for (int i = 0; i < 200; ++i) {
            HWND dlg = ::FindWindowA("#32770", title_);
            DWORD pid = 0;
            if (dlg)
                ::GetWindowThreadProcessId(dlg, &pid);
            if (dlg && pid == ::GetCurrentProcessId() && ::IsWindowVisible(dlg)) {
                seen_ = true;
                ::Sleep(200);
                if (file_.empty()) {
                    ::PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
                } else {
                    ::SendMessageA(dlg, CDM_SETCONTROLTEXT, 0x47C, reinterpret_cast<LPARAM>(file_.c_str()));
                    ::PostMessageA(dlg, WM_COMMAND, IDOK, 0);
                }
                return;
            }
            ::Sleep(50);
        }
    }
    const char *title_;
    std::string file_;
    std::atomic<bool> seen_{false};
    std::thread thread_;
};

// Answers the next message box of this process with the button; keeps the
// texts of its static controls.
class BoxAnswer {
public:
    explicit BoxAnswer(int button) : button_(button), thread_([this] { run(); }) {}
    ~BoxAnswer() { thread_.join(); }
    std::string text() const { return text_; }

private:
    static BOOL CALLBACK collect(HWND h, LPARAM lp)
    {
        char cls[32] = {}, t[512] = {};
        ::GetClassNameA(h, cls, sizeof cls);
        ::GetWindowTextA(h, t, sizeof t);
        if (std::strcmp(cls, "Static") == 0 && t[0])
            reinterpret_cast<BoxAnswer *>(lp)->text_ += t;
        return TRUE;
    }
    void run()
    {
        for (int i = 0; i < 200; ++i) {
            for (HWND h = nullptr; (h = ::FindWindowExA(nullptr, h, "#32770", nullptr)) != nullptr;) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                if (pid != ::GetCurrentProcessId() || !::IsWindowVisible(h))
                    continue;
                ::Sleep(100);
                ::EnumChildWindows(h, collect, reinterpret_cast<LPARAM>(this));
                ::PostMessageA(h, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(h, button_)));
                return;
            }
            ::Sleep(50);
        }
    }
    int button_;
    std::string text_;
    std::thread thread_;
};

} // namespace

TEST(DocWnd, PanelsLaidOutFromTheSkin)
{
    CWinApp app("layout test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    ASSERT_NE(doc.panel("MGMenu"), nullptr);
    // Every panel is a child of the document window; "TransmitBox" hides
    // behind "MEditTBox".
    for (const char *name : CDocWnd::kPanelNames) {
        SCOPED_TRACE(name);
        QZ::FDialog *p = doc.panelWindow(name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(::GetParent(p->GetSafeHwnd()), doc.GetSafeHwnd());
        EXPECT_EQ(::IsWindowVisible(p->GetSafeHwnd()) != 0, std::strcmp(name, "TransmitBox") != 0);
    }
    // The skin's sizes: "MGMenu" 30 high, "status" 21, "editbar" 23,
    // "MEditTBox" 99 wide, "vscrollbar" 15; the menu bar 20.
    const CRect content = desk.inPane(doc.content->GetSafeHwnd());
    EXPECT_EQ(content, CRect(100, 107, 784, 578));
    EXPECT_EQ(doc.pageWidth, 684);
    EXPECT_EQ(doc.pageHeight, 471);
    EXPECT_EQ(desk.inPane(doc.panelWindow("status")->GetSafeHwnd()).top, 579);
    EXPECT_EQ(desk.inPane(desk.menuBar.GetSafeHwnd()), CRect(0, 31, 800, 51));
    EXPECT_EQ(desk.inPane(doc.panelWindow("MTBar")->GetSafeHwnd()).top, 51);
    EXPECT_EQ(desk.inPane(doc.panelWindow("vscrollbar")->GetSafeHwnd()).left, 785);
    // The window's region leaves the menu bar's rows free.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(doc.GetSafeHwnd(), region), ERROR);
    EXPECT_TRUE(::PtInRegion(region, 400, 30));
    EXPECT_FALSE(::PtInRegion(region, 400, 31));
    EXPECT_FALSE(::PtInRegion(region, 400, 50));
    EXPECT_TRUE(::PtInRegion(region, 400, 51));
    ::DeleteObject(region);
    // The status bar has no receiver; the six others have the window.
    EXPECT_EQ(doc.panel("status")->componentInfo(), nullptr);
    for (const char *name : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "vscrollbar", "editbar"})
        EXPECT_EQ(doc.panel(name)->componentInfo(), &doc) << name;
    // A new window: "無題" in "Subject", not modified, undo and redo off.
    EXPECT_STREQ(static_cast<LPCSTR>(doc.subjectText()), "無題");
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(doc.panel("MTBar")->findObj("EditUndo")->isEnable());
    EXPECT_FALSE(doc.panel("MTBar")->findObj("EditRedo")->isEnable());
}

namespace {
std::vector<std::pair<UINT, DWORD_PTR>> helpShown;
BOOL recordHelp(HWND, LPCSTR, UINT command, DWORD_PTR data)
{
    helpShown.emplace_back(command, data);
    return TRUE;
}
} // namespace

// The skin's tool buttons under the help pointer: each panel answers the help
// hit test over the button with the id of its name in the skin's help map,
// and the frame's help turns that id into the help of the button's command.
TEST(DocWnd, HelpOverTheToolButtonsIsTheirCommandsHelp)
{
    CWinApp app("help test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    const struct {
        const char *panel, *object, *helpName;
        UINT command;
    } cases[] = {
        {"MTBar", "insJPEG", "HIDFWDOBJ_MTBAR_INSJPEG", 32798},
        {"MTBar", "Background", "HIDFWDOBJ_MTBAR_BACKGROUND", 32797},
        {"MTBar", "EditCut", "HIDFWDOBJ_MTBAR_EDITCUT", 57635},
        {"MTBar", "EditCopy", "HIDFWDOBJ_MTBAR_EDITCOPY", 57634},
        {"MTBar", "EditPaste", "HIDFWDOBJ_MTBAR_EDITPASTE", 57637},
        {"MTBar", "EditUndo", "HIDFWDOBJ_MTBAR_EDITUNDO", 57643},
        {"MTBar", "EditRedo", "HIDFWDOBJ_MTBAR_EDITREDO", 57644},
        {"MEditTBox", "MailTo", "HIDFWDOBJ_MEDITTBOX_MAILTO", 32801},
        {"MEditTBox", "HyperLink", "HIDFWDOBJ_MEDITTBOX_HYPERLINK", 32802},
        {"MEditTBox", "insHR", "HIDFWDOBJ_MEDITTBOX_INSHR", 32799},
    };
    AfxWinHelpHook previous = AfxSetWinHelpHook(recordHelp);
    CMainFrame frame;
    std::vector<LRESULT> seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object);
        QZ::FWindow::Obj *button = doc.panel(c.panel)->findObj(c.object);
        ASSERT_NE(button, nullptr);
        const QZ::IntRect r = button->getRect();
        const HWND panel = doc.panelWindow(c.panel)->GetSafeHwnd();
        POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        const LRESULT id = ::SendMessageA(panel, 0x0366 /* WM_HELPHITTEST */, 0, MAKELPARAM(centre.x, centre.y));
        EXPECT_EQ(id, QZ::FWindow::lookupHelpId(c.helpName));
        ASSERT_GT(id, 0);
        // The context-help mode asks the window under a screen point the same.
        ::ClientToScreen(panel, &centre);
        EXPECT_EQ(CFrameWnd::HelpHitTest(panel, centre), static_cast<DWORD>(id));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), id), 0);
        seen.push_back(id);
        helpShown.clear();
        frame.WinHelp(static_cast<DWORD>(id), HELP_CONTEXT);
        ASSERT_EQ(helpShown.size(), 1u);
        EXPECT_EQ(helpShown[0].first, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(helpShown[0].second, static_cast<DWORD_PTR>(0x10000 + c.command));
    }
    AfxSetWinHelpHook(previous);
    // A spot without a tool button has no help of its own (-1): the walk
    // goes on to the windows around it, none of which has help here.
    const HWND bar = doc.panelWindow("MTBar")->GetSafeHwnd();
    EXPECT_EQ(::SendMessageA(bar, 0x0366 /* WM_HELPHITTEST */, 0, MAKELPARAM(500, 15)), -1);
    POINT spot = {500, 15};
    ::ClientToScreen(bar, &spot);
    EXPECT_EQ(CFrameWnd::HelpHitTest(bar, spot), 0u);
}

// The window's creation over the skin: the panel switch (group 1) and the
// mode (group 301) start at their first member, and the size box kept for
// testing skins is hidden.
TEST(DocWnd, CreationSetsTheSkinsGroupsAndHidesTheTestSizeBox)
{
    CWinApp app("groups test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    QZ::FWindow::Component *menu = doc.panel("MGMenu");
    EXPECT_EQ(menu->findObj("Edit")->getState(), 1);
    EXPECT_EQ(menu->findObj("Transmit")->getState(), 0);
    EXPECT_EQ(menu->findObj("Edit")->getGroupID(), 1);
    QZ::FWindow::Component *transmit = doc.panel("TransmitBox");
    for (const char *name : {"ModeNormal", "ModeMobile"}) {
        QZ::FWindow::Obj *o = transmit->findObj(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->getGroupID(), 301);
        EXPECT_EQ(o->getState(), o->getID() == 1 ? 1 : 0) << name;
    }
    QZ::FWindow::Obj *sizeBox = doc.panel("MEditTBox")->findObj("ResizeBoxForTest");
    ASSERT_NE(sizeBox, nullptr);
    EXPECT_FALSE(sizeBox->isVisible());
    EXPECT_TRUE(doc.panel("MEditTBox")->findObj("insHR")->isVisible());
}

TEST(DocWnd, LayoutWithoutTheMenuBar)
{
    CWinApp app("layout test");
    Desk desk(false);
    EXPECT_EQ(desk.inPane(desk.doc->content->GetSafeHwnd()), CRect(100, 87, 784, 578));
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(::GetWindowRgn(desk.doc->GetSafeHwnd(), region), ERROR); // no region: nothing to leave free
    ::DeleteObject(region);
}

// A window ended while its layout thread lays out a long unwrapped line:
// the end waits for the thread before the document goes.
TEST(DocWnd, EndsWhileItsLayoutThreadLaysOutALine)
{
    CWinApp app("end test");
    Desk desk;
    EditorTest::FastThread fast;
    const std::string line(200000, 'x');
    CRect client;
    desk.pane.GetClientRect(&client);
    for (int round = 0; round < 10; ++round) {
        desk.doc.reset(new CDocWnd);
        desk.doc->create(&desk.pane, client);
        currentDocWnd = desk.doc.get();
        {
            CDocWnd::LayoutPause pause(desk.doc.get());
            desk.doc->wrap = 0;
            desk.doc->document->insertText(0, line.c_str(), nullptr);
            desk.doc->restartLayout(0, 0, 0);
        }
        for (int i = 0; i < 2000 && !desk.doc->busy; ++i)
            ::Sleep(1);
        ASSERT_TRUE(desk.doc->busy) << "round " << round;
        currentDocWnd = nullptr;
        desk.doc.reset();
    }
}

TEST(DocWnd, TypedTextReachesTheEditorAndTheSubjectField)
{
    CWinApp app("typing test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("Hello 夏");
    EXPECT_EQ(textOf(*doc.document), "Hello 夏");
    EXPECT_TRUE(doc.isModified());
    // Undo is offered at the next idle of the panels.
    pump(400);
    EXPECT_TRUE(doc.panel("MTBar")->findObj("EditUndo")->isEnable());
    // The key as the system sends it: its character comes from the
    // translation of the key-down.
    ::PostMessageA(doc.GetSafeHwnd(), WM_KEYDOWN, VK_BACK, 1);
    pump(150);
    EXPECT_EQ(textOf(*doc.document), "Hello ");
}

TEST(DocWnd, ASavedDocumentOpensInAnotherWindowByteForByte)
{
    CWinApp app("file test");
    QZTest::TempDir dir;
    const std::string first = dir.file("a.ftx"), second = dir.file("b.ftx");
    std::string text;
    {
        Desk desk;
        CDocWnd &doc = *desk.doc;
        desk.type("明日の集まり\rは十時から。");
        doc.panel("editbar")->setObjText("Subject", "お知らせ", true);
        text = textOf(*doc.document);
        ASSERT_TRUE(doc.saveDocument(first.c_str()));
        EXPECT_FALSE(doc.isModified());
        EXPECT_STREQ(doc.subject.c_str(), "お知らせ");
    }
    Desk desk;
    CDocWnd &doc = *desk.doc;
    ASSERT_TRUE(doc.openDocument(first.c_str()));
    EXPECT_EQ(textOf(*doc.document), text);
    EXPECT_STREQ(static_cast<LPCSTR>(doc.subjectText()), "お知らせ");
    EXPECT_TRUE(doc.savedRect.isValid());
    EXPECT_FALSE(doc.isModified());
    ASSERT_TRUE(doc.saveDocument(second.c_str()));
    EXPECT_EQ(bytesOf(second), bytesOf(first));
}

TEST(DocWnd, ARefusedFileLeavesTheDocumentAsItWas)
{
    CWinApp app("refused test");
    QZTest::TempDir dir;
    const std::string good = dir.file("good.ftx"), cut = dir.file("cut.ftx");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("keep me");
    ASSERT_TRUE(doc.saveDocument(good.c_str()));
    const std::string bytes = bytesOf(good);
    {
        std::ofstream out(cut, std::ios::binary);
        out << bytes.substr(0, bytes.size() - 40);
    }
    desk.type(" too");
    FHText *before = doc.document;
    {
        BoxAnswer ok(IDOK);
        EXPECT_FALSE(doc.openDocument(cut.c_str()));
    }
    EXPECT_EQ(doc.document, before);
    EXPECT_EQ(textOf(*doc.document), "keep me too");
    EXPECT_EQ(doc.selectionStart, 11);
    EXPECT_TRUE(doc.isModified());
}

TEST(DocWnd, SaveAsThroughTheDialogAndItsCancel)
{
    CWinApp app("save-as test");
    QZTest::TempDir dir;
    CFrameWnd *frame = nullptr;
    Desk desk;
    (void)frame;
    CDocWnd &doc = *desk.doc;
    desk.type("x");
    mailSettings.documentFolder.set((dir.path() + "\\").c_str());
    {
        SaveDialogAnswer cancel("名前を付けて保存", "");
        EXPECT_FALSE(doc.saveDocument(""));
    }
    EXPECT_TRUE(doc.isModified());
    EXPECT_TRUE(doc.documentPath.isEmpty());
    const std::string target = dir.file("a.ftx");
    {
        SaveDialogAnswer answer("名前を付けて保存", target);
        EXPECT_TRUE(doc.saveDocument(""));
        EXPECT_TRUE(answer.seen());
    }
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(std::string(doc.documentPath.c_str()), target);
    char title[300] = {};
    ::GetWindowTextA(doc.GetSafeHwnd(), title, sizeof title);
    EXPECT_EQ(std::string(title), target);
    EXPECT_EQ(std::string(mailSettings.documentFolder.c_str()), dir.path() + "\\");
    EXPECT_FALSE(bytesOf(target).empty());
}

TEST(DocWnd, AFailedSaveKeepsTheSavedFileAndSaysSo)
{
    CWinApp app("failed save test");
    QZTest::TempDir dir;
    const std::string path = dir.file("a.ftx");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("saved text");
    ASSERT_TRUE(doc.saveDocument(path.c_str()));
    const std::string before = bytesOf(path);
    desk.type(" and edits");
    PreviewFails failing;
    EditorScreen *own = EditorScreen::install(&failing);
    std::string said;
    bool saved;
    {
        BoxAnswer ok(IDOK);
        saved = doc.saveDocument(path.c_str());
        EditorScreen::install(own);
        said = ok.text();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(said, path + " に保存できません。");
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_FALSE(QZTest::fileExists(path + ".~tmp"));
    EXPECT_TRUE(doc.isModified());
    // The next save goes through and leaves no temporary.
    ASSERT_TRUE(doc.saveDocument(path.c_str()));
    EXPECT_NE(bytesOf(path), before);
    EXPECT_FALSE(QZTest::fileExists(path + ".~tmp"));
    MailDocument back;
    ASSERT_TRUE(openMailDocument(path.c_str(), 0, 0, back));
    EXPECT_EQ(textOf(*back.document), "saved text and edits");
}

TEST(DocWnd, NewDocumentAsksAboutUnsavedEdits)
{
    CWinApp app("new test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("draft");
    doc.panel("editbar")->setObjText("Subject", "夏のお便り", true);
    {
        BoxAnswer cancel(IDCANCEL);
        doc.newDocument();
        EXPECT_EQ(cancel.text(), "｢夏のお便り｣は編集されています。\n変更を保存しますか？");
    }
    EXPECT_EQ(textOf(*doc.document), "draft");
    {
        BoxAnswer no(IDNO);
        doc.newDocument();
    }
    EXPECT_EQ(textOf(*doc.document), "");
    EXPECT_EQ(doc.documentLength(), 1);
    EXPECT_STREQ(static_cast<LPCSTR>(doc.subjectText()), "無題");
    EXPECT_FALSE(doc.isModified());
}

namespace {

// The items of the pop-up menu on the screen, read by a timer inside the
// menu's own loop, which it then ends.
std::vector<UINT> shownMenuItems;
void CALLBACK readShownMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = ::FindWindowA("#32768", nullptr);
    if (!popup)
        return;
    ::KillTimer(nullptr, timer);
    if (HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, MN_GETHMENU, 0, 0)))
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
            shownMenuItems.push_back(::GetMenuItemID(menu, i));
    ::EndMenu();
}

} // namespace

TEST(DocWnd, TheSendGuardRefusesKeysAndTheModalGuardNests)
{
    CWinApp app("guard test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    {
        CDocWnd::DisableEvent busy(&doc);
        EXPECT_FALSE(doc.acceptsCommands());
        for (const char *name : CDocWnd::kPanelNames)
            EXPECT_FALSE(doc.panel(name)->isInputDevice()) << name;
        desk.type("ignored");
        ::PostMessageA(doc.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
        pump(50);
        EXPECT_EQ(doc.documentLength(), 1);
        // A right-button release still opens the edit menu (its commands
        // go to the main window).
        shownMenuItems.clear();
        app.m_pMainWnd = &desk.pane;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, readShownMenu);
        ::SendMessageA(doc.contentWindow()->GetSafeHwnd(), WM_RBUTTONUP, 0, MAKELPARAM(20, 20));
        ::KillTimer(nullptr, timer);
        app.m_pMainWnd = nullptr;
        const std::vector<UINT> edit = {57643, 57644, 0, 57635, 57634, 57637, 57632, 0, 57642};
        EXPECT_EQ(shownMenuItems, edit);
    }
    EXPECT_TRUE(doc.acceptsCommands());
    for (const char *name : CDocWnd::kPanelNames)
        EXPECT_TRUE(doc.panel(name)->isInputDevice()) << name;
    desk.type("ok");
    EXPECT_EQ(textOf(*doc.document), "ok");

    // The guards' timers: recorded, not set.
    static std::vector<std::pair<HWND, unsigned>> timers;
    timers.clear();
    void (*const systemTimer)(HWND__ *, unsigned) = guardTimer;
    guardTimer = [](HWND__ *window, unsigned period) { timers.emplace_back(window, period); };
    app.m_pMainWnd = &desk.pane;
    std::vector<HWND> animated = {doc.contentWindow()->GetSafeHwnd()};
    for (const char *name : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "editbar", "status", "vscrollbar"})
        animated.push_back(doc.panelWindow(name)->GetSafeHwnd());
    auto timersSet = [&](unsigned animation, unsigned frame) {
        std::vector<std::pair<HWND, unsigned>> expected;
        for (HWND h : animated)
            expected.emplace_back(h, animation);
        expected.emplace_back(desk.pane.GetSafeHwnd(), frame);
        return expected;
    };

    ::SetFocus(desk.pane.GetSafeHwnd());
    {
        ModalGuard outer(&doc);
        EXPECT_EQ(doc.idleActive, 0);
        EXPECT_EQ(doc.modalGuardActive, 1);
        {
            ModalGuard inner(&doc);
            EXPECT_EQ(doc.modalDepth, 2);
        }
        // The outer guard alone slowed the eight windows' animation and
        // stopped the frame's timer, once.
        EXPECT_EQ(timers, timersSet(500, 0));
        timers.clear();
        // The inner guard's end restores nothing.
        EXPECT_EQ(doc.idleActive, 0);
        EXPECT_EQ(doc.modalGuardActive, 1);
        EXPECT_NE(::GetFocus(), doc.GetSafeHwnd());
    }
    EXPECT_EQ(doc.modalDepth, 0);
    EXPECT_EQ(doc.idleActive, 1);
    EXPECT_EQ(doc.modalGuardActive, 0);
    EXPECT_EQ(::GetFocus(), doc.GetSafeHwnd());
    // Its end restored them once: 50 ms and the 15-minute frame timer.
    EXPECT_EQ(timers, timersSet(50, 900000));
    guardTimer = systemTimer;
    app.m_pMainWnd = nullptr;
}

TEST(DocWnd, ClickTableSwapsThePanelsAndMarksChanges)
{
    CWinApp app("events test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    Component *menu = doc.panel("MGMenu");
    doc.onEvent(menu, 40960, 0, 0, menu->findObj("Transmit"), 0, 0);
    EXPECT_TRUE(doc.panelWindow("TransmitBox")->IsWindowVisible());
    EXPECT_FALSE(doc.panelWindow("MEditTBox")->IsWindowVisible());
    doc.onEvent(menu, 40960, 0, 0, menu->findObj("Edit"), 0, 0);
    EXPECT_FALSE(doc.panelWindow("TransmitBox")->IsWindowVisible());
    EXPECT_TRUE(doc.panelWindow("MEditTBox")->IsWindowVisible());
    // A disabled object does nothing.
    menu->findObj("Transmit")->setEnable(false);
    doc.onEvent(menu, 40960, 0, 0, menu->findObj("Transmit"), 0, 0);
    EXPECT_FALSE(doc.panelWindow("TransmitBox")->IsWindowVisible());
    // The mode group and the subject mark the document modified.
    EXPECT_FALSE(doc.isModified());
    Component *box = doc.panel("TransmitBox");
    box->setRadioID(2, 301, 1, 0, true);
    EXPECT_TRUE(doc.isModified());
    doc.document->modified = 0;
    doc.panel("editbar")->setObjText("Subject", "件名", true);
    EXPECT_TRUE(doc.isModified());
    // "Bold" in state 1 makes the selection bold.
    desk.type("ab");
    doc.setSelection(0, 2, true, true);
    Obj *bold = doc.panel("MEditTBox")->findObj("Bold");
    bold->setState(1, true);
    FHText::Attr *a = doc.document->getCommonAttr(0, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->mask & FHText::Attr::Bold);
    EXPECT_EQ(a->bold, 1);
    delete a;
}

TEST(DocWnd, ScrollRangeDrivesTheScrollBar)
{
    CWinApp app("scroll test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    Obj *vbar = doc.panel("vscrollbar")->findObj("vbar");
    auto *bar = dynamic_cast<QZ::FWindow::ObjScrollBar *>(vbar);
    ASSERT_NE(bar, nullptr);
    // A position beyond the range is pulled back to it.
    doc.scrollRangeChanged(true, 700, 400, 1000);
    EXPECT_EQ(doc.scrollY, 600);
    EXPECT_TRUE(vbar->isEnable());
    auto *value = dynamic_cast<QZ::FWindow::ValueLong *>(vbar->getValue());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, 600);
    EXPECT_EQ(value->min, 0);
    EXPECT_EQ(value->max, 600);
    EXPECT_EQ(bar->smallStep, 40);
    EXPECT_EQ(bar->largeStep, 200);
    EXPECT_FLOAT_EQ(bar->thumbProportion, 0.4f);
    // A document no longer than the page disables the bar and scrolls to 0.
    doc.scrollRangeChanged(true, 100, 400, 400);
    EXPECT_EQ(doc.scrollY, 0);
    EXPECT_FALSE(vbar->isEnable());
}

TEST(DocWnd, TypingAfterALinkDoesNotExtendIt)
{
    CWinApp app("link test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("abcd");
    doc.setSelection(1, 3, true, true);
    FHText::Attr link;
    link.mask = FHText::Attr::Link;
    link.link = QZ::String("http://example.jp/");
    doc.applyAttr(&link);
    auto linked = [&](int i) {
        const FHText::Attr *a = doc.document->attrAt(i);
        return a && (a->mask & FHText::Attr::Link) && std::strcmp(a->link.c_str(), "http://example.jp/") == 0;
    };
    // Inside the link ("b|c") the typed character joins it; right after it
    // ("bc|d") it does not.
    doc.setSelection(2, 2, true, true);
    desk.type("x");
    EXPECT_TRUE(linked(2));
    doc.setSelection(4, 4, true, true);
    desk.type("y");
    EXPECT_FALSE(linked(4));
    EXPECT_EQ(textOf(*doc.document), "abxcyd");
    // The status bar shows the link inside it.
    doc.setSelection(2, 2, true, true);
    EXPECT_STREQ(doc.panel("status")->getObjText("Message"), "http://example.jp/");
}

TEST(DocWnd, TheReservationLampFollowsItsFile)
{
    CWinApp app("lamp test");
    QZTest::TempDir dir;
    reserveTimePath.set(dir.file("reserve.tm").c_str());
    Desk desk;
    CDocWnd &doc = *desk.doc;
    Obj *lamp = doc.panel("MGMenu")->findObj("ReserveLamp");
    EXPECT_EQ(lamp->getState(), 0);
    EXPECT_FALSE(doc.panel("MGMenu")->findObj("OpenReserve")->isEnable());
    std::ofstream(dir.file("reserve.tm")) << "130 0 1 10 0 0\n";
    doc.updateReserveControls();
    EXPECT_EQ(lamp->getState(), 1);
    EXPECT_TRUE(doc.panel("MGMenu")->findObj("OpenReserve")->isEnable());
    reserveTimePath.set("");
}

TEST(DocWnd, ListAndFieldEventsApplyToTheSelection)
{
    CWinApp app("list events test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    Component *box = doc.panel("MEditTBox");
    desk.type("abc\rdef");
    doc.setSelection(0, 3, true, true);
    auto select = [&](const char *name, int index) {
        auto *combo = dynamic_cast<QZ::FWindow::ObjComboBox *>(box->findObj(name));
        ASSERT_NE(combo, nullptr);
        combo->list->selectOnly(index, false);
        doc.onEvent(box, QZ::FWindow::EvChgSelect, combo->getID(), combo->getGroupID(), combo, 0, 0);
    };
    // "Size" index 0 is the size step -2.
    select("Size", 0);
    FHText::Attr *a = doc.document->getCommonAttr(0, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->mask & FHText::Attr::Size);
    EXPECT_EQ(a->size, -2);
    delete a;
    // "Marquee" index 2 is paragraph kind 5 and clears the alignment group.
    box->setRadioID(2, 2, 1, 0, false);
    select("Marquee", 2);
    EXPECT_EQ(doc.document->getParagraphKind(0, 3), 5);
    EXPECT_EQ(box->getRadioID(2, 1), -1);
    // Enter in "Link" makes the selection a link to the field's text.
    Obj *field = box->findObj("Link");
    field->setText("http://example.jp/", false);
    doc.onEvent(box, QZ::FWindow::EvKeyDown, field->getID(), field->getGroupID(), field, 13, 0);
    a = doc.document->getCommonAttr(0, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->mask & FHText::Attr::Link);
    EXPECT_STREQ(a->link.c_str(), "http://example.jp/");
    delete a;
    // A selection of mixed sizes empties the "Size" text.
    doc.setSelection(0, 6, true, true);
    auto *size = dynamic_cast<QZ::FWindow::ObjComboBox *>(box->findObj("Size"));
    EXPECT_EQ(size->list->firstSelected(), -1);
}

TEST(SplashWnd, ShownCentredUntilItsTimeOrTheFirstPress)
{
    CWinApp app("splash test");
    CSplashWnd::EnableSplash(false);
    CSplashWnd::ShowSplash(nullptr);
    EXPECT_EQ(CSplashWnd::current(), nullptr);

    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(nullptr);
    CSplashWnd *splash = CSplashWnd::current();
    ASSERT_NE(splash, nullptr);
    CRect r;
    splash->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 360); // bitmap 158
    EXPECT_EQ(r.Height(), 200);
    EXPECT_EQ(r.left, (::GetSystemMetrics(SM_CXSCREEN) - 360) / 2);
    CSplashWnd::ShowSplash(nullptr); // one at a time
    EXPECT_EQ(CSplashWnd::current(), splash);
    MSG move = {};
    move.message = WM_MOUSEMOVE;
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(&move));
    MSG key = {};
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(CSplashWnd::FilterAppMessage(&key));
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    EXPECT_FALSE(CSplashWnd::FilterAppMessage(&key));

    // Left alone it goes after 750 ms.
    CSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(CSplashWnd::current(), nullptr);
    pump(1200);
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    CSplashWnd::EnableSplash(false);
}

// Runs steps on the address-book dialog once it shows, from a helper
// thread, then posts the closing command.
class AddressBookAnswer {
public:
    AddressBookAnswer(std::function<void(HWND)> steps, WPARAM close)
        : steps_(std::move(steps)), close_(close), thread_([this] { run(); })
    {
    }
    ~AddressBookAnswer() { thread_.join(); }
    bool seen() const { return seen_; }

private:
    void run()
    {
        for (int i = 0; i < 300; ++i) {
            HWND dlg = ::FindWindowA("#32770", "翠墨の住所録からアドレスを選択する");
            DWORD pid = 0;
            if (dlg)
                ::GetWindowThreadProcessId(dlg, &pid);
            if (dlg && pid == ::GetCurrentProcessId() && ::IsWindowVisible(dlg)) {
                seen_ = true;
                ::Sleep(100);
                steps_(dlg);
                ::PostMessageA(dlg, WM_COMMAND, close_, 0);
                return;
            }
            ::Sleep(50);
        }
    }
    std::function<void(HWND)> steps_;
    WPARAM close_;
    std::atomic<bool> seen_{false};
    std::thread thread_;
};

std::vector<int> selectedRows(HWND list)
{
    std::vector<int> out;
    const int n = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < n; ++r)
        if (::SendMessageA(list, LVM_GETITEMSTATE, r, LVIS_SELECTED) & LVIS_SELECTED)
            out.push_back(r);
    return out;
}

void selectRows(HWND list, std::initializer_list<int> rows)
{
    for (int r : rows) {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED;
        item.state = LVIS_SELECTED;
        ::SendMessageA(list, LVM_SETITEMSTATE, r, reinterpret_cast<LPARAM>(&item));
    }
}

std::vector<std::string> recipientsOf(const SendRequest &request)
{
    std::vector<std::string> out;
    for (int i = 0; i < request.recipients.count; ++i)
        out.push_back(std::string(request.recipients.items[i].name.c_str()) + "|" +
                      request.recipients.items[i].address.c_str());
    return out;
}

// "Quenso" opens the partner address book on the stored file; the rows
// taken become the send request's recipients, and cancelling changes
// nothing.
TEST(DocWnd, TheAddressBookButtonFillsTheRecipients)
{
    CWinApp app("address book button test");
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    QZTest::TempDir dir;
    // A copy of its own: the book is opened exclusively.
    const std::string book = dir.file("book.qsd");
    ASSERT_TRUE(::CopyFileA(QZ_PROGRAM_BOOK, book.c_str(), FALSE));
    addressBookPath.set(book.c_str());
    mailSettings.addressBookDialogRect = QZ::IntRect();
    mailSettings.addressBookColumns.removeAll();
    Desk desk;
    CDocWnd &doc = *desk.doc;
    SendHistoryEntry old;
    old.name.set("前の人");
    old.address.set("before@example.jp");
    doc.sendRequest.recipients.append(old);
    Component *menu = doc.panel("MGMenu");
    Component *box = doc.panel("TransmitBox");
    ASSERT_NE(box, nullptr);
    Obj *quenso = box->findObj("Quenso");
    ASSERT_NE(quenso, nullptr);

    // Cancelled with rows selected: the recipients stay.
    {
        AddressBookAnswer cancel([](HWND dlg) { selectRows(::GetDlgItem(dlg, IDC_ADDRESS_LIST), {0, 3}); }, IDCANCEL);
        doc.onEvent(box, 40960, quenso->getID(), quenso->getGroupID(), quenso, 0, 0);
        EXPECT_TRUE(cancel.seen());
    }
    EXPECT_EQ(recipientsOf(doc.sendRequest), (std::vector<std::string>{"前の人|before@example.jp"}));

    // A click on the button in the sending panel; two rows taken, one of
    // them with only a company address.
    doc.onEvent(menu, 40960, 0, 0, menu->findObj("Transmit"), 0, 0);
    pump(100);
    QZ::FDialog *transmit = doc.panelWindow("TransmitBox");
    ASSERT_TRUE(transmit && transmit->IsWindowVisible());
    std::string shownPath;
    int rowCount = 0;
    {
        AddressBookAnswer ok(
            [&](HWND dlg) {
                char text[MAX_PATH] = {};
                ::GetWindowTextA(::GetDlgItem(dlg, IDC_ADDRESS_BOOK_PATH), text, sizeof text);
                shownPath = text;
                HWND list = ::GetDlgItem(dlg, IDC_ADDRESS_LIST);
                rowCount = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
                selectRows(list, {1, 2});
            },
            IDOK);
        const QZ::IntRect r = quenso->getRect();
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::PostMessageA(transmit->GetSafeHwnd(), WM_MOUSEMOVE, 0, at);
        ::PostMessageA(transmit->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(transmit->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        for (int i = 0; i < 100 && !ok.seen(); ++i)
            pump(50);
        EXPECT_TRUE(ok.seen());
    }
    pump(100);
    EXPECT_EQ(shownPath, book);
    EXPECT_EQ(rowCount, 5);
    const std::vector<std::string> taken = {"田中 一郎|ichiro@corp.example.jp", "ソ\\x|so@example.jp"};
    EXPECT_EQ(recipientsOf(doc.sendRequest), taken);

    // Opened again, the recipients' rows are preselected; cancel keeps them.
    std::vector<int> preselected;
    {
        AddressBookAnswer cancel([&](HWND dlg) { preselected = selectedRows(::GetDlgItem(dlg, IDC_ADDRESS_LIST)); },
                                 IDCANCEL);
        doc.onEvent(box, 40960, quenso->getID(), quenso->getGroupID(), quenso, 0, 0);
    }
    EXPECT_EQ(preselected, (std::vector<int>{1, 2}));
    EXPECT_EQ(recipientsOf(doc.sendRequest), taken);

    // The send request carries them with the subject and the sender.
    doc.panel("editbar")->setObjText("Subject", "ご案内", true);
    mailSettings.senderAddress.set("me@example.jp");
    mailSettings.senderName.set("差出人");
    mailSettings.smtpServer.set("127.0.0.1");
    EXPECT_EQ(doc.fillSendRequest(), 2);
    EXPECT_STREQ(doc.sendRequest.subject.c_str(), "ご案内");
    EXPECT_STREQ(doc.sendRequest.senderAddress.c_str(), "me@example.jp");
    EXPECT_STREQ(doc.sendRequest.senderName.c_str(), "差出人");
    EXPECT_STREQ(doc.sendRequest.smtpServer.c_str(), "127.0.0.1");
    mailSettings.senderAddress.set("");
    mailSettings.senderName.set("");
    mailSettings.smtpServer.set("");
    addressBookPath.set("");
}

// "MailAdd" opens the recipients dialog on the send request: an address
// typed and confirmed there is a recipient after OK.
TEST(DocWnd, TheRecipientsButtonEditsTheSendRequest)
{
    CWinApp app("recipients button test");
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    Desk desk;
    CDocWnd &doc = *desk.doc;
    SendHistoryEntry old;
    old.name.set("前の人");
    old.address.set("before@example.jp");
    doc.sendRequest.recipients.append(old);
    Component *box = doc.panel("TransmitBox");
    ASSERT_NE(box, nullptr);
    Obj *button = box->findObj("MailAdd");
    ASSERT_NE(button, nullptr);
    int rowsShown = 0;
    {
        DialogDriving::Answer answer(
            "送信先の入力",
            [&](HWND dlg) {
                rowsShown = static_cast<int>(::SendMessageW(::GetDlgItem(dlg, IDC_ADDRESS_LIST), LVM_GETITEMCOUNT, 0, 0));
                DialogDriving::type(::GetDlgItem(dlg, IDC_RECIPIENT_EDIT), "new@example.jp");
                ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDC_RECIPIENT_ADD, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_RECIPIENT_ADD)));
            },
            IDOK);
        doc.onEvent(box, 40960, button->getID(), button->getGroupID(), button, 0, 0);
        EXPECT_TRUE(answer.found());
    }
    EXPECT_EQ(rowsShown, 1);
    EXPECT_EQ(recipientsOf(doc.sendRequest),
              (std::vector<std::string>{"前の人|before@example.jp", "|new@example.jp"}));
}

TEST(DocWnd, TheReservationsButtonAsksBeforeReplacingEdits)
{
    CWinApp app("reserve test");
    QZTest::TempDir dir;
    reserveTimePath.set(dir.file("reserve.tm").c_str());
    reserveDocumentPath.set(dir.file("reserve.ftr").c_str());
    std::ofstream(dir.file("reserve.tm")) << "130 0 1 10 0 0\n";
    {
        Desk desk;
        desk.type("reserved mail");
        ASSERT_TRUE(desk.doc->saveDocument(dir.file("reserve.ftr").c_str()));
    }
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("unsaved");
    doc.updateReserveControls();
    Component *menu = doc.panel("MGMenu");
    Obj *button = menu->findObj("OpenReserve");
    ASSERT_TRUE(button->isEnable());
    {
        BoxAnswer cancel(IDCANCEL);
        doc.onEvent(menu, 40960, button->getID(), button->getGroupID(), button, 0, 0);
        EXPECT_EQ(cancel.text(), "｢無題｣は編集されています。\n変更を保存しますか？");
    }
    EXPECT_EQ(textOf(*doc.document), "unsaved");
    EXPECT_TRUE(doc.documentPath.isEmpty());
    {
        BoxAnswer no(IDNO);
        doc.onEvent(menu, 40960, button->getID(), button->getGroupID(), button, 0, 0);
    }
    EXPECT_EQ(textOf(*doc.document), "reserved mail");
    EXPECT_EQ(std::string(doc.documentPath.c_str()), dir.file("reserve.ftr"));
    reserveTimePath.set("");
    reserveDocumentPath.set("");
}

namespace {

// A small smooth JPEG.
std::string smallJpeg(int w, int h)
{
    QZ::SkinPlaneSet p;
    p.reset(3, w, h);
    for (int c = 0; c < 3; ++c) {
        p[c].allocate(false);
        for (int i = 0; i < w * h; ++i)
            p[c].data[i] = static_cast<uint8_t>(i * (c + 3) * 5);
    }
    QZ::AlignedBuf out;
    if (!QZ::encodeJpegToBuffer(p[0], p[1], p[2], out))
        return std::string();
    return std::string(static_cast<const char *>(out.data), static_cast<size_t>(out.count));
}

} // namespace

TEST(DocWnd, APictureEntersAtTheCaretAndThePreviewWritesItsFiles)
{
    CWinApp app("picture test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("ab");
    const std::string jpeg = smallJpeg(40, 30);
    ASSERT_FALSE(jpeg.empty());
    doc.insertPictureFile("C:\\pictures\\photo.jpg", jpeg.data(), static_cast<int>(jpeg.size()));
    ASSERT_EQ(doc.documentLength(), 4);
    EXPECT_EQ(doc.document->itemAt(2)->getType(), FHText::Cont::TypeBitmap);
    EXPECT_EQ(doc.document->getImageAlign(2, 3), 4); // bottom
    // Only a selection with the picture offers its size and alignment.
    doc.setSelection(0, 1, true, true);
    Component *box = doc.panel("MEditTBox");
    EXPECT_FALSE(box->findObj("BitmapSize")->isEnable());
    EXPECT_FALSE(box->findObjById(1, 229)->isEnable());
    doc.setSelection(2, 3, true, true);
    EXPECT_TRUE(box->findObj("BitmapSize")->isEnable());
    EXPECT_TRUE(box->findObjById(1, 229)->isEnable());
    EXPECT_EQ(box->getRadioID(229, 1), 3); // bottom is the third button

    char temp[1000] = {};
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    const std::string page = std::string(temp) + "tmp.html", picture = std::string(temp) + "10000.jpg";
    ::DeleteFileA(page.c_str());
    ::DeleteFileA(picture.c_str());
    {
        // The preview dialog opens on the written page; closed at once.
        DialogDriving::Answer close("HTMLプレビュー", nullptr, IDOK);
        doc.showHtmlPreview();
        EXPECT_TRUE(close.found());
    }
    const std::string html = bytesOf(page), image = bytesOf(picture);
    EXPECT_NE(html.find("ab"), std::string::npos);
    EXPECT_NE(html.find("10000"), std::string::npos);
    ASSERT_GE(image.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(image[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(image[1]), 0xD8);
}

namespace {

// The first of the tool panels holding an object of that name, with it.
std::pair<Component *, Obj *> toolObject(CDocWnd &doc, const char *name)
{
    for (const char *p : {"MEditTBox", "TransmitBox", "MGMenu", "MTBar", "editbar"})
        if (Component *c = doc.panel(p))
            if (Obj *o = c->findObj(name))
                return {c, o};
    return {nullptr, nullptr};
}

// Runs steps on this process's visible dialog of that title from a helper
// thread, then posts the closing command.
class DialogAnswer {
public:
    DialogAnswer(const char *title, std::function<void(HWND)> steps, WPARAM close)
        : title_(title), steps_(std::move(steps)), close_(close), thread_([this] { run(); })
    {
    }
    ~DialogAnswer() { thread_.join(); }
    bool seen() const { return seen_; }

private:
    void run()
    {
        std::wstring wide(64, L'\0');
        wide.resize(::MultiByteToWideChar(932, 0, title_, -1, &wide[0], 64) - 1);
        for (int i = 0; i < 200; ++i) {
            HWND dlg = ::FindWindowW(L"#32770", wide.c_str());
            DWORD pid = 0;
            if (dlg)
                ::GetWindowThreadProcessId(dlg, &pid);
            if (dlg && pid == ::GetCurrentProcessId() && ::IsWindowVisible(dlg)) {
                seen_ = true;
                ::Sleep(100);
                if (steps_)
                    steps_(dlg);
                ::PostMessageA(dlg, WM_COMMAND, close_, 0);
                return;
            }
            ::Sleep(25);
        }
    }
    const char *title_;
    std::function<void(HWND)> steps_;
    WPARAM close_;
    std::atomic<bool> seen_{false};
    std::thread thread_;
};

void setEditText(HWND dlg, int id, const wchar_t *text)
{
    ::SendMessageW(::GetDlgItem(dlg, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

} // namespace

TEST(DocWnd, TheInsertDialogsEditTheDocumentAtTheCaretOrTheSelection)
{
    CWinApp app("insert dialogs test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("ab");
    auto click = [&](const char *name) {
        auto [component, object] = toolObject(doc, name);
        ASSERT_NE(object, nullptr) << name;
        doc.onEvent(component, 40960, object->getID(), object->getGroupID(), object, 0, 0);
    };

    // A link with nothing selected goes in at the caret as its own text.
    doc.setSelection(2, 2, true, true);
    {
        DialogAnswer a(
            "リンクの挿入", [](HWND dlg) { setEditText(dlg, 1004, L"http://x.example/"); }, IDOK);
        click("HyperLink");
        EXPECT_TRUE(a.seen());
    }
    EXPECT_EQ(textOf(*doc.document), "abhttp://x.example/");
    const FHText::Attr *a = doc.document->attrAt(2);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->mask & FHText::Attr::Link);
    EXPECT_STREQ(a->link.c_str(), "http://x.example/");
    a = doc.document->attrAt(0);
    EXPECT_FALSE(a && (a->mask & FHText::Attr::Link) && !a->link.isEmpty());

    // A mail-to address on a selection replaces its link.
    doc.setSelection(2, 6, true, true);
    {
        DialogAnswer d(
            "メール先の挿入", [](HWND dlg) { setEditText(dlg, 1004, L"me@x.example"); }, IDOK);
        click("MailTo");
        EXPECT_TRUE(d.seen());
    }
    EXPECT_EQ(textOf(*doc.document), "abhttp://x.example/");
    a = doc.document->attrAt(3);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->mailto.c_str(), "me@x.example");
    EXPECT_TRUE(a->link.isEmpty());
    a = doc.document->attrAt(7);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->link.c_str(), "http://x.example/");

    // Two pictographs from the picker, at the caret one after the other.
    doc.setSelection(0, 0, true, true);
    {
        DialogAnswer p(
            "iモード用絵文字の挿入",
            [](HWND dlg) {
                HWND list = ::GetDlgItem(dlg, 1014);
                for (int item : {0, 2}) {
                    ::SendMessageA(list, LB_SETCURSEL, item, 0);
                    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(1014, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
                    ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
                }
            },
            IDCANCEL);
        click("IModeChar");
        EXPECT_TRUE(p.seen());
    }
    ASSERT_GE(doc.document->itemCount(), 2);
    const unsigned expected[2] = {0xF89F, 0xF8A1};
    for (int i = 0; i < 2; ++i) {
        const FHText::Cont *c = doc.document->itemAt(i);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->getType(), FHText::Cont::TypeIModeChar) << i;
        EXPECT_EQ(static_cast<const FHText::ContCode *>(c)->code, expected[i]);
    }
    EXPECT_EQ(textOf(*doc.document), "abhttp://x.example/");
}

TEST(DocWnd, ThePictureSizeDialogStartsAtTheScaleAndOkSetsIt)
{
    CWinApp app("picture size test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("ab");
    const std::string jpeg = smallJpeg(40, 30);
    ASSERT_FALSE(jpeg.empty());
    doc.insertPictureFile("C:\\pictures\\photo.jpg", jpeg.data(), static_cast<int>(jpeg.size()));
    doc.setSelection(2, 3, true, true);
    doc.document->setImageScale(2, 3, 1500);
    Component *box = doc.panel("MEditTBox");
    Obj *button = box->findObj("BitmapSize");
    ASSERT_NE(button, nullptr);
    struct Case {
        const wchar_t *typed; // none: leave it
        WPARAM close;
        int scale;
    } cases[] = {{nullptr, IDOK, 1500}, {L"40", IDOK, 400}, {L"180", IDCANCEL, 400}};
    for (const Case &c : cases) {
        std::wstring shown;
        {
            DialogAnswer a(
                "画像サイズ",
                [&](HWND dlg) {
                    wchar_t text[32] = {};
                    ::SendMessageW(::GetDlgItem(dlg, 1040), WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
                    shown = text;
                    if (c.typed)
                        setEditText(dlg, 1040, c.typed);
                },
                c.close);
            doc.onEvent(box, 40960, button->getID(), button->getGroupID(), button, 0, 0);
            EXPECT_TRUE(a.seen());
        }
        EXPECT_EQ(doc.document->getImageScale(2, 3), c.scale) << c.scale;
        if (&c == cases) {
            EXPECT_EQ(shown, L"150");
        }
    }
}

// The open command: the template dialog lists the document folder's files,
// a click and OK open one (the title follows), cancel leaves the document.
TEST(DocWnd, TheOpenCommandOpensTheFileChosenInTheTemplateDialog)
{
    CWinApp app("open command test");
    QZTest::TempDir dir;
    const std::string saved = dir.file("a.ftx");
    std::string text;
    {
        Desk desk;
        desk.type("夏の便り\rお元気ですか。");
        text = textOf(*desk.doc->document);
        ASSERT_TRUE(desk.doc->saveDocument(saved.c_str()));
    }
    const QZ::String keptFolder = mailSettings.documentFolder;
    mailSettings.documentFolder = QZ::String((dir.path() + "\\").c_str());
    Desk desk;
    CDocWnd &doc = *desk.doc;
    for (const WPARAM close : {static_cast<WPARAM>(IDCANCEL), static_cast<WPARAM>(IDOK)}) {
        DialogAnswer answer(
            "開く",
            [](HWND dlg) {
                // The column of files is the grid control's place.
                RECT grid = {0, 0, 0, 0};
                ::GetWindowRect(::GetDlgItem(dlg, IDC_TPL_GRID), &grid);
                ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&grid), 2);
                const LPARAM first = MAKELPARAM(grid.left + 20, grid.top + 10);
                ::SendMessageA(dlg, WM_LBUTTONDOWN, MK_LBUTTON, first);
                ::SendMessageA(dlg, WM_LBUTTONUP, 0, first);
            },
            close);
        doc.openFromFolder();
        EXPECT_TRUE(answer.seen());
        if (close == IDCANCEL) {
            EXPECT_EQ(textOf(*doc.document), "");
            EXPECT_TRUE(doc.documentPath.isEmpty());
        }
    }
    mailSettings.documentFolder = keptFolder;
    EXPECT_EQ(textOf(*doc.document), text);
    EXPECT_STRCASEEQ(doc.documentPath.c_str(), saved.c_str());
    EXPECT_FALSE(doc.isModified());
}

// "Background" opens the background dialog on the document; its OK is one
// undo step that the document's undo takes back.
TEST(DocWnd, TheBackgroundButtonSetsTheDocumentsBackground)
{
    CWinApp app("background button test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    auto [component, object] = toolObject(doc, "Background");
    ASSERT_NE(object, nullptr);
    doc.document->backgroundColor = 0x00ff00;
    {
        DialogAnswer answer(
            "背景の設定",
            [](HWND dlg) {
                ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_BG_RESET, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDC_BG_RESET)));
            },
            IDOK);
        doc.onEvent(component, 40960, object->getID(), object->getGroupID(), object, 0, 0);
        EXPECT_TRUE(answer.seen());
    }
    EXPECT_EQ(doc.document->backgroundColor, 0xffffff);
    EXPECT_TRUE(doc.isModified());
    doc.document->undo();
    EXPECT_EQ(doc.document->backgroundColor, 0x00ff00);
}

// The account fields of the transmit box: a click on one starts editing it,
// typed characters land there and not in the mail, Tab walks to the next.
// Sent, not posted, with no idle step between: the idle step ends the
// editing when the window is not the focus, which another test process on
// the display can take at any moment.
TEST(DocWnd, TheAccountFieldsTakeTypingAndTabWalksThem)
{
    CWinApp app("account fields test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    Component *menu = doc.panel("MGMenu"), *box = doc.panel("TransmitBox");
    ASSERT_NE(box, nullptr);
    Obj *transmit = menu->findObj("Transmit");
    transmit->setState(1, false);
    doc.onEvent(menu, 40960, 0, 0, transmit, 0, 0);
    Obj *smtp = box->findObj("SMTP"), *saver = box->findObj("Saver");
    ASSERT_NE(smtp, nullptr);
    ASSERT_NE(saver, nullptr);
    const QZ::IntRect r = smtp->getRect();
    const HWND panel = doc.panelWindow("TransmitBox")->GetSafeHwnd();
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(panel, WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(box->wantsKeys());
    auto send = [&](const char *text) {
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; ++p)
            ::SendMessageA(doc.GetSafeHwnd(), WM_CHAR, *p, 1);
    };
    send("mail.example.jp");
    EXPECT_STREQ(smtp->getText(), "mail.example.jp");
    send("\t25");
    EXPECT_STREQ(smtp->getText(), "mail.example.jp");
    EXPECT_STREQ(saver->getText(), "25");
    EXPECT_EQ(textOf(*doc.document), "");
}

namespace {

// Answers the next colour chooser of this process: keeps the red, green and
// blue its edits show, types rgb into them (none: leaves them) and closes
// it with the button.
class ColourAnswer {
public:
    ColourAnswer(const wchar_t *rgb[3], WPARAM close) : close_(close), thread_([this] { run(); })
    {
        for (int i = 0; i < 3; ++i)
            rgb_[i] = rgb ? rgb[i] : nullptr;
    }
    ~ColourAnswer() { thread_.join(); }
    bool seen() const { return seen_; }
    std::string shown() const { return shown_; }

private:
    void run()
    {
        // The first chooser of a process can take seconds to come up on a
        // loaded machine.
        for (int i = 0; i < 800; ++i) {
            for (HWND h = nullptr; (h = ::FindWindowExA(nullptr, h, "#32770", nullptr)) != nullptr;) {
                DWORD pid = 0;
                ::GetWindowThreadProcessId(h, &pid);
                if (pid != ::GetCurrentProcessId() || !::IsWindowVisible(h) || !::GetDlgItem(h, 706))
                    continue;
                seen_ = true;
                ::Sleep(200);
                std::string shown;
                for (int id = 706; id <= 708; ++id) {
                    char t[16] = {};
                    ::GetDlgItemTextA(h, id, t, sizeof t);
                    shown += (id > 706 ? " " : "") + std::string(t);
                }
                shown_ = shown;
                for (int k = 0; k < 3; ++k)
                    if (rgb_[k])
                        ::SendMessageW(::GetDlgItem(h, 706 + k), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(rgb_[k]));
                ::PostMessageA(h, WM_COMMAND, close_, 0);
                return;
            }
            ::Sleep(25);
        }
    }
    const wchar_t *rgb_[3] = {};
    WPARAM close_;
    std::atomic<bool> seen_{false};
    std::string shown_;
    std::thread thread_;
};

} // namespace

// "Color" opens the colour chooser on the typing colour: OK colours the
// selection and what is typed next and shows the colour in "ColorBox";
// cancel changes nothing.
TEST(DocWnd, TheColourButtonColoursTheSelectionAndTheTyping)
{
    CWinApp app("colour button test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("abc");
    doc.setSelection(0, 2, true, true);
    auto [box, button] = toolObject(doc, "Color");
    ASSERT_NE(button, nullptr);
    auto *shownColour = dynamic_cast<QZ::FWindow::ObjGraphic *>(box->findObj("ColorBox"));
    ASSERT_NE(shownColour, nullptr);
    auto colourOf = [&](int item) -> std::string {
        const FHText::Attr *a = doc.document->attrAt(item);
        if (!a || !(a->mask & FHText::Attr::Colour))
            return "none";
        return std::to_string(a->red) + " " + std::to_string(a->green) + " " + std::to_string(a->blue);
    };
    const std::string third = colourOf(2);
    {
        const wchar_t *red[3] = {L"255", L"0", L"0"};
        ColourAnswer answer(red, IDOK);
        doc.onEvent(box, 40960, button->getID(), button->getGroupID(), button, 0, 0);
        EXPECT_TRUE(answer.seen());
        EXPECT_EQ(answer.shown(), "0 0 0"); // black without a typing colour
    }
    EXPECT_EQ(colourOf(0), "255 0 0");
    EXPECT_EQ(colourOf(1), "255 0 0");
    EXPECT_EQ(colourOf(2), third);
    EXPECT_NE(third, "255 0 0");
    EXPECT_EQ(shownColour->colorMode, 0);
    EXPECT_EQ(shownColour->color1.red, 255 * 257);
    EXPECT_EQ(shownColour->color1.green, 0);
    EXPECT_EQ(shownColour->color1.extra, 0xFFFF);
    // Opened again it starts at red (laid over the typing attribute);
    // cancelled, nothing changes.
    {
        const wchar_t *blue[3] = {L"0", L"0", L"255"};
        ColourAnswer answer(blue, IDCANCEL);
        doc.onEvent(box, 40960, button->getID(), button->getGroupID(), button, 0, 0);
        EXPECT_TRUE(answer.seen());
        EXPECT_EQ(answer.shown(), "255 0 0");
    }
    EXPECT_EQ(colourOf(0), "255 0 0");
    EXPECT_EQ(colourOf(2), third);
    // With the caret at the end, what is typed after OK has the colour.
    doc.setSelection(3, 3, true, true);
    {
        const wchar_t *blue[3] = {L"0", L"0", L"255"};
        ColourAnswer answer(blue, IDOK);
        doc.onEvent(box, 40960, button->getID(), button->getGroupID(), button, 0, 0);
        EXPECT_TRUE(answer.seen());
    }
    desk.type("d");
    EXPECT_EQ(colourOf(3), "0 0 255");
    EXPECT_EQ(colourOf(2), third);
    EXPECT_EQ(shownColour->color1.blue, 255 * 257);
    EXPECT_EQ(shownColour->color1.red, 0);
    // The box follows the selection: the common colour, else no colour
    // (mode 4, black); an empty selection shows the colour before the caret.
    // The text typed first is black.
    ASSERT_EQ(colourOf(2), "0 0 0");
    struct Case { int start, end, mode, red, blue; } cases[] = {
        {0, 2, 0, 255, 0}, {1, 1, 0, 255, 0}, {2, 3, 0, 0, 0}, {0, 4, 4, 0, 0}, {1, 3, 4, 0, 0}, {4, 4, 0, 0, 255},
    };
    for (const Case &c : cases) {
        shownColour->setColorMode(QZ::FWindow::ObjGraphic::Vertical);
        shownColour->setColor1(1, 2, 3);
        doc.setSelection(c.start, c.end, true, true);
        EXPECT_EQ(shownColour->colorMode, c.mode) << c.start << "-" << c.end;
        EXPECT_EQ(shownColour->color1.red, c.red * 257) << c.start << "-" << c.end;
        EXPECT_EQ(shownColour->color1.green, 0) << c.start << "-" << c.end;
        EXPECT_EQ(shownColour->color1.blue, c.blue * 257) << c.start << "-" << c.end;
    }
}

// The character-state buttons toggle: a real click on "Bold" turns it on
// for what is typed next, a second one off again.
TEST(DocWnd, AClickOnBoldTogglesTheTypedTextsBoldness)
{
    CWinApp app("bold button test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    desk.type("a");
    QZ::FDialog *tools = doc.panelWindow("MEditTBox");
    ASSERT_TRUE(tools && tools->IsWindowVisible());
    Obj *bold = doc.panel("MEditTBox")->findObj("Bold");
    ASSERT_NE(bold, nullptr);
    auto click = [&] {
        const QZ::IntRect r = bold->getRect();
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::PostMessageA(tools->GetSafeHwnd(), WM_MOUSEMOVE, 0, at);
        ::PostMessageA(tools->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(tools->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        pump(150);
    };
    auto boldAt = [&](int item) {
        const FHText::Attr *a = doc.document->attrAt(item);
        return a && (a->mask & FHText::Attr::Bold) && a->bold;
    };
    click();
    EXPECT_EQ(bold->getState(), 1);
    desk.type("b");
    click();
    EXPECT_EQ(bold->getState(), 0);
    desk.type("c");
    EXPECT_FALSE(boldAt(0));
    EXPECT_TRUE(boldAt(1));
    EXPECT_FALSE(boldAt(2));

    // The sending panel's account lock toggles the same way.
    Component *menu = doc.panel("MGMenu");
    doc.onEvent(menu, 40960, 0, 0, menu->findObj("Transmit"), 0, 0);
    pump(100);
    QZ::FDialog *transmit = doc.panelWindow("TransmitBox");
    ASSERT_TRUE(transmit && transmit->IsWindowVisible());
    const QZ::IntRect r = doc.panel("TransmitBox")->findObj("AutoCheck")->getRect();
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const int before = mailSettings.protectInput;
    for (int round = 1; round <= 2; ++round) {
        ::PostMessageA(transmit->GetSafeHwnd(), WM_MOUSEMOVE, 0, at);
        ::PostMessageA(transmit->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(transmit->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        pump(150);
        EXPECT_EQ(mailSettings.protectInput != 0, (before != 0) != (round == 1)) << round;
    }
    mailSettings.protectInput = before;
}

// The radio groups follow a click: the sending mode (group 301) marks the
// document modified, and the panel switch (group 1) shows its panel and
// selects its button.
TEST(DocWnd, AClickOnARadioButtonSelectsItInItsGroup)
{
    CWinApp app("radio button test");
    Desk desk;
    CDocWnd &doc = *desk.doc;
    auto clickOn = [&](const char *panel, const char *name) {
        QZ::FDialog *window = doc.panelWindow(panel);
        ASSERT_TRUE(window && window->IsWindowVisible()) << panel;
        const QZ::IntRect r = doc.panel(panel)->findObj(name)->getRect();
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ::PostMessageA(window->GetSafeHwnd(), WM_MOUSEMOVE, 0, at);
        ::PostMessageA(window->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(window->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
        pump(150);
    };
    clickOn("MGMenu", "Transmit");
    EXPECT_TRUE(doc.panelWindow("TransmitBox")->IsWindowVisible());
    EXPECT_EQ(doc.panel("MGMenu")->getRadioID(1, 1), 2);
    doc.document->modified = 0;
    clickOn("TransmitBox", "ModeMobile");
    EXPECT_EQ(doc.panel("TransmitBox")->getRadioID(301, 1), 2);
    EXPECT_TRUE(doc.isModified());
    clickOn("TransmitBox", "ModeNormal");
    EXPECT_EQ(doc.panel("TransmitBox")->getRadioID(301, 1), 1);
    clickOn("MGMenu", "Edit");
    EXPECT_TRUE(doc.panelWindow("MEditTBox")->IsWindowVisible());
    EXPECT_EQ(doc.panel("MGMenu")->getRadioID(1, 1), 1);
}

namespace {

// A drop of these files on the window, as the shell hands it over.
HDROP dropOf(const std::vector<std::string> &files)
{
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string &f : files)
        bytes += f.size() + 1;
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto *head = static_cast<DROPFILES *>(::GlobalLock(memory));
    head->pFiles = sizeof(DROPFILES);
    char *at = reinterpret_cast<char *>(head) + sizeof(DROPFILES);
    for (const std::string &f : files) {
        std::memcpy(at, f.c_str(), f.size() + 1);
        at += f.size() + 1;
    }
    ::GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// The paths of the document's picture items, in order.
std::vector<std::string> picturePaths(const FHText &doc)
{
    std::vector<std::string> out;
    for (int i = 0; i < doc.itemCount(); ++i)
        if (doc.itemAt(i)->getType() == FHText::Cont::TypeBitmap) {
            const auto *b = static_cast<const FHText::ContBitmap *>(doc.itemAt(i));
            out.push_back(b->path.c_str());
            EXPECT_EQ(b->kind, FHText::ContBitmap::KindJpeg) << b->path.c_str();
        }
    return out;
}

} // namespace

// Files dropped on the mail enter as JPEG pictures at the caret, in order; a
// name without an extension is passed over; a file the image library cannot
// read shows its message and ends the drop.
TEST(DocWnd, DroppedPictureFilesEnterInOrderUntilOneCannotBeRead)
{
    CWinApp app("dropped pictures test");
    QZW32LIB::CFG_t cfg;
    ASSERT_TRUE(QZW32LIB::Init(cfg, "test", "test 1", 1089));
    MailEditorHost::installForProgram();
    QZTest::TempDir dir;
    const std::string jpeg = smallJpeg(40, 30);
    const std::string a = dir.file("a.jpg"), b = dir.file("b.jpg"), c = dir.file("c.jpg"), bare = dir.file("bare"),
                      broken = dir.file("broken.jpg");
    for (const std::string &f : {a, b, c, bare})
        QZTest::writeFileBytes(f, jpeg);
    QZTest::writeFileBytes(broken, std::string(200, 'x'));
    {
        Desk desk;
        CDocWnd &doc = *desk.doc;
        desk.type("ab");
        ::SendMessageA(doc.contentWindow()->GetSafeHwnd(), WM_DROPFILES,
                       reinterpret_cast<WPARAM>(dropOf({a, bare, b, c})), 0);
        EXPECT_EQ(picturePaths(*doc.document), (std::vector<std::string>{a, b, c}));
        EXPECT_EQ(doc.documentLength(), 6);
    }
    {
        Desk desk;
        CDocWnd &doc = *desk.doc;
        BoxAnswer box(IDOK);
        ::SendMessageA(doc.contentWindow()->GetSafeHwnd(), WM_DROPFILES,
                       reinterpret_cast<WPARAM>(dropOf({a, broken, c})), 0);
        EXPECT_EQ(picturePaths(*doc.document), (std::vector<std::string>{a}));
        EXPECT_FALSE(box.text().empty()); // the library's message
    }
    EditorHost::install(nullptr);
    QZW32LIB::Exit();
}
