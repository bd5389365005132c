// The progress window (its range rules, one drawing per real change, the
// red part read back from the screen, Enter and Esc ignored, the object
// gone with its window), the splash window (centred, hidden by its timer or
// the first press, which is swallowed, at most one) and the start choice.
#include "album/dialogs/CDlgProgress.h"
#include "album/dialogs/CDlgSplash.h"
#include "album/dialogs/resource.h"
#include "tests/album/dialogs/WizardTestSupport.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

namespace {

// Counts its drawings and tells when it is deleted.
class CountingProgress : public CDlgProgress {
public:
    // The flag belongs to the caller and must outlive the window. Once the object has deleted
    // itself, the flag is all that can still be asked.
    explicit CountingProgress(bool *deleted) : deleted_(deleted) {}
    ~CountingProgress() override { *deleted_ = true; }
    int draws = 0;

protected:
    // Counts and then lets the base class draw, so the tests that read pixels see the real bar.
    void drawBar(CDC *dc) override
    {
        ++draws;
        CDlgProgress::drawBar(dc);
    }

private:
    bool *deleted_;
};

struct ProgressFixture : ::testing::Test {
    void SetUp() override
    {
        QZTest::mainFrame();
        // Never deleted here: the object goes when its window is destroyed.
        progress = new CountingProgress(&deleted);
        ASSERT_TRUE(progress->Create(AfxGetMainWnd()));
        progress->ShowWindow(SW_SHOWNA);
        // Carries out the first paint now, so that it does not turn up later in a test's count of
        // drawings.
        progress->UpdateWindow();
    }
    void TearDown() override
    {
        // A test may have destroyed the window itself. The pointer is dangling then, and only the
        // flag may be looked at.
        if (!deleted)
            progress->DestroyWindow();
        EXPECT_TRUE(deleted);
    }
    bool deleted = false;
    CountingProgress *progress = nullptr;
};

TEST_F(ProgressFixture, RangeRules)
{
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 100);
    // The rows run in order on one window, and each depends on the range the row before it left.
    // The position is limited to that old range, not to the new one: the fourth row asks for 50
    // under 2 … 3 and gets 3, and the same call again gets 50. In the third row the minimum 5
    // gives way to 3 - 1 = 2.
    struct {
        int min, max, pos;
        int wantMin, wantMax, wantPos;
    } cases[] = {
        {0, 0, 0, 0, 1, 0},       // maximum 0 counts as 1
        {0, 9, 5, 0, 9, 1},       // position limited to the range before (0 … 1)
        {5, 3, 2, 2, 3, 2},       // minimum above maximum
        {0, 100, 50, 0, 100, 3},  // limited to 2 … 3
        {0, 100, 50, 0, 100, 50},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(progress->SetRange(c.min, c.max, c.pos));
        EXPECT_EQ(progress->minimum(), c.wantMin);
        EXPECT_EQ(progress->maximum(), c.wantMax);
        EXPECT_EQ(progress->position(), c.wantPos);
    }
    // SetPos limits to the current range at both ends, 0 … 100 after the last row.
    EXPECT_TRUE(progress->SetPos(500));
    EXPECT_EQ(progress->position(), 100);
    EXPECT_TRUE(progress->SetPos(-5));
    EXPECT_EQ(progress->position(), 0);
}

TEST_F(ProgressFixture, SamePositionDrawsOnce)
{
    // A maximum of 0 counts as 1, so the bar has just the two positions 0 and 1.
    progress->SetRange(0, 0, 0);
    // Drawings are counted from here, since Create and SetRange may already have caused some.
    const int before = progress->draws;
    EXPECT_TRUE(progress->SetPos(1));
    EXPECT_FALSE(progress->SetPos(1));
    EXPECT_FALSE(progress->SetPos(7)); // limited to 1: no change
    // No messages are pumped in between, so the one drawing has to happen within SetPos itself.
    EXPECT_EQ(progress->draws, before + 1);
    // 0 … 1 at 1: the whole bar is red.
    const CRect bar = progress->barRect();
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, bar.right - 1, bar.top + 1), RGB(255, 0, 0));
}

