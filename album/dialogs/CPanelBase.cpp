#include "album/dialogs/CPanelBase.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPanelBase, CDialog)

CPanelBase::CPanelBase(UINT templateId, CWnd *parent) : CDialog(templateId, parent), templateId_(templateId) {}

CPanelBase::~CPanelBase()
{
    if (m_hWnd)
        DestroyWindow();
}

BOOL CPanelBase::CreatePanel(const RECT &rect, CWnd *parent)
{
    if (!Create(templateId_, parent))
        return FALSE;
    MoveWindow(&rect);
    enableToolTips();
    return TRUE;
}

void CPanelBase::enableToolTips()
{
    if (!toolTips_.m_hWnd && !toolTips_.Create(this))
        return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        TOOLINFOA info = {};
        info.cbSize = sizeof info;
        // The tip subclasses each tool for its mouse messages.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(child);
        info.lpszText = LPSTR_TEXTCALLBACKA;
        ::SendMessageA(toolTips_.m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    toolTips_.Activate(TRUE);
}

CString CPanelBase::toolTipText(HWND child)
{
    CString text;
    const int id = child ? ::GetDlgCtrlID(child) : 0;
    if (id > 0)
        text.LoadString(static_cast<UINT>(id));
    return text;
}

BOOL CPanelBase::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *result)
{
    NMHDR *header = reinterpret_cast<NMHDR *>(lParam);
    if (header->code == TTN_NEEDTEXTA) {
        NMTTDISPINFOA *info = reinterpret_cast<NMTTDISPINFOA *>(lParam);
        tipBuffer_[0] = '\0';
        if (info->uFlags & TTF_IDISHWND) {
            const CString text = toolTipText(reinterpret_cast<HWND>(header->idFrom));
            std::strncpy(tipBuffer_, text, sizeof tipBuffer_ - 1);
        }
        info->lpszText = tipBuffer_;
        info->hinst = nullptr;
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
