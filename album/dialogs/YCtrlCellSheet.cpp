#include "album/dialogs/YCtrlCellSheet.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(YCtrlCellSheet, CListBox)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
QZ_KEY_ENTRY(WM_KEYDOWN, OnSwallowKey)
QZ_KEY_ENTRY(WM_KEYUP, OnSwallowKey)
QZ_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_LBUTTONUP, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_MBUTTONDOWN, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_MBUTTONUP, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_RBUTTONDOWN, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_RBUTTONUP, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnSwallowMouse)
ON_WM_SETFOCUS()
ON_WM_SIZE()
END_MESSAGE_MAP()

void YCtrlCellSheet::layOut(int cellWidth, int cellHeight)
{
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    sheetWidth_ = columns_ * cellWidth_;
    sheetHeight_ = (cells_ + columns_ - 1) / columns_ * cellHeight_;
}

void YCtrlCellSheet::sheetsReady()
{
    ready_ = true;
    CRect client;
    GetClientRect(&client);
    SetScrollRange(SB_VERT, 0, std::max(0, sheetHeight_ - client.Height()), TRUE);
    SetScrollPos(SB_VERT, scroll_, TRUE);
}

void YCtrlCellSheet::moveSelection(int index)
{
    if (index == selection_)
        return;
    if (index >= 0 && cellHeight_ > 0) {
        CRect client;
        GetClientRect(&client);
        const int top = cellHeight_ * (index / columns_);
        if (top + cellHeight_ < scroll_ + cellHeight_ / 2)
            scroll_ = top;
        if (top > scroll_ + client.Height() - cellHeight_ / 2)
            scroll_ = std::max(0, top + cellHeight_ - client.Height());
        SetScrollPos(SB_VERT, scroll_, TRUE);
    }
    selection_ = index;
    repaint();
}

int YCtrlCellSheet::hitTest(CPoint point) const
{
    if (cellWidth_ <= 0 || cellHeight_ <= 0)
        return 0;
    const int rows = (cells_ + columns_ - 1) / columns_;
    const int column = std::clamp(static_cast<int>(point.x) / cellWidth_, 0, columns_ - 1);
    const int row = std::clamp((static_cast<int>(point.y) + scroll_) / cellHeight_, 0, rows - 1);
    return std::clamp(column + columns_ * row, 0, cells_ - 1);
}

void YCtrlCellSheet::repaint()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    paint(dc);
}

void YCtrlCellSheet::paint(CDC &dc)
{
    CBitmap *sheet = ready_ ? shownSheet() : nullptr;
    if (!sheet)
        return;
    CRect client;
    GetClientRect(&client);
    const int w = std::min(sheetWidth_, client.Width());
    const int h = std::min(sheetHeight_, client.Height());
    if (w <= 0 || h <= 0)
        return;
    CDC sheetDC, memory;
    sheetDC.CreateCompatibleDC(&dc);
    memory.CreateCompatibleDC(&dc);
    CBitmap frame;
    frame.CreateCompatibleBitmap(&dc, w, h);
    CBitmap *oldSheet = sheetDC.SelectObject(sheet);
    CBitmap *oldFrame = memory.SelectObject(&frame);
    memory.BitBlt(0, 0, w, h, &sheetDC, 0, scroll_, SRCCOPY);
    if (enabled_ && selection_ >= 0) {
        const int x = (selection_ % columns_) * cellWidth_;
        const int y = (selection_ / columns_) * cellHeight_ - scroll_;
        CGdiObject *oldBrush = memory.SelectStockObject(NULL_BRUSH);
        for (int inset = 0; inset < 2; ++inset)
            memory.Rectangle(x + inset, y + inset, x + cellWidth_ - inset, y + cellHeight_ - inset);
        memory.SelectObject(oldBrush);
    }
    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldFrame);
    sheetDC.SelectObject(oldSheet);
}

void YCtrlCellSheet::OnPaint()
{
    CPaintDC dc(this);
    paint(dc);
}

void YCtrlCellSheet::OnVScroll(UINT code, UINT position, CScrollBar *)
{
    CRect client;
    GetClientRect(&client);
    const int page = cellHeight_ > 0 ? client.Height() / cellHeight_ : 0;
    int low = 0, high = 0;
    GetScrollRange(SB_VERT, &low, &high);
    int next = scroll_;
    switch (code) {
    case SB_LINEUP: next = scroll_ - cellHeight_; break;
    case SB_LINEDOWN: next = scroll_ + cellHeight_; break;
    case SB_PAGEUP: next = scroll_ - page * cellHeight_; break;
    case SB_PAGEDOWN: next = scroll_ + page * cellHeight_; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(position); break;
    case SB_TOP: next = low; break;
    case SB_BOTTOM: next = high; break;
    default: break;
    }
    next = std::clamp(next, low, high);
    SetScrollPos(SB_VERT, next, TRUE);
    const int delta = scroll_ - next;
    scroll_ = next;
    if (delta != 0) {
        ScrollWindow(0, delta);
        UpdateWindow();
    }
}

void YCtrlCellSheet::OnLButtonDown(UINT, CPoint point)
{
    if (!enabled_)
        return;
    const int index = hitTest(point);
    if (index == selection_)
        return;
    selection_ = index;
    repaint();
    selectionChanged(index);
}
