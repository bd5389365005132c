// The colour and line-width pop-ups: the panels' notifications (a pick only
// inside the entries, "new" not from the first swatch, the line panel's own
// copy of the widths), the mouse tracking by the pop-up's timer and the
// close on a click outside, which notifies nothing and deletes the pop-up.
#include "album/dialogs/YPopColorSelect.h"
#include "controls/ControlSeam.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The owner: keeps each WM_NOTIFY's id and code.
class Owner : public CWnd {
public:
    Owner()
    {
        CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr);
    }
    ~Owner() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result) override
    {
        const NMHDR *h = reinterpret_cast<const NMHDR *>(lParam);
        notes.push_back({static_cast<UINT>(wParam), h->code});
        *result = 0;
        return TRUE;
    }
    struct Note {
        UINT id, code;
        bool operator==(const Note &o) const { return id == o.id && code == o.code; }
    };
    std::vector<Note> notes;
};

class Seam : public FControlSeam {
public:
    Seam() { previous_ = install(this); }
    ~Seam() override { install(previous_); }
    UINT_PTR setTimer(HWND, UINT_PTR id, UINT ms) override
    {
        started.push_back(ms);
        return id;
    }
    BOOL killTimer(HWND, UINT_PTR) override
    {
        ++killed;
        return TRUE;
    }
    POINT cursorPos() override { return cursor; }
    std::vector<UINT> started;
    int killed = 0;
    POINT cursor = {0, 0};

private:
    FControlSeam *previous_;
};

QZ::Array<QZ::WRGBColor> colours(int n)
{
    QZ::Array<QZ::WRGBColor> a(0, 16);
    for (int i = 0; i < n; ++i)
        a.append(QZ::WRGBColor(static_cast<uint16_t>(i * 1000), 0, 0, 0xFFFF));
    return a;
}

void listPicked(CWnd &panel, CWnd &list, UINT id)
{
    NMHDR header = {list.m_hWnd, id, 1};
    panel.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&header));
}

} // namespace

TEST(PopColorSelect, PicksAndNewColoursReachTheOwner)
{
    QZTest::mainFrame();
    Seam seam;
    Owner owner;
    const QZ::Array<QZ::WRGBColor> palette = colours(20);
    auto *popup = new YPopColorSelect;
    ASSERT_TRUE(popup->Create(CPoint(50, 60), &owner, &palette, 3));
    ASSERT_TRUE(popup->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)));
    HWND wnd = popup->m_hWnd;
    RECT r;
    ::GetWindowRect(wnd, &r);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right - r.left, 248);
    EXPECT_EQ(r.bottom - r.top, 215);
    char name[32] = {};
    ::GetWindowTextA(wnd, name, sizeof name);
    EXPECT_STREQ(name, "PopColorSelect");
    EXPECT_EQ(popup->GetCurSel(), 3);
    YCtrlColorList &list = popup->panel().list();
    EXPECT_EQ(list.columns, 15);
    EXPECT_EQ(list.rows, 11);
    ::GetWindowRect(list.m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 231);
    EXPECT_EQ(r.bottom - r.top, 171);

    popup->Show();
    EXPECT_EQ(seam.started, std::vector<UINT>{100});
    EXPECT_EQ(::GetCapture(), wnd);
    EXPECT_TRUE(popup->isTracking());

    // "新規に色を作成する": not from the first swatch.
    const HWND button = ::GetDlgItem(popup->panel().m_hWnd, 1107);
    list.SetCurSel(0);
    ::SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(owner.notes.empty());
    list.SetCurSel(3);
    ::SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(owner.notes, (std::vector<Owner::Note>{{192, 2}}));
    // A pick past the colours is none.
    list.SetCurSel(25);
    listPicked(popup->panel(), list, 1106);
    EXPECT_EQ(owner.notes.size(), 1u);
    list.SetCurSel(19);
    listPicked(popup->panel(), list, 1106);
    EXPECT_EQ(owner.notes.back(), (Owner::Note{192, 1}));
    EXPECT_EQ(popup->GetCurSel(), 19);
    popup->Close();
    EXPECT_FALSE(::IsWindow(wnd));
}

TEST(PopColorSelect, TrackingAndAClickOutsideCloseItWithoutANotification)
{
    QZTest::mainFrame();
    Seam seam;
    Owner owner;
    const QZ::Array<QZ::WRGBColor> palette = colours(10);
    auto *popup = new YPopColorSelect;
    ASSERT_TRUE(popup->Create(CPoint(50, 60), &owner, &palette, 1));
    popup->Show();
    HWND wnd = popup->m_hWnd;
    // The cursor inside: the pop-up lets its controls have the mouse.
    seam.cursor = {100, 100};
    ::SendMessageA(wnd, WM_TIMER, 1, 0);
    EXPECT_FALSE(popup->isTracking());
    EXPECT_NE(::GetCapture(), wnd);
    // Outside again: it takes the mouse back.
    seam.cursor = {390, 390};
    ::SendMessageA(wnd, WM_TIMER, 1, 0);
    EXPECT_TRUE(popup->isTracking());
    EXPECT_EQ(::GetCapture(), wnd);
    // A release inside the client area changes nothing.
    ::SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(::IsWindow(wnd));
    // A release outside closes it, notifying nothing.
    ::SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(-20, 300));
    EXPECT_FALSE(::IsWindow(wnd));
    EXPECT_EQ(seam.killed, 1);
    EXPECT_TRUE(owner.notes.empty());
    EXPECT_NE(::GetCapture(), wnd);
}

TEST(PopLineSelect, KeepsItsOwnWidthsAndAsksForANewLineWhateverTheSelection)
{
    QZTest::mainFrame();
    Seam seam;
    Owner owner;
    QZ::Array<float> widths(0, 16);
    for (float w : {1.0f, 2.0f, 4.0f})
        widths.append(w);
    auto *popup = new YPopLineSelect;
    ASSERT_TRUE(popup->Create(CPoint(10, 10), &owner, &widths, -1));
    RECT r;
    ::GetWindowRect(popup->m_hWnd, &r);
    EXPECT_EQ(r.right - r.left, 177);
    EXPECT_EQ(r.bottom - r.top, 110);
    widths.append(8.0f); // the owner's later change does not reach the pop-up
    EXPECT_EQ(popup->panel().widths().count, 3);
    YCtrlLineList &list = popup->panel().list();
    EXPECT_EQ(list.columns, 5);
    EXPECT_EQ(list.rows, 2);

    ::SendMessageA(::GetDlgItem(popup->panel().m_hWnd, 1109), BM_CLICK, 0, 0);
    EXPECT_EQ(owner.notes, (std::vector<Owner::Note>{{193, 2}}));
    list.SetCurSel(3); // past its own three widths
    listPicked(popup->panel(), list, 1108);
    EXPECT_EQ(owner.notes.size(), 1u);
    list.SetCurSel(2);
    listPicked(popup->panel(), list, 1108);
    EXPECT_EQ(owner.notes.back(), (Owner::Note{193, 1}));
    popup->Close();
}
