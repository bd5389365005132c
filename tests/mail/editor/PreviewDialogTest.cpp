// The HTML preview dialog run modally under Wine over a fake WebBrowser
// control: a class object registered in this process for the control's
// class id, so the dialog's control is ours. It records the Navigate call
// and the window the container gives it; the dialog is resized and closed
// from a helper thread as a user would.
#include "mail/editor/CDialogHTMLPreview.h"
#include "mail/editor/CWebBrowser2.h"
#include "mail/editor/EditorDialogIds.h"
#include "tests/mail/editor/FakeWebBrowser.h"
#include "tests/support/DialogDriving.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using DialogDriving::Answer;
using FakeWebBrowser::record;

const char kTitle[] = "HTMLプレビュー";

// CWinApp's constructor makes the object the module's application, which MFC code reaches through
// AfxGetApp. The tests declare it first, so it outlives the dialogs made after it.
class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("preview dialog test") {}
};

// The control's rectangle in the dialog's client coordinates. With the client origin at screen
// (100, 100), a control at (130, 150)-(230, 170) gives (30, 50)-(130, 70). A null control leaves
// the size zero, since both corners are moved alike.
RECT clientRect(HWND dlg, HWND control)
{
    RECT r = {};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

SIZE sizeOf(const RECT &r) { return {r.right - r.left, r.bottom - r.top}; }

// The page's path in code page 932, and as the control must receive it.
const char kPath[] = "C:\\temp\\プレビュー\\tmp.html";
// The five katakana take ten bytes in code page 932 but five UTF-16 units here, so a path widened
// byte by byte would not compare equal.
const wchar_t kWidePath[] = L"C:\\temp\\プレビュー\\tmp.html";

} // namespace

