#include "mail/app/CDocWnd.h"

BEGIN_MESSAGE_MAP(CDocWnd, CWnd)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDocWnd::~CDocWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CDocWnd::create(CWnd *parent, const RECT &rect)
{
    LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                     reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    return Create(cls, "document window", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0);
}

void CDocWnd::OnSize(UINT, int cx, int cy) { layout(cx, cy); }

void CDocWnd::layoutPanels()
{
    CRect client;
    GetClientRect(&client);
    layout(client.Width(), client.Height());
}

void CDocWnd::layout(int width, int height)
{
    HWND parent = ::GetParent(m_hWnd);
    HWND bar = parent ? ::GetDlgItem(parent, kMenuBarId) : nullptr;
    int y = 0;
    if (bar) {
        RECT r = {};
        ::GetWindowRect(bar, &r);
        const int barHeight = r.bottom - r.top;
        ::MoveWindow(bar, 0, y, width, barHeight, TRUE);
        y += barHeight;
        HRGN region = ::CreateRectRgn(0, y, width, height);
        // The system owns the region from here on.
        ::SetWindowRgn(m_hWnd, region, TRUE);
    }
}
