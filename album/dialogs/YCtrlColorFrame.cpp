/*
 * Each static keeps one value that its setter stores before asking for a repaint, and its paint
 * handler draws the whole client area from that value.
 */
#include "album/dialogs/YCtrlColorFrame.h"

#include "album/dialogs/YCtrlLineList.h"

IMPLEMENT_DYNAMIC(YCtrlColorFrame, CStatic)
IMPLEMENT_DYNAMIC(YCtrlLineFrame, CStatic)

BEGIN_MESSAGE_MAP(YCtrlColorFrame, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(YCtrlLineFrame, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void YCtrlColorFrame::SetColor(int red, int green, int blue)
{
    color_ = RGB(red, green, blue);
    // Before the window exists the colour is only stored; the first paint picks it up.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void YCtrlColorFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
    // Steps inside the one-pixel sunken edge so that the fill leaves it visible.
    r.DeflateRect(1, 1);
    dc.FillSolidRect(&r, color_);
}

void YCtrlLineFrame::SetLineWidth(float width)
{
    width_ = width;
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void YCtrlLineFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    LineSample::draw(dc.m_hDC, r, width_, false);
}
