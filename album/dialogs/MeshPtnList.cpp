#include "album/dialogs/MeshPtnList.h"

#include "framework/core/Polygon.h"
#include "framework/stroke/MeshPattern.h"

#include <algorithm>

int MeshPtnList::outlineRequests = 0;

BEGIN_MESSAGE_MAP(MeshPtnList, CListBox)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
QZ_KEY_ENTRY(WM_KEYDOWN, OnSwallowKey)
QZ_KEY_ENTRY(WM_KEYUP, OnSwallowKey)
QZ_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_LBUTTONUP, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_MBUTTONDOWN, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_MBUTTONUP, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_RBUTTONDOWN, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_RBUTTONUP, OnSwallowMouse)
QZ_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnSwallowMouse)
ON_WM_SETFOCUS()
ON_WM_SIZE()
END_MESSAGE_MAP()

std::vector<POINT> meshOutlinePolygon(int pattern, float amount, float sx, float ox, float sy, float oy)
{
    QZ::Array<QZ::TmpPoint<float>> outline;
    QZ::FStroke::meshPatternOutline(outline, pattern, amount);
    QZ::TmpPolygon<float> chain(true);
    for (int i = 0; i < outline.count; ++i)
        chain.append(QZ::TmpPoint<float>(outline[i].x * sx + ox, outline[i].y * sy + oy));
    QZ::TmpPolygon<float> flat(true);
    if (chain.count >= 4)
        chain.flattenBeziers(flat, 1.0f, 16, true);
    std::vector<POINT> out;
    out.reserve(flat.count);
    for (int i = 0; i < flat.count; ++i)
        out.push_back({static_cast<LONG>(flat[i].x), static_cast<LONG>(flat[i].y)});
    return out;
}

void MeshPtnList::prepare()
{
    if (prepared_)
        return;
    ShowScrollBar(SB_VERT, TRUE);
    CRect client;
    GetClientRect(&client);
    cellWidth_ = client.Width() / kColumns;
    cellHeight_ = 2 * cellWidth_ / 3;
    sheetWidth_ = kColumns * cellWidth_;
    sheetHeight_ = kRows * cellHeight_;

    std::vector<std::vector<POINT>> outlines(kPatterns);
    for (int n = 0; n < kPatterns; ++n) {
        ++outlineRequests;
        outlines[n] = meshOutlinePolygon(n, 1.0f, float(cellWidth_ - 4), float((n % kColumns) * cellWidth_ + 2),
                                         float(cellHeight_ - 4), float((n / kColumns) * cellHeight_ + 2));
    }
    CClientDC dc(this);
    const COLORREF colours[2] = {RGB(255, 128, 0), RGB(255, 223, 191)};
    CBitmap *sheets[2] = {&sheet_, &paleSheet_};
    for (int s = 0; s < 2; ++s) {
        sheets[s]->CreateCompatibleBitmap(&dc, sheetWidth_, sheetHeight_);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap *old = memory.SelectObject(sheets[s]);
        memory.FillSolidRect(0, 0, sheetWidth_, sheetHeight_, RGB(255, 255, 255));
        CBrush brush;
        brush.CreateSolidBrush(colours[s]);
        CBrush *oldBrush = memory.SelectObject(&brush);
        CGdiObject *oldPen = memory.SelectStockObject(NULL_PEN);
        for (const std::vector<POINT> &points : outlines)
            if (points.size() >= 3)
                memory.Polygon(points.data(), static_cast<int>(points.size()));
        memory.SelectObject(oldPen);
        memory.SelectObject(oldBrush);
        memory.SelectObject(old);
    }
    prepared_ = true;
    SetScrollRange(SB_VERT, 0, std::max(0, sheetHeight_ - client.Height()), TRUE);
    SetScrollPos(SB_VERT, scroll_, TRUE);
}

void MeshPtnList::setEnabled(bool enabled)
{
    enabled_ = enabled;
    repaint();
}

void MeshPtnList::select(int index)
{
    if (index == selection_)
        return;
    if (index >= 0 && cellHeight_ > 0) {
        CRect client;
        GetClientRect(&client);
        const int t = cellHeight_ * (index / kColumns);
        const int h = client.Height();
        int position = scroll_;
        if (t + cellHeight_ < position + cellHeight_ / 2)
            position = t;
        if (h + position - cellHeight_ / 2 < t)
            position = std::max(0, t + cellHeight_ - h);
        scroll_ = position;
        SetScrollPos(SB_VERT, scroll_, TRUE);
    }
    selection_ = index;
    repaint();
}

int MeshPtnList::hitTest(CPoint point) const
{
    if (cellWidth_ <= 0 || cellHeight_ <= 0)
        return 0;
    const int column = std::clamp(static_cast<int>(point.x) / cellWidth_, 0, kColumns - 1);
    const int row = std::clamp((static_cast<int>(point.y) + scroll_) / cellHeight_, 0, kRows - 1);
    return std::clamp(column + kColumns * row, 0, kPatterns - 1);
}

void MeshPtnList::repaint()
{
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    paint(dc);
}

void MeshPtnList::paint(CDC &dc)
{
    if (!prepared_)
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
    CBitmap *oldSheet = sheetDC.SelectObject(enabled_ ? &sheet_ : &paleSheet_);
    CBitmap *oldFrame = memory.SelectObject(&frame);
    memory.BitBlt(0, 0, w, h, &sheetDC, 0, scroll_, SRCCOPY);
    if (enabled_ && selection_ >= 0) {
        const int l = (selection_ % kColumns) * cellWidth_;
        const int t = (selection_ / kColumns) * cellHeight_ - scroll_;
        CGdiObject *oldBrush = memory.SelectStockObject(NULL_BRUSH);
        for (int inset = 0; inset < 2; ++inset)
            memory.Rectangle(l + inset, t + inset, l + cellWidth_ - inset, t + cellHeight_ - inset);
        memory.SelectObject(oldBrush);
    }
    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldFrame);
    sheetDC.SelectObject(oldSheet);
}

void MeshPtnList::OnPaint()
{
    CPaintDC dc(this);
    paint(dc);
}

void MeshPtnList::setScroll(int position)
{
    int low = 0, high = 0;
    GetScrollRange(SB_VERT, &low, &high);
    position = std::clamp(position, low, high);
    SetScrollPos(SB_VERT, position, TRUE);
    const int delta = scroll_ - position;
    scroll_ = position;
    if (delta != 0) {
        ScrollWindow(0, delta);
        UpdateWindow();
    }
}

void MeshPtnList::OnVScroll(UINT code, UINT position, CScrollBar *)
{
    CRect client;
    GetClientRect(&client);
    const int page = cellHeight_ > 0 ? client.Height() / cellHeight_ : 0;
    int low = 0, high = 0;
    GetScrollRange(SB_VERT, &low, &high);
    const int current = GetScrollPos(SB_VERT);
    int next = current;
    switch (code) {
    case SB_LINEUP: next = current - cellHeight_; break;
    case SB_LINEDOWN: next = current + cellHeight_; break;
    case SB_PAGEUP: next = current - page * cellHeight_; break;
    case SB_PAGEDOWN: next = current + page * cellHeight_; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = static_cast<int>(position); break;
    case SB_TOP: next = low; break;
    case SB_BOTTOM: next = high; break;
    default: break;
    }
    setScroll(next);
}

void MeshPtnList::OnLButtonDown(UINT, CPoint point)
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
