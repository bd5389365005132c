/*
 * Gives the main frame's bars a common window class and creation call, finds the frame they sit
 * in, and draws one-pixel lines by filling thin rectangles.
 */
#include "album/ui/BarHelpers_p.h"

#include "album/ui/CLumoroMainFrame.h"

namespace LumoroBars {

// AfxRegisterWndClass returns the same name for the same arguments, so each bar may call this
// again.
LPCSTR barClass() { return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), nullptr); }

BOOL createBarWindow(CControlBar *bar, CWnd *parent, LPCSTR name, const RECT &rect, UINT id)
{
    return bar->CreateEx(0, barClass(), name, WS_CHILD | WS_VISIBLE | 0x48, rect, parent, id);
}

CLumoroMainFrame *albumFrame(CWnd *bar)
{
    CFrameWnd *frame = bar->GetParentFrame();
    return frame ? dynamic_cast<CLumoroMainFrame *>(frame) : nullptr;
}

void outline(HDC dc, const RECT &r, COLORREF c)
{
    // Right and bottom are exclusive: {0, 0, 10, 5} is drawn on rows 0 and 4 and columns 0 and 9.
    hline(dc, r.left, r.right, r.top, c);
    hline(dc, r.left, r.right, r.bottom - 1, c);
    HBRUSH b = ::CreateSolidBrush(c);
    RECT left = {r.left, r.top, r.left + 1, r.bottom};
    RECT right = {r.right - 1, r.top, r.right, r.bottom};
    ::FillRect(dc, &left, b);
    ::FillRect(dc, &right, b);
    ::DeleteObject(b);
}

void hline(HDC dc, int x0, int x1, int y, COLORREF c)
{
    HBRUSH b = ::CreateSolidBrush(c);
    RECT r = {x0, y, x1, y + 1};
    ::FillRect(dc, &r, b);
    ::DeleteObject(b);
}

} // namespace LumoroBars
