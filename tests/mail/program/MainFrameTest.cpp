// The main frame's pieces that need no running program: the program mode
// of the command line, the status texts of menu items (from the program's
// own resources and a fixture script of system-command prompts), the help
// ids of the skin's names through the hooked help, and the pane's window.
#include "mail/app/CChildView.h"
#include "mail/app/CDocWnd.h"
#include "mail/app/CMainFrame.h"
#include "mail/app/CPartPaletteDlg.h"
#include "mail/app/MailDialogIds.h"
#include "mail/app/MailService.h"
#include "mail/app/MailSettings.h"
#include "mail/app/CCorvaneApp.h"
#include "mail/skin/HelpMap.h"
#include "mail/skin/Obj.h"
#include "tests/support/DialogDriving.h"
#include "tests/support/TestPaths.h"

#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The last recognised switch wins: "-i" then "-ip" gives 2, the reverse gives 1. Matching is exact
// and case-sensitive, so "-I", "/i", "-ipx" and a bare "i" all leave mode 0, and a file name after
// "-ip" does not disturb it.
TEST(MainFrame, ProgramModeOfTheCommandLine)
{
    const struct {
        std::vector<const char *> words;
        int mode;
    } cases[] = {
        {{}, 0},
        {{"-i"}, 1},
        {{"-ip"}, 2},
        {{"-i", "-ip"}, 2},
        {{"-ip", "-i"}, 1},
        {{"-I", "/i", "-ipx", "i"}, 0},
        {{"-ip", "file.ftx"}, 2},
    };
    for (const auto &c : cases) {
        // The program name takes slot 0 as in a real command line, so the case without words
        // passes argc 1. The casts only satisfy the char ** parameter; the strings are literals
        // and must not be written to.
        std::vector<char *> argv = {const_cast<char *>("Corvane.exe")};
        for (const char *w : c.words)
            argv.push_back(const_cast<char *>(w));
        std::string joined;
        for (const char *w : c.words)
            joined += std::string(w) + " ";
        EXPECT_EQ(CMainFrame::programModeOf(static_cast<int>(argv.size()), argv.data()), c.mode) << joined;
    }
}

