#include "album/dialogs/LumoroStampPanel.h"

IMPLEMENT_DYNAMIC(LumoroStampPanel, CWnd)

BEGIN_MESSAGE_MAP(LumoroStampPanel, CWnd)
ON_WM_PAINT()
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL LumoroStampPanel::Create(CWnd *parent)
{
    LPCSTR cls =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CreateEx(WS_EX_TOOLWINDOW, cls, "パーツパレット", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 100,
                    100, 260, 420, parent ? parent->m_hWnd : nullptr, nullptr);
}

void LumoroStampPanel::onDeviceChange(UINT, const void *) { ++deviceChanges; }

void LumoroStampPanel::OnPaint()
{
    PAINTSTRUCT ps;
    ::BeginPaint(m_hWnd, &ps);
    ::EndPaint(m_hWnd, &ps);
}

// Closing the palette only hides it; the frame shows it again.
void LumoroStampPanel::OnClose() { ShowWindow(SW_HIDE); }
