#include "album/dialogs/YCtrlBmpComboBox.h"
#include "album/dialogs/CToolButton.h"

IMPLEMENT_DYNAMIC(YCtrlBmpComboBox, CButton)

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

int YCtrlBmpComboBox::SetCurSel(int index)
{
    selected_ = index;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return index;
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
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    if (selected_ < 0 || selected_ >= items_.GetSize()) {
        CDC *cdc = CDC::FromHandle(dc);
        cdc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    const int k = static_cast<int>(items_[selected_]);
    const int c = cellHeight_;
    HBITMAP strip = bitmapId_ >= 0 ? ::CreateMappedBitmap(AfxGetResourceHandle(), bitmapId_, 0, nullptr, 0) : nullptr;
    if (strip) {
        HDC mem = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(mem, strip);
        const int h = r.Height();
        ::BitBlt(dc, r.left + 2, r.top + 1, r.Width() - 2, h - 2 < c ? h - 2 : c, mem, 0, c * k - offset_ - 1, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
        ::DeleteObject(strip);
    }
    auto line = [&](int x0, int y0, int x1, int y1, COLORREF colour) {
        CRect l(x0, y0, x1, y1);
        ::SetBkColor(dc, colour);
        ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &l, nullptr, 0, nullptr);
    };
    line(r.left, r.bottom - 1, r.right, r.bottom, RGB(0, 0, 0));
    line(r.right - 1, r.top, r.right, r.bottom, RGB(0, 0, 0));
    // The arrow: rows of 7, 5, 3 and 1 pixels.
    for (int row = 0; row < 4; ++row)
        line(r.right - 11 + row, r.top + 7 + row, r.right - 11 + row + 7 - 2 * row, r.top + 8 + row, RGB(0, 0, 0));
}