TEST(MainFrame, MenuSelectStatusTexts)
{
    // The pop-up stays empty, so an expected text cannot come from an item's label; it has to
    // follow from the id and the flags. The handle only needs to be non-null, because the last
    // case uses null together with flags 0xFFFF, which is how Windows reports a closed menu.
    HMENU menu = ::CreatePopupMenu();
    const struct {
        UINT id;
        UINT flags;
        HMENU menu;
        const char *text;
    } cases[] = {
        {32799, 0, menu, "水平線を挿入します。"},
        {57665, MF_HILITE, menu, "ケストロ・メールを終了します。"},
        {32798, 0, menu, "翠墨のパーツパレットを表示します。"},
        // System commands: 0xF020 is prompt 0xEF02, cut at its line break.
        {0xF020, MF_SYSMENU, menu, "最小化"},
        {0xF1F0, MF_SYSMENU, menu, " "},
        {0xFF00, 0, menu, "上位の項目"},
        // Pop-ups, separators and items without a prompt show one blank.
        {0, MF_POPUP, menu, " "},
        {0, MF_SEPARATOR, menu, " "},
        {40000, 0, menu, " "},
        // The menu closed.
        {0, 0xFFFF, nullptr, ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(static_cast<LPCSTR>(CMainFrame::menuStatusText(c.id, c.flags, c.menu)), c.text) << c.id;
    ::DestroyMenu(menu);
}

struct HelpCall {
    UINT command;
    DWORD_PTR data;
};
// Filled by recordHelp and cleared before each id, so its size tells whether that one WinHelp call
// reached the hook.
std::vector<HelpCall> helpCalls;

// Stands in for the real help call, so no help window opens. TRUE reports success to the caller.
BOOL recordHelp(HWND, LPCSTR, UINT command, DWORD_PTR data)
{
    helpCalls.push_back({command, data});
    return TRUE;
}

// An id from the map is turned back into its name. A name that belongs to a command gives 0x10000
// plus the command, so 0x30001 (MTBAR_INSJPEG) becomes 0x10000 + 32798. A name without a command,
// as 0x30004, keeps its id. Some ids outside the map open the contents page instead, and others
// open nothing.
TEST(MainFrame, SkinHelpIdsBecomeTheirCommands)
{
    CWinApp app("help test");
    // The help table is shared by the whole process, so it is emptied here and again at the end;
    // entries of one test would otherwise answer lookups in another.
    QZ::FWindow::clearHelpTable();
    const char map[] = "HIDFWDOBJ_MTBAR_INSJPEG 0x30001\r\nHIDFWDOBJ_MEDITTBOX_INSHR 0x30002\r\n"
                       "HIDFWDOBJ_MTBAR_EDITREDO 0x30003\r\nHIDFWDOBJ_OTHER_THING 0x30004\r\n";
    // The length leaves out the literal's closing null, so the parser gets only the text of the
    // four lines.
    QZ::FWindow::readHelpMapText(map, sizeof map - 1);
    AfxWinHelpHook previous = AfxSetWinHelpHook(recordHelp);
    const struct {
        DWORD id;
        bool shown;
        UINT command;
        DWORD_PTR data;
    } cases[] = {
        {0x30001, true, HELP_CONTEXT, 0x10000 + 32798},
        {0x30002, true, HELP_CONTEXT, 0x10000 + 32799},
        {0x30003, true, HELP_CONTEXT, 0x10000 + 57644},
        {0x30004, true, HELP_CONTEXT, 0x30004},
        {0x10000 + 57664, true, HELP_CONTEXT, 0x10000 + 57664},
        {0, false, 0, 0},
        {0x40002, false, 0, 0},
        {0x1E900, false, 0, 0},
        {0x20000, true, HELP_CONTENTS, 0},
        {0x20080, true, HELP_CONTENTS, 0},
    };
    {
        CMainFrame frame;
        for (const auto &c : cases) {
            helpCalls.clear();
            frame.WinHelp(c.id, HELP_CONTEXT);
            // The count is asserted, not just expected, because the lines below read helpCalls[0].
            ASSERT_EQ(helpCalls.size(), c.shown ? 1u : 0u) << std::hex << c.id;
            if (c.shown) {
                EXPECT_EQ(helpCalls[0].command, c.command) << std::hex << c.id;
                EXPECT_EQ(helpCalls[0].data, c.data) << std::hex << c.id;
            }
        }
    }
    // The frame's block has ended by now, so the frame is gone before the earlier hook comes back.
    AfxSetWinHelpHook(previous);
    QZ::FWindow::clearHelpTable();
}

// The pane drops the border the frame asks for and shows the client edge,
// in a class with the window colour; the palette starts hidden at its size.
TEST(MainFrame, PaneAndPaletteWindows)
{
    CWinApp app("pane test");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                               nullptr));
    {
        // The inner blocks destroy the view and the palette while their owner window still exists;
        // the owner is destroyed last.
        CChildView view;
        // WS_BORDER is passed on purpose: the check that it is missing afterwards means something
        // only if it was asked for.
        ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 100), &owner,
                                AFX_IDW_PANE_FIRST));
        EXPECT_FALSE(view.GetStyle() & WS_BORDER);
        EXPECT_TRUE(view.GetExStyle() & WS_EX_CLIENTEDGE);
        EXPECT_EQ(::GetDlgCtrlID(view.m_hWnd), AFX_IDW_PANE_FIRST);
        const UINT style = static_cast<UINT>(::GetClassLongA(view.m_hWnd, GCL_STYLE));
        EXPECT_EQ(style & (CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS), UINT(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
        // A system colour used as a class brush is stored as its index plus one, so that index 0
        // is not taken for "no brush".
        EXPECT_EQ(::GetClassLongA(view.m_hWnd, GCL_HBRBACKGROUND), static_cast<LONG>(COLOR_WINDOW + 1));
    }
    {
        CPartPaletteDlg palette;
        ASSERT_TRUE(palette.create(&owner));
        char title[64] = {};
        ::GetWindowTextA(palette.m_hWnd, title, sizeof title);
        EXPECT_STREQ(title, "パーツパレット");
        EXPECT_FALSE(palette.IsWindowVisible());
        CRect r;
        palette.GetWindowRect(&r);
        // GetWindowRect measures the whole window with caption and frame, so 500 by 400 is the
        // outer size, not the client area.
        EXPECT_EQ(r.Width(), 500);
        EXPECT_EQ(r.Height(), 400);
        // GW_OWNER gives the owner of a top-level window, which shows that the palette is an owned
        // window and not a child clipped to the frame.
        EXPECT_EQ(::GetWindow(palette.m_hWnd, GW_OWNER), owner.m_hWnd);
    }
    owner.DestroyWindow();
}

