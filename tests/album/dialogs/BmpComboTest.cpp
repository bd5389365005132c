// The picture chooser: its drop-down menu's items (size, the plain copy and
// the highlighted inversion, read back pixel by pixel against the strip),
// the menu opened only by a press after a move, its items' states and
// default, the pushed face while it is open, the menu gone at its end, and
// the choice reported even when it is the selection already.
#include "album/dialogs/YCtrlBmpComboBox.h"
#include "tests/album/ui/PanelTestFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kId = 1026;
constexpr int kStrip = 1042, kCell = 13;

class NotifyRecorder : public CWnd {
public:
    NotifyRecorder()
    {
        QZTest::mainFrame();
        CreateEx(0, AfxRegisterWndClass(0), "chooser", WS_POPUP | WS_VISIBLE, CRect(600, 100, 760, 200), nullptr, 0);
    }
    ~NotifyRecorder() override { DestroyWindow(); }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT *result) override
    {
        const NMHDR *h = reinterpret_cast<const NMHDR *>(lParam);
        notes.push_back({h->hwndFrom, static_cast<UINT>(h->idFrom), h->code});
        *result = 0;
        return TRUE;
    }
    struct Note {
        HWND from;
        UINT id, code;
    };
    std::vector<Note> notes;
};

// A 32-bit memory picture to draw into and read back.
struct Picture {
    Picture(int w, int h) : w(w), h(h)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        dc = ::CreateCompatibleDC(nullptr);
        bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = ::SelectObject(dc, bitmap);
    }
    ~Picture()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    COLORREF at(int x, int y) const
    {
        ::GdiFlush();
        const uint32_t v = static_cast<const uint32_t *>(bits)[y * w + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    int w, h;
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    void *bits = nullptr;
};

// The strip as the chooser loads it (three-dimensional greys mapped).
struct MappedStrip {
    MappedStrip() : picture(50, 5 * kCell)
    {
        HBITMAP strip = ::CreateMappedBitmap(AfxGetResourceHandle(), kStrip, 0, nullptr, 0);
        HDC mem = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(mem, strip);
        ::BitBlt(picture.dc, 0, 0, 50, 5 * kCell, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::DeleteObject(strip);
    }
    COLORREF at(int x, int y) const { return picture.at(x, y); }
    Picture picture;
};

// ~(strip AND background), channel by channel: what the three raster
// operations leave of a strip pixel over a highlight background.
COLORREF highlighted(COLORREF strip, COLORREF background)
{
    return RGB(~(GetRValue(strip) & GetRValue(background)) & 0xFF, ~(GetGValue(strip) & GetGValue(background)) & 0xFF,
               ~(GetBValue(strip) & GetBValue(background)) & 0xFF);
}

TEST(BmpComboMenu, ItemsMeasureAndDrawFromTheirStripRows)
{
    QZTest::mainFrame();
    YCtrlBmpComboMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.Setup(kStrip, 80, kCell);
    ASSERT_TRUE(menu.AppendItem(3));
    ASSERT_TRUE(menu.AppendItem(0));
    ASSERT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_EQ(menu.GetMenuItemID(0), 100u);
    EXPECT_EQ(menu.GetMenuItemID(1), 101u);
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_OWNERDRAW);

    MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 100, 0, 0, 0};
    menu.MeasureItem(&measure);
    EXPECT_EQ(measure.itemWidth, 62u);
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(kCell));

    const MappedStrip strip;
    const struct {
        UINT itemId, state;
        COLORREF background; // 0xFFFFFFFF: the plain copy
        int row;
    } cases[] = {
        {100, 0, 0xFFFFFFFF, 3},
        {101, 0, 0xFFFFFFFF, 0},
        {100, ODS_GRAYED | ODS_SELECTED, 0xFFFFFFFF, 3},
        {100, ODS_SELECTED, RGB(255, 255, 123), 3},
        {101, ODS_DEFAULT, RGB(255, 123, 123), 0},
        {101, ODS_SELECTED | ODS_DEFAULT, RGB(255, 255, 123), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemId << " " << c.state);
        Picture out(50, kCell);
        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        draw.itemID = c.itemId;
        draw.itemState = c.state;
        draw.hwndItem = reinterpret_cast<HWND>(menu.m_hMenu);
        draw.hDC = out.dc;
        draw.rcItem = {0, 0, 50, kCell};
        menu.DrawItem(&draw);
        int mismatches = 0;
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < 50; ++x) {
                const COLORREF s = strip.at(x, c.row * kCell + y);
                const COLORREF want = c.background == 0xFFFFFFFF ? s : highlighted(s, c.background);
                mismatches += out.at(x, y) != want;
            }
        EXPECT_EQ(mismatches, 0);
    }
    // Paper and ink of a highlighted item: the navy highlight, white ink.
    EXPECT_EQ(highlighted(RGB(255, 255, 255), RGB(255, 255, 123)), RGB(0, 0, 132));
    EXPECT_EQ(highlighted(RGB(0, 0, 0), RGB(255, 255, 123)), RGB(255, 255, 255));
}

