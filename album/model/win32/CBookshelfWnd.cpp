#include "album/model/win32/CBookshelfWnd.h"

IMPLEMENT_DYNAMIC(CBookshelfWnd, CWnd)

BOOL CBookshelfWnd::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id, void *)
{
    static LPCSTR cls = nullptr;
    if (!cls)
        cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    return CWnd::CreateEx(0, cls, windowName, style, rect, parent, id);
}

void CBookshelfWnd::setRootFolder(const CString &path)
{
    if (path == rootFolder)
        return;
    rootFolder = path;
    reload();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CBookshelfWnd::refresh()
{
    reload();
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CBookshelfWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    // The shelf's wall until the shelf itself is drawn.
    dc.FillSolidRect(&r, RGB(236, 233, 216));
}

BEGIN_MESSAGE_MAP(CBookshelfWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
