#include "album/dialogs/YCtrlBmpComboBox.h"
#include "album/dialogs/CToolButton.h"

#include <memory>

IMPLEMENT_DYNAMIC(YCtrlBmpComboBox, CButton)

BEGIN_MESSAGE_MAP(YCtrlBmpComboBox, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_MENUSELECT()
END_MESSAGE_MAP()

namespace {

// The strip, loaded with the three-dimensional greys mapped, for one drawing.
struct Strip {
    explicit Strip(int id)
        : bitmap(id >= 0 ? ::CreateMappedBitmap(AfxGetResourceHandle(), id, 0, nullptr, 0) : nullptr)
    {
    }
    ~Strip()
    {
        if (bitmap)
            ::DeleteObject(bitmap);
    }
    Strip(const Strip &) = delete;
    Strip &operator=(const Strip &) = delete;
    // Runs draw(dc of the strip) with the strip selected; nothing without it.
    template <class F> void use(HDC like, F draw) const
    {
        if (!bitmap)
            return;
        HDC mem = ::CreateCompatibleDC(like);
        if (!mem)
            return;
        HGDIOBJ old = ::SelectObject(mem, bitmap);
        draw(mem);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    HBITMAP bitmap;
};

void fill(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    const RECT r = {x0, y0, x1, y1};
    ::SetBkColor(dc, colour);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

} // namespace

// ---- The menu ------------------------------------------------------------------------

void YCtrlBmpComboMenu::Setup(int bitmapId, int menuWidth, int cellHeight)
{
    bitmapId_ = bitmapId;
    menuWidth_ = menuWidth;
    cellHeight_ = cellHeight;
}

BOOL YCtrlBmpComboMenu::AppendItem(UINT stripRow)
{
    const UINT id = YCtrlBmpComboBox::kFirstChoice + static_cast<UINT>(rows_.GetSize());
    rows_.Add(stripRow);
    return AppendMenu(MF_OWNERDRAW, id, nullptr);
}

UINT YCtrlBmpComboMenu::rowOf(UINT commandId) const
{
    const INT_PTR i = static_cast<INT_PTR>(commandId) - YCtrlBmpComboBox::kFirstChoice;
    return i >= 0 && i < rows_.GetSize() ? rows_[i] : 0;
}

void YCtrlBmpComboMenu::MeasureItem(LPMEASUREITEMSTRUCT measure)
{
    measure->itemWidth = static_cast<UINT>(menuWidth_ - 18 > 0 ? menuWidth_ - 18 : 0);
    measure->itemHeight = static_cast<UINT>(cellHeight_ > 0 ? cellHeight_ : 0);
}

void YCtrlBmpComboMenu::DrawItem(LPDRAWITEMSTRUCT draw)
{
    HDC dc = draw->hDC;
    const RECT &r = draw->rcItem;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int sy = static_cast<int>(rowOf(draw->itemID)) * cellHeight_;
    const Strip strip(bitmapId_);
    const bool disabled = (draw->itemState & (ODS_DISABLED | ODS_GRAYED)) != 0;
    const bool selected = (draw->itemState & ODS_SELECTED) != 0;
    const bool isDefault = (draw->itemState & ODS_DEFAULT) != 0;
    if (disabled || (!selected && !isDefault)) {
        fill(dc, r.left, r.top, r.right, r.bottom, RGB(255, 255, 255));
        strip.use(dc, [&](HDC mem) { ::BitBlt(dc, r.left, r.top, w, h, mem, 0, sy, SRCCOPY); });
        return;
    }
    // Highlighted: the picture's ink over the highlight colour.
    fill(dc, r.left, r.top, r.right, r.bottom, selected ? RGB(255, 255, 123) : RGB(255, 123, 123));
    strip.use(dc, [&](HDC mem) {
        ::BitBlt(dc, r.left, r.top, w, h, mem, 0, sy, SRCINVERT);
        ::BitBlt(dc, r.left, r.top, w, h, mem, 0, sy, SRCERASE);
        ::BitBlt(dc, r.left, r.top, w, h, mem, 0, sy, DSTINVERT);
    });
}

// ---- The button ----------------------------------------------------------------------

YCtrlBmpComboBox::~YCtrlBmpComboBox() { delete menu_; }

void YCtrlBmpComboBox::SetBitmapStrip(int bitmapId, int menuWidth, int cellHeight, int verticalOffset)
{
    bitmapId_ = bitmapId;
    menuWidth_ = menuWidth;
    cellHeight_ = cellHeight;
    offset_ = verticalOffset;
}

void YCtrlBmpComboBox::ResetContent()
{
    selected_ = -1;
    items_.RemoveAll();
    states_.RemoveAll();
}

BOOL YCtrlBmpComboBox::AddItem(UINT stripRow)
{
    items_.Add(stripRow);
    states_.Add(0);
    return TRUE;
}

void YCtrlBmpComboBox::setItemState(int index, UINT state)
{
    if (index >= 0 && index < states_.GetSize())
        states_[index] = state;
}

int YCtrlBmpComboBox::SetCurSel(int index)
{
    selected_ = index;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return index;
}

void YCtrlBmpComboBox::OnLButtonDown(UINT, CPoint)
{
    if (!moved_)
        return;
    moved_ = false;
    pressed_ = true;
    Default();
    if (!menu_)
        showMenu();
}

void YCtrlBmpComboBox::OnMouseMove(UINT, CPoint)
{
    moved_ = true;
    if (pressed_)
        Default();
}

void YCtrlBmpComboBox::OnLButtonUp(UINT, CPoint)
{
    Default();
    if (pressed_) {
        pressed_ = false;
        if (!menu_)
            focusMainWindow();
    }
}

void YCtrlBmpComboBox::showMenu()
{
    auto menu = std::make_unique<YCtrlBmpComboMenu>();
    if (!menu->CreatePopupMenu())
        return;
    CRect r;
    GetWindowRect(&r);
    menu->Setup(bitmapId_, r.Width(), cellHeight_);
    for (INT_PTR i = 0; i < items_.GetSize(); ++i) {
        menu->AppendItem(items_[i]);
        if (states_[i] == static_cast<UINT>(-1))
            menu->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    }
    if (selected_ >= 0)
        menu->SetDefaultItem(static_cast<UINT>(selected_), TRUE);
    menu_ = menu.release();
    ::InvalidateRect(m_hWnd, nullptr, TRUE); // the pushed face while open
    // The menu's end (WM_MENUSELECT) deletes it, before this returns; its
    // choice comes back as a command to this button.
    HMENU handle = menu_->m_hMenu;
    if (!::TrackPopupMenu(handle, TPM_LEFTBUTTON, r.left, r.bottom + 1, 0, m_hWnd, nullptr) && menu_ &&
        menu_->m_hMenu == handle) {
        // A menu that never showed sends no end: close it here, or no later
        // press could open one.
        delete menu_;
        menu_ = nullptr;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void YCtrlBmpComboBox::OnMenuSelect(UINT, UINT flags, HMENU menu)
{
    Default();
    if (flags == 0xFFFF && !menu && menu_) {
        delete menu_;
        menu_ = nullptr;
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

BOOL YCtrlBmpComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id < kFirstChoice || id > kLastChoice)
        return CButton::OnCommand(wParam, lParam);
    // A choice from the menu: reported even when it is the selection already.
    selected_ = static_cast<int>(id - kFirstChoice);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    NMHDR header = {m_hWnd, static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd)), 0};
    ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    focusMainWindow();
    return TRUE;
}

void YCtrlBmpComboBox::DrawItem(LPDRAWITEMSTRUCT draw)
{
    HDC dc = draw->hDC;
    CRect r;
    GetClientRect(&r);
    fill(dc, r.left, r.top, r.right, r.bottom, RGB(255, 255, 255));
    if (selected_ < 0 || selected_ >= items_.GetSize()) {
        CDC *cdc = CDC::FromHandle(dc);
        cdc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    const int k = static_cast<int>(items_[selected_]);
    const int c = cellHeight_;
    const int h = r.Height();
    const int sy = c * k - offset_ - 1;
    const Strip strip(bitmapId_);
    const bool open = menu_ != nullptr;
    // Pushed while the menu is open: the picture one pixel further in.
    const int dx = open ? 3 : 2, dy = open ? 2 : 1;
    const int limit = h - (open ? 3 : 2);
    strip.use(dc, [&](HDC mem) {
        ::BitBlt(dc, r.left + dx, r.top + dy, r.Width() - dx, limit < c ? limit : c, mem, 0, sy, SRCCOPY);
    });
    if (open) {
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        fill(dc, r.left, r.top, r.right, r.top + 1, face);
        fill(dc, r.left, r.top, r.left + 1, r.bottom, face);
    } else {
        fill(dc, r.left, r.bottom - 1, r.right, r.bottom, RGB(0, 0, 0));
        fill(dc, r.right - 1, r.top, r.right, r.bottom, RGB(0, 0, 0));
    }
    // The arrow: rows of 7, 5, 3 and 1 pixels.
    const int ax = r.right - (open ? 10 : 11), ay = r.top + (open ? 8 : 7);
    for (int row = 0; row < 4; ++row)
        fill(dc, ax + row, ay + row, ax + row + 7 - 2 * row, ay + row + 1, RGB(0, 0, 0));
}
