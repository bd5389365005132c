// The window layer under Wine: a frame from resources with a Japanese menu
// and accelerators, command routing through a child, the frame and the
// application, the idle update of menu items, a modal dialog from a template
// driven by posted messages, the profile, and exceptions stopped at the
// window procedures; the pump's idle run between timer ticks. Leaves frame.png
// and dialog.png in the build tree.
#include "platform/mfc/win32/AfxWin.h"
#include "platform/mfc/win32/MiniFrameWnd.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/mfc/ui/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Shift-JIS bytes of the resource texts, from an independent encoder
// (Python's cp932 codec), not from the compiler or windres.
const char kFileMenu[] = "\x83\x74\x83\x40\x83\x43\x83\x8b(&F)";                       // ファイル(&F)
const char kOpenItem[] = "\x8a\x4a\x82\xad(&O)\tCtrl+O";                              // 開く(&O)\tCtrl+O
// Starts with the bytes 0x95 0x5c; the second is the ASCII backslash, so the text is damaged by
// code that does not treat the two as one character.
const char kViewMenu[] = "\x95\x5c\x8e\xa6(&V)";                                       // 表示(&V)
const char kToolbarItem[] = "\x83\x63\x81\x5b\x83\x8b\x83\x6f\x81\x5b(&T)";            // ツールバー(&T)
const char kTitle[] = "\x95\x5c\x8e\xa6\x83\x65\x83\x58\x83\x67";                      // 表示テスト
const char kPaneText[] = "\x8e\x71\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45";           // 子ウィンドウ
const char kDialogCaption[] = "\x90\xdd\x92\xe8";                                      // 設定
const char kNameLabel[] = "\x96\xbc\x91\x4f(&N):";                                     // 名前(&N):
const char kShowCheck[] = "\x95\x5c\x8e\xa6\x82\xb7\x82\xe9";                          // 表示する
const char kCancel[] = "\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";                     // キャンセル
// A single character of two bytes, the second a backslash. It serves as the dialog's first text
// and as a profile value.
const char kHyo[] = "\x95\x5c";                                                        // 表

// Returns the item's text, or an empty string when there is none. The flags say whether the item
// number is a position or a command id.
std::string menuText(HMENU menu, UINT item, UINT flags)
{
    char buf[256];
    const int n = ::GetMenuStringA(menu, item, buf, sizeof buf, flags);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string windowText(HWND h)
{
    char buf[256];
    const int n = ::GetWindowTextA(h, buf, sizeof buf);
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

class CTestApp;
// Lets the frame and the pane report to the running test's application. The constructor sets it
// and nothing resets it, so it may be used only while that application lives.
CTestApp *theTestApp = nullptr;

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("QzMfcUiTest") { theTestApp = this; }

    // Runs one step of the script whenever the base class has finished its idle work, and ends the
    // program when none is left. Messages posted by a step are handled before the next idle call,
    // so the following step sees their results.
    BOOL OnIdle(LONG count) override
    {
        if (CWinApp::OnIdle(count))
            return TRUE;
        // Idle and cleaned up: the next step of the script.
        if (!steps.empty()) {
            // Copied and taken off first: a step that ran a loop of its own would otherwise be
            // started again from inside itself.
            auto step = steps.front();
            steps.erase(steps.begin());
            step();
            return TRUE;
        }
        ::PostQuitMessage(0);
        return FALSE;
    }
    // Called with an exception that left a message handler. It keeps the class and the message for
    // the checks and gives the message's result: -1 refuses a window at WM_CREATE, 0 goes back for
    // the others.
    LRESULT ProcessWndProcException(CException *e, const MSG *msg) override
    {
        caught.push_back(e->GetRuntimeClass()->m_lpszClassName);
        caughtMessages.push_back(msg->message);
        return msg->message == WM_CREATE ? -1 : 0;
    }
    // Shows nothing and keeps the text; the frame test expects that no box came up at all.
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        boxes.push_back(prompt);
        return IDOK;
    }
    // Notes that the pump got as far as the regular end of the program.
    int ExitInstance() override
    {
        exited = true;
        return CWinApp::ExitInstance();
    }

    void OnAppCommand() { handled.push_back("app"); }
    // The application stands last on the route. This entry and the next appear only if the frame
    // or the pane failed to take its own command.
    void OnFrameCommandAtApp() { handled.push_back("app:frame"); }
    void OnPaneCommandAtApp() { handled.push_back("app:pane"); }

    std::vector<std::function<void()>> steps;
    std::vector<std::string> handled;
    // Filled together with the list of messages below: entry n of both belongs to the same
    // exception.
    std::vector<std::string> caught;
    std::vector<UINT> caughtMessages;
    std::vector<std::string> boxes;
    bool exited = false;
    // What the frame's dialog command saw (the frame deletes itself).
    INT_PTR dialogResult = 0;
    CString dialogName;
    // Starts at -1, which the check box cannot give, so a dialog that did not run is noticed.
    int dialogShow = -1;
    bool dialogShot = false;
    std::string dialogCaption, dialogLabel, dialogCheck, dialogCancel;
    INT_PTR failingResult = 0;

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_CMD_APP, OnAppCommand)
ON_COMMAND(ID_CMD_FRAME, OnFrameCommandAtApp)
ON_COMMAND(ID_CMD_PANE, OnPaneCommandAtApp)
END_MESSAGE_MAP()

class CPane : public CWnd {
public:
    void OnPaneCommand() { theTestApp->handled.push_back("pane"); }
    // The paint context has to be created even if nothing is drawn, since it marks the area as
    // painted; without that WM_PAINT would keep coming.
    void OnPaint()
    {
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 255, 224));
        CFont font;
        // The size is in tenths of a point, so 140 is 14 points.
        font.CreatePointFont(140, "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", &dc); // ＭＳ Ｐゴシック
        CFont *old = dc.SelectObject(&font);
        CString text;
        text.LoadString(IDS_PANE_TEXT);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(16, 16, text);
        // The font is declared after the context and destroyed before it, so it must be out of the
        // context by then.
        dc.SelectObject(old);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPane, CWnd)