// The document commands reach the current document window once each;
// without one they do nothing.
class RecordingDocWnd : public CDocWnd {
public:
    std::vector<std::string> calls;
    void newDocument() override { calls.push_back("new"); }
    bool saveDocument(const char *path) override
    {
        // A null path is logged as "(none)" and an empty one as "save " with nothing after it, so
        // the expected lists can tell the two apart.
        calls.push_back(std::string("save ") + (path ? path : "(none)"));
        // Without a path the window's own rule (save as); nothing is written.
        return path && *path ? true : CDocWnd::saveDocument(path);
    }
    bool saveDocumentAs(const char *title) override
    {
        calls.push_back(std::string("save as ") + title);
        // False acts as a save dialog that the user cancelled. The base class's saveDocument
        // arrives here when there is no path, which is why a save with an empty path logs two
        // calls, "save " and then "save as ...".
        return false;
    }
    void showHtmlPreview() override { calls.push_back("preview"); }
};

TEST(MainFrame, DocumentCommandsReachTheDocumentWindow)
{
    CWinApp app("routing test");
    const struct {
        UINT command;
        const char *path;
        std::vector<std::string> calls;
    } cases[] = {
        {32772, "", {"new"}},
        {32774, "", {"save as 名前を付けて保存"}},
        {57603, "C:\\mail\\a.ftx", {"save C:\\mail\\a.ftx"}},
        {57603, "", {"save ", "save as 名前を付けて保存"}},
        {32781, "", {"preview"}},
    };
    CMainFrame frame;
    for (const auto &c : cases) {
        RecordingDocWnd doc;
        doc.documentPath.set(c.path);
        // currentDocWnd is a global raw pointer to a local object. It has to be null again before
        // doc goes out of scope at the end of the round.
        currentDocWnd = &doc;
        EXPECT_TRUE(frame.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr)) << c.command;
        EXPECT_EQ(doc.calls, c.calls) << c.command;
        currentDocWnd = nullptr;
        // Without a document the command still counts as handled (TRUE), but the log must stay
        // exactly as it was after the first call.
        EXPECT_TRUE(frame.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr)) << c.command;
        EXPECT_EQ(doc.calls, c.calls) << c.command;
    }
}

