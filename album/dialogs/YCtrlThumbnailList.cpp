/*
 * Shows a scrolling grid of numbered items and tells the parent which one was clicked. Layout
 * works out columns, rows and scroll bars from the item count and cell size; GetItemRect turns
 * that grid and the scroll positions into rectangles, which painting, redrawing and hit testing
 * share. The labels sit above the items and are drawn separately, so a new selection repaints only
 * them. Left and right drags exclude each other, share the press fields and end in
 * OnCaptureChanged when the capture goes.
 */
#include "album/dialogs/YCtrlThumbnailList.h"

#include "album/dialogs/AlbumDialogHost.h"
#include "album/model/win32/AlbumWindows.h"

#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(YCtrlThumbnailList, CWnd)

BEGIN_MESSAGE_MAP(YCtrlThumbnailList, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

constexpr int kNumberWidth = 30;
constexpr int kLabelHeight = 16;
constexpr int kMarkerWidth = 98;

int width(const RECT &r) { return r.right - r.left; }
int height(const RECT &r) { return r.bottom - r.top; }

} // namespace

YCtrlThumbnailList::YCtrlThumbnailList() = default;
YCtrlThumbnailList::~YCtrlThumbnailList() = default;

BOOL YCtrlThumbnailList::Create(const RECT &rect, CWnd *parent, UINT id)
{
    // The class is registered once, at the first call. It has no background brush and no cursor,
    // so OnPaint must cover the whole client area and OnMouseMove sets the arrow.
    static CString className;
    if (className.IsEmpty())
        className = AfxRegisterWndClass(0);
    return CWnd::Create(className, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void YCtrlThumbnailList::drawItem(CDC *dc, int, int x, int y, int w, int h)
{
    dc->FillSolidRect(x, y, w, h, RGB(128, 128, 128));
}

void YCtrlThumbnailList::idle() {}

int YCtrlThumbnailList::horizontalPos() const
{
    // ShowScrollBar switches this style bit, so a hidden bar counts as position 0 whatever it last
    // held.
    return (GetStyle() & WS_HSCROLL) ? GetScrollPos(SB_HORZ) : 0;
}

int YCtrlThumbnailList::verticalPos() const
{
    return (GetStyle() & WS_VSCROLL) ? GetScrollPos(SB_VERT) : 0;
}

void YCtrlThumbnailList::Layout()
{
    if (!m_hWnd || inLayout_)
        return;
    // Showing or hiding a bar resizes the client and comes back here through
    // WM_SIZE; the outer call finishes the work.
    inLayout_ = true;
    m_columns = m_rows = 0;
    bool horizontal = false, vertical = false;
    RECT plain;
    getClientRectForScrollBars(this, plain, false, false);
    const int W = width(plain), H = height(plain);
    if (m_count > 0) {
        int useWidth = W, useHeight = H;
        // When one cell is already too wide or too high, that direction needs a bar. The bar takes
        // room from the other direction, which may then need one as well.
        if (m_cellWidth > W) {
            horizontal = true;
            RECT r;
            getClientRectForScrollBars(this, r, true, false);
            useHeight = height(r);
            vertical = m_cellHeight > useHeight;
        } else if (m_cellHeight > H) {
            vertical = true;
            RECT r;
            getClientRectForScrollBars(this, r, false, true);
            useWidth = width(r);
            horizontal = m_cellWidth > useWidth;
        }
        // At least one column is kept even if a cell is wider than w. The rows are rounded up: 7
        // items in 3 columns give (7 + 2) / 3 = 3 rows.
        auto grid = [this](int w) {
            m_columns = m_cellWidth > 0 ? w / m_cellWidth : 1;
            if (m_columns < 1)
                m_columns = 1;
            m_rows = (m_count + m_columns - 1) / m_columns;
            if (m_rows < 1)
                m_rows = 1;
        };
        grid(useWidth);
        // If the rows do not fit, a vertical bar appears and narrows the client, so the columns
        // are counted again. With cells 148 wide, 450 pixels hold 3 columns, but 433 beside a
        // 17-pixel bar hold only 2. The product is taken in 64 bits so that it cannot overflow.
        if (static_cast<int64_t>(m_rows) * m_cellHeight > useHeight) {
            RECT r;
            getClientRectForScrollBars(this, r, false, true);
            grid(width(r));
            vertical = true;
            horizontal = m_cellWidth > width(r);
        }
    }
    RECT final;
    getClientRectForScrollBars(this, final, horizontal, vertical);
    // The range ends at content size minus client size, so the highest position shows the last row
    // or column at the edge. Each layout returns both bars to 0.
    auto setBar = [this](int bar, bool on, int maximum) {
        if (on) {
            ShowScrollBar(bar, TRUE);
            SetScrollRange(bar, 0, maximum, FALSE);
            SetScrollPos(bar, 0, TRUE);
            EnableScrollBar(bar, ESB_ENABLE_BOTH);
        } else {
            SetScrollPos(bar, 0, FALSE);
            ShowScrollBar(bar, FALSE);
            EnableScrollBar(bar, ESB_DISABLE_BOTH);
        }
    };
    setBar(SB_HORZ, horizontal, m_columns * m_cellWidth - width(final));
    setBar(SB_VERT, vertical, m_rows * m_cellHeight - height(final));
    inLayout_ = false;
}

bool YCtrlThumbnailList::GetItemRect(int index, RECT &rect) const
{
    if (index < 0 || index >= m_count || m_columns < 1)
        return false;
    const int c = index % m_columns, r = index / m_columns;
    const int hpos = horizontalPos(), vpos = verticalPos();
    // The item is inset 10 pixels at each side, 26 at the top and 14 at the bottom: a cell of 148
    // x 168 leaves 128 x 128.
    rect.left = c * m_cellWidth - hpos + 10;
    rect.top = r * m_cellHeight - vpos + 26;
    rect.right = (c + 1) * m_cellWidth - hpos - 10;
    rect.bottom = (r + 1) * m_cellHeight - vpos - 14;
    return true;
}

int YCtrlThumbnailList::HitTest(int x, int y) const
{
    // Margins and labels belong to no item, so a point there gives -1. PtInRect leaves out the
    // right and bottom edges.
    const POINT p = {x, y};
    for (int i = 0; i < m_count; ++i) {
        RECT r;
        if (GetItemRect(i, r) && ::PtInRect(&r, p))
            return i;
    }
    return -1;
}

void YCtrlThumbnailList::RedrawItem(int index)
{
    RECT r;
    if (!m_hWnd || !GetItemRect(index, r))
        return;
    CClientDC dc(this);
    drawItem(&dc, index, r.left, r.top, width(r), height(r));
}

void YCtrlThumbnailList::labelBoxes(int index, int hpos, int vpos, RECT &number, RECT &marker) const
{
    const int columns = m_columns > 0 ? m_columns : 1;
    const int c = index % columns, r = index / columns;
    // The two boxes together are 30 + 98 = 128 wide and are centred in the cell. They cover rows 9
    // to 24 of it, just above the item, which starts at row 26.
    const int x0 = c * m_cellWidth + (m_cellWidth - 128) / 2 - hpos;
    const int y0 = r * m_cellHeight - vpos + 9;
    number = RECT{x0, y0, x0 + kNumberWidth, y0 + kLabelHeight};
    marker = RECT{x0 + kNumberWidth, y0, x0 + kNumberWidth + kMarkerWidth, y0 + kLabelHeight};
}

void YCtrlThumbnailList::DrawLabels(CDC *dc, const POINT *scroll)
{
    // Without a scroll argument the current bar positions are used.
    const int hpos = scroll ? scroll->x : horizontalPos();
    const int vpos = scroll ? scroll->y : verticalPos();
    AlbumDialogHost &host = AlbumDialogHost::get();
    CFont *oldFont = dc->SelectObject(host.uiFont());
    const COLORREF oldText = dc->GetTextColor(), oldBack = dc->GetBkColor();
    for (int n = 0; n < m_count; ++n) {
        AlbumDialogHost::PageMarker marker;
        if (!host.pageMarker(n, marker))
            continue;
        RECT numberBox, markerBox;
        labelBoxes(n, hpos, vpos, numberBox, markerBox);
        char text[16];
        std::snprintf(text, sizeof text, "%3d", n + 1);
        const bool selected = n == m_selected;
        dc->SetBkColor(selected ? RGB(255, 0, 0) : RGB(255, 255, 255));
        dc->SetTextColor(selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
        dc->ExtTextOut(numberBox.left + 6, numberBox.top + 2, ETO_OPAQUE, &numberBox, text,
                       static_cast<UINT>(std::strlen(text)), nullptr);
        // The brush is passed to FrameRect and never selected into dc, so it can be destroyed at
        // the end of each turn.
        CBrush frame;
        frame.CreateSolidBrush(selected ? RGB(49, 106, 197) : RGB(0, 0, 0));
        dc->FrameRect(&numberBox, &frame);
        if (marker.present) {
            // The marker's colour parts have 16 bits, and the shift keeps the upper 8: 0xFFFF
            // becomes 255.
            dc->SetBkColor(RGB(marker.colour.red >> 8, marker.colour.green >> 8, marker.colour.blue >> 8));
            dc->SetTextColor(RGB(0, 0, 0));
            dc->ExtTextOut(markerBox.left + 6, markerBox.top + 2, ETO_OPAQUE | ETO_CLIPPED, &markerBox,
                           marker.text, static_cast<UINT>(marker.text.GetLength()), nullptr);
        }
    }
    // The device context belongs to the caller, so its colours and font are put back.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    dc->SelectObject(oldFont);
}

// A wheel step moves a third of a cell, like a click on the bar's arrow, and does nothing without
// a vertical bar.
void YCtrlThumbnailList::WheelStep(bool down) { OnVScroll(down ? SB_LINEDOWN : SB_LINEUP, 0, nullptr); }

void YCtrlThumbnailList::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    if (m_count <= 0) {
        dc.FillSolidRect(&client, RGB(192, 192, 192));
        return;
    }
    for (int n = 0; n < m_count; ++n) {
        RECT r;
        if (!GetItemRect(n, r))
            continue;
        drawItem(&dc, n, r.left, r.top, width(r), height(r));
        // Cutting each drawn item out of the clip region lets the white fill below cover only the
        // gaps, without painting over the items.
        dc.ExcludeClipRect(&r);
    }
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    // The labels lie in the area just filled, so they have to come last.
    DrawLabels(&dc);
}

void YCtrlThumbnailList::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    Layout();
}

void YCtrlThumbnailList::scrollBy(int bar, UINT code, int cell)
{
    if (!(GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)))
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // SIF_ALL also fetches nTrackPos, the full 32-bit thumb position; the scroll message itself
    // carries only 16 bits.
    info.fMask = SIF_ALL;
    if (!::GetScrollInfo(m_hWnd, bar, &info))
        return;
    const int old = info.nPos;
    int pos = old;
    switch (code) {
    // The left and right codes have the same values as the up and down ones, so one switch serves
    // both bars. With a 168-pixel cell a line step is 56.
    case SB_LINEUP: pos -= cell / 3; break;
    case SB_LINEDOWN: pos += cell / 3; break;
    case SB_PAGEUP: pos -= cell; break;
    case SB_PAGEDOWN: pos += cell; break;
    case SB_TOP: pos = info.nMin; break;
    case SB_BOTTOM: pos = info.nMax; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    default: break;
    }
    // The lower bound is checked last and wins if the two ever conflict.
    if (pos > info.nMax)
        pos = info.nMax;
    if (pos < info.nMin)
        pos = info.nMin;
    SetScrollPos(bar, pos, TRUE);
    if (pos != old) {
        // A higher position moves the contents left or up, hence old - pos. ScrollWindow shifts
        // what is on the screen and invalidates the uncovered strip for OnPaint.
        if (bar == SB_HORZ)
            ScrollWindow(old - pos, 0);
        else
            ScrollWindow(0, old - pos);
    }
}