TEST_F(ProgressFixture, RedPartAtAQuarter)
{
    progress->SetRange(0, 100, 0);
    progress->SetPos(25);
    const CRect bar = progress->barRect();
    // Wide enough for the split to fall inside the bar, so that split - 1 is still a pixel of it:
    // a width of 9 gives 9 * 25 / 100 = 2.
    ASSERT_GT(bar.Width(), 8);
    // The first pixel that is not red, with the division rounding down. A bar 200 wide would be
    // red in its pixels 0 to 49.
    const int split = bar.left + bar.Width() * 25 / 100;
    const int y = bar.top + bar.Height() / 2;
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, bar.left, y), RGB(255, 0, 0));
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, split - 1, y), RGB(255, 0, 0));
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, split, y), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, bar.right - 1, y), GetSysColor(COLOR_BTNFACE));
    // A repaint draws the same.
    progress->Invalidate();
    // Goes through WM_PAINT, so the bar must be drawn from the stored position and not just when
    // SetPos changes it.
    progress->UpdateWindow();
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, split - 1, y), RGB(255, 0, 0));
    EXPECT_EQ(QZTest::clientPixel(progress->m_hWnd, split, y), GetSysColor(COLOR_BTNFACE));
}

TEST_F(ProgressFixture, EnterAndEscLeaveItOpenAndTheTextShows)
{
    progress->PostMessage(WM_COMMAND, IDOK);
    progress->PostMessage(WM_COMMAND, IDCANCEL);
    progress->PostMessage(WM_KEYDOWN, VK_ESCAPE);
    // The three messages are only posted above; nothing is proved until they have been handled
    // here.
    QZTest::pumpMessages();
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(::IsWindow(progress->m_hWnd));
    EXPECT_TRUE(progress->SetText("アルバムを保存しています"));
    char text[64] = {};
    ::GetDlgItemTextA(progress->m_hWnd, IDC_PROGRESS_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "アルバムを保存しています");
    EXPECT_TRUE(progress->SetText(nullptr)); // none keeps the text
    ::GetDlgItemTextA(progress->m_hWnd, IDC_PROGRESS_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "アルバムを保存しています");
    // Destroys the window inside the test, which is why TearDown asks the flag first.
    progress->DestroyWindow();
    EXPECT_TRUE(deleted);
}

struct SplashFixture : ::testing::Test {
    void SetUp() override { QZTest::mainFrame(); }
    void TearDown() override
    {
        // The current splash and the enabled setting are shared by the whole class, so both are
        // cleared for the next test.
        if (CDlgSplash *s = CDlgSplash::current())
            s->Hide();
        CDlgSplash::EnableSplash(false);
        EXPECT_EQ(CDlgSplash::current(), nullptr);
    }
};

