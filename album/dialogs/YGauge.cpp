/*
 * Builds and paints the two rulers. YGauge::Create makes the bar, then the strip inside it, and
 * the marker last because it is a child of the strip. A new scale reaches Cmeter::setScale, which
 * invalidates the strip; the next WM_PAINT runs paint, which gets the ticks from CmeterTicks and
 * draws them one by one. Horizontal and vertical rulers share all of this code and differ only in
 * which axis is the length.
 */
#include "album/dialogs/YGauge.h"

#include <cstring>

IMPLEMENT_DYNAMIC(Cmeter, CStatic)
IMPLEMENT_DYNAMIC(YGauge, CControlBar)

BEGIN_MESSAGE_MAP(Cmeter, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(YGauge, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

const char Cmeter::kFace[] = "ＭＳ ゴシック";

namespace {

const COLORREF kGround = RGB(217, 214, 198);
const int kChildId = 0xFFFF;

// What one painting works on.
struct Painter {
    bool vertical;
    HDC dc;
    int length, thickness; // along and across the strip
    int unit;
    float zoom, offset, resolution;
    CmeterTicks::Intervals intervals;
};

void drawTick(const Painter &pt, const CmeterTicks::Tick &tick)
{
    const int T = pt.thickness;
    // Ticks grow inward from the bottom (or right) edge: with T 12 they are 12, 4 and 2 pixels
    // long. LineTo leaves out its end point, so a line to T still ends on the last pixel, T - 1.
    const int len = tick.kind == CmeterTicks::kMajor ? T : tick.kind == CmeterTicks::kMiddle ? T / 3 : T / 5;
    const int p = tick.p;
    if (!pt.vertical) {
        ::MoveToEx(pt.dc, p, T - len, nullptr);
        ::LineTo(pt.dc, p, T);
    } else {
        ::MoveToEx(pt.dc, T - len, p, nullptr);
        ::LineTo(pt.dc, T, p);
    }
    if (tick.kind != CmeterTicks::kMajor)
        return;
    const char *text = tick.number.c_str();
    const int n = static_cast<int>(std::strlen(text));
    if (!pt.vertical) {
        ::TextOutA(pt.dc, p + 3, 0, text, n);
    } else {
        // The upward text ends just below the tick.
        SIZE extent{};
        ::GetTextExtentPoint32A(pt.dc, text, n, &extent);
        ::TextOutA(pt.dc, 0, p + extent.cx + 1, text, n);
    }
}

} // namespace

void Cmeter::setScale(int newUnit, float newOffset, float newZoom, int newResolution)
{
    if (newUnit == unit && newOffset == offset && newZoom == zoom && newResolution == resolution)
        return;
    unit = newUnit;
    offset = newOffset;
    zoom = newZoom;
    resolution = newResolution;
    if (m_hWnd)
        Invalidate(TRUE);
}

void Cmeter::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect client;
    GetClientRect(&client);
    paint(dc, client);
    ::EndPaint(m_hWnd, &ps);
}

void Cmeter::paint(HDC dc, const CRect &client)
{
    if (!dc)
        return;
    // SelectClipRgn copies the region, so it can be deleted at once. The clip is removed at the
    // end, not put back to what the caller had selected.
    HRGN clip = ::CreateRectRgnIndirect(&client);
    ::SelectClipRgn(dc, clip);
    ::DeleteObject(clip);

    Painter pt{};
    pt.vertical = vertical_;
    pt.dc = dc;
    pt.length = vertical_ ? client.Height() : client.Width();
    pt.thickness = vertical_ ? client.Width() : client.Height();
    pt.unit = unit;
    pt.zoom = zoom;
    pt.offset = offset;
    pt.resolution = static_cast<float>(resolution);

    HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // The brush and the text background share one colour, so the opaque boxes behind the numbers
    // blend into the strip.
    HBRUSH brush = ::CreateSolidBrush(kGround);
    ::SetBkColor(dc, kGround);
    // Font angles are in tenths of a degree: 900 turns the text to run upward.
    const int turn = vertical_ ? 900 : 0;
    HFONT font = ::CreateFontA(fontHeight(pt.thickness), 0, turn, turn, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFace);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldFont = ::SelectObject(dc, font);

    ::PatBlt(dc, 0, 0, client.Width(), client.Height(), PATCOPY);
    // Must follow the selection of the font, since the extent is measured with it.
    SIZE label{};
    ::GetTextExtentPoint32A(dc, "-99999", 6, &label);
    for (const CmeterTicks::Tick &tick :
         CmeterTicks::ticks(unit, offset, zoom, resolution, pt.length, label.cx, &pt.intervals))
        drawTick(pt, tick);

    ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(font);
    ::DeleteObject(brush);
    ::DeleteObject(pen);
    ::SelectClipRgn(dc, nullptr);
}

CSize YGauge::CalcFixedLayout(BOOL, BOOL)
{
    return horizontal_ ? CSize(16383, kThickness) : CSize(kThickness, 16383);
}

BOOL YGauge::Create(CWnd *parent, UINT id)
{
    SetBarStyle((horizontal_ ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT) | CBRS_SIZE_DYNAMIC);
    HBRUSH face = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), face);
    // Both bars carry the window name "GaugeHor"; their class is known by
    // that name too.
    WNDCLASSA wc{};
    // Only the first bar registers the name. It takes the class MFC has just made, with its window
    // procedure, cursor and brush, and registers a copy under the new name; the second bar finds
    // that copy.
    if (!::GetClassInfoA(AfxGetInstanceHandle(), "GaugeHor", &wc)) {
        if (!::GetClassInfoA(AfxGetInstanceHandle(), cls, &wc))
            return FALSE;
        wc.lpszClassName = "GaugeHor";
        if (!AfxRegisterClass(&wc))
            return FALSE;
    }
    const CRect r = horizontal_ ? CRect(0, 0, 100, 20) : CRect(0, 0, 20, 100);
    if (!CreateEx(0, "GaugeHor", "GaugeHor", WS_CHILD | WS_CLIPCHILDREN, r, parent, id))
        return FALSE;
    EnableDocking(horizontal_ ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    const DWORD boxStyle = WS_CHILD | WS_VISIBLE | SS_WHITERECT;
    // The strip and the corner box share one id under the same parent, so they can be told apart
    // only through the members, not by GetDlgItem.
    if (!strip().CreateEx(WS_EX_CLIENTEDGE, "STATIC", "", boxStyle, CRect(0, 0, 0, 0), this, kChildId))
        return FALSE;
    if (CStatic *corner = cornerBox())
        if (!corner->CreateEx(WS_EX_CLIENTEDGE, "STATIC", "", boxStyle, CRect(0, 0, 0, 0), this, kChildId))
            return FALSE;
    return marker.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, CRect(0, 0, 0, 0), &strip(),
                           kChildId);
}

void YGauge::OnSize(UINT type, int cx, int cy)
{
    CControlBar::OnSize(type, cx, cy);
    // Creating the bar already sends WM_SIZE, before the strip exists.
    if (!strip().m_hWnd)
        return;
    if (horizontal_) {
        strip().MoveWindow(0, 2, cx, cy - 4);
    } else {
        strip().MoveWindow(2, 20, cx - 4, cy - 18);
        if (CStatic *corner = cornerBox())
            corner->MoveWindow(24, 2, 26, 18);
    }
}

void YGauge::setCursorMark()
{
    Cmeter &s = strip();
    if (!s.m_hWnd || !marker.m_hWnd)
        return;
    // The marker is a child of the strip, so the strip's client coordinates fit it directly. Only
    // one coordinate is used, so the mark follows the mouse over the page too; beyond the strip's
    // ends it is clipped away.
    CPoint p;
    ::GetCursorPos(&p);
    s.ScreenToClient(&p);
    if (horizontal_)
        marker.MoveWindow(p.x, 2, 1, 10);
    else
        marker.MoveWindow(2, p.y, 10, 1);
    s.UpdateWindow();
}
