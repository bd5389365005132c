// The editor's insert dialogs run modally under Wine and answered from a
// helper thread through their controls as a user would: the link and
// mail-to results and the input method, the picture size's range, and the
// pictograph picker's lists, its insert button and its notices.
#include "mail/editor/CDialogLink.h"
#include "mail/editor/CDialogResizeBitmap.h"
#include "mail/editor/Dlg_iModePictChar.h"
#include "mail/editor/EditorHost.h"
#include "mail/editor/FHText.h"
#include "mail/editor/IModePictCategories.h"
#include "mail/editor/InsertDialogIds.h"
#include "tests/mfc/ui/Screenshot.h"
#include "tests/support/DialogDriving.h"

#include <gtest/gtest.h>

#include <imm.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using DialogDriving::Answer;

// Catches the dialogs' message boxes.
class TestApp : public CWinApp {
public:
    // Each test creates this object before its first dialog, because MFC routes message boxes
    // through the current application object.
    TestApp() : CWinApp("insert dialogs test") {}
    // No box is shown. The text is stored and IDOK returned at once, so a dialog that refuses its
    // input goes straight on instead of waiting in a nested modal loop for somebody to press the
    // button.
    int DoMessageBox(LPCSTR prompt, UINT, UINT) override
    {
        messages.push_back(prompt);
        return IDOK;
    }
    std::vector<std::string> messages;
};

// Puts itself in as the editor's host for the length of a scope. The address is kept as a bare
// pointer, so the string must outlive the object; the test passes a literal.
class FakeHost : public EditorHost {
public:
    // Members are initialised in the order they are declared, so address_ is already set when
    // install() makes this host reachable. What install() returns is kept for the destructor to
    // put back.
    explicit FakeHost(const char *address) : address_(address), old_(EditorHost::install(this)) {}
    ~FakeHost() override { EditorHost::install(old_); }
    const char *senderAddress() override { return address_; }

private:
    const char *address_;
    EditorHost *old_;
};

// Run on the test's own thread before any dialog. ICC_BAR_CLASSES brings in the trackbar class
// that the size dialog's slider needs; the flag keeps the call to one per process, however many
// tests ask.
void startLibrary()
{
    static bool started = false;
    if (!started) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&icc);
        started = true;
    }
}


// Texts cross threads as UTF-16 (Wine hands another thread's narrow request
// the wide text) and are compared in code page 932.
std::string windowText(HWND w)
{
    // The buffer starts zeroed and its size is passed with the request, so the text stays
    // terminated for the conversion, which reads up to the zero.
    std::vector<wchar_t> wide(4096);
    ::SendMessageW(w, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
    // Code page 932 needs at most two bytes for one UTF-16 unit, so 4096 units fit into 8192
    // bytes.
    std::vector<char> text(8192);
    ::WideCharToMultiByte(932, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()), nullptr, nullptr);
    return text.data();
}

// Returns only after the control has handled the text. An edit tells its dialog of the change
// during that call, so a caller may look at the effects on the next line.
void setText(HWND w, const std::string &text)
{
    // No byte of code page 932 text yields more than one UTF-16 unit, so the byte count plus the
    // terminator is room enough. An empty text gives one zero unit and clears the control.
    std::vector<wchar_t> wide(text.size() + 1);
    ::MultiByteToWideChar(932, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    ::SendMessageW(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.data()));
}

// The positions are fetched through the two pointers because the message's own return value packs
// them into 16 bits each.
std::pair<int, int> selection(HWND edit)
{
    DWORD start = 0, end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
}

// Waits for the edit's selection to become the one wanted (the first paint
// applies it); the selection last seen.
std::pair<int, int> awaitSelection(HWND edit, std::pair<int, int> wanted)
{
    std::pair<int, int> seen = selection(edit);
    // At most 80 waits of 25 ms, about two seconds. On a timeout the last selection is returned,
    // so the caller's comparison fails showing real numbers instead of hanging.
    for (int i = 0; i < 80 && seen != wanted; ++i) {
        ::Sleep(25);
        seen = selection(edit);
    }
    return seen;
}

