/*
 * A press captures the mouse and darkens the bar, each move with the button down slides the bar's
 * own window within its parent, and the release calls the parent's relayoutPanes. m_dragging links
 * the three handlers and picks the paint colour. The panes are laid out only at the release, not
 * during the drag.
 */
#include "album/dialogs/YCtrlDlgSplitter.h"

IMPLEMENT_DYNAMIC(YCtrlDlgSplitter, CWnd)

BEGIN_MESSAGE_MAP(YCtrlDlgSplitter, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL YCtrlDlgSplitter::Create(CWnd *parent, UINT id)
{
    return CWnd::Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, 1), parent, id);
}

int YCtrlDlgSplitter::limitPosition(int x, int parentWidth)
{
    // In an 800-pixel parent x 40 gives 100 and x 700 gives 500. The right bound comes last, so a
    // 350-pixel parent gives 50.
    if (x < kLeftLimit)
        x = kLeftLimit;
    if (x > parentWidth - kRightMargin)
        x = parentWidth - kRightMargin;
    return x;
}

void YCtrlDlgSplitter::OnLButtonDown(UINT, CPoint)
{
    m_dragging = true;
    SetCapture();
    Invalidate();
}

void YCtrlDlgSplitter::OnMouseMove(UINT, CPoint p)
{
    ::SetCursor(::LoadCursorA(nullptr, IDC_SIZEWE));
    CWnd *parent = GetParent();
    if (!m_dragging || !parent)
        return;
    // p is relative to the bar, which itself moves, so it is converted to the parent's coordinates
    // first.
    ClientToScreen(&p);
    parent->ScreenToClient(&p);
    CRect client, bar;
    parent->GetClientRect(&client);
    GetWindowRect(&bar);
    parent->ScreenToClient(&bar);
    MoveWindow(limitPosition(p.x, client.Width()), bar.top, kWidth, bar.Height());
}

void YCtrlDlgSplitter::OnLButtonUp(UINT, CPoint)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    ::ReleaseCapture();
    Invalidate();
    if (auto *owner = dynamic_cast<YSplitterParent *>(GetParent()))
        owner->relayoutPanes(m_kind);
}

void YCtrlDlgSplitter::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, ::GetSysColor(m_dragging ? COLOR_BTNSHADOW : COLOR_BTNFACE));
}