ON_COMMAND(ID_CMD_PANE, OnPaneCommand)
ON_WM_PAINT()
END_MESSAGE_MAP()

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CWnd *parent) : CDialog(IDD_SETTINGS, parent) {}

    // The base class goes first because it fills the controls from the members. The input is only
    // posted, so it is handled once the dialog's own loop runs.
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Type at the end of the edit, tick the box, then wait for idle.
        HWND edit = ::GetDlgItem(m_hWnd, IDC_NAME);
        // The edit already holds the first name, so the selection is put behind it and the two
        // letters are added to the text instead of replacing it.
        const int len = ::GetWindowTextLengthA(edit);
        ::PostMessageA(edit, EM_SETSEL, len, len);
        ::PostMessageA(edit, WM_CHAR, 'A', 1);
        ::PostMessageA(edit, WM_CHAR, 'B', 1);
        ::PostMessageA(::GetDlgItem(m_hWnd, IDC_SHOW), BM_CLICK, 0, 0);
        return TRUE;
    }
    // Runs in both directions, to the controls at the start and back on OK. The length check
    // follows the exchange of the same field; the final text has 4 bytes, well under the limit of
    // 20.
    void DoDataExchange(CDataExchange *dx) override
    {
        DDX_Text(dx, IDC_NAME, m_strName);
        DDV_MaxChars(dx, m_strName, 20);
        DDX_Check(dx, IDC_SHOW, m_bShow);
    }
    // Called by the dialog's loop while it is idle. Counts 0 and 1 return TRUE to ask for more; at
    // count 2 the typed input has been handled, so the texts are read, the picture is taken and OK
    // is posted. After that it asks for no further calls.
    LRESULT OnKickIdle(WPARAM, LPARAM count)
    {
        if (count < 2 || done)
            return !done;
        done = true;
        caption = windowText(m_hWnd);
        label = windowText(::GetDlgItem(m_hWnd, IDC_NAME_LABEL));
        check = windowText(::GetDlgItem(m_hWnd, IDC_SHOW));
        cancel = windowText(::GetDlgItem(m_hWnd, IDCANCEL));
        shot = QZTest::screenshot("dialog.png", m_hWnd);
        PostMessage(WM_COMMAND, IDOK);
        return FALSE;
    }

    // The name the edit starts with; the typed A and B come behind it.
    CString m_strName = kHyo;
    int m_bShow = 0;
    bool done = false;
    bool shot = false;
    std::string caption, label, check, cancel;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

// A dialog whose set-up throws: the dialog procedure stops the exception.
class CFailingDlg : public CDialog {
public:
    explicit CFailingDlg(CWnd *parent) : CDialog(IDD_SETTINGS, parent) {}
    // An int is thrown, not a pointer to an exception object. The test expects it to reach the
    // application as a plain CException under WM_INITDIALOG, and DoModal to return -1.
    BOOL OnInitDialog() override { throw 100005; } // as the framework throws its errors by value
};

// The main window of the routing test. It is deleted together with its window, so what the test
// checks afterwards is stored in the application or copied out by a step.
class CTestFrame : public CFrameWnd {
public:
    CPane pane;
    BOOL toolbar = TRUE;
    int disabledRuns = 0;

    // The child first, then the frame's own road (frame, application).
    BOOL OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) override
    {
        // Commands can be routed before the pane has a window and after it lost it, hence the
        // check of its handle.
        if (pane.m_hWnd && pane.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }

    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        CRect r;
        GetClientRect(&r);
        // The pane is created inside WM_CREATE; if it fails, the -1 refuses the frame as well.
        return pane.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, this, 1) ? 0 : -1;
    }
    void OnSize(UINT type, int cx, int cy)
    {
        CFrameWnd::OnSize(type, cx, cy);
        // The frame gets size messages before the pane exists.
        if (pane.m_hWnd)
            pane.MoveWindow(0, 0, cx, cy);
    }
    // Bound to the pane's command as well. The pane is asked first, so a second "frame" in place
    // of "pane" would show a wrong order.
    void OnFrameCommand() { theTestApp->handled.push_back("frame"); }
    // Counts the runs of a command that its update handler keeps disabled; the count must stay 0.
    void OnDisabledCommand() { ++disabledRuns; }
    void OnUpdateDisabled(CCmdUI *ui) { ui->Enable(FALSE); }
    void OnUpdateToolbar(CCmdUI *ui) { ui->SetCheck(toolbar); }
    // The exception leaves the handler, has to be stopped at the window procedure and is expected
    // as the first one caught, under WM_COMMAND.
    void OnThrow() { throw new CFileException(CFileException::accessDenied, 5, "x.bin"); }
    // Shows the settings dialog, copies its results to the application because the dialog object
    // ends with this function, then runs the failing one.
    void OnDialog()
    {
        CTestApp &a = *theTestApp;
        CSettingsDlg dlg(this);
        a.dialogResult = dlg.DoModal();
        a.dialogName = dlg.m_strName;
        a.dialogShow = dlg.m_bShow;
        a.dialogShot = dlg.shot;
        a.dialogCaption = dlg.caption;
        a.dialogLabel = dlg.label;
        a.dialogCheck = dlg.check;
        a.dialogCancel = dlg.cancel;
        CFailingDlg failing(this);
        a.failingResult = failing.DoModal();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_COMMAND(ID_CMD_FRAME, OnFrameCommand)
ON_COMMAND(ID_CMD_PANE, OnFrameCommand)
ON_COMMAND(ID_CMD_DISABLED, OnDisabledCommand)
ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR_ITEM, OnUpdateToolbar)
ON_COMMAND(ID_CMD_THROW, OnThrow)
ON_COMMAND(ID_CMD_DIALOG, OnDialog)
END_MESSAGE_MAP()

void postKey(HWND h, UINT vk)
{
    ::PostMessageA(h, WM_KEYDOWN, vk, 1);
    ::PostMessageA(h, WM_KEYUP, vk, 0xC0000001);
}

