// The resizable dialog over a template of the test program: anchoring on
// both axes, the minimum track size, minimising, the state block handed to
// and taken from the keeper, and the mail variant. Leaves resize.png.
#include "controls/FResizeDialog.h"

#include "tests/controls/ControlTestWindow.h"
#include "tests/controls/ShellTestSupport.h"
#include "tests/mfc/ui/Screenshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr UINT kDialogId = 300;
constexpr UINT kEdit = 1001, kBrowse = 1002, kList = 1003, kFixed = 1004, kLeftOnly = 1005;

class TestResizeDialog : public FResizeDialog {
public:
    explicit TestResizeDialog(Variant variant = Variant::Album) : FResizeDialog(kDialogId, nullptr, variant) {}

    BOOL OnInitDialog() override
    {
        FResizeDialog::OnInitDialog();
        AddResizeControl(kEdit, 3);
        AddResizeControl(kBrowse, 2);
        AddResizeControl(kList, 15);
        AddResizeControl(kFixed, 0);
        AddResizeControl(kLeftOnly, 1 | 8);
        AddResizeControl(IDOK, 10);
        AddResizeControl(IDCANCEL, 10);
        if (answer)
            PostMessage(WM_COMMAND, answer);
        return TRUE;
    }
    bool setStateData(const void *data, int size) override
    {
        restored.assign(static_cast<const char *>(data), static_cast<const char *>(data) + size);
        return true;
    }
    int stateDataSize() override { return 4; }
    bool getStateData(void *destination, int size) override
    {
        if (size != 4)
            return false;
        std::memcpy(destination, "blk1", 4);
        return true;
    }

    UINT answer = 0; // posted to itself once set up, ending a modal run
    std::vector<char> restored;
};

class RecordingKeeper : public DialogStateKeeper {
public:
    RecordingKeeper() { previous_ = FResizeDialog::installStateKeeper(this); }
    ~RecordingKeeper() override { FResizeDialog::installStateKeeper(previous_); }
    bool restoreDialogState(DialogStateData *dialog, int id) override
    {
        restores.push_back(id);
        return !stored.empty() && dialog->setStateData(stored.data(), static_cast<int>(stored.size()));
    }
    void saveDialogState(DialogStateData *dialog, int id) override
    {
        saves.push_back(id);
        stored.assign(static_cast<size_t>(dialog->stateDataSize()), 0);
        dialog->getStateData(stored.data(), static_cast<int>(stored.size()));
    }
    std::vector<int> restores, saves;
    std::vector<char> stored;

private:
    DialogStateKeeper *previous_;
};

RECT childRect(CWnd &dialog, UINT id)
{
    RECT r;
    HWND h = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(id));
    ::GetWindowRect(h, &r);
    ::MapWindowPoints(nullptr, dialog.m_hWnd, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

RECT windowRect(CWnd &w)
{
    RECT r;
    ::GetWindowRect(w.m_hWnd, &r);
    return r;
}

void resizeBy(CWnd &w, int dw, int dh)
{
    const RECT r = windowRect(w);
    w.SetWindowPos(nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top + dh, SWP_NOMOVE | SWP_NOZORDER);
}

class ResizeDialog : public ::testing::Test {
protected:
    void SetUp() override { QZTest::startWindows(); }
};

TEST_F(ResizeDialog, AnchoredControlsFollowTheEdges)
{
    TestResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    EXPECT_TRUE(dialog.GetStyle() & WS_THICKFRAME);
    EXPECT_EQ(dialog.anchoredCount(), 7);
    const UINT ids[] = {kEdit, kBrowse, kList, kFixed, kLeftOnly, IDOK, IDCANCEL};
    std::vector<RECT> before;
    for (UINT id : ids)
        before.push_back(childRect(dialog, id));

    constexpr int dw = 120, dh = 70;
    resizeBy(dialog, dw, dh);
    // Each control's expected change: left, top, right, bottom.
    struct Case {
        UINT id;
        int l, t, r, b;
    } cases[] = {
        {kEdit, 0, 0, dw, 0},        // 3: stretches with the width
        {kBrowse, dw, 0, dw, 0},     // 2: follows the right edge at its size
        {kList, 0, 0, dw, dh},       // 15: stretches both ways
        {kFixed, 0, 0, 0, 0},        // 0: never moves
        {kLeftOnly, 0, dh, 0, dh},   // 1|8: stays at the left, follows the bottom
        {IDOK, dw, dh, dw, dh},      // 10: follows the bottom right corner
        {IDCANCEL, dw, dh, dw, dh},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const RECT now = childRect(dialog, c.id);
        SCOPED_TRACE(c.id);
        EXPECT_EQ(now.left - before[i].left, c.l);
        EXPECT_EQ(now.top - before[i].top, c.t);
        EXPECT_EQ(now.right - before[i].right, c.r);
        EXPECT_EQ(now.bottom - before[i].bottom, c.b);
    }
    // Back to the created size: everything where it began.
    resizeBy(dialog, -dw, -dh);
    for (size_t i = 0; i < std::size(ids); ++i) {
        const RECT now = childRect(dialog, ids[i]);
        EXPECT_TRUE(::EqualRect(&now, &before[i])) << ids[i];
    }
    dialog.DestroyWindow();
}

TEST_F(ResizeDialog, RefusesMissingAndRepeatedControls)
{
    TestResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    EXPECT_FALSE(dialog.AddResizeControl(kEdit, 3)); // anchored in OnInitDialog
    EXPECT_FALSE(dialog.AddResizeControl(4711, 3));
    EXPECT_EQ(dialog.anchoredCount(), 7);
    dialog.DestroyWindow();
}

TEST_F(ResizeDialog, NeverSmallerThanCreatedAndMinimisingMovesNothing)
{
    TestResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    const RECT created = windowRect(dialog);
    MINMAXINFO info = {};
    dialog.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, created.right - created.left);
    EXPECT_EQ(info.ptMinTrackSize.y, created.bottom - created.top);

    dialog.ShowWindow(SW_SHOW);
    const RECT list = childRect(dialog, kList), ok = childRect(dialog, IDOK);
    dialog.ShowWindow(SW_MINIMIZE);
    ShellTest::pump(50);
    dialog.ShowWindow(SW_RESTORE);
    ShellTest::pump(50);
    const RECT listAfter = childRect(dialog, kList), okAfter = childRect(dialog, IDOK);
    EXPECT_TRUE(::EqualRect(&list, &listAfter));
    EXPECT_TRUE(::EqualRect(&ok, &okAfter));
    dialog.DestroyWindow();
}