struct Chooser {
    Chooser()
    {
        EXPECT_TRUE(combo.Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 61, 28), &parent, kId));
        combo.SetBitmapStrip(kStrip, 50, kCell, 0);
        for (UINT row = 0; row < 5; ++row)
            combo.AddItem(row);
        combo.SetCurSel(1);
    }
    NotifyRecorder parent;
    YCtrlBmpComboBox combo;
};

// Draws the chooser's face into a picture of its size.
void drawFace(YCtrlBmpComboBox &combo, Picture &out)
{
    DRAWITEMSTRUCT draw = {};
    draw.CtlType = ODT_BUTTON;
    draw.hwndItem = combo.m_hWnd;
    draw.hDC = out.dc;
    draw.rcItem = {0, 0, out.w, out.h};
    combo.DrawItem(&draw);
}

// What the menu looked like while open, read by a timer inside its loop.
struct OpenMenuSeen {
    YCtrlBmpComboBox *combo = nullptr;
    int ticks = 0;
    bool open = false;
    int items = 0;
    UINT grayed[5] = {};
    UINT defaultItem = 0;
    COLORREF topLeft = 0, arrowStart = 0, bottomRight = 0;
};
OpenMenuSeen *seen = nullptr;

void CALLBACK endMenuTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!seen || seen->ticks++ > 0)
        return;
    if (YCtrlBmpComboMenu *menu = seen->combo->openMenu()) {
        seen->open = true;
        seen->items = menu->GetMenuItemCount();
        for (int i = 0; i < 5 && i < seen->items; ++i)
            seen->grayed[i] = menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED;
        seen->defaultItem = ::GetMenuDefaultItem(menu->m_hMenu, TRUE, 0);
        Picture face(51, 18);
        drawFace(*seen->combo, face);
        seen->topLeft = face.at(20, 0);
        seen->arrowStart = face.at(51 - 10 + 6, 8); // the first row's end
        seen->bottomRight = face.at(50, 17);
    }
    ::EndMenu();
}

TEST(BmpComboBox, APressAfterAMoveOpensTheMenuOfItsItems)
{
    Chooser c;
    c.combo.setItemState(2, static_cast<UINT>(-1));
    OpenMenuSeen state;
    state.combo = &c.combo;
    seen = &state;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, endMenuTick);

    // No move over the button yet: the press opens nothing.
    c.combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(state.ticks, 0);
    c.combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));

    c.combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    c.combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)); // returns when the menu ends
    EXPECT_GE(state.ticks, 1);
    EXPECT_TRUE(state.open);
    EXPECT_EQ(state.items, 5);
    EXPECT_EQ(state.grayed[2], static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(state.grayed[1], 0u);
    EXPECT_EQ(state.defaultItem, 1u);
    // Pushed while open: the top row in the face colour, the arrow one
    // pixel right and down, no black bottom-right edge.
    EXPECT_EQ(state.topLeft, ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(state.arrowStart, RGB(0, 0, 0));
    EXPECT_EQ(state.bottomRight, RGB(255, 255, 255));
    EXPECT_EQ(c.combo.openMenu(), nullptr) << "the menu's end deletes it";

    // The press that closed the menu over the button does not reopen it.
    const int ticks = state.ticks;
    c.combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    c.combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    c.combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(state.ticks, ticks);
    EXPECT_EQ(::GetFocus(), QZTest::mainFrame().m_hWnd);
    ::KillTimer(nullptr, timer);
    seen = nullptr;
    // Nothing was chosen.
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageA(&msg);
    EXPECT_TRUE(c.parent.notes.empty());
    EXPECT_EQ(c.combo.GetCurSel(), 1);
}

TEST(BmpComboBox, TheClosedFaceAndAChoiceReportedEvenWhenAlreadySelected)
{
    Chooser c;
    Picture face(51, 18);
    drawFace(c.combo, face);
    EXPECT_EQ(face.at(20, 17), RGB(0, 0, 0)); // bottom edge
    EXPECT_EQ(face.at(50, 5), RGB(0, 0, 0));  // right edge
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const int x0 = 51 - 11 + row, y = 7 + row;
        EXPECT_EQ(face.at(x0, y), RGB(0, 0, 0));
        EXPECT_EQ(face.at(x0 + 6 - 2 * row, y), RGB(0, 0, 0));
        EXPECT_NE(face.at(x0 + 7 - 2 * row, y), RGB(0, 0, 0));
    }
    // The selected item's picture from the strip row above its cell's top.
    const MappedStrip strip;
    EXPECT_EQ(face.at(2 + 4, 1 + 3), strip.at(4, 1 * kCell - 1 + 3));

    c.combo.SendMessage(WM_COMMAND, 101, 0);
    c.combo.SendMessage(WM_COMMAND, 101, 0);
    c.combo.SendMessage(WM_COMMAND, 104, 0);
    ASSERT_EQ(c.parent.notes.size(), 3u);
    for (const auto &n : c.parent.notes) {
        EXPECT_EQ(n.from, c.combo.m_hWnd);
        EXPECT_EQ(n.id, kId);
        EXPECT_EQ(n.code, 0u);
    }
    EXPECT_EQ(c.combo.GetCurSel(), 4);
    EXPECT_EQ(::GetFocus(), QZTest::mainFrame().m_hWnd);
}

} // namespace
