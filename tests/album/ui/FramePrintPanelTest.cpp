// The main frame's print panel: the scale's percentage and its bounds, and
// the panel's life between showing and hiding with the print preview.
#include "album/model/CAlbumBook.h"
#include "tests/album/ui/FrameTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace FrameTest;

// The print panel with settings of its own and the notifications it sends.
class TestPrintPanel : public LumoroPrintPanel {
public:
    // The start values come from memory rather than from whatever the machine has stored, so the
    // controls checked below depend on the test alone.
    Settings loadSettings() override { return settings; }
    void storeSettings(const Settings &s) override
    {
        // The newest record replaces the old one and the call is counted, which lets the test tell
        // a panel that merely reads its settings from one that writes them.
        settings = s;
        ++stores;
    }
    // No printer: the paper list stays empty.
    FPrinterInfo *printerInfo() override { return nullptr; }
    // newPrintPanel takes no arguments, so a test hands its start values over through this static.
    // They must be set before showPrintPanel, because the panel copies them while it is
    // constructed.
    static Settings initial;
    Settings settings = initial;
    int stores = 0;
};
// A static member that is not inline needs this one definition outside the class, or the program
// does not link.
LumoroPrintPanel::Settings TestPrintPanel::initial;

// CView leaves OnDraw pure virtual, so a class must supply it before a view object can exist at
// all.
class NoDrawView : public CView {
public:
    void OnDraw(CDC *) override {}
};

class PrintFrame : public TestFrame {
public:
    LumoroPrintPanel *newPrintPanel() override { return new TestPrintPanel; }
    // Counts instead of rendering; the count shows how many of the panel's notifications the frame
    // acted on.
    void refreshPreview() override { ++refreshes; }
    int refreshes = 0;
};