TEST_F(SplashFixture, CentredAndHiddenByItsTimer)
{
    CDlgSplash::EnableSplash(true);
    CDlgSplash::ShowSplash(nullptr);
    CDlgSplash *splash = CDlgSplash::current();
    ASSERT_NE(splash, nullptr);
    // The handle is kept apart because the splash object may no longer be asked once it is hidden.
    HWND window = splash->m_hWnd;
    CRect r;
    ::GetWindowRect(window, &r);
    EXPECT_EQ(r.Size(), CSize(500, 300));
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // With no owner the splash is centred on the work area, which leaves out the taskbar. An area
    // from 0 to 1024 would put the left edge at (1024 - 500) / 2 = 262.
    EXPECT_EQ(r.left, (work.left + work.right - 500) / 2);
    EXPECT_EQ(r.top, (work.top + work.bottom - 300) / 2);
    EXPECT_TRUE(::IsWindowVisible(window));
    // No caption or border may be present, so the 500 x 300 measured above are all picture.
    EXPECT_EQ(::GetWindowLongA(window, GWL_STYLE) & (WS_CAPTION | WS_BORDER | WS_THICKFRAME), 0);

    CDlgSplash::ShowSplash(nullptr); // a second one does nothing
    EXPECT_EQ(CDlgSplash::current(), splash);
    // Looks for another top-level window of the same class behind the splash. AfxRegisterWndClass
    // returns the same name for the same arguments, so these must agree with the splash's own
    // registration for the search to find anything.
    EXPECT_EQ(::FindWindowExA(nullptr, window, AfxRegisterWndClass(0, ::LoadCursorA(nullptr, IDC_ARROW)), nullptr),
              nullptr);

    ::PostMessageA(window, WM_TIMER, CDlgSplash::kTimer, 0);
    // The timer's message was posted by hand, so the test need not wait for the real interval.
    QZTest::pumpMessages(1);
    EXPECT_EQ(CDlgSplash::current(), nullptr);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(SplashFixture, CentredOverAVisibleOwner)
{
    CDlgSplash::EnableSplash(true);
    CWnd *main = AfxGetMainWnd();
    CDlgSplash::ShowSplash(main);
    ASSERT_NE(CDlgSplash::current(), nullptr);
    CRect mine, owner;
    ::GetWindowRect(CDlgSplash::current()->m_hWnd, &mine);
    main->GetWindowRect(&owner);
    EXPECT_EQ(::GetWindow(CDlgSplash::current()->m_hWnd, GW_OWNER), main->m_hWnd);
    // Up to 1 pixel is allowed, because halving an odd width rounds.
    EXPECT_LE(std::abs(mine.CenterPoint().x - owner.CenterPoint().x), 1);
}

TEST_F(SplashFixture, FirstPressIsSwallowed)
{
    // A window that counts the presses it is given, fed by a pump that asks
    // the splash first, as the application's message pre-translation does.
    struct Counter : CWnd {
        // A small visible popup of the test's own, there only to receive what the pump lets
        // through.
        Counter() { CreateEx(0, AfxRegisterWndClass(0), "count", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0); }
        ~Counter() override { DestroyWindow(); }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_LBUTTONDOWN || message == WM_KEYDOWN)
                ++presses;
            return CWnd::WindowProc(message, wParam, lParam);
        }
        int presses = 0;
    } counter;
    // A message the filter answers with TRUE is dropped instead of dispatched; that is how the
    // press gets swallowed.
    auto pump = [] {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!CDlgSplash::FilterAppMessage(&msg))
                ::DispatchMessageA(&msg);
    };
    // A mouse press and a key press are tried in turn, each with a new splash.
    const UINT presses[] = {WM_LBUTTONDOWN, WM_KEYDOWN};
    for (UINT press : presses) {
        CDlgSplash::EnableSplash(true);
        CDlgSplash::ShowSplash(nullptr);
        ASSERT_NE(CDlgSplash::current(), nullptr);
        counter.PostMessage(WM_MOUSEMOVE); // not a press: delivered, splash stays
        counter.PostMessage(press);
        // The second press tells the cases apart: a count of 1 means just the first was taken, 2
        // that none was, and 0 that both were.
        counter.PostMessage(press);
        pump();
        EXPECT_EQ(CDlgSplash::current(), nullptr);
        EXPECT_EQ(counter.presses, 1) << press; // the first one went to the splash
        counter.presses = 0;
    }
    MSG other = {};
    other.message = WM_LBUTTONDOWN;
    // Without a splash the filter must decline, or the application would lose the press.
    EXPECT_FALSE(CDlgSplash::FilterAppMessage(&other)); // no splash
}

TEST_F(SplashFixture, DisabledShowsNone)
{
    CDlgSplash::EnableSplash(false);
    CDlgSplash::ShowSplash(AfxGetMainWnd());
    EXPECT_EQ(CDlgSplash::current(), nullptr);
}

TEST(StartChoice, EachButtonEndsWithOk)
{
    QZTest::mainFrame();
    // Answers itself: the dialog opens, keeps its caption and clicks one of its own buttons, so no
    // second thread is needed.
    struct Run : CDlgStartChoice {
        explicit Run(int button) : button_(button) {}
        BOOL OnInitDialog() override
        {
            CDlgStartChoice::OnInitDialog();
            char caption[64] = {};
            GetWindowText(caption, sizeof caption);
            title = caption;
            // Posted, not sent, so the click is handled only after the dialog has finished
            // opening.
            PostMessage(WM_COMMAND, MAKEWPARAM(button_, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, button_)));
            return TRUE;
        }
        int button_;
        // Copied while the window exists, since it is compared after DoModal has returned.
        CString title;
    };
    const struct {
        int button;
        INT_PTR result;
        int choice;
    } cases[] = {{IDC_START_NEW, IDOK, 1}, {IDC_START_OPEN, IDOK, 0}, {IDCANCEL, IDCANCEL, 7}};
    for (const auto &c : cases) {
        Run dialog(c.button);
        // 7 is a value neither start button stores. If it is still there after Cancel, the choice
        // was left alone.
        dialog.m_choice = 7;
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(dialog.m_choice, c.choice);
        EXPECT_STREQ(dialog.title, "ブラムウィック");
    }
}

} // namespace