TEST_F(ResizeDialog, DestroyedControlIsSkipped)
{
    TestResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    ::DestroyWindow(::GetDlgItem(dialog.m_hWnd, kBrowse));
    const RECT edit = childRect(dialog, kEdit);
    resizeBy(dialog, 40, 0);
    EXPECT_EQ(childRect(dialog, kEdit).right, edit.right + 40);
    dialog.DestroyWindow();
}

TEST_F(ResizeDialog, StateBlockStoredOnlyAfterOkWithSavingOn)
{
    RecordingKeeper keeper;
    struct Case {
        UINT answer;
        bool save;
        bool stored;
    } cases[] = {{IDOK, true, true}, {IDCANCEL, true, false}, {IDOK, false, false}};
    for (const Case &c : cases) {
        keeper.saves.clear();
        keeper.stored.clear();
        TestResizeDialog dialog;
        EXPECT_TRUE(dialog.EnableStateSave(false, c.save));
        dialog.answer = c.answer;
        EXPECT_EQ(dialog.DoModal(), static_cast<INT_PTR>(c.answer));
        EXPECT_EQ(dialog.endedWithOk(), c.answer == IDOK);
        EXPECT_EQ(keeper.saves.size(), c.stored ? 1u : 0u) << c.answer << " " << c.save;
        if (c.stored) {
            EXPECT_EQ(keeper.saves[0], static_cast<int>(kDialogId));
            EXPECT_EQ(std::string(keeper.stored.begin(), keeper.stored.end()), "blk1");
        }
    }
    // A restore hands the stored block over at once; none was asked for
    // above.
    EXPECT_TRUE(keeper.restores.empty());
    keeper.stored = {'a', 'b'};
    TestResizeDialog dialog;
    EXPECT_TRUE(dialog.EnableStateSave(true, true));
    EXPECT_EQ(keeper.restores, std::vector<int>{static_cast<int>(kDialogId)});
    EXPECT_EQ(std::string(dialog.restored.begin(), dialog.restored.end()), "ab");
}

TEST_F(ResizeDialog, WithoutKeeperNothingIsKept)
{
    ASSERT_EQ(FResizeDialog::stateKeeper(), nullptr);
    TestResizeDialog dialog;
    EXPECT_TRUE(dialog.EnableStateSave(true, true));
    dialog.answer = IDOK;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.restored.empty());
}

TEST_F(ResizeDialog, MailVariantKeepsNoStateAndDropsWindowCommands)
{
    RecordingKeeper keeper;
    keeper.stored = {'x'};
    TestResizeDialog dialog(FResizeDialog::Variant::Mail);
    EXPECT_TRUE(dialog.EnableStateSave(true, true));
    EXPECT_TRUE(keeper.restores.empty());
    ASSERT_TRUE(dialog.Create(kDialogId));
    HMENU menu = ::GetSystemMenu(dialog.m_hWnd, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(::GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(::GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(::GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    // Anchoring works the same.
    const RECT ok = childRect(dialog, IDOK);
    resizeBy(dialog, 30, 20);
    EXPECT_EQ(childRect(dialog, IDOK).left, ok.left + 30);
    dialog.SendMessage(WM_COMMAND, IDOK);
    dialog.DestroyWindow();
    EXPECT_TRUE(keeper.saves.empty());
}

TEST_F(ResizeDialog, EnlargedScreenshot)
{
    TestResizeDialog dialog;
    ASSERT_TRUE(dialog.Create(kDialogId));
    ::SetDlgItemTextA(dialog.m_hWnd, kEdit, "C:\\\x83\x5c\x83\x74\x83\x67"); // ソフト
    for (const char *line : {"\x88\xea\x96\x87\x96\xda", "\x93\xf1\x96\x87\x96\xda", "\x8e\x4f\x96\x87\x96\xda"})
        ::SendDlgItemMessageA(dialog.m_hWnd, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    dialog.SetWindowPos(nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    resizeBy(dialog, 160, 90);
    dialog.ShowWindow(SW_SHOW);
    dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
    ShellTest::pump(200);
    if (QZTest::screenshotsWanted()) {
        EXPECT_TRUE(QZTest::screenshot("resize.png", dialog.m_hWnd));
    }
    dialog.DestroyWindow();
}

} // namespace
