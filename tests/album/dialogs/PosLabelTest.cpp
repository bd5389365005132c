// The align and distribute dialogs run modally and answered from a second
// thread as a user would: the picture buttons as one radio group (a press
// released outside checks nothing), the margin edit and its spin, and the
// state block they reopen with.
#include "album/dialogs/CDlgPosLabel.h"
#include "album/dialogs/resource.h"
#include "album/model/StateStore.h"
#include "tests/album/dialogs/DialogScript.h"
#include "tests/album/ui/PanelTestFrame.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// DialogScript is given these titles together with the steps to play, so they must match the
// dialogs' captions exactly.
const char *const kAlignTitle = "ページ内の整列";
const char *const kSpaceTitle = "ページ内の均等揃え";

// Starts from a zeroed buffer, so a control that cannot be read gives an empty string. Text beyond
// 63 bytes is cut.
std::string itemText(HWND dialog, int id)
{
    char text[64] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Lets the dialog's thread work off what was sent and posted to it.
void settle(HWND dialog)
{
    ::Sleep(50);
    ::SendMessageA(dialog, WM_NULL, 0, 0);
}

// Packs x into the low word and y into the high word, as mouse messages carry a client point.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// Presses the button with the left button and releases it at the client
// point of the button.
void pressAndRelease(HWND dialog, int id, int releaseX, int releaseY)
{
    HWND button = ::GetDlgItem(dialog, id);
    ::PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, at(45, 18));
    // The press is posted and so waits in the queue of the dialog's thread. Settling here lets the
    // button take it before the release follows.
    settle(dialog);
    ::PostMessageA(button, WM_LBUTTONUP, 0, at(releaseX, releaseY));
    settle(dialog);
}

// Asks the dialog object for kinds first to first + count - 1, so 1 and 6 cover kinds 1 to 6. A
// list is returned instead of a single kind so that none checked, or two at once, shows up in the
// comparison.
std::vector<int> checkedKinds(CDlgPosLabel &d, int first, int count)
{
    std::vector<int> out;
    for (int k = first; k < first + count; ++k)
        if (d.buttonOfKind(k)->isChecked())
            out.push_back(k);
    return out;
}

// The dialogs with their spin's value in view.
template <typename D>
class Open : public D {
public:
    // spin_ is reached through this-> because D is a template parameter; an unqualified name would
    // not be looked up in the base class.
    int spinValue() const { return this->spin_.value; }
};

class PosLabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZTest::mainFrame();
        // The installed store outlives a single dialog, so the one before it is remembered and put
        // back in TearDown. Otherwise a pointer to this fixture's member would stay installed
        // after the fixture is gone.
        previous_ = YDialogBase::installStateStore(&store);
    }
    void TearDown() override { YDialogBase::installStateStore(previous_); }
    // gtest builds a new fixture for each test, so each test begins with a store of its own.
    StateStore store;

private:
    StateStore *previous_ = nullptr;
};

