/*
 * Forces a size in pixels when the box opens, whatever the template's units give, and closes it on
 * a left click.
 */
#include "album/dialogs/CDlgAbout.h"

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CDlgAbout::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CDlgAbout::OnLButtonDown(UINT, CPoint) { EndDialog(0); }