// Answers the next message box of this process that shows the text with
// the button; records whether it came.
class BoxAnswer {
public:
    // The thread starts while the object is being built, and the box may be opened right after.
    // The object must be made before the call that shows the box, since that call blocks until the
    // box is answered.
    BoxAnswer(const char *text, int button) : text_(text), button_(button), thread_([this] { run(); }) {}
    ~BoxAnswer()
    {
        // Ends the search early when no box is expected. The thread looks at the flag once per
        // round, so the join waits for little more than one 50 ms sleep.
        stop_ = true;
        thread_.join();
    }
    bool seen() const { return seen_; }

private:
    static BOOL CALLBACK findText(HWND h, LPARAM lp)
    {
        auto *self = reinterpret_cast<BoxAnswer *>(lp);
        char text[512] = {};
        ::GetWindowTextA(h, text, sizeof text);
        // The whole text has to match, so a box with another subject or wording is left unanswered
        // and seen() stays false. Enumeration goes on either way, and one matching child is
        // enough.
        if (std::strcmp(text, self->text_) == 0)
            self->textSeen_ = true;
        return TRUE;
    }
    static BOOL CALLBACK findBox(HWND h, LPARAM lp)
    {
        auto *self = reinterpret_cast<BoxAnswer *>(lp);
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        char cls[32] = {};
        ::GetClassNameA(h, cls, sizeof cls);
        // "#32770" is the window class of system dialogs, message boxes included. The process
        // check keeps dialogs of other programs from being clicked.
        if (pid != ::GetCurrentProcessId() || std::strcmp(cls, "#32770") != 0 || !::IsWindowVisible(h))
            return TRUE;
        // Reset for each candidate, or a match in one box would carry over to the next.
        self->textSeen_ = false;
        ::EnumChildWindows(h, findText, lp);
        if (self->textSeen_)
            self->box_ = h;
        // FALSE stops EnumWindows at the first match, so box_ cannot be overwritten by a later
        // window.
        return self->box_ ? FALSE : TRUE;
    }
    void run()
    {
        // 200 rounds of 50 ms give the box about ten seconds to appear; then the thread gives up
        // and seen() stays false.
        for (int i = 0; i < 200 && !stop_; ++i) {
            box_ = nullptr;
            ::EnumWindows(findBox, reinterpret_cast<LPARAM>(this));
            if (box_) {
                // Set before the click is posted: once the box closes, the test's thread may read
                // seen() at once. The click is posted rather than sent, so this thread does not
                // wait for the box to handle it.
                seen_ = true;
                ::PostMessageA(box_, WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                               reinterpret_cast<LPARAM>(::GetDlgItem(box_, button_)));
                return;
            }
            ::Sleep(50);
        }
    }
    const char *text_;
    int button_;
    std::atomic<bool> stop_{false}, seen_{false};
    bool textSeen_ = false;
    HWND box_ = nullptr;
    // Must stay the last member. Members are initialised in the order of declaration, so the flags
    // and box_ are ready before run() starts to use them.
    std::thread thread_;
};

// The using declaration makes OnClose public here, so a test can call the handler directly without
// a real window or a WM_CLOSE message.
class ClosingFrame : public CMainFrame {
public:
    using CMainFrame::OnClose;
};

// Each override returns a plain field, so a test sets the document's state directly. It also
// inherits the call log and the save as that is always cancelled.
class ClosingDocWnd : public RecordingDocWnd {
public:
    bool modified = false, accepts = true;
    CString subject;
    bool acceptsCommands() const override { return accepts; }
    bool isModified() const override { return modified; }
    CString subjectText() const override { return subject; }
};

// Closing asks about a modified document by its subject; a yes whose save
// is cancelled, a cancel, and a running send keep everything, the settings
// unwritten; a no writes them.
TEST(MainFrame, ClosingAsksAboutTheDocument)
{
    CWinApp app("closing test");
    QZTest::TempDir dir;
    const std::string path = dir.file("Corvane.env");
    // The settings path is global. It points into the temporary directory during the test and is
    // set back to the plain file name at the end.
    settingsFilePath.set(path.c_str());
    // The third case traces a cancelled save: yes calls saveDocument with an empty path, that
    // falls through to save as, which returns false, so the close is dropped and no file appears.
    // The first case is modified too, but a document that does not accept commands is not even
    // asked about.
    const struct {
        bool accepts;
        const char *subject;
        const char *prompt; // none: no question
        int answer;
        std::vector<std::string> calls;
        bool written;
    } cases[] = {
        {false, "", nullptr, 0, {}, false},
        {true, "", "｢untitled｣への変更を保存しますか？", IDCANCEL, {}, false},
        {true, "夏のお便り", "｢夏のお便り｣への変更を保存しますか？", IDYES, {"save ", "save as 名前を付けて保存"}, false},
        {true, "件名", "｢件名｣への変更を保存しますか？", IDNO, {}, true},
    };
    for (const auto &c : cases) {
        ::DeleteFileA(path.c_str());
        ClosingDocWnd doc;
        doc.modified = true;
        doc.accepts = c.accepts;
        doc.subject = c.subject;
        currentDocWnd = &doc;
        ClosingFrame frame;
        {
            // Where no question is expected, "-" is searched for instead and the result is not
            // checked; the destructor at the end of the block stops the search.
            BoxAnswer answer(c.prompt ? c.prompt : "-", c.answer);
            frame.OnClose();
            if (c.prompt) {
                EXPECT_TRUE(answer.seen()) << c.subject;
            }
        }
        EXPECT_EQ(doc.calls, c.calls) << c.subject;
        // The file was deleted at the start of the round, so its existence shows a write by this
        // very close.
        EXPECT_EQ(QZTest::fileExists(path), c.written) << c.subject;
        currentDocWnd = nullptr;
    }
    // Without a document window nothing happens either.
    ::DeleteFileA(path.c_str());
    ClosingFrame frame;
    frame.OnClose();
    EXPECT_FALSE(QZTest::fileExists(path));
    settingsFilePath.set("Corvane.env");
}