// A window without an input context counts as closed. A context that was obtained is always
// released again.
bool imeOpen(HWND w)
{
    HIMC context = ::ImmGetContext(w);
    const bool open = context && ::ImmGetOpenStatus(context);
    if (context)
        ::ImmReleaseContext(w, context);
    return open;
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, not the
// test. That is why the input method test reads the state back after setting it.
void setImeOpen(HWND w, bool open)
{
    HIMC context = ::ImmGetContext(w);
    ASSERT_TRUE(context);
    ::ImmSetOpenStatus(context, open);
    ::ImmReleaseContext(w, context);
}

// A window of the test's thread holding its input context.
class Probe {
public:
    // The window is never made visible. Windows of one thread share that thread's default input
    // context, so a state set through this one is what a dialog on the same thread starts with,
    // and what the dialog leaves behind can be read here after it has gone.
    Probe() : w(::CreateWindowExA(0, "STATIC", "probe", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)) {}
    ~Probe() { ::DestroyWindow(w); }
    HWND w;
};

// Records the input method's state when OK or Cancel arrives, before the
// dialog restores it.
template <class Base>
class ImeWatch : public Base {
public:
    using Base::Base;
    void OnOK() override
    {
        // The member is reached through this-> because Base is a template parameter, and the
        // compiler would not look into it for a plain m_hWnd.
        openAtEnd = imeOpen(this->m_hWnd);
        Base::OnOK();
    }
    void OnCancel() override
    {
        openAtEnd = imeOpen(this->m_hWnd);
        Base::OnCancel();
    }
    // Stays -1 if neither handler ran, so a dialog that ended some other way fails the check for 0
    // instead of passing as closed.
    int openAtEnd = -1;
};

const char kLinkTitle[] = "リンクの挿入";
const char kMailToTitle[] = "メール先の挿入";

// The link and the mail-to dialog use the same control id for their edit, so this serves both.
HWND editOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_EDITOR_LINK_TEXT); }

// An attribute with both a link and a mail-to address, to see what OK
// clears.
void fillBoth(FHText::Attr &a)
{
    a.link.set("http://old.example/");
    a.mailto.set("old@example.jp");
    // The Bold bit is there to show that OK replaces the mask as a whole: the tests expect exactly
    // 0x480 afterwards, the same value that a result never filled in ends with.
    a.mask = FHText::Attr::Link | FHText::Attr::MailTo | FHText::Attr::Bold;
    // Set so that a reset by OK can be seen. The tests expect 0 after OK and still 1 after Cancel.
    a.hashValid = 1;
}

} // namespace