// Three steps run inside the pump: read the menu and post commands, look at what they did and open
// the dialog, close the frame. The checks follow when the program has ended.
TEST(Ui, FrameMenuRoutingIdleUpdateDialogAndProfile)
{
    CTestApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    CTestFrame *frame = new CTestFrame; // deletes itself when its window goes
    ASSERT_TRUE(frame->LoadFrame(IDR_TESTFRAME, WS_OVERLAPPEDWINDOW));
    // The idle update and the end of the program both depend on which window is the main one.
    app.m_pMainWnd = frame;
    frame->SetWindowPos(nullptr, 40, 40, 640, 400, SWP_NOZORDER);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->UpdateWindow();
    // After the pump the frame object is gone and only this handle can still be asked about.
    HWND hFrame = frame->m_hWnd;
    EXPECT_EQ(AfxGetMainWnd(), frame);
    EXPECT_EQ(CWnd::FromHandle(hFrame), frame);

    // Results read inside the pump, checked after it.
    std::string fileMenu, openItem, viewMenu, toolbarItem, title;
    UINT toolbarState = 0, greyState = 0, disabledState = 0;
    bool frameShot = false;
    std::vector<std::string> afterCommands;
    // Starts at -1, so that a 0 proves the second step looked.
    int disabledRunsAfterKey = -1;

    app.steps.push_back([&] {
        HMENU menu = ::GetMenu(hFrame);
        fileMenu = menuText(menu, 0, MF_BYPOSITION);
        viewMenu = menuText(menu, 1, MF_BYPOSITION);
        openItem = menuText(menu, ID_FILE_OPEN_ITEM, MF_BYCOMMAND);
        toolbarItem = menuText(menu, ID_VIEW_TOOLBAR_ITEM, MF_BYCOMMAND);
        title = windowText(hFrame);
        // Set by the idle update before this step ran.
        toolbarState = ::GetMenuState(menu, ID_VIEW_TOOLBAR_ITEM, MF_BYCOMMAND);
        greyState = ::GetMenuState(menu, ID_GREY_ITEM, MF_BYCOMMAND);
        disabledState = ::GetMenuState(menu, ID_CMD_DISABLED, MF_BYCOMMAND);
        frameShot = QZTest::screenshot("frame.png", hFrame);
        // Commands from the menu, and accelerators through PreTranslateMessage.
        ::PostMessageA(hFrame, WM_COMMAND, ID_CMD_PANE, 0);
        ::PostMessageA(hFrame, WM_COMMAND, ID_CMD_FRAME, 0);
        ::PostMessageA(hFrame, WM_COMMAND, ID_CMD_APP, 0);
        // Keys must be posted: accelerators are translated as messages are taken from the queue,
        // which a sent message bypasses.
        postKey(hFrame, VK_F5); // -> ID_CMD_FRAME
        postKey(hFrame, VK_F6); // -> ID_CMD_DISABLED, greyed: must not run
        ::PostMessageA(hFrame, WM_COMMAND, ID_CMD_DISABLED, 0);
        ::PostMessageA(hFrame, WM_COMMAND, ID_CMD_THROW, 0);
    });
    // The list is copied before the dialog command is posted, so it holds the results of the first
    // step only.
    app.steps.push_back([&] {
        afterCommands = app.handled;
        disabledRunsAfterKey = frame->disabledRuns;
        ::PostMessageA(hFrame, WM_COMMAND, ID_CMD_DIALOG, 0);
    });
    // Closing the main window is the last thing to do; with the script empty the next idle call
    // would quit too.
    app.steps.push_back([&] { ::PostMessageA(hFrame, WM_CLOSE, 0, 0); });

    const int code = app.Run();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(app.exited);
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(app.m_pMainWnd, nullptr);

    EXPECT_EQ(fileMenu, kFileMenu);
    EXPECT_EQ(viewMenu, kViewMenu);
    EXPECT_EQ(openItem, kOpenItem);
    EXPECT_EQ(toolbarItem, kToolbarItem);
    EXPECT_EQ(title, kTitle);
    EXPECT_TRUE(toolbarState & MF_CHECKED);
    EXPECT_TRUE(greyState & MF_GRAYED);     // no handler anywhere
    EXPECT_TRUE(disabledState & MF_GRAYED); // its update handler disables it
    EXPECT_EQ(frameShot, QZTest::screenshotsWanted());

    // The commands for pane, frame and application give the first three entries and F5 the fourth.
    // The disabled command was asked for by key and by message and adds nothing.
    const std::vector<std::string> expected = {"pane", "frame", "app", "frame"};
    EXPECT_EQ(afterCommands, expected);
    EXPECT_EQ(disabledRunsAfterKey, 0);
    // One exception from the frame's command and one from the failing dialog.
    ASSERT_EQ(app.caught.size(), 2u);
    EXPECT_EQ(app.caught[0], "CFileException");
    EXPECT_EQ(app.caughtMessages[0], static_cast<UINT>(WM_COMMAND));
    // The value thrown out of OnInitDialog, stopped in the dialog procedure.
    EXPECT_EQ(app.caught[1], "CException");
    EXPECT_EQ(app.caughtMessages[1], static_cast<UINT>(WM_INITDIALOG));

    // The modal dialog, driven by posted messages, and its exchanged values.
    EXPECT_EQ(app.dialogResult, IDOK);
    // Split in two because A and B are hexadecimal digits and would be read as part of the escape.
    EXPECT_STREQ(app.dialogName, "\x95\x5c" "AB");
    EXPECT_EQ(app.dialogShow, 1);
    EXPECT_EQ(app.dialogCaption, kDialogCaption);
    EXPECT_EQ(app.dialogLabel, kNameLabel);
    EXPECT_EQ(app.dialogCheck, kShowCheck);
    EXPECT_EQ(app.dialogCancel, kCancel);
    EXPECT_EQ(app.dialogShot, QZTest::screenshotsWanted());
    EXPECT_EQ(app.failingResult, -1);
    // Both exceptions went to the application's handler, so nothing was shown to the user.
    EXPECT_TRUE(app.boxes.empty());
}

// ---- message map entries and reflection --------------------------------------------

enum { IDC_PLAIN = 3001, IDC_REFLECT = 3002, IDC_CHILD = 3003 };
// The number is given out by the system at run time, so the message map below refers to this
// variable instead of a constant.
const UINT g_registered = ::RegisterWindowMessageA("QzMfcUiTest.Registered");