// A skin object that records the keys it is given; a text field (edited)
// wants the keyboard.
class KeyObj : public QZ::FWindow::Obj {
public:
    // The object adds itself to its panel, so a bare new is enough to place it. Tests keep the
    // pointer only when they change or read the object later.
    KeyObj(QZ::FWindow::Component *panel, const char *name, int id, int group, bool textField)
        : Obj(nullptr, panel, QZ::IntRect(0, 0, 9, 9), nullptr), textField_(textField)
    {
        this->name.set(name);
        setID(id);
        setGroupID(group);
        panel->addChild(this);
    }
    void keyDown(uint32_t key) override { keys.push_back("down " + std::to_string(key)); }
    void keyChar(uint32_t c) override { keys.push_back("char " + std::to_string(c)); }
    // Both conditions are needed: a text field that merely has the panel's focus does not ask for
    // keys until a test sets edited.
    bool wantsKeys() const override { return textField_ && edited; }
    int getType() const override { return textField_ ? QZ::FWindow::TypeObjEditText : QZ::FWindow::TypeObjButton; }
    bool edited = false;
    std::vector<std::string> keys;

private:
    bool textField_;
};

// A document window with panels made in memory; its skin events recorded.
class PanelDocWnd : public CDocWnd {
public:
    PanelDocWnd()
    {
        // Panels exist under these five names only; a lookup of any other name returns null. The
        // destructor deletes the roots.
        for (const char *name : {"MGMenu", "MTBar", "TransmitBox", "MEditTBox", "editbar"}) {
            auto *root = new QZ::FWindow::Component(nullptr, nullptr, QZ::IntRect(0, 0, 99, 99), nullptr);
            root->name.set(name);
            panels.emplace_back(name, root);
        }
    }
    ~PanelDocWnd() override
    {
        for (auto &p : panels)
            delete p.second;
    }
    QZ::FWindow::Component *panel(const char *name) const override
    {
        for (const auto &p : panels)
            if (p.first == name)
                return p.second;
        return nullptr;
    }
    void onEvent(QZ::FWindow::Component *component, int32_t code, int32_t id, int32_t group, QZ::FWindow::Obj *object,
                 intptr_t a, intptr_t b) override
    {
        // One line per event: component, code, id/group, object, then the two arguments, as in
        // "MGMenu 40960 31/301 FileTemplate 0 0". "-" stands for a null component.
        events.push_back(std::string(component ? component->name.c_str() : "-") + " " + std::to_string(code) + " " +
                         std::to_string(id) + "/" + std::to_string(group) + " " + object->name.c_str() + " " +
                         std::to_string(a) + " " + std::to_string(b));
    }
    std::vector<std::pair<std::string, QZ::FWindow::Component *>> panels;
    std::vector<std::string> events;
};

// Catches the state in fields instead of changing a menu item. set tells Enable(FALSE) apart from
// no call at all, and checked stays -1 until SetCheck is called.
class StateUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        enabled = on != FALSE;
        set = true;
    }
    void SetCheck(int check) override { checked = check; }
    bool enabled = false, set = false;
    int checked = -1;
};