TEST_F(PosLabel, ButtonsAreOneRadioGroupAndAPressReleasedOutsideChecksNothing)
{
    CDlgPosLineupLabel dialog;
    // One entry for each moment: on opening, after Left, after the horizontal centre, and after
    // the press on Bottom that ends outside.
    std::vector<std::vector<int>> seen;
    CRect button;
    std::string shownMargin;
    {
        // The script has to exist before DoModal, which holds this thread until the dialog closes.
        // The inner block then ends the script before the values it captured by reference are
        // compared.
        DialogScript script(
            kAlignTitle,
            [&](HWND d) {
                ::GetWindowRect(::GetDlgItem(d, IDC_LINEUP_TOP), &button);
                shownMargin = itemText(d, IDC_LINEUP_MARGIN);
                seen.push_back(checkedKinds(dialog, 1, 6));
                pressAndRelease(d, IDC_LINEUP_LEFT, 45, 18);
                seen.push_back(checkedKinds(dialog, 1, 6));
                pressAndRelease(d, IDC_LINEUP_HCENTRE, 45, 18);
                seen.push_back(checkedKinds(dialog, 1, 6));
                // Released over the dialog beside the button: no click.
                pressAndRelease(d, IDC_LINEUP_BOTTOM, 300, 18);
                // x 300 lies beyond the button's 90 pixels, so kind 6 from the press before must
                // still be the checked one.
                seen.push_back(checkedKinds(dialog, 1, 6));
                QZTest::screenshot("align.png", d);
            },
            IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        ASSERT_TRUE(script.found());
    }
    // With 90 x 36 the point (45, 18) used for the presses is the button's middle. A smaller
    // button could put it outside, and no press would count.
    EXPECT_EQ(button.Width(), 90);
    EXPECT_EQ(button.Height(), 36);
    EXPECT_EQ(shownMargin, "5");
    // Kind 1 is checked on opening, Left is kind 3 and the horizontal centre kind 6. The last
    // entry repeats 6 because the outside release changes nothing.
    const std::vector<std::vector<int>> expected = {{1}, {3}, {6}, {6}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(dialog.m_kind, 6);
    EXPECT_EQ(dialog.m_margin, 5.0f);
}

TEST_F(PosLabel, TheMarginIsClampedOnLeavingTheEditAndOnOk)
{
    // The two rows with -5 separate the two moments of clamping. Leaving the edit rewrites the
    // text to 0; going straight to OK leaves -5 in the edit, yet the result is 0. For 250 the spin
    // already stands at 100 before the focus moves.
    struct Case {
        const char *typed;
        bool leave;          // the focus moves on before OK
        const char *shown;   // the edit after leaving
        int spin;            // the spin's value after typing
        float margin;        // the result
    } cases[] = {
        {"250", true, "100", 100, 100.0f},
        {"-5", true, "0", 0, 0.0f},
        {"-5", false, "-5", 0, 0.0f},
        {"37", true, "37", 37, 37.0f},
        {"", false, "", 0, 0.0f},
    };
    for (const Case &c : cases) {
        Open<CDlgPosSpaceLabel> dialog;
        std::string shown;
        // No row expects -1, so a script that never ran cannot pass.
        int spin = -1;
        {
            DialogScript script(
                kSpaceTitle,
                [&](HWND d) {
                    // The edit gets the focus first, so that moving to OK later is a real loss of
                    // focus. The text is set only after that.
                    HWND edit = ::GetDlgItem(d, IDC_SPACE_MARGIN);
                    ::SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
                    ::SetWindowTextA(edit, c.typed);
                    settle(d);
                    // Read before the focus moves on, so it shows what typing alone did to the
                    // spin.
                    spin = dialog.spinValue();
                    if (c.leave)
                        ::SendMessageA(d, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(d, IDOK)), TRUE);
                    settle(d);
                    // Read while the dialog is still open, since its controls go with its window.
                    shown = itemText(d, IDC_SPACE_MARGIN);
                },
                IDOK);
            EXPECT_EQ(dialog.DoModal(), IDOK) << c.typed;
        }
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_EQ(spin, c.spin) << c.typed;
        EXPECT_EQ(dialog.m_margin, c.margin) << c.typed;
        // Nothing was pressed, so this is the kind the distribute dialog starts with; it follows
        // the align dialog's 1 to 6.
        EXPECT_EQ(dialog.m_kind, 7) << c.typed;
    }
}

TEST_F(PosLabel, TheSpinWritesItsValueIntoTheEdit)
{
    Open<CDlgPosLineupLabel> dialog;
    std::vector<std::string> shown;
    {
        DialogScript script(
            kAlignTitle,
            [&](HWND d) {
                // The notifications are made up and sent straight to the dialog, so no mouse has
                // to work the spin.
                for (UINT code : {kSpinUp, kSpinDragged, kSpinDown, kSpinReleased, kSpinBandDown}) {
                    FSpinNotify n = {};
                    n.hdr.hwndFrom = ::GetDlgItem(d, IDC_LINEUP_SPIN);
                    n.hdr.idFrom = IDC_LINEUP_SPIN;
                    n.hdr.code = code;
                    // The value differs with the code, so the text tells which notification wrote
                    // it: a code of 3 carries 13.
                    n.value = static_cast<int>(10 + code);
                    ::SendMessageA(d, WM_NOTIFY, IDC_LINEUP_SPIN, reinterpret_cast<LPARAM>(&n));
                    // SendMessage returns only when the dialog has handled the notification, so no
                    // settling is needed before reading.
                    shown.push_back(itemText(d, IDC_LINEUP_MARGIN));
                }
            },
            IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // The band's press writes nothing; the release's value stays.
    const std::vector<std::string> expected = {"11", "13", "15", "14", "14"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(dialog.m_margin, 14.0f);
}

TEST_F(PosLabel, TheStateBlockReopensTheLastOkChoice)
{
    // Opens the dialog once. What it shows is read before anything is pressed or typed, so checked
    // and shown tell what the stored block brought back. Button 0 and a null margin leave the
    // dialog as it opened.
    auto run = [](CDlgPosLabel &dialog, const char *title, int button, const char *margin, WPARAM close,
                  std::vector<int> *checked, std::string *shown) {
        dialog.EnableStateSave(true, true);
        DialogScript script(
            title,
            [&](HWND d) {
                if (checked)
                    *checked = checkedKinds(dialog, 1, 6);
                if (shown)
                    *shown = itemText(d, IDC_LINEUP_MARGIN);
                if (button)
                    pressAndRelease(d, button, 45, 18);
                if (margin)
                    ::SetDlgItemTextA(d, IDC_LINEUP_MARGIN, margin);
            },
            close);
        // The script is destroyed before the parameters its steps hold by reference, so they stay
        // valid as long as it lives.
        return dialog.DoModal();
    };
    {
        CDlgPosLineupLabel dialog;
        EXPECT_EQ(run(dialog, kAlignTitle, IDC_LINEUP_RIGHT, "12", IDOK, nullptr, nullptr), IDOK);
    }
    // The record is found under the dialog's resource id, the same key that storeState uses below.
    const StateStore::Record *r = store.find(IDD_POS_LINEUP);
    ASSERT_NE(r, nullptr);
    // Must stop the test on another size, because the next line reads eight bytes from the record.
    ASSERT_EQ(r->size, 8);
    EXPECT_EQ(std::vector<uint8_t>(r->data, r->data + 8), (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0x40, 0x41}));
    std::vector<int> checked;
    std::string shown;
    {
        // Reopened with it; then another choice cancelled.
        CDlgPosLineupLabel dialog;
        // Top and 3 are entered but cancelled; checked and shown were taken before that and still
        // hold the earlier OK.
        run(dialog, kAlignTitle, IDC_LINEUP_TOP, "3", IDCANCEL, &checked, &shown);
    }
    EXPECT_EQ(checked, std::vector<int>{4});
    EXPECT_EQ(shown, "12");
    {
        CDlgPosLineupLabel dialog;
        // Opens only to look, proving that the cancelled 3 did not reach the store.
        run(dialog, kAlignTitle, 0, nullptr, IDCANCEL, &checked, &shown);
    }
    EXPECT_EQ(checked, std::vector<int>{4}) << "after Cancel the last OK state";
    EXPECT_EQ(shown, "12");

    // Blocks of another size are refused; kinds outside a dialog's own
    // check its first button.
    CDlgPosLineupLabel probe;
    const uint8_t longer[9] = {};
    EXPECT_FALSE(probe.setStateData(longer, 9));
    EXPECT_EQ(probe.stateDataSize(), 8);
    uint8_t out[8];
    // A buffer of 4 bytes is too small for the block of 8 and is refused.
    EXPECT_FALSE(probe.getStateData(out, 4));
    const uint8_t distributeKind[8] = {9, 0, 0, 0, 0, 0, 0x80, 0x3F};
    store.storeState(IDD_POS_LINEUP, distributeKind, 8);
    {
        CDlgPosLineupLabel dialog;
        run(dialog, kAlignTitle, 0, nullptr, IDOK, &checked, &shown);
        // Only the foreign kind is replaced. The margin of the same block is still taken, as the 1
        // in the edit shows.
        EXPECT_EQ(dialog.m_kind, 1);
        EXPECT_EQ(dialog.m_margin, 1.0f);
    }
    EXPECT_EQ(checked, std::vector<int>{1});
    EXPECT_EQ(shown, "1");
}

} // namespace