TEST(HtmlPreviewDialog, NavigatesToThePageAndTheBrowserGrowsWithTheDialog)
{
    TestApp app;
    FakeWebBrowser::Registration fake;
    ASSERT_TRUE(fake.registered());
    CDialogHTMLPreview d(kPath);
    SIZE start = {}, grownBy = {}, clientGrownBy = {}, browserGrownBy = {}, shrunk = {};
    SIZE browserStart = {}, browserShrunk = {};
    RECT buttonStart = {}, clientStart = {}, buttonGrown = {}, clientGrown = {}, clientShrunk = {};
    std::string buttonText;
    // The flags start at the opposite of what is expected below, so steps that never ran cannot
    // pass the checks.
    bool fakeInsideHost = false, hostFills = false, hasMaximize = true, hasMinimize = true;
    MINMAXINFO minMax = {};
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                HWND host = ::GetDlgItem(dlg, IDC_PREVIEW_BROWSER);
                HWND button = ::GetDlgItem(dlg, IDOK);
                buttonText = DialogDriving::textOf(button);
                HWND fakeWindow = record.window;
                // GetParent of a null window gives null, which would equal a missing host, so both
                // handles are tested before the comparison.
                fakeInsideHost = host && fakeWindow && ::GetParent(fakeWindow) == host;
                RECT hostClient = {};
                ::GetClientRect(host, &hostClient);
                // A client rectangle starts at (0, 0), so equality means the container placed the
                // control at the host's corner and at its full size.
                hostFills = fakeWindow && ::EqualRect(&hostClient, &record.lastRects);

                RECT w = {};
                ::GetWindowRect(dlg, &w);
                // The outer size, because SetWindowPos and ptMinTrackSize also count the frame.
                // The client rectangle is kept apart to judge the browser and the button.
                start = sizeOf(w);
                ::GetClientRect(dlg, &clientStart);
                browserStart = sizeOf(clientRect(dlg, fakeWindow));
                buttonStart = clientRect(dlg, button);

                ::SetWindowPos(dlg, nullptr, 0, 0, start.cx + 160, start.cy + 80, SWP_NOMOVE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &w);
                // SetWindowPos returns once the dialog has handled its size messages, so measuring
                // may follow directly. The size is read back instead of taken from the request, as
                // the window may limit it.
                grownBy = {sizeOf(w).cx - start.cx, sizeOf(w).cy - start.cy};
                ::GetClientRect(dlg, &clientGrown);
                clientGrownBy = {clientGrown.right - clientStart.right, clientGrown.bottom - clientStart.bottom};
                const SIZE browserGrown = sizeOf(clientRect(dlg, record.window));
                browserGrownBy = {browserGrown.cx - browserStart.cx, browserGrown.cy - browserStart.cy};
                buttonGrown = clientRect(dlg, button);

                // Smaller than at the start: held at the start.
                ::SetWindowPos(dlg, nullptr, 0, 0, start.cx - 100, start.cy - 60, SWP_NOMOVE | SWP_NOZORDER);
                ::GetWindowRect(dlg, &w);
                // The request passes through WM_GETMINMAXINFO, where a sizable window's minimum is
                // applied: asking for 100 less in width and 60 less in height should read back as
                // start.
                shrunk = sizeOf(w);
                browserShrunk = sizeOf(clientRect(dlg, record.window));
                ::GetClientRect(dlg, &clientShrunk);
                ::SendMessageW(dlg, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&minMax));

                HMENU menu = ::GetSystemMenu(dlg, FALSE);
                // GetMenuState gives -1 only for an item that is not in the menu; a greyed one
                // still returns its flags and would count as present.
                hasMaximize = ::GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) != static_cast<UINT>(-1);
                hasMinimize = ::GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) != static_cast<UINT>(-1);
            },
            IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(a.found());
    }
    EXPECT_EQ(record.created, 1);
    EXPECT_TRUE(record.activated);
    EXPECT_TRUE(fakeInsideHost);
    EXPECT_TRUE(hostFills);
    EXPECT_EQ(buttonText, "閉じる");

    // One Navigate with the page's path and four empty variants.
    EXPECT_EQ(record.navigations, 1);
    EXPECT_EQ(record.url, std::wstring(kWidePath));
    ASSERT_EQ(record.argTypes.size(), 5u);
    // Invoke receives its arguments last first: the URL, Navigate's first parameter, is at index
    // 4, and the optional ones fill 0 to 3.
    EXPECT_EQ(record.argTypes[4], VT_BSTR);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record.argTypes[i], VT_VARIANT | VT_BYREF) << i;
        EXPECT_EQ(record.pointedTypes[i], VT_EMPTY) << i;
    }

    // The browser at the template's place: 310 x 263 dialog units.
    EXPECT_GT(browserStart.cx, 400);
    // A horizontal dialog unit is a quarter of the font's base width and a vertical one an eighth
    // of its height. With a base of 6 by 12 pixels the place is about 465 by 394, so the bounds
    // leave room for other fonts.
    EXPECT_GT(browserStart.cy, 300);
    EXPECT_EQ(grownBy.cx, 160);
    EXPECT_EQ(grownBy.cy, 80);
    EXPECT_EQ(browserGrownBy.cx, clientGrownBy.cx);
    EXPECT_EQ(browserGrownBy.cy, clientGrownBy.cy);
    // The client area may gain slightly less than the window's 160 by 80, so it gets a lower
    // bound, while the browser must match the client's growth exactly.
    EXPECT_GE(clientGrownBy.cx, 150);
    EXPECT_GE(clientGrownBy.cy, 70);
    // "閉じる" as far from the lower right corner, of its size.
    EXPECT_EQ(clientStart.right - buttonStart.right, clientGrown.right - buttonGrown.right);
    EXPECT_EQ(clientStart.bottom - buttonStart.bottom, clientGrown.bottom - buttonGrown.bottom);
    EXPECT_EQ(sizeOf(buttonGrown).cx, sizeOf(buttonStart).cx);
    EXPECT_EQ(sizeOf(buttonGrown).cy, sizeOf(buttonStart).cy);

    EXPECT_EQ(shrunk.cx, start.cx);
    EXPECT_EQ(shrunk.cy, start.cy);
    // The sizing frame may have grown by a pixel at the first resize: the
    // browser still follows the client area.
    EXPECT_EQ(browserShrunk.cx - clientShrunk.right, browserStart.cx - clientStart.right);
    EXPECT_EQ(browserShrunk.cy - clientShrunk.bottom, browserStart.cy - clientStart.bottom);
    EXPECT_LE(clientStart.right - clientShrunk.right, 2);
    EXPECT_LE(clientStart.bottom - clientShrunk.bottom, 2);
    EXPECT_EQ(minMax.ptMinTrackSize.x, start.cx);
    EXPECT_EQ(minMax.ptMinTrackSize.y, start.cy);
    EXPECT_FALSE(hasMaximize);
    EXPECT_FALSE(hasMinimize);

    // Closing deactivated and let go of the control.
    EXPECT_TRUE(record.deactivated);
    EXPECT_TRUE(record.closed);
    // d is still in scope, so the count reaching zero is the work of closing the dialog and not of
    // its destructor.
    EXPECT_EQ(record.live.load(), 0);
}