bool enabledState(CMainFrame &frame, UINT command)
{
    StateUI ui;
    ui.m_nID = command;
    frame.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    // Without this check a command that no handler updated would look like a disabled one, since
    // enabled starts as false.
    EXPECT_TRUE(ui.set) << command;
    return ui.enabled;
}

// The skin-button commands fire the object found first in the tool panels
// as the "MGMenu" panel's event 40960; their states follow the object.
TEST(MainFrame, SkinButtonCommands)
{
    CWinApp app("skin button test");
    PanelDocWnd doc;
    new KeyObj(doc.panel("MGMenu"), "Background", 11, 1, false);
    new KeyObj(doc.panel("MGMenu"), "BitmapSize", 12, 1, false);
    // A second "BitmapSize", in a later panel. The expected event carries 12/1 and not 21/2, which
    // proves that "MGMenu" is searched first.
    new KeyObj(doc.panel("MTBar"), "BitmapSize", 21, 2, false);
    new KeyObj(doc.panel("TransmitBox"), "FileTemplate", 31, 301, false);
    auto *imode = new KeyObj(doc.panel("MEditTBox"), "IModeChar", 41, 2, false);
    new KeyObj(doc.panel("MEditTBox"), "MailTo", 42, 2, false);
    new KeyObj(doc.panel("MEditTBox"), "HyperLink", 43, 2, false);
    new KeyObj(doc.panel("editbar"), "insField", 51, 1, false); // not a tool panel
    currentDocWnd = &doc;
    CMainFrame frame;
    const struct {
        UINT command;
        const char *event; // none: no event
    } cases[] = {
        {32794, "MGMenu 40960 31/301 FileTemplate 0 0"}, {32796, "MGMenu 40960 12/1 BitmapSize 0 0"},
        {32797, "MGMenu 40960 11/1 Background 0 0"},     {32800, nullptr},
        {32801, "MGMenu 40960 42/2 MailTo 0 0"},         {32802, "MGMenu 40960 43/2 HyperLink 0 0"},
        {32803, "MGMenu 40960 41/2 IModeChar 0 0"},
    };
    for (const auto &c : cases) {
        doc.events.clear();
        EXPECT_TRUE(frame.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr)) << c.command;
        EXPECT_EQ(doc.events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.command;
    }
    EXPECT_TRUE(enabledState(frame, 32796));
    EXPECT_TRUE(enabledState(frame, 32803));
    // Disabling and hiding are tried one at a time, with the object enabled again in between, so
    // each is shown to switch the command off by itself.
    imode->setEnable(false);
    EXPECT_FALSE(enabledState(frame, 32803));
    imode->setEnable(true);
    imode->setVisible(false);
    EXPECT_FALSE(enabledState(frame, 32803));
    for (int mode : {0, 1, 2}) {
        // The object itself does not change here; mode 2 alone disables 32797. programMode is
        // global, so it is set back to 0 afterwards.
        programMode = mode;
        EXPECT_EQ(enabledState(frame, 32797), mode != 2) << mode;
    }
    programMode = 0;
    currentDocWnd = nullptr;
    EXPECT_FALSE(enabledState(frame, 32796));
    doc.events.clear();
    frame.OnCmdMsg(32796, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(doc.events.empty());
}

// While a panel's text field is edited the edit commands go to it as keys
// ("MGMenu" before "editbar"); otherwise their states follow the tool bar.
TEST(MainFrame, EditCommandsInATextField)
{
    CWinApp app("edit command test");
    PanelDocWnd doc;
    auto *subject = new KeyObj(doc.panel("editbar"), "Subject", 3, 0, true);
    auto *menuField = new KeyObj(doc.panel("MGMenu"), "Account", 7, 0, true);
    auto *copy = new KeyObj(doc.panel("MTBar"), "EditCopy", 2, 0, false);
    new KeyObj(doc.panel("MTBar"), "EditCut", 3, 0, false);
    auto *undo = new KeyObj(doc.panel("MTBar"), "EditUndo", 5, 0, false);
    new KeyObj(doc.panel("MTBar"), "EditRedo", 6, 0, false);
    // Both fields get their panel's focus now but are not edited yet, so the first part of the
    // test shows that focus alone sends no keys.
    doc.panel("editbar")->setFocusObj(subject, false);
    doc.panel("MGMenu")->setFocusObj(menuField, false);
    currentDocWnd = &doc;
    CMainFrame frame;

    // No field edited: nothing is typed; the states follow the tool bar.
    for (UINT command : {kEditClear, kEditCopy, kEditCut, kEditPaste, kEditSelectAll, kEditUndo, kEditRedo})
        frame.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(subject->keys.empty());
    EXPECT_TRUE(menuField->keys.empty());
    // Copy, cut, undo and redo have objects in the tool bar. Clear has none and is still enabled,
    // while paste and select all are off until a field is edited.
    const struct {
        UINT command;
        bool enabled;
    } idle[] = {{kEditCopy, true}, {kEditCut, true},  {kEditClear, true}, {kEditPaste, false},
                {kEditUndo, true}, {kEditRedo, true}, {kEditSelectAll, false}};
    for (const auto &c : idle)
        EXPECT_EQ(enabledState(frame, c.command), c.enabled) << c.command;
    // These two changes stay in force for the rest of the test, so the later table can show
    // whether the tool bar still counts.
    copy->setVisible(false);
    undo->setEnable(false);
    EXPECT_FALSE(enabledState(frame, kEditCopy));
    EXPECT_FALSE(enabledState(frame, kEditUndo));

    // The subject edited: each command reaches it once, as its key.
    subject->edited = true;
    // Clear arrives as a key press, 46 being the Delete key. The others arrive as control
    // characters, the letter's place in the alphabet: Ctrl+C is 3, Ctrl+X is 24, Ctrl+Z is 26.
    // Redo sends nothing.
    const struct {
        UINT command;
        const char *key; // none: nothing
    } keys[] = {{kEditClear, "down 46"}, {kEditCopy, "char 3"},      {kEditCut, "char 24"}, {kEditPaste, "char 22"},
                {kEditSelectAll, "char 1"}, {kEditUndo, "char 26"}, {kEditRedo, nullptr}};
    for (const auto &c : keys) {
        subject->keys.clear();
        frame.OnCmdMsg(c.command, CN_COMMAND, nullptr, nullptr);
        EXPECT_EQ(subject->keys, c.key ? std::vector<std::string>{c.key} : std::vector<std::string>{}) << c.command;
    }
    // Copy is enabled although its tool bar object is hidden, and redo is disabled although its
    // object is still on: during editing these states no longer follow the bar.
    const struct {
        UINT command;
        bool enabled;
    } editing[] = {{kEditCopy, true}, {kEditCut, true},   {kEditClear, true},    {kEditPaste, true},
                   {kEditUndo, false}, {kEditRedo, false}, {kEditSelectAll, true}};
    for (const auto &c : editing)
        EXPECT_EQ(enabledState(frame, c.command), c.enabled) << c.command;

    // A field of "MGMenu" edited as well: it comes first.
    menuField->edited = true;
    subject->keys.clear();
    // Both fields now want keys, but only one may get them, or a single command would act twice.
    frame.OnCmdMsg(kEditCopy, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(menuField->keys, std::vector<std::string>{"char 3"});
    EXPECT_TRUE(subject->keys.empty());
    currentDocWnd = nullptr;
}

// The palette command shows and hides the palette; its item is always
// enabled and checked while the palette shows.
TEST(MainFrame, PaletteCommandAndCheck)
{
    CWinApp app("palette test");
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                               nullptr));
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.m_partPalette.create(&owner));
        // The palette is created hidden, so the first command shows it, the second hides it and
        // the third shows it again.
        for (bool shown : {true, false, true}) {
            EXPECT_TRUE(frame.OnCmdMsg(32798, CN_COMMAND, nullptr, nullptr));
            EXPECT_EQ(frame.m_partPalette.IsWindowVisible() != FALSE, shown);
            StateUI ui;
            ui.m_nID = 32798;
            frame.OnCmdMsg(32798, CN_UPDATE_COMMAND_UI, &ui, nullptr);
            EXPECT_TRUE(ui.enabled);
            EXPECT_EQ(ui.checked, shown ? 1 : 0);
        }
        // Destroyed by hand while both the frame that holds it and its owner window still exist.
        frame.m_partPalette.DestroyWindow();
    }
    owner.DestroyWindow();
}