void YCtrlThumbnailList::OnHScroll(UINT code, UINT, CScrollBar *) { scrollBy(SB_HORZ, code, m_cellWidth); }
void YCtrlThumbnailList::OnVScroll(UINT code, UINT, CScrollBar *) { scrollBy(SB_VERT, code, m_cellHeight); }

void YCtrlThumbnailList::cancelLeftDrag()
{
    m_leftDrag = false;
    m_moved = false;
    m_pressed = -1;
}

void YCtrlThumbnailList::OnLButtonDown(UINT, CPoint p)
{
    if (m_leftDrag)
        cancelLeftDrag();
    // A press of one button is ignored while the other button's drag is running.
    if (m_rightDrag)
        return;
    m_pressed = HitTest(p.x, p.y);
    if (m_pressed < 0)
        return;
    m_pressX = m_currentX = p.x;
    m_pressY = m_currentY = p.y;
    m_leftDrag = true;
    m_moved = false;
    SetCapture();
}

void YCtrlThumbnailList::OnMouseMove(UINT, CPoint p)
{
    if (m_leftDrag) {
        // Once set, m_moved stays set for the drag, even if the pointer returns to where it
        // started.
        if (p.x != m_pressX || p.y != m_pressY)
            m_moved = true;
        m_currentX = p.x;
        m_currentY = p.y;
    } else if (!m_rightDrag) {
        ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    }
}