class CReflectButton : public CButton {
public:
    int clicks = 0;
    // Runs in the button itself: the notification goes to the parent, which offers it to the
    // control that sent it before its own map.
    void OnReflectedClick() { ++clicks; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class CNotifyChild : public CWnd {
public:
    int clicks = 0, doubles = 0;
    // Counts as handled, so the parent's own entry must not run; the 7 goes back to the sender.
    void OnClick(NMHDR *, LRESULT *result)
    {
        ++clicks;
        *result = 7;
    }
    // Returning FALSE passes the notification on, and the parent's handler then sets the result.
    BOOL OnDouble(NMHDR *, LRESULT *)
    {
        ++doubles;
        return FALSE; // the parent sees it too
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotifyChild, CWnd)
ON_NOTIFY_REFLECT(NM_CLICK, OnClick)
ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDouble)
END_MESSAGE_MAP()

class CMapParent : public CWnd {
public:
    std::vector<std::string> seen;
    void OnPlain() { seen.push_back("plain"); }
    // Must not appear in the list: the button has already taken its own click.
    void OnReflectAtParent() { seen.push_back("reflect-at-parent"); }
    // One handler for the ids 2000 to 2009, both ends included; it is told which one came.
    void OnRange(UINT id) { seen.push_back("range " + std::to_string(id)); }
    void OnChildClick(NMHDR *, LRESULT *) { seen.push_back("click-at-parent"); }
    void OnChildDouble(NMHDR *n, LRESULT *result)
    {
        seen.push_back("double-at-parent " + std::to_string(n->idFrom));
        *result = 9;
    }
    LRESULT OnApp(WPARAM w, LPARAM l)
    {
        seen.push_back("app " + std::to_string(w) + " " + std::to_string(l));
        return 42;
    }
    LRESULT OnRegistered(WPARAM, LPARAM) { return 43; }
    // Throws out of a sent message. The sender gets 0 and the application records the exception.
    LRESULT OnThrowing(WPARAM, LPARAM) { throw new CNotSupportedException; }
    void OnTimer(UINT_PTR id) { seen.push_back("timer " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMapParent, CWnd)
ON_BN_CLICKED(IDC_PLAIN, OnPlain)
ON_BN_CLICKED(IDC_REFLECT, OnReflectAtParent)
ON_COMMAND_RANGE(2000, 2009, OnRange)
ON_NOTIFY(NM_CLICK, IDC_CHILD, OnChildClick)
ON_NOTIFY(NM_DBLCLK, IDC_CHILD, OnChildDouble)
ON_MESSAGE(WM_APP + 5, OnApp)
ON_MESSAGE(WM_APP + 6, OnThrowing)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST(Ui, MessageMapEntriesAndReflection)
{
    CTestApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    CMapParent parent;
    // A popup that is not shown. The test needs no pump, because its messages are sent and handled
    // at once.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "map", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CButton plain;
    CReflectButton reflect;
    CNotifyChild child;
    ASSERT_TRUE(plain.Create("plain", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 50, 20), &parent, IDC_PLAIN));
    ASSERT_TRUE(reflect.Create("reflect", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(60, 0, 110, 20), &parent,
                               IDC_REFLECT));
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 50), &parent, IDC_CHILD));
    EXPECT_EQ(CWnd::FromHandlePermanent(plain.m_hWnd), &plain);
    // The lookup must give back the button object made here, not a temporary one for the same
    // handle.
    EXPECT_EQ(parent.GetDlgItem(IDC_REFLECT), &reflect);

    plain.SendMessage(BM_CLICK);
    reflect.SendMessage(BM_CLICK); // handled by the button itself
    parent.SendMessage(WM_COMMAND, 2003, 0);
    parent.SendMessage(WM_COMMAND, 2010, 0); // outside the range
    // The fields are the sending window, its id and the notification code.
    NMHDR n = {child.m_hWnd, IDC_CHILD, static_cast<UINT>(NM_CLICK)};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, reinterpret_cast<LPARAM>(&n)), 7);
    n.code = static_cast<UINT>(NM_DBLCLK);
    // The child returned FALSE, so the parent ran too and its 9 is the result.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, IDC_CHILD, reinterpret_cast<LPARAM>(&n)), 9);
    EXPECT_EQ(parent.SendMessage(WM_APP + 5, 1, 2), 42);
    EXPECT_EQ(parent.SendMessage(g_registered), 43);
    EXPECT_EQ(parent.SendMessage(WM_APP + 6), 0); // the exception stops at the procedure
    parent.SendMessage(WM_TIMER, 77);

    EXPECT_EQ(reflect.clicks, 1);
    EXPECT_EQ(child.clicks, 1);
    EXPECT_EQ(child.doubles, 1);
    // Missing on purpose are the reflected button's click, the child's single click and command
    // 2010, which lies just past the range.
    const std::vector<std::string> expected = {"plain", "range 2003", "double-at-parent 3003", "app 1 2", "timer 77"};
    EXPECT_EQ(parent.seen, expected);
    ASSERT_EQ(app.caught.size(), 1u);
    EXPECT_EQ(app.caught[0], "CNotSupportedException");

    // A window made elsewhere, subclassed: its messages reach our map.
    HWND other = ::CreateWindowExA(0, "STATIC", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CMapParent sub;
    // From here on the messages of a plain system control go through the map of this object.
    ASSERT_TRUE(sub.SubclassWindow(other));
    EXPECT_EQ(sub.SendMessage(WM_APP + 5, 3, 4), 42);
    EXPECT_EQ(sub.UnsubclassWindow(), other);
    // After the release the control's own procedure answers with 0, and the object's list stays at
    // one entry.
    EXPECT_EQ(::SendMessageA(other, WM_APP + 5, 3, 4), 0);
    ::DestroyWindow(other);
    EXPECT_EQ(sub.seen.size(), 1u);
    // Destroying the parent destroys the children, and the handle in each object must be cleared
    // with them.
    parent.DestroyWindow();
    EXPECT_EQ(parent.m_hWnd, nullptr);
    EXPECT_EQ(plain.m_hWnd, nullptr);
}

UINT __cdecl storeFive(LPVOID p)
{
    *static_cast<int *>(p) = 5;
    return 7;
}

// Lets an exception leave the thread function; the entry of the thread has to stop it.
UINT __cdecl throwOut(LPVOID)
{
    throw new CFileException(CFileException::diskFull);
}