// "環境設定..." (32807) opens the settings dialog; cancelled, it leaves the
// settings as they were.
TEST(MainFrame, TheSettingsCommandOpensTheSettingsDialog)
{
    CWinApp app("settings test");
    const QZ::String server = mailSettings.smtpServer;
    std::atomic<bool> seen{false};
    // The command blocks while the modal dialog is open, so a second thread has to answer it and
    // must be running first. It looks every 25 ms, up to 400 times, for about ten seconds.
    std::thread answer([&] {
        for (int i = 0; i < 400 && !seen; ++i) {
            HWND dialog = DialogDriving::ownWindow("環境設定");
            if (!dialog) {
                ::Sleep(25);
                continue;
            }
            seen = true;
            ::Sleep(100);
            // A new server name is typed before the cancel; without a real edit, unchanged
            // settings would prove nothing.
            DialogDriving::type(::GetDlgItem(dialog, IDC_SMTP_SERVER), "typed.example.jp");
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    });
    {
        CMainFrame frame;
        EXPECT_TRUE(frame.OnCmdMsg(32807, CN_COMMAND, nullptr, nullptr));
    }
    // The thread uses seen by reference, so it must end before the test returns. If no dialog
    // came, the join waits until the attempts run out and the check below fails.
    answer.join();
    EXPECT_TRUE(seen);
    EXPECT_STREQ(mailSettings.smtpServer.c_str(), server.c_str());
}

// The program's accelerator table holds exactly these keys.
TEST(MainFrame, AcceleratorTable)
{
    HACCEL table = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128));
    ASSERT_TRUE(table);
    // With a null buffer the call copies nothing and returns the number of entries, which sizes
    // the vector for the second call.
    const int count = ::CopyAcceleratorTableA(table, nullptr, 0);
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    ::CopyAcceleratorTableA(table, entries.data(), count);
    ::DestroyAcceleratorTable(table);
    using Key = std::tuple<int, int, int>; // modifiers, key, command
    std::vector<Key> got;
    for (const ACCEL &a : entries) {
        EXPECT_TRUE(a.fVirt & FVIRTKEY) << a.key;
        // The mask keeps only Ctrl, Shift and Alt. The FVIRTKEY bit, checked just above, would
        // otherwise be part of the number and no entry would match.
        got.emplace_back(a.fVirt & (FCONTROL | FSHIFT | FALT), a.key, a.cmd);
    }
    // Several keys may share a command, as Ctrl+C and Ctrl+Insert do with 57634, so entries are
    // compared as whole triples.
    std::vector<Key> want = {
        {FCONTROL, 'A', 57642},      {FCONTROL, 'C', 57634},     {FCONTROL, VK_INSERT, 57634},
        {FCONTROL, 'N', 32772},      {FCONTROL, 'O', 32775},     {FCONTROL, 'S', 57603},
        {FCONTROL, 'T', 32794},      {FCONTROL, 'V', 57637},     {FSHIFT, VK_INSERT, 57637},
        {FCONTROL, 'X', 57635},      {FSHIFT, VK_DELETE, 57635}, {FCONTROL, 'Y', 57644},
        {FCONTROL, 'Z', 57643},      {FALT, VK_BACK, 57643},     {0, VK_APPS, 32806},
        {FSHIFT, VK_F10, 32806},     {0, VK_F1, 57670},          {FSHIFT, VK_F1, 57669},
        {0, VK_F6, 57680},           {FSHIFT, VK_F6, 57681},
    };
    // Sorting both lists makes the order in the resource irrelevant, while a missing, extra or
    // doubled entry still fails the comparison.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

} // namespace