void YCtrlThumbnailList::OnLButtonUp(UINT, CPoint p)
{
    if (!m_leftDrag)
        return;
    m_currentX = p.x;
    m_currentY = p.y;
    ::ReleaseCapture(); // ends the drag through WM_CAPTURECHANGED
    // Releasing the capture has already reset m_pressed, so the release point alone decides: a
    // press on item 2 let go over item 5 selects 5, and one let go in a gap selects nothing.
    const int hit = HitTest(p.x, p.y);
    if (hit < 0)
        return;
    m_selected = hit;
    {
        // Every label is redrawn, which takes the red from the old selection and gives it to the
        // new one. The block gives the device context back before the parent is called.
        CClientDC dc(this);
        DrawLabels(&dc);
    }
    CWnd *parent = GetParent();
    if (!parent)
        return;
    ClickNotify record = {};
    record.header.hwndFrom = m_hWnd;
    record.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    record.header.code = kNotifyClick;
    record.index = hit;
    record.other = -1;
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&record));
}

void YCtrlThumbnailList::OnLButtonDblClk(UINT, CPoint)
{
    if (!m_leftDrag)
        return;
    cancelLeftDrag();
    ::ReleaseCapture();
}

void YCtrlThumbnailList::OnRButtonDown(UINT, CPoint p)
{
    if (m_rightDrag) {
        m_rightDrag = false;
        m_moved = false;
        m_pressed = -1;
    }
    if (m_leftDrag)
        return;
    m_pressed = HitTest(p.x, p.y);
    if (m_pressed < 0)
        return;
    m_pressX = m_currentX = p.x;
    m_pressY = m_currentY = p.y;
    m_rightDrag = true;
    m_moved = false;
    SetCapture();
}

void YCtrlThumbnailList::OnRButtonUp(UINT, CPoint p)
{
    if (!m_rightDrag)
        return;
    m_currentX = p.x;
    m_currentY = p.y;
    ::ReleaseCapture();
}

void YCtrlThumbnailList::OnCaptureChanged(CWnd *wnd)
{
    if (m_leftDrag || m_rightDrag) {
        m_leftDrag = m_rightDrag = false;
        m_moved = false;
        m_pressed = -1;
    }
    CWnd::OnCaptureChanged(wnd);
}