TEST(Ui, WorkerThreadsStartSuspendedAndStopExceptionsAtTheirEntry)
{
    int value = 0;
    // Started suspended, so the object can be set up before the thread is able to run or finish.
    CWinThread *t = AfxBeginThread(storeFive, &value, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    // The test still needs the object and its handle after the thread has ended, so it keeps the
    // object and deletes it itself.
    t->m_bAutoDelete = FALSE;
    ::Sleep(50);
    EXPECT_EQ(value, 0); // still suspended
    t->ResumeThread();
    // Waits at most ten seconds, so a thread that hangs fails the test instead of blocking it.
    ASSERT_EQ(::WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);

    DWORD code = 0;
    ::GetExitCodeThread(t->m_hThread, &code);
    // The thread function's return value becomes the exit code.
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(value, 5);
    delete t;

    CWinThread *bad = AfxBeginThread(throwOut, nullptr, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(bad, nullptr);
    bad->m_bAutoDelete = FALSE;
    bad->ResumeThread();
    ASSERT_EQ(::WaitForSingleObject(bad->m_hThread, 10000), WAIT_OBJECT_0);
    ::GetExitCodeThread(bad->m_hThread, &code);
    // A thread ended by an exception reports -1, and the process goes on.
    EXPECT_EQ(code, static_cast<DWORD>(-1));
    delete bad;
}

TEST(Ui, StringResourcesAndProfile)
{
    CTestApp app;
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
    CString pane;
    ASSERT_TRUE(pane.LoadString(IDS_PANE_TEXT));
    EXPECT_STREQ(pane, kPaneText);
    CString title;
    // Given a number, the function loads that string resource as the format text. This one has two
    // parts, the window title and a second name, divided by a line break.
    title.Format(IDR_TESTFRAME);
    EXPECT_STREQ(title, "\x95\x5c\x8e\xa6\x83\x65\x83\x58\x83\x67\n\x83\x65\x83\x58\x83\x67");
    EXPECT_FALSE(CString().LoadString(4321));

    // Moves the profile from an ini file to the registry; the calls below go there.
    app.SetRegistryKey("QzMfcTest");
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Count", 42));
    // The default differs from the stored 42, so a read that fell back on it would be seen. The
    // missing entry below has to return it.
    EXPECT_EQ(app.GetProfileInt("Settings", "Count", 7), 42u);
    EXPECT_EQ(app.GetProfileInt("Settings", "Missing", 7), 7u);
    EXPECT_TRUE(app.WriteProfileString("Settings", "Name", kHyo));
    EXPECT_STREQ(app.GetProfileString("Settings", "Name"), kHyo);
    // Where it went: HKCU\Software\<key>\<application>\<section>.
    HKEY key = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QzMfcTest\\QzMfcUiTest\\Settings", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    // The size goes in as the room available, 4 bytes, and comes back as the bytes read.
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(::RegQueryValueExA(key, "Count", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 42u);
    ::RegCloseKey(key);
}

TEST(Ui, RecordingDCLogsEachCallWithoutADevice)
{
    // No device is attached, so the drawing calls can only be logged.
    CDC dc;
    dc.StartRecording();
    dc.SetROP2(R2_NOT);
    dc.MoveTo(1, 2);
    dc.LineTo(3, 4);
    const POINT pts[] = {{0, 0}, {5, 0}, {5, 5}};
    dc.Polygon(pts, 3);
    dc.FillSolidRect(0, 0, 4, 2, RGB(255, 0, 0));
    dc.SelectStockObject(NULL_BRUSH);
    // The arguments are logged as numbers: R2_NOT is 6 and NULL_BRUSH is 5. Red reads 0000FF
    // because a COLORREF keeps red in its lowest byte.
    const std::vector<std::string> expected = {
        "SetROP2 6", "MoveTo 1 2", "LineTo 3 4", "Polygon 0,0 5,0 5,5", "FillSolidRect 0 0 4 2 0000FF",
        "SelectStockObject 5"};
    EXPECT_EQ(dc.GetRecording(), expected);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);

    // With a device the calls draw as well.
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    // A new memory context holds a one-pixel monochrome bitmap, so a 32-bit one is needed for the
    // colour to come back.
    ASSERT_TRUE(bmp.CreateBitmap(8, 8, 1, 32, nullptr));
    CBitmap *old = mem.SelectObject(&bmp);
    mem.StartRecording();
    mem.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 255));
    EXPECT_EQ(mem.GetPixel(3, 3), RGB(0, 0, 255));
    // Only the fill is logged; reading the pixel adds no entry.
    EXPECT_EQ(mem.GetRecording().size(), 1u);
    // The bitmap is destroyed before the context and must not be selected in it by then.
    mem.SelectObject(old);
}

} // namespace

namespace {

// Counts the living objects, so the test can see the deletion without touching the deleted frame.
struct CountedMiniFrame : CMiniFrameWnd {
    static int alive;
    CountedMiniFrame() { ++alive; }
    ~CountedMiniFrame() override { --alive; }
};
int CountedMiniFrame::alive = 0;

} // namespace

