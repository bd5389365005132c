/*
 * Paints line-width samples, each a black bar with its number, and a grid of them. OnPaint passes
 * its device context to drawList, which calls LineSample::draw for each filled cell, blanks the
 * rest and lays the separator lines on top. The widths are read through a borrowed pointer at each
 * drawing, so the array must outlive its use here.
 */
#include "album/dialogs/YCtrlLineList.h"

#include <cstdio>
#include <cstring>

void LineSample::draw(HDC dc, const RECT &area, float width, bool cell)
{
    const int limit = cell ? kCellLimit : kSampleLimit;
    HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    ::FillRect(dc, &area, white);
    const int cy = (area.top + area.bottom) / 2 - (cell ? 3 : 0);
    // Negative, huge or NaN widths become 0 here, which keeps the conversion to int in range.
    const int w = width >= 0 && width < 1e6f ? static_cast<int>(width) : 0;
    // An odd width puts its extra row below the centre: 5 gives a = 2 and b = 3, five rows. In a
    // cell, 30 is cut to 8 and 8.
    int a = w / 2, b = (w + 1) / 2;
    if (width * 0.5f > limit)
        a = limit;
    if ((width + 1) * 0.5f > limit)
        b = limit;
    const RECT bar = {area.left + 3, cy - a, area.right - 3, cy + b};
    if (bar.bottom > bar.top)
        ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

    char text[16];
    std::snprintf(text, sizeof text, "%3d", w);
    // At 96 dpi this is 6912 / 96 = 72, then 72 * 96 / 720 = 9.6, rounded to 10; the minus sign
    // asks for character height.
    const int height = -::MulDiv(6912 / ::GetDeviceCaps(dc, LOGPIXELSY), ::GetDeviceCaps(dc, LOGPIXELSY), 720);
    HFONT font = ::CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                               "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E");
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, OPAQUE);
    ::TextOutA(dc, area.right - 16, area.bottom - 10, text, static_cast<int>(std::strlen(text)));
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

IMPLEMENT_DYNAMIC(YCtrlLineList, YCtrlCellList)

BEGIN_MESSAGE_MAP(YCtrlLineList, YCtrlCellList)
ON_WM_PAINT()
END_MESSAGE_MAP()

void YCtrlLineList::drawList(HDC dc)
{
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < columns * rows; ++i) {
        const CRect cell = cellRect(i);
        if (i < itemCount()) {
            LineSample::draw(dc, cell, (*widths_)[i], true);
            if (i == selected_)
                ::FrameRect(dc, &cell, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        } else {
            ::FillRect(dc, &cell, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        }
    }
    HBRUSH line = ::CreateSolidBrush(::GetSysColor(COLOR_3DLIGHT));
    const RECT across = {0, 30, client.Width() + 1, 31};
    ::FillRect(dc, &across, line);
    // Cells of 30 pixels at a pitch of 31 leave one free column after each: 30, 61, 92, 123, 154.
    for (int x : {30, 61, 92, 123, 154}) {
        const RECT down = {x, 0, x + 1, client.Height()};
        ::FillRect(dc, &down, line);
    }
    ::DeleteObject(line);
}

void YCtrlLineList::OnPaint()
{
    CPaintDC dc(this);
    drawList(dc.m_hDC);
}