TEST(Frame, PercentageOfTheScaleAndItsBounds)
{
    EXPECT_EQ(LumoroPrintPanel::percentageOfScale(1.0f), 100);
    // The percentage is one of area, the scale squared times 100: 0.5 gives 0.25 and so 25, 1.2
    // gives 1.44 and so 144.
    EXPECT_EQ(LumoroPrintPanel::percentageOfScale(0.5f), 25);
    EXPECT_EQ(LumoroPrintPanel::percentageOfScale(1.2f), 144);
    // The root of two held as a float squares to slightly less than 2, so cutting off the fraction
    // would give 199; the result has to be rounded.
    EXPECT_EQ(LumoroPrintPanel::percentageOfScale(std::sqrt(2.0f)), 200);
    // Both bounds belong to the range: 1 and 200 stay, 0 becomes 1 and 201 becomes 200. When the
    // text was no number the value beside it is ignored, so even 150 gives 1.
    const struct {
        bool number;
        int value, expected;
    } cases[] = {{true, 50, 50}, {true, 1, 1}, {true, 0, 1}, {true, -5, 1}, {true, 200, 200}, {true, 201, 200},
                 {true, 99999, 200}, {false, 0, 1}, {false, 150, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(LumoroPrintPanel::clampPercentage(c.number, c.value), c.expected) << c.number << " " << c.value;
}

TEST(Frame, PrintModeHidesTheEditBarsAndEditModeShowsThem)
{
    TestFrame &f = frame();
    setMode(1);
    idle();
    CControlBar *bars[] = {f.mainPanel, &f.menuBar, &f.toolBar};
    f.setPrintModeBars(true);
    idle();
    // setPrintModeBars changes the frame's mode along with the bars: true leads to 2, false back
    // to 1.
    EXPECT_EQ(f.mode, 2);
    for (CControlBar *bar : bars) {
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(bar->IsWindowVisible()) << bar->GetDlgCtrlID();
    }
    f.setPrintModeBars(false);
    idle();
    EXPECT_EQ(f.mode, 1);
    for (CControlBar *bar : bars)
        EXPECT_TRUE(bar->IsWindowVisible()) << bar->GetDlgCtrlID();
}

TEST(Frame, PrintPanelLivesBetweenShowAndHide)
{
    // A frame of its own, the main window while the test runs.
    frame(); // the application
    CWinApp *app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    // Kept so that it can be put back at the end; the new frame stands in for it only during this
    // test.
    CWnd *main = app->m_pMainWnd;
    // On the heap because an MFC frame window deletes its object once its window is destroyed.
    PrintFrame *f = new PrintFrame;
    ASSERT_TRUE(f->Create(nullptr, "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN));
    app->m_pMainWnd = f;
    f->ShowWindow(SW_SHOWNORMAL);
    f->MoveWindow(0, 0, 1024, 740);
    CAlbumBook book(nullptr, plainBookSettings());
    book.createPages(3);
    f->book = &book;

    // Outside print mode the notifications do nothing.
    f->SendMessage(WM_COMMAND, LumoroPrintPanel::kLayoutChanged);
    f->SendMessage(WM_COMMAND, LumoroPrintPanel::kPaperChanged);
    EXPECT_EQ(f->refreshes, 0);

    // The static keeps its values between runs, so it goes back to the defaults before single
    // fields are changed. The binding field stays at its default, which box 1161 below expects to
    // be on.
    TestPrintPanel::initial = LumoroPrintPanel::Settings();
    TestPrintPanel::initial.pouchBinding = true;
    TestPrintPanel::initial.fit = false;
    TestPrintPanel::initial.scale = 1.2f;
    TestPrintPanel::initial.texture = false;
    // The view gets no window; the test compares nothing but its address.
    NoDrawView preview;
    ASSERT_TRUE(f->showPrintPanel(&preview));
    pump();
    // The cast holds because this frame's newPrintPanel makes no other kind of panel.
    auto *panel = static_cast<TestPrintPanel *>(f->printPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(f->printPreviewView, &preview);
    EXPECT_TRUE(panel->IsWindowVisible());
    EXPECT_EQ(panel->GetDlgCtrlID(), 32836);
    EXPECT_EQ(panel->GetParent(), f);
    EXPECT_EQ(panel->stores, 0) << "making the panel changes no setting";
    // The controls stand where the panel puts them.
    const struct {
        UINT id;
        int x, y, w, h;
    } places[] = {{1151, 22, 40, 181, 20}, {1152, 22, 114, 58, 15},  {1153, 22, 135, 61, 15}, {1154, 22, 201, 53, 15},
                  {1155, 22, 225, 75, 15}, {1156, 101, 220, 60, 21}, {1157, 169, 226, 14, 12}, {1158, 22, 297, 120, 15},
                  {1161, 22, 322, 79, 15}, {1319, 18, 371, 191, 26}, {1303, 18, 404, 191, 26}};
    for (const auto &p : places) {
        CWnd *c = panel->GetDlgItem(static_cast<int>(p.id));
        ASSERT_NE(c, nullptr) << p.id;
        CRect r;
        c->GetWindowRect(&r);
        // GetWindowRect answers in screen coordinates while the table counts from the panel's
        // client corner.
        panel->ScreenToClient(&r);
        // A drop-down list's height is the system's: the given one is its list's.
        if (p.id == 1151)
            r.bottom = r.top + p.h;
        // Position and size become edges here: control 1152 at 22, 114 with 58 x 15 must cover 22,
        // 114 to 80, 129.
        EXPECT_EQ(r, CRect(p.x, p.y, p.x + p.w, p.y + p.h)) << p.id;
    }
    // Asks the window itself rather than the settings, so a box that was not brought in line with
    // its setting is noticed.
    auto checkedBox = [&](UINT id) { return ::IsDlgButtonChecked(panel->m_hWnd, static_cast<int>(id)) == BST_CHECKED; };
    EXPECT_TRUE(checkedBox(1152));
    EXPECT_FALSE(checkedBox(1153));
    EXPECT_FALSE(checkedBox(1154));
    EXPECT_TRUE(checkedBox(1155));
    EXPECT_TRUE(panel->GetDlgItem(1156)->IsWindowEnabled());
    EXPECT_FALSE(checkedBox(1158));
    EXPECT_TRUE(checkedBox(1161));
    EXPECT_EQ(panel->percentage, 144);
    EXPECT_EQ(panel->GetDlgItemInt(1156), 144u);
    EXPECT_FALSE(panel->isSpreadSelected());
    EXPECT_FALSE(panel->GetDlgItem(1151)->IsWindowEnabled()) << "no papers without a printer record";
    {
        char text[32] = {};
        ::GetDlgItemTextA(panel->m_hWnd, 1158, text, sizeof text);
        EXPECT_STREQ(text, "テクスチャを使う");
    }

    auto click = [&](UINT id) {
        // Only the notification is sent and the box itself is not pressed. The two layout buttons
        // still change, so the panel must set them; the check boxes further down are set by hand
        // before their click.
        panel->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           reinterpret_cast<LPARAM>(panel->GetDlgItem(static_cast<int>(id))->m_hWnd));
    };
    // Layout: two-page spread, then pouch binding again; each a 32837.
    click(1153);
    EXPECT_TRUE(checkedBox(1153));
    EXPECT_FALSE(checkedBox(1152));
    EXPECT_FALSE(panel->settings.pouchBinding);
    EXPECT_TRUE(panel->isSpreadSelected());
    // Exactly 1, which also shows that making the panel sent no refresh of its own.
    EXPECT_EQ(f->refreshes, 1);
    click(1152);
    EXPECT_TRUE(panel->settings.pouchBinding);
    EXPECT_EQ(f->refreshes, 2);
    // Fit disables the percentage; the scale mode takes the stored one back.
    click(1154);
    EXPECT_TRUE(panel->settings.fit);
    EXPECT_FALSE(panel->GetDlgItem(1156)->IsWindowEnabled());
    // A scale that disagrees with the percentage of 144. Going back to scale mode must rebuild it
    // as the root of 1.44, that is 1.2, instead of keeping the 3.
    panel->settings.scale = 3.0f;
    click(1155);
    EXPECT_FALSE(panel->settings.fit);
    EXPECT_TRUE(panel->GetDlgItem(1156)->IsWindowEnabled());
    EXPECT_FLOAT_EQ(panel->settings.scale, std::sqrt(1.44f));
    // Two for the layout clicks, one for fit and one for scale; writing to the settings directly
    // adds none.
    EXPECT_EQ(f->refreshes, 4);
    // The percentage edit: bounded, stored, shown again when it loses focus.
    const struct {
        const char *text;
        int percentage;
    } edits[] = {{"50", 50}, {"250", 200}, {"0", 1}, {"-7", 1}, {"abc", 1}, {"100", 100}};
    for (const auto &e : edits) {
        ::SetDlgItemTextA(panel->m_hWnd, 1156, e.text); // EN_CHANGE
        // An edit control reports a text change to its parent within the call, so the new value
        // can be read at once. "250" is cut to 200 and gives a scale of the root of 2.
        EXPECT_EQ(panel->percentage, e.percentage) << e.text;
        EXPECT_FLOAT_EQ(panel->settings.scale, std::sqrt(e.percentage * 0.01f)) << e.text;
    }
    ::SetDlgItemTextA(panel->m_hWnd, 1156, "abc");
    panel->SendMessage(WM_COMMAND, MAKEWPARAM(1156, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(panel->GetDlgItem(1156)->m_hWnd));
    // While typing, "abc" stays in the field although the percentage is already 1; losing the
    // focus writes the number in use back into it.
    EXPECT_EQ(panel->GetDlgItemInt(1156), 1u);
    // Texture and binding follow their boxes; each a 32837, which drops the
    // book's preview renderings.
    const int before = f->refreshes;
    ::CheckDlgButton(panel->m_hWnd, 1158, BST_CHECKED);
    click(1158);
    EXPECT_TRUE(panel->settings.texture);
    ::CheckDlgButton(panel->m_hWnd, 1161, BST_UNCHECKED);
    click(1161);
    EXPECT_FALSE(panel->settings.binding);
    // Counted from the value taken before the two clicks, so the refreshes caused by the edits
    // above do not matter.
    EXPECT_EQ(f->refreshes, before + 2);

    f->hidePrintPanel();
    EXPECT_EQ(f->printPanel, nullptr);
    EXPECT_EQ(f->printPreviewView, nullptr);
    f->SendMessage(WM_COMMAND, LumoroPrintPanel::kLayoutChanged);
    f->SendMessage(WM_COMMAND, LumoroPrintPanel::kPaperChanged);
    EXPECT_EQ(f->refreshes, before + 2);
    // Shown again and left to the frame's destruction.
    ASSERT_TRUE(f->showPrintPanel(&preview));
    // The book is a local of this test, so the frame has to let go of it before it is destroyed.
    f->book = nullptr;
    // Must come before DestroyWindow: MFC posts a quit message when the application's main window
    // is destroyed, which would end message handling for later tests.
    app->m_pMainWnd = main;
    f->DestroyWindow();
    pump();
}

} // namespace
