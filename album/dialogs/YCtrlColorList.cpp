/*
 * Paints a swatch grid and a two-channel colour field, and turns mouse positions on the field into
 * colours. The field bitmap depends only on the held channel, so it is rebuilt lazily in the paint
 * handler after SetColor, while a drag merely moves the marker over it. Mouse handlers go through
 * setFromPoint, which writes the two free channels and then notifies the parent.
 */
#include "album/dialogs/YCtrlColorList.h"

#include "album/model/win32/AlbumWindows.h"

namespace {

// Channels are 16 bits wide and the screen takes the high byte: 0x8000 shows as 0x80.
COLORREF shown(const QZ::WRGBColor &c) { return RGB(c.red >> 8, c.green >> 8, c.blue >> 8); }

} // namespace

IMPLEMENT_DYNAMIC(YCtrlColorList, YCtrlCellList)

BEGIN_MESSAGE_MAP(YCtrlColorList, YCtrlCellList)
ON_WM_PAINT()
END_MESSAGE_MAP()

void YCtrlColorList::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    for (int i = 0; i < columns * rows; ++i) {
        const CRect cell = cellRect(i);
        // Without an array itemCount() is 0, so colours_ is not dereferenced and the whole grid is
        // white.
        dc.FillSolidRect(&cell, i < itemCount() ? shown((*colours_)[i]) : RGB(255, 255, 255));
        if (i == selected_) {
            CBrush black(RGB(0, 0, 0));
            dc.FrameRect(&cell, &black);
        }
    }
    const int p = pitch();
    const COLORREF line = ::GetSysColor(COLOR_3DDKSHADOW);
    // Lines fill the last pixel of each pitch: with a pitch of 15 they lie at 14, 29, 44 and so
    // on.
    for (int r = 0; r < rows; ++r)
        dc.FillSolidRect(0, r * p + p - 1, client.Width(), 1, line);
    for (int c = 0; c < columns; ++c)
        dc.FillSolidRect(c * p + p - 1, 0, 1, client.Height(), line);
}

IMPLEMENT_DYNAMIC(YCtrlColorPickerFrame, CStatic)

BEGIN_MESSAGE_MAP(YCtrlColorPickerFrame, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

YCtrlColorPickerFrame::~YCtrlColorPickerFrame()
{
    if (field_)
        ::DeleteObject(field_);
}

// The axes by held channel: red held gives blue across and green up, green held gives blue and
// red, blue held gives red and green.
int &YCtrlColorPickerFrame::xChannel() { return fixedChannel == 3 ? red : blue; }
int &YCtrlColorPickerFrame::yChannel() { return fixedChannel == 2 ? red : green; }

void YCtrlColorPickerFrame::SetColor(const QZ::WRGBColor *colour, int channel)
{
    if (channel >= 0 && channel <= 2)
        fixedChannel = channel + 1;
    if (colour) {
        red = colour->red;
        green = colour->green;
        blue = colour->blue;
    }
    rebuild_ = true;
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void YCtrlColorPickerFrame::rebuild()
{
    if (!field_) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = ColorField::kSide;
        info.bmiHeader.biHeight = ColorField::kSide; // bottom row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        // Made once and refilled afterwards. On failure rebuild_ stays true and field_ null, so
        // the next paint tries again and draws just the marker.
        field_ = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        if (!field_)
            return;
    }
    const int fixed = fixedChannel == 2 ? green : fixedChannel == 3 ? blue : red;
    ColorField::build(static_cast<uint8_t *>(bits_), fixedChannel, (fixed >> 8) & 255);
    ::GdiFlush();
    rebuild_ = false;
}

void YCtrlColorPickerFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (rebuild_ || !field_)
        rebuild();
    if (field_) {
        HDC memory = ::CreateCompatibleDC(dc.m_hDC);
        HGDIOBJ old = ::SelectObject(memory, field_);
        ::SetStretchBltMode(dc.m_hDC, COLORONCOLOR);
        ::StretchBlt(dc.m_hDC, 0, 0, client.Width(), client.Height(), memory, 0, 0, ColorField::kSide,
                     ColorField::kSide, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteDC(memory);
    }
    // The marker uses high bytes, with y counted from the bottom: on a 200 × 200 client, two
    // channels at 128 put it at (100, 99).
    const int x = client.Width() * ((xChannel() >> 8) & 255) / 255;
    const int y = client.Height() * (255 - ((yChannel() >> 8) & 255)) / 255;
    const int r = (red >> 8) & 255, g = (green >> 8) & 255, b = (blue >> 8) & 255;
    HRGN clip = ::CreateRectRgn(0, 0, client.Width(), client.Height());
    ::SelectClipRgn(dc.m_hDC, clip);
    // The weights add up to 100, so 12800 means a brightness of 128: pure green (15045) gets a
    // black ring, pure red (7650) a white one.
    HGDIOBJ oldPen = ::SelectObject(dc.m_hDC, ::GetStockObject(30 * r + 59 * g + 11 * b > 12800 ? BLACK_PEN : WHITE_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc.m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    ::Ellipse(dc.m_hDC, x - 4, y - 4, x + 4, y + 4);
    ::SelectObject(dc.m_hDC, oldBrush);
    ::SelectObject(dc.m_hDC, oldPen);
    ::SelectClipRgn(dc.m_hDC, nullptr);
    ::DeleteObject(clip);
}

void YCtrlColorPickerFrame::setFromPoint(CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    if (w < 2 || h < 2)
        return; // a field without two columns or rows has no scale
    // With the mouse captured, points can lie outside the client; clamping holds them at the edge.
    const int x = point.x < 0 ? 0 : point.x > w - 1 ? w - 1 : point.x;
    const int y = point.y < 0 ? 0 : point.y > h - 1 ? h - 1 : point.y;
    // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535. With w = 101, x =
    // 50 gives 127, stored as 32639 (0x7F7F).
    xChannel() = x * 255 / (w - 1) * 257;
    yChannel() = (h - y - 1) * 255 / (h - 1) * 257;
    notifyParent(this, kChanged);
}

void YCtrlColorPickerFrame::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    setFromPoint(point);
    Invalidate(FALSE);
}

void YCtrlColorPickerFrame::OnMouseMove(UINT flags, CPoint point)
{
    HWND capture = ::GetCapture();
    if (capture && ::GetDlgCtrlID(capture) == ::GetDlgCtrlID(m_hWnd)) {
        setFromPoint(point);
        Invalidate(FALSE);
    }
    CStatic::OnMouseMove(flags, point);
}

void YCtrlColorPickerFrame::OnLButtonUp(UINT, CPoint point)
{
    HWND capture = ::GetCapture();
    if (capture && ::GetDlgCtrlID(capture) == ::GetDlgCtrlID(m_hWnd)) {
        setFromPoint(point);
        ::ReleaseCapture();
    }
    focusMainWindow();
}
