/*
 * Holds a colour of 16 bits per channel and paints it on an owner-drawn button. The setters store
 * first and invalidate only if a window exists, so they may be called before creation, and
 * DrawItem reads the fields at the next paint. setKnown(false) leaves the channels as they are.
 */
#include "album/dialogs/CRGBButton.h"

IMPLEMENT_DYNAMIC(CRGBButton, CButton)

void CRGBButton::setColor(uint16_t r, uint16_t g, uint16_t b)
{
    red = r;
    green = g;
    blue = b;
    known = 1;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CRGBButton::setKnown(bool k)
{
    known = k ? 1 : 0;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CRGBButton::DrawItem(LPDRAWITEMSTRUCT draw)
{
    HDC dc = draw->hDC;
    RECT r = draw->rcItem;
    const bool pressed = (draw->itemState & ODS_SELECTED) != 0;
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The swatch's sunken frame six pixels in, one further when pressed.
    RECT swatch = {r.left + 6, r.top + 6, r.right - 6, r.bottom - 6};
    if (pressed)
        ::OffsetRect(&swatch, 1, 1);
    ::DrawEdge(dc, &swatch, BDR_SUNKENOUTER, BF_RECT);
    ::InflateRect(&swatch, -1, -1);
    if (known) {
        // RGB takes 8-bit channels: 0x80FF is shown as 0x80.
        HBRUSH brush = ::CreateSolidBrush(RGB(red >> 8, green >> 8, blue >> 8));
        ::FillRect(dc, &swatch, brush);
        ::DeleteObject(brush);
        return;
    }
    ::FillRect(dc, &swatch, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // LineTo omits its end point, so the second diagonal aims one pixel past the left edge to
    // include it.
    HGDIOBJ pen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    ::MoveToEx(dc, swatch.left, swatch.top, nullptr);
    ::LineTo(dc, swatch.right, swatch.bottom);
    ::MoveToEx(dc, swatch.right - 1, swatch.top, nullptr);
    ::LineTo(dc, swatch.left - 1, swatch.bottom);
    ::SelectObject(dc, pen);
}
