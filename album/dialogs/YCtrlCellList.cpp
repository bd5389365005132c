#include "album/dialogs/YCtrlCellList.h"

#include "album/model/win32/AlbumWindows.h"

IMPLEMENT_DYNAMIC(YCtrlCellList, CStatic)

BEGIN_MESSAGE_MAP(YCtrlCellList, CStatic)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

bool YCtrlCellList::SetCurSel(int index)
{
    selected_ = index;
    if (m_hWnd)
        Invalidate(TRUE);
    return true;
}

CRect YCtrlCellList::cellRect(int i) const
{
    const int p = pitch(), size = cellSize();
    const int x = i % columns * p, y = i / columns * p;
    return CRect(x, y, x + size, y + size);
}

int YCtrlCellList::hitTest(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        return -1;
    for (int i = 0; i < columns * rows; ++i)
        if (cellRect(i).PtInRect(point))
            return i < itemCount() ? i : -1;
    return -1;
}

int YCtrlCellList::selectAt(CPoint point)
{
    const int hit = hitTest(point);
    if (hit >= 0)
        SetCurSel(hit);
    return hit;
}

void YCtrlCellList::OnLButtonDown(UINT, CPoint point)
{
    const int hit = hitTest(point);
    SetCapture();
    if (hit >= 0)
        SetCurSel(hit);
}

void YCtrlCellList::OnMouseMove(UINT, CPoint point)
{
    if (::GetCapture() == m_hWnd)
        selectAt(point);
}

void YCtrlCellList::OnLButtonUp(UINT, CPoint point)
{
    if (::GetCapture() != m_hWnd)
        return;
    const int hit = selectAt(point);
    ::ReleaseCapture();
    if (hit >= 0)
        notifyParent(this, kPicked);
}
