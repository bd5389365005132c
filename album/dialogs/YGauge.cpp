#include "album/dialogs/YGauge.h"

IMPLEMENT_DYNAMIC(YGauge, CControlBar)

BEGIN_MESSAGE_MAP(YGauge, CControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSize YGauge::CalcFixedLayout(BOOL, BOOL) { return horizontal_ ? CSize(32767, kThickness) : CSize(kThickness, 32767); }

BOOL YGauge::Create(CWnd *parent, UINT id)
{
    SetBarStyle(horizontal_ ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW));
    WNDCLASSA wc{};
    if (!::GetClassInfoA(AfxGetInstanceHandle(), "GaugeHor", &wc)) {
        ::GetClassInfoA(AfxGetInstanceHandle(), cls, &wc);
        wc.lpszClassName = "GaugeHor";
        if (!AfxRegisterClass(&wc))
            return FALSE;
    }
    const CRect r = horizontal_ ? CRect(0, 0, 200, kThickness) : CRect(0, 0, kThickness, 200);
    if (!CreateEx(0, "GaugeHor", "", WS_CHILD | WS_CLIPCHILDREN, r, parent, id))
        return FALSE;
    const CRect m = horizontal_ ? CRect(0, 2, 1, 12) : CRect(2, 0, 12, 1);
    return mark.CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BLACKRECT, m, this, 1);
}

void YGauge::setCursorMark(CPoint p)
{
    if (!mark.m_hWnd)
        return;
    if (horizontal_)
        mark.MoveWindow(p.x, 2, 1, 10);
    else
        mark.MoveWindow(2, p.y, 10, 1);
    UpdateWindow();
}

void YGauge::setScale(int, double o, double a, double b)
{
    origin = o;
    scaleA = a;
    scaleB = b;
    if (m_hWnd)
        Invalidate();
}

void YGauge::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    CRect r;
    GetClientRect(&r);
    CDC::FromHandle(dc)->FillSolidRect(&r, RGB(255, 255, 255));
    const double step = scaleA > 0 ? 39.37008 * scaleA : 39.37008; // 1 cm in page units at the zoom
    HBRUSH black = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    const int length = horizontal_ ? r.right : r.bottom;
    if (step >= 2)
        for (double at = origin; at < length; at += step) {
            const int v = static_cast<int>(at);
            RECT tick = horizontal_ ? RECT{v, r.bottom - 6, v + 1, r.bottom} : RECT{r.right - 6, v, r.right, v + 1};
            ::FillRect(dc, &tick, black);
        }
    ::EndPaint(m_hWnd, &ps);
}