TEST(Ui, MiniFrameKeepsItsBehaviourBitsAndDeletesItself)
{
    // The class must be creatable from its runtime information alone, as the framework creates
    // windows by class.
    CObject *made = RUNTIME_CLASS(CMiniFrameWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    delete made;

    auto *frame = new CountedMiniFrame;
    ASSERT_TRUE(frame->Create(nullptr, "PopTest", WS_POPUP | WS_CLIPCHILDREN | MFS_SYNCACTIVE | MFS_THICKFRAME |
                                                     MFS_MOVEFRAME,
                              CRect(10, 20, 258, 235), nullptr));
    HWND wnd = frame->m_hWnd;
    // The behaviour bits are passed in the same word as the window style. They must be kept in the
    // object and taken out of the real style, which is checked next.
    EXPECT_EQ(frame->m_miniStyle, static_cast<DWORD>(MFS_SYNCACTIVE | MFS_THICKFRAME | MFS_MOVEFRAME));
    const LONG style = ::GetWindowLongA(wnd, GWL_STYLE);
    EXPECT_EQ(style & CMiniFrameWnd::kMiniStyles, 0);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(::GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT r;
    ::GetWindowRect(wnd, &r);
    // The rectangle gives left, top, right and bottom: 258 - 10 = 248 wide and 235 - 20 = 215
    // high.
    EXPECT_EQ(r.right - r.left, 248);
    EXPECT_EQ(r.bottom - r.top, 215);
    char title[32] = {};
    ::GetWindowTextA(wnd, title, sizeof title);
    EXPECT_STREQ(title, "PopTest");
    EXPECT_EQ(CountedMiniFrame::alive, 1);
    // The pointer is invalid after this call; the checks below use the counter and the saved
    // handle.
    frame->DestroyWindow();
    EXPECT_EQ(CountedMiniFrame::alive, 0) << "the frame deletes itself with its window";
    EXPECT_FALSE(::IsWindow(wnd));
}

namespace {

// A frame that refuses its creation at one message. Its storage outlives
// its delete, filled with 0xDD, so that a write after the delete shows.
struct RefusingFrame : CFrameWnd {
    static UINT refuseAt;
    static int deleted;
    static void *block;
    static size_t blockSize;
    // Remembers the block and its size, because the test looks at the memory after the object is
    // gone.
    static void *operator new(size_t n)
    {
        blockSize = n;
        return block = ::operator new(n);
    }
    // Fills the block instead of freeing it. The test frees it after its look, so reading it there
    // is still allowed.
    static void operator delete(void *p, size_t n)
    {
        std::memset(p, 0xDD, n);
        ++deleted;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The two creation messages say no in different ways: WM_CREATE with -1 and WM_NCCREATE
        // with FALSE.
        if (message == refuseAt)
            return message == WM_CREATE ? -1 : FALSE;
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};
UINT RefusingFrame::refuseAt = 0;
int RefusingFrame::deleted = 0;
void *RefusingFrame::block = nullptr;
size_t RefusingFrame::blockSize = 0;

} // namespace

// A frame deletes itself when its window goes; a window refused during its
// creation goes before the creation returns, which then leaves the object
// alone.
TEST(Ui, AFrameRefusedDuringItsCreationDeletesItselfAndIsNotTouchedAfter)
{
    // The window ends at a different point in the two cases, before and after its non-client part
    // exists; in both the frame must be deleted exactly once.
    for (UINT refuse : {static_cast<UINT>(WM_NCCREATE), static_cast<UINT>(WM_CREATE)}) {
        RefusingFrame::refuseAt = refuse;
        RefusingFrame::deleted = 0;
        auto *frame = new RefusingFrame;
        // Copied before the creation, after which the frame pointer may no longer be used.
        void *const block = RefusingFrame::block;
        const size_t size = RefusingFrame::blockSize;
        EXPECT_FALSE(frame->Create(nullptr, "Refused", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr))
            << refuse;
        EXPECT_EQ(RefusingFrame::deleted, 1) << refuse;
        const auto *bytes = static_cast<const unsigned char *>(block);
        // One byte that is not 0xDD means the framework wrote to the object after deleting it.
        EXPECT_EQ(static_cast<size_t>(std::count(bytes, bytes + size, 0xDD)), size)
            << refuse << ": written after its delete";
        ::operator delete(block);
    }
}

namespace {

// ---- a message to every descendant ---------------------------------------------------

// Windows of ours that note each WM_APP + 9 they get.
std::vector<HWND> g_reached;

class CNotingWnd : public CWnd {
public:
    // Notes the handle, so the list shows both which windows were reached and in what order.
    LRESULT OnNote(WPARAM, LPARAM)
    {
        g_reached.push_back(m_hWnd);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotingWnd, CWnd)
ON_MESSAGE(WM_APP + 9, OnNote)
END_MESSAGE_MAP()

// The order a walk from child to sibling reaches the descendants in: each
// child before its own children.
void walkDescendants(HWND parent, std::vector<HWND> &out)
{
    // Starts at the topmost child and follows the stacking order down. The child is added before
    // the call goes into it, which puts parents ahead of their children.
    for (HWND child = ::GetTopWindow(parent); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        out.push_back(child);
        walkDescendants(child, out);
    }
}

TEST(Ui, MessageToDescendantsReachesEachChildBeforeItsChildren)
{
    // The tree: top holds a, b and a plain window; a holds a1 and a2, and the plain window holds
    // c1.
    CNotingWnd top, a, a1, a2, b, c1;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "top", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    const auto child = [](CNotingWnd &w, HWND parent, UINT id) {
        return w.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50),
                          CWnd::FromHandle(parent), id) != FALSE;
    };
    ASSERT_TRUE(child(a, top.m_hWnd, 1));
    ASSERT_TRUE(child(a1, a.m_hWnd, 11));
    ASSERT_TRUE(child(a2, a.m_hWnd, 12));
    ASSERT_TRUE(child(b, top.m_hWnd, 2));
    // A window that is not ours, holding one of ours.
    HWND plain = ::CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top.m_hWnd,
                                 reinterpret_cast<HMENU>(3), ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(child(c1, plain, 31));

    std::vector<HWND> all;
    // The expected order is read from the windows themselves, so the test does not depend on where
    // a new sibling is placed.
    walkDescendants(top.m_hWnd, all);
    std::vector<HWND> ours, direct;
    for (HWND h : all)
        if (h != plain)
            ours.push_back(h);
    for (HWND h = ::GetTopWindow(top.m_hWnd); h; h = ::GetWindow(h, GW_HWNDNEXT))
        if (h != plain)
            direct.push_back(h);
    // Those are a, a1, a2, b and c1; top is the sender and is not among its own descendants.
    ASSERT_EQ(ours.size(), 5u);

    // Deep, ours only: every window of ours in the walk's order, the one
    // below the plain window too.
    g_reached.clear();
    // The last two arguments say whether to go below the direct children and whether to reach only
    // windows that have an object of ours.
    top.SendMessageToDescendants(WM_APP + 9, 0, 0, TRUE, TRUE);
    EXPECT_EQ(g_reached, ours);
    // Deep to every window: the plain one too, and what lies below it.
    g_reached.clear();
    top.SendMessageToDescendants(WM_APP + 9, 0, 0, TRUE, FALSE);
    // The same list as before, because the plain window has no handler that notes it. The window
    // texts below show whether it was reached.
    EXPECT_EQ(g_reached, ours);
    const auto text = [](HWND h) {
        char buf[32] = "";
        ::GetWindowTextA(h, buf, sizeof buf);
        return std::string(buf);
    };
    top.SendMessageToDescendants(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("ours"), TRUE, TRUE);
    // Left out itself, but the walk still went through it, as the text of c1 shows.
    EXPECT_EQ(text(plain), "");
    EXPECT_EQ(text(c1.m_hWnd), "ours");
    top.SendMessageToDescendants(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("every"), TRUE, FALSE);
    EXPECT_EQ(text(plain), "every");
    EXPECT_EQ(text(c1.m_hWnd), "every");
    // Not deep: the direct children only.
    g_reached.clear();
    top.SendMessageToDescendants(WM_APP + 9, 0, 0, FALSE, TRUE);
    EXPECT_EQ(g_reached, direct);
    ::DestroyWindow(plain);
}

// ---- the pump's idle run -------------------------------------------------------------

// Idle work at counts 0, 1, 10 and 100 (or at every count), a 20 ms timer
// that restarts the run, and messages posted from inside the run: one at
// count 5 the first time, one at count 10.
class CTickApp;
// The window procedure is a plain function and finds the counters through this pointer. The
// destructor clears it, and the procedure then leaves messages to the default.
CTickApp *theTickApp = nullptr;

class CTickApp : public CWinApp {
public:
    explicit CTickApp(bool fewSteps) : CWinApp("QzMfcUiTickTest"), fewSteps(fewSteps) { theTickApp = this; }
    ~CTickApp() override { theTickApp = nullptr; }
    // Says at which counts the pump looks at the message queue before it makes the idle call.
    // Without fewSteps that is every count, otherwise 0, 1, 10 and 100.
    BOOL IsIdleStep(LONG count) override
    {
        return !fewSteps || count <= 1 || count == 10 || count == 100 ? TRUE : FALSE;
    }
    BOOL OnIdle(LONG count) override
    {
        CWinApp::OnIdle(count);
        // A count of 0 starts a new run; any other one must follow the last without a gap.
        if (count != 0 && count != last + 1)
            ++gaps;
        last = count;
        MSG m;
        // Only looks, without removing: a message of ours still waiting here means the queue was
        // not served before the step.
        if ((count == 10 || count == 100) && ::PeekMessageA(&m, window, WM_APP, WM_APP + 1, PM_NOREMOVE))
            ++waitingAtStep;
        if (count == 5 && !postedEarly) {
            postedEarly = true;
            ::PostMessageA(window, WM_APP + 1, 0, 0);
        }
        // Once only. The message has to end this run before 100, and the later runs go through
        // undisturbed.
        if (count == 10 && !posted) {
            posted = true;
            ::PostMessageA(window, WM_APP, 0, 0);
        }
        if (count == 100) {
            // Records how many ticks and messages had been handled when the run came to its last
            // step. The sixth such visit ends the test.
            stepTicks.push_back(ticks);
            appsAtStep.push_back(apps);
            if (stepTicks.size() == 6) {
                ::KillTimer(window, 1);
                ::PostQuitMessage(0);
            }
        }
        // The run goes on past its last step up to count 200, then the pump waits for a message.
        return count < 200;
    }

    const bool fewSteps;
    HWND window = nullptr;
    LONG last = -1, lastBeforeEarly = -1;
    int gaps = 0, waitingAtStep = 0, ticks = 0, apps = 0;
    bool postedEarly = false, posted = false;
    std::vector<int> stepTicks, appsAtStep;
};

LRESULT CALLBACK tickWindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp)
{
    CTickApp *app = theTickApp;
    if (app && message == WM_TIMER && wp == 1) {
        ++app->ticks;
        return 0;
    }
    if (app && message == WM_APP) {
        ++app->apps;
        return 0;
    }
    if (app && message == WM_APP + 1) {
        // Keeps the last idle count before this message was handled, which tells when the pump
        // looked at the queue.
        app->lastBeforeEarly = app->last;
        return 0;
    }
    return ::DefWindowProcA(h, message, wp, lp);
}

TEST(Ui, IdleRunLooksAtTheQueueBeforeItsStepsAndRestartsOnEachTick)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = tickWindowProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QzMfcUiTickWindow";
    ::RegisterClassA(&wc);
    // Every count a step (the default), and steps at four counts only: a
    // message posted at count 5 is handled at once, or once the run reaches
    // its next step.
    const struct {
        bool fewSteps;
        // Posted during count 5, the message is handled before count 6 when every count is a step,
        // so the last count is 5. With four steps it waits for the look before count 10, and the
        // last count is 9.
        LONG lastBeforeEarly;
    } cases[] = {{false, 5}, {true, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fewSteps ? "steps at 0, 1, 10, 100" : "every count a step");
        CTickApp app(c.fewSteps);
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
        app.window = ::CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                     nullptr);
        ASSERT_NE(app.window, nullptr);
        // The timer restarts the idle run; without it the pump would wait for good after the first
        // full run, and the test would not end.
        ASSERT_NE(::SetTimer(app.window, 1, 20, nullptr), 0u);
        EXPECT_EQ(app.Run(), 0);
        ::DestroyWindow(app.window);

        EXPECT_EQ(app.lastBeforeEarly, c.lastBeforeEarly);
        // Every count reaches OnIdle in order, and no message of ours waits
        // when a step runs.
        EXPECT_EQ(app.gaps, 0);
        EXPECT_EQ(app.waitingAtStep, 0);
        // The message posted at count 10 ended that run before its step at
        // 100; the next run reached it.
        ASSERT_EQ(app.appsAtStep.size(), 6u);
        // The first arrival at 100 already finds the message from count 10 handled.
        EXPECT_EQ(app.appsAtStep.front(), 1);
        // Then each tick restarts the run and its step at 100 runs once per
        // tick: the pump waits between ticks instead of running again.
        for (size_t i = 1; i < app.stepTicks.size(); ++i)
            EXPECT_GT(app.stepTicks[i], app.stepTicks[i - 1]) << i;
        // Six visits with a rising number of ticks need at least five of them.
        EXPECT_GE(app.ticks, 5);
    }
}


