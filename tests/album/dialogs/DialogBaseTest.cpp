// The dialog base's protocol with a store of the test's own: placement on
// opening, the position kept on every close, the state block only after OK,
// and the rotate dialog's state record, each dialog run modally and driven
// by posted messages.
#include "album/dialogs/CDlgArrangeRotValue.h"
#include "album/dialogs/resource.h"
#include "album/model/StateStore.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string windowText(HWND window)
{
    char text[256] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// Installs a store for the test and takes it out again.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZTest::mainFrame();
        previous_ = YDialogBase::installStateStore(&store);
    }
    void TearDown() override { YDialogBase::installStateStore(previous_); }
    StateStore store;

private:
    StateStore *previous_ = nullptr;
};

// A dialog over the rotate template that records where it opened, may move
// itself, and ends with the given command; its state is a block of `size`
// bytes counting 1, 2, 3 …
class ProbeDialog : public YDialogBase {
public:
    explicit ProbeDialog(int endWith, int size = 0) : YDialogBase(IDD_ARRANGE_ROT_VALUE), endWith_(endWith), size_(size) {}

    BOOL OnInitDialog() override
    {
        YDialogBase::OnInitDialog();
        GetWindowRect(&opened);
        if (move)
            SetWindowPos(nullptr, moveTo.x, moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PostMessage(WM_COMMAND, static_cast<WPARAM>(endWith_));
        return TRUE;
    }
    bool setStateData(const void *, int size) override
    {
        setCalls.push_back(size);
        return size == size_;
    }
    int stateDataSize() override { return size_; }
    bool getStateData(void *destination, int size) override
    {
        auto *bytes = static_cast<uint8_t *>(destination);
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i + 1);
        return true;
    }

    CRect opened;
    bool move = false;
    CPoint moveTo;
    std::vector<int> setCalls;

private:
    int endWith_;
    int size_;
};

CRect openOnce(int endWith, const CPoint *moveTo = nullptr)
{
    ProbeDialog dialog(endWith);
    if (moveTo) {
        dialog.move = true;
        dialog.moveTo = *moveTo;
    }
    EXPECT_EQ(dialog.DoModal(), endWith);
    return dialog.opened;
}

TEST_F(StoreFixture, FirstOpeningIsCentredThenTheStoredPlaceHolds)
{
    const CRect first = openOnce(IDCANCEL, nullptr);
    // Centring over the owner, the main window (or the screen's work area
    // when that does not fit): the same place as centring without a store.
    StateStore *mine = YDialogBase::installStateStore(nullptr);
    const CRect unstored = openOnce(IDCANCEL);
    YDialogBase::installStateStore(mine);
    EXPECT_EQ(first, unstored);

    // Moved and closed with Cancel: the position is kept all the same.
    const CPoint place(100, 120);
    openOnce(IDCANCEL, &place);
    const StateStore::Record *r = store.find(IDD_ARRANGE_ROT_VALUE);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 100);
    EXPECT_EQ(r->y, 120);
    EXPECT_EQ(r->size, 0); // no state without OK
    const CRect again = openOnce(IDOK);
    EXPECT_EQ(again.TopLeft(), place);
    EXPECT_EQ(again.Size(), first.Size());
}

TEST_F(StoreFixture, APlacePartlyOffTheScreenReopensCentred)
{
    const CRect centred = openOnce(IDCANCEL);
    const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    const CPoint places[] = {{-20, 100}, {100, -5}, {cx - centred.Width() + 1, 100}, {100, cy - 10}};
    for (const CPoint &place : places) {
        openOnce(IDCANCEL, &place);
        ASSERT_EQ(store.find(IDD_ARRANGE_ROT_VALUE)->x, place.x);
        EXPECT_EQ(openOnce(IDCANCEL), centred) << place.x << "," << place.y;
    }
}