// Each case runs the dialog with an empty current attribute and a result that already holds both
// addresses. The callback runs on the helper thread and stores what it sees in locals, which are
// compared once the inner block has ended the Answer.
TEST(LinkDialog, OkTurnsTheEditIntoTheLinkAndClearsTheMailTo)
{
    TestApp app;
    startLibrary();
    // Longer than the dialog keeps: of the 2000 characters the result holds the first 1023.
    const std::string longText(2000, 'a');
    struct Case {
        const char *name;
        // An empty string already means "type nothing", so the one-character string "\x01" stands
        // for emptying the edit.
        std::string typed; // empty: leave the proposal
        // Null marks the long text, whose result is compared with the cut string instead.
        const char *link;  // the result's URL, "" none
    } cases[] = {
        {"proposal unchanged", "", ""},
        {"capitals", "HTTP://", "HTTP://"},
        {"address", "http://www.example.jp/a?b=1", "http://www.example.jp/a?b=1"},
        {"cleared", "\x01", ""},
        {"long text", longText, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FHText::Attr current, result;
        fillBoth(result);
        std::string proposed;
        std::pair<int, int> shown;
        {
            Answer a(
                kLinkTitle,
                [&](HWND dlg) {
                    shown = awaitSelection(editOf(dlg), {7, 7});
                    proposed = windowText(editOf(dlg));
                    if (c.typed == "\x01")
                        setText(editOf(dlg), "");
                    else if (!c.typed.empty())
                        setText(editOf(dlg), c.typed);
                },
                IDOK);
            CDialogLink d(current, result);
            EXPECT_EQ(d.DoModal(), IDOK);
            EXPECT_TRUE(a.found());
        }
        EXPECT_EQ(proposed, "http://");
        EXPECT_EQ(shown, std::make_pair(7, 7));
        EXPECT_EQ(result.mask, 0x480);
        EXPECT_TRUE(result.mailto.isEmpty());
        EXPECT_EQ(result.hashValid, 0);
        if (c.link && !*c.link)
            EXPECT_TRUE(result.link.isEmpty());
        else if (c.link)
            EXPECT_STREQ(result.link.c_str(), c.link);
        else
            EXPECT_EQ(std::string(result.link.c_str()), longText.substr(0, 1023));
    }
}

// The text typed before Cancel must not reach the result, which has to keep both addresses and its
// hashValid from fillBoth.
TEST(LinkDialog, ShowsTheCurrentLinkSelectedAndCancelLeavesTheResultAlone)
{
    TestApp app;
    startLibrary();
    FHText::Attr current, result;
    current.link.set("http://shown.example/page");
    current.mask = FHText::Attr::Link;
    fillBoth(result);
    std::string shownText;
    std::pair<int, int> shown;
    {
        Answer a(
            kLinkTitle,
            [&](HWND dlg) {
                shown = awaitSelection(editOf(dlg), {0, 25});
                shownText = windowText(editOf(dlg));
                setText(editOf(dlg), "http://other.example/");
            },
            IDCANCEL);
        CDialogLink d(current, result);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(shownText, "http://shown.example/page");
    EXPECT_EQ(shown, std::make_pair(0, 25));
    EXPECT_STREQ(result.link.c_str(), "http://old.example/");
    EXPECT_STREQ(result.mailto.c_str(), "old@example.jp");
    EXPECT_EQ(result.hashValid, 1);

    // The link bit without a URL proposes "http://".
    current.link.set(nullptr);
    {
        Answer a(
            kLinkTitle, [&](HWND dlg) { shownText = windowText(editOf(dlg)); }, IDCANCEL);
        CDialogLink d(current, result);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(shownText, "http://");
}

TEST(MailToDialog, ProposesTheSenderAndOkSetsTheAddressClearingTheLink)
{
    TestApp app;
    startLibrary();
    FakeHost host("me@example.jp");
    struct Case {
        const char *name;
        const char *currentMailTo; // with the mail-to bit; none: no bit
        const char *shown;
        // Null and "" differ here: null keeps the proposal, "" empties the edit before OK.
        const char *typed; // none: leave it
        const char *result;
    } cases[] = {
        {"sender proposed", nullptr, "me@example.jp", nullptr, "me@example.jp"},
        {"current address", "you@example.jp", "you@example.jp", nullptr, "you@example.jp"},
        {"typed", nullptr, "me@example.jp", "ちがう@example.jp", "ちがう@example.jp"},
        {"emptied", "you@example.jp", "you@example.jp", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FHText::Attr current, result;
        if (c.currentMailTo) {
            current.mailto.set(c.currentMailTo);
            current.mask = FHText::Attr::MailTo;
        }
        fillBoth(result);
        std::string shownText;
        std::pair<int, int> shown;
        const int length = static_cast<int>(std::string(c.shown).size());
        {
            Answer a(
                kMailToTitle,
                [&](HWND dlg) {
                    shown = awaitSelection(editOf(dlg), {0, length});
                    shownText = windowText(editOf(dlg));
                    if (c.typed)
                        setText(editOf(dlg), c.typed);
                },
                IDOK);
            CDialogMailTo d(current, result);
            EXPECT_EQ(d.DoModal(), IDOK);
        }
        EXPECT_EQ(shownText, c.shown);
        EXPECT_EQ(shown, std::make_pair(0, length));
        EXPECT_STREQ(result.mailto.c_str(), c.result);
        // True only for the emptied case. OK then still sets the mask to 0x480 and clears the
        // link, so the result carries the bits with an empty address.
        EXPECT_EQ(result.mailto.isEmpty(), !*c.result);
        EXPECT_TRUE(result.link.isEmpty());
        EXPECT_EQ(result.mask, 0x480);
        EXPECT_EQ(result.hashValid, 0);
    }
}

TEST(MailToDialog, WithoutAHostTheProposalIsEmpty)
{
    TestApp app;
    startLibrary();
    FHText::Attr current, result;
    // Starts as something other than the expected empty text, so the check fails if the callback
    // never ran.
    std::string shownText = "x";
    {
        Answer a(
            kMailToTitle, [&](HWND dlg) { shownText = windowText(editOf(dlg)); }, IDOK);
        CDialogMailTo d(current, result);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    EXPECT_EQ(shownText, "");
    EXPECT_TRUE(result.mailto.isEmpty());
    EXPECT_EQ(result.mask, 0x480);
}

// Goes through open and closed beforehand, OK and Cancel, and both dialogs. Each dialog must have
// the input method closed when its handler runs, and the probe must afterwards show the state from
// before.
TEST(LinkDialogs, TheInputMethodIsClosedWhileOpenAndRestoredAfter)
{
    TestApp app;
    startLibrary();
    Probe probe;
    for (bool before : {true, false}) {
        for (WPARAM close : {static_cast<WPARAM>(IDOK), static_cast<WPARAM>(IDCANCEL)}) {
            SCOPED_TRACE(std::string(before ? "open" : "closed") + (close == IDOK ? " ok" : " cancel"));
            setImeOpen(probe.w, before);
            ASSERT_EQ(imeOpen(probe.w), before);
            FHText::Attr current, result;
            {
                // With no callback the dialog is only closed, by the button under test.
                Answer a(kLinkTitle, nullptr, close);
                ImeWatch<CDialogLink> d(current, result);
                EXPECT_EQ(d.DoModal(), static_cast<INT_PTR>(close));
                EXPECT_EQ(d.openAtEnd, 0);
            }
            EXPECT_EQ(imeOpen(probe.w), before);
            // Set again so that the mail-to dialog starts from the intended state even if the link
            // dialog failed to restore it.
            setImeOpen(probe.w, before);
            {
                Answer a(kMailToTitle, nullptr, close);
                ImeWatch<CDialogMailTo> d(current, result);
                EXPECT_EQ(d.DoModal(), static_cast<INT_PTR>(close));
                EXPECT_EQ(d.openAtEnd, 0);
            }
            EXPECT_EQ(imeOpen(probe.w), before);
        }
    }
    // The input context belongs to the thread and outlives this test, so it is left closed for the
    // tests that follow.
    setImeOpen(probe.w, false);
}

namespace {

const char kSizeTitle[] = "画像サイズ";
const char kRangeMessage[] = "画像サイズで設定できる値は10～200迄です。";

} // namespace

// Typing moves the slider to the nearest value in range, but OK judges the typed text. With "250"
// the slider goes to 200, yet OK shows the notice and the dialog stays open; "200" gives the same
// slider and is accepted. An empty or non-numeric text puts the slider at 10 and is refused.
TEST(ResizeBitmapDialog, TheEditMovesTheSliderAndOkRefusesValuesOutOfRange)
{
    struct Case {
        const char *typed;
        int slider;    // the slider's value after typing
        bool accepted; // OK ends the dialog
    } cases[] = {
        {"250", 200, false}, {"5", 10, false}, {"", 10, false},    {"abc", 10, false},
        {"150", 150, true},  {"10", 10, true}, {"200", 200, true}, {"201", 200, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // Made anew for every case, so the list of messages starts empty and one refusal must
        // leave exactly one entry.
        TestApp app;
        startLibrary();
        int sliderAfter = -1;
        bool openAfterOk = false;
        CDialogResizeBitmap d;
        EXPECT_EQ(d.percent, 100);
        d.percent = 80;
        std::string shown;
        {
            Answer a(
                kSizeTitle,
                [&](HWND dlg) {
                    HWND edit = ::GetDlgItem(dlg, IDC_EDITOR_SIZE_EDIT);
                    shown = windowText(edit);
                    setText(edit, c.typed);
                    // Read straight from the dialog object on the helper thread, which works
                    // because setText has returned and the dialog has dealt with the change by
                    // then.
                    sliderAfter = d.slider.values[0];
                    ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
                    // Checked only for refused values. The OK sent before it returns once the
                    // refusal is done, as TestApp answers the notice itself.
                    openAfterOk = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
                },
                IDCANCEL);
            const INT_PTR r = d.DoModal();
            // An accepted OK has already ended the dialog when the Answer's closing IDCANCEL
            // comes, so the result tells the two outcomes apart.
            EXPECT_EQ(r, c.accepted ? IDOK : IDCANCEL);
        }
        EXPECT_EQ(shown, "80");
        EXPECT_EQ(sliderAfter, c.slider);
        EXPECT_EQ(d.slider.rangeMin, 10);
        EXPECT_EQ(d.slider.rangeMax, 200);
        // Holds for the refused cases too, although they end with Cancel: percent follows the
        // slider, so "250" leaves 200 and "abc" leaves 10, not the 80 set at the start.
        EXPECT_EQ(d.percent, c.slider);
        if (c.accepted) {
            EXPECT_TRUE(app.messages.empty());
        } else {
            EXPECT_TRUE(openAfterOk);
            EXPECT_EQ(app.messages, std::vector<std::string>{kRangeMessage});
        }
    }
}

// The reverse direction: every key sent to the slider must show in the edit by the time the send
// returns.
TEST(ResizeBitmapDialog, TheSliderWritesTheEdit)
{
    TestApp app;
    startLibrary();
    CDialogResizeBitmap d;
    std::vector<std::string> shown;
    {
        Answer a(
            kSizeTitle,
            [&](HWND dlg) {
                HWND slider = ::GetDlgItem(dlg, IDC_EDITOR_SIZE_SLIDER);
                HWND edit = ::GetDlgItem(dlg, IDC_EDITOR_SIZE_EDIT);
                shown.push_back(windowText(edit));
                // Page up, then to the end, then one step down.
                for (WPARAM key : {VK_PRIOR, VK_END, VK_LEFT}) {
                    ::SendMessageA(slider, WM_KEYDOWN, key, 0);
                    shown.push_back(windowText(edit));
                }
            },
            IDOK);
        EXPECT_EQ(d.DoModal(), IDOK);
    }
    // From the default 100, page up adds 10, End goes to the upper limit 200 and the left arrow
    // takes off 1. OK then stores the 199.
    EXPECT_EQ(shown, (std::vector<std::string>{"100", "110", "200", "199"}));
    EXPECT_EQ(d.percent, 199);
    EXPECT_TRUE(app.messages.empty());
}

namespace {

const char kPictTitle[] = "iモード用絵文字の挿入";

// A copy of one notification's values, taken because the structure behind lParam belongs to the
// sender and need not last beyond the call.
struct Notice {
    WPARAM wParam;
    HWND from;
    UINT_PTR id;
    UINT code;
    // The pictograph's own code, from the picker's structure; the field before it is the
    // notification code in the standard header.
    unsigned pict;
};

// Global because a plain window procedure fills it. Target's constructor empties it, so each test
// counts its own notices.
std::vector<Notice> notices;

LRESULT CALLBACK targetProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const auto *n = reinterpret_cast<const IModePictNotify *>(lParam);
        notices.push_back({wParam, n->hdr.hwndFrom, n->hdr.idFrom, n->hdr.code, n->code});
        return 0;
    }
    return ::DefWindowProcA(w, message, wParam, lParam);
}

// An invisible window that receives the picker's notices. It belongs to the thread that runs the
// dialog and must be destroyed there, as DestroyWindow works only on the creating thread.
class Target {
public:
    Target()
    {
        // The class stays registered after the first Target. A later registration under the same
        // name changes nothing, and the window is created from the class already there.
        WNDCLASSA wc = {};
        wc.lpfnWndProc = targetProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "PictNoticeTarget";
        ::RegisterClassA(&wc);
        w = ::CreateWindowExA(0, "PictNoticeTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                              nullptr);
        notices.clear();
    }
    ~Target() { ::DestroyWindow(w); }
    HWND w;
};

// The insert button's state at every item added to the pictograph list (a
// hook on the dialog's thread).
std::vector<bool> enabledAtAdd;
HHOOK addHook = nullptr;

// A WH_CALLWNDPROC hook runs before the list receives the message, so the button is sampled ahead
// of each item going in. The control id keeps the category list's own items out of the record.
LRESULT CALLBACK watchAdds(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto *m = reinterpret_cast<const CWPSTRUCT *>(lParam);
        if (m->message == LB_ADDSTRING && ::GetDlgCtrlID(m->hwnd) == IDC_EDITOR_PICT_LIST)
            enabledAtAdd.push_back(::IsWindowEnabled(::GetDlgItem(::GetParent(m->hwnd), IDOK)) != FALSE);
    }
    return ::CallNextHookEx(addHook, code, wParam, lParam);
}

// The control's rectangle in the dialog's client coordinates. MapWindowPoints takes the null
// window as the screen and converts both corners as two points.
RECT clientRect(HWND dlg, HWND control)
{
    RECT r = {};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

HWND categoriesOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_EDITOR_PICT_CATEGORIES); }
HWND pictsOf(HWND dlg) { return ::GetDlgItem(dlg, IDC_EDITOR_PICT_LIST); }
// The insert button carries the id IDOK, so a WM_COMMAND with IDOK means "insert" in this dialog
// and does not close it.
bool insertEnabled(HWND dlg) { return ::IsWindowEnabled(::GetDlgItem(dlg, IDOK)) != FALSE; }

std::vector<std::string> listTexts(HWND list)
{
    std::vector<std::string> out;
    const int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT is given no buffer size, so an entry must fit into 128 units with its
        // terminator. The 256 bytes below then hold it at two bytes a unit.
        wchar_t wide[128] = {};
        ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
        char text[256] = {};
        ::WideCharToMultiByte(932, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        out.push_back(text);
    }
    return out;
}

// LB_SETCURSEL does not notify the parent, so the selection change is sent by hand, as the list
// would do after a click. An item of -1 removes the selection.
void choose(HWND dlg, int listId, int item)
{
    HWND list = ::GetDlgItem(dlg, listId);
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

// The widest name of the category in the picker's font, measured here.
int widestName(HWND list, const IModePictCategory &c)
{
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = -12;
    lf.lfWidth = 0;
    HFONT font = ::CreateFontIndirectA(&lf);
    HDC dc = ::GetDC(list);
    // Kept to be selected back before the font is deleted, since a font still selected into a
    // device context must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, font);
    int widest = 0;
    for (int i = 0; i < c.count; ++i) {
        // Members are indexes into the whole pictograph table, not names or codes; the picker
        // stores the same indexes as its items' data.
        const char *name = FHText::iModePicts()[c.members[i]].name;
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, name, lstrlenA(name), &size);
        widest = std::max<int>(widest, size.cx);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(list, dc);
    ::DeleteObject(font);
    return widest;
}

} // namespace

// The helper thread walks through all categories and collects what the lists show; the comparison
// with the tables waits until the dialog has closed.
TEST(PictographDialog, ListsEachCategoryInTableOrderWithTheInsertButtonOffWhileRefilling)
{
    TestApp app;
    startLibrary();
    Target target;
    enabledAtAdd.clear();
    // Installed before DoModal so that the fill made while the dialog starts is seen as well. It
    // watches this thread only, which is the one the dialog runs on.
    addHook = ::SetWindowsHookExA(WH_CALLWNDPROC, watchAdds, nullptr, ::GetCurrentThreadId());
    std::vector<std::string> categories;
    // Sized beforehand because the callback writes by category index.
    std::vector<std::vector<std::string>> names(kIModePictCategoryCount);
    std::vector<std::vector<LRESULT>> data(kIModePictCategoryCount);
    std::vector<int> firstSelected, columnWidths, itemWidths, widest;
    std::vector<bool> enabledAfter;
    bool enabledWithoutSelection = true;
    int categorySelectedAtStart = -1;
    Dlg_iModePictChar d;
    d.notifyTarget = target.w;
    {
        Answer a(
            kPictTitle,
            [&](HWND dlg) {
                categories = listTexts(categoriesOf(dlg));
                categorySelectedAtStart = static_cast<int>(::SendMessageA(categoriesOf(dlg), LB_GETCURSEL, 0, 0));
                for (int g = 0; g < kIModePictCategoryCount; ++g) {
                    // The first category is chosen again although it is selected from the start,
                    // and this refills the list too. The count of added items below depends on it.
                    choose(dlg, IDC_EDITOR_PICT_CATEGORIES, g);
                    HWND list = pictsOf(dlg);
                    names[g] = listTexts(list);
                    for (int i = 0; i < static_cast<int>(names[g].size()); ++i)
                        data[g].push_back(::SendMessageA(list, LB_GETITEMDATA, i, 0));
                    firstSelected.push_back(static_cast<int>(::SendMessageA(list, LB_GETCURSEL, 0, 0)));
                    enabledAfter.push_back(insertEnabled(dlg));
                    columnWidths.push_back(d.columnWidth());
                    RECT r = {};
                    ::SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
                    itemWidths.push_back(r.right - r.left);
                    widest.push_back(widestName(list, iModePictCategories()[g]));
                }
                choose(dlg, IDC_EDITOR_PICT_LIST, -1);
                enabledWithoutSelection = insertEnabled(dlg);
                // Insert without a selection sends nothing.
                ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
            },
            IDCANCEL);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    ::UnhookWindowsHookEx(addHook);

    // Fatal on a mismatch, because the loop below indexes by category.
    ASSERT_EQ(categories.size(), 14u);
    EXPECT_EQ(categorySelectedAtStart, 0);
    const int counts[14] = {8, 8, 12, 8, 7, 11, 13, 16, 10, 21, 31, 4, 4, 13};
    int total = 0;
    for (int g = 0; g < kIModePictCategoryCount; ++g) {
        const IModePictCategory &c = iModePictCategories()[g];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(categories[g], c.name);
        ASSERT_EQ(static_cast<int>(names[g].size()), counts[g]);
        for (int i = 0; i < counts[g]; ++i) {
            EXPECT_EQ(data[g][i], c.members[i]);
            EXPECT_EQ(names[g][i], FHText::iModePicts()[c.members[i]].name);
        }
        EXPECT_EQ(firstSelected[g], 0);
        EXPECT_TRUE(enabledAfter[g]);
        // The column is 36 pixels wider than the widest name of the category on show, so it has to
        // be worked out anew at every refill.
        EXPECT_EQ(columnWidths[g], widest[g] + 36);
        EXPECT_EQ(itemWidths[g], columnWidths[g]);
        // The fourteen counts add up to 166. With the 8 items of the first fill the hook must have
        // seen 174.
        total += counts[g];
    }
    // The first fill and the fourteen refills, every item added with the
    // button off.
    EXPECT_EQ(static_cast<int>(enabledAtAdd.size()), counts[0] + total);
    for (size_t i = 0; i < enabledAtAdd.size(); ++i)
        EXPECT_FALSE(enabledAtAdd[i]) << i;
    EXPECT_FALSE(enabledWithoutSelection);
    // The IDOK sent with no selection must not have reached the target.
    EXPECT_TRUE(notices.empty());
}

// Inserts once by the button and once by a double click, then enlarges the dialog and compares the
// layout before and after.
TEST(PictographDialog, EachInsertSendsOneNoticeAndTheDialogStaysOpen)
{
    TestApp app;
    startLibrary();
    Target target;
    Dlg_iModePictChar d;
    d.notifyTarget = target.w;
    HWND dialog = nullptr;
    bool openAfter = false;
    SIZE grown = {}, moved = {}, dialogGrown = {};
    bool taken = false;
    {
        Answer a(
            kPictTitle,
            [&](HWND dlg) {
                // Kept for the checks at the end, where each notice must name this window as its
                // sender.
                dialog = dlg;
                // "晴れ"'s neighbour "雨" through the button, then "野球" of
                // the sports by a double click.
                choose(dlg, IDC_EDITOR_PICT_LIST, 2);
                ::SendMessageA(dlg, WM_COMMAND, IDOK, 0);
                choose(dlg, IDC_EDITOR_PICT_CATEGORIES, 3);
                choose(dlg, IDC_EDITOR_PICT_LIST, 1);
                ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_PICT_LIST, LBN_DBLCLK),
                               reinterpret_cast<LPARAM>(pictsOf(dlg)));
                openAfter = ::IsWindow(dlg) && ::IsWindowVisible(dlg);

                // Enlarged: the pictograph list grows by as much, the
                // buttons move with the corner (in the dialog's client
                // coordinates: the sizing frame may widen as it resizes).
                RECT before = {}, listBefore = {}, buttonBefore = {};
                ::GetWindowRect(dlg, &before);
                listBefore = clientRect(dlg, pictsOf(dlg));
                buttonBefore = clientRect(dlg, ::GetDlgItem(dlg, IDCANCEL));
                ::SetWindowPos(dlg, nullptr, 0, 0, before.right - before.left + 160, before.bottom - before.top + 80,
                               SWP_NOMOVE | SWP_NOZORDER);
                RECT after = {}, listAfter = {}, buttonAfter = {};
                ::GetWindowRect(dlg, &after);
                dialogGrown = {(after.right - after.left) - (before.right - before.left),
                               (after.bottom - after.top) - (before.bottom - before.top)};
                listAfter = clientRect(dlg, pictsOf(dlg));
                buttonAfter = clientRect(dlg, ::GetDlgItem(dlg, IDCANCEL));
                grown = {(listAfter.right - listAfter.left) - (listBefore.right - listBefore.left),
                         (listAfter.bottom - listAfter.top) - (listBefore.bottom - listBefore.top)};
                moved = {buttonAfter.left - buttonBefore.left, buttonAfter.top - buttonBefore.top};
                // The longest category, 31 names, fills the enlarged list for the screenshot.
                choose(dlg, IDC_EDITOR_PICT_CATEGORIES, 10);
                choose(dlg, IDC_EDITOR_PICT_LIST, 4);
                ::RedrawWindow(dlg, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                ::Sleep(300);
                taken = QZTest::screenshot("pictographs.png", dlg);
            },
            IDCANCEL);
        EXPECT_EQ(d.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(openAfter);
    ASSERT_EQ(notices.size(), 2u);
    // In the order of sending: the third entry of the category selected at the start, then the
    // second entry of category 3.
    const unsigned codes[2] = {0xF8A1, 0xF8B4};
    for (int i = 0; i < 2; ++i) {
        // The same id must arrive twice, as the message's wParam and in the header.
        EXPECT_EQ(notices[i].wParam, 137u);
        EXPECT_EQ(notices[i].from, dialog);
        EXPECT_EQ(notices[i].id, 137u);
        EXPECT_EQ(notices[i].code, 1u);
        EXPECT_EQ(notices[i].pict, codes[i]) << std::hex << notices[i].pict;
    }
    EXPECT_EQ(dialogGrown.cx, 160);
    EXPECT_EQ(dialogGrown.cy, 80);
    EXPECT_EQ(grown.cx, 160);
    EXPECT_EQ(grown.cy, 80);
    EXPECT_EQ(moved.cx, 160);
    EXPECT_EQ(moved.cy, 80);
    // A screenshot that was not taken is a failure only when screenshots were asked for.
    EXPECT_TRUE(taken || !QZTest::screenshotsWanted());
}
