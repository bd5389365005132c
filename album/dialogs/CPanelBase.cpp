/*
 * Creates a dialog as a child panel, supplies its tool tips on demand and sizes number edits to
 * their range. CreatePanel registers the child windows with the tip control, which later asks for
 * each text through OnNotify, where the child's control id selects the string. The edit helpers
 * are independent of this and work on any edit handle from its font and current rectangles.
 */
#include "album/dialogs/CPanelBase.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CPanelBase, CDialog)

CPanelBase::CPanelBase(UINT templateId, CWnd *parent) : CDialog(templateId, parent), templateId_(templateId) {}

CPanelBase::~CPanelBase()
{
    // Destroyed here, while the tool tip member still exists; members go only after this body.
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
    // The tip window is created on the first call only; if that fails, the panel simply has no
    // tips.
    if (!toolTips_.m_hWnd && !toolTips_.Create(this))
        return;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        TOOLINFOA info = {};
        info.cbSize = sizeof info;
        // The tip subclasses each tool for its mouse messages.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = m_hWnd;
        info.uId = reinterpret_cast<UINT_PTR>(child);
        // No text is stored: the tip asks the panel with TTN_NEEDTEXTA each time, which OnNotify
        // answers.
        info.lpszText = LPSTR_TEXTCALLBACKA;
        ::SendMessageA(toolTips_.m_hWnd, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    }
    toolTips_.Activate(TRUE);
}

namespace {

// Zero counts as one digit; -250 is made positive and divided twice, giving 3. The wide type lets
// even the lowest int be negated.
int digitCount(long long v)
{
    int n = 1;
    for (v = v < 0 ? -v : v; v >= 10; v /= 10)
        ++n;
    return n;
}

} // namespace

int CPanelBase::numberEditWidth(HWND edit, int low, int high)
{
    if (!edit)
        return 0;
    HDC dc = ::GetDC(edit);
    if (!dc)
        return 0;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(edit, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    char widest = '0';
    int widestWidth = -1;
    for (char d = '0'; d <= '9'; ++d) {
        SIZE size = {};
        if (::GetTextExtentPoint32A(dc, &d, 1, &size) && size.cx > widestWidth) {
            widestWidth = size.cx;
            widest = d;
        }
    }
    auto extent = [&](bool minus, int digits) {
        char text[24];
        int n = 0;
        if (minus)
            text[n++] = '-';
        for (int i = 0; i < digits && n < static_cast<int>(sizeof text); ++i)
            text[n++] = widest;
        SIZE size = {};
        ::GetTextExtentPoint32A(dc, text, n, &size);
        return static_cast<int>(size.cx);
    };
    const long long lo = std::min(low, high), hi = std::max(low, high);
    // Both ends are measured, since either may be the longer: -50 to 200 compares three digits
    // with a minus and two digits.
    int text = extent(hi < 0, digitCount(hi));
    if (lo < 0)
        text = std::max(text, extent(true, digitCount(lo)));
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(edit, dc);
    // Everything between the window's edges and the text's formatting
    // rectangle (frame, margins and any border the control draws itself).
    RECT window = {}, format = {};
    ::GetWindowRect(edit, &window);
    ::SendMessageA(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    // A 60-pixel window with a 52-pixel formatting rectangle keeps 8 around the text. A negative
    // difference is counted as 0 below.
    const int around = (window.right - window.left) - (format.right - format.left);
    const int caret = ::GetSystemMetrics(SM_CXBORDER) + 1;
    return text + std::max(around, 0) + caret;
}

int CPanelBase::fitNumberEdit(HWND edit, int low, int high)
{
    const int need = numberEditWidth(edit, low, high);
    RECT r = {};
    if (!edit || !::GetWindowRect(edit, &r))
        return 0;
    const int grow = need - (r.right - r.left);
    if (grow <= 0)
        return 0;
    HWND parent = ::GetParent(edit);
    // GetWindowRect answers in screen coordinates, while MoveWindow expects the parent's client
    // coordinates for a child.
    POINT topLeft = {r.left, r.top};
    if (parent)
        ::ScreenToClient(parent, &topLeft);
    ::MoveWindow(edit, topLeft.x, topLeft.y, need, r.bottom - r.top, FALSE);
    return grow;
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
            // The copy stops at 255 bytes, so the zero in the last byte of the buffer survives.
            // The buffer is a member because the tip reads it after this handler has returned.
            std::strncpy(tipBuffer_, text, sizeof tipBuffer_ - 1);
        }
        info->lpszText = tipBuffer_;
        info->hinst = nullptr;
        *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}