// ---- the command user interface at idle ------------------------------------------------

// A visible main window that counts its command-UI updates and runs a script
// on a 20 ms timer; each update also sends the window a control
// notification, as updated controls do. Every idle run logs "U" when it
// updated and "-" when not, after what happened before it: "T<n>" a tick,
// "K" a key, "C" a click, "M" a command, "S" a message sent from another
// thread, "D" a document change, "R" a request; the clipboard is changed
// at tick 7.
class CCmdUIApp;
// Read by the window procedure to reach the log and the script of the running application.
CCmdUIApp *theCmdUIApp = nullptr;
const UINT_PTR kScriptTimer = 7;
const UINT kScriptCommand = 0x7101, kNotifyingControl = 0x7102;

// Does its work in the window procedure instead of a message map, so it sees the update message
// and the events of the script directly.
class CUpdatedWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int updates = 0;
};

class CCmdUIApp : public CWinApp {
public:
    explicit CCmdUIApp(bool quietTicks) : CWinApp("QzMfcUiCmdUITest"), quietTicks(quietTicks)
    {
        theCmdUIApp = this;
    }
    ~CCmdUIApp() override { theCmdUIApp = nullptr; }
    // Asked by the pump whether a message may change the state of the commands. In the quiet round
    // the script's ticks answer no; everything else is left to the base class.
    BOOL ChangesCmdUI(const MSG *msg) override
    {
        if (quietTicks && msg->message == WM_TIMER && msg->wParam == kScriptTimer)
            return FALSE;
        return CWinApp::ChangesCmdUI(msg);
    }
    // Logs one entry for each run, at count 0, where the update is made: the window's counter
    // tells whether it happened. TRUE leads to count 1, whose FALSE ends the run.
    BOOL OnIdle(LONG count) override
    {
        if (count == 0) {
            // Read before the base class runs, so that a change is counted for the run that could
            // react to it.
            const DWORD seq = ::GetClipboardSequenceNumber();
            const int before = window.updates;
            CWinApp::OnIdle(count);
            log.push_back(window.updates > before ? "U" : "-");
            clipboardChanged.push_back(seq != lastSeq);
            lastSeq = seq;
            return TRUE;
        }
        CWinApp::OnIdle(count);
        return FALSE;
    }

