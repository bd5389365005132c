#include "mail/app/CPartPaletteDlg.h"

BEGIN_MESSAGE_MAP(CPartPaletteDlg, CMiniFrameWnd)
ON_WM_ERASEBKGND()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CPartPaletteDlg::~CPartPaletteDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPartPaletteDlg::create(CWnd *owner)
{
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_THICKFRAME |
                        MFS_SYNCACTIVE;
    return Create(nullptr, "パーツパレット", style, CRect(0, 0, 500, 400), owner);
}

BOOL CPartPaletteDlg::OnDeviceChange(UINT, DWORD_PTR) { return TRUE; }

BOOL CPartPaletteDlg::OnEraseBkgnd(CDC *dc)
{
    CRect r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// The caption's close button hides the palette; the frame shows it again.
void CPartPaletteDlg::OnClose() { ShowWindow(SW_HIDE); }
