/*
 * Fills a CHOOSECOLORA in the constructor and passes it to the system's modal dialog, which leaves
 * its answer in the same structure.
 */
#include "platform/mfc/win32/ColorDialog.h"

#include "platform/mfc/win32/WinApp.h"

IMPLEMENT_DYNAMIC(CColorDialog, CDialog)

namespace {
COLORREF customColors[16] = {};
} // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd *parent) : m_cc()
{
    m_pParentWnd = parent;
    m_cc.lStructSize = sizeof m_cc;
    m_cc.lpCustColors = customColors;
    m_cc.Flags = flags;
    m_cc.rgbResult = initial;
    if (initial != 0)
        m_cc.Flags |= CC_RGBINIT;
}

COLORREF *CColorDialog::GetSavedCustomColors() { return customColors; }

INT_PTR CColorDialog::DoModal()
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // The main window stands in as owner, so that it is disabled while the chooser is up.
    if (!owner)
        if (CWnd *main = AfxGetMainWnd())
            owner = main->m_hWnd;
    m_cc.hwndOwner = owner;
    return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}