TEST_F(StoreFixture, StateIsStoredOnlyAfterOkAndWhenEnabled)
{
    {
        ProbeDialog dialog(IDCANCEL, 5);
        dialog.EnableStateSave(true, true);
        EXPECT_TRUE(dialog.setCalls.empty()); // nothing stored yet
        dialog.DoModal();
    }
    ASSERT_NE(store.find(IDD_ARRANGE_ROT_VALUE), nullptr);
    EXPECT_EQ(store.find(IDD_ARRANGE_ROT_VALUE)->size, 0);
    {
        // A record with a position only hands nothing either.
        ProbeDialog dialog(IDOK, 5);
        dialog.EnableStateSave(true, false);
        EXPECT_TRUE(dialog.setCalls.empty());
        dialog.DoModal();
    }
    EXPECT_EQ(store.find(IDD_ARRANGE_ROT_VALUE)->size, 0); // saving was off
    {
        ProbeDialog dialog(IDOK, 5);
        dialog.DoModal(); // saving is on from construction
    }
    const StateStore::Record *r = store.find(IDD_ARRANGE_ROT_VALUE);
    ASSERT_EQ(r->size, 5);
    EXPECT_EQ(std::vector<uint8_t>(r->data, r->data + 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    {
        // Cancel keeps the block; a restoring dialog is handed it whole.
        ProbeDialog dialog(IDCANCEL, 3);
        dialog.EnableStateSave(true, true);
        EXPECT_EQ(dialog.setCalls, std::vector<int>{5});
        dialog.DoModal();
    }
    EXPECT_EQ(store.find(IDD_ARRANGE_ROT_VALUE)->size, 5);
    {
        // A base-sized dialog after OK leaves an empty block.
        ProbeDialog dialog(IDOK, 0);
        dialog.DoModal();
    }
    EXPECT_EQ(store.find(IDD_ARRANGE_ROT_VALUE)->size, 0);
}

// The rotate dialog typed into and confirmed; its caption and radio texts
// as the template's Shift-JIS bytes.
class TypedRotDialog : public CDlgArrangeRotValue {
public:
    TypedRotDialog(const char *text, bool counter) : text_(text), counter_(counter) {}
    BOOL OnInitDialog() override
    {
        const BOOL result = CDlgArrangeRotValue::OnInitDialog();
        caption = windowText(m_hWnd);
        counterText = windowText(::GetDlgItem(m_hWnd, IDC_ROT_COUNTER));
        focusOnEdit = ::GetFocus() == ::GetDlgItem(m_hWnd, IDC_ROT_ANGLE);
        initialText = windowText(::GetDlgItem(m_hWnd, IDC_ROT_ANGLE));
        // Typed over the selected text.
        HWND edit = ::GetDlgItem(m_hWnd, IDC_ROT_ANGLE);
        ::PostMessageA(edit, EM_SETSEL, 0, -1);
        for (const char *c = text_; *c; ++c)
            ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
        if (counter_)
            ::PostMessageA(::GetDlgItem(m_hWnd, IDC_ROT_COUNTER), BM_CLICK, 0, 0);
        PostMessage(WM_COMMAND, IDOK);
        // A refused value leaves the dialog open behind the library's
        // message: answer it, note its text, then cancel.
        SetTimer(1, 200, nullptr);
        return result;
    }
    void OnTimer(UINT_PTR id)
    {
        if (id != 1)
            return;
        HWND box = ::GetLastActivePopup(m_hWnd);
        if (box && box != m_hWnd) {
            refusal = windowText(::GetDlgItem(box, 0xFFFF));
            ::PostMessageA(box, WM_COMMAND, IDOK, 0);
            return;
        }
        KillTimer(1);
        stayedOpen = true;
        PostMessage(WM_COMMAND, IDCANCEL);
    }

    std::string caption, counterText, initialText, refusal;
    bool focusOnEdit = false, stayedOpen = false;

private:
    const char *text_;
    bool counter_;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TypedRotDialog, CDlgArrangeRotValue)
ON_WM_TIMER()
END_MESSAGE_MAP()

TEST_F(StoreFixture, RotateDialogKeepsAngleAndDirection)
{
    {
        TypedRotDialog dialog("30.5", true);
        dialog.EnableStateSave(true, true);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.caption, "\x8A\x70\x93\x78\x8E\x77\x92\xE8\x89\xF1\x93\x5D");
        EXPECT_EQ(dialog.counterText, "\x94\xBD\x8E\x9E\x8C\x76\x89\xF1\x82\xE8");
        EXPECT_TRUE(dialog.focusOnEdit);
        EXPECT_EQ(dialog.initialText, "45");
        EXPECT_FLOAT_EQ(dialog.m_angle, 30.5f);
        EXPECT_EQ(dialog.m_direction, 1);
    }
    const StateStore::Record *r = store.find(CDlgArrangeRotValue::IDD);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->size, 8);
    EXPECT_EQ(std::vector<uint8_t>(r->data, r->data + 8), (std::vector<uint8_t>{0, 0, 0xF4, 0x41, 1, 0, 0, 0}));

    // Restored: the next opening shows the confirmed values.
    CDlgArrangeRotValue restored;
    restored.EnableStateSave(true, true);
    EXPECT_FLOAT_EQ(restored.m_angle, 30.5f);
    EXPECT_EQ(restored.m_direction, 1);
}

TEST_F(StoreFixture, RotateDialogRefusesAnAngleOutOfRange)
{
    TypedRotDialog dialog("400", false);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(dialog.stayedOpen);
    EXPECT_FALSE(dialog.refusal.empty());
    EXPECT_EQ(store.find(CDlgArrangeRotValue::IDD)->size, 0);
}

TEST_F(StoreFixture, ABlockOfAnotherSizeKeepsTheDefaults)
{
    const uint8_t shortBlock[4] = {0, 0, 0xF4, 0x41};
    store.storeState(CDlgArrangeRotValue::IDD, shortBlock, sizeof shortBlock);
    CDlgArrangeRotValue dialog;
    dialog.EnableStateSave(true, true);
    EXPECT_FLOAT_EQ(dialog.m_angle, 45.0f);
    EXPECT_EQ(dialog.m_direction, 0);
    uint8_t out[8];
    EXPECT_FALSE(dialog.getStateData(out, 7));
    EXPECT_FALSE(dialog.setStateData(shortBlock, 4));
}

} // namespace