    const bool quietTicks;
    CUpdatedWnd window;
    CDocument document;
    std::vector<std::string> log;
    // One entry for each run, in step with the U and - entries of the log.
    std::vector<bool> clipboardChanged;
    DWORD lastSeq = 0;
    int ticks = 0;
    // Set by the window procedure while the wait at tick 11 is still in its loop, so it has to be
    // read anew each time round.
    volatile LONG sentHandled = 0;
};

// The call returns only when the window's thread has handled the message, so that thread must keep
// looking for sent messages meanwhile.
DWORD WINAPI sendFromAnotherThread(LPVOID window)
{
    ::SendMessageA(static_cast<HWND>(window), WM_APP + 2, 0, 0);
    return 0;
}

// Puts the text "x" on the clipboard: two bytes with the terminator. The memory must be movable,
// and it belongs to the system once it is handed over, so it is not freed here.
void setClipboardText(HWND owner)
{
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 2);
    static_cast<char *>(::GlobalLock(text))[0] = 'x';
    static_cast<char *>(::GlobalLock(text))[1] = 0;
    ::GlobalUnlock(text);
    ::GlobalUnlock(text);
    ::SetClipboardData(CF_TEXT, text);
    ::CloseClipboard();
}

LRESULT CUpdatedWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CCmdUIApp *app = theCmdUIApp;
    switch (message) {
    // Counts the update and sends a notification back, as a real control would. If that counted as
    // a change, each update would cause the next one and the quiet runs would vanish.
    case WM_IDLEUPDATECMDUI:
        ++updates;
        SendMessage(WM_COMMAND, MAKEWPARAM(kNotifyingControl, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    case WM_KEYDOWN:
        app->log.push_back("K");
        return 0;
    case WM_LBUTTONDOWN:
        app->log.push_back("C");
        return 0;
    case WM_COMMAND:
        // The notification sent during an update has the other id and stays out of the log.
        if (LOWORD(wParam) == kScriptCommand)
            app->log.push_back("M");
        return 0;
    case WM_APP + 2:
        app->log.push_back("S");
        app->sentHandled = 1;
        return 0;
    case WM_TIMER:
        // Timers of others go on to the base class below.
        if (wParam != kScriptTimer)
            break;
        {
            const int n = ++app->ticks;
            app->log.push_back("T" + std::to_string(n));
            // The odd ticks from 3 to 15 start one event each. The ticks between do nothing, so
            // the runs after them show whether a quiet tick is left without an update.
            switch (n) {
            case 3:
                PostMessage(WM_KEYDOWN, 'A', 0);
                break;
            case 5:
                PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                break;
            case 7:
                setClipboardText(m_hWnd);
                break;
            case 9:
                // Sent straight to the window, so it does not pass through the queue; the
                // framework has to notice it all the same.
                SendMessage(WM_COMMAND, kScriptCommand, 0);
                break;
            case 11: {
                HANDLE thread = ::CreateThread(nullptr, 0, sendFromAnotherThread, m_hWnd, 0, nullptr);
                MSG m;
                // Waits up to about ten seconds. The peek lets the message from the other thread
                // be delivered and leaves posted messages where they are, so the order of the log
                // is kept.
                for (int i = 0; i < 200 && !app->sentHandled; ++i) {
                    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_SENDMESSAGE);
                    ::PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                }
                ::WaitForSingleObject(thread, 10000);
                ::CloseHandle(thread);
                break;
            }
            case 13:
                app->log.push_back("D");
                // A changed document must cause an update although no message tells of it.
                app->document.SetModifiedFlag();
                break;
            case 15:
                app->log.push_back("R");
                // Asks for an update outright, with nothing else changed.
                AfxGetThread()->DelayUpdateCmdUI();
                break;
            case 18:
                // The timer goes first, so that no further tick follows the end of the script.
                KillTimer(kScriptTimer);
                ::PostQuitMessage(0);
                break;
            default:
                break;
            }
        }
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

TEST(Ui, IdleRunUpdatesTheCommandUIOnlyAfterWhatCanChangeIt)
{
    // Away from the pointer, so that no mouse move reaches it.
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    // The window is 40 wide, so it covers 0 to 40 or 400 to 440: a pointer at 100 puts it at 400,
    // one at 500 puts it at 0.
    const int x = cursor.x > 200 ? 0 : 400;
    // The timer's ticks leave the command user interface as it was, or
    // (every message by default) each tick updates it.
    for (bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "quiet ticks" : "every message");
        CCmdUIApp app(quiet);
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL));
        ASSERT_TRUE(app.window.CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, x, 0, 40,
                                        40, nullptr, nullptr));
        app.m_pMainWnd = &app.window;
        ASSERT_NE(app.window.SetTimer(kScriptTimer, 20, nullptr), 0u);
        EXPECT_EQ(app.Run(), 0);
        // Cleared first: the end of a main window makes the framework post WM_QUIT, which would
        // stop the pump of the second round.
        app.m_pMainWnd = nullptr;
        app.window.DestroyWindow();

        std::string all;
        for (const std::string &t : app.log)
            all += t + " ";
        SCOPED_TRACE(all);
        // Proves that the script ran to its end and that each kind of event arrived; otherwise the
        // checks below could pass on a short log.
        for (const char *event : {"T18", "K", "C", "M", "S", "D", "R"})
            EXPECT_NE(std::find(app.log.begin(), app.log.end(), event), app.log.end()) << event;
        // Each run updated exactly when something before it could have
        // changed what it shows (or the clipboard changed: at tick 7, or by
        // another program); its own notifications do not count.
        size_t run = 0, quietRuns = 0;
        bool changed = true; // the first run
        // Replays the log. In "T2 - T3 K U" the tick alone calls for no update, and the key before
        // the last run does. Each run uses up the changes before it.
        for (const std::string &t : app.log) {
            if (t == "U" || t == "-") {
                ASSERT_LT(run, app.clipboardChanged.size());
                // In the round where ticks count, an update is due in every run.
                const bool expected = !quiet || changed || app.clipboardChanged[run];
                EXPECT_EQ(t == "U", expected) << "run " << run;
                if (!expected)
                    ++quietRuns;
                ++run;
                changed = false;
            } else if (t[0] != 'T') {
                changed = true;
            }
        }
        EXPECT_EQ(app.clipboardChanged.size(), run);
        if (quiet) {
            // Guards against a quiet round in which something else kept causing updates.
            EXPECT_GE(quietRuns, 8u);
        }
    }
}

} // namespace
