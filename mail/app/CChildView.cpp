/*
 * Registers a window class for a plain pane and answers WM_PAINT without drawing.
 */
#include "mail/app/CChildView.h"

BEGIN_MESSAGE_MAP(CChildView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CChildView::~CChildView()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CChildView::PreCreateWindow(CREATESTRUCTA &cs)
{
    if (!CWnd::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    // A class brush can be given as a system colour number plus one, which keeps colour 0 apart
    // from a null brush.
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr);
    return cs.lpszClass != nullptr;
}

// Painting is the class background only (BeginPaint erases with it).
void CChildView::OnPaint()
{
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
}