TEST(HtmlPreviewDialog, TheButtonAndTheCloseBoxEndIt)
{
    TestApp app;
    FakeWebBrowser::Registration fake;
    ASSERT_TRUE(fake.registered());
    struct Case {
        const char *name;
        bool closeBox;
        // SC_CLOSE becomes WM_CLOSE, which a dialog turns into IDCANCEL, so the two ways out
        // differ in DoModal's result.
        INT_PTR result;
    } cases[] = {{"閉じる", false, IDOK}, {"close box", true, IDCANCEL}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CDialogHTMLPreview d(kPath);
        Answer a(
            kTitle,
            [&](HWND dlg) {
                // The messages are posted, so the helper does not wait inside a dialog that is
                // closing; the final 0 below leaves the ending to them.
                if (c.closeBox)
                    ::PostMessageW(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
                else
                    ::PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDOK)));
            },
            0);
        EXPECT_EQ(d.DoModal(), c.result);
    }
    EXPECT_EQ(record.created, 2);
    EXPECT_EQ(record.live.load(), 0);
}

// Without a control (none can be made) the host stays empty and the dialog
// still opens, grows and closes.
TEST(HtmlPreviewDialog, WithoutAControlTheHostStaysEmpty)
{
    TestApp app;
    FakeWebBrowser::Registration fake;
    ASSERT_TRUE(fake.registered());
    record.refuse = true;
    CDialogHTMLPreview d(kPath);
    bool hostThere = false, hostEmpty = false;
    SIZE hostStart = {}, hostGrown = {};
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                HWND host = ::GetDlgItem(dlg, IDC_PREVIEW_BROWSER);
                hostThere = host && ::IsWindowVisible(host);
                hostEmpty = host && !::GetWindow(host, GW_CHILD);
                hostStart = sizeOf(clientRect(dlg, host));
                RECT w = {};
                ::GetWindowRect(dlg, &w);
                ::SetWindowPos(dlg, nullptr, 0, 0, sizeOf(w).cx + 40, sizeOf(w).cy + 30, SWP_NOMOVE | SWP_NOZORDER);
                hostGrown = sizeOf(clientRect(dlg, host));
            },
            IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_TRUE(hostThere);
    EXPECT_TRUE(hostEmpty);
    EXPECT_EQ(record.created, 0);
    EXPECT_EQ(record.navigations, 0);
    EXPECT_GT(hostGrown.cx, hostStart.cx);
    EXPECT_GT(hostGrown.cy, hostStart.cy);
}

namespace {

struct OwnWindows {
    std::vector<HWND> windows;
};

// EnumWindows passes top-level windows of the whole desktop; the process id keeps other programs'
// windows out. p is the OwnWindows to fill, which lives on the caller's stack during the call.
BOOL CALLBACK collectOwn(HWND w, LPARAM p)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == ::GetCurrentProcessId() && ::IsWindowVisible(w))
        reinterpret_cast<OwnWindows *>(p)->windows.push_back(w);
    return TRUE;
}

} // namespace

// With the system's control (under Wine: its browser without the HTML
// engine's package): the dialog opens, the control's window is inside the
// host, no other window shows (no download offer), and it closes.
TEST(HtmlPreviewDialog, WithTheSystemsControlItOpensAndCloses)
{
    TestApp app;
    ::OleInitialize(nullptr);
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    const std::string page = std::string(temp) + "tmp.html";
    {
        // Opened with share mode 0: until the handle is closed nobody else can open the page, so
        // the block ends before the dialog is made.
        HANDLE f = ::CreateFileA(page.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        const char html[] = "<html><body bgcolor=\"#ffffff\"><p>preview</p></body></html>";
        DWORD done = 0;
        ::WriteFile(f, html, sizeof html - 1, &done, nullptr);
        ::CloseHandle(f);
    }
    CDialogHTMLPreview d(page.c_str());
    std::vector<std::string> others;
    bool hostThere = false;
    std::string controlClass;
    {
        Answer a(
            kTitle,
            [&](HWND dlg) {
                ::Sleep(1500);
                // The wait of 1.5 seconds comes first to give a late window time to appear before
                // the windows are listed.
                HWND host = ::GetDlgItem(dlg, IDC_PREVIEW_BROWSER);
                hostThere = host && ::IsWindowVisible(host);
                if (HWND child = ::GetWindow(host, GW_CHILD)) {
                    char name[128] = {};
                    ::GetClassNameA(child, name, sizeof name);
                    controlClass = name;
                }
                OwnWindows own;
                ::EnumWindows(collectOwn, reinterpret_cast<LPARAM>(&own));
                for (HWND w : own.windows)
                    if (w != dlg)
                        others.push_back(DialogDriving::textOf(w));
            },
            IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
        EXPECT_TRUE(a.found());
    }
    EXPECT_TRUE(hostThere);
    // Stays empty when the host has no child window, so this shows that a control window was made
    // without tying the test to a class name.
    EXPECT_FALSE(controlClass.empty());
    for (const std::string &t : others)
        ADD_FAILURE() << "another window: " << t;
    ::OleUninitialize();
}
