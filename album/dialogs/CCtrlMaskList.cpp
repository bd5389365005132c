#include "album/dialogs/CCtrlMaskList.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CCtrlMaskList, CListBox)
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

void CCtrlMaskList::buildPicture(CDC &dc, CBitmap &picture, UINT resource)
{
    picture.CreateCompatibleBitmap(&dc, totalWidth_, totalHeight_);
    CDC target, source;
    target.CreateCompatibleDC(&dc);
    source.CreateCompatibleDC(&dc);
    CBitmap *oldTarget = target.SelectObject(&picture);
    target.FillSolidRect(0, 0, totalWidth_, totalHeight_, RGB(255, 255, 255));
    CBitmap shapes, mark;
    if (shapes.LoadBitmap(resource)) {
        CBitmap *old = source.SelectObject(&shapes);
        target.SetStretchBltMode(HALFTONE);
        target.StretchBlt(0, 0, totalWidth_, totalHeight_, &source, 0, 0, 192, 2304, SRCCOPY);
        source.SelectObject(old);
    }
    if (mark.LoadBitmap(kNoClipMark)) {
        CBitmap *old = source.SelectObject(&mark);
        target.BitBlt((cellWidth_ - 30) / 2, (cellHeight_ - 21) / 2, 26, 17, &source, 0, 0, SRCCOPY);
        source.SelectObject(old);
    }
    target.SelectObject(oldTarget);
}

void CCtrlMaskList::initLayout()
{
    if (initialised_)
        return;
    ShowScrollBar(SB_VERT, TRUE);
    CRect client;
    GetClientRect(&client);
    cellWidth_ = cellHeight_ = client.Width() / 2;
    totalWidth_ = 2 * cellWidth_;
    totalHeight_ = kRows * cellHeight_;
    CClientDC dc(this);
    buildPicture(dc, sharpPicture_, kSharpSet);
    buildPicture(dc, softPicture_, kSoftSet);
    initialised_ = true;
    SetScrollRange(SB_VERT, 0, std::max(0, totalHeight_ - client.Height()), TRUE);
    SetScrollPos(SB_VERT, scroll_, TRUE);
}

void CCtrlMaskList::selectIndex(int index)
{
    if (index == selection_)
        return;
    if (index >= 0 && cellHeight_ > 0) {
        CRect client;
        GetClientRect(&client);
        const int h = cellHeight_;
        const int r = h * (index / 2);
        if (r + h < scroll_ + h / 2)
            scroll_ = r;
        if (r > scroll_ + client.Height() - h / 2)
            scroll_ = std::max(0, r + h - client.Height());
        SetScrollPos(SB_VERT, scroll_, TRUE);
    }
    selection_ = index;
    redraw();
}

void CCtrlMaskList::setSharpSet(bool sharp)
{
    sharp_ = sharp;
    redraw();
}

int CCtrlMaskList::hitTest(CPoint point) const
{
    if (cellHeight_ <= 0)
        return 0;
    const int column = point.x >= cellWidth_ ? 1 : 0;
    const int row = std::clamp((static_cast<int>(point.y) + scroll_) / cellHeight_, 0, kRows - 1);
    return std::clamp(row * 2 + column, 0, kShapes - 1);
}

void CCtrlMaskList::redraw()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    paint(dc);
}

void CCtrlMaskList::paint(CDC &dc)
{
    if (!initialised_)
        return;
    CRect client;
    GetClientRect(&client);
    const int w = std::min(totalWidth_, client.Width());
    const int h = std::min(totalHeight_, client.Height());
    if (w <= 0 || h <= 0)
        return;
    CDC pictureDC, memory;
    pictureDC.CreateCompatibleDC(&dc);
    memory.CreateCompatibleDC(&dc);
    CBitmap frame;
    frame.CreateCompatibleBitmap(&dc, w, h);
    CBitmap *oldPicture = pictureDC.SelectObject(sharp_ ? &sharpPicture_ : &softPicture_);
    CBitmap *oldFrame = memory.SelectObject(&frame);
    memory.BitBlt(0, 0, w, h, &pictureDC, 0, scroll_, SRCCOPY);
    if (enabled_ && selection_ >= 0) {
        const int x = cellWidth_ * (selection_ % 2);
        const int y = cellHeight_ * (selection_ / 2) - scroll_;
        CGdiObject *oldBrush = memory.SelectStockObject(NULL_BRUSH);
        for (int inset = 0; inset < 2; ++inset)
            memory.Rectangle(x + inset, y + inset, x + cellWidth_ - inset, y + cellHeight_ - inset);
        memory.SelectObject(oldBrush);
    }
    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldFrame);
    pictureDC.SelectObject(oldPicture);
}

void CCtrlMaskList::OnPaint()
{
    CPaintDC dc(this);
    paint(dc);
}

void CCtrlMaskList::OnVScroll(UINT code, UINT position, CScrollBar *)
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

void CCtrlMaskList::OnLButtonDown(UINT, CPoint point)
{
    if (!enabled_)
        return;
    const int index = hitTest(point);
    if (index == selection_)
        return;
    selection_ = index;
    redraw();
    selectionChanged(index);
}
